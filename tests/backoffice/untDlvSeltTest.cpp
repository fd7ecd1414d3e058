// Making a delivery slip from a sale, held or screen-output slip: the lines at full precision,
// the header, the delivery record, the source marked, event 301, the refusal of a changed
// source and the all-or-nothing write.

#include "backoffice/untDlvSelt.h"

#include "backoffice/PickerTestSupport.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using pickertest::addChit;
using pickertest::addLine;
using pickertest::countRows;
using pickertest::Day;

namespace {

// The two dates differ so that the checks can tell the work date (20261212) from the source slip's
// date (20261210).
const Day kDlvDay{2026, 12, 12};
const Day kSource{2026, 12, 10};

// Fixture run once per engine. The source slip and the delivery slip live on goPosConn, while the
// goods, the customer, the delivery record and the event line live on goMainConn. A test lays down
// a slip with source(), sets the globals with handOver(), then passes the lines from
// ReadDlvSeltLines to MakeDeliverySlip.
class Delivery : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches a database.
        if (IsSkipped())
            return;
        dbs_ = std::make_unique<pickertest::PickerDatabases>(GetParam(), kDlvDay);
        dbs_->goOnline();
        gcLogPsnKey = Currency(7);
        // Key 11 alone gets a master row, with a name and number unlike those on the slip line, so
        // a value copied from the master can be told from one kept from the source. Keys 22 and 33
        // have none.
        std::map<QString, QVariant> goods{{QStringLiteral("GcdKey"), 11},
                                          {QStringLiteral("GcdNo"), 1011},
                                          {QStringLiteral("GcdName"), QStringLiteral("사과 (새 이름)")},
                                          {QStringLiteral("GcdTax"), 1},
                                          {QStringLiteral("GcdDanga"), 2000}};
        pickertest::fillDefaults(QStringLiteral("GdsCode"), goods);
        testsupport::addRow(goMainConn, QStringLiteral("GdsCode"), goods);
        // Key 70 is the customer on the source slip and in handOver(); the name is expected again
        // in the delivery record.
        std::map<QString, QVariant> customer{{QStringLiteral("CcdKey"), 70},
                                             {QStringLiteral("CcdNo"), 5},
                                             {QStringLiteral("CcdName"), QStringLiteral("홍길동")},
                                             {QStringLiteral("CcdTel"), QStringLiteral("02-1234")}};
        pickertest::fillDefaults(QStringLiteral("CstCode"), customer);
        testsupport::addRow(goMainConn, QStringLiteral("CstCode"), customer);
    }
    void TearDown() override
    {
        // After a skipped SetUp the pointer is still null, and resetting it does nothing.
        dbs_.reset();
        gcLogPsnKey = Currency();
    }

    // Source slip of the kind (table prefix P, lines LP): total 7,500 with three lines, the
    // second 1.5 × 3,000; goods 33 is not in the master.
    static void source(const QString& table, const QString& p, const QString& lines, const QString& lp)
    {
        // 7500 is the sum of the three lines below: 1000 + 4500 + 2000. The total check in
        // MakeDeliverySlip compares against this figure.
        addChit(goPosConn, table, p, kSource, 21,
                {{p + QStringLiteral("Hab"), 7500}, {p + QStringLiteral("CstKey"), 70}});
        // The quantity is passed as text so that 1.5 reaches the row as written. The sequence
        // number doubles as BsnNo, which lets a test see that a line kept its own.
        const auto line = [&](int seq, int key, const char* name, const QString& su, int danga, int hab) {
            addLine(goPosConn, lines, lp, kSource, 21, seq, key, QStringLiteral("88000000000%1").arg(seq),
                    {{lp + QStringLiteral("GdsName"), QString::fromUtf8(name)},
                     {lp + QStringLiteral("Su"), su},
                     {lp + QStringLiteral("Danga"), danga},
                     {lp + QStringLiteral("Hab"), hab},
                     {lp + QStringLiteral("BsnNo"), seq}});
        };
        line(1, 11, "사과", QStringLiteral("1"), 1000, 1000);
        line(2, 22, "배", QStringLiteral("1.5"), 3000, 4500);
        line(3, 33, "감", QStringLiteral("2"), 1000, 2000);
    }

    // MakeDeliverySlip takes only the lines and the marks as arguments; which slip is meant, and
    // its figures, come from these globals, so they must be set before it is called. The default
    // total agrees with source(), and any other value stands for a slip that changed after it was
    // listed.
    static void handOver(int kind, Currency hab = Currency(7500))
    {
        giDlvSeltKind = kind;
        gsDlvSeltChit = kSource.date8();
        giDlvSeltChtNo = 21;
        gcDlvSeltHab = hab;
        gcDlvSeltCard = Currency(500);
        gcDlvSeltCstKey = Currency(70);
        gcDlvSeltTrsKey = Currency(0);
    }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_P(Delivery, MarkedLinesOfAHeldSlipAtFullPrecision)
{
    source(QStringLiteral("WatChitCs"), QStringLiteral("Wct"), QStringLiteral("WatGodsCs"), QStringLiteral("Wcg"));
    handOver(2);
    const std::vector<DlvSeltLine> lines = ReadDlvSeltLines(2, kSource.date8(), 21);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].cells[4], QStringLiteral("1"));  // shown whole, kept at 1.5
    // The raw value counts ten-thousandths: 1.5 × 10,000 = 15000.
    EXPECT_EQ(lines[1].line.GcBcgSu, Currency::fromRaw(15000));

    // Marks go by position, so the third line stays out. The marked lines add up to 5,500, yet the
    // header below keeps 7,500.
    ASSERT_TRUE(MakeDeliverySlip(lines, {true, true, false}));
    const db::Recordset h = goPosConn.query(QStringLiteral(
        "SELECT BctDate, BctChtNo, BctHab, BctCard, BctBdlSelt, BctBdlChtNo, BctBdlDate, BctPsnKey FROM BdlChitCs"));
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(h.value(QStringLiteral("BctDate")).toString(), kDlvDay.date8());  // the work date
    EXPECT_EQ(h.value(QStringLiteral("BctChtNo")).toInt(), 1);
    EXPECT_EQ(db::fieldMoney(h.value(QStringLiteral("BctHab"))), Currency(7500));  // the source's total
    EXPECT_EQ(db::fieldMoney(h.value(QStringLiteral("BctCard"))), Currency(500));
    EXPECT_EQ(h.value(QStringLiteral("BctBdlSelt")).toInt(), 2);
    EXPECT_EQ(h.value(QStringLiteral("BctBdlChtNo")).toInt(), 21);
    EXPECT_EQ(h.value(QStringLiteral("BctBdlDate")).toString(), kSource.date8());

    // The order by sequence number is what lets the checks address the rows by index.
    const db::Recordset l = goPosConn.query(
        QStringLiteral("SELECT BcgSeqNo, BcgGdsName, BcgGdsNo, BcgSu, BcgHab, BcgBsnNo, BcgTax FROM BdlGodsCs "
                       "ORDER BY BcgSeqNo"));
    ASSERT_EQ(l.RecordCount(), 2);
    const auto& rows = l.rows();
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("사과 (새 이름)"));  // from the goods master
    EXPECT_EQ(rows[0][2].toInt(), 1011);
    EXPECT_EQ(rows[0][6].toInt(), 1);
    EXPECT_EQ(rows[1][0].toInt(), 2);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("배"));  // gone from the master: the source's own
    EXPECT_EQ(db::fieldMoney(rows[1][3]), Currency::fromRaw(15000));
    EXPECT_EQ(db::fieldMoney(rows[1][4]), Currency(4500));
    EXPECT_EQ(rows[1][5].toInt(), 2);

    // The source slip points back at the delivery slip: its number 1 and the work date, not the
    // source's own 21 and date.
    const db::Recordset src =
        goPosConn.query(QStringLiteral("SELECT WctBdlPrintCnt, WctBdlChtNo, WctBdlDate FROM WatChitCs"));
    EXPECT_EQ(src.value(QStringLiteral("WctBdlPrintCnt")).toInt(), 1);
    EXPECT_EQ(src.value(QStringLiteral("WctBdlChtNo")).toInt(), 1);
    EXPECT_EQ(src.value(QStringLiteral("WctBdlDate")).toString(), kDlvDay.date8());

    const db::Recordset dlv =
        goMainConn.query(QStringLiteral("SELECT DlvChtNo, DlvName, DlvTele, DlvJunsong, DlvHab FROM DlvChit"));
    ASSERT_EQ(dlv.RecordCount(), 1);
    // The delivery record carries the number of the source slip, not the delivery slip's 1.
    EXPECT_EQ(dlv.value(QStringLiteral("DlvChtNo")).toInt(), 21);
    EXPECT_EQ(dlv.value(QStringLiteral("DlvName")).toString(), QStringLiteral("홍길동"));
    EXPECT_EQ(dlv.value(QStringLiteral("DlvJunsong")).toInt(), 1);

    const db::Recordset log =
        goMainConn.query(QStringLiteral("SELECT PlgSel, PlgText1, PlgText2, PlgChtNo FROM PosLogs"));
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.value(QStringLiteral("PlgSel")).toInt(), 301);
    // The text holds the source date and number, then in brackets the customer key 70 and the 0
    // from gcDlvSeltTrsKey, both set by handOver().
    EXPECT_EQ(log.value(QStringLiteral("PlgText2")).toString(), QStringLiteral("배달전표대기:20261210-21(70,0)"));
    // One group per marked line, closed by a semicolon: sequence, goods key, quantity, price,
    // amount. The quantity keeps its fraction here, unlike the cell on the screen.
    EXPECT_EQ(log.value(QStringLiteral("PlgText1")).toString(), QStringLiteral("1,11,1,1000,1000;2,22,1.5,3000,4500;"));
    EXPECT_EQ(BdlChitCsBuf.GoBctChtNo, 1);  // left for the print
    // Index 2 is the second line, so the buffer is counted from 1.
    EXPECT_EQ(BdlGodsCsBuf[2].GcBcgSu, Currency::fromRaw(15000));

    // A second delivery from the same slip, nothing marked: a header only; the source counts 2.
    ASSERT_TRUE(MakeDeliverySlip(lines, {}));
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlChitCs")), 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlGodsCs")), 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"),
                        QStringLiteral(" WHERE WctBdlPrintCnt = 2 AND WctBdlChtNo = 2")),
              1);
}

