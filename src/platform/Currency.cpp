/*
 * Converts between text, doubles and a 64-bit count of ten-thousandths, and does checked
 * arithmetic on that count. Parsing gathers the value in 128 bits and narrows it only after a
 * range check. The operators that add and subtract build on the checked forms and turn an empty
 * result into CurrencyOverflow.
 */
#include "platform/Currency.h"

#include <cmath>
#include <limits>

Currency Currency::fromWhole(std::int64_t whole)
{
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(whole, Scale, &raw))
        throw CurrencyOverflow();
    return fromRaw(raw);
}

std::optional<Currency> Currency::parse(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    Int128 value = 0;
    // This is 2^63, one more than the largest int64, because the sign is applied only later:
    // "-922337203685477.5808" is accepted, while the same digits without the minus fail the final
    // range check.
    const Int128 limit = static_cast<Int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        anyDigit = true;
        value = value * 10 + (text[i].unicode() - u'0');
        // Testing after each digit keeps the 128-bit value from overflowing, however long the text
        // is.
        if (value * Scale > limit)
            return std::nullopt;
    }
    value *= Scale;
    if (i < n && text[i] == u'.') {
        ++i;
        // The first decimal is worth 1000, the next 100: "1.25" gives 10000 + 2000 + 500 = 12500.
        // After four decimals the unit is 0, so a fifth is refused even when it is a zero.
        std::int64_t unit = Scale / 10;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            anyDigit = true;
            if (unit == 0)
                return std::nullopt;  // more than four decimals
            value += static_cast<Int128>(text[i].unicode() - u'0') * unit;
            unit /= 10;
        }
    }
    // Refuses a lone sign or point and anything left over after the number; "5." and ".5" both
    // pass.
    if (!anyDigit || i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(value));
}

std::optional<Currency> Currency::fromDoubleRounded(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double scaled = std::nearbyint(v * static_cast<double>(Scale));
    // The bound lies a little below 2^63 (about 9.223e18), because casting a double outside the
    // int64 range is undefined.
    if (scaled >= 9.2e18 || scaled <= -9.2e18)
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(scaled));
}

namespace {
QString formatRaw(std::int64_t raw, bool fixed4)
{
    const bool negative = raw < 0;
    // Work in unsigned to survive INT64_MIN.
    const std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(raw) + 1) : static_cast<std::uint64_t>(raw);
    const std::uint64_t whole = mag / Currency::Scale;
    std::uint64_t frac = mag % Currency::Scale;
    QString s;
    // The sign comes from raw, since the whole part can lose it: -1 has whole 0 and fraction 1,
    // giving "-0.0001".
    if (negative)
        s += u'-';
    s += QString::number(whole);
    if (fixed4) {
        s += u'.';
        s += QString::number(frac).rightJustified(4, u'0');
    } else if (frac != 0) {
        // Padding comes before trimming so that the leading zeros count: a fraction of 500 becomes
        // "0500", then "05".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.';
        s += f;
    }
    return s;
}
}  // namespace

QString Currency::toString() const { return formatRaw(raw_, false); }
QString Currency::toFixed4() const { return formatRaw(raw_, true); }

std::optional<Currency> Currency::checkedAdd(Currency a, Currency b) noexcept
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.raw_, b.raw_, &r))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Currency> Currency::checkedSub(Currency a, Currency b) noexcept
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.raw_, b.raw_, &r))
        return std::nullopt;
    return fromRaw(r);
}

Currency Currency::operator+(Currency o) const
{
    auto r = checkedAdd(*this, o);
    if (!r)
        throw CurrencyOverflow();
    return *r;
}

Currency Currency::operator-(Currency o) const
{
    auto r = checkedSub(*this, o);
    if (!r)
        throw CurrencyOverflow();
    return *r;
}

Currency Currency::operator-() const
{
    // The smallest int64 has no positive counterpart, so negating it would overflow.
    if (raw_ == std::numeric_limits<std::int64_t>::min())
        throw CurrencyOverflow();
    return fromRaw(-raw_);
}
