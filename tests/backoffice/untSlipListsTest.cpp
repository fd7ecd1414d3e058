// The slip lists of the pickers: the day toggle, the held, sale and cash-receipt lists with
// their conditions, colours and typed rows, closing a held slip, the reprint by date and number
// and the goods of each slip kind.

#include "backoffice/PickerTestSupport.h"
#include "backoffice/untBdlHelp.h"
#include "backoffice/untGdsList.h"
#include "backoffice/untLookupList.h"
#include "backoffice/untMnyHelp.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using pickertest::addChit;
using pickertest::addLine;
using pickertest::countRows;
using pickertest::Day;

TEST(LookupList, DayBeforeAcrossMonthYearAndLeapDay)
{
    // 2024 is a leap year and 2025 is not, so the 1st of March goes back to the 29th in one and to
    // the 28th in the other. The other pairs cross a year end, stay inside a month and cross a
    // month of 30 days.
    const std::pair<LookupDate, LookupDate> cases[] = {
        {{2024, 3, 1}, {2024, 2, 29}},    {{2025, 3, 1}, {2025, 2, 28}}, {{2026, 1, 1}, {2025, 12, 31}},
        {{2026, 12, 12}, {2026, 12, 11}}, {{2026, 5, 1}, {2026, 4, 30}},
    };
    for (const auto& [day, before] : cases)
        EXPECT_EQ(PreviousDay(day), before) << day.date8().toStdString();

    pickertest::PickerDatabases::setToday({2024, 3, 1});
    // The flag selects the day before the work date; false keeps the work date itself.
    EXPECT_EQ(LookupQueryDate(false).date8(), QStringLiteral("20240301"));
    EXPECT_EQ(LookupQueryDate(true).date8(), QStringLiteral("20240229"));
    // The work date is a global, so it is emptied again for the tests that follow.
    gsWorkDate.clear();
}

TEST(LookupList, CellTexts)
{
    EXPECT_EQ(LookupShortDate(QStringLiteral("20261212")), QStringLiteral("26-12-12"));
    // Any count above zero would be shown as a number elsewhere; here 3 gives the plain mark and 0
    // an empty cell.
    EXPECT_EQ(LookupMark(3), QStringLiteral("○"));
    EXPECT_EQ(LookupMark(0), QString());
    // Keys are padded with zeros to ten digits, but key 0 means no one and gives an empty cell.
    EXPECT_EQ(LookupKey10(Currency(1234)), QStringLiteral("0000001234"));
    EXPECT_EQ(LookupKey10(Currency(0)), QString());
    // A name is shown as it is. Without a name, the key decides: a key other than 0 gives the
    // "new" mark, and key 0 stays empty.
    EXPECT_EQ(LookupKeyName(QString(), Currency(5)), QStringLiteral("*신규*"));
    EXPECT_EQ(LookupKeyName(QString(), Currency(0)), QString());
    EXPECT_EQ(LookupKeyName(QStringLiteral("김"), Currency(5)), QStringLiteral("김"));
}

