// The customer purchase history on both engines: the slips of one customer in one month up to
// the end date, each before its lines in the order of the integer keys, the month's own tables
// when the shop splits them, the cells and colours of the rows, the customer loaded without
// touching the sale's, and the receipt reissued from the main database.

#include "backoffice/untCstGods.h"

#include "backoffice/CstGodsTestSupport.h"
#include "foundation/untRegistry.h"
#include "printing/untPrinter.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace cstgodstest;

const Day kToday{2026, 3, 20};

// Gives each test its own seeded databases and puts the printing globals back, since the reprint
// test changes them.
class CstGodsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp leaves just that function, so it has to be checked here
        // before any database is created.
        if (IsSkipped())
            return;
        dbs_ = std::make_unique<pickertest::PickerDatabases>(GetParam(), kToday);
        seedMain(*dbs_);
    }
    void TearDown() override
    {
        // Also runs after a skipped set-up, where the pointer is still null and reset does
        // nothing.
        dbs_.reset();
        resetGlobals();
        giSetPrint = 0;
        gsSetPrnPort.clear();
        // The hook is a global that the reprint test points at its own lambda; left in place, it
        // would feed made-up slips to later tests.
        TextToPanChit = nullptr;
    }

    static QStringList keysOf(const std::vector<CstGodsRow>& rows)
    {
        QStringList out;
        for (const CstGodsRow& r : rows)
            out << QStringLiteral("%1-%2-%3").arg(r.date8).arg(r.chtNo).arg(r.seqNo);
        return out;
    }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_P(CstGodsTest, EachSlipOfTheMonthComesBeforeItsLines)
{
    addTwoSlips();

    // The end date itself counts: the slip of 15 March is listed. The date sorts before the slip
    // number, so slip 100 of 2 March precedes slip 9 of 15 March.
    const std::vector<CstGodsRow> rows = ReadCstGodsRows(CstGodsPeriodOf(2026, 3, 15), kCustomer);
    EXPECT_EQ(keysOf(rows), texts({"20260302-100-0", "20260302-100-1", "20260302-100-2", "20260302-100-3",
                                   "20260315-9-0", "20260315-9-1"}));
    ASSERT_EQ(rows.size(), 6U);

    const QStringList slip = CstGodsCells(rows[0]);
    // A fatal check, because the cells are then addressed by position and a shorter list would
    // fail in misleading ways.
    ASSERT_EQ(slip.size(), kCstGodsCols);
    EXPECT_EQ(slip.mid(0, 6), texts({"20260302", "100", "전표", "거래처", "김고객", ""}));
    EXPECT_EQ(slip.mid(6, 9), texts({"", "", "", "6,000", "6,000", "0", "0", "0", "○"}));
    EXPECT_EQ(slip.mid(15), texts({"2026-03-02", "12:00:00", "1", "7", "이직원", ""}));
    EXPECT_EQ(CstGodsCells(rows[4])[14], QString());  // PctSss5 2: no mark

    // A line fills the first nine cells, here 2 times 1,500 giving 3,000, and leaves the rest
    // blank, while a slip row keeps its amounts from the tenth cell on.
    const QStringList line = CstGodsCells(rows[2]);
    ASSERT_EQ(line.size(), kCstGodsCols);
    EXPECT_EQ(line.mid(0, 10),
              texts({"20260302", "100", "2", "2512345000123", "돼지고기", "1kg", "2", "1,500", "3,000", ""}));
    EXPECT_TRUE(line.mid(10).join(QString()).isEmpty());

    // The weighed article's barcode (scale prefix "25") is marked; the others are not.
    EXPECT_TRUE(CstGodsScaleBarcode(rows[2]));
    EXPECT_FALSE(CstGodsScaleBarcode(rows[1]));
    EXPECT_FALSE(CstGodsScaleBarcode(rows[0]));
}

TEST_P(CstGodsTest, MonthlyTablesOfTheEndDatesMonth)
{
    // The suffix is the two-digit year and the month, so March 2026 reads 2603. Tables for two
    // months exist side by side to show that the period's end date picks between them.
    createSalesTables(QStringLiteral("2603"));
    createSalesTables(QStringLiteral("2602"));
    // Switches the reading to the monthly tables. Slip 77 sits in the undivided table with the
    // same date and customer as slip 31, so a read from the wrong table would show it.
    giKibMultiTable = 1;
    addSlip({2026, 3, 4}, 31, 5, 100, QStringLiteral("2603"));
    addGodsLine({2026, 3, 4}, 31, 1, 11, 100, QStringLiteral("2603"));
    addSlip({2026, 3, 4}, 77, 5, 100);  // the undivided table is not read
    addSlip({2026, 2, 4}, 22, 5, 100, QStringLiteral("2602"));

    EXPECT_EQ(keysOf(ReadCstGodsRows(CstGodsPeriodOf(2026, 3, 31), kCustomer)),
              texts({"20260304-31-0", "20260304-31-1"}));
    EXPECT_EQ(keysOf(ReadCstGodsRows(CstGodsPeriodOf(2026, 2, 28), kCustomer)), texts({"20260204-22-0"}));
}

