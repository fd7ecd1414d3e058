// The money and number helpers on any text: nothing crashes, a parsed amount prints and parses
// back to itself.
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters, so every input reaches the
    // helpers as some text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<Currency> v = Currency::parse(text)) {
        // The amounts are compared, not the texts, so the printed form may differ from the input.
        // A broken rule aborts, which the fuzzer records as a crash.
        const std::optional<Currency> back = Currency::parse(v->toString());
        if (!back || *back != *v)
            std::abort();
        (void)CurToMoneyStr(0, *v);
        (void)CurToMoneyStr2(1, *v);
        (void)CurToStr12(0, *v);
        (void)CurToInt(*v);
    }
    (void)StrToCur(text);
    (void)NvlCur(text);
    (void)MoneyStrToCur(text);
    (void)MoneyStrToCur2(text);
    (void)StrToLng(text);
    (void)StrToInt0(text);
    // Whatever the text, the result must lie from 0 to 999999, both ends included.
    const int ranged = StrToIntRange(text);
    if (ranged < 0 || ranged > 999999)
        std::abort();
    (void)StrNumOnly(text, 1);
    (void)StrGroupThousands(text);
    (void)StrIsNumeric(text, 0);
    return 0;
}
