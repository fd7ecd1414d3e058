/*
 * Checks shared helpers for dates, SQL text, check digits, masking and scrambling, largely through
 * tables of inputs and expected results. The clock test first fixes the time through a scope
 * object, then compares what the globals keep with what the text functions read afresh. The search
 * condition is tested in two stages: its exact text and bound values first, then the rows it finds
 * in a temporary database on the engine given as the test's parameter. Scrambling is checked
 * against fixed digits and by turning each result back into its text.
 */
#include "foundation/untCommons.h"

#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

TEST(untCommons, ClockGlobalsAndTextsFollowTheInjectedClock)
{
    // Month, day, hour, minute and second all have one digit, so a missing leading zero would show
    // in the texts.
    platform::FixedClockScope fixed(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)));
    GetToday();
    GetNowTime();
    EXPECT_EQ(gsToday, u"2025-03-07");
    EXPECT_EQ(giTodayYear, 2025);
    EXPECT_EQ(giTodayMon, 3);
    EXPECT_EQ(giTodayDay, 7);
    EXPECT_EQ(gsNowTime, u"09:05:03");
    EXPECT_EQ(giNowHour, 9);
    EXPECT_EQ(giNowMin, 5);
    EXPECT_EQ(giNowSec, 3);
    EXPECT_EQ(TodayStr8(), u"20250307");
    EXPECT_EQ(TodayStr10(), u"2025-03-07");
    EXPECT_EQ(NowStr6(), u"090503");
    EXPECT_EQ(NowStr8(), u"09:05:03");

    // The texts read the clock; only GetToday and GetNowTime set the globals.
    platform::FixedClockScope later(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(TodayStr8(), u"20251231");
    EXPECT_EQ(NowStr8(), u"23:59:59");
    EXPECT_EQ(gsToday, u"2025-03-07");
    EXPECT_EQ(gsNowTime, u"09:05:03");
}

TEST(untCommons, DateTexts)
{
    EXPECT_EQ(Date8To10(u"20250307"_s), u"2025-03-07");
    EXPECT_EQ(Time6To8(u"090503"_s), u"09:05:03");
    EXPECT_EQ(YmdToStr8(2025, 3, 7), u"20250307");
    EXPECT_EQ(YmdToStr10(2025, 3, 7), u"2025-03-07");
    EXPECT_EQ(HmsToStr6(9, 5, 3), u"090503");
    EXPECT_EQ(HmsToStr8(23, 0, 59), u"23:00:59");
    EXPECT_EQ(DateToStr10(QDate(2024, 2, 29)), u"2024-02-29");

    EXPECT_EQ(Str10ToDate(u"2024-02-29"_s), QDate(2024, 2, 29));
    // Year 1 is the first year accepted; year 0000 is among the refused texts below.
    EXPECT_EQ(Str10ToDate(u"0001-01-01"_s), QDate(1, 1, 1));
    for (const QString& bad :
         {u"2025-02-29"_s, u"abcd-ef-gh"_s, u"2025-13-01"_s, u"0000-01-01"_s, u""_s, u"2025-04-31"_s})
        EXPECT_THROW((void)Str10ToDate(bad), DateEncodeError) << bad.toStdString();

    struct Case {
        int year;
        int mon;
        int days;
    };
    // 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. A month
    // outside 1 to 12 gives 0 days and no exception.
    const Case cases[] = {{2024, 2, 29}, {2000, 2, 29}, {1900, 2, 28},  {2025, 2, 28}, {2025, 13, 0},
                          {2025, 0, 0},  {2025, 4, 30}, {2025, 12, 31}, {2025, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.mon), c.days) << c.year << "-" << c.mon;

    EXPECT_EQ(WeekdayLetter(2025, 11, 22), u"토");
    EXPECT_EQ(WeekdayLetter(2025, 11, 23), u"일");
    EXPECT_EQ(WeekdayLetter(2025, 11, 24), u"월");
    EXPECT_EQ(WeekdayLetter(2025, 11, 28), u"금");
    // A zero month or year gives an empty text, while a day that the month lacks throws, so
    // callers meet two kinds of failure.
    EXPECT_EQ(WeekdayLetter(2025, 0, 22), u"");
    EXPECT_EQ(WeekdayLetter(0, 1, 1), u"");
    EXPECT_THROW((void)WeekdayLetter(2025, 2, 30), DateEncodeError);
}

