/*
 * Inserts partner, card company and ledger rows into a test database, calls the look-ups and
 * compares what they deliver. Most results arrive in globals such as TrsCodeBuf, ExtCodeBuf,
 * giTrsNo and gcTmsCarry rather than as return values, so the fixture resets that shared state
 * before each test and the tests clear or preset it again between calls. The balance tests work
 * from hand-computed ledger rows, where a day's balance is a carry from earlier rows plus the
 * movements of that day. Tests that need tables run through the engine instantiation at the end,
 * while the text tables are checked without a database.
 */
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"
#include "support/TestSupport.h"

#include <limits>

namespace {

Currency key(qlonglong k) { return Currency::fromWhole(k); }

// Fixture for the tests that need tables. The globals it sets outlive the test object, which is
// why both SetUp and TearDown put them back.
class TradePartners : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({QStringLiteral("TrsCode"), QStringLiteral("ExtCode"), QStringLiteral("TrsMast")}))
            return;
        // Online with a single ledger table is the starting point; the month-table test changes
        // both switches itself.
        giDbOnLine = 1;
        giKibMultiTable = 0;
        ClearTrsCode();
        ExtCodeBuf = {};
        giTrsNo = 0;
        gsTrsName.clear();
        gcTmsCarry = gcTmsNow = Currency();
        // GetTrsNameBalance takes no date argument, so its expected figures depend on this work
        // date, 2025-03-05.
        giWorkYear = 2025;
        giWorkMon = 3;
        giWorkDay = 5;
    }
    void TearDown() override
    {
        goMainConn.close();
        giDbOnLine = 0;
        giKibMultiTable = 0;
        giWorkYear = giWorkMon = giWorkDay = 0;
    }

    static void addPartner(qlonglong k, int io, qlonglong no, const QString& name)
    {
        TTrsCode r;
        r.GcTcdKey = key(k);
        r.GiTcdIO = io;
        r.GsTcdName = name;
        r.GiTcdSel2 = 4;
        r.GcTcdSugumDc = *Currency::parse(u"12.5");
        // 9999999999 exceeds the int maximum of 2147483647. Such a number goes in as -1 first and
        // is then written straight to the column, because a cast would store some other number.
        const bool wide = no > std::numeric_limits<int>::max();
        r.GoTcdNo = wide ? -1 : static_cast<int>(no);
        db::insertRecord(goMainConn, QStringLiteral("TrsCode"), r);
        if (wide)  // a number the record cannot hold
            goMainConn.execute(QStringLiteral("UPDATE TrsCode SET TcdNo = ? WHERE TcdKey = ?"), {no, k});
    }
    static void addCard(int list, qlonglong k, qlonglong no, const QString& name)
    {
        TExtCode r;
        r.GiEcdIO = list;
        r.GcEcdKey = key(k);
        r.GcEcdNo = key(no);
        r.GsEcdName = name;
        db::insertRecord(goMainConn, QStringLiteral("ExtCode"), r);
    }
    // One ledger row: carry pair (McMisu, MiMiji) and the three movement pairs.
    static void addLedger(const QString& table, qlonglong k, int y, int m, int d, const QVariantList& amounts)
    {
        // Month and day are padded to two digits, so 2025, 3, 1 gives 20250301 and the opening row
        // of day 0 gives 20250300.
        QVariantList values{y, m, k, d,
                            QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'))};
        // The caller must pass exactly eight amounts in the column order below: five leading
        // values plus eight fill the thirteen placeholders.
        values += amounts;
        goMainConn.execute(
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMcMisu, TmsMiMiji, TmsMech, "
                               "TmsMeip, TmsMcDc, TmsMiDc, TmsMcSugum, TmsMiJikup) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
};

TEST_P(TradePartners, AttachByKeyOrNumberKindOneOnly)
{
    // The trailing blanks are deliberate: the expected name has none, so the read has to trim
    // them.
    addPartner(2503010900, 1, 101, QStringLiteral("가나상사   "));
    addPartner(2503010901, 2, 102, QStringLiteral("매입처"));  // another kind
    addPartner(8800000000, 1, 103, QStringLiteral("예약1"));
    addPartner(8800000001, 1, 104, QStringLiteral("예약2"));
    addPartner(2503010902, 1, 0, QStringLiteral("번호영"));
    addPartner(2503010903, 1, 9999999999, QStringLiteral("큰번호"));

    struct Case {
        qlonglong key;
        int no;
        bool found;
        const char16_t* name;
    };
    const Case cases[] = {
        {2503010900, 0, true, u"가나상사"},
        {0, 101, true, u"가나상사"},
        {2503010900, 102, true, u"가나상사"},  // the key wins
        {2503010901, 0, false, u""},           // kind 2 is never attached
        {0, 102, false, u""},
        {8800000000, 0, true, u"예약1"},  // reserved keys: by key ...
        {8800000001, 0, true, u"예약2"},
        {0, 103, false, u""},  // ... never by number
        {0, 104, false, u""},
        {0, 0, true, u"번호영"},  // the emptied field finds a partner numbered 0 only
        {2599999999, 0, false, u""},
    };
    for (const Case& c : cases) {
        // A miss does not touch the buffer, so without this the name of the previous hit would
        // fail the cases that expect an empty one.
        ClearTrsCode();
        EXPECT_EQ(ReadTrsCode(key(c.key), c.no), c.found) << c.key << "/" << c.no;
        EXPECT_EQ(TrsCodeBuf.GsTcdName, QString::fromUtf16(c.name)) << c.key << "/" << c.no;
    }
    ClearTrsCode();
    ASSERT_TRUE(ReadTrsCode(key(2503010900), 0));
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 101);
    EXPECT_EQ(TrsCodeBuf.GiTcdSel2, 4);
    EXPECT_EQ(TrsCodeBuf.GcTcdSugumDc, *Currency::parse(u"12.5"));
    // A miss leaves the buffer as it was.
    EXPECT_FALSE(ReadTrsCode(key(0), 555));
    EXPECT_EQ(TrsCodeBuf.GcTcdKey, key(2503010900));
    // The row is found although its number does not fit. The number must read as 0, not as the low
    // 32 bits of 9999999999, which would be 1410065407.
    ASSERT_TRUE(ReadTrsCode(key(2503010903), 0));
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);  // beyond 32 bits
    ClearTrsCode();
    EXPECT_EQ(TrsCodeBuf.GcTcdKey, Currency());
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    EXPECT_TRUE(TrsCodeBuf.GsTcdName.isEmpty());
}

