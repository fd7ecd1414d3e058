// Codes typed or scanned into the sale against a shop database on both engines: goods, scale
// and customer barcodes, notices, the full sale, the start-up queue, the event log and the goods
// chosen in the goods look-up (from the search panel or among a notice's duplicates).

#include "SaleTestState.h"
#include "counter/untGdsHelp.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "platform/db/FaultPoint.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The row goes to whatever database goMainConn names at the time of the call, so a test that needs
// goods elsewhere swaps the connections around it. Nothing here refuses a barcode already used:
// tests insert the same barcode twice on purpose to get a duplicate.
void insertGoods(qint64 key, qint64 no, const QString& barcode, int price, const QString& name = u"상품"_s)
{
    TGdsCode g;
    g.GcGcdKey = Currency::fromWhole(key);
    g.GcGcdNo = Currency::fromWhole(no);
    g.GsGcdBarcode = barcode;
    g.GsGcdName = name;
    g.GcGcdMech = Currency(price);
    db::insertRecord(goMainConn, u"GdsCode"_s, g);
}

// The key serves as the customer number too, so a test can name the customer by one value.
void insertCustomer(qint64 key, const QString& barcode)
{
    TCstCode c;
    c.GcCcdKey = Currency::fromWhole(key);
    c.GcCcdNo = Currency::fromWhole(key);
    c.GsCcdName = u"고객"_s;
    c.GsCcdBarcode = barcode;
    db::insertRecord(goMainConn, u"CstCode"_s, c);
}

struct EntryLogRow {
    int sel;
    QString title, detail;
    int no, seq, sss1;
};

// Reads the log through goMainConn, ordered by sequence number and then line number. For events
// that raise the sequence, back() is therefore the latest one, which several tests rely on.
std::vector<EntryLogRow> entryLogRows()
{
    std::vector<EntryLogRow> rows;
    db::Recordset rs = goMainConn.query(
        u"SELECT PlgSel, PlgText2, PlgText1, PlgNo, PlgSeq, PlgSss1 FROM PosLogs ORDER BY PlgSeq, PlgNo"_s);
    while (!rs.Eof()) {
        rows.push_back({db::fieldInt(rs.value(u"PlgSel"_s)), rs.value(u"PlgText2"_s).toString(),
                        rs.value(u"PlgText1"_s).toString(), db::fieldInt(rs.value(u"PlgNo"_s)),
                        db::fieldInt(rs.value(u"PlgSeq"_s)), db::fieldInt(rs.value(u"PlgSss1"_s))});
        // The loop ends on Eof, so the cursor has to advance on each pass.
        rs.MoveNext();
    }
    return rows;
}

class SaleEntry : public MainDbTest {
protected:
    // Sets the process-wide sale state that each test starts from. When openMain returns false the
    // rest is skipped and rec_ stays null, so rec() may be used only after a full set-up.
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"KeyCode"_s,
                       u"KeyCode2"_s, u"BarCode"_s, u"CstCode"_s, u"PosLogs"_s}))
            return;
        rec_ = std::make_unique<SaleRecorder>();
        // Cleared after the recorder is built, so nothing its constructor puts in this hook stays.
        // The tests read the PosLogs rows that the entry code itself writes.
        gSaleHooks.writeLineLog = nullptr;  // the real event log
        giDbOnLine = 2;                     // offline: the goods' own barcode columns
        giSetKibRbar = 0;
        giKibMultiTable = 0;
        // Comes back as PlgPosNo in the event log rows.
        giSetPosNo = 3;
        gcLogPsnKey = Currency(77);
        // The three numbers and gsWorkDate name the same day, 15 March 2026; change them together.
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 15;
        gsWorkDate = u"20260315"_s;
        gsWorkTime = u"101500"_s;
    }
    // These globals outlive the test, so they go back to empty values before the base class takes
    // down the database. rec_ may still be null here, which reset() accepts. giSetKibRbar is not
    // among them: a test that changes it puts it back itself.
    void TearDown() override
    {
        rec_.reset();
        giDbOnLine = 0;
        giSetPosNo = 0;
        gcLogPsnKey = Currency();
        giWorkYear = giWorkMon = giWorkDay = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
        MainDbTest::TearDown();
    }
    SaleRecorder& rec() { return *rec_; }
    std::unique_ptr<SaleRecorder> rec_;
};

}  // namespace

