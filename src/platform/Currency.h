#pragma once
// Money and quantities: a 64-bit signed count of ten-thousandths (1.0000 is 10000).
// No floating point anywhere: construction, arithmetic and text conversion are exact,
// and an overflow is reported, never wrapped.

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// 128-bit intermediate for exact products and scaled quotients.
__extension__ typedef __int128 Int128;

class CurrencyOverflow : public std::overflow_error {
public:
    CurrencyOverflow() : std::overflow_error("money value out of range") {}
};

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() noexcept = default;
    // Whole units (won, pieces).
    constexpr Currency(int whole) noexcept
        : raw_(static_cast<std::int64_t>(whole) * Scale) {}  // NOLINT(google-explicit-constructor)
    static Currency fromWhole(std::int64_t whole);           // throws CurrencyOverflow
    static constexpr Currency fromRaw(std::int64_t raw) noexcept
    {
        Currency c;
        c.raw_ = raw;
        return c;
    }

    // Exact decimal text: optional sign, digits, optional "." and up to four decimals
    // (more decimals are refused, not rounded). No grouping, no blanks.
    static std::optional<Currency> parse(QStringView text);
    // Nearest ten-thousandth of a double (for values read back from engines that store REAL).
    static std::optional<Currency> fromDoubleRounded(double v);

    constexpr std::int64_t raw() const noexcept { return raw_; }
    // Integer part, cut toward zero.
    constexpr std::int64_t wholePart() const noexcept { return raw_ / Scale; }
    constexpr int fractionRaw() const noexcept { return static_cast<int>(raw_ % Scale); }
    constexpr bool isZero() const noexcept { return raw_ == 0; }
    constexpr bool isWhole() const noexcept { return raw_ % Scale == 0; }

    // Plain decimal text: sign "-", "." decimal point, up to four decimals without
    // trailing zeros, no grouping (1234.5, 100, -0.0001).
    QString toString() const;
    // Always four decimals (1234.5000): the form bound to SQL where a text is needed.
    QString toFixed4() const;

    // Checked arithmetic: throws CurrencyOverflow.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }

    // Unchecked-overflow-safe forms: empty when out of range.
    static std::optional<Currency> checkedAdd(Currency a, Currency b) noexcept;
    static std::optional<Currency> checkedSub(Currency a, Currency b) noexcept;

    friend constexpr auto operator<=>(Currency a, Currency b) noexcept = default;
    friend constexpr bool operator==(Currency a, Currency b) noexcept = default;

private:
    std::int64_t raw_ = 0;
};

Q_DECLARE_METATYPE(Currency)
