#include "journal/untDataRecSend.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untAttemptQueue.h"
#include "journal/untDbCreate.h"
#include "platform/db/FaultPoint.h"
#include "records/untChtType.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

constexpr int kYear = 2024, kMon = 3, kDay = 15;
const QString kDate = QStringLiteral("20240315");
const Currency kCustomer(55);

using testsupport::addRow;
using testsupport::setSlipDate;

int count(db::Connection& c, const QString& sql, const QVariantList& values = {})
{
    return db::fieldInt(c.scalar(sql, values));
}

const QStringList kQueueTables{QStringLiteral("PanChit"),   QStringLiteral("PanGods"),  QStringLiteral("PanList"),
                               QStringLiteral("PanCard"),   QStringLiteral("PanMoney"), QStringLiteral("DlvChit"),
                               QStringLiteral("PosLogs"),   QStringLiteral("TemData"),  QStringLiteral("CstCode"),
                               QStringLiteral("PanAttempt")};

// The name of a queue table on the main database for the test's month: a shop that splits its
// sales tables (giKibMultiTable 1) keeps the slips, receipts, deliveries and event log in their
// month's copy; closings and customers are never split.
QString mainTable(const QString& table)
{
    static const QStringList kSplit{QStringLiteral("PanChit"), QStringLiteral("PanGods"),  QStringLiteral("PanList"),
                                    QStringLiteral("PanCard"), QStringLiteral("PanMoney"), QStringLiteral("DlvChit"),
                                    QStringLiteral("PosLogs")};
    return giKibMultiTable == 1 && kSplit.contains(table) ? table + QStringLiteral("2403") : table;
}

// ---------------------------------------------------------------- the queue

// A sale queued while offline: `lines` goods lines (the first with goods key 0), with or without
// breakdown and card rows; its write time tells it apart.
void queueSale(int chtNo, Currency cst, int lines, bool extras, const QString& time, int posNo = 1)
{
    ClearPanChitWr();
    ClearPanGodsWr();
    ClearPanListWr();
    ClearPanCardWr();
    TPanChit& h = PanChitWrBuf;
    setSlipDate(h, kYear, kMon, kDay);
    h.GoPctChtNo = chtNo;
    h.GiPctPosNo = posNo;
    h.GcPctPsnKey = Currency(7);
    h.GcPctHab = Currency(1000 * lines);
    h.GcPctCstKey = cst;
    h.GsPctWrtDate = kDate;
    h.GsPctWrtTime = time;
    for (int i = 0; i < lines; ++i) {
        TPanGods& g = PanGodsWrBuf[static_cast<std::size_t>(i)];
        setSlipDate(g, kYear, kMon, kDay);
        g.GoPcgChtNo = chtNo;
        g.GiPcgSeq = i + 1;
        g.GcPcgGdsKey = Currency(i == 0 ? 0 : 100 + i);
        g.GcPcgGum = Currency(1000);
    }
    if (extras) {
        setSlipDate(PanListWrBuf, kYear, kMon, kDay);
        PanListWrBuf.GoPclChtNo = chtNo;
        PanListWrBuf.GiPclPosNo = posNo;
        PanListWrBuf.GcPclPsnKey = Currency(7);
        PanListWrBuf.GcPclGum01 = Currency(1000 * lines);
        PanListWrBuf.GcPclGum02 = Currency(lines);
        setSlipDate(PanCardWrBuf[0], kYear, kMon, kDay);
        PanCardWrBuf[0].GoPcdChtNo = chtNo;
        PanCardWrBuf[0].GiPcdPosNo = posNo;
        PanCardWrBuf[0].GcPcdCardGum = Currency(500);
    }
    InsertPanChit(1);
    InsertPanGods(1);
    InsertPanList(1);
    InsertPanCard(1);
}

// Counter 2's sale chtNo of the day on the main database.
void addOtherCountersSale(int chtNo)
{
    addRow(goMainConn, QStringLiteral("PanChit"),
           {{QStringLiteral("PctYear"), kYear},
            {QStringLiteral("PctMon"), kMon},
            {QStringLiteral("PctDay"), kDay},
            {QStringLiteral("PctDate"), kDate},
            {QStringLiteral("PctChtNo"), chtNo},
            {QStringLiteral("PctPosNo"), 2}});
}

// This counter's sale header chtNo of the day written at `time` (no lines), as it stands on c.
void addCountersSale(db::Connection& c, int chtNo, const QString& time, int total)
{
    addRow(c, QStringLiteral("PanChit"),
           {{QStringLiteral("PctYear"), kYear},
            {QStringLiteral("PctMon"), kMon},
            {QStringLiteral("PctDay"), kDay},
            {QStringLiteral("PctDate"), kDate},
            {QStringLiteral("PctChtNo"), chtNo},
            {QStringLiteral("PctPosNo"), 1},
            {QStringLiteral("PctPsnKey"), 7},
            {QStringLiteral("PctWrtDate"), kDate},
            {QStringLiteral("PctWrtTime"), time},
            {QStringLiteral("PctHab"), total}});
}

// The attempt (this counter's number attNo) that wrote the slip chtNo: on the POS database as the
// writer queues it offline beside the slip's rows, on the main database as it landed there.
void addAttempt(db::Connection& c, int chtNo, AttemptNo attNo, const QString& digest, const QString& time,
                AttemptKind kind = AttemptKind::Sale)
{
    addRow(c, QStringLiteral("PanAttempt"),
           {{QStringLiteral("PatPosNo"), 1},
            {QStringLiteral("PatAttNo"), attNo},
            {QStringLiteral("PatKind"), static_cast<int>(kind)},
            {QStringLiteral("PatYear"), kYear},
            {QStringLiteral("PatMon"), kMon},
            {QStringLiteral("PatDay"), kDay},
            {QStringLiteral("PatChtNo"), chtNo},
            {QStringLiteral("PatDigest"), digest},
            {QStringLiteral("PatWrtDate"), kDate},
            {QStringLiteral("PatWrtTime"), time}});
    if (!c.isAliasOf(goPosConn))
        return;
    // Queued: the attempt's row in the queue (the slip it inserted or, for a payment onto a credit
    // slip, updated; or the receipt queued last).
    const bool receipt = kind == AttemptKind::SlipReceipt;
    const QueuedRowOp op = receipt                              ? QueuedRowOp::SlipReceipt
                           : kind == AttemptKind::CreditPayment ? QueuedRowOp::UpdateSlip
                                                                : QueuedRowOp::InsertSlip;
    addRow(c, QStringLiteral("AtqRowCs"),
           {{QStringLiteral("AtqSeq"), count(c, QStringLiteral("SELECT COALESCE(MAX(AtqSeq), 0) + 1 FROM AtqRowCs"))},
            {QStringLiteral("AtqPosNo"), 1},
            {QStringLiteral("AtqAttNo"), attNo},
            {QStringLiteral("AtqOp"), static_cast<int>(op)},
            {QStringLiteral("AtqYear"), kYear},
            {QStringLiteral("AtqMon"), kMon},
            {QStringLiteral("AtqDay"), kDay},
            {QStringLiteral("AtqChtNo"), chtNo},
            {QStringLiteral("AtqRowNo"), receipt ? PanMoneyWrBuf.GoPmoNo : 0},
            {QStringLiteral("AtqMainNo"), 0}});
}

void queueMoney(int chtNo, const QString& approval, int posNo = 1)
{
    ClearPanMoneyWr();
    TPanMoney& r = PanMoneyWrBuf;
    setSlipDate(r, kYear, kMon, kDay);
    r.GoPmoChtNo = chtNo;
    r.GiPmoPosNo = posNo;
    r.GcPmoPsnKey = Currency(7);
    r.GcPmoHab = Currency(3000);
    r.GsPmoCmitNo = approval;
    r.GsPmoWrtDate = kDate;
    r.GsPmoWrtTime = approval;
    InsertPanMoney(1);
}

// A delivery record written offline at `time` for the slip chtNo; `saleDay` (YYYYMMDD): of this
// counter's sale of that day, as the writer queues it, under the journal's number.
void queueDelivery(int chtNo, const QString& time, int saleDay = 0)
{
    ClearDlvChitWr();
    setSlipDate(DlvChitWrBuf, kYear, kMon, kDay);
    DlvChitWrBuf.GoDlvChtNo = chtNo;
    DlvChitWrBuf.GiDlvSss6 = saleDay;
    DlvChitWrBuf.GiDlvPosNo = 1;
    DlvChitWrBuf.GsDlvWrtDate = kDate;
    DlvChitWrBuf.GsDlvWrtTime = time;
    InsertDlvChit(1);
}

void queueLog(int chtNo, const QString& time, int event = 0)
{
    ClearPosLogsWr();
    setSlipDate(PosLogsWrBuf, kYear, kMon, kDay);
    PosLogsWrBuf.GoPlgChtNo = chtNo;
    PosLogsWrBuf.GsPlgTime = time;
    PosLogsWrBuf.GoPlgNo = 9;
    PosLogsWrBuf.GiPlgPosNo = 1;
    PosLogsWrBuf.GcPlgPsnKey = Currency(7);
    PosLogsWrBuf.GiPlgSel = event;
    InsertPosLogs(1);
}

void queueClosing(const QString& time, int chtNo = 1)
{
    ClearTemDataWr();
    setSlipDate(TemDataWrBuf, kYear, kMon, kDay);
    TemDataWrBuf.GoTemChtNo = chtNo;
    TemDataWrBuf.GiTemPosNo = 1;
    TemDataWrBuf.GcTemPsnKey = Currency(7);
    TemDataWrBuf.GsTemWrtDate = kDate;
    TemDataWrBuf.GsTemWrtTime = time;
    db::insertRecord(goPosConn, QStringLiteral("TemData"), TemDataWrBuf);
}

void addCustomer(db::Connection& c)
{
    addRow(c, QStringLiteral("CstCode"),
           {{QStringLiteral("CcdKey"), db::toDb(kCustomer)}, {QStringLiteral("CcdNo"), db::toDb(kCustomer)}});
}

// Where one queued row stands: its table, sent flag and identity on both databases.
struct Item {
    const char* table;
    const char* flag;
    const char* id;
    QString value;
    bool attempt = false;  // a sale queued with its attempt
};

// The small queue of the failure and kill tests: three sales (or up to nine; all but the second
// with a customer; the odd ones with their attempt unless `attempts` is false, the others as an
// older version queued them), each with a cash receipt and an event-log row, and one closing.
std::vector<Item> queueSmall(int sales = 3, bool attempts = true)
{
    std::vector<Item> items;
    for (int s = 1; s <= sales; ++s) {
        const QString t = QStringLiteral("10:00:0%1").arg(s);
        queueSale(s, s == 2 ? Currency(0) : kCustomer, 2, s != 3, t);
        const bool attempt = attempts && s % 2 == 1;
        if (attempt)
            addAttempt(goPosConn, s, 100 + s, QStringLiteral("d%1").arg(s), t);
        queueMoney(s, QStringLiteral("A%1").arg(s));
        queueLog(s, QStringLiteral("10000%1").arg(s));
        items.push_back({"PanChit", "PctJunsong", "PctWrtTime", t, attempt});
        items.push_back({"PanMoney", "PmoJunsong", "PmoCmitNo", QStringLiteral("A%1").arg(s)});
        items.push_back({"PosLogs", "PlgSss1", "PlgTime", QStringLiteral("10000%1").arg(s)});
    }
    queueClosing(QStringLiteral("11:00:00"));
    items.push_back({"TemData", "TemSss1", "TemWrtTime", QStringLiteral("11:00:00")});
    return items;
}