TEST_P(SaleEntry, ScannedBarcodeBecomesAPricedJournalledLine)
{
    insertGoods(11, 1001, u"8801234567893"_s, 1500, u"우유's"_s);
    ProcessBarcodeEntry(u"8801234567893"_s);
    ASSERT_TRUE(gSaleLines[1].inUse());
    EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(1500));
    EXPECT_EQ(gSaleRows[1].text[5], u"1,500"_s);
    EXPECT_EQ(gcTotHab, Currency(1500));
    EXPECT_EQ(giCurLine, 2);
    ProcessBarcodeEntry(u"3"_s);  // the quantity goes to the line just added
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(3));
    EXPECT_EQ(gcTotHab, Currency(4500));

    const auto rows = entryLogRows();
    // The quantity change is a row of its own; the row of the first scan is not rewritten.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sel, 1);
    EXPECT_EQ(rows[0].title, u"판매"_s);
    // The text starts with quantity, unit price and amount, here 1, 1500 and 1500, followed by
    // barcode and name.
    EXPECT_EQ(rows[0].detail, u"1 1500 1500 8801234567893 우유's ‡ (    )"_s);  // a quote is stored as is
    EXPECT_EQ(rows[0].no, 1);
    EXPECT_EQ(rows[0].sss1, 0);  // offline: still to be sent
    EXPECT_EQ(rows[1].title, u"변경"_s);
    EXPECT_EQ(rows[1].seq, 2);  // same key: the next sequence number
}

TEST_P(SaleEntry, RepeatedScanOffersTheMerge)
{
    insertGoods(11, 1001, u"8801234567893"_s, 1500);
    rec().mergeAnswer = 1;
    ProcessBarcodeEntry(u"8801234567893"_s);
    ProcessBarcodeEntry(u"8801234567893"_s);
    EXPECT_EQ(rec().mergeAsked, 1);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(2));
    EXPECT_FALSE(gSaleLines[2].inUse());
    EXPECT_EQ(giCurLine, 2);
    EXPECT_EQ(entryLogRows().back().title, u"합체"_s);
}

// A scale barcode holds the prefix, a goods code, a price and a last digit. 2801234056782 splits
// into 28, 01234, 05678 and 2, and its goods are registered as 2801234000000. The price 5678
// becomes 5670 with PosJulRound 0 and 5680 with 1.
TEST_P(SaleEntry, ScaleBarcodesCarryTheirRoundedPrice)
{
    insertGoods(21, 2001, u"2801234000000"_s, 9000);
    gsJulPrefix1 = u"28"_s;
    for (int round : {0, 1}) {
        GdsLineClear(0);
        giCurLine = 1;
        PosJulRound = round;
        ProcessBarcodeEntry(u"2801234056782"_s);
        // The line keeps the barcode as scanned, price digits included, and not the one the goods
        // are registered under.
        EXPECT_EQ(gSaleLines[1].gsLineBarcode, u"2801234056782"_s);
        EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(round == 0 ? 5670 : 5680));
    }
    ProcessBarcodeEntry(u"28-1234"_s);  // typed: the goods' own price
    EXPECT_EQ(gSaleLines[2].gsLineBarcode, u"2801234000000"_s);
    EXPECT_EQ(gSaleLines[2].gcLineDanga, Currency(9000));
    // Goods code 09999 is not registered, so this gives the scale notice and not the one for
    // ordinary goods.
    ProcessBarcodeEntry(u"2809999012340"_s);
    ASSERT_EQ(rec().notices.size(), 1u);
    EXPECT_EQ(rec().notices[0].title, u"저울 바코드 미등록"_s);
}

