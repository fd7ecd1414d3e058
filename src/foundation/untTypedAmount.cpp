/*
 * Reads a typed text into a whole amount through a fixed order of tests, and words the refusal
 * when one fails. ReadTypedAmount takes off the blanks and the sign, lets typedDigits check the
 * shape, then tests for a barcode, a forbidden sign and the bound. The first test that fails
 * decides the refusal, which AmountRefusalText turns into the line to show.
 */
#include "foundation/untTypedAmount.h"

#include "foundation/untStrings.h"
#include "platform/CaughtError.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace {

// The digits of a typed amount without its sign: plain, or grouped by threes with ","; empty
// when the text is neither.
QString typedDigits(QStringView text)
{
    const auto groups = text.split(u',');
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        // Without a comma one group of any length will do; with commas the first holds one to
        // three digits and the others exactly three, so "1,234" passes while "12,34" and ",123" do
        // not.
        const bool sized = groups.size() == 1 ? !g.isEmpty() : (i == 0 ? g.size() <= 3 && !g.isEmpty() : g.size() == 3);
        if (!sized)
            return {};
        for (const QChar c : g)
            if (c < u'0' || c > u'9')
                return {};
        digits += g;
    }
    return digits;
}

}  // namespace

TypedAmount ReadTypedAmount(const QString& text, std::int64_t max, bool negativeAllowed)
{
    const QString trimmed = StrTrim(text);
    if (trimmed.isEmpty())
        return {};
    QStringView rest(trimmed);
    const bool negative = rest.startsWith(u'-');
    if (negative)
        rest = rest.mid(1);
    QString digits = typedDigits(rest);
    // Equal lengths mean that no comma was dropped: "01234567" is refused as a barcode, while
    // "01,234,567" goes on and reads as 1234567.
    if (digits.isEmpty() ||
        (digits.size() == rest.size() && digits.size() >= 8 && digits.size() <= 14 && digits.front() == u'0'))
        return {{}, AmountRefusal::Malformed};
    // Has to come before the sign and length tests: "-000" becomes "0" and passes even where no
    // minus is allowed.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (negative && !negativeAllowed && digits != u"0")
        return {{}, AmountRefusal::Negative};
    // Beyond 18 digits no bound holds it; within, the 64-bit value is exact.
    if (digits.size() > 18)
        return {{}, AmountRefusal::TooLarge};
    const std::int64_t whole = digits.toLongLong();
    if (whole > max)
        return {{}, AmountRefusal::TooLarge};
    return {Currency::fromWhole(negative ? -whole : whole), AmountRefusal::None};
}

QString AmountRefusalText(AmountRefusal refusal, bool quantity)
{
    switch (refusal) {
    case AmountRefusal::None:
        return {};
    case AmountRefusal::Malformed:
        return quantity ? QStringLiteral("* 수량이 올바르지 않습니다 : 수량을 확인하고 다시 입력하세요 !")
                        : QStringLiteral("* 금액이 올바르지 않습니다 : 금액을 확인하고 다시 입력하세요 !");
    case AmountRefusal::Negative:
        return quantity ? QStringLiteral("* 마이너스 수량은 입력할 수 없습니다 : 수량을 확인하고 다시 입력하세요 !")
                        : QStringLiteral("* 마이너스 금액은 입력할 수 없습니다 : 금액을 확인하고 다시 입력하세요 !");
    case AmountRefusal::TooLarge:
        return quantity ? QStringLiteral("* 수량이 너무 큽니다 : 수량을 확인하고 다시 입력하세요 !")
                        : platform::kAmountErrorText;
    }
    return {};
}