TEST(PanHelp, PurposesCaptionsAndDates)
{
    struct Case {
        int seek, selt;
        const char* suffix;
        const char* enter;
        bool delivery;
    };
    // Purpose 6 appears twice because its second value picks between issuing and cancelling a cash
    // receipt, which changes both captions. Purpose 9 is the one case here with the delivery flag,
    // and 3 gets no texts at all.
    const Case cases[] = {
        {0, 0, "", "Ent : 영수증", false},
        {4, 0, "", "Ent : 불러오기", false},
        {5, 1, " (+)", "Ent : 반품작업", false},
        {6, 4, " (+,현금영수X)", "Ent : 현금영수", false},
        {6, 5, " (+,현금영수O)", "Ent : 영수취소", false},
        {7, 2, " (+,외상,미정산)", "Ent : 입금작업", false},
        {8, 3, " (고객없음)", "Ent : 점수추가", false},
        {9, 0, "", "Ent : 배달출력", true},
        {3, 0, "", "", false},
    };
    for (const Case& c : cases) {
        const PanHelpPurpose p = PanHelpPurposeOf(c.seek, c.selt);
        EXPECT_EQ(p.captionSuffix, QString::fromUtf8(c.suffix)) << c.seek;
        EXPECT_EQ(p.enterCaption, QString::fromUtf8(c.enter)) << c.seek;
        EXPECT_EQ(p.delivery, c.delivery) << c.seek;
    }

    gsWorkDate = QStringLiteral("20260315");
    // The two digits are compared with the year of the work date. 26 is not later than 26, so it
    // stays in this century, while 99 is later and falls into the last one.
    EXPECT_EQ(CenturyOfYy(QStringLiteral("260101")), QStringLiteral("20"));
    EXPECT_EQ(CenturyOfYy(QStringLiteral("991231")), QStringLiteral("19"));  // later than 26: last century
    gsWorkDate.clear();

    for (const char* good : {"20240229", "20261231"})
        EXPECT_TRUE(IsCalendarDate8(QString::fromLatin1(good))) << good;
    // The bad dates are the 29th of February in a common year, month 13, day 00, seven digits,
    // eight characters with dashes, an empty text and full-width digits. The last ones are digits
    // to Unicode, so the check has to accept ASCII digits only.
    for (const char* bad : {"20250229", "20261301", "20261200", "2026121", "2026-1-1", "", "２０２６１２１２"})
        EXPECT_FALSE(IsCalendarDate8(QString::fromUtf8(bad))) << bad;
}

// ---------------------------------------------------------------- lists on both engines

namespace {

// The 1st of March makes the day toggle cross a month end in every list test that uses it.
const Day kListDay{2026, 3, 1};
const Day kYesterday{2026, 2, 28};

class SlipLists : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        dbs_ = std::make_unique<pickertest::PickerDatabases>(GetParam(), kListDay);
        // Key 70 is the only customer added here, so tests that need a name in a list use it.
        testsupport::addRow(goPosConn, QStringLiteral("CstCode"),
                            {{QStringLiteral("CcdKey"), 70}, {QStringLiteral("CcdName"), QStringLiteral("홍길동")}});
    }
    void TearDown() override
    {
        dbs_.reset();
        // The list selection and the reader hook are globals, so they are put back for the next
        // test.
        giPanHelpSelt = 0;
        TextToPanChit = nullptr;
    }

    // Keeps the order of the rows, so one comparison checks both which slips are listed and how
    // they are sorted.
    static QList<int> numbers(const std::vector<SlipListRow>& rows)
    {
        QList<int> out;
        for (const SlipListRow& r : rows)
            out << r.chtNo;
        return out;
    }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_P(SlipLists, HeldListNormalOrAllWithMarksColoursAndTypedRows)
{
    const QString W = QStringLiteral("Wct");
    // Stored as 3, 1, 2, so the ascending order of the list cannot come from insertion. WctSss9 is
    // 2 here, 1 on slip 2 and left to the helper on slip 1.
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 3, {{W + QStringLiteral("Sss9"), 2}});
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 1,
            {{W + QStringLiteral("Hab"), 12500},
             {W + QStringLiteral("Card"), 2500},
             {W + QStringLiteral("CstKey"), 70},
             {W + QStringLiteral("TrsKey"), 9}});
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 2, {{W + QStringLiteral("Sss9"), 1}});
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kYesterday, 1234567);

    // The second argument adds the closed slips and the third switches to all counters. Slip 3
    // stays in the normal list because only the value 1 of WctSss9 hides a slip.
    const auto normal = ReadWatHelpRows(LookupQueryDate(false), false, false);
    EXPECT_EQ(numbers(normal), (QList<int>{1, 3}));
    const auto all = ReadWatHelpRows(LookupQueryDate(false), true, false);
    ASSERT_EQ(numbers(all), (QList<int>{1, 2, 3}));

    const SlipListRow& first = all[0];
    EXPECT_EQ(first.cells.size(), 20);
    EXPECT_EQ(first.cells[0], QStringLiteral("26-03-01"));
    EXPECT_EQ(first.cells[2], QStringLiteral("홍길동"));
    EXPECT_EQ(first.cells[3], QStringLiteral("*신규*"));  // a partner key without a partner row
    EXPECT_EQ(first.cells[4], QStringLiteral("12,500"));
    // The customer key travels in the row as ten-digit text, beside the typed cstKey checked
    // below.
    EXPECT_EQ(first.cells[18], QStringLiteral("0000000070"));
    EXPECT_EQ(first.foreColor, -1);
    EXPECT_EQ(first.date8, QStringLiteral("20260301"));
    EXPECT_EQ(first.posNo, 0);
    // The typed fields keep the plain values, so a caller need not turn a formatted cell such as
    // "12,500" back into a number.
    EXPECT_EQ(first.hab, Currency(12500));
    EXPECT_EQ(first.card, Currency(2500));
    EXPECT_EQ(first.cstKey, Currency(70));
    EXPECT_EQ(first.trsKey, Currency(9));
    // WctSss9 = 1 gives the circle in silver and 2 gives the other mark in red; the first slip has
    // colour -1, no colour of its own.
    EXPECT_EQ(all[1].cells[12], QStringLiteral("○"));
    EXPECT_EQ(all[1].foreColor, kLookupSilverText);
    EXPECT_EQ(all[2].cells[12], QStringLiteral("※"));
    EXPECT_EQ(all[2].foreColor, kLookupRedText);

    // The day before the 1st of March: the 28th of February, with its own date and a number
    // of seven digits kept whole.
    const auto before = ReadWatHelpRows(LookupQueryDate(true), false, false);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].date8, QStringLiteral("20260228"));
    EXPECT_EQ(before[0].chtNo, 1234567);
}