// Every queued row is on the main database at most once; a row gone from the POS database or
// marked in flight is there, a row still queued is not (in flight may be either after a commit
// of unknown outcome). `complete`: every row there once and none left on the POS database.
void expectEachOnce(const std::vector<Item>& items, bool unknownOutcome, bool complete)
{
    for (const Item& it : items) {
        SCOPED_TRACE(std::string(it.table) + " " + it.value.toStdString());
        const QString table = QString::fromLatin1(it.table);
        const QString where = QStringLiteral(" WHERE ") + QString::fromLatin1(it.id) + QStringLiteral(" = ?");
        const int onMain =
            count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM ") + mainTable(table) + where, {it.value});
        const db::Recordset pos = goPosConn.query(QStringLiteral("SELECT ") + QString::fromLatin1(it.flag) +
                                                      QStringLiteral(" FROM ") + table + where,
                                                  {it.value});
        ASSERT_LE(onMain, 1);
        if (complete) {
            EXPECT_EQ(onMain, 1);
            EXPECT_TRUE(pos.Eof());
        } else if (pos.Eof()) {
            EXPECT_EQ(onMain, 1);
        } else {
            const int flag = db::fieldInt(pos.value(0));
            if (flag == 0 && it.attempt && unknownOutcome) {
                // A row of an attempt carries no mark in flight: after a commit of unknown outcome
                // its attempt's number tells, on the main database, whether it is there.
            } else if (flag == 0) {
                EXPECT_EQ(onMain, 0);
            } else if (!unknownOutcome) {
                EXPECT_EQ(onMain, 1);
            }
        }
        if (table == QStringLiteral("PanChit") && onMain == 1) {
            // The sale stands whole: its two lines under its number on the main database.
            EXPECT_EQ(count(goMainConn,
                            QStringLiteral("SELECT COUNT(*) FROM %1 g JOIN %2 h ON g.PcgChtNo = h.PctChtNo "
                                           "WHERE h.PctWrtTime = ?")
                                .arg(mainTable(QStringLiteral("PanGods")), mainTable(QStringLiteral("PanChit"))),
                            {it.value}),
                      2);
        }
        if (it.attempt) {
            // Its attempt with it, under the number it landed on there.
            EXPECT_EQ(count(goMainConn,
                            QStringLiteral("SELECT COUNT(*) FROM PanAttempt a JOIN %1 h ON h.PctChtNo = a.PatChtNo "
                                           "AND h.PctWrtTime = a.PatWrtTime WHERE a.PatWrtTime = ?")
                                .arg(mainTable(QStringLiteral("PanChit"))),
                            {it.value}),
                      onMain);
            EXPECT_EQ(
                count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt WHERE PatWrtTime = ?"), {it.value}),
                onMain);
        }
    }
    if (complete) {
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 0);
        const auto sales = static_cast<int>(std::count_if(
            items.begin(), items.end(), [](const Item& it) { return qstrcmp(it.table, "PanChit") == 0; }));
        // Every sale but the second with the customer, each counted once.
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT CcdCnt FROM CstCode WHERE CcdKey = 55")), sales - 1);
        // Every cash receipt points at its own sale on the main database.
        EXPECT_EQ(
            count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM %1 m JOIN %2 h ON h.PctChtNo = m.PmoChtNo "
                                             "AND h.PctWrtTime = '10:00:0' || substr(m.PmoCmitNo, 2, 1)")
                                  .arg(mainTable(QStringLiteral("PanMoney")), mainTable(QStringLiteral("PanChit")))),
            sales);
        // Nothing of a sale is left on the POS database.
        for (const char* t : {"PanGods", "PanList", "PanCard"})
            EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)), 0) << t;
    }
}

// ---------------------------------------------------------------- fixture

// POS database (SQLite, every POS table) and main database of the test's engine, online.
class Exchange : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        posDb_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goPosConn = posDb_->connect();
        CheckDbTables(goPosConn);
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        for (const QString& t : kQueueTables)
            CreateTable(goMainConn, *FindTableDef(t));
        CreateTable(goMainConn, *FindTableDef(QStringLiteral("PanBack")));
        giDbOnLine = 1;
        giKibMultiTable = 0;
        giSetPosNo = 1;
        gsRecSendTable.clear();
    }
    void TearDown() override
    {
        db::setFaultHook({});
        db::fault::disarm();
        gSendBatch = {};
        giKibMultiTable = 0;
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
    }

    // Both databases empty again, the customer on the main database.
    void reset()
    {
        for (const QString& t : kQueueTables) {
            goPosConn.execute(QStringLiteral("DELETE FROM ") + t);
            goMainConn.execute(QStringLiteral("DELETE FROM ") + mainTable(t));
        }
        goPosConn.execute(QStringLiteral("DELETE FROM AtqRowCs"));
        addCustomer(goMainConn);
        (void)TakeSendNotices();
    }

    // The shop splits its sales tables by month: the main database has the month's copies only (a
    // row that went to an unsplit name, or a look-up there, fails).
    static void splitMainByMonth()
    {
        giKibMultiTable = 1;
        for (const QString& t : kQueueTables) {
            if (mainTable(t) == t)
                continue;
            goMainConn.execute(QStringLiteral("DROP TABLE ") + t);
            CreateTable(goMainConn, *FindTableDef(t), QStringLiteral("2403"));
        }
    }

    // The POS database's file copied aside, or put back from that copy (the counter database
    // brought back from it).
    void copyCounterDatabase(bool back)
    {
        const QString file = goPosConn.databaseName();
        const QString copy = file + QStringLiteral(".copy");
        goPosConn.close();
        if (back)
            ASSERT_TRUE(QFile::remove(file));
        else
            QFile::remove(copy);
        ASSERT_TRUE(back ? QFile::copy(copy, file) : QFile::copy(file, copy));
        goPosConn = posDb_->connect();
        CheckDbTables(goPosConn);
    }

    std::unique_ptr<testsupport::TempDatabase> posDb_;
    std::unique_ptr<testsupport::TempDatabase> mainDb_;
};

// ---------------------------------------------------------------- sending

TEST_P(Exchange, QueueMovesOnceRenumberedWhereTakenWithItsDependants)
{
    const QVariantList day{kYear, kMon, kDay, kDate};
    // Another counter's sale 1, cash receipt 1 and closing 1 of the day are on the main database.
    addOtherCountersSale(1);
    addRow(goMainConn, QStringLiteral("PanMoney"),
           {{QStringLiteral("PmoYear"), kYear},
            {QStringLiteral("PmoMon"), kMon},
            {QStringLiteral("PmoDay"), kDay},
            {QStringLiteral("PmoDate"), kDate},
            {QStringLiteral("PmoNo"), 1}});
    addRow(goMainConn, QStringLiteral("TemData"),
           {{QStringLiteral("TemYear"), kYear},
            {QStringLiteral("TemMon"), kMon},
            {QStringLiteral("TemDay"), kDay},
            {QStringLiteral("TemDate"), kDate},
            {QStringLiteral("TemChtNo"), 1}});
    addCustomer(goMainConn);
    queueSale(1, kCustomer, 3, true, QStringLiteral("10:00:01"));
    queueSale(3, Currency(0), 1, false, QStringLiteral("10:00:03"));
    queueMoney(1, QStringLiteral("A1"));
    queueDelivery(3, QStringLiteral("10:00:04"));
    queueLog(1, QStringLiteral("100001"));
    queueClosing(QStringLiteral("11:00:00"));
    // Rows without a day or number never leave.
    addRow(goPosConn, QStringLiteral("PanChit"),
           {{QStringLiteral("PctYear"), kYear},
            {QStringLiteral("PctMon"), kMon},
            {QStringLiteral("PctDay"), 0},
            {QStringLiteral("PctDate"), QStringLiteral("20240300")},
            {QStringLiteral("PctChtNo"), 5}});
    addRow(goPosConn, QStringLiteral("PanMoney"),
           {{QStringLiteral("PmoYear"), kYear},
            {QStringLiteral("PmoMon"), kMon},
            {QStringLiteral("PmoDay"), kDay},
            {QStringLiteral("PmoDate"), kDate},
            {QStringLiteral("PmoNo"), 0}});

    PanDataSend();

    // Sale 1 took 2, the first free number; sale 3 kept its own; lines, breakdown and card
    // followed; goods lines sent with flag 1 except the one without goods.
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = '10:00:01'")), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = '10:00:03'")), 3);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctJunsong = 1 AND PctSss4 = 0")),
              2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgChtNo = 2")), 3);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgJunsong = 1")), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgGdsKey = 0 AND PcgJunsong = 0")),
              2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanList WHERE PclChtNo = 2")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanCard WHERE PcdChtNo = 2")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanList")), 1);
    // The customer's totals raised once.
    const db::Recordset cst =
        goMainConn.query(QStringLiteral("SELECT CcdCnt, CcdTCnt, CcdPanme, CcdJumsu FROM CstCode WHERE CcdKey = 55"));
    EXPECT_EQ(db::fieldInt(cst.value(u"CcdCnt")), 1);
    EXPECT_EQ(db::fieldInt(cst.value(u"CcdTCnt")), 1);
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdPanme")), Currency(3000));
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdJumsu")), Currency(3));
    // The cash receipt took the main database's next number and follows its sale's new number.
    const db::Recordset money = goMainConn.query(
        QStringLiteral("SELECT PmoNo, PmoChtNo, PmoJunsong, PmoSss3, PmoSss4 FROM PanMoney WHERE PmoCmitNo = 'A1'"));
    ASSERT_FALSE(money.Eof());
    EXPECT_EQ(db::fieldInt(money.value(u"PmoNo")), 2);
    EXPECT_EQ(db::fieldInt(money.value(u"PmoChtNo")), 2);
    EXPECT_EQ(db::fieldInt(money.value(u"PmoJunsong")) + db::fieldInt(money.value(u"PmoSss3")) +
                  db::fieldInt(money.value(u"PmoSss4")),
              0);
    // Delivery, log and closing numbered by the main database, flags 0, chit numbers as sent.
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT DlvNo FROM DlvChit WHERE DlvChtNo = 3 AND DlvJunsong = 0")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PlgSeq FROM PosLogs WHERE PlgChtNo = 1 AND PlgSss1 = 0")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT TemChtNo FROM TemData WHERE TemWrtTime = '11:00:00' AND "
                                               "TemSss1 = 0 AND TemSss4 = 0")),
              2);
    // The POS database keeps only the rows without day or number.
    for (const QString& t : kQueueTables.mid(0, 8))
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM ") + t),
                  t == QStringLiteral("PanChit") || t == QStringLiteral("PanMoney") ? 1 : 0)
            << t.toStdString();
    EXPECT_EQ(gsRecSendTable, QStringLiteral("TemData"));

    // Nothing queued: nothing written, the label stays.
    gsRecSendTable = QStringLiteral("x");
    PanDataSend();
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 3);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney")), 2);
    EXPECT_EQ(gsRecSendTable, QStringLiteral("x"));
}

