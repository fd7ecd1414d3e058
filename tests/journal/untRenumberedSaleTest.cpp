// Two counters on one main database: this counter's sale, written offline, reaches the main
// database under another number (the other counter took its number meanwhile), and every later
// statement about a sale reaches exactly that sale, on the main database and in the journal.

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untChtType.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSlipPoints.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace salewrite;

namespace {

constexpr int kOtherPosNo = 4;
const Currency kRenumberedCustomer(55);

int mainInt(const QString& sql, const QVariantList& values = {})
{
    return db::fieldInt(goMainConn.scalar(sql, values));
}
QString mainText(const QString& sql, const QVariantList& values = {})
{
    return db::fieldText(goMainConn.scalar(sql, values));
}
int posInt(const QString& sql, const QVariantList& values = {}) { return db::fieldInt(goPosConn.scalar(sql, values)); }

// This counter (kPosNo) and another one (kOtherPosNo), each with a POS database of its own, on one
// main database. This counter sells offline at 10:00; in that minute the other counter, online,
// takes the same number on the main database (a busy minute runs one counter's numbers into its
// neighbour's); this counter comes back online and sends: its sale lands on the next free number,
// and its journal keeps the number it printed.
class RenumberedSale : public TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        main_.aliasOf(goMainConn);
        pos_.aliasOf(goPosConn);
        otherDb_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        otherPos_ = otherDb_->connect();
        CheckDbTables(otherPos_);
        for (const int key : {55, 66, 77})
            testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                                {{QStringLiteral("CcdKey"), key}, {QStringLiteral("CcdNo"), key}});

        atThisCounter(false);
        buildSale(QStringLiteral("100000"), 2);
        // On credit to the customer: a deposit can be paid on it later.
        PanChitCsBuf.GcPctCstKey = kRenumberedCustomer;
        PanChitCsBuf.GcPctOisang = PanChitCsBuf.GcPctHab;
        PanChitCsBuf.GcPctCstAddGum = PanChitCsBuf.GcPctHab;
        ASSERT_EQ(WritePanSale(), 1);
        localNo_ = PanChitCsBuf.GoPctChtNo;
        hab_ = PanChitCsBuf.GcPctHab;

        atOtherCounter();
        buildSale(QStringLiteral("100005"), 3);
        giSetPosNo = kOtherPosNo;
        PanChitCsBuf.GoPctChtNo = localNo_;
        payCash();
        ASSERT_EQ(WritePanSale(), 1);
        ASSERT_EQ(PanChitCsBuf.GoPctChtNo, localNo_);
        otherSlip_ = PanChitCsBuf;
        otherLines_ = PanGodsCsBuf;

        atThisCounter(true);
        PanDataSend();
        mainNo_ = mainInt(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = ?"), {kPosNo});
        ASSERT_NE(mainNo_, localNo_);
        ASSERT_EQ(
            posInt(QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {localNo_}),
            1);
        other_ = mainRow(kOtherPosNo);
    }
    void TearDown() override
    {
        main_.close();
        pos_.close();
        otherPos_.close();
        otherDb_.reset();
        TwoDatabaseTest::TearDown();
    }

    void atThisCounter(bool online)
    {
        goPosConn.aliasOf(pos_);
        if (online) {
            goMainConn.aliasOf(main_);
            giDbOnLine = 1;
        } else {
            TwoDatabases::goOffline();
        }
        setWorkClock(QStringLiteral("120000"));
    }
    void atOtherCounter()
    {
        goPosConn.aliasOf(otherPos_);
        goMainConn.aliasOf(main_);
        giDbOnLine = 1;
        setWorkClock(QStringLiteral("120000"));
        giSetPosNo = kOtherPosNo;
    }

    // This counter's sale read from its journal, as the search panel reads a stored slip.
    void readOwnSlip()
    {
        ResetSaleState();
        ResetJournal();
        ClearPanChitCs();
        ClearPanGodsCs();
        ReadPanChitCs(2026, 12, 12, localNo_);
        ASSERT_EQ(PanChitCsCount, 1);
        ReadPanGodsCs(2026, 12, 12, localNo_);
    }

    // Online, this counter's sale read from its journal with a cash receipt approved for its whole
    // amount under that approval number, to be written for it.
    void laterReceipt(const QString& cmitNo)
    {
        atThisCounter(true);
        readOwnSlip();
        ClearPanMoneyCs();
        PanMoneyCsBuf.GcPmoMoney = hab_;
        PanMoneyCsBuf.GcPmoTax = hab_;
        PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
        PanMoneyCsBuf.GsPmoCmitNo = cmitNo;
    }

    // A further sale of this counter written offline at hhmmss, whose number the other counter then
    // takes online with a sale of its own (written at otherHhmmss): the next send renumbers it.
    // Its journal number.
    int offlineSaleTakenByTheOther(const QString& hhmmss, const QString& otherHhmmss)
    {
        atThisCounter(false);
        buildSale(hhmmss, 1);
        payCash();
        EXPECT_EQ(WritePanSale(), 1);
        const int local = PanChitCsBuf.GoPctChtNo;
        atOtherCounter();
        buildSale(otherHhmmss, 1);
        giSetPosNo = kOtherPosNo;
        PanChitCsBuf.GoPctChtNo = local;
        payCash();
        EXPECT_EQ(WritePanSale(), 1);
        atThisCounter(false);
        return local;
    }

    // The slip in PanChitCsBuf returned at hhmmss under the number given.
    static void returnSlip(const QString& hhmmss, int number)
    {
        KeepReturnedSale(PanChitCsBuf);  // as the return's payment does before the slip takes its own identity
        PanChitCsBuf3 = PanChitCsBuf;
        setWorkClock(hhmmss);
        CopySlipDate();
        NegateSale();
        PanChitCsBuf.GoPctChtNo = number;
        giCashMode = -1;
        ClearPanMoneyCs();
        ASSERT_EQ(WritePanSale(), 1);
    }

    // Every column of a counter's sale on the main database.
    static QVariantList mainRow(int posNo)
    {
        const db::Recordset rs =
            goMainConn.query(QStringLiteral("SELECT * FROM PanChit WHERE PctPosNo = ? ORDER BY PctChtNo"), {posNo});
        return rs.rows().empty() ? QVariantList{} : rs.rows().front();
    }
    // The other counter's sale on the main database, with its breakdown and cards, is as it was.
    void expectOtherUntouched() const
    {
        EXPECT_EQ(mainRow(kOtherPosNo), other_);
        EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanList WHERE PclChtNo = ? AND PclPosNo = ?"),
                          {localNo_, kOtherPosNo}),
                  1);
        EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoChtNo = ?"), {localNo_}), 0);
    }

    db::Connection main_;
    db::Connection pos_;
    std::unique_ptr<testsupport::TempDatabase> otherDb_;
    db::Connection otherPos_;
    int localNo_ = 0;
    int mainNo_ = 0;
    Currency hab_;
    TPanChitCs otherSlip_;
    std::remove_cvref_t<decltype(PanGodsCsBuf)> otherLines_;
    QVariantList other_;
};

}  // namespace