TEST_P(SaleEntry, UnknownDuplicateAndShortCodesGiveNotices)
{
    insertGoods(31, 3001, u"8800000000017"_s, 100);
    insertGoods(32, 3002, u"8800000000017"_s, 100);
    // These two barcodes differ in their last digit alone. The typed 123456 gains a leading zero
    // and an open last digit, 0123456?, and so matches both.
    insertGoods(33, 3003, u"01234560"_s, 100);
    insertGoods(34, 3004, u"01234561"_s, 100);
    ProcessBarcodeEntry(u"8800000000024"_s);
    ProcessBarcodeEntry(u"8800000000017"_s);
    ProcessBarcodeEntry(u"123456"_s);
    ProcessBarcodeEntry(u"0010020003"_s);
    ProcessBarcodeEntry(u"8800'; --"_s);  // junk from a scanner: an error, never a statement
    const auto& n = rec().notices;
    // Five codes give four notices: the one with the quote in it is answered without a notice.
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].title, u"상품 바코드 미등록"_s);
    EXPECT_EQ(n[0].count, 0);
    EXPECT_EQ(n[1].title, u"상품 바코드 중복"_s);
    EXPECT_EQ(n[1].count, 2);
    // The notice carries a filter that the goods look-up can use to list the same duplicates.
    EXPECT_EQ(n[1].filter, LookupFilter::of(LookupFilter::Kind::Barcode, u"8800000000017"_s));
    EXPECT_EQ(n[2].code, u"0123456?"_s);
    EXPECT_EQ(n[2].count, 2);
    EXPECT_EQ(n[2].filter.kind, LookupFilter::Kind::ShortPrefix);
    EXPECT_EQ(n[3].title, u"상품 번호 미등록"_s);
    EXPECT_EQ(rec().sounds, std::vector<int>{12});
    EXPECT_EQ(CountSaleLines(), 0);
}

// A code starting with 27 is looked up as a customer and, when unknown, gives the customer notice.
// The code starting with 88 reaches its customer after the goods look-up finds nothing. The
// recorder keeps the customers in the order they were selected.
TEST_P(SaleEntry, CustomerBarcodesSelectTheCustomer)
{
    insertCustomer(501, u"27001234"_s);
    insertCustomer(502, u"88005555"_s);
    ProcessBarcodeEntry(u"27001234"_s);
    ProcessBarcodeEntry(u"88005555"_s);  // no goods of that code: the one customer
    ProcessBarcodeEntry(u"27009999"_s);
    EXPECT_EQ(rec().customers, (std::vector<Currency>{Currency(501), Currency(502)}));
    ASSERT_EQ(rec().notices.size(), 1u);
    EXPECT_EQ(rec().notices[0].title, u"고객 바코드 미등록"_s);
}

TEST_P(SaleEntry, AFullSaleRefusesAFurtherItemAndKeepsLine210)
{
    insertGoods(41, 4001, u"8801111111110"_s, 700);
    // Lines are put in place directly, without going through code entry, so the event log is still
    // empty when the refused scan comes.
    for (int i = 1; i <= SaleLineMax; ++i)
        SaleRecorder::putLine(i, 1000 + i, QString::number(1000 + i), 1, 100);
    giCurLine = SaleLineMax;
    // A copy, not a reference, so it still shows the old content if the scan overwrites the last
    // line.
    const TSaleLine before = gSaleLines[SaleLineMax];
    ProcessBarcodeEntry(u"8801111111110"_s);
    EXPECT_EQ(gSaleLines[SaleLineMax].gsLineBarcode, before.gsLineBarcode);
    EXPECT_EQ(gSaleLines[SaleLineMax].gcLineGdsKey, before.gcLineGdsKey);
    EXPECT_EQ(rec().sounds, std::vector<int>{12});
    EXPECT_EQ(rec().errors.size(), 1u);
    EXPECT_TRUE(entryLogRows().empty());
}