// A queued money action is looked up on the main database by its attempt: one the main
// database holds with the same rows is only removed from the queue (its receipt takes the
// number its slip holds there), whatever became of that slip there since (a customer credited
// to it); two actions of one second and one total are two sales.
TEST_P(Exchange, QueuedSalesAreFoundOnMainByTheirAttempt)
{
    addCustomer(goMainConn);
    // Another counter's sale 1 of the day: the queued sale 1 lands as 2.
    addOtherCountersSale(1);
    // Two customers' sales of the same second and total.
    queueSale(1, Currency(0), 2, true, QStringLiteral("10:00:01"));
    addAttempt(goPosConn, 1, 17, QStringLiteral("d17"), QStringLiteral("10:00:01"));
    queueSale(2, Currency(0), 2, true, QStringLiteral("10:00:01"));
    addAttempt(goPosConn, 2, 18, QStringLiteral("d17"), QStringLiteral("10:00:01"));
    PanDataSend();
    const QString sales = QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = '10:00:01'");
    EXPECT_EQ(count(goMainConn, sales), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods")), 4);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PatChtNo FROM PanAttempt WHERE PatPosNo = 1 AND PatAttNo = 17")),
              2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PatChtNo FROM PanAttempt WHERE PatPosNo = 1 AND PatAttNo = 18")),
              3);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 0);

    // The first sale's answer was lost; the counter, offline, queued it again from its record
    // under its local number 1, with a cash receipt. Meanwhile a customer was credited to the
    // slip on the main database.
    goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctCstKey = ? WHERE PctChtNo = 2"), {db::toDb(kCustomer)});
    queueSale(1, Currency(0), 2, true, QStringLiteral("10:00:01"));
    addAttempt(goPosConn, 1, 17, QStringLiteral("d17"), QStringLiteral("10:00:01"));
    queueMoney(1, QStringLiteral("A1"));
    PanDataSend();
    EXPECT_EQ(count(goMainConn, sales), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods")), 4);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = 'A1'")), 2);
    for (const QString& t : kQueueTables)
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM ") + t), 0) << t.toStdString();
    EXPECT_TRUE(TakeSendNotices().isEmpty());
}

// A cash receipt queued for a sale that reached the main database earlier under another number
// follows the sale there: found by the attempt its journal row names (two sales of one second
// and one total are told apart), or by its identity for a sale of an older version (no attempt).
TEST_P(Exchange, LaterReceiptFollowsItsRenumberedSaleByItsAttempt)
{
    struct Sale {
        int local, landed;
        AttemptNo attNo;
        const char* time;
    };
    const Sale sales[] = {{1, 2, kFirstDrawnAttemptNo + 17, "10:00:01"},
                          {2, 3, kFirstDrawnAttemptNo + 18, "10:00:01"},
                          {3, 4, 0, "10:00:03"}};
    for (const Sale& s : sales) {
        const QString time = QString::fromLatin1(s.time);
        const std::map<QString, QVariant> slip{
            {QStringLiteral("PctYear"), kYear},   {QStringLiteral("PctMon"), kMon},
            {QStringLiteral("PctDay"), kDay},     {QStringLiteral("PctDate"), kDate},
            {QStringLiteral("PctPosNo"), 1},      {QStringLiteral("PctWrtDate"), kDate},
            {QStringLiteral("PctWrtTime"), time}, {QStringLiteral("PctHab"), 2000}};
        auto journal = slip;
        journal[QStringLiteral("PctChtNo")] = s.local;
        journal[QStringLiteral("PctNo")] = s.attNo;
        addRow(goPosConn, QStringLiteral("PanChitCs"), journal);
        auto main = slip;
        main[QStringLiteral("PctChtNo")] = s.landed;
        addRow(goMainConn, QStringLiteral("PanChit"), main);
        if (s.attNo != 0)
            addAttempt(goMainConn, s.landed, s.attNo, QStringLiteral("d"), time);
        queueMoney(s.local, QStringLiteral("A%1").arg(s.local));
    }

    PanDataSend();

    for (const Sale& s : sales)
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = ?"),
                        {QStringLiteral("A%1").arg(s.local)}),
                  s.landed)
            << s.local;
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney")), 0);
}

// A cash receipt for a stored slip goes with its attempt, which takes the receipt's slip on
// main; one whose attempt landed earlier (its answer lost) is only removed, though the queue
// holds it under the slip's local number.
TEST_P(Exchange, QueuedSlipReceiptsGoWithTheirAttempt)
{
    addOtherCountersSale(1);
    // The slip, 1 in the journal, is on the main database as 2.
    std::map<QString, QVariant> slip{
        {QStringLiteral("PctYear"), kYear},    {QStringLiteral("PctMon"), kMon},      {QStringLiteral("PctDay"), kDay},
        {QStringLiteral("PctDate"), kDate},    {QStringLiteral("PctChtNo"), 1},       {QStringLiteral("PctPosNo"), 1},
        {QStringLiteral("PctWrtDate"), kDate}, {QStringLiteral("PctWrtTime"), kDate}, {QStringLiteral("PctHab"), 3000}};
    addRow(goPosConn, QStringLiteral("PanChitCs"), slip);
    slip[QStringLiteral("PctChtNo")] = 2;
    addRow(goMainConn, QStringLiteral("PanChit"), slip);
    queueMoney(1, QStringLiteral("A1"));
    addAttempt(goPosConn, 1, 30, QStringLiteral("r30"), QStringLiteral("A1"), AttemptKind::SlipReceipt);
    queueMoney(1, QStringLiteral("A2"));
    addAttempt(goPosConn, 1, 31, QStringLiteral("r31"), QStringLiteral("A2"), AttemptKind::SlipReceipt);
    // The first landed earlier under the slip's number there.
    addRow(goMainConn, QStringLiteral("PanMoney"),
           {{QStringLiteral("PmoYear"), kYear},
            {QStringLiteral("PmoMon"), kMon},
            {QStringLiteral("PmoDay"), kDay},
            {QStringLiteral("PmoDate"), kDate},
            {QStringLiteral("PmoNo"), 1},
            {QStringLiteral("PmoChtNo"), 2},
            {QStringLiteral("PmoPosNo"), 1},
            {QStringLiteral("PmoHab"), 3000},
            {QStringLiteral("PmoCmitNo"), QStringLiteral("A1")},
            {QStringLiteral("PmoWrtDate"), kDate},
            {QStringLiteral("PmoWrtTime"), QStringLiteral("A1")}});
    addAttempt(goMainConn, 2, 30, QStringLiteral("r30"), QStringLiteral("A1"), AttemptKind::SlipReceipt);

    PanDataSend();

    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = 'A1'")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = 'A2'")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt a JOIN PanMoney m ON m.PmoChtNo = "
                                               "a.PatChtNo AND m.PmoWrtTime = a.PatWrtTime WHERE a.PatAttNo = 31")),
              1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney")), 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 0);
    // The slip on main carries the receipt's mark, as an online write gives it.
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT h.PctSss5 FROM PanChit h JOIN PanMoney m ON m.PmoChtNo = "
                                               "h.PctChtNo WHERE m.PmoCmitNo = 'A2'")),
              1);
}

// A queued action that the main database holds with other rows (another digest) is a fault:
// logged with both digests, told once, and left queued with its attempt; the rows queued after
// it are sent.
TEST_P(Exchange, QueuedSaleOnMainWithOtherRowsStaysQueuedAndIsTold)
{
    addCustomer(goMainConn);
    queueSale(1, Currency(0), 2, true, QStringLiteral("10:00:01"));
    addAttempt(goPosConn, 1, 17, QStringLiteral("d-first"), QStringLiteral("10:00:01"));
    PanDataSend();
    ASSERT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 1);

    queueSale(1, Currency(0), 2, true, QStringLiteral("10:00:01"));
    addAttempt(goPosConn, 1, 17, QStringLiteral("d-other"), QStringLiteral("10:00:01"));
    queueSale(2, Currency(0), 1, false, QStringLiteral("10:00:02"));
    addAttempt(goPosConn, 2, 18, QStringLiteral("d18"), QStringLiteral("10:00:02"));
    testsupport::LogCapture log;
    for (int send = 0; send < 2; ++send)
        PanDataSend();
    EXPECT_TRUE(log.contains(QStringLiteral("d-first")) && log.contains(QStringLiteral("d-other")))
        << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(TakeSendNotices(), QStringList{QueuedAttemptDiffersText.arg(QStringLiteral("2024-03-15 1"))});
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = '10:00:01'")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = '10:00:02'")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctChtNo = 1 AND PctJunsong = 0")),
              1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgChtNo = 1")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT PatAttNo FROM PanAttempt")), 17);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt WHERE PatDigest = 'd-first'")), 1);
}

// A sale an older version queued (no attempt) that the main database holds with another content
// under its identity stays queued with its cash receipt, and the cashier is told which slip; the
// sales around it go once each, however the batches fall: each is inserted on main and removed
// from the POS database once.
TEST_P(Exchange, OlderSaleOnMainWithOtherContentStaysQueuedWithItsReceiptAndIsTold)
{
    for (const int rows : {1, 2, 50}) {
        SCOPED_TRACE(testing::Message() << rows << " rows a batch");
        reset();
        gSendBatch = {rows, 600000, 10};
        for (int s = 1; s <= 4; ++s)
            queueSale(s, Currency(0), 2, true, QStringLiteral("10:00:0%1").arg(s));
        queueMoney(2, QStringLiteral("A2"));
        queueMoney(3, QStringLiteral("A3"));
        addCountersSale(goMainConn, 7, QStringLiteral("10:00:02"), 9000);
        std::map<QString, int> statements;  // "INSERT INTO PanChit (" on main, "DELETE FROM PanChit " on POS
        db::setFaultHook([&statements](const db::Connection& c, db::FaultStep step, const QString& sql) {
            const bool main = c.isAliasOf(goMainConn);
            const QString counted =
                main ? QStringLiteral("INSERT INTO PanChit (") : QStringLiteral("DELETE FROM PanChit ");
            if (step == db::FaultStep::Statement && sql.startsWith(counted))
                ++statements[counted];
        });
        PanDataSend();
        db::setFaultHook({});

        EXPECT_EQ(TakeSendNotices(), QStringList{QueuedAttemptDiffersText.arg(QStringLiteral("2024-03-15 2"))});
        EXPECT_EQ(statements[QStringLiteral("INSERT INTO PanChit (")], 3);
        EXPECT_EQ(statements[QStringLiteral("DELETE FROM PanChit ")], 3);
        for (const char* time : {"10:00:01", "10:00:02", "10:00:03", "10:00:04"})
            EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = ?"),
                            {QString::fromLatin1(time)}),
                      1)
                << time;
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT CAST(PctHab AS INTEGER) FROM PanChit WHERE PctChtNo = 7")),
                  9000);
        // The sale and its rows wait together on the POS database, as queued.
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctJunsong = 0")), 2);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgChtNo = 2")), 2);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = 'A2' AND "
                                                  "PmoJunsong = 0")),
                  2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = 'A2'")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney m JOIN PanChit h ON h.PctChtNo = "
                                                   "m.PmoChtNo WHERE m.PmoCmitNo = 'A3' AND h.PctWrtTime = "
                                                   "'10:00:03'")),
                  1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = 'A3'")), 0);
    }
}

