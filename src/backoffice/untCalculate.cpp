/*
 * Evaluates a calculator tape from top to bottom and works out the months for a year calendar.
 * Each line is parsed into an operator and a value, applied to a running total that starts at 0,
 * and written back in a uniform form. There is no operator precedence: 2, 3, *4 gives 20.
 */
#include "backoffice/untCalculate.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"

#include <QStringList>

namespace {

const Currency kHundred = Currency(100);

enum class CalcOp { Add, Mul, Div, Percent };

struct CalcLine {
    CalcOp op = CalcOp::Add;
    Currency value;
};

CalcLine readLine(const QString& text)
{
    QString line = StrTrim(text);
    // A carriage return left at the end would hide a closing % from the test below.
    line.remove(u'\r');
    CalcLine out;
    out.value = MoneyStrToCur2(line);
    // The leading sign is tested first, so "*5%" multiplies by 5 and is no percent line.
    if (line.startsWith(u'*'))
        out.op = CalcOp::Mul;
    else if (line.startsWith(u'/'))
        out.op = CalcOp::Div;
    else if (line.endsWith(u'%'))
        out.op = CalcOp::Percent;
    return out;
}

Currency apply(Currency total, const CalcLine& line)
{
    switch (line.op) {
    case CalcOp::Mul:
        return CurMul(0, total, line.value);
    case CalcOp::Div:
        return CurDiv(0, total, line.value);
    case CalcOp::Percent:
        // Multiplying before dividing keeps the decimals: 50 with 3.3% adds 165 / 100 = 1.65,
        // while 3.3 / 100 cut to 0.03 would add only 1.50.
        return CurAdd(0, total, CurDiv(0, CurMul(0, total, line.value), kHundred));
    case CalcOp::Add:
        break;
    }
    return CurAdd(0, total, line.value);
}

QString lineText(const CalcLine& line)
{
    const QString value = CurToMoneyStr2(0, line.value);
    switch (line.op) {
    case CalcOp::Mul:
        return QStringLiteral("*   ") + value;
    case CalcOp::Div:
        return QStringLiteral("/   ") + value;
    case CalcOp::Percent:
        return value + u'%';
    case CalcOp::Add:
        break;
    }
    return value;
}

}  // namespace

CalcTapeResult CalcTapeEvaluate(const QString& tape)
{
    CalcTapeResult result;
    const QString text = StrTrim(tape);
    if (text.isEmpty())
        return result;
    // Blank lines count toward the limit too, although they drop out of the rebuilt tape.
    const QStringList lines = text.split(u'\n').mid(0, kCalcTapeLines);
    result.evaluated = true;
    for (const QString& raw : lines) {
        const CalcLine line = readLine(raw);
        result.total = apply(result.total, line);
        if (line.value != Currency())
            result.tape += lineText(line) + u'\n';
    }
    result.totalText = CurToMoneyStr2(0, result.total) + QStringLiteral("   ");
    return result;
}

std::array<QDate, 12> CalendarMonths(const QDate& first)
{
    std::array<QDate, 12> months;
    // Starting from day 1 keeps addMonths from shortening dates, as it would from 31 January to
    // the end of February.
    const QDate start(first.year(), first.month(), 1);
    for (int n = 0; n < 12; ++n)
        months[static_cast<std::size_t>(n)] = start.addMonths(n);
    return months;
}