// While giSdiStartStep is 1, entries are queued and nothing is sold. RunQueuedEntries then handles
// them in the order they came. That order matters: the 2 is a quantity and needs the line that the
// barcode before it adds.
TEST_P(SaleEntry, CodesDuringStartUpWaitTheirTurn)
{
    insertGoods(11, 1001, u"8801234567893"_s, 1500);
    giSdiStartStep = 1;
    ProcessBarcodeEntry(u"8801234567893"_s);
    ProcessBarcodeEntry(u"2"_s);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(QueuedEntryCount(), 2);
    giSdiStartStep = 2;
    RunQueuedEntries();
    EXPECT_EQ(QueuedEntryCount(), 0);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(2));
}

TEST_P(SaleEntry, GoodsWithoutPriceAskForIt)
{
    insertGoods(51, 5001, u"8805555555555"_s, 0);
    ProcessBarcodeEntry(u"8805555555555"_s);
    EXPECT_TRUE(gSaleLines[1].inUse());
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(giPriceWait, 1);
    EXPECT_EQ(rec().sounds, std::vector<int>{34});
    EXPECT_EQ(rec().focus.back(), SaleFocus::UnitPrice);
}

TEST_P(SaleEntry, GoodsChosenInTheLookUpAreSoldAsScanned)
{
    insertGoods(71, 7001, u"8807777777771"_s, 1500, u"라면"_s);
    insertGoods(72, 7002, u"8807777777772"_s, 0, u"두부"_s);
    struct Case {
        // Passed to SellGdsHelpKey, where zero stands for a look-up closed without a choice.
        qint64 key;  // chosen, 0: none
        int lines;
        // A running total: goods 72 have no price yet, so it stays at 1500 in the last case.
        qint64 total;
        int priceWait;
        SaleFocus last;
        std::vector<int> sounds;
    };
    // One sale: each choice goes on from the one before.
    const Case cases[] = {
        {71, 1, 1500, 0, SaleFocus::Grid, {}},
        {0, 1, 1500, 0, SaleFocus::Grid, {}},
        {72, 2, 1500, 1, SaleFocus::UnitPrice, {34}},  // no price: its price field opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Focus moves and sounds are checked per case and cleared here; the lines and the total
        // carry over.
        rec().focus.clear();
        rec().sounds.clear();
        SellGdsHelpKey(Currency::fromWhole(c.key));
        EXPECT_EQ(CountSaleLines(), c.lines);
        // With nothing chosen no line is added, so there is no new line to compare.
        if (c.key != 0) {
            EXPECT_EQ(gSaleLines[c.lines].gcLineGdsKey, Currency::fromWhole(c.key));
        }
        EXPECT_EQ(gcTotHab, Currency::fromWhole(c.total));
        EXPECT_EQ(giPriceWait, c.priceWait);
        ASSERT_FALSE(rec().focus.empty());
        EXPECT_EQ(rec().focus.front(), SaleFocus::Grid);  // the search panel closes first
        EXPECT_EQ(rec().focus.back(), c.last);
        EXPECT_EQ(rec().sounds, c.sounds);
    }
    EXPECT_EQ(entryLogRows().size(), 2u);  // each line journalled as a scanned one is
}