TEST_P(Delivery, ChangedSourceIsRefusedAndAFailedWriteLeavesNothing)
{
    source(QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), QStringLiteral("PrtGodsCs"), QStringLiteral("Prg"));
    const std::vector<DlvSeltLine> lines = ReadDlvSeltLines(4, kSource.date8(), 21);
    // 7,000 against the stored 7,500 is refused with false and no exception, unlike the database
    // failures below.
    handOver(4, Currency(7000));  // the list showed another total
    EXPECT_FALSE(MakeDeliverySlip(lines, {true, true, true}));
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlChitCs")), 0);

    // A failure at any step of the write (the lines on the counter's database, the delivery
    // record or the event on the main database) leaves nothing in either.
    handOver(4);
    const std::pair<db::Connection*, const char*> breaks[] = {
        {&goPosConn, "BdlGodsCs"}, {&goMainConn, "DlvChit"}, {&goMainConn, "PosLogs"}};
    for (const auto& [conn, table] : breaks) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        // With its table gone, the write to it must fail, wherever in the sequence it comes.
        conn->execute(QStringLiteral("DROP TABLE ") + name);
        EXPECT_THROW(MakeDeliverySlip(lines, {true, true, false}), db::DbError);
        // The table has to be back before the counts, which read all four tables, and before the
        // next round, which should fail at its own table only.
        CreateTable(*conn, *FindTableDef(name));
        EXPECT_EQ(
            countRows(goPosConn, QStringLiteral("BdlChitCs")) + countRows(goPosConn, QStringLiteral("BdlGodsCs")) +
                countRows(goMainConn, QStringLiteral("DlvChit")) + countRows(goMainConn, QStringLiteral("PosLogs")),
            0);
        // The row must still be there with a count of 0, so the mark on the source was undone too.
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral(" WHERE PrtBdlPrintCnt = 0")), 1);
    }

    // Kind 4 is stored as source kind 3 and marks the screen-output slip.
    ASSERT_TRUE(MakeDeliverySlip(lines, {false, false, true}));
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlChitCs"), QStringLiteral(" WHERE BctBdlSelt = 3")), 1);
    // The count is 1 after three failed attempts and one success, so none of the failures left a
    // trace in it.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral(" WHERE PrtBdlPrintCnt = 1")), 1);
}

// TEST_P bodies run only when instantiated; the engine given here is what GetParam() returns in
// SetUp.
KORVANE_INSTANTIATE_ENGINES(Delivery);