TEST_P(RenumberedSale, CreditingAReceiptReachesThatSaleOnly)
{
    // The other counter's receipt of the same number: its sale on main; nothing in this journal.
    atThisCounter(true);
    ASSERT_TRUE(AddCstToPanChit(otherSlip_, 100, Currency(66), 5));
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctCstKey FROM PanChit WHERE PctPosNo = ?"), {kOtherPosNo}), 66);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctCstKey FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {localNo_}),
              55);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctCstKey FROM PanChit WHERE PctPosNo = ?"), {kPosNo}), 55);

    // This counter's own receipt, taken off its customer first: the renumbered sale on main and
    // the journal's row.
    goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctCstKey = 0 WHERE PctPosNo = ?"), {kPosNo});
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctCstKey = 0"));
    readOwnSlip();
    ASSERT_TRUE(AddCstToPanChit(PanChitCsBuf, 100, Currency(77), 5));
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctCstKey FROM PanChit WHERE PctChtNo = ?"), {mainNo_}), 77);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctCstKey FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {localNo_}),
              77);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctCstKey FROM PanChit WHERE PctPosNo = ?"), {kOtherPosNo}), 66);
}

TEST_P(RenumberedSale, ALaterCashReceiptOnlinePointsAtTheSaleOnMain)
{
    laterReceipt(QStringLiteral("777"));
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);

    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = '777'")), mainNo_);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit WHERE PctChtNo = ?"), {mainNo_}), 1);
    // The journal keeps its own number for the receipt and the slip's link.
    EXPECT_EQ(posInt(QStringLiteral("SELECT PmoChtNo FROM PanMoneyCs WHERE PmoCmitNo = '777'")), localNo_);
    EXPECT_GT(
        posInt(QStringLiteral("SELECT PctMoneyBillNo FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {localNo_}),
        0);
    expectOtherUntouched();
}

// A later receipt whose main commit landed while its answer was lost is found on the main
// database under the sale's number there by the retry, and is not written a second time.
TEST_P(RenumberedSale, ALaterCashReceiptWhoseAnswerWasLostIsOnMainOnce)
{
    laterReceipt(QStringLiteral("777"));
    const QString phase = QStringLiteral("cash-receipt-write");
    // The main database's commit is the next step after the rows are written.
    gSaleWriteHooks.beforeCommit = [&] {
        db::fault::arm(phase, db::fault::stepsOf(phase) + 1, db::fault::Action::UnknownOutcome);
    };
    EXPECT_THROW(WriteCashReceiptForSlip(), db::DbError);
    gSaleWriteHooks.beforeCommit = nullptr;
    db::fault::disarm();
    ASSERT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = '777'")), 1);

    ASSERT_EQ(ResumeCashReceiptForSlip(), 1);  // the next start
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanMoney WHERE PmoCmitNo = '777'")), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = '777'")), mainNo_);
    EXPECT_EQ(posInt(QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoCmitNo = '777' AND PmoYear <> 0")), 1);
    EXPECT_EQ(posInt(QStringLiteral("SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear = 0")), 0);
    expectOtherUntouched();
}

// Offline, a receipt for a sale still queued is queued with it and follows it; a receipt queued
// under the journal's number for a sale sent before it (another road, or an earlier version)
// is pointed at the sale's number on main by the send.
TEST_P(RenumberedSale, ReceiptsQueuedOfflineReachTheSaleOnMain)
{
    // A second sale of this counter, queued offline with a receipt written later, offline too.
    const int secondLocal = offlineSaleTakenByTheOther(QStringLiteral("100001"), QStringLiteral("100006"));
    ClearPanChitCs();
    ReadPanChitCs(2026, 12, 12, secondLocal);
    ASSERT_EQ(PanChitCsCount, 1);
    ClearPanMoneyCs();
    PanMoneyCsBuf.GcPmoMoney = PanChitCsBuf.GcPctHab;
    PanMoneyCsBuf.GcPmoTax = PanChitCsBuf.GcPctHab;
    PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("888");
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);

    // A receipt of the first sale (sent already) waiting in the queue under the journal's number.
    ClearPanMoneyWr();
    TPanMoney& r = PanMoneyWrBuf;
    testsupport::setSlipDate(r, 2026, 12, 12);
    r.GoPmoChtNo = localNo_;
    r.GiPmoPosNo = kPosNo;
    r.GcPmoHab = hab_;
    r.GsPmoCmitNo = QStringLiteral("999");
    InsertPanMoney(1);

    atThisCounter(true);
    PanDataSend();
    const int secondMain =
        mainInt(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = ? AND PctWrtTime = '100001'"), {kPosNo});
    ASSERT_NE(secondMain, secondLocal);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = '888'")), secondMain);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit WHERE PctChtNo = ?"), {secondMain}), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney WHERE PmoCmitNo = '999'")), mainNo_);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT SUM(PctSss5) FROM PanChit WHERE PctPosNo = ?"), {kOtherPosNo}), 0);
    expectOtherUntouched();
}

