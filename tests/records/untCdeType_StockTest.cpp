/*
 * Checks the stock that GetGdsStock works out for one goods key from ledger rows and sale lines.
 * The fixture opens the main database, builds the tables and sets the global work date and mode
 * flags; the tests then insert rows, move the work date or the flags and call the function. Apart
 * from the goods key its inputs are those globals and the tables, so they must be set before the
 * call, and TearDown resets them.
 */
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"
#include "support/TestSupport.h"

namespace {

// Above the 32-bit limit of 2147483647, so the key needs a 64-bit type on its whole way into the
// query.
const qlonglong kGoods = 2503010930;

class GoodsStock : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({}))
            return;
        createTables({});
        giDbOnLine = 1;
        giKibMultiTable = 0;
        setWorkDate(2025, 3, 1);
    }
    void TearDown() override
    {
        goMainConn.close();
        giDbOnLine = 0;
        giKibMultiTable = 0;
        setWorkDate(0, 0, 0);
        // setWorkDate(0, 0, 0) has just left "00000000" in gsWorkDate; this makes it empty.
        gsWorkDate.clear();
    }

    static void createTables(const QString& suffix)
    {
        for (const char* t : {"GdsMast", "PanChit", "PanGods"})
            CreateTable(goMainConn, *FindTableDef(QString::fromLatin1(t)), suffix);
    }
    static QString date8(int y, int m, int d)
    {
        // Zero padding keeps the eight places: 2025, 3, 1 gives "20250301".
        return QStringLiteral("%1%2%3")
            .arg(y, 4, 10, QChar(u'0'))
            .arg(m, 2, 10, QChar(u'0'))
            .arg(d, 2, 10, QChar(u'0'));
    }
    static void setWorkDate(int y, int m, int d)
    {
        giWorkYear = y;
        giWorkMon = m;
        giWorkDay = d;
        gsWorkDate = date8(y, m, d);
    }
    static void addLedger(int y, int m, int d, const QVariant& in, const QVariant& out, const QString& suffix = {},
                          qlonglong goods = kGoods)
    {
        goMainConn.execute(
            QStringLiteral("INSERT INTO GdsMast") + suffix +
                QStringLiteral(
                    " (GmsYear, GmsMon, GmsGdsKey, GmsDay, GmsDate, GmsMiSu, GmsMcSu) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {y, m, goods, d, date8(y, m, d), in, out});
    }
    // A chit with one line of the goods; junsong is the chit's transfer mark.
    static void addSale(int y, int m, int d, int chtNo, int junsong, const QString& qty, const QString& suffix = {},
                        qlonglong goods = kGoods)
    {
        goMainConn.execute(
            QStringLiteral("INSERT INTO PanChit") + suffix +
                QStringLiteral(" (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctJunsong) "
                               "VALUES (?, ?, ?, ?, ?, 1, 1, ?)"),
            {y, m, d, date8(y, m, d), chtNo, junsong});
        // The single line has sequence number 1, so a chit number can be used once per date. The
        // quantity comes as text that Currency::parse accepts, which lets fractions such as "0.5"
        // in.
        goMainConn.execute(
            QStringLiteral("INSERT INTO PanGods") + suffix +
                QStringLiteral(" (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu) "
                               "VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
            {y, m, d, date8(y, m, d), chtNo, goods, db::toDb(*Currency::parse(qty))});
    }
};

TEST_P(GoodsStock, LedgerOfTheMonthUpToTheWorkDayLessSalesOnTheMainDatabase)
{
    addLedger(2025, 3, 0, 100, 10);  // opening row of the month
    addLedger(2025, 3, 1, 20, 5);
    addLedger(2025, 3, 2, 1000, 0);
    addLedger(2025, 2, 28, 7777, 0);                 // previous month
    addLedger(2025, 3, 1, 5555, 0, {}, kGoods + 1);  // other goods
    addLedger(2025, 3, 3, QVariant(), 2);            // Null purchase

    struct Case {
        int day;
        const char16_t* stock;
    };
    // Before any sale lines.
    const Case ledgerOnly[] = {{1, u"105"}, {2, u"1105"}, {3, u"1103"}};
    // Day 1 is 100 - 10 + 20 - 5 = 105, day 2 adds 1000, and day 3 takes off 2 with the Null
    // purchase counted as 0. The opening row has day 0, so it counts from the first day on.
    for (const Case& c : ledgerOnly) {
        setWorkDate(2025, 3, c.day);
        EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods)).toString(), QString::fromUtf16(c.stock)) << c.day;
    }

    // Three lines count: 3 + 0.5 + 2 = 5.5, and 105 - 5.5 = 99.5. Chit numbers 1 and 2 recur on
    // other dates, so a line finds the right transfer mark only when matched by date as well as by
    // number.
    addSale(2025, 3, 1, 1, 1, QStringLiteral("3"));  // on the main database: subtracted
    addSale(2025, 3, 1, 2, 1, QStringLiteral("0.5"));
    addSale(2025, 3, 2, 1, 0, QStringLiteral("40"));   // still queued offline: not subtracted
    addSale(2025, 3, 2, 2, 10, QStringLiteral("50"));  // rewritten over a row marked 2: not subtracted
    addSale(2025, 3, 9, 1, 1, QStringLiteral("2"));    // later this month: still subtracted (the month counts)
    addSale(2025, 2, 28, 1, 1, QStringLiteral("60"));  // previous month: not subtracted
    setWorkDate(2025, 3, 1);
    EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods)).toString(), QStringLiteral("99.5"));
    EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods + 9)), Currency());  // nothing at all
}

TEST_P(GoodsStock, SalesWithoutLedgerGiveANegativeStock)
{
    // Without a ledger row the sum starts at 0, and 0 - (4 + 1.25) is returned as it is, not cut
    // off at 0.
    addSale(2025, 3, 1, 1, 1, QStringLiteral("4"));
    addSale(2025, 3, 1, 2, 1, QStringLiteral("1.25"));
    EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods)).toString(), QStringLiteral("-5.25"));
}

TEST_P(GoodsStock, MonthTablesOfTheWorkMonthWhileOnline)
{
    createTables(QStringLiteral("2503"));
    // The plain tables net to 1 - 1 = 0 and the 2503 tables to 300 - 7 = 293, so 293 can only come
    // from the monthly pair.
    addLedger(2025, 3, 0, 1, 0);
    addSale(2025, 3, 1, 1, 1, QStringLiteral("1"));
    addLedger(2025, 3, 0, 300, 0, QStringLiteral("2503"));
    addSale(2025, 3, 1, 1, 1, QStringLiteral("7"), QStringLiteral("2503"));
    giKibMultiTable = 1;
    EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods)), Currency(293));
    giDbOnLine = 2;
    EXPECT_EQ(GetGdsStock(Currency::fromWhole(kGoods)), Currency());
}

}  // namespace

KORVANE_INSTANTIATE_ENGINES(GoodsStock);
