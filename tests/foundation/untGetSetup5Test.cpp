/*
 * Checks that the two bulk loaders fill their globals with what one registry read per key would
 * give, and that the promotion state follows the stored period and the work date. Two lists pair
 * each registry key with the address of its global, so the tests can overwrite, load and compare
 * them in loops. A load must replace old values when a registry row is gone, yet keep the last
 * period when the period row is gone.
 */
#include "foundation/untGetSetup5.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "journal/untDbCreate.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Kind says which column is read and how it is converted. The variant in Loaded cannot tell this
// alone: CharCur and IntCur both end in a Currency, one from text and one from an integer.
enum class Kind { Int, Char, CharCur, IntCur };

struct Loaded {
    QString key;
    Kind kind;
    std::variant<int*, QString*, Currency*> global;
};

// Stringizing gives the registry key and the same token gives the global's address, so a key and
// its variable must share one name. The trailing comma separates the expansions inside the braces
// below.
#define KORVANE_LOADED(kind, key) Loaded{QStringLiteral(#key), Kind::kind, &key},
const std::vector<Loaded> kPosSetup{KORVANE_POS_SETUP_KEYS(KORVANE_LOADED)};
const std::vector<Loaded> kPrnPoint{KORVANE_PRN_POINT_KEYS(KORVANE_LOADED)};
#undef KORVANE_LOADED

// The global as text, whatever its type.
QString globalText(const Loaded& k)
{
    if (const auto* i = std::get_if<int*>(&k.global))
        return QString::number(**i);
    if (const auto* s = std::get_if<QString*>(&k.global))
        return **s;
    return std::get<Currency*>(k.global)->toString();
}

// What one per-key read of the Part's loader gives for the key.
QString perKeyText(const Loaded& k)
{
    switch (k.kind) {
    case Kind::Int:
        return QString::number(GetSetup5Int(k.key, 0));
    case Kind::Char:
        return GetSetup5Char(k.key, 0);
    case Kind::CharCur:
        return StrToCur(GetSetup5Char(k.key, 0)).toString();
    case Kind::IntCur:
        return Currency(GetSetup5Int(k.key, 0)).toString();
    }
    return {};
}

// A key without a row should load as 0 or empty, so a global that the loader skipped still shows
// -77 or "stale" and fails the comparison.
void scribble(const std::vector<Loaded>& keys)
{
    for (const Loaded& k : keys) {
        if (auto* i = std::get_if<int*>(&k.global))
            **i = -77;
        else if (auto* s = std::get_if<QString*>(&k.global))
            **s = u"stale"_s;
        else
            *std::get<Currency*>(k.global) = Currency(-77);
    }
}

class untGetSetup5Db : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"KibRegistry"_s, u"SleDate"_s}))
            return;
        // The loader leaves these alone when it finds no period row, so a period from an earlier
        // test would otherwise carry over.
        giSldSaleSel = 0;
        gsSldStDate.clear();
        gsSldEdDate.clear();
        gsWorkDate = u"20250315"_s;
    }
    void TearDown() override
    {
        goMainConn.close();
        gsWorkDate.clear();
    }

    void put(const QString& key, const QVariant& regInt, const QVariant& regChar)
    {
        goMainConn.execute(u"INSERT INTO KibRegistry (RegKey, RegInt, RegChar) VALUES (?, ?, ?)"_s,
                           {key, regInt, regChar});
    }
    void setPeriod(int sel, const QVariant& start, const QVariant& end)
    {
        goMainConn.execute(u"DELETE FROM SleDate"_s);
        goMainConn.execute(u"INSERT INTO SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) VALUES (1, ?, ?, ?)"_s,
                           {sel, start, end});
    }
};

}  // namespace

TEST(untGetSetup5, KeyListsHoldTheirKeysOnce)
{
    EXPECT_EQ(kPosSetup.size(), 36u);
    EXPECT_EQ(kPrnPoint.size(), 62u);  // 8 receipt texts and 54 point-schedule keys
    QStringList all;
    for (const auto* list : {&kPosSetup, &kPrnPoint})
        for (const Loaded& k : *list)
            all << k.key;
    EXPECT_EQ(all.removeDuplicates(), 0);
    EXPECT_EQ(kPrnPoint[8].key, u"PosCstJumSel");
    EXPECT_EQ(kPrnPoint.back().key, u"PosCstPointUpCnt04");
}

