// Slip numbers: the check number of an amount and the 8-digit slip date.

#include "counter/untMainPanRead.h"

#include "counter/untPanme.h"

#include <gtest/gtest.h>

TEST(untMainPanRead, CheckNumberOfAnAmount)
{
    const std::pair<Currency, int> cases[] = {
        {Currency(15000), 25},
        {Currency(12345), 35},
        {Currency::fromWhole(1234567890), 1},  // the tenth digit from the right weighs 1 again
        {Currency(-15000), 25},
        {Currency(0), 0},
        {Currency::fromRaw(15000), 8},          // "1.5": 5×1, the "." uses up weight 2, 1×3
        {Currency::fromWhole(9999999999), 14},  // 9 × (1 + 2 + .. + 9 + 1) = 414
    };
    for (const auto& [amount, check] : cases)
        EXPECT_EQ(SlipCheckNo(amount), check) << amount.toString().toStdString();
}

TEST(untMainPanRead, SixDigitDatesTakeTheWorkDatesCentury)
{
    gsWorkDate = QStringLiteral("20251231");
    EXPECT_EQ(FullDate8(QStringLiteral("250101")), QStringLiteral("20250101"));
    EXPECT_EQ(FullDate8(QStringLiteral("20250101")), QStringLiteral("20250101"));
    EXPECT_EQ(FullDate8(QStringLiteral("2501")), QStringLiteral("2501"));
    gsWorkDate.clear();
}