// A delivery of this counter's sale names that sale on the main database: written online, queued
// offline for the sale sent already, and queued together with a sale the same send renumbers.
TEST_P(RenumberedSale, ADeliveryRecordNamesTheSaleOnMain)
{
    const auto deliver = [](int saleNo, const QString& hhmmss) {
        ClearBdlChitCs();
        TBdlChitCs& b = BdlChitCsBuf;
        testsupport::setSlipDate(b, 2026, 12, 12);
        b.GiBctPosNo = kPosNo;
        b.GiBctBdlSelt = 1;
        b.GsBctBdlDate = kToday;
        b.GoBctBdlChtNo = saleNo;
        b.GsBctWrtDate = kToday;
        b.GsBctWrtTime = hhmmss;
        WriteDlvChit();
    };
    const auto onMain = [](const char* hhmmss) {
        return mainInt(QStringLiteral("SELECT DlvChtNo FROM DlvChit WHERE DlvWrtTime = ?"),
                       {QString::fromLatin1(hhmmss)});
    };

    atThisCounter(true);
    deliver(localNo_, QStringLiteral("130000"));
    EXPECT_EQ(onMain("130000"), mainNo_);

    const int secondLocal = offlineSaleTakenByTheOther(QStringLiteral("100001"), QStringLiteral("100006"));
    deliver(localNo_, QStringLiteral("140000"));
    deliver(secondLocal, QStringLiteral("140100"));
    atThisCounter(true);
    PanDataSend();
    const int secondMain =
        mainInt(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = ? AND PctWrtTime = '100001'"), {kPosNo});
    ASSERT_NE(secondMain, secondLocal);
    EXPECT_EQ(onMain("140000"), mainNo_);
    EXPECT_EQ(onMain("140100"), secondMain);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvSss6 <> 0")), 0);
    EXPECT_EQ(posInt(QStringLiteral("SELECT COUNT(*) FROM DlvChit")), 0);

    // Online, a sale the main database does not hold for this counter is refused.
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit WHERE PctPosNo = ?"), {kPosNo});
    try {
        deliver(localNo_, QStringLiteral("150000"));
        ADD_FAILURE() << "a delivery of a sale the main database lacks was written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), SaleNotOnMainText);
    }
    EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM DlvChit WHERE DlvWrtTime = '150000'")), 0);
    expectOtherUntouched();
}

TEST_P(RenumberedSale, ACreditDepositRewritesThatSaleOnly)
{
    atThisCounter(true);
    readOwnSlip();
    setWorkClock(QStringLiteral("170000"));
    CopySlipDate();
    giCashMode = -2;
    PanChitCsBuf.GcPctOisang = Currency();
    PanChitCsBuf.GcPctMoney = PanChitCsBuf.GcPctHab;
    ASSERT_EQ(WritePanSale(), 1);

    EXPECT_EQ(mainText(QStringLiteral("SELECT PctWrtTime FROM PanChit WHERE PctChtNo = ?"), {mainNo_}),
              QStringLiteral("170000"));
    EXPECT_TRUE(
        db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT PctOiSang FROM PanChit WHERE PctChtNo = ?"), {mainNo_}))
            .isZero());
    EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanList WHERE PclChtNo = ?"), {mainNo_}), 1);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss10 FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {localNo_}),
              1);
    expectOtherUntouched();

    // A slip the main database does not hold for this counter is refused, and nothing changes.
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit WHERE PctPosNo = ?"), {kPosNo});
    readOwnSlip();
    setWorkClock(QStringLiteral("180000"));
    CopySlipDate();
    giCashMode = -2;
    try {
        WritePanSale();
        ADD_FAILURE() << "a deposit on a slip the main database lacks was written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), SaleNotOnMainText);
    }
    expectOtherUntouched();
    EXPECT_EQ(posInt(QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctWrtTime = '180000' AND PctYear <> 0")), 0);
}

TEST_P(RenumberedSale, AReturnMarksOnlyTheReturnedSaleInTheJournal)
{
    // The other counter's receipt of the same number, read from its snapshot and returned here:
    // this counter's sale of that number stays unreturned.
    atThisCounter(true);
    ResetSaleState();
    ResetJournal();
    PanChitCsBuf = otherSlip_;
    PanGodsCsBuf = otherLines_;
    returnSlip(QStringLiteral("150000"), 150030);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss6 FROM PanChitCs WHERE PctChtNo = ?"), {localNo_}), 0);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss6 FROM PanChitCs WHERE PctChtNo = 150030")), localNo_);
    expectOtherUntouched();

    // This counter's own sale: read again under the number it printed, returned, and marked.
    ResetSaleState();
    ResetJournal();
    ASSERT_EQ(ReadPanSlip(kToday, localNo_, PanSlipJournal, PanChitCsFilter::Returnable), 1);
    EXPECT_EQ(PanChitCsBuf.GcPctHab, hab_);
    returnSlip(QStringLiteral("160000"), 160030);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss6 FROM PanChitCs WHERE PctChtNo = ?"), {localNo_}), 160030);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctPosNo = ? AND PctHab < 0"), {kPosNo}), 2);
    expectOtherUntouched();
}

KORVANE_INSTANTIATE_ENGINES(RenumberedSale);
