/*
 * Pins the money and integer helpers: arithmetic that cuts toward zero, money texts and their
 * reading back, fixed-width number texts and the month suffix of table names. Amounts are counted
 * in ten-thousandths, and results that do not fit come back as 0. Reading a money text keeps
 * twelve integer digits, and the arithmetic has to agree with that limit, which one test checks by
 * comparing both routes. The last test changes global settings and puts them back.
 */
#include "foundation/untValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

Currency Cur(const char16_t* s) { return *Currency::parse(QStringView(s)); }
// Comparing amounts as texts lets a failed check print the amounts themselves.
std::string S(Currency c) { return c.toString().toStdString(); }

}  // namespace

TEST(untValues, MoneyArithmeticCutsTowardZero)
{
    using Op = Currency (*)(int, Currency, Currency);
    struct Case {
        // The four operations share one signature, so a single table can drive them all.
        Op op;
        // 0 keeps two decimals, so 1234.567 becomes 1234.56 and -1234.567 becomes -1234.56;
        // nothing is rounded away from zero.
        int cut;
        const char16_t* a;
        const char16_t* b;
        const char16_t* expected;
    };
    // Dividing by zero gives 0. Negative results are cut toward zero as well: -7 by 2 is -3.5 and
    // gives -3, not -4.
    const Case cases[] = {
        {CurAdd, 1, u"1234.56", u"0", u"1234"},
        {CurAdd, 0, u"1234.567", u"0", u"1234.56"},
        {CurAdd, 0, u"-1234.567", u"0", u"-1234.56"},
        {CurAdd, 1, u"-1234.567", u"0", u"-1234"},
        {CurSub, 1, u"0", u"1234.56", u"-1234"},
        {CurAdd, 1, u"1234.5", u"0.5", u"1235"},  // the "half up to the won" idiom
        {CurAdd, 7, u"0.9999", u"0", u"0"},       // any cut other than 0 gives whole won
        {CurDiv, 0, u"10", u"3", u"3.33"},
        {CurDiv, 1, u"10", u"3", u"3"},
        {CurDiv, 0, u"11000", u"1.1", u"10000"},
        {CurDiv, 0, u"123", u"0", u"0"},
        {CurDiv, 1, u"-7", u"2", u"-3"},
        {CurMul, 1, u"1000", u"0.15", u"150"},
        {CurMul, 0, u"-3", u"0.3333", u"-0.99"},
        // Rounded to four decimals before the cut, not truncated: 0.00995 -> 0.0100 -> 0.01.
        {CurMul, 0, u"0.0199", u"0.5", u"0.01"},
        {CurMul, 0, u"-0.0199", u"0.5", u"-0.01"},
        {CurDiv, 0, u"0.02", u"2.0001", u"0.01"},  // 0.0099995 -> 0.0100
        {CurDiv, 0, u"-0.02", u"2.0001", u"-0.01"},
        {CurDiv, 0, u"0.02", u"-2.0001", u"-0.01"},
        // Raw results out of range give 0.
        {CurMul, 1, u"922337203685477", u"10", u"0"},
        {CurAdd, 1, u"922337203685477.5807", u"0.0001", u"0"},
        {CurSub, 1, u"-922337203685477.5808", u"0.0001", u"0"},
        {CurDiv, 0, u"900000000000000", u"0.0001", u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(c.op(c.cut, Cur(c.a), Cur(c.b))), S(Cur(c.expected)))
            << QString::fromUtf16(c.a).toStdString() << " , " << QString::fromUtf16(c.b).toStdString() << " cut "
            << c.cut;
}

TEST(untValues, CutEqualsTheMoneyTextRoundTrip)
{
    // The integer cut must give exactly what writing the money text and reading it back gives,
    // up to and across the 12-digit edge of the money text.
    std::vector<std::int64_t> raws = {0,
                                      1,
                                      -1,
                                      99,
                                      -99,
                                      100,
                                      5000,
                                      -5000,
                                      12345678,
                                      -12345678,
                                      9'999'999'999'999'999LL,  // 999,999,999,999.9999
                                      -9'999'999'999'999'999LL,
                                      10'000'000'000'000'000LL,  // 10^12 won
                                      -10'000'000'000'000'000LL,
                                      12'345'678'901'234'567LL,
                                      -12'345'678'901'234'567LL,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min() + 1};
    // The fixed seed yields the same amounts on every run, so a failure can be repeated.
    std::mt19937_64 rng(20251122);
    for (int i = 0; i < 2000; ++i) {
        // Amounts of 1 to 12 integer digits with four decimals (the edge values are listed above).
        std::uint64_t bound = 10;
        // Leaves a power of ten from 10 to 10^12, so short amounts turn up as often as long ones;
        // a plain draw from the full range would give almost only long ones.
        for (int d = static_cast<int>(rng() % 12); d > 0; --d)
            bound *= 10;
        // The factor 10000 makes room for the four decimals. The largest bound is then 10^16, well
        // inside 64 bits.
        const auto v = static_cast<std::int64_t>(rng() % (bound * 10000));
        raws.push_back(rng() % 2 ? v : -v);
    }
    for (const std::int64_t raw : raws) {
        const Currency v = Currency::fromRaw(raw);
        // Adding zero leaves the cut as the only effect, so it can be compared with the text
        // route: whole amounts here, two decimals in the next check.
        EXPECT_EQ(S(CurAdd(1, v, Currency())), S(MoneyStrToCur(CurToMoneyStr(0, v)))) << S(v);
        EXPECT_EQ(S(CurAdd(0, v, Currency())), S(MoneyStrToCur2(CurToMoneyStr2(0, v)))) << S(v);
    }
    // At the edge itself: the last amount the text holds, and 10^12 won coming back as 0.
    EXPECT_EQ(S(CurAdd(1, Cur(u"999999999999.99"), Currency())), "999999999999");
    // The sum has thirteen digits, 1 and twelve zeros; keeping the last twelve leaves 0.
    EXPECT_EQ(S(CurAdd(1, Cur(u"999999999999"), Cur(u"1"))), "0");
}

// Division drops the fraction and the remainder takes the sign of the dividend: -7 is -3 times 2
// plus -1, and 7 is -3 times -2 plus 1.
TEST(untValues, IntegerHelpers)
{
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntMod(-7, 2), -1);
    EXPECT_EQ(IntMod(7, -2), 1);
    EXPECT_EQ(IntDiv(5, 0), 0);
    EXPECT_EQ(IntMod(5, 0), 0);
    // The true quotient, 2147483648, does not fit an int, and the plain C++ division would be
    // undefined; the helpers give 0.
    EXPECT_EQ(IntDiv(std::numeric_limits<int>::min(), -1), 0);
    EXPECT_EQ(IntMod(std::numeric_limits<int>::min(), -1), 0);
    EXPECT_EQ(IntAbs(-5), 5);
    EXPECT_EQ(CurAbs(Cur(u"-1.5")), Cur(u"1.5"));
    EXPECT_EQ(CurAbs(Cur(u"1.5")), Cur(u"1.5"));

    struct Case {
        const char16_t* v;
        int expected;
    };
    // Ties go to the even number, so 2.5 gives 2 and 3.5 gives 4, while 2.5001 is past the tie and
    // gives 3. Values outside the int range give 0.
    const Case cases[] = {{u"2.5", 2},        {u"3.5", 4},
                          {u"-2.5", -2},      {u"-3.5", -4},
                          {u"2.4999", 2},     {u"2.5001", 3},
                          {u"0.5", 0},        {u"-0.5", 0},
                          {u"1.5", 2},        {u"2147483647", 2147483647},
                          {u"2147483648", 0}, {u"-2147483648", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CurToInt(Cur(c.v)), c.expected) << QString::fromUtf16(c.v).toStdString();
}

TEST(untValues, MoneyTexts)
{
    EXPECT_EQ(StrGroupThousands(u"1234567"_s), u"1,234,567");
    // The minus is not counted as a digit, otherwise a comma would follow it directly.
    EXPECT_EQ(StrGroupThousands(u"-123456"_s), u"-123,456");
    EXPECT_EQ(StrGroupThousands(u"-1234"_s), u"-1,234");
    EXPECT_EQ(StrGroupThousands(u"123"_s), u"123");
    EXPECT_EQ(StrGroupThousands(u"-0"_s), u"-0");
    EXPECT_EQ(StrGroupThousands(QString()), u"");
    // Of these 25 digits only the last 21 are kept, seven groups of three.
    EXPECT_EQ(StrGroupThousands(u"1234567890123456789012345"_s), u"567,890,123,456,789,012,345");

    EXPECT_EQ(CurToMoneyStr(0, Cur(u"-1234567.89")), u"-1,234,567");
    // The sign survives although the cut leaves no amount, so a text of -0 is possible.
    EXPECT_EQ(CurToMoneyStr(0, Cur(u"-0.5")), u"-0");
    EXPECT_EQ(CurToMoneyStr(1, Currency()), u"");
    EXPECT_EQ(CurToMoneyStr(0, Currency()), u"0");
    // The lowest raw value has no positive counterpart in 64 bits, so it checks that the sign is
    // handled without overflow. It also shows that writing is not held to twelve digits.
    EXPECT_EQ(CurToMoneyStr(0, Currency::fromRaw(std::numeric_limits<std::int64_t>::min())), u"-922,337,203,685,477");
    EXPECT_EQ(CurToMoneyStr2(0, Cur(u"1234.5")), u"1,234.50");
    EXPECT_EQ(CurToMoneyStr2(0, Cur(u"1234.5678")), u"1,234.56");
    EXPECT_EQ(CurToMoneyStr2(0, Cur(u"-0.05")), u"-0.05");
    EXPECT_EQ(CurToMoneyStr2(1, Currency()), u"");
    EXPECT_EQ(CurToMoneyStr2(0, Currency()), u"0.00");

    EXPECT_EQ(MoneyStrToCur2(u"1,234.567"_s), Cur(u"1234.56"));
    EXPECT_EQ(MoneyStrToCur(u"-1,234.9"_s), Cur(u"-1234"));
    EXPECT_EQ(MoneyStrToCur(u"원"_s), Currency());
    EXPECT_EQ(MoneyStrToCur2(u""_s), Currency());
    // Reading keeps the last twelve integer digits, so the leading 1 is lost. In the next check
    // the minus does not use up one of the twelve.
    EXPECT_EQ(MoneyStrToCur(u"1234567890123"_s), Cur(u"234567890123"));
    EXPECT_EQ(MoneyStrToCur(u"-123456789012"_s), Cur(u"-123456789012"));
    EXPECT_EQ(MoneyStrToCur2(u"-.5"_s), Cur(u"-0.5"));
    EXPECT_EQ(MoneyStrToCur2(u"12"_s), Cur(u"12"));
}

TEST(untValues, FixedWidthNumberTexts)
{
    EXPECT_EQ(IntToStr2(2025, 0), u"25");
    // The zero test applies to the cut text, not to the number: 100 leaves 00, which counts as
    // zero and is blanked.
    EXPECT_EQ(IntToStr2(100, 1), u"");
    EXPECT_EQ(IntToStr2(100, 0), u"00");
    EXPECT_EQ(IntToStr2(0, 1), u"");
    EXPECT_EQ(IntToStr3(5, 1), u"005");
    EXPECT_EQ(IntToStr4(7, 0), u"0007");
    EXPECT_EQ(LngToStr6(123, 0), u"000123");
    EXPECT_EQ(LngToStr8(20251122, 0), u"20251122");
    EXPECT_EQ(LngToStr8(-1, 0), u"000000-1");
    // The Cur variants take the blank flag first, the Int and Lng ones last.
    EXPECT_EQ(CurToStr8(0, Cur(u"1234.5")), u"001234.5");
    EXPECT_EQ(CurToStr9(1, Currency()), u"");
    EXPECT_EQ(CurToStr9(0, Cur(u"12")), u"000000012");
    EXPECT_EQ(CurToStr10(0, Cur(u"9999999999")), u"9999999999");
    // Eleven digits cut to ten leave only zeros, so the flag blanks this amount although it is not
    // zero.
    EXPECT_EQ(CurToStr10(1, Cur(u"10000000000")), u"");
    EXPECT_EQ(CurToStr12(0, Cur(u"-5")), u"0000000000-5");
}

// A suffix appears only with online 1, multi 1 and connection 0: two digits of the year, then two
// of the month, so March 2025 gives 2503. The other combinations here give an empty text.
TEST(untValues, MonthTableSuffix)
{
    // Both settings are globals shared with other tests in the same program, so they are saved
    // here and restored at the end.
    const int savedOnline = giDbOnLine;
    const int savedMulti = giKibMultiTable;
    struct Case {
        int online;
        int multi;
        int conn;
        int year;
        int mon;
        const char16_t* expected;
    };
    const Case cases[] = {
        {1, 1, 0, 2025, 3, u"2503"}, {1, 1, 0, 2000, 12, u"0012"}, {2, 1, 0, 2025, 3, u""}, {1, 0, 0, 2025, 3, u""},
        {1, 1, 1, 2025, 3, u""},     {0, 0, 0, 2025, 3, u""},      {1, 2, 0, 2025, 3, u""},
    };
    for (const auto& c : cases) {
        giDbOnLine = c.online;
        giKibMultiTable = c.multi;
        // A failed check here does not leave the test, so the restoring lines below are still
        // reached.
        EXPECT_EQ(MonthTableSuffix(c.conn, c.year, c.mon), QString::fromUtf16(c.expected))
            << c.online << c.multi << c.conn;
    }
    giDbOnLine = savedOnline;
    giKibMultiTable = savedMulti;
}