// Another sender lands the same attempt between the send's look-up and its insert: the table's key
// refuses the second copy, the send fails and its next run finds the attempt there and only
// removes the queued rows. The slip is on the main database once.
TEST_P(Exchange, AnAttemptLandedByARacingSenderIsOnMainOnce)
{
    addCustomer(goMainConn);
    const QString time = QStringLiteral("10:00:01");
    queueSale(1, Currency(0), 2, true, time);
    addAttempt(goPosConn, 1, 17, QStringLiteral("d17"), time);
    db::Connection racer = mainDb_->connect();
    bool raced = false;
    db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (raced || step != db::FaultStep::Statement || !c.isAliasOf(goPosConn) ||
            !sql.contains(QStringLiteral("FROM PanGods")))
            return;
        raced = true;
        addCountersSale(racer, 7, time, 2000);
        addAttempt(racer, 7, 17, QStringLiteral("d17"), time);
    });
    EXPECT_THROW(PanDataSend(), db::DbError);
    db::setFaultHook({});
    ASSERT_TRUE(raced);
    PanDataSend();
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods")), 0);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PatChtNo FROM PanAttempt")), 7);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt")), 0);
}

// A queued closing that the main database already holds (same counter, cashier, write date and
// time, under whatever number) is only removed from the queue; one left in flight by an earlier
// send is looked up in TemData itself, which is never split by month.
TEST_P(Exchange, QueuedClosingAlreadyOnMainIsOnlyRemoved)
{
    const auto onMain = [](const QString& time, int chtNo) {
        addRow(goMainConn, QStringLiteral("TemData"),
               {{QStringLiteral("TemYear"), kYear},
                {QStringLiteral("TemMon"), kMon},
                {QStringLiteral("TemDay"), kDay},
                {QStringLiteral("TemDate"), kDate},
                {QStringLiteral("TemChtNo"), chtNo},
                {QStringLiteral("TemPosNo"), 1},
                {QStringLiteral("TemPsnKey"), 7},
                {QStringLiteral("TemWrtDate"), kDate},
                {QStringLiteral("TemWrtTime"), time}});
    };
    for (const int split : {0, 1}) {
        SCOPED_TRACE(split == 1 ? "sales tables split by month" : "one sales table");
        reset();
        giKibMultiTable = split;
        onMain(QStringLiteral("11:00:00"), 5);
        queueClosing(QStringLiteral("11:00:00"), 1);
        queueClosing(QStringLiteral("12:00:00"), 2);
        onMain(QStringLiteral("13:00:00"), 6);
        queueClosing(QStringLiteral("13:00:00"), 3);
        goPosConn.execute(QStringLiteral("UPDATE TemData SET TemSss1 = ?, TemSss4 = 6 WHERE TemChtNo = 3"),
                          {kInFlight});

        PanDataSend();

        for (const char* time : {"11:00:00", "12:00:00", "13:00:00"})
            EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM TemData WHERE TemWrtTime = ?"),
                            {QString::fromLatin1(time)}),
                      1)
                << time;
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT TemChtNo FROM TemData WHERE TemWrtTime = '11:00:00'")), 5);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM TemData")), 0);
    }
    giKibMultiTable = 0;
}

// Every row the send looks up by its day and number, on either database, it finds through an
// index that narrows the search past the day: a day's queue is read once, not once per row sent.
// Checked on the plan of every such statement the send ran (SQLite's EXPLAIN QUERY PLAN: each
// search constrains as many columns as the statement compares, up to four; PostgreSQL's EXPLAIN,
// without statistics: an index and no walk through the table). A counter's database made before
// the look-up indexes gets them at its next start.
TEST_P(Exchange, EveryLookupOfTheSendNarrowsPastTheDayThroughAnIndex)
{
    for (const QString& t : kQueueTables)
        for (const TableIndexDef& ix : FindTableDef(t)->indexes)
            goPosConn.execute(QStringLiteral("DROP INDEX ") + ix.name);
    ASSERT_TRUE(CheckDbTables(goPosConn).ok());
    reset();
    (void)queueSmall();
    queueDelivery(1, QStringLiteral("10:30:00"));
    queueSale(4, kCustomer, 2, true, QStringLiteral("10:00:04"));
    goPosConn.execute(QStringLiteral("UPDATE PanChit SET PctJunsong = ?, PctSss4 = 4 WHERE PctChtNo = 4"), {kInFlight});
    std::vector<std::pair<QString, QString>> ran;  // connection, statement
    db::setFaultHook([&ran](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (step == db::FaultStep::Statement)
            ran.emplace_back(c.qtConnectionName(), sql);
    });
    PanDataSend();
    db::setFaultHook({});
    ASSERT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);

    const QRegularExpression search(QStringLiteral("^SEARCH \\w+ USING (?:COVERING )?INDEX \\w+ \\((.*)\\)$"));
    std::set<std::pair<QString, QString>> checked;
    QSet<QString> tables;
    for (const auto& [name, sql] : ran) {
        const qsizetype where = sql.indexOf(QStringLiteral(" WHERE "));
        if (!sql.contains(QStringLiteral("Day = ?")) || !checked.insert({name, sql}).second)
            continue;
        SCOPED_TRACE(sql.toStdString());
        const bool onPos = name == goPosConn.qtConnectionName();
        db::Connection& c = onPos ? goPosConn : goMainConn;
        const QVariantList values(sql.count(u'?'), QVariant(QStringLiteral("1")));
        if (c.engine() == db::Engine::PostgreSQL) {
            QString plan;
            for (db::Recordset rs = c.query(QStringLiteral("EXPLAIN ") + sql, values); !rs.Eof(); rs.MoveNext())
                plan += rs.value(0).toString() + u'\n';
            EXPECT_TRUE(plan.contains(QStringLiteral("Index"))) << plan.toStdString();
            EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan"))) << plan.toStdString();
            continue;
        }
        const int wanted = std::min<int>(4, static_cast<int>(sql.mid(where).count(u'?')));
        int searches = 0;
        for (db::Recordset rs = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values); !rs.Eof();
             rs.MoveNext()) {
            const QString step = rs.value(u"detail").toString();
            EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN ")) && kQueueTables.contains(step.mid(5)))
                << step.toStdString();
            const QRegularExpressionMatch m = search.match(step);
            if (!m.hasMatch())
                continue;
            ++searches;
            EXPECT_GE(m.captured(1).count(QStringLiteral(" AND ")) + 1, wanted) << step.toStdString();
        }
        EXPECT_GT(searches, 0);
        if (onPos)
            tables.insert(QRegularExpression(QStringLiteral("(?:FROM|UPDATE) (\\w+)")).match(sql).captured(1));
    }
    // The sale with its lines, breakdown, cards and attempts, the queue of attempts, receipts,
    // deliveries, the event log, closings.
    EXPECT_EQ(tables.size(), 10) << QStringList(tables.values()).join(u',').toStdString();
}

// A failure at any statement or commit of the send, on either side, leaves every row on the main
// database at most once and queued exactly when it is not there; the next send completes.
TEST_P(Exchange, FailureAtEveryStepLeavesEachRowOnceAndTheNextSendCompletes)
{
    struct Mode {
        const char* name;
        bool commitsOnly;
        db::DbError::Kind kind;
    };
    for (const Mode mode : {Mode{"plain failure", false, db::DbError::Kind::Plain},
                            Mode{"commit of unknown outcome", true, db::DbError::Kind::UnknownOutcome}}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(mode.name) + " at point " + std::to_string(n));
            reset();
            const std::vector<Item> items = queueSmall();
            int seen = 0;
            bool fired = false;
            db::setFaultHook([&](const db::Connection&, db::FaultStep step, const QString&) {
                if (mode.commitsOnly ? step == db::FaultStep::Statement : step == db::FaultStep::Committed)
                    return;
                if (++seen == n) {
                    fired = true;
                    throw db::DbError(QStringLiteral("injected"), {}, mode.kind);
                }
            });
            try {
                PanDataSend();
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("injected"));
            }
            db::setFaultHook({});
            EXPECT_EQ(goMainConn.transDepth(), 0);
            EXPECT_EQ(goPosConn.transDepth(), 0);
            expectEachOnce(items, mode.kind == db::DbError::Kind::UnknownOutcome, false);
            PanDataSend();
            expectEachOnce(items, false, true);
            if (::testing::Test::HasFailure() || !fired) {
                // Every statement and commit of the queue was a failure point once.
                EXPECT_GT(n, mode.commitsOnly ? 20 : 80) << mode.name;
                break;
            }
        }
    }
}