TEST(untCommons, QuoteChoiceAndSwap)
{
    // The corner brackets stand for single quotes in SQL texts; text without them comes back
    // unchanged.
    EXPECT_EQ(SqlQuote(u"Where A = 『abc』"_s), u"Where A = 'abc'");
    EXPECT_EQ(SqlQuote(u"Select 1"_s), u"Select 1");
    EXPECT_EQ(IIfInt(true, 1, 2), 1);
    EXPECT_EQ(IIfLng(false, 1, 2), 2);
    EXPECT_EQ(IIfStr(false, u"a"_s, u"b"_s), u"b");
    int a = 1;
    int b = 2;
    SwapLng(a, b);
    // Puts both values in one number: after the swap a is 2 and b is 1, hence 21.
    EXPECT_EQ(a * 10 + b, 21);
    // The largest raw value and a negative one show that all 64 bits and the sign survive the
    // swap.
    Currency x = Currency::fromRaw(INT64_MAX);
    Currency y = Currency::fromRaw(-1);
    SwapCur(x, y);
    EXPECT_EQ(x.raw(), -1);
    EXPECT_EQ(y.raw(), INT64_MAX);
}

TEST(untCommons, SqlLikeWordsBuildsOnePlaceholderPerWord)
{
    QVariantList values;
    // The text is split at blanks. Each word adds one placeholder to the condition and one pattern
    // to values, in the same order, so the two must be passed to the query together. The 0 removes
    // blanks from the column before comparing; a 1, as in the next call, removes dashes.
    const QString cond = SqlLikeWords(u"A.CcdName"_s, u"kim min"_s, 0, values, db::Engine::SQLite);
    EXPECT_EQ(cond, u"(Replace(A.CcdName,' ','') LIKE ? ESCAPE '\\' And Replace(A.CcdName,' ','') LIKE ? ESCAPE '\\')");
    EXPECT_EQ(values, (QVariantList{u"%kim%"_s, u"%min%"_s}));

    values = {42};  // values are appended after those the caller already holds
    // The percent sign and underscore of the word are escaped, so they match only themselves.
    // PostgreSQL needs ILIKE here because its LIKE distinguishes case.
    EXPECT_EQ(SqlLikeWords(u"CcdTel"_s, u"50%_x"_s, 1, values, db::Engine::PostgreSQL),
              u"(Replace(CcdTel,'-','') ILIKE ? ESCAPE '\\')");
    EXPECT_EQ(values, (QVariantList{42, u"%50\\%\\_x%"_s}));

    values.clear();
    // An empty text still gives one placeholder, with a pattern that matches any text, so the
    // condition stays valid SQL.
    EXPECT_EQ(SqlLikeWords(u"C"_s, QString(), 0, values, db::Engine::SQLite),
              u"(Replace(C,' ','') LIKE ? ESCAPE '\\')");
    EXPECT_EQ(values, (QVariantList{u"%%"_s}));

    values.clear();
    // Two blanks in a row enclose an empty word, which gets its own placeholder and the pattern
    // that matches any text.
    EXPECT_EQ(SqlLikeWords(u"C"_s, u"a  b"_s, 0, values, db::Engine::SQLite).count(u'?'), 3);
    EXPECT_EQ(values, (QVariantList{u"%a%"_s, u"%%"_s, u"%b%"_s}));

    // PostgreSQL: a word without any letter that has a case needs no case folding.
    values.clear();
    EXPECT_EQ(SqlLikeWords(u"C"_s, u"라면 Kim 50-1 é Ｋ"_s, 0, values, db::Engine::PostgreSQL),
              u"(Replace(C,' ','') LIKE ? ESCAPE '\\' And Replace(C,' ','') ILIKE ? ESCAPE '\\' And "
              u"Replace(C,' ','') LIKE ? ESCAPE '\\' And Replace(C,' ','') ILIKE ? ESCAPE '\\' And "
              u"Replace(C,' ','') ILIKE ? ESCAPE '\\')"_s);
}

class untCommonsLike : public EngineTest {};