TEST_P(SlipLists, AllCounterListReadsTheMainDatabaseWithTheCounterKeptPerRow)
{
    // The all-counter list reads from goMainConn, so the main database has to be online before
    // rows are added to it.
    dbs_->goOnline();
    const QString W = QStringLiteral("Wct");
    // The larger number has the earlier time, 09:00 against 10:00, so sorting by number would give
    // 5 first and fail.
    addChit(goMainConn, QStringLiteral("TemChit"), W, kListDay, 1234567,
            {{W + QStringLiteral("PosNo"), 12}, {W + QStringLiteral("WrtTime"), QStringLiteral("090000")}});
    addChit(goMainConn, QStringLiteral("TemChit"), W, kListDay, 5,
            {{W + QStringLiteral("PosNo"), 1}, {W + QStringLiteral("WrtTime"), QStringLiteral("100000")}});
    // This slip is only in the counter's own journal. It must be missing from the all-counter list
    // and be the only one in the normal list.
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 77);

    const auto rows = ReadWatHelpRows(LookupQueryDate(false), false, true);
    ASSERT_EQ(numbers(rows), (QList<int>{1234567, 5}));  // in the order they were written
    EXPECT_EQ(rows[0].posNo, 12);
    EXPECT_EQ(rows[0].cells[1], QStringLiteral("1234567/12"));
    // The number is padded with spaces to six places before the counter: five spaces and a 5. A
    // number of seven digits is wider than that and is not cut.
    EXPECT_EQ(rows[1].cells[1], QStringLiteral("     5/1"));
    EXPECT_EQ(numbers(ReadWatHelpRows(LookupQueryDate(false), false, false)), (QList<int>{77}));
}