// A shop that splits its sales tables by month: every queued row goes to its month's copy and the
// closing to TemData, which no month splits. A send cut at any commit (a closing left in flight
// among them) is finished by the next start, which then receives the master tables; a failing
// statement tells the cashier in Korean and leaves the driver's text to the log.
TEST_P(Exchange, SplitShopSendsWholeAndTheNextStartFinishesACutSend)
{
    splitMainByMonth();
    giSetCcNot = 0;
    QStringList received;
    DataRecSendSteps start;
    start.checkTables = [] { return QString(); };
    start.send = PanDataSend;
    start.receive = [&received] { received << gsRecSendTable; };
    start.hangulTables = [] {};
    start.today = [] { return QStringLiteral("20240316"); };

    reset();
    queueSmall();
    PanDataSend();
    const db::fault::PhaseRun run = db::fault::lastCommittedRunOf(QStringLiteral("send"));
    // At least the marks, the main commit and the removal of each of the four tables.
    ASSERT_GE(run.commits.size(), 12);

    int closingInFlight = 0;
    for (const int commit : run.commits) {
        SCOPED_TRACE("cut at step " + std::to_string(commit));
        reset();
        const std::vector<Item> items = queueSmall();
        db::fault::arm(QStringLiteral("send"), commit, db::fault::Action::UnknownOutcome);
        EXPECT_THROW(PanDataSend(), db::DbError);
        db::fault::disarm();
        expectEachOnce(items, true, false);
        closingInFlight +=
            count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM TemData WHERE TemSss1 = ?"), {kInFlight});

        // The next start: the send finishes, nothing for the cashier, and the receive follows.
        giCodeRecvOnly = 0;
        SaveCodeDate(QStringLiteral("20240315"));
        received.clear();
        EXPECT_EQ(RunDataRecSend(start), QString());
        EXPECT_EQ(received.size(), 1);
        EXPECT_EQ(ReadCodeDate(), QStringLiteral("20240316"));
        expectEachOnce(items, false, true);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM TemData")), 1);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GE(closingInFlight, 1) << "no cut left the closing in flight";

    // A statement that fails, injected or the driver's own (a month's table missing on the main
    // database): the cashier reads the step's Korean text, the log has the error and its statement.
    // The injected one is the removal of the last row sent, which no row-by-row retry of a batch
    // runs again.
    int statement = run.commits.back();
    while (run.commits.contains(statement))
        --statement;
    for (const bool injected : {true, false}) {
        SCOPED_TRACE(injected ? "injected failure" : "missing table");
        reset();
        const std::vector<Item> items = queueSmall();
        testsupport::LogCapture log;
        if (injected)
            db::fault::arm(QStringLiteral("send"), statement, db::fault::Action::Fail);
        else
            goMainConn.execute(QStringLiteral("ALTER TABLE PosLogs2403 RENAME TO PosLogsAway"));
        SaveCodeDate(QStringLiteral("20240315"));
        received.clear();
        EXPECT_EQ(RunDataRecSend(start), DataSendFailedText);
        db::fault::disarm();
        EXPECT_TRUE(received.isEmpty());
        EXPECT_TRUE(log.contains(injected ? QStringLiteral("injected failure") : QStringLiteral("PosLogs2403")))
            << log.messages().join(u'\n').toStdString();
        if (!injected)
            goMainConn.execute(QStringLiteral("ALTER TABLE PosLogsAway RENAME TO PosLogs2403"));
        EXPECT_EQ(RunDataRecSend(start), QString());
        expectEachOnce(items, false, true);
    }
}

// The shop server drops the link in the middle of the send (its session ends at the Nth
// statement on the main connection): nothing is lost or doubled once the counter reconnects.
TEST_P(Exchange, ServerDroppingMidBatchLosesAndDoublesNothing)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a dropped server link needs a server";
    db::Connection admin = mainDb_->connect();
    for (int n = 1;; ++n) {
        SCOPED_TRACE("dropped at main statement " + std::to_string(n));
        reset();
        const std::vector<Item> items = queueSmall();
        const int pid = db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT pg_backend_pid()")));
        int seen = 0;
        bool fired = false;
        db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString&) {
            if (step != db::FaultStep::Statement || !c.isAliasOf(goMainConn) || ++seen != n)
                return;
            fired = true;
            admin.execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
            QElapsedTimer waited;
            waited.start();
            while (count(admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}) > 0 &&
                   waited.elapsed() < 10000)
                QThread::msleep(5);
        });
        bool threw = false;
        try {
            PanDataSend();
        } catch (const db::DbError&) {
            threw = true;
        }
        EXPECT_EQ(threw, fired);
        db::setFaultHook({});
        goMainConn = mainDb_->connect();
        expectEachOnce(items, true, false);
        PanDataSend();
        expectEachOnce(items, false, true);
        if (::testing::Test::HasFailure() || !fired) {
            EXPECT_GT(n, 20);
            break;
        }
    }
}

// The child programs use this run's cluster rather than starting their own.
void writeClusterEnv(const QTemporaryDir& dir) { ASSERT_TRUE(testsupport::shareClusterWith(dir.path())); }

// A step of the send picked by what it is: the nth statement on one side whose text starts with
// `sql` ("COMMIT": the nth commit there); `next`: the step right after that one. As text for a
// child process: "main|INSERT INTO PanChit (|5|0".
struct StepAt {
    bool main = true;
    QString sql;
    int nth = 0;
    bool next = false;

    QString text() const
    {
        return QStringLiteral("%1|%2|%3|%4").arg(main ? u"main" : u"pos", sql).arg(nth).arg(next ? 1 : 0);
    }
    static StepAt fromText(const QString& text)
    {
        const QStringList f = text.split(u'|');
        return {f.value(0) == u"main", f.value(1), f.value(2).toInt(), f.value(3) == u"1"};
    }
};

// Watches the steps of a send (the fault hook's Statement and Commit steps) for one StepAt.
class StepWatch {
public:
    explicit StepWatch(StepAt at) : at_(std::move(at)) {}
    // True at the step picked, once.
    bool at(const db::Connection& c, db::FaultStep step, const QString& sql)
    {
        if (step == db::FaultStep::Committed || fired_)
            return false;
        if (passed_)
            return fired_ = true;
        if (c.isAliasOf(goMainConn) == at_.main && sql.startsWith(at_.sql) && ++seen_ == at_.nth) {
            passed_ = true;
            fired_ = !at_.next;
        }
        return fired_;
    }
    bool fired() const { return fired_; }

private:
    StepAt at_;
    int seen_ = 0;
    bool passed_ = false;
    bool fired_ = false;
};

// A child process that sends the POS database's queue to the main database; killed before its
// step killAt (0: never) or before the step `killBefore` names, in batches of `batch` ("rows:ms",
// "": the program's).
std::unique_ptr<QProcess> startSender(const QTemporaryDir& pgDir, const QString& pos, const QString& main, int killAt,
                                      const QString& killBefore = {}, const QString& batch = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_TEST_PG_DIR"), pgDir.path());
    env.insert(QStringLiteral("KORVANE_TEST_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("KORVANE_SEND_POS"), pos);
    env.insert(QStringLiteral("KORVANE_SEND_MAIN"), main);
    env.insert(QStringLiteral("KORVANE_SEND_KILL_AT"), QString::number(killAt));
    env.insert(QStringLiteral("KORVANE_SEND_KILL_BEFORE"), killBefore);
    env.insert(QStringLiteral("KORVANE_SEND_BATCH"), batch);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DataSendWorker.DISABLED_SendUntilKilled")});
    child->waitForStarted(10000);
    return child;
}

// Run only as a child process (below): sends the queue and is killed before its Nth step.
TEST(DataSendWorker, DISABLED_SendUntilKilled)
{
    const QString pos = qEnvironmentVariable("KORVANE_SEND_POS");
    if (pos.isEmpty())
        GTEST_SKIP() << "started by the kill test only";
    const int killAt = qEnvironmentVariableIntValue("KORVANE_SEND_KILL_AT");
    const QString killBefore = qEnvironmentVariable("KORVANE_SEND_KILL_BEFORE");
    if (const QStringList batch = qEnvironmentVariable("KORVANE_SEND_BATCH").split(u':'); batch.size() == 2)
        gSendBatch = {batch[0].toInt(), batch[1].toInt(), 10};
    goPosConn.open(pos);
    goMainConn.open(qEnvironmentVariable("KORVANE_SEND_MAIN"));
    giDbOnLine = 1;
    int seen = 0;
    StepWatch watch(StepAt::fromText(killBefore));
    db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (killAt > 0 && step != db::FaultStep::Committed && ++seen == killAt)
            ::kill(::getpid(), SIGKILL);
        if (!killBefore.isEmpty() && watch.at(c, step, sql))
            ::kill(::getpid(), SIGKILL);
    });
    PanDataSend();
    db::setFaultHook({});
    goMainConn.close();
    goPosConn.close();
}

TEST_P(Exchange, KilledMidSendThenRerunSendsEachRowOnce)
{
    QTemporaryDir pgDir;
    ASSERT_TRUE(pgDir.isValid());
    writeClusterEnv(pgDir);
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        reset();
        const std::vector<Item> items = queueSmall();
        const auto child = startSender(pgDir, posDb_->connectionText(), mainDb_->connectionText(), n);
        ASSERT_TRUE(child->waitForFinished(60000));
        const bool killed = child->exitStatus() == QProcess::CrashExit;
        if (!killed) {
            ASSERT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
            // The child got through: the queue is on the main database.
            expectEachOnce(items, false, true);
            EXPECT_GT(n, 80) << "killed before every step";
            break;
        }
        expectEachOnce(items, true, false);
        PanDataSend();
        expectEachOnce(items, false, true);
        if (::testing::Test::HasFailure())
            break;
    }
}

// A batch cut anywhere: the process killed, or the answer of a commit lost after it ran, at a sale
// in the middle of a batch, at its last sale, at the main commit, just after it, or at the
// counter's commit that marks the batch in flight. The batch is settled row by row by each row's
// own identity: after a re-run every queued row is on the main database exactly once and the
// queue is empty. A statement failing once inside a batch sends that batch again row by row, and
// the send completes at once.
TEST_P(Exchange, BatchCutAnywhereIsSettledOnTheNextSend)
{
    // Seven sales in batches of three: the cuts fall in the second batch (sales 4 to 6) while
    // the first one's removal is still due.
    constexpr int kSales = 7;
    gSendBatch = {3, 600000, 10};
    const QString batch = QStringLiteral("3:600000");
    const QString sale = QStringLiteral("INSERT INTO PanChit (");
    const QString commit = QStringLiteral("COMMIT");
    enum class Cut { Kill, LostAnswer, FailOnce };
    struct Case {
        const char* name;
        Cut cut;
        StepAt at;
        int inFlight;        // sales left in flight by the cut
        int inFlightOnMain;  // of those, on the main database already
    };
    const Case cases[] = {
        {"killed at the middle sale", Cut::Kill, {true, sale, 5, false}, 3, 3},
        {"killed at the last sale", Cut::Kill, {true, sale, 6, false}, 3, 3},
        {"killed at the main commit", Cut::Kill, {true, commit, 2, false}, 3, 0},
        {"killed after the main commit", Cut::Kill, {true, commit, 2, true}, 3, 3},
        {"killed at the counter's commit", Cut::Kill, {false, commit, 2, false}, 3, 3},
        {"main commit's answer lost", Cut::LostAnswer, {true, commit, 2, false}, 3, 3},
        {"counter's commit's answer lost", Cut::LostAnswer, {false, commit, 2, false}, 3, 0},
        {"middle sale fails once", Cut::FailOnce, {true, sale, 5, false}, 0, 0},
    };
    QTemporaryDir pgDir;
    ASSERT_TRUE(pgDir.isValid());
    writeClusterEnv(pgDir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Rows without attempts: those are batched and marked in flight row by row (the queued
        // attempts carry no marks: their numbers answer on the main database).
        const std::vector<Item> items = queueSmall(kSales, false);
        StepWatch watch(c.at);
        if (c.cut == Cut::Kill) {
            const auto child =
                startSender(pgDir, posDb_->connectionText(), mainDb_->connectionText(), 0, c.at.text(), batch);
            ASSERT_TRUE(child->waitForFinished(60000));
            ASSERT_EQ(child->exitStatus(), QProcess::CrashExit) << child->readAll().toStdString();
        } else {
            bool lose = false;
            db::setFaultHook([&](const db::Connection& conn, db::FaultStep step, const QString& sql) {
                if (lose && step == db::FaultStep::Committed) {
                    lose = false;
                    throw db::DbError(QStringLiteral("injected"), {}, db::DbError::Kind::UnknownOutcome);
                }
                if (!watch.at(conn, step, sql))
                    return;
                if (c.cut == Cut::FailOnce)
                    throw db::DbError(QStringLiteral("injected"));
                lose = true;
            });
            if (c.cut == Cut::LostAnswer)
                EXPECT_THROW(PanDataSend(), db::DbError);
            else
                EXPECT_NO_THROW(PanDataSend());
            db::setFaultHook({});
            EXPECT_TRUE(watch.fired());
            EXPECT_EQ(goMainConn.transDepth(), 0);
            EXPECT_EQ(goPosConn.transDepth(), 0);
        }
        const QString inFlight = QStringLiteral(" WHERE PctJunsong = %1").arg(kInFlight);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit") + inFlight), c.inFlight);
        int onMain = 0;
        for (db::Recordset rs = goPosConn.query(QStringLiteral("SELECT PctWrtTime FROM PanChit") + inFlight); !rs.Eof();
             rs.MoveNext())
            onMain +=
                count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = ?"), {rs.value(0)});
        EXPECT_EQ(onMain, c.inFlightOnMain);
        expectEachOnce(items, c.cut != Cut::FailOnce, c.cut == Cut::FailOnce);

        PanDataSend();
        expectEachOnce(items, false, true);
        if (::testing::Test::HasFailure())
            break;
    }
}

// A sale that the main database refuses whenever it comes stops the send as it always did: the
// rows before it, in its batch too, are sent, it and those after it stay queued; once the main
// database takes it, the next send completes. A batch closes at its row count or once its main
// transaction has been open for the batch's time: one commit on each side per batch, and one for
// the last removal of each table; the batch's first rows go whatever the time.
TEST_P(Exchange, BatchesCloseAtTheirLimitsAndARefusedSaleFailsAlone)
{
    struct Case {
        SendBatchLimits limits;
        int refused;  // the sale the main database refuses (0: none)
        int batches;  // batches of each of the sales, receipts and event log (three rows each)
    };
    const Case cases[] = {
        {{50, 600000, 10}, 0, 1}, {{2, 600000, 10}, 0, 2}, {{1, 600000, 10}, 0, 3},  {{50, 0, 1}, 0, 3},
        {{50, 0, 2}, 0, 2},       {{50, 0, 10}, 0, 1},     {{50, 600000, 10}, 2, 1}, {{2, 600000, 10}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limits.rows << " rows, " << c.limits.millis << " ms, " << c.limits.sureRows
                                        << " sure, refused " << c.refused);
        reset();
        const std::vector<Item> items = queueSmall(3, false);
        gSendBatch = c.limits;
        const QString refusedTime = QStringLiteral("10:00:0%1").arg(c.refused);
        db::setFaultHook([&](const db::Connection& conn, db::FaultStep step, const QString& sql) {
            if (step == db::FaultStep::Statement && conn.isAliasOf(goMainConn) &&
                sql.startsWith(QStringLiteral("INSERT INTO PanChit (")) && PanChitWrBuf.GsPctWrtTime == refusedTime)
                throw db::DbError(QStringLiteral("refused"));
        });
        if (c.refused > 0) {
            EXPECT_THROW(PanDataSend(), db::DbError);
            for (int s = 1; s <= 3; ++s) {
                const QString time = QStringLiteral("10:00:0%1").arg(s);
                EXPECT_EQ(
                    count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = ?"), {time}),
                    s < c.refused ? 1 : 0)
                    << s;
                EXPECT_EQ(count(goPosConn,
                                QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctWrtTime = ? AND "
                                               "PctJunsong = 0"),
                                {time}),
                          s < c.refused ? 0 : 1)
                    << s;
            }
            expectEachOnce(items, false, false);
            db::setFaultHook({});
            PanDataSend();
        } else {
            PanDataSend();
            db::setFaultHook({});
            // Three tables of three rows and the closing, alone in its batch.
            EXPECT_EQ(db::fault::lastCommittedRunOf(QStringLiteral("send")).commits.size(),
                      3 * (2 * c.batches + 1) + 3);
        }
        expectEachOnce(items, false, true);
    }
}