// Plays the cashier inside the duplicates notice. The hook runs within ProcessBarcodeEntry, reads
// the goods through the filter it is given and sells the chosen row before the entry call returns.
TEST_P(SaleEntry, TheDuplicatesNoticeSellsTheGoodsChosen)
{
    insertGoods(81, 8001, u"8808888888881"_s, 800, u"첫째"_s);
    insertGoods(82, 8002, u"8808888888881"_s, 900, u"둘째"_s);
    insertGoods(83, 8003, u"8808888888882"_s, 0, u"무가격"_s);
    insertGoods(84, 8004, u"8808888888882"_s, 0, u"무가격2"_s);
    // The look-up over the notice's filter: the row the cashier chooses (0: Esc).
    int row = 0;
    gSaleHooks.showBarcodeError = [&](const QString&, const QString&, int count, const LookupFilter& filter) {
        ASSERT_EQ(count, 2);
        // The list is read again from the filter, so this also proves that the filter finds the
        // same two goods the notice counted.
        const std::vector<TGdsHelpRow> rows = ReadGdsHelp(GdsHelpFilterCondition(filter));
        ASSERT_EQ(rows.size(), 2u);
        // Rows are counted from 1 as the cashier sees them: row 2 is rows[1], goods 82. Column 12
        // holds the text from which the goods key is read back. Row 0 passes a zero key, which
        // sells nothing.
        SellGdsHelpKey(row == 0 ? Currency() : CodeHelpRowKey(rows[static_cast<std::size_t>(row - 1)].text[12]));
    };
    struct Case {
        QString code;
        int row;
        qint64 soldKey;  // 0: nothing sold
        SaleFocus last;
    };
    const Case cases[] = {
        {u"8808888888881"_s, 2, 82, SaleFocus::Grid},
        {u"8808888888881"_s, 0, 0, SaleFocus::Grid},
        {u"8808888888882"_s, 1, 83, SaleFocus::UnitPrice},  // the price wait keeps its field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " row " + std::to_string(c.row));
        // Lines pile up over the cases (0 to 1, still 1, then 2), so each case is measured against
        // its own start.
        const int before = CountSaleLines();
        rec().focus.clear();
        // The hook captured row by reference, so it has to be set before the entry call.
        row = c.row;
        ProcessBarcodeEntry(c.code);
        EXPECT_EQ(CountSaleLines(), before + (c.soldKey != 0 ? 1 : 0));
        if (c.soldKey != 0) {
            EXPECT_EQ(gSaleLines[before + 1].gcLineGdsKey, Currency::fromWhole(c.soldKey));
        }
        ASSERT_FALSE(rec().focus.empty());
        EXPECT_EQ(rec().focus.back(), c.last);
    }
    // Goods 82 alone count at 900; goods 83 were added without a price.
    EXPECT_EQ(gcTotHab, Currency(900));
    EXPECT_EQ(giPriceWait, 1);
}

// A leading zero followed by an amount asks for coins. The payout is journalled with kind 6 under
// the current line number, here 4.
TEST_P(SaleEntry, CoinPayoutAndCommandsGoThroughTheirHooks)
{
    giCurLine = 4;
    ProcessBarcodeEntry(u"0500"_s);
    EXPECT_EQ(rec().coins, std::vector<Currency>{Currency(500)});
    const auto rows = entryLogRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].sel, 6);
    EXPECT_EQ(rows[0].title, u"동전인출"_s);
    EXPECT_EQ(rows[0].detail, u"500"_s);
    EXPECT_EQ(rows[0].no, 4);
    // What left the dispenser is journalled: the amount cut to tens, or the part paid before the
    // coins ran short; nothing when it paid nothing.
    const struct {
        const char16_t* code;
        // What the coin hook returns: 0 when all was paid, a positive number for the part left
        // unpaid, a negative one for no payout. Asked for 500 and answered 300, the log shows 200;
        // asked for 300 and answered 300 or 900, nothing was paid.
        int answer;
        const char16_t* journalled;  // nullptr: nothing
    } cases[] = {
        {u"0505", 0, u"500"},    {u"0500", 300, u"200"}, {u"0990", 10, u"980"},  {u"0300", 300, nullptr},
        {u"0300", 900, nullptr}, {u"0300", -1, nullptr}, {u"0300", -2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString() + " answer " + std::to_string(c.answer));
        // Counted before each entry, because the log keeps growing and a case without a payout
        // must add no row.
        const std::size_t before = entryLogRows().size();
        rec().coinAnswer = c.answer;
        ProcessBarcodeEntry(QString::fromUtf16(c.code));
        const auto after = entryLogRows();
        ASSERT_EQ(after.size(), before + (c.journalled ? 1 : 0));
        if (c.journalled) {
            EXPECT_EQ(after.back().sel, 6);
            EXPECT_EQ(after.back().detail, QString::fromUtf16(c.journalled));
        }
    }
    rec().coinAnswer = 0;
    giCurLine = 1;
    ProcessBarcodeEntry(u""_s);
    ProcessBarcodeEntry(u"1000"_s);
    EXPECT_EQ(rec().payments, 1);
    EXPECT_EQ(rec().keyLists, 1);
}