// Unlike ReadTrsCode, this look-up accepts kind 2, and a miss empties its results instead of
// keeping them.
TEST_P(TradePartners, NameByKeyOfAnyKind)
{
    addPartner(2503010901, 2, 102, QStringLiteral("매입처  "));
    ReadTrsName(key(2503010901));
    EXPECT_EQ(giTrsNo, 102);
    EXPECT_EQ(gsTrsName, QStringLiteral("매입처"));
    // The first pass starts from the values of the hit above, so it proves that a miss clears
    // them.
    for (qlonglong k : {0LL, 2599999999LL}) {
        ReadTrsName(key(k));
        EXPECT_EQ(giTrsNo, 0) << k;
        EXPECT_TRUE(gsTrsName.isEmpty()) << k;
    }
}

TEST_P(TradePartners, CardCompaniesOfList401Only)
{
    addCard(401, 1, 12, QStringLiteral("비씨카드 "));
    addCard(402, 1, 13, QStringLiteral("다른목록"));
    addCard(402, 2, 12, QStringLiteral("같은번호"));  // the same number in another list
    addCard(401, 3, 15, QStringLiteral("국민카드"));
    // Key 0 means search by number. Two rows carry number 12, and the one in list 402 must not be
    // taken.
    EXPECT_TRUE(ReadExtCode(key(0), 12));
    EXPECT_EQ(ExtCodeBuf.GsEcdName, QStringLiteral("비씨카드"));
    EXPECT_EQ(ExtCodeBuf.GiEcdIO, 401);
    EXPECT_TRUE(ReadExtCode(key(3), 12));  // by key; the number is not looked at
    EXPECT_EQ(ExtCodeBuf.GsEcdName, QStringLiteral("국민카드"));
    EXPECT_FALSE(ReadExtCode(key(0), 13));  // list 402
    // Key 2 exists, but in list 402, so the list limits the search by key as well.
    EXPECT_FALSE(ReadExtCode(key(2), 0));
    EXPECT_EQ(ExtCodeBuf.GsEcdName, QStringLiteral("국민카드"));  // a miss keeps the buffer
}

