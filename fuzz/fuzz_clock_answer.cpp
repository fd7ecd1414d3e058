// The time service's answer, in code page 949 as it arrives: any answer is read or ignored,
// never a crash, and a stamp taken is a valid date and time.
#include "foundation/untClockSync.h"
#include "platform/CaughtError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The time service's failures are only logged; the harness has no log.
void platform::logCaughtError(const char*) noexcept {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString reply = Cp949ToText(bytes).trimmed();
    if (const auto stamp = ClockStampOfReply(reply); stamp && !stamp->isValid())
        std::abort();
    return 0;
}