TEST_P(SlipLists, ClosingAHeldSlipMarksItRemovesTheParkedCopyAndJournalsIt)
{
    dbs_->goOnline();
    const QString W = QStringLiteral("Wct");
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 4);
    addChit(goMainConn, QStringLiteral("TemChit"), W, kListDay, 4);
    addLine(goMainConn, QStringLiteral("TemGods"), QStringLiteral("Wcg"), kListDay, 4, 1, 11, QStringLiteral("880"),
            {{QStringLiteral("WcgPosNo"), 1}});
    // Same day and number as the parked slip above, but from counter 2. A delete that left out the
    // counter number would remove this one as well.
    addChit(goMainConn, QStringLiteral("TemChit"), W, kListDay, 4, {{W + QStringLiteral("PosNo"), 2}});

    CloseWatHelpSlip(kListDay.date8(), 4);

    // The held slip is only marked as closed and its row stays, while the parked copy and its
    // goods lines are deleted.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral(" WHERE WctSss9 = 1")), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit")), 1);  // only the other counter's
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemGods")), 0);
    const db::Recordset log =
        goMainConn.query(QStringLiteral("SELECT PlgSel, PlgText1, PlgText2, PlgChtNo, PlgSetDate FROM PosLogs"));
    // Exactly one entry is required before its fields are read.
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.value(QStringLiteral("PlgSel")).toInt(), 10);
    EXPECT_EQ(log.value(QStringLiteral("PlgText2")).toString(), QStringLiteral("대기삭제"));
    EXPECT_EQ(log.value(QStringLiteral("PlgText1")).toString(), QStringLiteral("대기삭제(Del)"));
    EXPECT_EQ(log.value(QStringLiteral("PlgChtNo")).toInt(), 4);
    EXPECT_EQ(log.value(QStringLiteral("PlgSetDate")).toString(), kListDay.date8());
}

TEST_P(SlipLists, ClosingIsAllOrNothingWhenTheJournalWriteFails)
{
    const QString W = QStringLiteral("Wct");
    addChit(goPosConn, QStringLiteral("WatChitCs"), W, kListDay, 4);
    // Without the table the log entry cannot be written, which makes the close fail partway.
    goPosConn.execute(QStringLiteral("DROP TABLE PosLogs"));
    EXPECT_THROW(CloseWatHelpSlip(kListDay.date8(), 4), db::DbError);
    // WctSss9 is still 0, so the mark and the log entry belong together: when one fails, the slip
    // stays open.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral(" WHERE WctSss9 = 0")), 1);
}

TEST_P(SlipLists, SaleListFollowsTheFilterAndShowsReturnedSalesInSilver)
{
    const QString P = QStringLiteral("Pct");
    const auto sale = [&](int no, std::map<QString, QVariant> more) {
        addChit(goPosConn, QStringLiteral("PanChitCs"), P, kListDay, no, std::move(more));
    };
    sale(1, {{P + QStringLiteral("Hab"), 1000}, {P + QStringLiteral("Money"), 1000}});
    // Slip 2 was returned by slip 9, and the two name each other through PctSss6. The negative
    // amount is what tells the return from the sale.
    sale(2, {{P + QStringLiteral("Hab"), 2000}, {P + QStringLiteral("Sss6"), 9}});  // returned
    sale(3, {{P + QStringLiteral("Hab"), 3000},
             {P + QStringLiteral("Money"), 3000},
             {P + QStringLiteral("MoneyBillNo"), 55},
             {P + QStringLiteral("CstKey"), 70}});
    sale(4, {{P + QStringLiteral("Hab"), 4000}, {P + QStringLiteral("Oisang"), 4000}});
    sale(5, {{P + QStringLiteral("Hab"), 500}, {P + QStringLiteral("Sss9"), 1}});
    sale(9, {{P + QStringLiteral("Hab"), -2000}, {P + QStringLiteral("Sss6"), 2}});  // the return itself

    const LookupDate today = LookupQueryDate(false);
    using F = PanChitCsFilter;
    // Without the "all" flag, slip 5 is left out because its PctSss9 is 1; the returned sale and
    // the return remain.
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::All)), (QList<int>{1, 2, 3, 4, 9}));
    EXPECT_EQ(numbers(ReadPanHelpRows(today, true, F::All)), (QList<int>{1, 2, 3, 4, 5, 9}));
    // Slip 2 has already been returned and slip 9 is itself a return, so neither can be returned
    // again. Slip 5 is closed.
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::Returnable)), (QList<int>{1, 3, 4}));
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::OpenCredit)), (QList<int>{4}));
    // Slip 3 is the only one with a customer key. Returned sales and returns are not filtered out
    // here, so 2 and 9 are listed.
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::NoCustomer)), (QList<int>{1, 2, 4, 9}));
    // Slips 1 and 3 were both paid in cash; the receipt number 55 on slip 3 puts it in the second
    // list and slip 1 in the first.
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::CashNoReceipt)), (QList<int>{1}));
    EXPECT_EQ(numbers(ReadPanHelpRows(today, false, F::CashWithReceipt)), (QList<int>{3}));

    const auto rows = ReadPanHelpRows(today, false, F::All);
    // Row 1 is slip 2. Slip 9 in row 4 also has PctSss6 set, so the colour cannot depend on that
    // column alone.
    EXPECT_EQ(rows[1].foreColor, kLookupSilverText);
    EXPECT_EQ(rows[1].cells[12], QStringLiteral("○"));
    EXPECT_EQ(rows[4].foreColor, -1);  // a return is not greyed
    EXPECT_EQ(rows[2].cells[6], QStringLiteral("○"));
    EXPECT_TRUE(ReadPanHelpRows(LookupQueryDate(true), true, F::All).empty());
}

