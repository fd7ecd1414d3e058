// Slip numbers (the check number of an amount, the 8-digit slip date) and the slip readers.

#include "sale/untMainPanRead.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Checks the functions that turn amounts, dates and times into slip numbers, then the readers that
// load a stored slip into the global record buffers. The number tests need no database, at most
// globals such as gsWorkDate and giSetPosNo, which they set and put back. The reader tests store
// slips through those same buffers and the journal's insert functions, read them back by date and
// number, and look at both the return value and what the buffers hold. A reader answers 1 for a
// usable slip and 0 for a miss or a refused one.
TEST(untMainPanRead, CheckNumberOfAnAmount)
{
    // Digits are weighted 1 to 9 from the right and summed, and the expected value is the sum's
    // last two digits: 15000 gives 5×4 + 1×5 = 25, and 1234567890 gives 201, hence 1. A minus sign
    // changes nothing.
    const std::pair<Currency, int> cases[] = {
        {Currency(15000), 25},
        {Currency(12345), 35},
        {Currency::fromWhole(1234567890), 1},  // the tenth digit from the right weighs 1 again
        {Currency(-15000), 25},
        {Currency(0), 0},
        {Currency::fromRaw(15000), 8},          // "1.5": 5×1, the "." uses up weight 2, 1×3
        {Currency::fromWhole(9999999999), 14},  // 9 × (1 + 2 + .. + 9 + 1) = 414
    };
    for (const auto& [amount, check] : cases)
        EXPECT_EQ(SlipCheckNo(amount), check) << amount.toString().toStdString();
}

TEST(untMainPanRead, SixDigitDatesTakeTheWorkDatesCentury)
{
    gsWorkDate = QStringLiteral("20251231");
    EXPECT_EQ(FullDate8(QStringLiteral("250101")), QStringLiteral("20250101"));
    EXPECT_EQ(FullDate8(QStringLiteral("20250101")), QStringLiteral("20250101"));
    EXPECT_EQ(FullDate8(QStringLiteral("2501")), QStringLiteral("2501"));
    // No fixture restores this global for the plain tests, so a test that sets it also clears it.
    gsWorkDate.clear();
}

TEST(untMainPanRead, FirstChitNumberFromTheTimeAndTheCounter)
{
    // The hour and minute stay, and two digits derived from the counter number replace the
    // seconds: 142536 becomes 142530 at counter 3 and 142515 at counter 11. Counters can share an
    // ending, as 13 and 23 do with 35.
    const std::pair<int, int> cases[] = {{3, 142530},  {10, 142500}, {11, 142515},
                                         {13, 142535}, {23, 142535}, {20, 142505}};
    for (const auto& [pos, no] : cases) {
        giSetPosNo = pos;
        EXPECT_EQ(ChitNoFromTime(QStringLiteral("142536")), no) << pos;
    }
    giSetPosNo = 12;
    // The result is a number, so the leading zero of 090500 drops out and five digits remain.
    EXPECT_EQ(ChitNoFromTime(QStringLiteral("090500")), 90525);
    giSetPosNo = 10;
    // Counter 10 ends in 00, which in the first minute of the day would give 0; the result is 1
    // instead.
    EXPECT_EQ(ChitNoFromTime(QStringLiteral("000059")), 1);  // "000000" is no number
    giSetPosNo = 0;
}

TEST(untMainPanRead, CenturyOfATwoDigitYear)
{
    gsWorkDate = QStringLiteral("20250601");
    EXPECT_EQ(CenturyOfYy(QStringLiteral("991231")), QStringLiteral("19"));
    EXPECT_EQ(CenturyOfYy(QStringLiteral("250101")), QStringLiteral("20"));
    // 26 lies past the work date's year 25 and is read as 1926, while 25 itself still counts as
    // 2025.
    EXPECT_EQ(CenturyOfYy(QStringLiteral("260101")), QStringLiteral("19"));
    EXPECT_EQ(CenturyOfYy(QStringLiteral("000101")), QStringLiteral("20"));
    gsWorkDate.clear();
}

// ---------------------------------------------------------------- slip readers

