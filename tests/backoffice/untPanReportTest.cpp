// The day's sales reports over the journal on both engines: a day with sales, a return and its
// sale, a cash receipt and a slip whose cashier has no staff row; by slip (totals), by slip and
// goods line (interleaving), by cashier (the missing-cashier group first) and by hour (the
// average per slip); a returns-only day; the reissue from a report.

#include "backoffice/untPanReport.h"

#include "backoffice/PickerTestSupport.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using pickertest::addChit;
using pickertest::addLine;
using pickertest::Day;

namespace {

// SetUp gives this day to PickerDatabases too. The returns-only day holds a single slip, so its
// report cannot mix with the four slips here.
const Day kDay{2026, 1, 5};
const Day kReturnsDay{2026, 1, 6};

// Columns count from 1, as in the reports. value() gives an empty string past the end of a row, so
// a missing cell shows up as a failed comparison instead of an out-of-range access.
QStringList column(const std::vector<PanReportRow>& rows, int col)
{
    QStringList out;
    for (const PanReportRow& r : rows)
        out << r.cells.value(col - 1);
    return out;
}

class SalesReports : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        dbs_ = std::make_unique<pickertest::PickerDatabases>(GetParam(), kDay);
        gsJulPrefix1 = u"21"_s;
        // Keys and numbers run in opposite order: key 11 is cashier 3 and key 12 is cashier 1. A
        // report sorted by key instead of by number would therefore fail.
        for (auto [key, no, name] : {std::tuple{11, 3, u"김점원"_s}, std::tuple{12, 1, u"이점원"_s}})
            testsupport::addRow(goPosConn, u"PsnCode"_s, {{u"PcdKey"_s, key}, {u"PcdNo"_s, no}, {u"PcdName"_s, name}});
        testsupport::addRow(goPosConn, u"CstCode"_s, {{u"CcdKey"_s, 55}, {u"CcdNo"_s, 9}, {u"CcdName"_s, u"홍길동"_s}});
        // The extra columns come by value because the lambda adds the cashier, amount and time to
        // them before passing them on.
        const auto chit = [](Day d, int no, int psn, int hab, const char* time, std::map<QString, QVariant> more) {
            more[u"PctPsnKey"_s] = psn;
            more[u"PctHab"_s] = hab;
            more[u"PctWrtTime"_s] = QString::fromLatin1(time);
            addChit(goPosConn, u"PanChitCs"_s, u"Pct"_s, d, no, std::move(more));
        };
        // A sale with a cash receipt, delivered; a sale and its return; a slip without a staff row.
        chit(kDay, 1, 11, 2000, "091500",
             {{u"PctMoney"_s, 2000}, {u"PctMoneyBillNo"_s, 5}, {u"PctCstKey"_s, 55}, {u"PctBdlPrintCnt"_s, 1}});
        // Slips 2 and 3 name each other: PctSss6 holds the other slip's number and PctSss7 its
        // date. That pair becomes the link text, such as 260105-000003.
        chit(kDay, 2, 12, 3000, "093000", {{u"PctCard"_s, 3000}, {u"PctSss6"_s, 3}, {u"PctSss7"_s, 20260105}});
        chit(kDay, 3, 12, -3000, "101000", {{u"PctCard"_s, -3000}, {u"PctSss6"_s, 2}, {u"PctSss7"_s, 20260105}});
        chit(kDay, 4, 99, 5000, "094500", {{u"PctMoney"_s, 5000}});
        chit(kReturnsDay, 1, 11, -4000, "120000", {{u"PctMoney"_s, -4000}});
        testsupport::addRow(
            goPosConn, u"GdsCode"_s,
            {{u"GcdKey"_s, 700}, {u"GcdNo"_s, 10010001}, {u"GcdName"_s, u"우유"_s}, {u"GcdKyg"_s, u"1L"_s}});
        addLine(goPosConn, u"PanGodsCs"_s, u"Pcg"_s, kDay, 1, 2, 700, u"2100001000500"_s,
                {{u"PcgSu"_s, 1}, {u"PcgDanga"_s, 500}, {u"PcgHab"_s, 500}});
        addLine(goPosConn, u"PanGodsCs"_s, u"Pcg"_s, kDay, 1, 1, 700, u"8801111111111"_s,
                {{u"PcgSu"_s, 3}, {u"PcgDanga"_s, 500}, {u"PcgHab"_s, 1500}});
        addLine(goPosConn, u"PanGodsCs"_s, u"Pcg"_s, kDay, 2, 1, 700, u"8801111111111"_s, {{u"PcgHab"_s, 3000}});
        // Neither slip 8 nor goods 701 has a row of its own. The goods report must still list the
        // line, with an empty name.
        addLine(goPosConn, u"PanGodsCs"_s, u"Pcg"_s, kDay, 8, 1, 701, u"8802222222222"_s, {{u"PcgHab"_s, 100}});
    }
    void TearDown() override
    {
        // The prefix is a global and would carry over into later tests if it were not cleared.
        dbs_.reset();
        gsJulPrefix1.clear();
    }
    static LookupDate day(Day d) { return {d.year, d.mon, d.day}; }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_P(SalesReports, BySlipWithTotals)
{
    const PanReport r = ReadPanChitReport(day(kDay));
    ASSERT_EQ(column(r.rows, 1), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // The cashier cell shows the staff number 3, not the key 11 stored in the slip.
    EXPECT_EQ(r.rows[0].cells,
              (QStringList{u"1"_s, u"홍길동"_s, QString(), u"2,000"_s, u"2,000"_s, u"0"_s, u"0"_s, u"0"_s, u"2,000"_s,
                           u"○"_s, QString(), u"2026-01-05"_s, u"09:15:00"_s, u"3"_s, u"김점원"_s, QString()}));
    EXPECT_EQ(column(r.rows, 11), (QStringList{QString(), u"260105-000003"_s, u"260105-000002"_s, QString()}));
    EXPECT_EQ(column(r.rows, 6), (QStringList{u"0"_s, u"3,000"_s, u"-3,000"_s, u"0"_s}));
    // The return counts as a slip and enters with its sign: 2,000 + 3,000 - 3,000 + 5,000 = 7,000
    // over 4 slips. Cash is 2,000 + 5,000, and the card amounts cancel to 0.
    EXPECT_EQ(r.totals.mid(0, 9), (QStringList{u"4"_s, u"[ 합계 금액 ]"_s, QString(), u"7,000"_s, u"7,000"_s, u"0"_s,
                                               u"0"_s, u"0"_s, u"2,000"_s}));
    EXPECT_EQ(r.totals.size(), 16);
    // A day without slips gives an empty totals list, not a row of zeros.
    EXPECT_TRUE(ReadPanChitReport({2026, 1, 7}).totals.isEmpty());
}

TEST_P(SalesReports, SlipHeadersInterleaveWithTheirLines)
{
    const std::vector<PanReportRow> rows = ReadPanGodsReport(day(kDay));
    EXPECT_EQ(column(rows, 1),
              (QStringList{u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"3"_s, u"4"_s, u"8"_s}));  // slip 8 has no header
    EXPECT_EQ(column(rows, 2),
              (QStringList{u"전표  "_s, u"1"_s, u"2"_s, u"전표  "_s, u"1"_s, u"전표  "_s, u"전표  "_s, u"1"_s}));
    EXPECT_TRUE(rows[0].header && !rows[1].header);
    EXPECT_EQ(rows[0].cells.size(), 22);
    EXPECT_EQ(rows[0].cells.mid(2, 2), (QStringList{QString(), u"홍길동"_s}));
    // These are the same seven cells as columns 4 to 10 of the report by slip.
    EXPECT_EQ(rows[0].cells.mid(8, 7),
              (QStringList{u"2,000"_s, u"2,000"_s, u"0"_s, u"0"_s, u"0"_s, u"2,000"_s, u"○"_s}));
    EXPECT_EQ(rows[1].cells.mid(2, 6),
              (QStringList{u"8801111111111"_s, u"우유"_s, u"1L"_s, u"3"_s, u"500"_s, u"1,500"_s}));
    EXPECT_EQ(rows[7].cells.at(3), QString());  // goods without a row
    EXPECT_FALSE(rows[1].scaleBarcode);
    EXPECT_TRUE(rows[2].scaleBarcode);
}

TEST_P(SalesReports, ByCashierAndByHour)
{
    const PanReport list = ReadPanListReport(day(kDay));
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_EQ(list.rows[0].cells, (QStringList{u"0"_s, QString(), u"1"_s, u"5,000"_s, u"5,000"_s, u"0"_s, u"0"_s,
                                               u"0"_s, u"0"_s, u"0"_s, QString()}));  // no staff row: first
    // Cashier 1 made the sale and its return, so two slips net to 0. The returned 3,000 is visible
    // only in the returns column.
    EXPECT_EQ(list.rows[1].cells.mid(0, 4), (QStringList{u"1"_s, u"이점원"_s, u"2"_s, u"0"_s}));
    EXPECT_EQ(list.rows[1].cells.at(8), u"-3,000"_s);  // returns
    EXPECT_EQ(list.rows[2].cells.at(9), u"2,000"_s);   // cash with a receipt
    EXPECT_EQ(list.totals, (QStringList{u"합 계"_s, u"[ 합계 금액 ]"_s, u"4"_s, u"7,000"_s, u"7,000"_s, u"0"_s, u"0"_s,
                                        u"0"_s, u"-3,000"_s, u"2,000"_s, QString()}));

    const PanReport time = ReadPanTimeReport(day(kDay));
    EXPECT_EQ(column(time.rows, 1), (QStringList{u"09:00~09:59"_s, u"10:00~10:59"_s}));
    // The slips of 09:15, 09:30 and 09:45 add up to 2,000 + 3,000 + 5,000, and the average drops
    // the fraction.
    EXPECT_EQ(time.rows[0].cells.mid(1, 3), (QStringList{u"3"_s, u"3,333"_s, u"10,000"_s}));  // 10,000 / 3
    EXPECT_EQ(time.rows[1].cells.mid(1, 3), (QStringList{u"1"_s, u"-3,000"_s, u"-3,000"_s}));
    // The total average is 7,000 / 4 = 1,750, taken from the totals and not from the averages of
    // the two hours.
    EXPECT_EQ(time.totals.mid(0, 4), (QStringList{u"[ 합계금액 ]"_s, u"4"_s, u"1,750"_s, u"7,000"_s}));

    // A day of returns only: negative sales and the same amount as returns.
    const PanReport returns = ReadPanListReport(day(kReturnsDay));
    ASSERT_EQ(returns.rows.size(), 1u);
    EXPECT_EQ(returns.rows[0].cells.at(3), u"-4,000"_s);
    EXPECT_EQ(returns.rows[0].cells.at(8), u"-4,000"_s);
}

// The TEST_P bodies run only through this instantiation, which supplies the engine that GetParam()
// returns.
KORVANE_INSTANTIATE_ENGINES(SalesReports);