// Two counters send their queues (the same date and local numbers) to one main database at once:
// both land whole, under numbers of their own, and neither fails.
TEST_P(Exchange, TwoCountersSendingAtOnceBothLandWhole)
{
    constexpr int kSales = 20;
    reset();
    testsupport::TempDatabase otherPos(db::Engine::SQLite);
    auto fill = [](int posNo) {
        for (int s = 1; s <= kSales; ++s) {
            queueSale(s, kCustomer, 2, true, QStringLiteral("%1:%2").arg(posNo).arg(s, 2, 10, QChar(u'0')), posNo);
            queueMoney(s, QStringLiteral("P%1S%2").arg(posNo).arg(s), posNo);
        }
    };
    fill(1);
    goPosConn = otherPos.connect();
    CheckDbTables(goPosConn);
    fill(2);
    goPosConn = posDb_->connect();
    QTemporaryDir pgDir;
    ASSERT_TRUE(pgDir.isValid());
    writeClusterEnv(pgDir);
    std::vector<std::unique_ptr<QProcess>> counters;
    for (const QString& pos : {posDb_->connectionText(), otherPos.connectionText()})
        counters.push_back(startSender(pgDir, pos, mainDb_->connectionText(), 0));
    for (auto& p : counters) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
    }
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 2 * kSales);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(DISTINCT PctChtNo) FROM PanChit")), 2 * kSales);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit h WHERE (SELECT COUNT(*) FROM PanGods g "
                                               "WHERE g.PcgChtNo = h.PctChtNo) = 2 AND (SELECT COUNT(*) FROM PanList "
                                               "l WHERE l.PclChtNo = h.PctChtNo AND l.PclPosNo = h.PctPosNo) = 1")),
              2 * kSales);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(DISTINCT PmoNo) FROM PanMoney")), 2 * kSales);
    // Each cash receipt points at its own counter's sale.
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanMoney m JOIN PanChit h ON h.PctChtNo = "
                                               "m.PmoChtNo AND h.PctPosNo = m.PmoPosNo")),
              2 * kSales);
    EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT CcdCnt FROM CstCode WHERE CcdKey = 55")), 2 * kSales);
    EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);
    db::Connection other = otherPos.connect();
    EXPECT_EQ(count(other, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);
}

// ---------------------------------------------------------------- the queue's other rows

// A delivery record of a sale the send leaves queued waits with it (it is not sent under the
// journal's number, which names another counter's sale on main), and once the sale lands under
// the next free number the record is sent naming it there.
TEST_P(Exchange, ADeliveryWaitsWithItsQueuedSaleAndFollowsItWhereItLands)
{
    const AttemptNo att = kFirstDrawnAttemptNo + 17;
    const int saleDay = kDate.toInt();
    const struct {
        const char* name;
        bool attempt;
        std::function<void()> leave;   // what leaves the sale queued at the first send
        std::function<void()> settle;  // what lets it land at the next one
    } cases[] = {
        {"behind a clash: its attempt on main with other rows", true,
         [att] { addAttempt(goMainConn, 9, att, QStringLiteral("theirs"), QStringLiteral("10:00:01")); },
         [] { goMainConn.execute(QStringLiteral("DELETE FROM PanAttempt")); }},
        {"main's table of attempts neither seen nor made", true,
         [] {
             goMainConn.execute(QStringLiteral("DROP TABLE PanAttempt"));
             db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
                 if (!c.isAliasOf(goPosConn) && step == db::FaultStep::Statement &&
                     sql.contains(QStringLiteral("CREATE TABLE")))
                     throw db::DbError(QStringLiteral("injected: permission denied for schema public"));
             });
         },
         [] { db::setFaultHook({}); }},
        {"an earlier version's sale, on main with another content", false,
         [] { addCountersSale(goMainConn, 7, QStringLiteral("10:00:01"), 9000); },
         [] { goMainConn.execute(QStringLiteral("DELETE FROM PanChit WHERE PctPosNo = 1")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        addOtherCountersSale(1);
        queueSale(1, Currency(0), 2, true, QStringLiteral("10:00:01"));
        if (c.attempt)
            addAttempt(goPosConn, 1, att, QStringLiteral("mine"), QStringLiteral("10:00:01"));
        queueDelivery(1, QStringLiteral("10:30:00"), saleDay);
        queueDelivery(0, QStringLiteral("10:31:00"));  // of no sale: it waits for nothing
        c.leave();

        PanDataSend();
        ASSERT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 1);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvWrtTime = '10:30:00'")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvWrtTime = '10:31:00'")), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT DlvSss6 FROM DlvChit WHERE DlvChtNo = 1")), saleDay);

        c.settle();
        PanDataSend();
        const int landed = count(
            goMainConn, QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = 1 AND PctWrtTime = '10:00:01'"));
        EXPECT_EQ(landed, 2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvWrtTime = '10:30:00'")), 1);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT DlvChtNo FROM DlvChit WHERE DlvWrtTime = '10:30:00'")),
                  landed);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvSss6 <> 0")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);
    }
}

// A counter database brought back from a copy taken while its rows were queued (sent since) sends
// none of its delivery records and event rows again: each is found on main by its identity (two
// of one second and one content are two rows). Rows queued after the send, or after it was brought
// back, are sent, though the queue gives them numbers that rows sent before had.
TEST_P(Exchange, ACounterDatabaseBroughtBackFromACopySendsNoDeliveryOrEventRowTwice)
{
    for (const int split : {0, 1}) {
        SCOPED_TRACE(split == 1 ? "sales tables split by month" : "one sales table");
        if (split == 1)
            splitMainByMonth();
        reset();
        const QString deliveries = QStringLiteral("SELECT COUNT(*) FROM ") + mainTable(QStringLiteral("DlvChit"));
        const QString events = QStringLiteral("SELECT COUNT(*) FROM ") + mainTable(QStringLiteral("PosLogs"));
        queueDelivery(0, QStringLiteral("10:30:00"));
        queueDelivery(0, QStringLiteral("10:30:00"));
        queueLog(1, QStringLiteral("103000"), 301);
        queueLog(1, QStringLiteral("103000"), 301);
        queueLog(2, QStringLiteral("103100"), 302);
        copyCounterDatabase(false);
        PanDataSend();
        ASSERT_EQ(count(goMainConn, deliveries), 2);
        ASSERT_EQ(count(goMainConn, events), 3);
        queueDelivery(0, QStringLiteral("11:00:00"));
        queueLog(1, QStringLiteral("103000"), 303);
        PanDataSend();

        copyCounterDatabase(true);
        queueDelivery(0, QStringLiteral("12:00:00"));
        queueLog(1, QStringLiteral("103000"), 304);
        PanDataSend();
        PanDataSend();

        EXPECT_EQ(count(goMainConn, deliveries), 4);
        for (const char* time : {"11:00:00", "12:00:00"})
            EXPECT_EQ(
                count(goMainConn, deliveries + QStringLiteral(" WHERE DlvWrtTime = ?"), {QString::fromLatin1(time)}), 1)
                << time;
        EXPECT_EQ(count(goMainConn, events), 5);
        for (const int event : {301, 302, 303, 304})
            EXPECT_EQ(count(goMainConn, events + QStringLiteral(" WHERE PlgSel = ?"), {event}), event == 301 ? 2 : 1)
                << event;
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM DlvChit")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PosLogs")), 0);
    }
    giKibMultiTable = 0;
}