namespace {

// Must stay the same day as the numbers in today(), because the readers look slips up by this
// date.
const QString kReadDay = QStringLiteral("20261212");

// Year, month, day and date of a slip record := today.
template <class R>
void today(R& r)
{
    testsupport::setSlipDate(r, 2026, 12, 12);
}

// The POS database with the journal tables, offline (the main connection shares its session).
class SlipReaders : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base class may skip the test; no database is set up then, though gtest still calls
        // TearDown.
        if (IsSkipped())
            return;
        db_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = db_->connect();
        for (const char* t : {"PsnCode", "CstCode", "TrsCode", "PanChitCs", "PanGodsCs", "PanMoneyCs", "WatChitCs",
                              "WatGodsCs", "BdlChitCs", "BdlGodsCs", "PrtChitCs", "PrtGodsCs", "TemDataCs"})
            CreateTable(goPosConn, *FindTableDef(QString::fromLatin1(t)));
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
        gsWorkDate = kReadDay;
        ResetJournal();
    }
    void TearDown() override
    {
        // Both connections are closed before db_ goes, since the fixture's members are destroyed
        // only after TearDown.
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        giPanHelpSelt = 0;
        // The reader installed by a test captures a local variable by reference, so it must not
        // outlive that test.
        TextToPanChit = nullptr;
        gsWorkDate.clear();
        ResetJournal();
    }

    // Sale slip chtNo of kReadDay with the given line amounts and header total; returned slips
    // carry PctSss6.
    static void storeSale(int chtNo, Currency total, const QList<int>& amounts, int returnedBy = 0)
    {
        // The buffers are the input of the inserts; clearing them keeps lines of an earlier,
        // longer slip out of this one.
        ClearPanChitCs();
        ClearPanGodsCs();
        TPanChitCs& h = PanChitCsBuf;
        today(h);
        h.GoPctChtNo = chtNo;
        h.GcPctHab = total;
        h.GiPctSss6 = returnedBy;
        for (int i = 0; i < amounts.size(); ++i) {
            // Line buffers are used from index 1, and the keys start at 100 because a zero key
            // means an empty line.
            TPanGodsCs& l = PanGodsCsBuf[i + 1];
            today(l);
            l.GiPcgSeqNo = i + 1;
            l.GcPcgGdsKey = Currency(100 + i);
            l.GcPcgHab = Currency(amounts[i]);
        }
        InsertPanChitCs(0);
        InsertPanGodsCs(0);
        ResetJournal();
    }

    std::unique_ptr<testsupport::TempDatabase> db_;
};

}  // namespace

TEST_P(SlipReaders, SaleSlipIsFoundOnlyWhenItsLinesAddUpAndItPassesTheFilter)
{
    storeSale(101, Currency(3000), {1000, 2000});
    storeSale(102, Currency(3001), {1000, 2000});  // lines one won short of the total
    storeSale(103, Currency(500), {500}, 7);       // returned already
    storeSale(104, Currency(0), {});               // a header without lines

    EXPECT_EQ(ReadPanSlip(kReadDay, 101, PanSlipJournal, PanChitCsFilter::All), 1);
    EXPECT_EQ(PanGodsCsBuf[2].GcPcgHab, Currency(2000));
    // The six-digit date takes its century from gsWorkDate and finds the same slip.
    EXPECT_EQ(ReadPanSlip(QStringLiteral("261212"), 101, PanSlipJournal, PanChitCsFilter::All), 1);

    EXPECT_EQ(ReadPanSlip(kReadDay, 102, PanSlipJournal, PanChitCsFilter::All), 0);
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 102);  // stays loaded, but not consistent

    EXPECT_EQ(ReadPanSlip(kReadDay, 103, PanSlipJournal, PanChitCsFilter::All), 1);
    // The 7 in PctSss6 shuts the slip out of Returnable but not out of All.
    EXPECT_EQ(ReadPanSlip(kReadDay, 103, PanSlipJournal, PanChitCsFilter::Returnable), 0);
    // No lines add up to 0, which equals the total, yet a header alone is not accepted as a slip.
    EXPECT_EQ(ReadPanSlip(kReadDay, 104, PanSlipJournal, PanChitCsFilter::All), 0);

    // A miss clears what an earlier read left.
    EXPECT_EQ(ReadPanSlip(kReadDay, 999, PanSlipJournal, PanChitCsFilter::All), 0);
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 0);
    EXPECT_TRUE(PanGodsCsBuf[1].GcPcgGdsKey.isZero());

    giPanHelpSelt = 1;
    EXPECT_EQ(PanChitFilter(), PanChitCsFilter::Returnable);
    giPanHelpSelt = 6;
    EXPECT_EQ(PanChitFilter(), PanChitCsFilter::All);
}