// Shortcut keys are reached by number, where 1001 is key 1, or by a letter. EntryKeyPress merely
// tells what the letter means; RunShortcutKey is what adds the goods.
TEST_P(SaleEntry, ShortcutNumbersAndKeysAddTheirGoods)
{
    insertGoods(61, 6001, u"8806666666666"_s, 300);
    insertGoods(62, 6002, u"8806666666667"_s, 400);
    const QString key = u"INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) VALUES (0, ?, 0, ?, ?)"_s;
    goMainConn.execute(key, {1, 61, 0});
    goMainConn.execute(key, {18, 62, 1});  // a key with second-level choices
    goMainConn.execute(u"INSERT INTO KeyCode2 (Key2Sel, Key2No, Key2Pack, Key2GcdKey) VALUES (0, 18, 2, 61)"_s);
    ProcessBarcodeEntry(u"1001"_s);
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency(61));
    ProcessBarcodeEntry(u"1002"_s);  // no such key: nothing, no sound
    EXPECT_EQ(CountSaleLines(), 1);
    EXPECT_TRUE(rec().sounds.empty());

    const EntryKey q = EntryKeyPress(0, {}, QChar(u'q'));
    ASSERT_EQ(q.kind, EntryKey::Kind::Shortcut);
    // Answers the second-level choice with goods 62. It must be in place before the key runs.
    gSaleHooks.showGdsSelect = [] { return Currency(62); };
    RunShortcutKey(q.number);
    EXPECT_EQ(gSaleLines[2].gcLineGdsKey, Currency(62));
    // While the screen is busy the same key is ignored, so the count stays at 2.
    giScreenBusy = 1;
    RunShortcutKey(q.number);
    EXPECT_EQ(CountSaleLines(), 2);
}

// PlgDate comes from the work date, while the date passed in goes to PlgSetDate. Keeping the two
// different here shows that they are not mixed up.
TEST_P(SaleEntry, EventLogRowsTakeTheWorkDateAndTheOnlineFlag)
{
    giDbOnLine = 1;
    WritePosLog(9, u"계산완결"_s, u"판매금액:1500"_s, u"20260301"_s, 42, 0, u"snapshot 'x'"_s);
    db::Recordset rs = goMainConn.query(u"SELECT * FROM PosLogs"_s);
    ASSERT_FALSE(rs.Eof());
    // Trimmed because a fixed-width column can come back padded with spaces.
    EXPECT_EQ(rs.value(u"PlgDate"_s).toString().trimmed(), u"20260315"_s);
    EXPECT_EQ(rs.value(u"PlgSetDate"_s).toString().trimmed(), u"20260301"_s);
    EXPECT_EQ(db::fieldInt(rs.value(u"PlgChtNo"_s)), 42);
    EXPECT_EQ(db::fieldInt(rs.value(u"PlgPosNo"_s)), 3);
    // Written online, the row is marked 1; the offline rows of the other tests carry 0, still to
    // be sent.
    EXPECT_EQ(db::fieldInt(rs.value(u"PlgSss1"_s)), 1);
    EXPECT_EQ(rs.value(u"PlgText3"_s).toString(), u"snapshot 'x'"_s);
    EXPECT_EQ(rs.value(u"PlgTime"_s).toString().trimmed(), u"101500"_s);
}

// Runs the suite once per engine. The tests defined below belong to the same suite and run the
// same way.
KORVANE_INSTANTIATE_ENGINES(SaleEntry);