// A credit sale an earlier version queued (no attempt), paid offline after the update (the
// payment's attempt updated the queued slip in place): the slip goes first, under the next free
// number, the payment's attempt onto it in the same main transaction, and the receipt queued with
// the sale follows it; also when the counter's side of the send fails after main committed.
TEST_P(Exchange, AnEarlierVersionsCreditSlipPaidOfflineAfterTheUpdateReachesMainSlipFirst)
{
    const AttemptNo paid = kFirstDrawnAttemptNo + 40;
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the counter's side fails after main committed; sent again" : "sent whole");
        reset();
        addOtherCountersSale(1);
        queueSale(1, kCustomer, 2, true, QStringLiteral("11:00:00"));  // under the payment's write time
        queueMoney(1, QStringLiteral("A1"));
        addAttempt(goPosConn, 1, paid, QStringLiteral("p40"), QStringLiteral("11:00:00"), AttemptKind::CreditPayment);

        bool failed = false;
        if (cut) {
            db::setFaultHook([&failed](const db::Connection& c, db::FaultStep step, const QString& sql) {
                if (!failed && c.isAliasOf(goPosConn) && step == db::FaultStep::Statement &&
                    sql.startsWith(QStringLiteral("DELETE FROM AtqRowCs"))) {
                    failed = true;
                    throw db::DbError(QStringLiteral("injected"));
                }
            });
            EXPECT_THROW(PanDataSend(), db::DbError);
            db::setFaultHook({});
            ASSERT_TRUE(failed);
        }
        PanDataSend();

        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctPosNo = 1")), 1);
        EXPECT_EQ(count(goMainConn,
                        QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = 1 AND PctWrtTime = '11:00:00'")),
                  2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanGods WHERE PcgChtNo = 2")), 2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanList WHERE PclChtNo = 2")), 1);
        EXPECT_EQ(count(goMainConn,
                        QStringLiteral("SELECT PatChtNo FROM PanAttempt WHERE PatPosNo = 1 AND PatAttNo = ?"), {paid}),
                  2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = 'A1'")), 2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT CcdCnt FROM CstCode WHERE CcdKey = 55")), 1);
        for (const char* t : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "PanAttempt", "AtqRowCs"})
            EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)), 0) << t;
        EXPECT_TRUE(TakeSendNotices().isEmpty());
    }
}

// Every verdict of the send that leaves an attempt queued reaches the cashier at the end of the
// exchange, naming the slip, at every send; the attempt and its rows stay queued and nothing of it
// reaches main.
TEST_P(Exchange, EveryVerdictThatLeavesAnAttemptQueuedIsToldNamingTheSlip)
{
    const AttemptNo att = kFirstDrawnAttemptNo + 50;
    const struct {
        const char* name;
        std::function<void()> queue;
        QString told;
    } cases[] = {
        {"on main with other rows",
         [att] {
             queueSale(3, Currency(0), 2, true, QStringLiteral("10:00:03"));
             addAttempt(goPosConn, 3, att, QStringLiteral("mine"), QStringLiteral("10:00:03"));
             addAttempt(goMainConn, 3, att, QStringLiteral("theirs"), QStringLiteral("10:00:03"));
         },
         QueuedAttemptDiffersText.arg(QStringLiteral("2024-03-15 3"))},
        {"no attempt row on the counter",
         [att] {
             queueSale(4, Currency(0), 2, true, QStringLiteral("10:00:04"));
             addAttempt(goPosConn, 4, att, QStringLiteral("mine"), QStringLiteral("10:00:04"));
             goPosConn.execute(QStringLiteral("DELETE FROM PanAttempt"));
         },
         QueuedAttemptUnrecordedText.arg(QStringLiteral("2024-03-15 4"))},
        {"its slip neither on main nor queued",
         [att] {
             addAttempt(goPosConn, 5, att, QStringLiteral("mine"), QStringLiteral("11:00:00"),
                        AttemptKind::CreditPayment);
         },
         QueuedAttemptSlipMissingText.arg(QStringLiteral("2024-03-15 5"))},
    };
    DataRecSendSteps start;
    start.checkTables = [] { return QString(); };
    start.send = PanDataSend;
    start.receive = [] {};
    start.hangulTables = [] {};
    start.today = [] { return QStringLiteral("20240315"); };
    giCodeRecvOnly = 0;
    giSetCcNot = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.queue();
        const int queued = count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM AtqRowCs"));
        for (int send = 0; send < 2; ++send)
            EXPECT_EQ(RunDataRecSend(start), c.told) << "send " << send;
        EXPECT_EQ(count(goPosConn, QStringLiteral("SELECT COUNT(*) FROM AtqRowCs")), queued);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanAttempt WHERE PatDigest = 'mine'")), 0);
    }
    giSetCcNot = 0;
}

KORVANE_INSTANTIATE_ENGINES(Exchange);

}  // namespace

namespace {

// ---------------------------------------------------------------- receiving

const QStringList kWholeTables{
    QStringLiteral("ComCode"),  QStringLiteral("KibKorea"), QStringLiteral("KibRegistry"), QStringLiteral("LogOn"),
    QStringLiteral("Manage"),   QStringLiteral("GdsCode"),  QStringLiteral("GdsAbcd"),     QStringLiteral("PsnCode"),
    QStringLiteral("TrsCode"),  QStringLiteral("ExtCode"),  QStringLiteral("SleDate"),     QStringLiteral("KeyCode"),
    QStringLiteral("KeyCode2"), QStringLiteral("BsnCode"),  QStringLiteral("BssCode"),     QStringLiteral("TrsPris")};

// Row i of a catalogue table: every column a value of its type that differs per row (money with
// four decimals, Korean texts), `given` columns as given.
void addGenerated(db::Connection& c, const QString& table, int i, const std::map<QString, QVariant>& given = {},
                  const QString& suffix = {})
{
    const TableDef* def = FindTableDef(table);
    ASSERT_NE(def, nullptr);
    QStringList cols;
    QVariantList values;
    for (const auto& col : def->columns) {
        const QString name = col.qname();
        cols << name;
        if (auto it = given.find(name); it != given.end()) {
            values << it->second;
            continue;
        }
        switch (col.type) {
        case db::ColumnType::Int:
        case db::ColumnType::SmallDec:
            values << i;
            break;
        case db::ColumnType::Bit:
            values << i % 2;
            break;
        case db::ColumnType::BigInt:
            values << 1000 + i;
            break;
        case db::ColumnType::Money:
            values << db::toDb(Currency::fromRaw(static_cast<qint64>(i) * 1000000 + 1234));
            break;
        default:
            values << (QStringLiteral("한%1").arg(i)).left(col.length > 0 ? col.length : 20);
        }
    }
    c.execute(db::insertSql(table + suffix, cols), values);
}

// The table's rows, each as one text of normalised values, sorted.
QStringList dump(db::Connection& c, const QString& table, const QString& where = {})
{
    const TableDef* def = FindTableDef(table);
    QStringList rows;
    db::Recordset rs = c.query(QStringLiteral("SELECT * FROM ") + table + where);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (const auto& col : def->columns) {
            const QVariant v = rs.value(col.qname());
            if (v.isNull())
                row << QStringLiteral("null");
            else if (col.type == db::ColumnType::Int || col.type == db::ColumnType::Bit)
                row << QString::number(db::fieldInt(v));
            else if (col.type == db::ColumnType::Char || col.type == db::ColumnType::Text)
                row << db::fieldText(v);
            else
                row << db::fieldMoney(v).toString();
        }
        rows << row.join(u'|');
    }
    rows.sort();
    return rows;
}

class Receive : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        if (IsSkipped())
            return;
        GetToday();
        year_ = giTodayYear;
        mon_ = giTodayMon;
        for (const QString& t : kWholeTables + QStringList{QStringLiteral("TrsMast"), QStringLiteral("CstCode")}) {
            if (!goMainConn.tableExists(t))
                CreateTable(goMainConn, *FindTableDef(t));
            addGenerated(goPosConn, t, 7);  // the counter's previous copy
        }
    }
    std::map<QString, QVariant> month(int year, int mon)
    {
        return {{QStringLiteral("TmsYear"), year}, {QStringLiteral("TmsMon"), mon}};
    }
    int year_ = 0;
    int mon_ = 0;
};

TEST_P(Receive, EveryTableArrivesWholeTrsMastOfTheMonthCustomersWithoutTotals)
{
    for (const QString& t : kWholeTables)
        if (t != QStringLiteral("KeyCode2"))  // empty on the main database: ends empty
            for (int i = 1; i <= 3; ++i)
                addGenerated(goMainConn, t, i);
    addGenerated(goMainConn, QStringLiteral("TrsMast"), 1, month(year_, mon_));
    addGenerated(goMainConn, QStringLiteral("TrsMast"), 2, month(year_, mon_));
    addGenerated(goMainConn, QStringLiteral("TrsMast"), 3, month(year_ - 1, mon_));
    const QStringList totals{QStringLiteral("CcdTCnt"), QStringLiteral("CcdTPanme"), QStringLiteral("CcdTJumsu"),
                             QStringLiteral("CcdCnt"),  QStringLiteral("CcdPanme"),  QStringLiteral("CcdJumsu")};
    std::map<QString, QVariant> twelve;
    for (const QString& c : totals)
        twelve[c] = 12;
    addGenerated(goMainConn, QStringLiteral("CstCode"), 1, twelve);
    addGenerated(goMainConn, QStringLiteral("CstCode"), 2, twelve);
    int progressCalls = 0;
    gfnRecSendProgress = [&] { ++progressCalls; };

    CodeDataRecv();
    gfnRecSendProgress = {};

    for (const QString& t : kWholeTables)
        EXPECT_EQ(dump(goPosConn, t), dump(goMainConn, t)) << t.toStdString();
    EXPECT_TRUE(dump(goPosConn, QStringLiteral("KeyCode2")).isEmpty());
    const QString thisMonth = QStringLiteral(" WHERE TmsYear = %1 AND TmsMon = %2").arg(year_).arg(mon_);
    EXPECT_EQ(dump(goPosConn, QStringLiteral("TrsMast")), dump(goMainConn, QStringLiteral("TrsMast"), thisMonth));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("TrsMast")).size(), 2);
    // Customers: every column as on the main database but the six totals, which arrive as 0.
    for (const QString& c : totals)
        goMainConn.execute(QStringLiteral("UPDATE CstCode SET %1 = 0").arg(c));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("CstCode")), dump(goMainConn, QStringLiteral("CstCode")));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("CstCode")).size(), 2);
    EXPECT_EQ(gsRecSendTable, QStringLiteral("CstCode"));
    EXPECT_GE(progressCalls, 18);
}

TEST_P(Receive, SplitShopReadsTrsMastFromTheMonthTable)
{
    giKibMultiTable = 1;
    CreateMonthlyTables(goMainConn, year_, mon_, year_, mon_);
    const QString suffix = MonthTableSuffix(0, year_, mon_);
    ASSERT_FALSE(suffix.isEmpty());
    addGenerated(goMainConn, QStringLiteral("TrsMast"), 1, month(year_, mon_), suffix);
    addGenerated(goMainConn, QStringLiteral("TrsMast"), 2, month(year_, mon_));  // the plain table is not read

    CopyTableFromMain(QStringLiteral("TrsMast"), suffix, QStringLiteral(" WHERE TmsYear = ? AND TmsMon = ?"),
                      {year_, mon_});

    EXPECT_EQ(dump(goPosConn, QStringLiteral("TrsMast")), dump(goMainConn, QStringLiteral("TrsMast") + suffix));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("TrsMast")).size(), 1);
}