TEST_P(SlipReaders, SnapshotSourceGoesThroughItsReader)
{
    storeSale(101, Currency(3000), {1000, 2000});
    // Slip 101 is in the journal, but the snapshot source does not fall back to it.
    EXPECT_EQ(ReadPanSlip(kReadDay, 101, PanSlipSnapshot, PanChitCsFilter::All), 0);  // none installed

    QList<int> asked;
    // The reader reports success through the buffers and PanChitCsCount. Its one line of 700
    // equals the header total, so the slip also adds up.
    TextToPanChit = [&](int year, int mon, int day, int chtNo, PanChitCsFilter filter) {
        asked = {year, mon, day, chtNo, static_cast<int>(filter)};
        PanChitCsBuf.GoPctChtNo = chtNo;
        PanChitCsBuf.GcPctHab = Currency(700);
        PanGodsCsBuf[1].GcPcgGdsKey = Currency(1);
        PanGodsCsBuf[1].GcPcgHab = Currency(700);
        PanChitCsCount = 1;
    };
    EXPECT_EQ(ReadPanSlip(QStringLiteral("261212"), 55, PanSlipSnapshot, PanChitCsFilter::NoCustomer), 1);
    // The date arrives widened to eight digits and split into its parts; 3 is the value of
    // NoCustomer.
    EXPECT_EQ(asked, (QList<int>{2026, 12, 12, 55, 3}));
}

TEST_P(SlipReaders, OtherSlipKindsAndRecords)
{
    ClearWatChitCs();
    today(WatChitCsBuf);
    InsertWatChitCs();  // number 1, no lines
    ClearBdlChitCs();
    today(BdlChitCsBuf);
    InsertBdlChitCs();
    ClearPrtChitCs();
    today(PrtChitCsBuf);
    InsertPrtChitCs();
    // Two money rows for the same sale slip 77, numbered 1 and 2 by the insert, so that a lookup
    // by sale slip has two candidates.
    for (int no : {1, 2}) {
        ClearPanMoneyCs();
        today(PanMoneyCsBuf);
        PanMoneyCsBuf.GsPmoChtDate = QStringLiteral("20261211");
        PanMoneyCsBuf.GoPmoChtNo = 77;
        PanMoneyCsBuf.GcPmoMoney = Currency(1000 * no);
        InsertPanMoneyCs();
    }
    ClearTemDataCs();
    today(TemDataCsBuf);
    InsertTemDataCs();
    ResetJournal();

    EXPECT_EQ(ReadWatSlip(kReadDay, 1), 1);  // found without lines
    EXPECT_EQ(ReadWatSlip(kReadDay, 2), 0);
    EXPECT_EQ(WatChitCsBuf.GoWctChtNo, 0);
    EXPECT_EQ(ReadBdlSlip(QStringLiteral("261212"), 1), 1);
    EXPECT_EQ(ReadBdlSlip(kReadDay, 2), 0);
    EXPECT_EQ(ReadPrtSlip(kReadDay, 1), 1);
    // Four digits are not widened to a full date, so nothing is found although slip 1 exists.
    EXPECT_EQ(ReadPrtSlip(QStringLiteral("2612"), 1), 0);
    // With 0 as the last argument the number is the money slip's own; with 1 the date and number
    // are those of the sale slip.
    EXPECT_EQ(ReadPanMoneySlip(kReadDay, 1, 0), 1);
    EXPECT_EQ(PanMoneyCsBuf.GcPmoMoney, Currency(1000));
    EXPECT_EQ(ReadPanMoneySlip(QStringLiteral("20261211"), 77, 1), 1);  // by the sale slip: the last row
    EXPECT_EQ(PanMoneyCsBuf.GcPmoMoney, Currency(2000));
    EXPECT_EQ(ReadPanMoneySlip(kReadDay, 3, 0), 0);
    EXPECT_TRUE(PanMoneyCsBuf.GcPmoMoney.isZero());
    EXPECT_EQ(ReadTemDataSlip(kReadDay, 1), 1);
    EXPECT_EQ(ReadTemDataSlip(kReadDay, 2), 0);
}

// gtest runs TEST_P bodies only through an instantiation; the plain tests above do not depend on
// it.
KORVANE_INSTANTIATE_ENGINES(SlipReaders);