TEST_P(untGetSetup5Db, LoadersGiveWhatOneReadPerKeyGives)
{
    // Every other key gets a row; values of every shape: numbers, Null, padded texts.
    int n = 0;
    for (const auto* list : {&kPosSetup, &kPrnPoint}) {
        for (const Loaded& k : *list) {
            ++n;
            if (n % 2 == 0 || k.key == u"PosBnsMoneyPoint" || k.key == u"PosBnsMoneyLow")
                continue;
            // n runs on across both lists: n = 1 stores 11 and " 값 1.5 ", and the second list
            // starts at n = 37. Multiples of 3 get Null in RegInt, multiples of 5 Null in RegChar.
            const QVariant regInt = n % 3 == 0 ? QVariant() : QVariant(n * 11);
            const QVariant regChar = n % 5 == 0 ? QVariant() : QVariant(u" 값 %1.5 "_s.arg(n));
            put(k.key, regInt, regChar);
        }
    }
    // The two columns hold different amounts, so a result of 1 or 9 would show that the loader
    // took the wrong column.
    put(u"PosBnsMoneyPoint"_s, 1, u"0.5"_s);
    put(u"PosBnsMoneyLow"_s, 3000, u"9"_s);
    put(u"Unrelated"_s, 5, u"x"_s);
    scribble(kPosSetup);
    scribble(kPrnPoint);

    GetPosSetup();
    GetPrnPointSetup();
    for (const auto* list : {&kPosSetup, &kPrnPoint})
        for (const Loaded& k : *list)
            EXPECT_EQ(globalText(k), perKeyText(k)) << qPrintable(k.key);
    EXPECT_EQ(PosBnsMoneyPoint, *Currency::parse(u"0.5"));
    EXPECT_EQ(PosBnsMoneyLow, Currency(3000));
    EXPECT_EQ(MarloMart4, 11);           // first key, RegInt 11
    EXPECT_EQ(MarloMart5, 0);            // no row
    EXPECT_EQ(PosPrnHead1, u"값 37.5");  // trimmed RegChar
    EXPECT_TRUE(goRs5.columnNames().isEmpty());

    // A key deleted while the program runs reads 0 / empty at the next load.
    goMainConn.execute(u"DELETE FROM KibRegistry WHERE RegKey IN ('MarloMart4', 'PosPrnHead1', 'PosBnsMoneyLow')"_s);
    // No scribble before this load: the globals still hold 11, the header text and 3000, so only a
    // real overwrite gives the values below.
    GetPosSetup();
    GetPrnPointSetup();
    EXPECT_EQ(MarloMart4, 0);
    EXPECT_EQ(PosPrnHead1, u"");
    EXPECT_EQ(PosBnsMoneyLow, Currency());
}

TEST_P(untGetSetup5Db, PromotionPeriodBoundaries)
{
    struct Case {
        int sel;
        QVariant start;
        QVariant end;
        const char* work;
        int active;
        const char* period;
    };
    const QVariant mar1 = u"20250301"_s;
    const QVariant mar31 = u"20250331"_s;
    const Case cases[] = {
        {1, mar1, mar31, "20250301", 1, "2025-03-01~2025-03-31"},  // first day
        {1, mar1, mar31, "20250331", 1, "2025-03-01~2025-03-31"},  // last day
        {1, mar1, mar31, "20250401", 0, "2025-03-01~2025-03-31"},  // the day after
        {1, mar1, mar31, "20250228", 0, "2025-03-01~2025-03-31"},  // the day before
        {9, mar1, mar31, "20250315", 0, "2025-03-01~2025-03-31"},  // switched off
        {0, u""_s, u""_s, "20250315", 0, ""},                      // no period
        {0, QVariant(), QVariant(), "20250315", 0, ""},            // Null dates
    };
    for (const Case& c : cases) {
        setPeriod(c.sel, c.start, c.end);
        gsWorkDate = QString::fromUtf8(c.work);
        // This call also refreshes the period globals from SleDate. The period text is built even
        // while the promotion is inactive, and the two cases without dates must clear the text
        // left by the case before.
        GetPrnPointSetup();
        EXPECT_EQ(giPromoActive, c.active) << c.work << " sel " << c.sel;
        EXPECT_EQ(gsPromoPeriod, QString::fromUtf8(c.period)) << c.work << " sel " << c.sel;
        EXPECT_EQ(giSldSaleSel, c.sel);
    }
}

TEST_P(untGetSetup5Db, MissingSleDateRowKeepsTheLastPeriod)
{
    setPeriod(2, u"20250301"_s, u"20250331"_s);
    GetSleDateSetup();
    goMainConn.execute(u"DELETE FROM SleDate"_s);
    goMainConn.execute(u"INSERT INTO SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) VALUES (2, 9, 'x', 'y')"_s);
    // The remaining row has SldNo 2, which the loader does not take, so 9, x and y must not
    // appear. Selection 2 is kept and 20250315 lies inside the period, so the promotion stays
    // active.
    GetSleDateSetup();
    EXPECT_EQ(giSldSaleSel, 2);
    EXPECT_EQ(gsSldStDate, u"20250301");
    EXPECT_EQ(gsSldEdDate, u"20250331");
    GetPrnPointSetup();
    EXPECT_EQ(giPromoActive, 1);
}

TEST_P(untGetSetup5Db, ErrorsReachTheCaller)
{
    goMainConn.execute(u"DROP TABLE KibRegistry"_s);
    EXPECT_THROW(GetPosSetup(), db::DbError);
    EXPECT_THROW(GetSetup5Int(u"MarloMart4"_s, 0), db::DbError);
    EXPECT_TRUE(goRs5.columnNames().isEmpty());
}

KORVANE_INSTANTIATE_ENGINES(untGetSetup5Db);
