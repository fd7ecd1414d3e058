/*
 * Holds Currency to exact decimal arithmetic on a signed 64-bit count of ten-thousandths: text is
 * parsed, compared as raw units and printed back, and results outside that range must be reported.
 */
#include "platform/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndPrintsExactly)
{
    struct Case {
        const char16_t* text;
        std::int64_t raw;
        const char16_t* printed;
    };
    // With four decimal places in a unit, 1234.5 becomes 12345000 raw; printing drops trailing
    // zeros and a leading plus sign.
    const Case cases[] = {
        {u"0", 0, u"0"},
        {u"1234.5", 12345000, u"1234.5"},
        {u"-0.0001", -1, u"-0.0001"},
        {u"100", 1000000, u"100"},
        {u"+7.25", 72500, u"7.25"},
        {u"922337203685477.5807", INT64_MAX, u"922337203685477.5807"},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QStringView(c.text));
        ASSERT_TRUE(v.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(v->raw(), c.raw);
        EXPECT_EQ(v->toString(), QString::fromUtf16(c.printed));
    }
    // A fifth decimal is refused, not rounded, and 922337203685477.5808 is one raw unit past
    // INT64_MAX.
    for (const char16_t* bad : {u"", u"-", u"1.23456", u"12a", u"922337203685477.5808", u"1,000", u" 1"})
        EXPECT_FALSE(Currency::parse(QStringView(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(Currency, OverflowIsReportedNotWrapped)
{
    const Currency max = Currency::fromRaw(INT64_MAX);
    EXPECT_THROW((void)(max + Currency(1)), CurrencyOverflow);
    // INT64_MIN has no positive counterpart in 64 bits.
    EXPECT_THROW((void)(-Currency::fromRaw(INT64_MIN)), CurrencyOverflow);
    EXPECT_FALSE(Currency::checkedSub(Currency::fromRaw(INT64_MIN), Currency::fromRaw(1)).has_value());
    EXPECT_THROW((void)Currency::fromWhole(INT64_MAX / 1000), CurrencyOverflow);
    EXPECT_EQ(Currency::fromRaw(INT64_MIN).toString(), QStringLiteral("-922337203685477.5808"));
}