TEST_P(SlipLists, CashReceiptListNormalOrAll)
{
    // The slip number is 100 above the receipt number, so receipt 2 belongs to slip 102 and a list
    // that mixed up the two columns would fail. Only receipt 2 has PmoSaupChk set.
    const auto receipt = [](int no, int deleted, Day d = kListDay) {
        std::map<QString, QVariant> row{{QStringLiteral("PmoYear"), d.year},
                                        {QStringLiteral("PmoMon"), d.mon},
                                        {QStringLiteral("PmoDay"), d.day},
                                        {QStringLiteral("PmoDate"), d.date8()},
                                        {QStringLiteral("PmoNo"), no},
                                        {QStringLiteral("PmoChtNo"), 100 + no},
                                        {QStringLiteral("PmoMoney"), 3000},
                                        {QStringLiteral("PmoSaupChk"), no == 2 ? 1 : 0},
                                        {QStringLiteral("PmoSss9"), deleted},
                                        {QStringLiteral("PmoWrtDate"), d.date8()},
                                        {QStringLiteral("PmoWrtTime"), QStringLiteral("131415")}};
        pickertest::fillDefaults(QStringLiteral("PanMoneyCs"), row);
        testsupport::addRow(goPosConn, QStringLiteral("PanMoneyCs"), row);
    };
    // Receipt 2 is stored first, so the order 1, 2 in the full list has to come from the query.
    receipt(2, 0);
    receipt(1, 1);
    receipt(7, 0, kYesterday);

    const auto normal = ReadMnyHelpRows(LookupQueryDate(false), false);
    EXPECT_EQ(numbers(normal), (QList<int>{2}));
    const auto all = ReadMnyHelpRows(LookupQueryDate(false), true);
    ASSERT_EQ(numbers(all), (QList<int>{1, 2}));
    EXPECT_EQ(all[0].cells.size(), 19);
    // Receipt 1 has PmoSss9 = 1: it is missing from the normal list and appears in the full one
    // with a mark and in silver.
    EXPECT_EQ(all[0].cells[11], QStringLiteral("○"));
    EXPECT_EQ(all[0].foreColor, kLookupSilverText);
    EXPECT_EQ(all[1].cells[6], QStringLiteral("102"));
    EXPECT_EQ(all[1].cells[9], QStringLiteral("○"));
    EXPECT_EQ(all[1].cells[13], QStringLiteral("13:14:15"));
    const auto before = ReadMnyHelpRows(LookupQueryDate(true), false);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].date8, kYesterday.date8());
}

