/*
 * Holds the text helpers to exact results through tables of inputs and single checks: zero-padded
 * numbers, tolerant number reading, cutting and padding by characters or by display columns, quote
 * replacement, comparison and splitting. Odd input leads to an empty text, a zero or a shortened
 * result, not to an error. Character and column positions count from 1. StrSplit also leaves its
 * fields and their count in globals that outlive the call, so the split checks at the end depend
 * on the order of their calls.
 */
#include "foundation/untStrings.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads up to the terminating zero, so a table text can hold control characters but no embedded
// zero.
QString Q(const char16_t* s) { return QString::fromUtf16(s); }
// The literal must be one that Currency::parse accepts, since the result is dereferenced directly.
// Expected amounts therefore do not pass through StrToCur, the reader they are used to check.
Currency C(const char16_t* s) { return *Currency::parse(QStringView(s)); }

}  // namespace

// The width both pads and cuts, always at the front: 7 at width 3 becomes 007, while 12345 at
// width 2 keeps its last digits, 45. The minus sign counts as a character and the zeros go before
// it, so -5 at width 4 is 00-5.
TEST(untStrings, ZeroPaddedNumberTexts)
{
    struct Case {
        int value;
        // With 1 a value of zero gives an empty text instead of zeros.
        int blank;
        // Not every width pads: at 5, as at 0 or below, the number comes back as it stands, so 42
        // stays 42.
        int width;
        const char16_t* expected;
    };
    // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
    // Width 6 keeps its last six characters and so loses the sign.
    const Case cases[] = {
        {7, 0, 3, u"007"},         {12345, 0, 2, u"45"},
        {-5, 0, 4, u"00-5"},       {0, 1, 4, u""},
        {42, 0, 5, u"42"},         {0, 0, 0, u"0"},
        {5, 0, 10, u"0000000005"}, {123, 0, -1, u"123"},
        {0, 0, 2, u"00"},          {-2147483647 - 1, 0, 6, u"483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntToStrZ(c.value, c.blank, c.width), Q(c.expected)) << c.value << " width " << c.width;
        EXPECT_EQ(LngToStrZ(c.value, c.blank, c.width), Q(c.expected));
    }
    // The decimal point counts towards the width: 1234.5 has six characters, so width 8 adds two
    // zeros.
    EXPECT_EQ(CurToStrZ(0, 8, C(u"1234.5")), u"001234.5");
    EXPECT_EQ(CurToStrZ(0, 0, C(u"100")), u"100");
    EXPECT_EQ(CurToStrZ(0, 5, C(u"100")), u"100");
    EXPECT_EQ(CurToStrZ(1, 6, Currency()), u"");
    EXPECT_EQ(CurToStrZ(0, 4, Currency()), u"0000");
}

// Stray characters are dropped, not refused, so 12-3 reads as 123 and 1,234 as 1234. Reading stops
// at the first point: 1.2.3 gives 1 and .9 gives 0. The words true and false count as 1 and 0 in
// any letter case.
TEST(untStrings, TolerantIntegerReading)
{
    struct Case {
        const char16_t* text;
        int value;
    };
    // A number outside the int range gives 0 and is not held at the limit: 2147483647 survives,
    // 2147483648 becomes 0.
    const Case cases[] = {
        {u"  12.7  ", 12},
        {u"1,234", 1234},
        {u"12-3", 123},
        {u"-12", -12},
        {u"true", 1},
        {u"TrUe", 1},
        {u"FALSE", 0},
        {u"abc", 0},
        {u"12345678901", 0},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", 0},
        {u".9", 0},
        {u"", 0},
        {u"+5", 5},
        {u"-", 0},
        {u"\t7\r\n", 7},
        {u"1.2.3", 1},
        {u"0007", 7},
        {u"12원", 12},
        {u"  -0012 ", -12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToLng(Q(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(StrToInt0(Q(c.text)), c.value);
    }
    // The range ends at 999999; one more, or a negative number, gives 0.
    EXPECT_EQ(StrToIntRange(u"1000000"_s), 0);
    EXPECT_EQ(StrToIntRange(u"999999"_s), 999999);
    EXPECT_EQ(StrToIntRange(u"-1"_s), 0);
    // Only codes up to 32 are trimmed: a no-break space before the sign hides it.
    EXPECT_EQ(StrToLng(Q(u"\u00A0-5")), 5);
}

// Unlike the integer reader, this one reads on after a second point and ignores only the point
// itself: 1.2.3 gives 1.23, not 1.
TEST(untStrings, TolerantMoneyReading)
{
    struct Case {
        const char16_t* text;
        const char16_t* value;
    };
    // The row 1.234451 lies just past the tie between 1.2344 and 1.2345, so it goes up where
    // 1.23445 goes down. The amount ending in .5807 is the largest 64-bit count of
    // ten-thousandths; 922337203685478 is beyond it and gives 0.
    const Case cases[] = {
        {u"TRUE", u"1"},
        {u"false", u"0"},
        {u"1.2.3", u"1.23"},
        {u"1,234.5 원", u"1234.5"},
        {u"", u"0"},
        {u"abc", u"0"},
        {u"-.5", u"-0.5"},
        {u"  -0012.50 ", u"-12.5"},
        // Beyond four decimals: nearest ten-thousandth, a tie to the even digit.
        {u"1.23455", u"1.2346"},
        {u"1.23445", u"1.2344"},
        {u"1.234451", u"1.2345"},
        {u"-1.23455", u"-1.2346"},
        {u"922337203685477.5807", u"922337203685477.5807"},
        {u"922337203685478", u"0"},
        {u"5.", u"5"},
        {u"-", u"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToCur(Q(c.text)), C(c.value)) << QString::fromUtf16(c.text).toStdString();
}

// The word null in any letter case counts as zero for the numeric variants; other texts are read
// tolerantly, so 7.9 gives 7.
TEST(untStrings, NvlAndNumberParts)
{
    EXPECT_EQ(NvlLng(u"null"_s), 0);
    EXPECT_EQ(NvlLng(u"NuLL"_s), 0);
    EXPECT_EQ(NvlLng(u"12"_s), 12);
    EXPECT_EQ(NvlInt(u"NULL"_s), 0);
    EXPECT_EQ(NvlInt(u"7.9"_s), 7);
    EXPECT_EQ(NvlCur(u"Null"_s), Currency());
    EXPECT_EQ(NvlCur(u"3.5"_s), C(u"3.5"));
    EXPECT_EQ(NvlStr(u"  a b \t"_s), u"a b");

    EXPECT_EQ(StrIntPart(u"12.9"_s), u"12");
    EXPECT_EQ(StrIntPart(u".9"_s), u"0");
    EXPECT_EQ(StrIntPart(u"129"_s), u"129");
    // The second argument decides about points: 0 keeps the first one, giving -1.23, and 1 drops
    // them all, giving -123.
    EXPECT_EQ(StrNumOnly(u"-1.2.3a"_s, 0), u"-1.23");
    EXPECT_EQ(StrNumOnly(u"-1.2.3"_s, 1), u"-123");
    EXPECT_EQ(StrNumOnly(u"a.5"_s, 0), u"0.5");
    // One sign survives, and only ahead of the digits: the minus after the plus is dropped, as is
    // the one inside 1-2.
    EXPECT_EQ(StrNumOnly(u"+-5"_s, 0), u"+5");
    EXPECT_EQ(StrNumOnly(u"1-2"_s, 0), u"12");
    EXPECT_EQ(StrChr(0xAC00), u"가");
    EXPECT_EQ(StrAsc(u"가"_s), 0xAC00);
    EXPECT_EQ(StrAsc(QString()), 0);
}

TEST(untStrings, TrimAndUpperCaseTouchOnlyTheirCharacters)
{
    EXPECT_EQ(StrTrim(Q(u"\u3000a\u00A0 \t\r\n")), Q(u"\u3000a\u00A0"));
    // The space before the 0x7F character stays, because 0x7F is not trimmed and so the space is
    // not at the end.
    EXPECT_EQ(StrTrim(Q(u"\x01\x1F x \x7F")), Q(u"x \x7F"));
    EXPECT_EQ(StrTrim(u"   "_s), u"");
    // Only a to z change; the accented, Korean and full-width letters stay as they are.
    EXPECT_EQ(StrUCase(Q(u"abz äß가 ｂ")), Q(u"ABZ äß가 ｂ"));
}

// A count of 0 means "to the end" for StrMid but "nothing" for StrLeft and StrCopy, so these
// functions cannot be swapped for one another. Counts beyond the end are cut to what is there.
TEST(untStrings, CuttingByCharacters)
{
    EXPECT_EQ(StrMid(u"abc"_s, 2, 0), u"bc");
    EXPECT_EQ(StrMid(u"abc"_s, 4, 1), u"");
    EXPECT_EQ(StrMid(u"abc"_s, 0, 1), u"");
    EXPECT_EQ(StrMid(u"abc"_s, 2, 5), u"bc");
    EXPECT_EQ(StrMid(u"abc"_s, 2, -1), u"");
    EXPECT_EQ(StrMid(QString(), 1, 1), u"");
    EXPECT_EQ(StrLeft(u"abc"_s, 5), u"abc");
    EXPECT_EQ(StrLeft(u"abc"_s, 0), u"");
    EXPECT_EQ(StrLeft(u"abc"_s, -1), u"");
    EXPECT_EQ(StrRight(u"abc"_s, 2), u"bc");
    EXPECT_EQ(StrRight(u"abc"_s, -2), u"");
    EXPECT_EQ(StrCopy(u"abc"_s, 3, 9), u"c");
    EXPECT_EQ(StrCopy(u"abc"_s, 1, 0), u"");
    // Start plus count would pass the int range here; the result must still be just an empty text.
    EXPECT_EQ(StrCopy(u"abc"_s, 2147483647, 1), u"");
    EXPECT_EQ(StrLen(u"가a"_s), 2);

    // The result is a position from 1, with 0 for "not found". An empty search text also gives 0,
    // unlike QString::indexOf, which finds it at the start.
    EXPECT_EQ(StrInStr(u"abcabc"_s, u"ca"_s), 3);
    EXPECT_EQ(StrInStr(u"abc"_s, QString()), 0);
    EXPECT_EQ(StrInStr(QString(), u"a"_s), 0);
    EXPECT_EQ(StrInStr(u"abc"_s, u"B"_s), 0);
    EXPECT_EQ(StrReplaceAll(u"aXbX"_s, u"X"_s, u"yy"_s), u"ayybyy");
    EXPECT_EQ(StrReplaceAll(u"aXbx"_s, u"x"_s, u""_s), u"aXb");
    // An empty search text empties the whole result; it does not return the source unchanged.
    EXPECT_EQ(StrReplaceAll(u"abc"_s, QString(), u"x"_s), u"");
    EXPECT_EQ(StrRepeat(u"ab"_s, 3), u"ababab");
    EXPECT_EQ(StrRepeat(u"ab"_s, 0), u"");
    // The second argument limits how many digits are collected, and 0 sets no limit.
    EXPECT_EQ(StrDigits(u"a1b2c3"_s, 2), u"12");
    EXPECT_EQ(StrDigits(u"a1b2c3"_s, 0), u"123");
    EXPECT_EQ(StrSpace(3), u"   ");
    EXPECT_EQ(StrSpace(-1), u"");
    EXPECT_EQ(StrCrLf(), u"\r\n");
}

// The width is exact, so long texts are cut as well: StrPadRight keeps the beginning and
// StrPadLeft the end, abc and def out of abcdef. For StrPadRight, 0 leaves the text alone.
TEST(untStrings, PaddingByCharacters)
{
    EXPECT_EQ(StrPadRight(u"abc"_s, 0), u"abc");
    EXPECT_EQ(StrPadRight(u"abcdef"_s, 3), u"abc");
    EXPECT_EQ(StrPadRight(u"a"_s, 3), u"a  ");
    EXPECT_EQ(StrPadRight(u"abc"_s, -1), u"");
    EXPECT_EQ(StrPadLeft(u"abcdef"_s, 3), u"def");
    EXPECT_EQ(StrPadLeft(u"a"_s, 3), u"  a");
    EXPECT_EQ(StrPadLeft(QString(), 2), u"  ");
    EXPECT_EQ(StrPadLeft(u"abc"_s, -1), u"");
}

TEST(untStrings, DisplayColumns)
{
    EXPECT_EQ(StrLenH(u"가a"_s), 3);
    EXPECT_EQ(StrLenH(u"~"_s), 1);
    EXPECT_EQ(StrLenH(Q(u"\u007F\u00E9")), 4);                     // 127 to 255 take two columns as well
    EXPECT_EQ(StrLenH(QString::fromUtf8("\xF0\x9F\x98\x80")), 4);  // two code units outside the BMP
    EXPECT_EQ(StrLenH(QString()), 0);

    // A wide character is never halved: the third syllable would need columns 5 and 6, so a limit
    // of 5 yields only four columns. The padding variants below fill the column left over with a
    // space.
    EXPECT_EQ(StrLeftH(u"가나다"_s, 5), u"가나");
    EXPECT_EQ(StrLeftH(u"가나"_s, 1), u"");
    EXPECT_EQ(StrLeftH(u"a가b"_s, 2), u"a");
    EXPECT_EQ(StrLeftH(u"가나"_s, 0), u"");
    EXPECT_EQ(StrPadRightH(u"가나다"_s, 5), u"가나 ");
    EXPECT_EQ(StrPadRightH(u"가"_s, 1), u" ");
    EXPECT_EQ(StrPadRightH(u"ab"_s, 0), u"ab");
    EXPECT_EQ(StrPadRightH(u"ab"_s, -3), u"");
    // Columns 2 to 5 cover the second half of the first syllable, all of the second and the first
    // half of the third; only the whole one is returned.
    EXPECT_EQ(StrMidH(u"가나다"_s, 2, 4), u"나");
    EXPECT_EQ(StrMidH(u"가나다"_s, 3, 0), u"나다");
    EXPECT_EQ(StrMidH(u"abc"_s, 2, 0), u"bc");
    EXPECT_EQ(StrMidH(u"가나"_s, 0, 2), u"");
    EXPECT_EQ(StrMidH(u"가나"_s, 9, 2), u"");
    EXPECT_EQ(StrRightH(u"가a나"_s, 3), u"a나");
    EXPECT_EQ(StrRightH(u"가a나"_s, 1), u"");
    // The cut is made from the right, so the filling space stands in front.
    EXPECT_EQ(StrPadLeftH(u"가나다"_s, 5), u" 나다");
    EXPECT_EQ(StrPadLeftH(u"a"_s, 3), u"  a");

    // Only the first character decides the width, and an empty text counts as half width.
    EXPECT_TRUE(StrIsHalfWidth(QString()));
    EXPECT_TRUE(StrIsHalfWidth(u"~가"_s));
    EXPECT_TRUE(StrIsFullWidth(u"가~"_s));
    EXPECT_TRUE(StrIsFullWidth(Q(u"\u007F")));
    EXPECT_TRUE(StrCharBetween(u"5x"_s, u"0"_s, u"9"_s));
    EXPECT_FALSE(StrCharBetween(u"a"_s, u"0"_s, u"9"_s));
    EXPECT_TRUE(StrCharBetween(u"한"_s, u"가"_s, u"힣"_s));
}

TEST(untStrings, SqlSafeFamily)
{
    EXPECT_EQ(StrSqlSafe(u"it's \"x\""_s, 0), u"it`s `x`");
    EXPECT_EQ(StrSqlSafe(u"abcdef"_s, 3), u"abc");
    EXPECT_EQ(StrSqlSafe(u" a "_s, 0), u" a ");
    // Trimming comes both before and after the cut: the trimmed text cut to four characters ends
    // in a space, which then goes too.
    EXPECT_EQ(StrSqlSafeTrim(u"  a'b  c "_s, 4), u"a`b");
    EXPECT_EQ(StrSqlSafeTrim(u"  a'b  c "_s, 0), u"a`b  c");
    EXPECT_EQ(StrSqlSafeH(u" 가나다 "_s, 5), u"가나");
    // The first syllable would end in column 4, so the cut leaves the letter and a space, and the
    // space is trimmed.
    EXPECT_EQ(StrSqlSafeH(u"a 가나"_s, 3), u"a");
    // A width of 0 means no limit, as for the rest of the family.
    EXPECT_EQ(StrSqlSafeH(u" a'bc "_s, 0), u"a`bc");
}

// This test is stricter than the tolerant readers: a leading space, a letter or an inner minus
// fails. Commas pass wherever they stand, and so does a lone minus.
TEST(untStrings, NumericTestAndComparison)
{
    struct Case {
        const char16_t* text;
        // Settles the answer for an empty text: 1 accepts it, 0 does not.
        int emptyFlag;
        bool numeric;
    };
    const Case cases[] = {
        {u"", 1, true},       {u"", 0, false},    {u"1,234.5", 0, true}, {u"-", 0, true},   {u"1-2", 0, false},
        {u"1.2.3", 0, false}, {u",,1,", 0, true}, {u"12a", 0, false},    {u" 1", 0, false}, {u"-.5", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrIsNumeric(Q(c.text), c.emptyFlag), c.numeric) << QString::fromUtf16(c.text).toStdString();

    // With 1 the letter case is ignored, so a comes before B; with 0 the codes decide, and a (97)
    // comes after B (66).
    EXPECT_EQ(StrCompare(u"a"_s, u"B"_s, 1), -1);
    EXPECT_EQ(StrCompare(u"a"_s, u"B"_s, 0), 1);
    EXPECT_EQ(StrCompare(u"abc"_s, u"ABC"_s, 1), 0);
    EXPECT_EQ(StrCompare(u"ab"_s, u"abc"_s, 0), -1);
    EXPECT_EQ(StrCompare(u"abc"_s, u"ab"_s, 0), 1);
    // Code unit order: U+FFFD sorts after a surrogate pair's first unit.
    EXPECT_EQ(StrCompare(Q(u"\uFFFD"), QString::fromUtf8("\xF0\x9F\x98\x80"), 0), 1);
}

// Only the first character of the delimiter text separates, so b,c stays whole under ";,". A
// closing quote ends its field even without a delimiter after it, which makes three fields of
// "ab"cd,e. A delimiter at the end adds an empty last field.
TEST(untStrings, SplitFields)
{
    struct Case {
        const char16_t* text;
        const char16_t* delim;
        QStringList fields;
    };
    const Case cases[] = {
        {u"a,b,", u",", {u"a"_s, u"b"_s, u""_s}},
        {u",a", u",", {u""_s, u"a"_s}},
        {u"a,,b", u",", {u"a"_s, u""_s, u"b"_s}},
        {u" a , b", u",", {u" a "_s, u" b"_s}},
        {u"a;b,c", u";,", {u"a"_s, u"b,c"_s}},
        {u"\"a,b\",c", u",", {u"a,b"_s, u"c"_s}},
        {u"\"say \"\"hi\"\"\",x", u",", {u"say \"hi\""_s, u"x"_s}},
        {u"x,\"open,end", u",", {u"x"_s, u"open,end"_s}},
        {u"\"ab\"cd,e", u",", {u"ab"_s, u"cd"_s, u"e"_s}},
        {u"\"ab\",", u",", {u"ab"_s, u""_s}},
        {u"\"\"", u",", {u""_s}},
        {u"가 나", u" ", {u"가"_s, u"나"_s}},
    };
    for (const auto& c : cases) {
        const int n = StrSplit(Q(c.text), Q(c.delim), 0);
        // This must stop the test on a mismatch, because the loop below uses n to index the
        // expected list.
        ASSERT_EQ(n, c.fields.size()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(giSplitCount, n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(gsSplitA[static_cast<std::size_t>(i)], c.fields[i]) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(untStrings, SplitCapacityStaleEntriesAndEmptyText)
{
    QStringList many;
    for (int i = 0; i < 250; ++i)
        many << QStringLiteral("f%1").arg(i);
    // The last argument picks the array, 1 for gsSplitB. Fields past its 200 places are dropped,
    // and the count tells only what was stored.
    EXPECT_EQ(StrSplit(many.join(u','), u","_s, 1), 200);
    EXPECT_EQ(giSplitCount, 200);
    EXPECT_EQ(gsSplitB[199], u"f199");

    // Fills eight places first, so that the split into five below can show that places 5 to 7 keep
    // their old values. Readers of the array must therefore stop at giSplitCount.
    StrSplit(u"1,2,3,4,5,6,7,8"_s, u","_s, 0);
    EXPECT_EQ(StrSplit(u"a,b,c,d,e"_s, u","_s, 0), 5);
    EXPECT_EQ(gsSplitA[4], u"e");
    EXPECT_EQ(gsSplitA[5], u"6");
    EXPECT_EQ(gsSplitA[7], u"8");

    // An empty text gives 0 fields and leaves the arrays as they were.
    EXPECT_EQ(StrSplit(QString(), u","_s, 0), 0);
    EXPECT_EQ(giSplitCount, 0);
    EXPECT_EQ(gsSplitA[0], u"a");

    QStringList full;
    for (int i = 0; i < 2600; ++i)
        full << QString::number(i);
    // gsSplitA takes 2500 fields, so the last 100 of these are dropped.
    EXPECT_EQ(StrSplit(full.join(u';'), u";"_s, 0), 2500);
    EXPECT_EQ(gsSplitA[2499], u"2499");
}