TEST(TradePartnerTexts, StateAndPriceLevel)
{
    const std::pair<int, const char16_t*> degrees[] = {
        {0, u"정상"}, {99, u"폐업"}, {91, u"중지"}, {92, u"보류"}, {5, u""}};
    for (const auto& [d, text] : degrees)
        EXPECT_EQ(TrsDegreeText(d), QString::fromUtf16(text)) << d;
    // The leading blank is part of each text. 0 and 8 lie just outside the range 1 to 7 and give
    // an empty text.
    const std::pair<int, const char16_t*> levels[] = {{1, u" 판매가#A"}, {2, u" 판매가#B"}, {3, u" 판매가#C"},
                                                      {4, u" 특판가#A"}, {5, u" 특판가#B"}, {6, u" 특판가#C"},
                                                      {7, u" 소매가"},   {0, u""},          {8, u""}};
    for (const auto& [l, text] : levels)
        EXPECT_EQ(TrsPriceLevelText(l), QString::fromUtf16(text)) << l;
}

// The carry sums McMisu - MiMiji over the month's rows before the day, with the day 0 row always
// included. The current balance adds (Mech - Meip) - (McDc - MiDc) - (McSugum - MiJikup) of the
// day itself.
TEST_P(TradePartners, CarryOverAndCurrentBalance)
{
    const qlonglong k = 2503010900;
    const QString t = QStringLiteral("TrsMast");
    //                       McMisu MiMiji Mech  Meip  McDc MiDc McSugum MiJikup
    addLedger(t, k, 2025, 3, 0, {1000, 100, 9000, 9000, 900, 900, 900, 900});  // opening row: movements never count
    addLedger(t, k, 2025, 3, 1, {500, 50, 700, 200, 30, 10, 100, 40});         // movement 500-20-60 = 420
    addLedger(t, k, 2025, 3, 2, {300, 0, 80, 0, 0, 0, 0, 0});
    addLedger(t, k, 2025, 2, 28, {77777, 0, 77777, 0, 0, 0, 0, 0});            // previous month: never read
    addLedger(t, k + 1, 2025, 3, 1, {55555, 0, 55555, 0, 0, 0, 0, 0});         // another partner
    // Mech is 10 but Meip is Null, so the whole difference counts as nothing and the balance stays
    // 1650, not 1660. The Null McMisu likewise leaves the carry of later days at 1650.
    addLedger(t, k, 2025, 3, 3, {QVariant(), 0, 10, QVariant(), 0, 0, 0, 0});  // Null terms add nothing

    struct Case {
        int day;
        int carry;
        int now;
    };
    const Case cases[] = {
        {1, 900, 900 + 420},        // first day: only the opening row carries
        {2, 900 + 450, 1350 + 80},  // day 1 now carries; day 3 ignored
        {3, 1350 + 300, 1650},      // the Null terms of day 3 add nothing
        {9, 1650, 1650},            // a day without movements
    };
    for (const Case& c : cases) {
        // -1 is not an expected result, so a call that leaves either global unwritten fails.
        gcTmsCarry = gcTmsNow = Currency(-1);
        GetTrsBalance(2025, 3, c.day, key(k));
        EXPECT_EQ(gcTmsCarry, Currency(c.carry)) << c.day;
        EXPECT_EQ(gcTmsNow, Currency(c.now)) << c.day;
    }
    // The globals still hold the balances of the last case, so the zeros show that an empty ledger
    // overwrites them.
    GetTrsBalance(2025, 3, 1, key(2599999999));  // no ledger rows
    EXPECT_EQ(gcTmsCarry, Currency());
    EXPECT_EQ(gcTmsNow, Currency());
}