TEST_P(SlipLists, GoodsOfEachSlipKindInLineOrderWithoutTouchingSharedBuffers)
{
    gsJulPrefix1 = QStringLiteral("21");
    struct Kind {
        int kind;
        const char* table;
        const char* prefix;
    };
    // The kinds differ in table and column prefix only, so the same three lines are written to
    // each and the same results are expected.
    const Kind kinds[] = {
        {1, "PanGodsCs", "Pcg"}, {2, "WatGodsCs", "Wcg"}, {3, "BdlGodsCs", "Bcg"}, {4, "PrtGodsCs", "Prg"}};
    for (const Kind& k : kinds) {
        const QString t = QString::fromLatin1(k.table);
        const QString p = QString::fromLatin1(k.prefix);
        addLine(
            goPosConn, t, p, kListDay, 8, 3, 33, QStringLiteral("2100001000017"),
            {{p + QStringLiteral("Su"), 2}, {p + QStringLiteral("Danga"), 1500}, {p + QStringLiteral("Hab"), 3000}});
        addLine(goPosConn, t, p, kListDay, 8, 1, 11, QStringLiteral("8801234567890"),
                {{p + QStringLiteral("GdsName"), QStringLiteral("우유")}});
        addLine(goPosConn, t, p, kListDay, 8, 2, 0, QString());  // a line without goods
    }
    // Puts recognisable values into the buffers of the sale in progress. The kind 1 list reads the
    // same sort of lines and must not load them there.
    PanGodsCsBuf[1].GsPcgGdsName = QStringLiteral("the sale in progress");
    PanGodsCsCount = 5;

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        const GdsListLines lines = ReadGdsListLines(k.kind, kListDay.date8(), 8, 0);
        EXPECT_EQ(lines.count, 3);
        ASSERT_EQ(lines.rows.size(), 2u);
        EXPECT_EQ(lines.rows[0].cells[1], QStringLiteral("우유"));
        EXPECT_FALSE(lines.rows[0].scaleBarcode);
        EXPECT_EQ(lines.rows[1].cells.mid(3, 3),
                  (QStringList{QStringLiteral("2"), QStringLiteral("1,500"), QStringLiteral("3,000")}));
        EXPECT_TRUE(lines.rows[1].scaleBarcode);
    }
    EXPECT_EQ(PanGodsCsBuf[1].GsPcgGdsName, QStringLiteral("the sale in progress"));
    EXPECT_EQ(PanGodsCsCount, 5);
    // An unknown kind gives an empty result rather than an error.
    EXPECT_EQ(ReadGdsListLines(6, kListDay.date8(), 8, 0).count, 0);
    EXPECT_EQ(GdsListCaptionSuffix(5), QStringLiteral(" (전체대기)"));

    // Kind 5: another counter's parked lines on the main database.
    dbs_->goOnline();
    // Both parked lines share day, slip and line number and differ only in the counter, so the
    // last argument has to pick the line: counter 3 gives 881.
    addLine(goMainConn, QStringLiteral("TemGods"), QStringLiteral("Wcg"), kListDay, 8, 1, 11, QStringLiteral("880"),
            {{QStringLiteral("WcgPosNo"), 2}});
    addLine(goMainConn, QStringLiteral("TemGods"), QStringLiteral("Wcg"), kListDay, 8, 1, 12, QStringLiteral("881"),
            {{QStringLiteral("WcgPosNo"), 3}});
    const GdsListLines parked = ReadGdsListLines(5, kListDay.date8(), 8, 3);
    ASSERT_EQ(parked.rows.size(), 1u);
    EXPECT_EQ(parked.rows[0].cells[0], QStringLiteral("881"));
    // The fixture's TearDown does not reset the prefix, so the test clears it itself.
    gsJulPrefix1.clear();
}