TEST_P(SaleEntry, ScanThatLosesTheMainDatabaseGoesOfflineJournalledAndSellsFromTheCounter)
{
    // The counter's own database holds the goods and the event log; the main database loses its
    // goods table under the scan, as a main database that went away would fail the look-up.
    testsupport::TempDatabase pos(GetParam());
    {
        db::Connection c = pos.connect();
        for (const QString& t : {u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"BarCode"_s,
                                 u"CstCode"_s, u"PosLogs"_s})
            CreateTable(c, *FindTableDef(t));
    }
    // Both connection texts are set because the switch to offline needs to know the two databases.
    gsSetMainDB = db_->connectionText();
    gsSetPosDB = pos.connectionText();
    goPosConn = pos.connect();
    // Dropped after the connection is open, so the failure appears at the look-up and not at
    // connecting. BarCode goes as well, since an online look-up with giSetKibRbar at 0 may use it
    // in place of the goods' own columns.
    goMainConn.execute(u"DROP TABLE GdsCode"_s);
    goMainConn.execute(u"DROP TABLE BarCode"_s);
    // insertGoods writes through goMainConn, so the two connections trade places for that one call
    // and are swapped back before the scan.
    std::swap(goMainConn, goPosConn);  // the goods go to the counter's database
    insertGoods(11, 1001, u"8801234567893"_s, 1500);
    std::swap(goMainConn, goPosConn);
    giDbOnLine = 1;

    ProcessBarcodeEntry(u"8801234567893"_s);

    EXPECT_EQ(giDbOnLine, 2);
    ASSERT_TRUE(gSaleLines[1].inUse());  // the scan is not lost
    EXPECT_EQ(gcTotHab, Currency(1500));
    EXPECT_EQ(rec().sounds, std::vector<int>{17});
    const auto rows = entryLogRows();
    ASSERT_FALSE(rows.empty());
    // The switch to offline has the first row, ahead of the sale it interrupted.
    EXPECT_EQ(rows[0].sel, 91);
    EXPECT_EQ(rows[0].title, u"전환(OffLine)"_s);
    // Closed by hand because the temporary database behind it goes away at the end of this test.
    goPosConn.close();
    gsSetMainDB.clear();
    gsSetPosDB.clear();
}

TEST_P(SaleEntry, ScanShowsItsLineBeforeItsLogRowIsWritten)
{
    insertGoods(11, 1001, u"8801234567893"_s, 1500);
    bool lineAtPaint = false;
    // A start value that cannot pass: if the paint hook were not called, the check for 0 would
    // fail.
    std::size_t rowsAtPaint = 99;
    gSdiScreenHooks.paintNow = [&] {
        lineAtPaint = gSaleLines[1].inUse() && gcTotHab == Currency(1500);
        rowsAtPaint = entryLogRows().size();
    };
    ProcessBarcodeEntry(u"8801234567893"_s);
    // The hook refers to local variables of this test, so it must not stay installed.
    gSdiScreenHooks.paintNow = nullptr;
    EXPECT_TRUE(lineAtPaint);
    EXPECT_EQ(rowsAtPaint, 0u);
    const auto rows = entryLogRows();
    ASSERT_EQ(rows.size(), 1u);  // written once the screen showed the line, in the same call
    EXPECT_EQ(rows[0].title, u"판매"_s);
    EXPECT_EQ(HeldPosLogCount(), 0);
}

