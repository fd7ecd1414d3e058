// The screen's sale moved into slip records, and the held, screen-output and delivery slips.

#include "sale/untPanSlip.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbPanme.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

#include <memory>

using namespace salewrite;

namespace {

// Checks how the sale on the screen, held in gSaleLines and gcTotHab, becomes slip records, and
// how held, screen-output and delivery slips are stored from it. SlipFromScreen works on global
// buffers: putLine fills the screen, ScreenToPanChit moves it into PanChitCsBuf and PanGodsCsBuf,
// and NegateSale reverses the signs there. SlipStores adds a main and a POS database and checks
// which of them a slip reaches online and offline.
class SlipFromScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSaleState();
        ResetJournal();
        // The slip number 142530 expected below comes from this time, with 30 in place of the
        // seconds.
        setWorkClock(QStringLiteral("142536"));
    }
    void TearDown() override
    {
        ResetSaleState();
        ResetJournal();
    }
};

}  // namespace

TEST_F(SlipFromScreen, StoredLinesTotalsDiscountsAndTaxSplit)
{
    SaleRecorder::putLine(1, 11, QStringLiteral("8801000000011"), 1, 11000);  // taxable
    SaleRecorder::putLine(2, 12, QStringLiteral("8801000000012"), 1, 5000);   // tax-free
    gSaleLines[2].giLineTax = 1;
    gSaleLines[2].giLineCstNot = 1;
    SaleRecorder::putLine(3, 0, QStringLiteral("X"), 1, 0);                       // in use without a key
    SaleRecorder::putLine(4, 14, QStringLiteral("8801000000014"), 3, 900, 1000);  // sold below its price
    gSaleLines[4].giLineGdsSss5 = 2;
    SaleRecorder::putLine(5, 15, QStringLiteral("2001234567890"), 3, 900, 1000);  // in-store code: no discount
    gcTotHab = Currency(11000 + 5000 + 2700 + 2700);
    ScreenToPanChit();

    const TPanChitCs& h = PanChitCsBuf;
    EXPECT_EQ(h.GoPctChtNo, 142530);
    EXPECT_EQ(h.GsPctDate, kToday);
    EXPECT_EQ(h.GcPctHab, gcTotHab);
    EXPECT_EQ(PanGodsCsBuf[3].GcPcgGdsKey, Currency(14));  // line 4 becomes slip line 3
    EXPECT_EQ(PanGodsCsBuf[3].GiPcgSeqNo, 3);
    EXPECT_EQ(PanGodsCsBuf[4].GcPcgGdsKey, Currency(15));
    EXPECT_TRUE(PanGodsCsBuf[5].GcPcgGdsKey.isZero());
    EXPECT_EQ(PanGodsCsBuf[3].GcPcgDc, Currency(300));
    EXPECT_EQ(PanGodsCsBuf[4].GcPcgDc, Currency(0));
    EXPECT_EQ(h.GcPctDc, Currency(300));
    EXPECT_EQ(h.GcPctTax, Currency(11000 + 2700 + 2700));
    EXPECT_EQ(h.GcPctNTax, Currency(5000));
    EXPECT_EQ(h.GcPctCstAddGdsGum, Currency(11000 + 2700 + 2700));
    EXPECT_EQ(h.GcPctCstPntUpAdd, Currency(6));
    // 16400 does not divide evenly by 1.1, so only the sum of the two parts is checked; the next
    // test uses an amount that splits exactly.
    EXPECT_EQ(h.GcPctGum + h.GcPctBuga, h.GcPctTax);
    // Each entry holds sequence, goods key, quantity, price and amount. The skipped screen line
    // leaves no gap in the sequence.
    EXPECT_EQ(PanGodsLogText(), QStringLiteral("1,11,1,11000,11000;2,12,1,5000,5000;3,14,3,900,2700;4,15,3,900,2700;"));
}

TEST_F(SlipFromScreen, SupplyAndVatOfTheTaxablePart)
{
    SaleRecorder::putLine(1, 11, QStringLiteral("8801000000011"), 1, 11000);
    SaleRecorder::putLine(2, 12, QStringLiteral("8801000000012"), 1, 5000);
    gSaleLines[2].giLineTax = 1;
    gcTotHab = Currency(16000);
    ScreenToPanChit();
    // The taxable 11000 includes 10 percent tax: 11000 / 1.1 = 10000, and the remaining 1000 is
    // the tax. The tax-free 5000 enters neither part.
    EXPECT_EQ(PanChitCsBuf.GcPctGum, Currency(10000));
    EXPECT_EQ(PanChitCsBuf.GcPctBuga, Currency(1000));
    EXPECT_EQ(WatGodsLogText(), QString());  // an empty buffer
}