TEST_P(CstGodsTest, LoadingACustomerLeavesTheSalesCustomer)
{
    // The marker customer 99 stands for the one of a sale in progress; it must be unchanged after
    // three loads, including the one that finds nothing.
    ClearCstCode();
    CstCodeBuf.GcCcdKey = Currency(99);
    CstCodeBuf.GsCcdName = QStringLiteral("판매 중");

    // The first argument is the key and the second the number, with a zero Currency for the one
    // not used. An unknown number gives a zero key and an empty name rather than an error.
    const CstGodsCustomer byNo = LoadCstGodsCustomer(Currency(), Currency(1005));
    EXPECT_EQ(byNo.key, kCustomer);
    EXPECT_EQ(byNo.name, QStringLiteral("김고객"));
    EXPECT_EQ(byNo.comp, QStringLiteral("한빛상사"));
    EXPECT_EQ(LoadCstGodsCustomer(kCustomer, Currency()).no, Currency(1005));
    const CstGodsCustomer none = LoadCstGodsCustomer(Currency(), Currency(4242));
    EXPECT_TRUE(none.key.isZero());
    EXPECT_TRUE(none.name.isEmpty());

    EXPECT_EQ(CstCodeBuf.GcCcdKey, Currency(99));
    EXPECT_EQ(CstCodeBuf.GsCcdName, QStringLiteral("판매 중"));
}

TEST_P(CstGodsTest, ReprintFromTheMainDatabaseAfterAYes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString capture = dir.filePath(QStringLiteral("receipt.prn"));
    QFile f(capture);
    // Creates the file empty, so that a size of 0 later proves that nothing was printed. The
    // device setting below sends LPT1 to this file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture);
    gsSetPrnPort = QStringLiteral("LPT1");
    giSetPrint = 4;
    PrnCodesInit();
    // Replaces the reading of a slip: number 100 fills the buffers with one slip and one line of
    // 500, and any other number leaves them alone, which is the not-found case.
    TextToPanChit = [](int, int, int, int chtNo, PanChitCsFilter) {
        if (chtNo != 100)
            return;
        PanChitCsBuf.GoPctChtNo = chtNo;
        PanChitCsBuf.GcPctHab = Currency(500);
        PanGodsCsBuf[1].GcPcgGdsKey = Currency(1);
        PanGodsCsBuf[1].GcPcgHab = Currency(500);
        PanChitCsCount = 1;
        PanGodsCsCount = 1;
    };
    // The reprint works through the same global buffer, so this marker must be back in place when
    // it has finished.
    PanChitCsBuf.GoPctChtNo = 777;  // the sale in progress
    const auto logRows = [] { return pickertest::countRows(goMainConn, QStringLiteral("PosLogs")); };

    QStringList asked;
    // Builds the callback that stands in for the question box: it records the question and returns
    // the chosen answer.
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };
    // Not found: nothing is asked.
    EXPECT_FALSE(CstGodsReprint(QStringLiteral("20260302"), 55, answer(true)));
    EXPECT_TRUE(asked.isEmpty());
    // A no prints and logs nothing.
    EXPECT_FALSE(CstGodsReprint(QStringLiteral("20260302"), 100, answer(false)));
    EXPECT_EQ(QFileInfo(capture).size(), 0);
    EXPECT_EQ(logRows(), 0);
    // A yes prints and logs.
    EXPECT_TRUE(CstGodsReprint(QStringLiteral("20260302"), 100, answer(true)));
    // Two questions for three calls: one from the no, one from the yes, none from the slip that
    // was not found.
    EXPECT_EQ(asked, texts({"* 영수증M을 출력할까요 ?", "* 영수증M을 출력할까요 ?"}));
    EXPECT_GT(QFileInfo(capture).size(), 0);
    const db::Recordset log = goMainConn.query(QStringLiteral("SELECT PlgSel, PlgText1, PlgText2 FROM PosLogs"));
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.value(QStringLiteral("PlgSel")).toInt(), 903);
    EXPECT_EQ(log.value(QStringLiteral("PlgText2")).toString().trimmed(), QStringLiteral("영수증출력M"));
    EXPECT_EQ(log.value(QStringLiteral("PlgText1")).toString().trimmed(), QStringLiteral("전표번호:20260302-100"));
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 777);
}

KORVANE_INSTANTIATE_ENGINES(CstGodsTest);