TEST_P(SaleEntry, ScanWhoseLogRowFailsOnTheMainDatabaseWritesTheRowOnce)
{
    // Online with the goods on the main database; the line's row fails there at its statement
    // (the table went; the counter then finds the main database gone, as the probe's table is
    // missing) or at its commit with an unknown outcome (the row is on the main database).
    struct Case {
        const char* name;
        bool atCommit;
    };
    for (const Case c : {Case{"statement", false}, Case{"commit, outcome unknown", true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh databases, so rows and dropped tables of one cannot reach the next.
        testsupport::TempDatabase main(GetParam());
        testsupport::TempDatabase pos(GetParam());
        for (auto* d : {&main, &pos}) {
            db::Connection conn = d->connect();
            for (const QString& t : {u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"KeyCode"_s,
                                     u"KeyCode2"_s, u"BarCode"_s, u"CstCode"_s, u"PosLogs"_s})
                CreateTable(conn, *FindTableDef(t));
        }
        gsSetMainDB = main.connectionText();
        gsSetPosDB = pos.connectionText();
        goMainConn = main.connect();
        goPosConn = pos.connect();
        insertGoods(11, 1001, u"8801234567893"_s, 1500);
        giDbOnLine = 1;
        giSetKibRbar = 1;  // online too, the goods' own barcode columns
        GdsLineClear(0);
        for (TSaleRow& r : gSaleRows)
            r = TSaleRow{};
        giCurLine = 1;
        rec().sounds.clear();

        // The commit's step in the write of one waiting row, learned from a clean write.
        {
            // While the hold lives, the row written below waits. WriteHeldPosLogs after the block
            // then writes it in the same kind of run that the scan's row will take.
            const PosLogHold hold;
            WritePosLog(1, u"판매"_s, u"probe"_s, {}, 0, 9);
        }
        WriteHeldPosLogs();
        const int commitStep = db::fault::lastCommittedRunOf(u"event-log"_s).commits.value(0);
        // value(0) gives 0 when no commit was recorded, so this stops the case before a fault is
        // armed at a meaningless step. Above 1 also means that other steps come before the commit.
        ASSERT_GT(commitStep, 1);
        // Removes the probe row, which has the same title as a sale and would be counted below.
        goMainConn.execute(u"DELETE FROM PosLogs"_s);

        if (c.atCommit) {
            // The row reaches the main database, yet the caller gets an error, as when the answer
            // to a commit is lost.
            db::fault::arm(u"event-log"_s, commitStep, db::fault::Action::UnknownOutcome);
            EXPECT_THROW(ProcessBarcodeEntry(u"8801234567893"_s), db::DbError);
            db::fault::disarm();
        } else {
            // The main database loses the table between the look-up and the row.
            gSdiScreenHooks.paintNow = [] { goMainConn.execute(u"DROP TABLE PosLogs"_s); };
            ProcessBarcodeEntry(u"8801234567893"_s);
            gSdiScreenHooks.paintNow = nullptr;
        }

        ASSERT_TRUE(gSaleLines[1].inUse());
        // No row may be left waiting in either case. After the unknown outcome a waiting row would
        // be written again and the sale would stand in the log twice.
        EXPECT_EQ(HeldPosLogCount(), 0);
        // Counts by title and by the sent mark: 1 for a row written online, 0 for one still to be
        // sent.
        const auto count = [](db::Connection& conn, const QString& title, int sss1) {
            return db::fieldInt(
                conn.scalar(u"SELECT COUNT(*) FROM PosLogs WHERE PlgText2 = ? AND PlgSss1 = ?"_s, {title, sss1}));
        };
        // Separate connections, so the counts do not depend on where goMainConn points after a
        // switch to offline.
        db::Connection mainCheck = main.connect();
        db::Connection posCheck = pos.connect();
        if (c.atCommit) {
            // An unknown commit does not send the counter offline, and no second copy goes to its
            // own database.
            EXPECT_EQ(giDbOnLine, 1);
            EXPECT_EQ(count(mainCheck, u"판매"_s, 1), 1);
            EXPECT_EQ(count(posCheck, u"판매"_s, 0), 0);
        } else {
            EXPECT_EQ(giDbOnLine, 2);  // offline, journalled, and the row in the counter's queue
            EXPECT_EQ(rec().sounds, std::vector<int>{17});
            EXPECT_EQ(count(posCheck, u"판매"_s, 0), 1);
            EXPECT_EQ(count(posCheck, u"전환(OffLine)"_s, 0), 1);
        }
        // Closed before the loop body ends and the temporary databases are removed.
        goMainConn.close();
        goPosConn.close();
    }
    gsSetMainDB.clear();
    gsSetPosDB.clear();
    // Returns to the offline state of SetUp, and resets giSetKibRbar, which TearDown leaves alone.
    giDbOnLine = 2;
    giSetKibRbar = 0;
}