TEST_F(SlipFromScreen, NegatingTwiceRestoresTheSaleAndKeepsPrices)
{
    SaleRecorder::putLine(1, 11, QStringLiteral("8801000000011"), 2, 1500, 2000);
    gcTotHab = Currency(3000);
    ScreenToPanChit();
    // Set by hand after the move, so that a payment field and a plain integer field also have a
    // value to negate.
    PanChitCsBuf.GcPctCard1 = Currency(3000);
    PanChitCsBuf.GiPctChk = 3;
    const QString before = PanChitToText();  // every field of the header and its lines
    NegateSale();
    EXPECT_EQ(PanChitCsBuf.GcPctHab, Currency(-3000));
    EXPECT_EQ(PanChitCsBuf.GiPctChk, -3);
    EXPECT_EQ(PanGodsCsBuf[1].GcPcgSu, Currency(-2));
    // The price keeps its sign, so quantity times price, -2 × 1500, still gives the negated
    // amount.
    EXPECT_EQ(PanGodsCsBuf[1].GcPcgDanga, Currency(1500));
    NegateSale();
    EXPECT_EQ(PanChitToText(), before);
}

// ---------------------------------------------------------------- stored slips

namespace {

class SlipStores : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs_ = std::make_unique<TwoDatabases>(db::Engine::SQLite);
        SaleRecorder::putLine(1, 11, QStringLiteral("8801000000011"), 1, 1000);
        SaleRecorder::putLine(3, 13, QStringLiteral("8801000000013"), 2, 500);
        gcTotHab = Currency(2000);
    }
    void TearDown() override
    {
        // A test's hook refers to a local variable of that test, so it is removed before another
        // test can run it.
        gSlipStoreHooks = {};
        dbs_.reset();
    }
    std::unique_ptr<TwoDatabases> dbs_;
};

}  // namespace

TEST_F(SlipStores, HeldSlipsReachTheMainDatabaseOnlyWhenParkedOnline)
{
    SaveWatSlip(1);  // the payment's copy
    // 2 marks the payment's copy, which stays in the POS database. A slip saved with 0 also goes
    // to TemChit and TemGods while online.
    EXPECT_EQ(WatChitCsBuf.GiWctSss9, 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs"), QStringLiteral("WcgChtNo = 1")), 2);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit")), 0);
    SaveWatSlip(0);
    EXPECT_EQ(WatChitCsBuf.GoWctChtNo, 2);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemGods")), 2);

    TwoDatabases::goOffline();
    SaveWatSlip(0);
    // The offline slip is the third one here, and no TemChit table appears in the POS database to
    // queue it.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs")), 3);
    EXPECT_EQ(goPosConn.tableExists(QStringLiteral("TemChit")), false);

    RemoveWatSlip(kToday, 1);
    RemoveWatSlip(kToday, 99);  // gone already: nothing, no error
    // Header and lines go together: three slips less number 1 leave two, and none of its lines
    // remain.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs")), 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs"), QStringLiteral("WcgChtNo = 1")), 0);
}

TEST_F(SlipStores, ScreenOutputAndDeliverySlips)
{
    SavePrtSlip();
    EXPECT_EQ(PrtChitCsBuf.GoPrtChtNo, 1);
    EXPECT_EQ(PrtGodsLogText(), QStringLiteral("1,11,1,1000,1000;2,13,2,500,1000;"));

    // The online probe switches to offline while the delivery slip is written: one more run.
    int runs = 0;
    // Going offline only on the first run lets the second one finish.
    gSlipStoreHooks.afterDeliveryWrite = [&runs] {
        if (++runs == 1)
            TwoDatabases::goOffline();
    };
    SaveBdlSlip();
    EXPECT_EQ(runs, 2);
    // Two runs but one row: the interrupted first run leaves no slip behind.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlChitCs")), 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("DlvChit")), 1);  // offline: the queue
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("DlvChit"), QStringLiteral("DlvJunsong = 0")), 1);
    EXPECT_EQ(BdlGodsLogText(), QStringLiteral("1,11,1,1000,1000;2,13,2,500,1000;"));
}