// A main table without a column the counter's copy has: that table keeps its previous rows,
// the error names it and the missing column, the tables after it are not received.
TEST_P(Receive, MainTableMissingAColumnKeepsThePreviousCopy)
{
    for (const QString& t : kWholeTables)
        addGenerated(goMainConn, t, 1);
    goMainConn.execute(QStringLiteral("DROP TABLE PsnCode"));
    goMainConn.execute(QStringLiteral("CREATE TABLE PsnCode (PcdKey numeric(10,0) NOT NULL, PcdNo numeric(10,0))"));
    goMainConn.execute(QStringLiteral("INSERT INTO PsnCode (PcdKey, PcdNo) VALUES (1, 1)"));
    const QStringList before = dump(goPosConn, QStringLiteral("PsnCode"));
    const QStringList trsBefore = dump(goPosConn, QStringLiteral("TrsCode"));

    try {
        CodeDataRecv();
        FAIL() << "the receive went through";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PsnCode"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("PcdName"))) << e.message().toStdString();
    }
    EXPECT_EQ(dump(goPosConn, QStringLiteral("PsnCode")), before);
    EXPECT_EQ(dump(goPosConn, QStringLiteral("GdsCode")), dump(goMainConn, QStringLiteral("GdsCode")));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("TrsCode")), trsBefore);
    EXPECT_EQ(goPosConn.transDepth(), 0);
}

// An insert failing in the middle of a table (the POS database refuses a row) rolls the whole
// table back: the previous copy stays usable.
TEST_P(Receive, InterruptedTableKeepsThePreviousCopy)
{
    for (int i = 1; i <= 5; ++i)
        addGenerated(goMainConn, QStringLiteral("GdsCode"), i);
    const QStringList before = dump(goPosConn, QStringLiteral("GdsCode"));
    int inserts = 0;
    db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (step == db::FaultStep::Statement && c.isAliasOf(goPosConn) && sql.startsWith(QStringLiteral("INSERT")) &&
            ++inserts == 3)
            throw db::DbError(QStringLiteral("injected"));
    });
    EXPECT_THROW(CopyTableFromMain(QStringLiteral("GdsCode")), db::DbError);
    db::setFaultHook({});
    EXPECT_EQ(dump(goPosConn, QStringLiteral("GdsCode")), before);
    EXPECT_EQ(goPosConn.transDepth(), 0);
}

// The main rows stream into the copy a chunk at a time: a table of more than one chunk arrives
// whole, and a receive that stops in the middle of the read (here the progress hook throws, as
// at the thousandth row) keeps the previous copy and leaves both sessions sound for the next run.
TEST_P(Receive, ReadStoppingMidwayKeepsThePreviousCopyAndTheNextRunTakesItWhole)
{
    constexpr int kGoods = 2345;
    {
        db::Transaction t(goMainConn);
        for (int i = 1; i <= kGoods; ++i)
            addGenerated(goMainConn, QStringLiteral("GdsCode"), i);
        t.commit();
    }
    const QStringList before = dump(goPosConn, QStringLiteral("GdsCode"));
    int calls = 0;
    gfnRecSendProgress = [&] {
        if (++calls == 2)  // the first is the table's own, the second comes after 1,000 rows
            throw std::runtime_error("stopped by the window");
    };
    EXPECT_THROW(CopyTableFromMain(QStringLiteral("GdsCode")), std::runtime_error);
    EXPECT_EQ(dump(goPosConn, QStringLiteral("GdsCode")), before);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(goMainConn.transDepth(), 0);

    calls = 0;
    gfnRecSendProgress = [&] { ++calls; };
    CopyTableFromMain(QStringLiteral("GdsCode"));
    gfnRecSendProgress = {};
    EXPECT_EQ(calls, 3);
    const QStringList copied = dump(goPosConn, QStringLiteral("GdsCode"));
    EXPECT_EQ(copied.size(), kGoods);
    EXPECT_EQ(copied, dump(goMainConn, QStringLiteral("GdsCode")));
}

// Goods rows the counter's copy cannot keep (a name of 300 characters, a name holding U+0000)
// are left out, each logged with its key: the other rows of the table and the tables after it
// arrive, the run tells the cashier how many were left out and counts as done (the next logon
// does not fail on them again).
TEST_P(Receive, RowsTheCopyCannotKeepAreLeftOutAndCounted)
{
    for (int i = 1; i <= 5; ++i)
        addGenerated(goMainConn, QStringLiteral("GdsCode"), i);
    addGenerated(goMainConn, QStringLiteral("PsnCode"), 1);
    // How a main database comes to hold them: SQLite keeps any length and U+0000; a PostgreSQL
    // main holds a long name in a widened column (never U+0000).
    const bool lite = GetParam() == db::Engine::SQLite;
    if (!lite)
        goMainConn.execute(QStringLiteral("ALTER TABLE GdsCode ALTER COLUMN GcdName TYPE varchar(400)"));
    goMainConn.execute(
        QStringLiteral("UPDATE GdsCode SET GcdName = '%1' WHERE GcdKey = 1002").arg(QString(300, u'가')));
    if (lite)
        goMainConn.execute(QStringLiteral("UPDATE GdsCode SET GcdName = 'a' || char(0) || 'b' WHERE GcdKey = 1004"));
    const int skipped = lite ? 2 : 1;
    giCodeRecvOnly = 1;
    DataRecSendSteps steps = DefaultDataRecSendSteps();
    steps.today = [] { return QStringLiteral("20240315"); };
    SaveCodeDate(QStringLiteral("20240101"));

    const testsupport::LogCapture log;
    const QString shown = RunDataRecSend(steps);
    giCodeRecvOnly = 0;

    EXPECT_EQ(shown, DataRecvSkippedText.arg(skipped));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("* 메인DB의 자료 "))) << shown.toStdString();
    EXPECT_EQ(giRecvSkippedRows, skipped);
    EXPECT_EQ(ReadCodeDate(), QStringLiteral("20240315"));
    QStringList expected =
        dump(goMainConn, QStringLiteral("GdsCode"), QStringLiteral(" WHERE GcdKey IN (1001, 1003, 1005)"));
    if (!lite)
        expected = dump(goMainConn, QStringLiteral("GdsCode"), QStringLiteral(" WHERE GcdKey <> 1002"));
    EXPECT_EQ(dump(goPosConn, QStringLiteral("GdsCode")), expected);
    EXPECT_EQ(dump(goPosConn, QStringLiteral("PsnCode")), dump(goMainConn, QStringLiteral("PsnCode")));
    EXPECT_TRUE(log.contains(QStringLiteral("GdsCode row GcdKey=1002 skipped")))
        << log.messages().join(u'\n').toStdString();
    if (lite) {
        EXPECT_TRUE(log.contains(QStringLiteral("GdsCode row GcdKey=1004 skipped")));
    }
    EXPECT_EQ(goPosConn.transDepth(), 0);
}

KORVANE_INSTANTIATE_ENGINES(Receive);

// ---------------------------------------------------------------- one run

TEST(DataRecSendRun, StepsOfEachRunAndWhenTheDateIsStored)
{
    const QString today = QStringLiteral("20240315");
    struct Case {
        const char* name;
        int recvOnly;
        int online;
        int ccNot;
        const char* stored;
        const char* failing;  // the step that throws, or ""
        const char* steps;    // the steps run
        const char* after;    // gsCodeDate afterwards
    };
    const Case cases[] = {
        {"offline start", 0, 2, 0, "20240101", "", "check hangul", "20240101"},
        {"online, received today", 0, 1, 0, "20240315", "", "check send hangul", "20240315"},
        {"online, old date", 0, 1, 0, "20240101", "", "check send receive hangul", "20240315"},
        {"online, no date yet", 0, 1, 0, "", "", "check send receive hangul", "20240315"},
        {"online, automatic receive off", 0, 1, 1, "20240101", "", "check send hangul", "20240101"},
        {"failing receive", 0, 1, 0, "20240101", "receive", "check send receive hangul", "20240101"},
        {"failing send", 0, 1, 0, "20240101", "send", "check send hangul", "20240101"},
        {"failing table check", 0, 1, 0, "20240101", "check", "check hangul", "20240101"},
        {"menu receive offline", 1, 2, 0, "20240101", "", "", "20240101"},
        {"menu receive, automatic receive off", 1, 1, 1, "20240315", "", "receive", "20240315"},
        {"menu receive, old date", 1, 1, 1, "20240101", "", "receive", "20240315"},
        {"menu receive failing", 1, 1, 0, "20240101", "receive", "receive", "20240101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giCodeRecvOnly = c.recvOnly;
        giDbOnLine = c.online;
        giSetCcNot = c.ccNot;
        SaveCodeDate(QString::fromLatin1(c.stored));
        QStringList ran;
        QStringList shown;
        auto step = [&](const char* name) {
            return [&ran, &c, name] {
                ran << QString::fromLatin1(name);
                if (qstrcmp(c.failing, name) == 0)
                    throw db::DbError(QStringLiteral("%1 failed").arg(QString::fromLatin1(name)));
            };
        };
        DataRecSendSteps steps;
        steps.status = [&shown](const QString& s) { shown << s; };
        steps.checkTables = [f = step("check")] {
            f();
            return QString();
        };
        steps.send = step("send");
        steps.receive = step("receive");
        steps.hangulTables = step("hangul");
        steps.today = [&today] { return today; };

        const QString messages = RunDataRecSend(steps);

        EXPECT_EQ(ran.join(u' '), QString::fromLatin1(c.steps));
        EXPECT_EQ(ReadCodeDate(), QString::fromLatin1(c.after));
        if (*c.failing) {
            // The cashier reads the step's own text; the error's text stays in the log.
            const std::map<std::string, QString> told{
                {"check", TableCheckFailedText}, {"send", DataSendFailedText}, {"receive", DataRecvFailedText}};
            EXPECT_EQ(messages, told.at(c.failing));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.toStdString();
        }
        if (QString::fromLatin1(c.name) == QStringLiteral("online, old date")) {
            EXPECT_EQ(shown, (QStringList{QStringLiteral("테이블 생성 중 !"), QStringLiteral("자료 전송 작업 !"),
                                          QStringLiteral("자료 수신 작업 !"), QStringLiteral("한글 코드 작업 !")}));
        }
    }
    giCodeRecvOnly = 0;
    giDbOnLine = 0;
    giSetCcNot = 0;
}

// Table problems found by the check are shown; the run goes on.
TEST(DataRecSendRun, TableProblemsAreShownAndTheRunGoesOn)
{
    giCodeRecvOnly = 0;
    giDbOnLine = 1;
    giSetCcNot = 1;
    QStringList ran;
    DataRecSendSteps steps;
    steps.checkTables = [] { return QStringLiteral("* 테이블 컬럼 누락 : PanChit (PctSss1) !"); };
    steps.send = [&ran] { ran << QStringLiteral("send"); };
    steps.receive = [&ran] { ran << QStringLiteral("receive"); };
    steps.hangulTables = [&ran] { ran << QStringLiteral("hangul"); };
    steps.today = [] { return QStringLiteral("20240315"); };
    EXPECT_EQ(RunDataRecSend(steps), QStringLiteral("* 테이블 컬럼 누락 : PanChit (PctSss1) !"));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("send"), QStringLiteral("hangul")}));
    giDbOnLine = 0;
    giSetCcNot = 0;
}

}  // namespace
