#include "foundation/untValues.h"

#include <QDebug>

#include <cstdint>
#include <limits>

namespace {

// Money texts read back at most 12 integer digits: amounts from 10^12 won on come back
// changed (the money operations hold amounts below one trillion won).
constexpr std::int64_t kMoneyTextWholeLimit = 1'000'000'000'000;

// num / den rounded to the nearest integer, a tie to the even one (den != 0).
Int128 divRoundHalfEven(Int128 num, Int128 den)
{
    Int128 q = num / den;
    const Int128 r = num % den;
    if (r != 0) {
        const Int128 twiceR = r < 0 ? -2 * r : 2 * r;
        const Int128 absDen = den < 0 ? -den : den;
        const bool negative = (num < 0) != (den < 0);
        if (twiceR > absDen || (twiceR == absDen && q % 2 != 0))
            q += negative ? -1 : 1;
    }
    return q;
}

// The cut through the money text: two decimals (cut 0) or whole won (any other cut), toward
// zero. Computed on the integer for every amount the money text holds; beyond it the text
// round trip itself decides, so that the result equals what a printed amount reads back as.
Currency cutThroughMoneyText(int cut, Int128 raw)
{
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        return {};
    const auto r = static_cast<std::int64_t>(raw);
    const std::int64_t whole = r / Currency::Scale;
    if (whole < kMoneyTextWholeLimit && whole > -kMoneyTextWholeLimit) {
        const std::int64_t step = cut == 0 ? 100 : Currency::Scale;
        return Currency::fromRaw(r - r % step);
    }
    const Currency v = Currency::fromRaw(r);
    qWarning("money result %s beyond the 12 integer digits of the money text", qPrintable(v.toString()));
    return cut == 0 ? MoneyStrToCur2(CurToMoneyStr2(0, v)) : MoneyStrToCur(CurToMoneyStr(0, v));
}

// Zeros in front of text, the rightmost width characters kept; blank 1 turns zeros only into "".
QString fixedWidth(const QString& plain, int width, int blank)
{
    const QString s = (QString(width, u'0') + plain).right(width);
    if (blank == 1) {
        bool zerosOnly = true;
        for (const QChar c : s)
            zerosOnly = zerosOnly && c == u'0';
        if (zerosOnly)
            return {};
    }
    return s;
}

}  // namespace

// ---- Money arithmetic ----

Currency CurAdd(int cut, Currency a, Currency b)
{
    return cutThroughMoneyText(cut, static_cast<Int128>(a.raw()) + b.raw());
}

Currency CurSub(int cut, Currency a, Currency b)
{
    return cutThroughMoneyText(cut, static_cast<Int128>(a.raw()) - b.raw());
}

Currency CurMul(int cut, Currency a, Currency b)
{
    return cutThroughMoneyText(cut, divRoundHalfEven(static_cast<Int128>(a.raw()) * b.raw(), Currency::Scale));
}

Currency CurDiv(int cut, Currency a, Currency b)
{
    if (b.isZero())
        return {};
    return cutThroughMoneyText(cut, divRoundHalfEven(static_cast<Int128>(a.raw()) * Currency::Scale, b.raw()));
}

// ---- Integer and money helpers ----

int IntDiv(int a, int b)
{
    if (b == 0 || (a == std::numeric_limits<int>::min() && b == -1))
        return 0;
    return a / b;
}

int IntMod(int a, int b)
{
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}

int IntAbs(int a)
{
    // The one value without a positive counterpart stays as it is (no undefined behaviour).
    return a == std::numeric_limits<int>::min() ? a : (a < 0 ? -a : a);
}

Currency CurAbs(Currency v)
{
    return v.raw() < 0 && v.raw() != std::numeric_limits<std::int64_t>::min() ? Currency::fromRaw(-v.raw()) : v;
}

int CurToInt(Currency v)
{
    const Int128 q = divRoundHalfEven(v.raw(), Currency::Scale);
    // Beyond the Integer range there is no right answer: 0, as for the other overflows here.
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(q);
}

// ---- Money texts ----

QString StrGroupThousands(const QString& text)
{
    const QString s = (QString(21, u' ') + text).right(21);
    QString out;
    for (int start = 0; start < 21; start += 3) {
        const QString group = StrTrim(s.mid(start, 3));
        if (group.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u',';
        out += group;
    }
    return out.replace(QStringLiteral("-,"), QStringLiteral("-"));
}

QString CurToMoneyStr(int blank, Currency v)
{
    const QString result = StrGroupThousands(StrIntPart(v.toString()));
    return blank == 1 && result == u"0" ? QString() : result;
}

QString CurToMoneyStr2(int blank, Currency v)
{
    const QString plain = v.toString();
    const qsizetype p = plain.indexOf(u'.');
    const QString decimals = ((p < 0 ? QString() : plain.mid(p + 1)) + QStringLiteral("00")).left(2);
    const QString result = StrGroupThousands(StrIntPart(plain)) + u'.' + decimals;
    return blank == 1 && result == u"0.00" ? QString() : result;
}

namespace {
// Integer part (its last 12 characters, 13 with a leading "-") and decimals of a money text.
void splitMoneyText(const QString& text, QString& integerPart, QString& decimals)
{
    const QString s = StrNumOnly(text, 0);
    const qsizetype p = s.indexOf(u'.');
    integerPart = p < 0 ? s : s.left(p);
    decimals = p < 0 ? QString() : s.mid(p + 1);
    integerPart = StrRight(integerPart, integerPart.startsWith(u'-') ? 13 : 12);
}
}  // namespace

Currency MoneyStrToCur(const QString& text)
{
    QString integerPart;
    QString decimals;
    splitMoneyText(text, integerPart, decimals);
    return StrToCur(integerPart);
}

Currency MoneyStrToCur2(const QString& text)
{
    QString integerPart;
    QString decimals;
    splitMoneyText(text, integerPart, decimals);
    return StrToCur(integerPart + u'.' + StrLeft(decimals, 2));
}

// ---- Fixed-width number texts ----

QString IntToStr2(int value, int blank) { return fixedWidth(QString::number(value), 2, blank); }
QString IntToStr3(int value, int blank) { return fixedWidth(QString::number(value), 3, blank); }
QString IntToStr4(int value, int blank) { return fixedWidth(QString::number(value), 4, blank); }
QString LngToStr6(int value, int blank) { return fixedWidth(QString::number(value), 6, blank); }
QString LngToStr8(int value, int blank) { return fixedWidth(QString::number(value), 8, blank); }
QString CurToStr8(int blank, Currency value) { return fixedWidth(value.toString(), 8, blank); }
QString CurToStr9(int blank, Currency value) { return fixedWidth(value.toString(), 9, blank); }
QString CurToStr10(int blank, Currency value) { return fixedWidth(value.toString(), 10, blank); }
QString CurToStr12(int blank, Currency value) { return fixedWidth(value.toString(), 12, blank); }

// ---- Monthly table suffix ----

QString MonthTableSuffix(int conn, int year, int mon)
{
    if (conn != 0 || giDbOnLine != 1 || giKibMultiTable != 1)
        return {};
    // Built from integers only: a table name never carries anything else.
    return QStringLiteral("%1%2")
        .arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'))
        .arg(((mon % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}