TEST_P(untCommonsLike, MatchesEveryWordWithoutRegardToCaseAndTakesWordsLiterally)
{
    // Declared before the connection, so the connection is destroyed first and the database after
    // it.
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(u"CREATE TABLE CstCode (CcdNo integer, CcdName varchar(40), CcdTel varchar(20))"_s);
    // Some names are decoys: "500 off" and "axb" would be found by "50%" and "a_b" if the
    // wildcards were not escaped.
    const QStringList names = {u"Kim Min Su"_s, u"KIMMIN"_s, u"김 민수"_s,    u"50% off"_s,    u"500 off"_s,
                               u"a_b"_s,        u"axb"_s,    u"it's 『x』"_s, u"back\\slash"_s};
    for (int i = 0; i < names.size(); ++i)
        c.execute(u"INSERT INTO CstCode (CcdNo, CcdName, CcdTel) VALUES (?, ?, ?)"_s,
                  {i, names[i], i == 0 ? u"010-1234-5678"_s : u"02-555-0000"_s});

    auto found = [&](const QString& column, const QString& text, int dash) {
        QVariantList values;
        const QString cond = SqlLikeWords(column, text, dash, values, c.engine());
        db::Recordset rs = c.query(u"SELECT CcdName FROM CstCode WHERE "_s + cond + u" ORDER BY CcdNo"_s, values);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(u"CcdName"_s).toString();
        return out;
    };
    EXPECT_EQ(found(u"CcdName"_s, u"kim min"_s, 0), (QStringList{u"Kim Min Su"_s, u"KIMMIN"_s}));
    // Found because the column is compared without its blanks, as "KimMinSu".
    EXPECT_EQ(found(u"CcdName"_s, u"minsu"_s, 0), (QStringList{u"Kim Min Su"_s}));
    EXPECT_EQ(found(u"CcdName"_s, u"김민"_s, 0), (QStringList{u"김 민수"_s}));
    EXPECT_EQ(found(u"CcdName"_s, u"50%"_s, 0), (QStringList{u"50% off"_s}));
    EXPECT_EQ(found(u"CcdName"_s, u"a_b"_s, 0), (QStringList{u"a_b"_s}));
    // The search text travels as a bound value, so its quote and corner brackets are compared as
    // they stand.
    EXPECT_EQ(found(u"CcdName"_s, u"'s 『x』"_s, 0), (QStringList{u"it's 『x』"_s}));
    EXPECT_EQ(found(u"CcdName"_s, u"k\\s"_s, 0), (QStringList{u"back\\slash"_s}));
    // Without dashes the number reads 01012345678 and contains the search text; with 0 the dashes
    // stay and nothing matches.
    EXPECT_EQ(found(u"CcdTel"_s, u"12345678"_s, 1), (QStringList{u"Kim Min Su"_s}));
    EXPECT_EQ(found(u"CcdTel"_s, u"12345678"_s, 0), QStringList());
    EXPECT_EQ(found(u"CcdName"_s, QString(), 0).size(), names.size());
}

KORVANE_INSTANTIATE_ENGINES(untCommonsLike);

TEST(untCommons, CheckDigits)
{
    struct Ean {
        const char16_t* code;
        const char16_t* digit;
    };
    // Codes of 7 or 12 digits get their check digit; with 8 or 13 the last digit is ignored, so a
    // wrong final 0 still yields 1. Other lengths give X. For 400638133393 the weights 1 and 3
    // alternate: 20 + 3 * 23 = 89, and 1 is missing to 90.
    const Ean eans[] = {
        {u"400638133393", u"1"},   {u"4006381333931", u"1"},
        {u"4006381333930", u"1"},  {u"  400638133393 ", u"1"},
        {u"9638507", u"4"},        {u"96385074", u"4"},
        {u"1234567890", u"X"},     {u"", u"X"},
        {u"000000000000", u"0"},   {u"880123456789", u"3"},
        {u"12345678901234", u"X"}, {u"40063813339a", u"0"},  // a non-digit counts 0
    };
    for (const auto& e : eans)
        EXPECT_EQ(EanCheckDigit(QString::fromUtf16(e.code)), QString::fromUtf16(e.digit))
            << QString::fromUtf16(e.code).toStdString();

    // 9001011234568: weighted sum 124, 124 mod 11 = 3, 11 - 3 = 8.
    EXPECT_TRUE(IsValidRrn(u"9001011234568"_s));
    EXPECT_FALSE(IsValidRrn(u"9001011234567"_s));
    // Weighted sum 99 (remainder 0): check value 11 -> 1.
    EXPECT_TRUE(IsValidRrn(u"9001011234511"_s));
    EXPECT_FALSE(IsValidRrn(u"9001011234510"_s));
    // Weighted sum 133 (remainder 1): check value 10 -> 0.
    EXPECT_TRUE(IsValidRrn(u"9001011237560"_s));
    EXPECT_FALSE(IsValidRrn(u"9001011237561"_s));
    // Twelve and fourteen characters are refused; the number must have thirteen.
    EXPECT_FALSE(IsValidRrn(u"900101123456"_s));
    EXPECT_FALSE(IsValidRrn(u"90010112345680"_s));
    // A non-digit counts 0: weighted sum 93, remainder 5, check value 6.
    EXPECT_TRUE(IsValidRrn(u"900101-123456"_s));
}