TEST_P(TradePartners, BalanceReadsTheMonthTableWhileOnline)
{
    const qlonglong k = 2503010900;
    // The suffix is the two-digit year and month, giving TrsMast2503. Both tables get a row for
    // the same key with different amounts, so the carry tells which one was read.
    CreateTable(goMainConn, *FindTableDef(QStringLiteral("TrsMast")), QStringLiteral("2503"));
    addLedger(QStringLiteral("TrsMast"), k, 2025, 3, 0, {100, 0, 0, 0, 0, 0, 0, 0});
    addLedger(QStringLiteral("TrsMast2503"), k, 2025, 3, 0, {2500, 0, 0, 0, 0, 0, 0, 0});
    giKibMultiTable = 1;
    GetTrsBalance(2025, 3, 5, key(k));
    EXPECT_EQ(gcTmsCarry, Currency(2500));
    EXPECT_TRUE(gsChtSql.contains(QStringLiteral("TrsMast2503")));
    giDbOnLine = 2;  // offline: the plain table
    GetTrsBalance(2025, 3, 5, key(k));
    EXPECT_EQ(gcTmsCarry, Currency(100));
}

TEST_P(TradePartners, NameAndBalanceByKeyOrNumber)
{
    const qlonglong k = 2503010900;
    addPartner(k, 2, 101, QStringLiteral("가나상사"));  // any kind
    addLedger(QStringLiteral("TrsMast"), k, 2025, 3, 0, {1000, 0, 0, 0, 0, 0, 0, 0});
    addLedger(QStringLiteral("TrsMast"), k, 2025, 3, 5, {0, 0, 300, 0, 0, 0, 0, 0});
    addLedger(QStringLiteral("TrsMast"), 0, 2025, 3, 0, {99, 0, 0, 0, 0, 0, 0, 0});  // a stray key-0 row
    // This key has ledger rows but no partner row; the last case below relies on it.
    addLedger(QStringLiteral("TrsMast"), 2599999999, 2025, 3, 0, {40, 0, 0, 0, 0, 0, 0, 0});

    int no = -1;
    QString name = QStringLiteral("x");
    Currency carry(-1), now(-1);
    GetTrsNameBalance(key(k), 0, no, name, carry, now);
    EXPECT_EQ(no, 101);
    EXPECT_EQ(name, QStringLiteral("가나상사"));
    EXPECT_EQ(carry, Currency(1000));
    EXPECT_EQ(now, Currency(1300));  // at the work date 2025-03-05

    // By number: the balances are the partner's, not those of key 0.
    no = -1;
    // Resetting the outputs keeps the results of the look-up by key from passing for those of the
    // look-up by number.
    name = QStringLiteral("x");
    carry = now = Currency(-1);
    GetTrsNameBalance(key(0), 101, no, name, carry, now);
    EXPECT_EQ(no, 101);
    EXPECT_EQ(name, QStringLiteral("가나상사"));
    EXPECT_EQ(carry, Currency(1000));
    EXPECT_EQ(now, Currency(1300));

    // An unknown number: no partner, no balance; the caller's number and name stay.
    no = 7;
    name = QStringLiteral("그대로");
    // carry and now come in holding 1000 and 1300, so the zeros expected below must be written by
    // this call.
    GetTrsNameBalance(key(0), 555, no, name, carry, now);
    EXPECT_EQ(no, 7);
    EXPECT_EQ(name, QStringLiteral("그대로"));
    EXPECT_EQ(carry, Currency());
    EXPECT_EQ(now, Currency());

    // An unknown key: number and name stay, the ledger of that key still counts.
    GetTrsNameBalance(key(2599999999), 0, no, name, carry, now);
    EXPECT_EQ(no, 7);
    EXPECT_EQ(carry, Currency(40));
}

}  // namespace

// Value-parameterised tests need this instantiation to run; TradePartnerTexts is a plain TEST and
// does not depend on it.
KORVANE_INSTANTIATE_ENGINES(TradePartners);
