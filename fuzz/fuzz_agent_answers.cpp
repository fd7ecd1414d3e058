// The agents' answers as they arrive: one answer line as the link reads it (a JSON object) and
// the whole numbers every agent's result is read with: the coin dispenser's result (-1 to the
// amount asked), the KIS agent's outRtn (a small integer), the NiCE and FDK agents' rc; the
// NiCE reply and the KICC body as code page 949 text.
#include "platform/AgentLink.h"
#include "platform/Cp949.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void checkWhole(const QJsonValue& v, int low, int high)
{
    const std::optional<int> n = platform::agentInt(v, low, high);
    if (!n)
        return;
    if (*n < low || *n > high || !v.isDouble() || v.toDouble() != static_cast<double>(*n))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto answer = platform::agentLineObject(bytes)) {
        checkWhole(answer->value(QStringLiteral("result")), -1, 990);
        checkWhole(answer->value(QStringLiteral("outRtn")), -32768, 32767);
        checkWhole(answer->value(QStringLiteral("rc")), INT_MIN, INT_MAX);
        // The NiCE reply travels as base64 of code page 949 bytes.
        const QJsonValue reply = answer->value(QStringLiteral("reply"));
        if (reply.isString())
            (void)platform::cp949ToText(QByteArray::fromBase64(reply.toString().toLatin1()));
    } else {
        (void)platform::cp949ToText(bytes);  // a KICC body that is not UTF-8
    }
    return 0;
}