TEST_P(SlipLists, DeliveryAndScreenListsWithSourceKindsAndClosing)
{
    const QString B = QStringLiteral("Bct");
    addChit(goPosConn, QStringLiteral("BdlChitCs"), B, kListDay, 1);  // made from the sale in progress
    // BctBdlSelt tells what the delivery slip was made from and BctBdlChtNo the number of that
    // slip; here a held slip with number 31.
    addChit(goPosConn, QStringLiteral("BdlChitCs"), B, kListDay, 2,
            {{B + QStringLiteral("BdlSelt"), 2}, {B + QStringLiteral("BdlChtNo"), 31}});
    addChit(goPosConn, QStringLiteral("BdlChitCs"), B, kListDay, 3,
            {{B + QStringLiteral("BdlSelt"), 3}, {B + QStringLiteral("Sss9"), 1}});
    const auto rows = ReadBdlHelpRows(LookupQueryDate(false), true);
    ASSERT_EQ(numbers(rows), (QList<int>{1, 2, 3}));
    // The slip made from the sale in progress shows no source text and has no colour of its own.
    EXPECT_EQ(rows[0].cells[9], QString());
    EXPECT_EQ(rows[0].foreColor, -1);
    EXPECT_EQ(rows[1].cells[9], QStringLiteral("대기"));
    EXPECT_EQ(rows[1].cells[10], QStringLiteral("31"));
    EXPECT_EQ(rows[1].foreColor, 128);
    // The source kind is also kept as a number, so callers need not read it back from the cell
    // text.
    EXPECT_EQ(rows[1].source, 2);
    EXPECT_EQ(rows[2].foreColor, kLookupSilverText);  // closed wins over the kind's colour
    EXPECT_EQ(numbers(ReadBdlHelpRows(LookupQueryDate(false), false)), (QList<int>{1, 2}));
    EXPECT_EQ(BdlHelpLoadRefusal(1), QStringLiteral("* 배달전표 불러오기 금지 [판매전표있음] !"));
    EXPECT_EQ(BdlHelpLoadRefusal(3), QStringLiteral("* 배달전표 불러오기 금지 [화면전표있음] !"));
    // An empty text means that loading is allowed; kinds 1 and 3 each get their own reason for the
    // refusal.
    EXPECT_EQ(BdlHelpLoadRefusal(0), QString());

    const QString P = QStringLiteral("Prt");
    addChit(goPosConn, QStringLiteral("PrtChitCs"), P, kListDay, 5);
    addChit(goPosConn, QStringLiteral("PrtChitCs"), P, kListDay, 6, {{P + QStringLiteral("Sss9"), 1}});
    EXPECT_EQ(numbers(ReadPrtHelpRows(LookupQueryDate(false), false)), (QList<int>{5}));
    // The full list has slip 5 in row 0 and the closed slip 6 in row 1.
    EXPECT_EQ(ReadPrtHelpRows(LookupQueryDate(false), true)[1].foreColor, kLookupSilverText);

    CloseBdlHelpSlip(kListDay.date8(), 2);
    ClosePrtHelpSlip(kListDay.date8(), 5);
    // Two each, because slips 3 and 6 were stored as closed and the calls above close one more in
    // each table.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlChitCs"), QStringLiteral(" WHERE BctSss9 = 1")), 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral(" WHERE PrtSss9 = 1")), 2);
    const db::Recordset log =
        goMainConn.query(QStringLiteral("SELECT PlgSel, PlgText1, PlgText2 FROM PosLogs ORDER BY PlgChtNo"));
    ASSERT_EQ(log.RecordCount(), 2);
    EXPECT_EQ(log.rows()[0][2].toString(), QStringLiteral("배달삭제"));
    EXPECT_EQ(log.rows()[1][1].toString(), QStringLiteral("화면삭제(Del)"));
}

// Runs the list tests for the engines; the plain TEST cases at the top need no database and run
// once.
KORVANE_INSTANTIATE_ENGINES(SlipLists);