TEST(untCommons, MaskText)
{
    struct Case {
        const char16_t* text;
        int kind;
        const char16_t* masked;
    };
    // Kind 0 masks every second Korean character and skips the others in the count, so in "김a철"
    // the third character is masked. Kind 1 masks the digits and keeps the dashes. Kind 2 keeps
    // the first digit of the middle group and adds three stars, even when that group has only
    // three digits. Other kinds give an empty text.
    const Case cases[] = {
        {u"홍길동", 0, u"홍*동"},
        {u"홍길", 0, u"홍*"},
        {u"김a철", 0, u"김a*"},
        {u"남궁민수", 0, u"남*민*"},
        {u"John", 0, u"John"},
        {u"", 0, u""},
        {u"010-1234-5678", 1, u"***-****-****"},
        {u"010-1234-5678", 2, u"010-1***-5678"},
        {u"02-123-4567", 2, u"02-1***-4567"},
        {u"abc", 3, u""},
        {u"abc", -1, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskText(QString::fromUtf16(c.text), c.kind), QString::fromUtf16(c.masked))
            << QString::fromUtf16(c.text).toStdString() << " kind " << c.kind;
}

TEST(untCommons, ScrambleDigitsAndExactInverse)
{
    // Worked by hand: "A" = 65 -> 100065 -> reordered 500160 -> +j 623516 -> +i 746962 -> rotated.
    EXPECT_EQ(ScrambleText(u"A"_s), u"696274");
    // The added position i runs on through the whole text: "A" gives 746962 as before, "B" takes
    // positions 7 to 12 and gives 402528. The rotation then turns all twelve digits by four
    // places, so the digits of "A" end up at both ends.
    EXPECT_EQ(ScrambleText(u"AB"_s), u"624025287469");
    EXPECT_EQ(UnscrambleText(u"696274"_s), u"A");
    EXPECT_EQ(ScrambleText(QString()), u"");
    EXPECT_EQ(UnscrambleText(QString()), u"");
    EXPECT_EQ(ScrambleText(u"0123456789"_s).size(), 60);

    // Includes the smallest and largest UTF-16 units and a lone surrogate. 100000 plus the unit is
    // at most 165535, so six digits are always enough.
    const QString samples[] = {
        u"server=127.0.0.1;driver={PostgreSQL};uid=pos;pwd=p@ss'\"w;database=shop"_s,
        u"한글 서버 이름 『암호』"_s,
        QString::fromUtf8("\xF0\x9F\x98\x80 emoji"),
        QString(QChar(0)) + QChar(0xFFFF) + QChar(0xD800),
        u"x"_s.repeated(300),
    };
    for (const QString& s : samples) {
        const QString scrambled = ScrambleText(s);
        // Counts UTF-16 units, not visible characters: the emoji is two units and takes twelve
        // digits.
        EXPECT_EQ(scrambled.size(), s.size() * 6);
        bool digitsOnly = true;
        for (const QChar ch : scrambled)
            digitsOnly = digitsOnly && ch >= u'0' && ch <= u'9';
        EXPECT_TRUE(digitsOnly);
        // Scrambling has no random part; the same text gives the same digits each time.
        EXPECT_EQ(ScrambleText(s), scrambled);
        EXPECT_EQ(UnscrambleText(scrambled), s);
    }
    // Anything else unscrambles to some text without complaint.
    EXPECT_EQ(UnscrambleText(u"12ab"_s), u"");
    // Eight characters hold one whole group of six, hence one character; the "12ab" above holds
    // none.
    EXPECT_EQ(UnscrambleText(u"abcdefgh"_s).size(), 1);
}
