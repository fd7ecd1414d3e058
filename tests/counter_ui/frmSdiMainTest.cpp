// The sales screen by keys, as the cashier works it: codes typed into the entry line become grid
// lines with new totals, letter shortcuts, the quantity field, the barcode notice (and the goods
// chosen among its duplicates) and the merge prompt, F10, and the start-up queue. Over a shop
// database on both engines.

#include "counter/frmSdiMain.h"

#include "counter/SaleTestState.h"
#include "counter/frmGdsHelp.h"
#include "counter/frmGdsNew.h"
#include "counter/frmGdsRepeate.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/frmSdiMain_Grid.h"
#include "counter/untCodeEntry.h"
#include "counter/untDisplayCst.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/grid/OutlineDelegate.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter.h"
#include "records/untCdeType.h"
#include "records/untCdeType_Company.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;

namespace {

void insertGoods(qint64 key, const QString& barcode, int price, const QString& name = u"상품"_s)
{
    TGdsCode g;
    g.GcGcdKey = Currency::fromWhole(key);
    g.GcGcdNo = Currency::fromWhole(key);
    g.GsGcdBarcode = barcode;
    g.GsGcdName = name;
    g.GcGcdMech = Currency::fromWhole(price);
    db::insertRecord(goMainConn, u"GdsCode"_s, g);
}

class SalesScreen : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"KeyCode"_s,
                       u"KeyCode2"_s, u"BarCode"_s, u"CstCode"_s, u"PosLogs"_s, u"KibRegistry"_s, u"ComCode"_s,
                       u"PanChitCs"_s, u"PanGodsCs"_s, u"PanMoneyCs"_s, u"SleDate"_s, u"PsnCode"_s, u"TrsCode"_s}))
            return;
        goPosConn.aliasOf(goMainConn);  // the journal tables in the same database
        ResetSaleState();
        gEntryKeyActions = EntryKeyActions{};
        giDbOnLine = 2;
        giSetKey = 0;
        giSetKibRbar = 0;
        giKibMultiTable = 0;
        giSetPosNo = 3;
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 15;
        gsWorkDate = u"20260315"_s;
        gsWorkTime = u"101500"_s;
        giSdiStartStep = 0;
        giSetHandScaner = 1;  // no serial scanner unless a test opens one
        giSetPrint = 4;       // a receipt printer: its toggle is enabled
        giSetDraw = 0;        // no drawer: forced off
        SetRegChar(u"PosJulBarcode"_s, u"2800"_s, 0);
        startScreen();
        gSaleHooks.saveWavSetting = [](const QString&, const QString&) {};
        gSaleHooks.playSoundFile = [this](const QString& f) { soundFiles << f; };
        gSaleHooks.playWaveSound = [this](int n) { sounds.push_back(n); };
    }
    void startScreen()
    {
        screen = std::make_unique<TSdiMainFrm>();
        screen->ShowAfterLogOn();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        // The start-up ran (its first tick may follow at once when the start-up took a second).
        ASSERT_TRUE(QTest::qWaitFor([] { return giSdiStartStep >= 1; }, testsupport::kEventWaitMs));
        screen->Timer1->stop();
        screen->Timer1Timer();  // the first tick opens the entry
    }
    struct LogRow {
        int sel;
        QString title, detail;
    };
    static std::vector<LogRow> logRows()
    {
        std::vector<LogRow> rows;
        db::Recordset rs =
            goMainConn.query(u"SELECT PlgSel, PlgText2, PlgText1 FROM PosLogs ORDER BY PlgDate, PlgTime, PlgSeq"_s);
        while (!rs.Eof()) {
            rows.push_back({db::fieldInt(rs.value(u"PlgSel"_s)), rs.value(u"PlgText2"_s).toString().trimmed(),
                            rs.value(u"PlgText1"_s).toString().trimmed()});
            rs.MoveNext();
        }
        return rows;
    }
    void TearDown() override
    {
        screen.reset();
        gSdiStartHooks = SdiStartHooks{};
        gSdiLaunchers = SdiLaunchers{};
        giReportRefocus = 0;
        giCodeRecvOnly = 0;
        PosGdsUpdate = 0;
        gfnAppQuit = nullptr;
        gbAppEndRequested = false;
        giSetPrint = giSetDraw = 0;
        SelectPrintOnOff = SelectDrawOnOff = SelectCoinOnOff = SelectSignOnOff = 0;
        goPosConn.close();
        ResetSaleState();
        gEntryKeyActions = EntryKeyActions{};
        giSdiStartStep = 0;
        giSetKibHome = 0;
        giDbOnLine = 0;
        giSetPosNo = 0;
        giWorkYear = giWorkMon = giWorkDay = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
        MainDbTest::TearDown();
    }

    // Keys go to the focused control, once the screen is active again after a dialog.
    QWidget* focused()
    {
        if (!screen->isActiveWindow()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        }
        return QApplication::focusWidget();
    }
    void type(const QString& text) { QTest::keyClicks(focused(), text); }
    void key(Qt::Key k) { QTest::keyClick(focused(), k); }
    void scan(const QString& code)
    {
        type(code);
        key(Qt::Key_Return);
    }
    QString cell(int line, int col) const { return screen->gridModel()->cellText(line, col); }

    std::unique_ptr<TSdiMainFrm> screen;
    QStringList soundFiles;
    std::vector<int> sounds;
};

}  // namespace

TEST_P(SalesScreen, StartsOnAnEmptyEntryLineWithTheShopsScalePrefixes)
{
    EXPECT_EQ(giSdiStartStep, 2);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(gsJulPrefix1, u"28"_s);
    EXPECT_EQ(gsJulPrefix2, u"XX"_s);
    EXPECT_EQ(gsJulPrefix3, u"  "_s);
    EXPECT_EQ(screen->gridModel()->rowCount(), 211);
    EXPECT_EQ(screen->gridModel()->columnCount(), 9);
    EXPECT_EQ(cell(211, 2), SaleTotalsCaption);
    // The entry line's cell is framed red while the entry line is open.
    EXPECT_TRUE(screen->gridModel()->cellFramed(1, 1));
    EXPECT_EQ(screen->gridModel()->index(0, 0).data(platform::OutlineDelegate::OutlineRole).value<QColor>(),
              QColor(255, 0, 0));
}

// Show, first activation and first tick: the customer display's mirror holds what the display
// shows, and the work date, weekday and clock read the day the counter started.
TEST_P(SalesScreen, TheStartFillsTheDisplaysMirrorAndTheFirstTickDatesTheScreen)
{
    screen.reset();
    TComCode company;
    company.GsComName = u"코바네마트"_s;
    company.GsComSaupNo = u"1234567890"_s;
    company.GsComPsn = u"김대표"_s;
    company.GsComTel = u"02-123-4567"_s;
    company.GsComAddr = u"서울 중구 1"_s;
    db::insertRecord(goMainConn, u"ComCode"_s, company);
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    const platform::FixedClockScope clock(QDateTime(QDate(2026, 3, 14), QTime(15, 5, 9)));
    giSdiStartStep = 0;
    startScreen();

    const TDspMirror& m = gsDspMirror;
    EXPECT_EQ(m.title, u" * 코바네마트, 123-45-67890, 김대표, 02-123-4567, 서울 중구 1"_s);
    EXPECT_EQ(m.status, SdiStatusText());
    EXPECT_EQ(m.startDate, u"0000-00-00"_s);
    EXPECT_EQ(m.startTime, u"00:00:00"_s);
    EXPECT_EQ(m.keyCaptions.front(), u"F1 상품"_s);
    EXPECT_EQ(m.keyCaptions.back(), u"Ed 전표"_s);
    EXPECT_EQ(m.date, u"2026-03-14"_s);
    EXPECT_EQ(m.time, u"오후 3:05:09"_s);
    EXPECT_EQ(screen->KibDateTxt->text(), u"2026-03-14"_s);
    EXPECT_EQ(screen->KibYoilTxt->text(), u"토"_s);
    EXPECT_EQ(screen->KibTimeTxt->text(), u"15:05"_s);

    // The sale's totals and goods name reach the mirror at the next tick.
    scan(u"8801234567893"_s);
    scan(u"2"_s);
    screen->Timer1Timer();
    EXPECT_EQ(m.totals[0], u"3,000"_s);
    EXPECT_EQ(m.totals[1], u"2"_s);
    EXPECT_EQ(m.goodsName, screen->GdsInfoNameLbl->text());
}

// The status bar shows the counter's date and time and moves on with the clock, past midnight
// too; it shows the start texts only until the first second.
TEST_P(SalesScreen, TheStatusBarClockTicks)
{
    const struct {
        QDateTime now;
        const char16_t* date;
        const char16_t* time;
    } ticks[] = {
        {QDateTime(QDate(2026, 3, 14), QTime(15, 5, 9)), u"2026-03-14", u"오후 3:05:09"},
        {QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)), u"2026-03-14", u"오후 11:59:59"},
        {QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1)), u"2026-03-15", u"오전 12:00:01"},
    };
    for (const auto& t : ticks) {
        const platform::FixedClockScope clock(t.now);
        screen->Timer1Timer();
        EXPECT_EQ(screen->toolStripStatusLabel1->text(), QString::fromUtf16(t.date));
        EXPECT_EQ(screen->toolStripStatusLabel2->text(), QString::fromUtf16(t.time));
    }
}

// Without the printer's codes every receipt would come out as one run of text, wide parts
// unmarked.
TEST_P(SalesScreen, ShowingItReadiesThePrinterCodes)
{
    gsPrnCrLf.clear();
    gsPrnWideOn.clear();
    gsPrnWideOff.clear();
    screen->hide();
    screen->show();
    EXPECT_EQ(gsPrnCrLf, u"\r\n"_s);
    EXPECT_EQ(gsPrnWideOn, QString(QChar(0x1B)) + u'!' + QChar(0x20));
    EXPECT_EQ(gsPrnWideOff, QString(QChar(0x1B)) + u'!' + QChar(0x00));
}

// The options saved by the options dialog hold from the next showing: the payment's receipt
// question and the customer display's clearing after a payment, which starts unarmed.
TEST_P(SalesScreen, ShowingItReadsTheSavedCounterOptions)
{
    for (const auto& [print, clear] : {std::pair{1, 1}, std::pair{0, 0}}) {
        SaveSetting(KibPanme, KibPosSet, u"GiSelectPrintOnOff"_s, QString::number(print));
        SaveSetting(KibPanme, KibPosSet, u"GiSelectCdpClear"_s, QString::number(clear));
        giCdpClearOnce = 1;
        gsCdpMark1 = gsCdpMark4 = u"12,000"_s;
        screen->hide();
        screen->show();
        EXPECT_EQ(GiSelectPrintOnOff, print);
        EXPECT_EQ(GiSelectCdpClear, clear);
        EXPECT_EQ(giCdpClearOnce, 0);
        EXPECT_TRUE(gsCdpMark1.isEmpty() && gsCdpMark4.isEmpty());
    }
}

// The voice companion's mailbox starts empty at every showing; the other values of the section
// stay as they were.
TEST_P(SalesScreen, ShowingItEmptiesTheVoiceMailbox)
{
    const QStringList mailbox{u"giSetWavStart"_s, u"giSetWavCard"_s, u"giSetWavAmt"_s, u"giSetWavEnd"_s};
    for (const QString& name : mailbox)
        SaveSetting(KibPanme, KibPosSet, name, u"1"_s);
    SaveSetting(KibPanme, KibPosSet, u"GiSelectCdpClear"_s, u"1"_s);
    screen->hide();
    screen->show();
    for (const QString& name : mailbox)
        EXPECT_EQ(GetSetting(KibPanme, KibPosSet, name), u"0"_s) << name.toStdString();
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"GiSelectCdpClear"_s), u"1"_s);
}

// A quantity of more than three digits typed into the entry line is no code: the cashier is
// told where a large quantity goes, with the error sound, and the line keeps its quantity.
TEST_P(SalesScreen, AQuantityTooLargeForTheEntryLineIsTold)
{
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    scan(u"8801234567893"_s);
    for (const QString& text : {u"9999"_s, u"10000"_s, u"-1000"_s}) {
        SCOPED_TRACE(text.toStdString());
        sounds.clear();
        ModalScript script;
        scan(text);
        EXPECT_EQ(
            script.messageTexts(),
            QStringList{u"* 입력줄의 수량은 999까지입니다 : 큰 수량은 상품 줄에서 [Enter]로 수량칸에 입력하세요 !"_s});
        EXPECT_EQ(sounds, std::vector<int>{12});
        EXPECT_EQ(cell(1, 4), u"1"_s);
        EXPECT_EQ(screen->KibTotHabLbl->text(), u"1,500"_s);
        EXPECT_EQ(screen->KibBarcodeTxt->text(), QString());
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
}

// A quantity typed with leading zeros is applied by its value, with no message; a text that is no
// quantity gets the error sound only.
TEST_P(SalesScreen, AQuantityWithLeadingZerosIsAppliedByItsValue)
{
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    scan(u"8801234567893"_s);
    const struct {
        QString text, qty, total;
        std::vector<int> sounds;
    } cases[] = {
        {u"-0999"_s, u"-999"_s, u"-1,498,500"_s, {}},
        {u"00999"_s, u"999"_s, u"1,498,500"_s, {}},
        {u"-00005"_s, u"-5"_s, u"-7,500"_s, {}},
        {u"1-2"_s, u"-5"_s, u"-7,500"_s, {12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        sounds.clear();
        ModalScript script;
        scan(c.text);
        EXPECT_EQ(script.messageTexts(), QStringList());
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(cell(1, 4), c.qty);
        EXPECT_EQ(screen->KibTotHabLbl->text(), c.total);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
}

TEST_P(SalesScreen, TypedBarcodeBecomesAGridLineWithNewTotals)
{
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    insertGoods(12, u"2801234000000"_s, 9000, u"돼지고기"_s);
    type(u"88012345"_s);
    EXPECT_EQ(cell(1, 1), u"88012345"_s);  // the cell mirrors the typing
    type(u"67893"_s);
    key(Qt::Key_Enter);
    EXPECT_EQ(cell(1, 1), u"8801234567893"_s);
    EXPECT_EQ(cell(1, 2), u"우유"_s);
    EXPECT_EQ(cell(1, 6), u"1,500"_s);
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"1,500"_s);
    EXPECT_EQ(screen->KibTotSuLbl->text(), u"1"_s);
    EXPECT_EQ(screen->KibBarcodeTxt->text(), QString());
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(giCurLine, 2);

    scan(u"3"_s);  // quantity of the line just added
    EXPECT_EQ(cell(1, 4), u"3"_s);
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"4,500"_s);

    scan(u"2801234056782"_s);  // a scale barcode: its price, its code in green
    EXPECT_EQ(cell(2, 5), u"5,670"_s);
    EXPECT_EQ(screen->gridModel()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"10,170"_s);

    // Letters and other characters never reach the text; digits, "+" and "-" do.
    type(u"1a-+x"_s);
    EXPECT_EQ(screen->KibBarcodeTxt->text(), u"1-+"_s);
}

TEST_P(SalesScreen, LetterShortcutsAddTheirGoodsOnBothLayouts)
{
    insertGoods(61, u"8806666666666"_s, 300);
    insertGoods(62, u"8806666666667"_s, 400);
    const QString sql = u"INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) VALUES (0, ?, 0, ?, 0)"_s;
    goMainConn.execute(sql, {18, 61});  // "q" on the ordinary keyboard
    goMainConn.execute(sql, {25, 62});  // "A" on the POS keyboard
    type(u"q"_s);
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency::fromWhole(61));
    EXPECT_EQ(screen->KibBarcodeTxt->text(), QString());
    giSetKey = 2;
    type(u"A"_s);
    EXPECT_EQ(gSaleLines[2].gcLineGdsKey, Currency::fromWhole(62));
    type(u"5."_s);  // with text, "." appends "000"
    EXPECT_EQ(screen->KibBarcodeTxt->text(), u"5000"_s);
    giSetKey = 0;
    key(Qt::Key_Escape);
    giScreenBusy = 1;  // while a slip is moved the keys do nothing
    screen->KibBarcodeTxt->clear();
    type(u"q"_s);
    EXPECT_EQ(CountSaleLines(), 2);
    giScreenBusy = 0;
}

TEST_P(SalesScreen, QuantityFieldByKeys)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    gEntryKeyActions.MoveLineUp = [] {
        giCurLine = std::max(1, giCurLine - 1);
        callHook(gSaleHooks.focus, SaleFocus::Grid);
    };
    scan(u"8801234567893"_s);
    key(Qt::Key_Up);
    ASSERT_EQ(giCurLine, 1);
    key(Qt::Key_Return);  // Enter on a line in use opens its quantity field
    ASSERT_EQ(focused(), screen->KibSuTxt);
    EXPECT_EQ(giEntryField, 2);
    EXPECT_TRUE(screen->gridModel()->cellFramed(1, 4));
    EXPECT_EQ(platform::ui::fieldColor(screen->KibSuTxt), QColor(0xFF, 0xFF, 0xC0));
    type(u"1a2."_s);  // letters and "." are dropped on the ordinary keyboard
    EXPECT_EQ(screen->KibSuTxt->text(), u"12"_s);
    EXPECT_EQ(cell(1, 4), u"12"_s);
    key(Qt::Key_Left);  // a digit lands at the caret
    type(u"0"_s);
    EXPECT_EQ(screen->KibSuTxt->text(), u"102"_s);
    key(Qt::Key_Backspace);
    EXPECT_EQ(screen->KibSuTxt->text(), u"12"_s);
    key(Qt::Key_F10);  // swallowed
    EXPECT_EQ(focused(), screen->KibSuTxt);
    key(Qt::Key_Return);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(12));
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"18,000"_s);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(screen->KibSuTxt->text(), QString());
    EXPECT_FALSE(screen->gridModel()->cellFramed(1, 4));
    EXPECT_EQ(giCurLine, 2);

    // A quantity beyond the field is refused: the field holds six characters.
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    type(u"-1234567"_s);
    EXPECT_EQ(screen->KibSuTxt->text(), u"-12345"_s);
}

TEST_P(SalesScreen, NoticeByKeysShowsTitleCodeAndCount)
{
    insertGoods(31, u"8803333333333"_s, 100);
    insertGoods(32, u"8803333333333"_s, 200);
    struct Case {
        QString code;
        QString title;
        QString count;
    };
    const Case cases[] = {
        {u"8809999999999"_s, u"상품 바코드 미등록"_s, QString()},
        {u"8803333333333"_s, u"상품 바코드 중복"_s, u"[2]"_s},
    };
    ModalScript script;
    std::vector<LookupFilter> lookups;
    gSdiLaunchers.showGdsHelp = [&](const LookupFilter& f) { lookups.push_back(f); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        QString title, code, count;
        bool closedByEnter = false;
        script.onNextDialog([&](QDialog& d) {
            title = screen->GdsNew->GdsTitleLbl->text();
            code = screen->GdsNew->GdsBarcodeLbl->text();
            count = screen->GdsNew->GdsCountLbl->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            closedByEnter = !d.isVisible();
        });
        scan(c.code);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(closedByEnter);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    EXPECT_EQ(script.dialogs(), (QStringList{u"바코드 오류 확인"_s, u"바코드 오류 확인"_s}));
    EXPECT_EQ(soundFiles, (QStringList{u"eMedal.wav"_s, u"eMedal.wav"_s}));
    ASSERT_EQ(lookups.size(), 1u);  // only the duplicates go on to the look-up
    EXPECT_EQ(lookups[0].kind, LookupFilter::Kind::Barcode);
    EXPECT_EQ(lookups[0].text, u"8803333333333"_s);
    EXPECT_EQ(CountSaleLines(), 0);
    gSdiLaunchers = SdiLaunchers{};
}

TEST_P(SalesScreen, GoodsChosenAmongTheNoticesDuplicatesAreSold)
{
    insertGoods(31, u"8803333333333"_s, 100, u"첫째"_s);
    insertGoods(32, u"8803333333333"_s, 200, u"둘째"_s);
    gSdiLaunchers.showGdsHelp = [this](const LookupFilter& f) { ShowGdsHelpAndSell(*screen, f); };
    struct Case {
        Qt::Key pick;  // in the look-up over the duplicates
        QString line1, total;
    };
    const Case cases[] = {
        {Qt::Key_Escape, QString(), QString()},  // nothing sold: no total shown
        {Qt::Key_2, u"둘째"_s, u"200"_s},
    };
    ModalScript script;
    for (const Case& c : cases) {
        QStringList shown;
        int rows = 0;
        script.onNextDialog([&](QDialog& d) {
            shown << d.windowTitle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        script.onNextDialog([&](QDialog& d) {
            shown << d.windowTitle();
            rows = d.findChild<QTableView*>(u"vaSpread1"_s)->model()->rowCount();
            QTest::keyClick(QApplication::focusWidget(), c.pick);
            if (c.pick != Qt::Key_Escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        scan(u"8803333333333"_s);
        EXPECT_EQ(shown, (QStringList{u"바코드 오류 확인"_s, u"상품 코드 조회"_s}));
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(cell(1, 2), c.line1);
        EXPECT_EQ(screen->KibTotHabLbl->text(), c.total);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    EXPECT_EQ(CountSaleLines(), 1);
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency(32));
}

TEST_P(SalesScreen, MergePromptEnterMergesEscKeeps)
{
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    ModalScript script;
    QString shownCode, shownLine, shownPrice;
    script.onNextDialog([&](QDialog&) {
        shownCode = screen->GdsRepeate->GdsBarcodeLbl->text();
        shownLine = screen->GdsRepeate->GdsLineLbl->text();
        shownPrice = screen->GdsRepeate->GdsPriceLbl->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    scan(u"8801234567893"_s);
    scan(u"8801234567893"_s);
    EXPECT_EQ(shownCode, u"2 : 8801234567893"_s);
    EXPECT_EQ(shownLine, u"1"_s);
    EXPECT_EQ(shownPrice, u"1,500"_s);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(2));
    EXPECT_FALSE(gSaleLines[2].inUse());
    EXPECT_EQ(cell(1, 4), u"2"_s);
    EXPECT_EQ(cell(2, 1), QString());
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"3,000"_s);

    script.onNextDialog([&](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    scan(u"8801234567893"_s);
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(cell(2, 2), u"우유"_s);
    EXPECT_EQ(soundFiles, (QStringList{u"Wave/23_Notify.wav"_s, u"Wave/23_Notify.wav"_s}));
    EXPECT_EQ(script.dialogs(), (QStringList{u"상품 중복 합치기"_s, u"상품 중복 합치기"_s}));
}

// A keyboard-wedge scanner types into whatever has the keys: a code typed into the merge prompt or
// into the unknown-barcode notice neither answers it nor is lost. The prompt stays open until the
// cashier's own Enter, then the code is entered on the sales screen as if typed there.
TEST_P(SalesScreen, ACodeTypedIntoAPromptWaitsForTheAnswerAndIsEntered)
{
    insertGoods(11, u"8801111111111"_s, 1000, u"가"_s);
    insertGoods(12, u"8802222222222"_s, 2000, u"나"_s);
    const struct {
        const char* prompt;
        QStringList scans;  // the last one opens the prompt
        int linesBefore;    // lines when the prompt opens
    } cases[] = {
        {"merge prompt", {u"8801111111111"_s, u"8801111111111"_s}, 2},
        {"unknown barcode", {u"8801111111111"_s, u"8809999999999"_s}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        GdsLineClear(0);
        ModalScript script;
        bool openAfterTheCode = false;
        int linesInPrompt = -1;
        script.onNextDialog([&](QDialog& prompt) {
            QWidget* button = prompt.focusWidget();
            ASSERT_NE(button, nullptr);
            QTest::keyClicks(button, u"8802222222222"_s);
            QTest::keyClick(button, Qt::Key_Return);
            openAfterTheCode = prompt.isVisible();
            linesInPrompt = CountSaleLines();
            if (openAfterTheCode)
                QTest::keyClick(button, Qt::Key_Return);  // the cashier's answer
        });
        for (const QString& code : c.scans)
            scan(code);
        EXPECT_TRUE(openAfterTheCode);
        EXPECT_EQ(linesInPrompt, c.linesBefore);
        EXPECT_EQ(script.dialogs().size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountSaleLines() == 2; }, testsupport::kEventWaitMs));
        EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(c.linesBefore));  // merged, or alone
        EXPECT_EQ(gSaleLines[2].gcLineGdsKey, Currency(12));
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
        EXPECT_EQ(screen->KibBarcodeTxt->text(), QString());
    }
}

// A quantity typed right after a repeated scan was merged into the earlier line applies to that
// line, the goods just scanned, never to the line above the free line; a four-digit number that is
// neither a coin payout nor a shortcut is refused with the error sound.
TEST_P(SalesScreen, AQuantityAfterAMergedRepeatScanSetsTheMergedLine)
{
    insertGoods(11, u"8801111111111"_s, 1000, u"가"_s);
    insertGoods(12, u"8802222222222"_s, 2000, u"나"_s);
    insertGoods(13, u"8803333333333"_s, 3000, u"다"_s);
    insertGoods(14, u"8804444444444"_s, 4000, u"라"_s);
    ModalScript script;
    script.onNextDialog([](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    for (const QString& code : {u"8801111111111"_s, u"8802222222222"_s, u"8803333333333"_s, u"8801111111111"_s})
        scan(code);
    ASSERT_EQ(script.dialogs(), QStringList{u"상품 중복 합치기"_s});
    ASSERT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(2));

    scan(u"3"_s);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(3));
    EXPECT_EQ(cell(1, 6), u"3,000"_s);
    scan(u"5"_s);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(5));
    EXPECT_EQ(gSaleLines[3].gcLineSu, Currency::fromWhole(1));
    EXPECT_EQ(gSaleLines[2].gcLineSu, Currency::fromWhole(1));
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"10,000"_s);
    EXPECT_TRUE(sounds.empty());

    // The next item takes the next quantity again.
    scan(u"8804444444444"_s);
    scan(u"2"_s);
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency::fromWhole(5));
    EXPECT_EQ(gSaleLines[4].gcLineSu, Currency::fromWhole(2));

    scan(u"2000"_s);
    EXPECT_EQ(sounds, std::vector<int>{12});
    EXPECT_EQ(gSaleLines[4].gcLineSu, Currency::fromWhole(2));
    EXPECT_EQ(screen->KibBarcodeTxt->text(), QString());
}

// A unit price typed and not applied leaves nothing behind: the cell shows the line's price again,
// and once the line is deleted the row is empty.
TEST_P(SalesScreen, AnUnappliedPriceLeavesNoTextInItsCell)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    scan(u"8801234567893"_s);
    key(Qt::Key_F6);  // on the free line: the price field of the line above
    ASSERT_EQ(focused(), screen->KibDangaTxt);
    type(u"2000"_s);
    EXPECT_EQ(cell(1, 5), u"2000"_s);
    key(Qt::Key_F10);  // swallowed in the field
    key(Qt::Key_Escape);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(cell(1, 5), u"1,500"_s);
    key(Qt::Key_F10);  // the line above goes
    EXPECT_EQ(CountSaleLines(), 0);
    for (int col = 1; col <= SaleGridModel::ColCount; ++col)
        EXPECT_EQ(cell(1, col), QString()) << "column " << col;
}

TEST_P(SalesScreen, FunctionKeysRouteToTheirActionsAndF10IsSwallowed)
{
    QStringList ran;
    gEntryKeyActions.DeleteLineAbove = [&] { ran << u"F10"_s; };
    gEntryKeyActions.SearchGoods = [&] { ran << u"F1"_s; };
    gEntryKeyActions.LoadSlip = [&] { ran << u"End"_s; };
    gEntryKeyActions.SpaceOnEntryLine = [&] { ran << u"Space"_s; };
    key(Qt::Key_F10);
    key(Qt::Key_F1);
    key(Qt::Key_End);
    type(u" "_s);
    screen->KibKeyBtns[0]->click();  // the screen's "F1 상품" button
    EXPECT_EQ(ran, (QStringList{u"F10"_s, u"F1"_s, u"End"_s, u"Space"_s, u"F1"_s}));
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(screen->KibKeyBtns[9]->text(), u"F10 위삭"_s);
}

TEST_P(SalesScreen, CodesBeforeTheFirstTickWaitTheirTurn)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    giSdiStartStep = 1;
    scan(u"8801234567893"_s);
    EXPECT_EQ(CountSaleLines(), 0);
    screen->Timer1Timer();
    EXPECT_EQ(CountSaleLines(), 1);
}

// Another program holds the counter's database locked while the screen starts: the step that
// cannot write is told as such, and the entry line still takes the cashier's keys.
TEST_P(SalesScreen, ACounterDatabaseLockedAtTheStartIsToldAndTheEntryLineKeepsTheFocus)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "a lock another program holds on the counter's SQLite file";
    screen.reset();
    giSdiStartStep = 0;
    db::Connection holder;  // another program, its write lock held
    holder.open(db::ConnectionText::parse(u"server=;driver={SQLite};uid=;pwd=;database="_s + goPosConn.databaseName()));
    holder.execute(u"BEGIN EXCLUSIVE"_s);
    ModalScript script;
    screen = std::make_unique<TSdiMainFrm>();
    screen->ShowAfterLogOn();
    ASSERT_TRUE(QTest::qWaitFor([&script] { return !script.messageTexts().isEmpty(); }, 60000));
    holder.execute(u"ROLLBACK"_s);
    holder.close();
    EXPECT_EQ(script.messageTexts(), QStringList{platform::kDatabaseBusyText});
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

// Two codes typed before the first tick: each waits whole, and both are sold.
TEST_P(SalesScreen, CodesTypedBeforeTheFirstTickAreEachSoldWhole)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 700);
    giSdiStartStep = 1;
    scan(u"8801234567893"_s);
    EXPECT_TRUE(screen->KibBarcodeTxt->text().isEmpty());
    scan(u"8801234567894"_s);
    screen->Timer1Timer();
    ASSERT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(gSaleLines[1].gsLineBarcode.trimmed(), u"8801234567893"_s);
    EXPECT_EQ(gSaleLines[2].gsLineBarcode.trimmed(), u"8801234567894"_s);
}

// A read of the start that fails is told, and the start goes on: the timer runs, the date and
// clock tick, the cashier's name shows, and a code scanned is sold. Online, the counter works
// offline from then on (what the read gives is never guessed) and reads its own copies at once;
// offline (the counter's own database held a moment), the read is made again at the next tick.
TEST_P(SalesScreen, AStartReadThatFailsIsToldAndTheCounterSellsAllTheSame)
{
    const struct {
        const char16_t* statement;  // the first statement containing it fails once
        bool online;
    } steps[] = {
        {u"WHERE RegKey = ?", true},   // the registry values
        {u"FROM ComCode", true},       // the shop's record
        {u"WHERE RegKey IN (", true},  // the shop-wide settings
        {u"FROM ComCode", false},     {u"WHERE RegKey IN (", false},
    };
    insertGoods(11, u"8801234567893"_s, 1500);
    TComCode company;
    company.GsComName = u"코바네마트"_s;
    db::insertRecord(goMainConn, u"ComCode"_s, company);
    SetRegInt(u"PosMultiCardDanSelt"_s, 1, 0);
    SetRegInt(u"PosCardTaxSelt"_s, 2, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(QString::fromUtf16(step.statement).toStdString() + (step.online ? " online" : " offline"));
        screen.reset();
        GdsLineClear(0);
        giSdiStartStep = 0;
        giDbOnLine = step.online ? 1 : 2;
        gsPcdName = u"김계산"_s;
        gsDspMirror.title.clear();
        PosMultiCardDanSelt = 0;
        giSetVanCardTaxSelt = 0;
        gsJulPrefix1.clear();
        const platform::FixedClockScope clock(QDateTime(QDate(2026, 3, 14), QTime(15, 5, 9)));
        int failed = 0;
        db::setFaultHook([&](const db::Connection&, db::FaultStep at, const QString& sql) {
            if (at == db::FaultStep::Statement && failed == 0 && sql.contains(QString::fromUtf16(step.statement))) {
                ++failed;
                throw db::DbError(u"injected: the server does not answer"_s);
            }
        });
        ModalScript script;
        screen = std::make_unique<TSdiMainFrm>();
        screen->ShowAfterLogOn();
        ASSERT_TRUE(QTest::qWaitFor([] { return giSdiStartStep >= 1; }, testsupport::kEventWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->Timer1->isActive(); }, testsupport::kEventWaitMs));
        db::setFaultHook({});
        screen->Timer1->stop();
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(script.messageTexts(),
                  QStringList{step.online ? StartReadOfflineText : platform::kDatabaseErrorText});
        EXPECT_EQ(giDbOnLine, 2);
        EXPECT_EQ(screen->KibLogNameTxt->text(), u"김계산"_s);
        EXPECT_EQ(StartReadsDue(), !step.online);

        screen->Timer1Timer();
        EXPECT_FALSE(StartReadsDue());
        EXPECT_EQ(screen->KibOnOffLbl->text(), u"오프라인"_s);
        EXPECT_EQ(screen->KibDateTxt->text(), u"2026-03-14"_s);
        EXPECT_EQ(screen->KibClockLbl->text(), u"오후 3:05:09"_s);
        // The registry values are read online only: kept when read before the read that failed.
        const bool registryRead = step.online && std::u16string_view(step.statement) != u"WHERE RegKey = ?";
        EXPECT_EQ(PosMultiCardDanSelt, registryRead ? 1 : 0);
        EXPECT_TRUE(gsDspMirror.title.contains(u"코바네마트"_s));
        EXPECT_EQ(giSetVanCardTaxSelt, 2);
        EXPECT_EQ(gsJulPrefix1, u"28"_s);
        scan(u"8801234567893"_s);
        EXPECT_EQ(CountSaleLines(), 1);
    }
}

TEST_P(SalesScreen, ClosingTheWindowIsRefused)
{
    ModalScript script;
    screen->close();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(script.messageTexts(), (QStringList{u"* 프로그램 종료는 [작업종료(끝내기)]로 하세요 !"_s}));
}

TEST_P(SalesScreen, StartJournalsOnceAndResumesAPendingSale)
{
    const auto start = logRows();
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0].sel, 91);
    EXPECT_EQ(start[0].title, u"시작Korvane(OffLine)"_s);
    EXPECT_EQ(start[1].detail, u"영수증:On 돈통:Off 동전:Off 사인:On"_s);
    EXPECT_EQ(start[2].detail, u"배달출력:%1 외상출력:%2"_s.arg(giBadalPrintSu).arg(giSetOiPrnSu));
    EXPECT_EQ(start[3].detail, GetTrsPriceText());
    EXPECT_FALSE(screen->KibDrawOnBtn->isEnabled());
    EXPECT_TRUE(screen->KibPrintOnBtn->font().bold());
    screen->FormActivate();  // a later activation runs nothing
    EXPECT_EQ(logRows().size(), 4u);

    // The next run finds the sale this one left pending: after the start log, its payment.
    screen.reset();
    giSdiStartStep = 0;
    ClearPanChitCs();
    PanChitCsBuf.GcPctHab = Currency::fromWhole(3000);
    InsertPanChitCs(1);
    QStringList order;
    int resumeFlag = -1;
    gSdiStartHooks.dataExchange = [&] { order << u"exchange"_s; };
    gSdiStartHooks.resumeOpenSale = [&] {
        order << u"resume"_s;
        resumeFlag = giCashResume;
        EXPECT_EQ(logRows().size(), 8u);
    };
    startScreen();
    EXPECT_EQ(order, (QStringList{u"exchange"_s, u"resume"_s}));
    EXPECT_EQ(resumeFlag, 1);
    EXPECT_EQ(giCashResume, 0);  // a later payment dialog stays cancellable
}

TEST_P(SalesScreen, ExitIsRefusedWithLinesAndOtherwiseEndsTheDay)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    int purges = 0;
    int ends = 0;
    gSdiStartHooks.purgeOldCsChits = [&] { ++purges; };
    gfnAppQuit = [&] { ++ends; };
    giExitWaitMs = 0;
    scan(u"8801234567893"_s);
    {
        ModalScript script;
        screen->mnuExitMenuItem->trigger();
        EXPECT_EQ(script.messageTexts(), (QStringList{ExitRefusedText}));
    }
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(screen->Timer1->isActive() || giSdiStartStep == 2);

    GdsLineClear(0);
    SelectPrintOnOff = 1;
    screen->mnuExitMenuItem->trigger();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(purges, 1);
    EXPECT_FALSE(screen->Timer1->isActive());
    EXPECT_FALSE(goMainConn.isOpen());
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"SelectPrintOnOff"_s), u"1"_s);
    giExitWaitMs = 2000;
}

TEST_P(SalesScreen, ExitBeforeTheFirstTickPurgesNothing)
{
    int purges = 0;
    gSdiStartHooks.purgeOldCsChits = [&] { ++purges; };
    gfnAppQuit = [] {};
    giExitWaitMs = 0;
    giSdiStartStep = 1;
    screen->mnuExitMenuItem->trigger();
    EXPECT_EQ(purges, 0);
    giExitWaitMs = 2000;
}

TEST_P(SalesScreen, ToggleClickFlipsJournalsAndShowsBold)
{
    screen->KibPrintOnBtn->click();
    EXPECT_EQ(SelectPrintOnOff, 1);
    EXPECT_FALSE(screen->KibPrintOnBtn->font().bold());
    screen->KibPrintOnBtn->click();
    EXPECT_EQ(SelectPrintOnOff, 0);
    QStringList details;
    for (const LogRow& r : logRows())
        if (r.sel == 902 && r.title == u"설정"_s)
            details << r.detail;
    details.sort();
    EXPECT_EQ(details, (QStringList{u"영수증:Off"_s, u"영수증:On"_s}));
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    const QStringList captions{screen->KibPrintOnBtn->text(), screen->KibDrawOnBtn->text(),
                               screen->KibCoinOnBtn->text(), screen->KibSignOnBtn->text()};
    EXPECT_EQ(captions, (QStringList{u"영수증"_s, u"돈통"_s, u"동전"_s, u"사인패드"_s}));
}

// On the smallest screen the counter runs on, the goods name is the widest column and holds a name
// of 14 Korean characters, the barcode its 13 digits, and every column fits without a scroll bar;
// a wider screen gives no column less and the name more.
// A cell of the grid as its style lays it out when it paints it: its options, and its text's
// width (the style's text rectangle less the style's text margin on either side).
struct LaidCell {
    QStyleOptionViewItem option;
    int textWidth = 0;
};
static LaidCell layCell(const QTableView& grid, int line, int col)
{
    struct CellOptions : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } cells;
    const QStyle* style = grid.style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QModelIndex i = grid.model()->index(line - 1, col - 1);
    LaidCell laid;
    laid.option.initFrom(grid.viewport());
    laid.option.font = grid.font();
    laid.option.rect = grid.visualRect(i);
    laid.option.widget = &grid;
    cells.initStyleOption(&laid.option, i);
    laid.textWidth = style->subElementRect(QStyle::SE_ItemViewItemText, &laid.option, &grid).width() - 2 * margin;
    return laid;
}

// The cells of a line whose text the grid cuts, as "column:text": the text measured in the
// cell's own font against the width the style gives it.
static QStringList cutCells(const QTableView& grid, int line)
{
    QStringList cut;
    for (int c = 1; c <= SaleGridModel::ColCount; ++c) {
        const LaidCell cell = layCell(grid, line, c);
        if (QFontMetrics(cell.option.font).horizontalAdvance(cell.option.text) > cell.textWidth)
            cut << u"%1:%2"_s.arg(c).arg(cell.option.text);
    }
    return cut;
}

// At 1024x768, with a customer of a long name and address attached, every code and amount of the
// grid shows whole: a 13-digit barcode, 999 pieces, seven-digit unit prices and amounts (one of
// them a return), the discount mark. The goods name takes what is left.
TEST_P(SalesScreen, EveryCodeAndAmountShowsWholeAt1024x768WithACustomer)
{
    insertGoods(11, u"8801234567893"_s, 5000, u"유기농 저지방 우유 1리터 기획"_s);
    insertGoods(12, u"8809876543210"_s, 1100, u"생수"_s);
    insertGoods(13, u"8805555555555"_s, 1234567, u"선물세트"_s);
    TCstCode c;
    c.GcCcdKey = Currency::fromWhole(7);
    c.GcCcdNo = Currency::fromWhole(123456789);
    c.GsCcdName = u"대한민국행복상사대표이사홍길동"_s;
    c.GsCcdBarcode = u"27000007"_s;
    c.GsCcdJuso = u"서울특별시 영등포구 여의대로 123 행복빌딩 25층 2501호 (여의도동)"_s;
    c.GsCcdHp = u"010-1234-5678"_s;
    c.GsCcdTel = u"02-1234-5678"_s;
    c.GcCcdPanme = Currency::fromWhole(123456789);
    db::insertRecord(goMainConn, u"CstCode"_s, c);
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));

    scan(u"27000007"_s);
    ASSERT_EQ(CstCodeBuf.GcCcdKey, Currency::fromWhole(7));
    scan(u"8801234567893"_s);
    key(Qt::Key_F6);  // the price field of the line just added: below the goods' price
    ASSERT_EQ(focused(), screen->KibDangaTxt);
    scan(u"4000"_s);
    scan(u"8809876543210"_s);
    scan(u"999"_s);
    scan(u"8805555555555"_s);
    scan(u"8"_s);
    scan(u"-"_s);  // a return of the set
    QApplication::processEvents();
    ASSERT_EQ(cell(1, 7), u"할인"_s);
    ASSERT_EQ(cell(2, 6), u"1,098,900"_s);
    ASSERT_EQ(cell(3, 5), u"1,234,567"_s);
    ASSERT_EQ(cell(3, 6), u"-9,876,536"_s);

    for (int line = 1; line <= 3; ++line) {
        EXPECT_EQ(cutCells(*screen->vaSpread1, line).filter(QRegularExpression(u"^[^2]:"_s)), QStringList())
            << "line " << line;
    }
    QTableView* grid = screen->vaSpread1;
    int sum = 0;
    for (int col = 0; col < SaleGridModel::ColCount; ++col)
        sum += grid->columnWidth(col);
    EXPECT_LE(sum, grid->viewport()->width());
    EXPECT_GE(grid->columnWidth(1), QFontMetrics(grid->font()).horizontalAdvance(QString(6, QChar(u'한'))));

    // A wider screen gives the room to the goods name; the columns of codes and figures keep
    // their widths.
    std::vector<int> narrow;
    for (int col = 0; col < SaleGridModel::ColCount; ++col)
        narrow.push_back(grid->columnWidth(col));
    screen->resize(1600, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1600; }, testsupport::kEventWaitMs));
    QApplication::processEvents();
    EXPECT_GT(grid->columnWidth(1), narrow[1]);
    for (int col : {0, 3, 4, 5, 6, 7})
        EXPECT_EQ(grid->columnWidth(col), narrow[static_cast<std::size_t>(col)]) << "column " << col + 1;
}

// At 1024x768 the amount of a line of the most pieces shows whole, up to the dearest unit price
// typed (nine and eleven digits with their commas).
TEST_P(SalesScreen, TheAmountOfALineOfTheMostPiecesShowsWholeAt1024x768)
{
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    gEntryKeyActions.MoveLineUp = [] {
        giCurLine = std::max(1, giCurLine - 1);
        callHook(gSaleHooks.focus, SaleFocus::Grid);
    };
    const struct {
        int price;
        QString amount;
    } cases[] = {{99999, u"999,890,001"_s}, {9999999, u"99,989,990,001"_s}};
    int line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        ++line;
        const QString code = u"88012345%1"_s.arg(line, 5, 10, QChar(u'0'));
        insertGoods(200 + line, code, c.price, u"선물세트"_s);
        scan(code);
        key(Qt::Key_Up);
        key(Qt::Key_Return);  // the line's quantity field
        ASSERT_EQ(focused(), screen->KibSuTxt);
        scan(u"9999"_s);
        QApplication::processEvents();
        ASSERT_EQ(cell(line, 6), c.amount);
        EXPECT_EQ(cutCells(*screen->vaSpread1, line), QStringList());
    }
}

// Whether a line's goods name shows whole: wrapped between words, or between characters where a
// word is longer than the line, every line of it within the cell's text width (as the style
// lays it out) and all its lines within the cell's height.
static bool nameShowsWhole(const QTableView& grid, int line)
{
    const LaidCell cell = layCell(grid, line, 2);
    const QRect laid = QFontMetrics(cell.option.font)
                           .boundingRect(QRect(0, 0, cell.textWidth, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                         cell.option.text);
    return laid.width() <= cell.textWidth && laid.height() <= cell.option.rect.height();
}

// At 1024x768 a goods name and its size both show whole: the longest name (18 Korean characters)
// beside each size of the demo shop's goods and a long pack size, and ordinary names. The size
// and the figures keep one line; a name longer than its column goes on in the row's next line.
TEST_P(SalesScreen, EveryNameAndSizeShowsWholeAt1024x768)
{
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    const QString longest = u"유기농저지방고칼슘우유대용량기획세트"_s;
    ASSERT_EQ(longest.size(), 18);
    struct Case {
        QString name;
        QString size;
    };
    std::vector<Case> cases;
    for (const char16_t* size : {u"120g", u"500ml", u"1.5L", u"1000ml", u"2kg", u"1.5kg", u"1.8L",     u"100입",
                                 u"110g", u"12입",  u"1L",   u"1kg",    u"1단", u"1매",   u"1송이",    u"240ml",
                                 u"2L",   u"30구",  u"30롤", u"3L",     u"5입", u"65g",   u"500g*10입"})
        cases.push_back({longest, QString::fromUtf16(size)});
    cases.push_back({u"유기농 저지방 우유 기획 세트"_s, u"1000ml"_s});
    cases.push_back({u"컵라면 매운맛"_s, u"65g"_s});
    cases.push_back({u"컵라면 소고기맛"_s, u"500g*10입"_s});
    cases.push_back({u"생수"_s, u"2L"_s});
    int line = 0;
    for (const Case& c : cases) {
        ++line;
        TGdsCode g;
        g.GcGcdKey = g.GcGcdNo = Currency::fromWhole(300 + line);
        g.GsGcdBarcode = u"88012345%1"_s.arg(line, 5, 10, QChar(u'0'));
        g.GsGcdName = c.name;
        g.GsGcdKyg = c.size;
        g.GcGcdMech = Currency::fromWhole(1500);
        db::insertRecord(goMainConn, u"GdsCode"_s, g);
        scan(g.GsGcdBarcode);
    }
    QApplication::processEvents();
    QTableView* grid = screen->vaSpread1;
    line = 0;
    for (const Case& c : cases) {
        ++line;
        SCOPED_TRACE((c.name + u" / "_s + c.size).toStdString());
        ASSERT_EQ(cell(line, 2), c.name);
        ASSERT_EQ(cell(line, 3), c.size);
        EXPECT_EQ(cutCells(*grid, line).filter(QRegularExpression(u"^[^2]:"_s)), QStringList());
        EXPECT_TRUE(nameShowsWhole(*grid, line));
        // A name longer than its column is painted on more than one line: the dark pixels of the
        // rendered cell reach further down than one line of text does.
        const QModelIndex nameCell = grid->model()->index(line - 1, 1);
        const QFontMetrics metrics(grid->font());
        if (metrics.horizontalAdvance(c.name) <= grid->columnWidth(1))
            continue;
        grid->scrollTo(nameCell);
        const QRect rect = grid->visualRect(nameCell).adjusted(3, 3, -3, -3);
        const QImage image = grid->viewport()->grab(rect).toImage();
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(bottom - top, metrics.height()) << "ink from " << top << " to " << bottom;
    }
    int sum = 0;
    for (int col = 0; col < SaleGridModel::ColCount; ++col)
        sum += grid->columnWidth(col);
    EXPECT_LE(sum, grid->viewport()->width());
}

// Two lines of the same goods whose quantities together are beyond a line's (9,999) are not merged:
// the scan stays a line of its own, and every quantity shows whole.
TEST_P(SalesScreen, AMergeBeyondTheLinesQuantityIsNotOffered)
{
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    insertGoods(11, u"8801234567893"_s, 1500, u"우유"_s);
    gEntryKeyActions.MoveLineUp = [] {
        giCurLine = std::max(1, giCurLine - 1);
        callHook(gSaleHooks.focus, SaleFocus::Grid);
    };
    scan(u"8801234567893"_s);
    key(Qt::Key_Up);
    key(Qt::Key_Return);  // the line's quantity field
    ASSERT_EQ(focused(), screen->KibSuTxt);
    scan(u"9999"_s);
    ASSERT_EQ(cell(1, 4), u"9,999"_s);
    ModalScript script;
    scan(u"8801234567893"_s);
    QApplication::processEvents();
    EXPECT_EQ(script.dialogs(), QStringList());
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(cell(1, 4), u"9,999"_s);
    EXPECT_EQ(cell(2, 4), u"1"_s);
    EXPECT_EQ(screen->KibTotSuLbl->text(), u"10,000"_s);
    for (int line = 1; line <= 2; ++line)
        EXPECT_EQ(cutCells(*screen->vaSpread1, line), QStringList()) << "line " << line;
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

// At 1024x768 the figures of a large sale show whole and take no width from the grid: an
// eight-digit line amount (999 at 25,800), a ten-digit total, the received amount and the
// change; and the customer box shows a member's card number, both telephones and the name apart
// from the grade.
TEST_P(SalesScreen, ALargeSaleAndAMemberShowWholeAt1024x768)
{
    for (int n = 1; n <= 40; ++n)
        insertGoods(100 + n, u"88095120%1"_s.arg(n, 5, 10, QChar(u'0')), 25800, u"한우 등심"_s);
    TCstCode c;
    c.GcCcdKey = Currency::fromWhole(1);
    c.GcCcdNo = Currency::fromWhole(1);
    c.GsCcdName = u"홍길동"_s;
    c.GsCcdBarcode = u"2700000000014"_s;
    c.GsCcdHp = u"010-1234-5678"_s;
    c.GsCcdTel = u"031-123-5678"_s;
    c.GcCcdPanme = Currency::fromWhole(1234567890);
    c.GcCcdJumsu = Currency::fromWhole(4860);
    c.GsCcdLpDate = u"20261214"_s;
    db::insertRecord(goMainConn, u"CstCode"_s, c);
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    QApplication::processEvents();
    QTableView* grid = screen->vaSpread1;
    const int gridWidth = grid->width();

    scan(u"2700000000014"_s);
    ASSERT_EQ(CstCodeBuf.GcCcdKey, Currency::fromWhole(1));
    for (int line = 1; line <= 40; ++line) {
        scan(u"88095120%1"_s.arg(line, 5, 10, QChar(u'0')));
        scan(u"999"_s);
    }
    QApplication::processEvents();
    ASSERT_EQ(cell(40, 6), u"25,774,200"_s);
    ASSERT_EQ(screen->KibTotHabLbl->text(), u"1,030,968,000"_s);
    // The columns fit the lines; the received amount and the change take nothing from them.
    std::vector<int> widths;
    for (int col = 0; col < SaleGridModel::ColCount; ++col)
        widths.push_back(grid->columnWidth(col));
    screen->KibRecvLbl->setText(u"1,100,000,000"_s);
    screen->KibSendLbl->setText(u"69,032,000"_s);
    QApplication::processEvents();

    EXPECT_EQ(cutCells(*grid, 40), QStringList());
    EXPECT_EQ(grid->width(), gridWidth) << "the totals took width from the grid";
    for (int col = 0; col < SaleGridModel::ColCount; ++col)
        EXPECT_EQ(grid->columnWidth(col), widths[static_cast<std::size_t>(col)]) << "column " << col + 1;
    for (QLabel* l : {screen->KibTotHabLbl, screen->KibTotSuLbl, screen->KibRecvLbl, screen->KibSendLbl}) {
        const auto* fit = dynamic_cast<const platform::ui::FitLabel*>(l);
        ASSERT_NE(fit, nullptr) << l->objectName().toStdString();
        EXPECT_TRUE(fit->textFits()) << l->objectName().toStdString() << " " << l->text().toStdString();
    }
    EXPECT_GE(static_cast<const platform::ui::FitLabel*>(screen->KibTotHabLbl)->fittedFont().pointSize(), 16);

    ASSERT_EQ(screen->CstInfoBarcodeLbl->text(), u"2700000000014"_s);
    for (QLabel* l : {screen->CstInfoNoLbl, screen->CstInfoNameLbl, screen->CstInfoBarcodeLbl, screen->CstInfoTele1Lbl,
                      screen->CstInfoTele2Lbl, screen->CstInfoPanmeLbl, screen->CstInfoJumsuLbl,
                      screen->CstInfoLpDateLbl, screen->CstInfoBigoLbl}) {
        const auto* fit = dynamic_cast<const platform::ui::FitLabel*>(l);
        ASSERT_NE(fit, nullptr) << l->objectName().toStdString();
        EXPECT_TRUE(fit->textFits()) << l->objectName().toStdString() << " " << l->text().toStdString();
        EXPECT_GE(fit->fittedFont().pointSize(), 8) << l->objectName().toStdString();
    }
    // The card number, the telephones and the name in the box's own type.
    for (QLabel* l :
         {screen->CstInfoNameLbl, screen->CstInfoBarcodeLbl, screen->CstInfoTele1Lbl, screen->CstInfoTele2Lbl})
        EXPECT_EQ(dynamic_cast<const platform::ui::FitLabel*>(l)->fittedFont().pointSize(), l->font().pointSize())
            << l->objectName().toStdString();
    // The grade stands apart from the name.
    EXPECT_GE(screen->CstInfoDegreeLbl->x() -
                  (screen->CstInfoNameLbl->x() +
                   QFontMetrics(screen->CstInfoNameLbl->font()).horizontalAdvance(screen->CstInfoNameLbl->text())),
              6);
}

// The status bar shows the program's status text and, from the first tick on, the date and time,
// as the customer display's bottom line does.
TEST_P(SalesScreen, TheStatusBarShowsTheStatusDateAndTime)
{
    EXPECT_TRUE(screen->toolStripStatusLabel->isVisible());
    EXPECT_EQ(screen->toolStripStatusLabel->text(), SdiStatusText());
    EXPECT_EQ(screen->toolStripStatusLabel1->text(), gsDspMirror.date);  // was "0000-00-00" all day
    EXPECT_EQ(screen->toolStripStatusLabel2->text(), gsDspMirror.time);  // was "00:00:00"
    EXPECT_EQ(screen->toolStripStatusLabel->text(), gsDspMirror.status);
}

TEST_P(SalesScreen, HelpMenuShowsTheKeyHelp)
{
    ModalScript script;
    screen->mnuKeyHelpItem->trigger();
    screen->mnuAboutItem->trigger();
    EXPECT_EQ(script.messageTexts(), (QStringList{KeyHelpText(), AboutText()}));
}

// Without a mouse: Alt alone opens "파일" on its first command and leaves the entry line as it
// was; the arrows and Enter reach "마감 정산 작업" and "끝내기"; Alt with a menu's letter, which its
// caption marks, opens it.
TEST_P(SalesScreen, MenuByKeysReachesTheClosingAndTheExit)
{
    int closings = 0;
    int ends = 0;
    gSdiLaunchers.showTerminate = [&] { ++closings; };
    gfnAppQuit = [&] { ++ends; };
    giExitWaitMs = 0;
    const auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(popup() != nullptr ? popup() : QApplication::focusWidget(), k, m);
    };
    const auto opened = [&](const QString& title) {
        return QTest::qWaitFor([&] { return popup() != nullptr; }, testsupport::kEventWaitMs) &&
               popup()->title() == title;
    };
    const auto choose = [&](QAction* item) {
        for (int i = 0; i < 20 && popup() != nullptr && popup()->activeAction() != item; ++i)
            press(Qt::Key_Down);
        ASSERT_TRUE(popup() != nullptr && popup()->activeAction() == item);
        press(Qt::Key_Return);
    };

    type(u"12"_s);
    press(Qt::Key_Alt);
    ASSERT_TRUE(opened(u"파일(&F)"_s));
    EXPECT_EQ(popup()->activeAction()->text(), u"새로 만들기"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(screen->KibBarcodeTxt->text(), u"12"_s);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);

    press(Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(opened(u"유틸(&U)"_s));
    press(Qt::Key_Escape);

    press(Qt::Key_Alt);
    ASSERT_TRUE(opened(u"파일(&F)"_s));
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Right);
    ASSERT_TRUE(opened(u"작업(&J)"_s));
    choose(screen->mnuTerminateMenuItem);
    EXPECT_EQ(closings, 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return popup() == nullptr && QApplication::focusWidget() != nullptr; },
                                testsupport::kEventWaitMs));
    press(Qt::Key_Alt);
    ASSERT_TRUE(opened(u"파일(&F)"_s));
    choose(screen->mnuExitMenuItem);
    EXPECT_EQ(ends, 1);
}

// A key from the display reaches the screen's window before the control with the focus: Alt alone
// and Alt with a menu's letter open their menus that way too.
TEST_P(SalesScreen, AltFromTheDisplayOpensTheMenus)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
    const auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const struct {
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        QString menu;
    } cases[] = {{Qt::NoModifier, Qt::Key_Alt, u"파일(&F)"_s}, {Qt::AltModifier, Qt::Key_J, u"작업(&J)"_s}};
    for (const auto& c : cases) {
        QTest::keyClick(screen->windowHandle(), c.key, c.mods);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup() != nullptr; }, testsupport::kEventWaitMs)) << c.key;
        EXPECT_EQ(popup()->title(), c.menu);
        QTest::keyClick(popup(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup() == nullptr; }, testsupport::kEventWaitMs));
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
}

// The menu opens by keys in every state of the screen: right after a message box was closed with
// Enter, and with the keyboard in the quantity field, which keeps its text. Each menu shows its
// letter.
TEST_P(SalesScreen, MenuOpensByKeysAfterAMessageAndFromAField)
{
    QStringList titles;
    for (QAction* a : screen->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{u"파일(&F)"_s, u"편집(&E)"_s, u"보기(&V)"_s, u"도구(&T)"_s, u"창(&W)"_s,
                                   u"작업(&J)"_s, u"유틸(&U)"_s, u"도움말(&H)"_s}));
    const auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const auto opened = [&](const QString& title) {
        return QTest::qWaitFor([&] { return popup() != nullptr; }, testsupport::kEventWaitMs) &&
               popup()->title() == title;
    };
    const auto closeMenu = [&] {
        QTest::keyClick(popup(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup() == nullptr; }, testsupport::kEventWaitMs));
    };

    insertGoods(11, u"8801234567893"_s, 1500);
    scan(u"8801234567893"_s);
    // A real message box, answered by Enter as the cashier answers it.
    QTimer enter;
    enter.setInterval(10);
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isActiveWindow()) {
            enter.stop();
            QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
        }
    });
    enter.start();
    screen->mnuPanListMenuItem->trigger();  // refused while the sale has lines
    EXPECT_FALSE(enter.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isActiveWindow(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), screen->KibBarcodeTxt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(opened(u"창(&W)"_s));
    closeMenu();

    key(Qt::Key_Up);
    key(Qt::Key_Return);  // the quantity field of line 1
    ASSERT_EQ(focused(), screen->KibSuTxt);
    type(u"4"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
    ASSERT_TRUE(opened(u"작업(&J)"_s));
    closeMenu();
    EXPECT_EQ(focused(), screen->KibSuTxt);
    EXPECT_EQ(screen->KibSuTxt->text(), u"4"_s);
}

TEST_P(SalesScreen, ClosingAndReportsAreRefusedWhileTheSaleHasLines)
{
    struct Report {
        QAction* TSdiMainFrm::*item;
        std::function<void()> SdiLaunchers::*launcher;
        int* openFlag;
        QString refusal;
    };
    const Report reports[] = {
        {&TSdiMainFrm::mnuTerminateMenuItem, &SdiLaunchers::showTerminate, &giTerminateOpen, TerminateRefusedText},
        {&TSdiMainFrm::mnuTemWaitMenuItem, &SdiLaunchers::showTemWait, &giTemWaitOpen, ReportRefusedText},
        {&TSdiMainFrm::mnuPanListMenuItem, &SdiLaunchers::showPanList, &giPanListOpen, ReportRefusedText},
        {&TSdiMainFrm::mnuPanChitMenuItem, &SdiLaunchers::showPanChit, &giPanChitOpen, ReportRefusedText},
        {&TSdiMainFrm::mnuPanGodsMenuItem, &SdiLaunchers::showPanGods, &giPanGodsOpen, ReportRefusedText},
        {&TSdiMainFrm::mnuCstGodsMenuItem, &SdiLaunchers::showCstGods, &giCstGodsOpen, ReportRefusedText},
        {&TSdiMainFrm::mnuPanTimeMenuItem, &SdiLaunchers::showPanTime, &giPanTimeOpen, ReportRefusedText},
    };
    QStringList opened;
    for (const Report& r : reports) {
        const QString name = (screen.get()->*r.item)->objectName();
        gSdiLaunchers.*r.launcher = [&opened, &r, name] {
            opened << name;
            EXPECT_EQ(giReportRefocus, 1) << name.toStdString();
            *r.openFlag = 1;  // the window's own flag while it is shown
            *r.openFlag = 0;
        };
    }
    insertGoods(11, u"8801234567893"_s, 1500);
    scan(u"8801234567893"_s);
    for (const Report& r : reports) {
        ModalScript script;
        (screen.get()->*r.item)->trigger();
        EXPECT_EQ(script.messageTexts(), QStringList{r.refusal});
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    EXPECT_TRUE(opened.isEmpty());

    GdsLineClear(0);
    QStringList expected;
    for (const Report& r : reports) {
        ModalScript script;
        type(u"12"_s);  // a half-typed code is left behind
        (screen.get()->*r.item)->trigger();
        expected << (screen.get()->*r.item)->objectName();
        EXPECT_TRUE(script.messageTexts().isEmpty());
        EXPECT_EQ(giReportRefocus, 0);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    EXPECT_EQ(opened, expected);

    // A report window already open is not opened a second time.
    giTemWaitOpen = 1;
    screen->mnuTemWaitMenuItem->trigger();
    giTemWaitOpen = 0;
    EXPECT_EQ(opened.size(), expected.size());
}

TEST_P(SalesScreen, UtilityLaunchersRunOnceAtATime)
{
    QStringList calls;
    gSdiLaunchers.showCoinCalc = [&] {
        calls << u"coin"_s;
        screen->mnuCoinCalcMenuItem->trigger();  // a second click while the window is open
    };
    gSdiLaunchers.showCalculate = [&] { calls << u"calc"_s; };
    gSdiLaunchers.showCalendar = [&] { calls << u"calendar"_s; };
    gSdiLaunchers.showSetup2 = [&] { calls << u"setup"_s; };
    gSdiLaunchers.showDeposit = [&] {
        calls << u"deposit"_s;
        callHook(gEntryKeyActions.CashDeposit);
    };
    screen->mnuCoinCalcMenuItem->trigger();
    screen->mnuCoinCalcMenuItem->trigger();
    screen->mnuCalculateMenuItem->trigger();
    screen->mnuCalendarMenuItem->trigger();
    screen->mnuSetup2MenuItem->trigger();
    key(Qt::Key_Delete);
    EXPECT_EQ(calls, (QStringList{u"coin"_s, u"coin"_s, u"calc"_s, u"calendar"_s, u"setup"_s, u"deposit"_s}));
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

TEST_P(SalesScreen, CodeReceiveAsksOnlineOnlyAndReceivesOnOk)
{
    int received = 0;
    gSdiLaunchers.receiveCodes = [&] {
        ++received;
        EXPECT_EQ(giCodeRecvOnly, 1);
        EXPECT_EQ(giDataRecvBusy, 1);
        EXPECT_FALSE(screen->Timer1->isActive());
    };
    {
        ModalScript script;
        screen->mnuCodeReceiveMenuItem->trigger();  // offline
        EXPECT_TRUE(script.messageTexts().isEmpty());
    }
    giDbOnLine = 1;
    {
        ModalScript script;
        script.answerNext(platform::ui::Answer::Cancel);
        screen->mnuCodeReceiveMenuItem->trigger();
        EXPECT_EQ(script.messageTexts(), QStringList{CodeReceiveQuestion});
        EXPECT_TRUE(screen->Timer1->isActive());
    }
    EXPECT_EQ(received, 0);
    {
        ModalScript script;
        script.answerNext(platform::ui::Answer::Ok);
        screen->mnuCodeReceiveMenuItem->trigger();
    }
    screen->Timer1->stop();
    giDbOnLine = 2;
    EXPECT_EQ(received, 1);
    EXPECT_EQ(giDataRecvBusy, 0);
}

TEST_P(SalesScreen, RegistrationButtonsNeedOnlineAndTheSettingAndACurrentItem)
{
    QStringList calls;
    gSdiLaunchers.showGdsInst = [&] { calls << u"GI"_s; };
    gSdiLaunchers.showGdsEdit = [&] { calls << u"GE"_s; };
    gSdiLaunchers.showCstInst = [&] { calls << u"CI"_s; };
    gSdiLaunchers.showCstEdit = [&] { calls << u"CE"_s; };
    const auto clickAll = [&] {
        for (QPushButton* b : {screen->GdsInsBtn, screen->GdsEdtBtn, screen->CstInsBtn, screen->CstEdtBtn})
            b->click();
    };
    clickAll();  // offline
    giDbOnLine = 1;
    PosGdsUpdate = 1;
    clickAll();
    EXPECT_TRUE(calls.isEmpty());

    PosGdsUpdate = 0;
    clickAll();  // no goods and no customer current yet
    EXPECT_EQ(calls, (QStringList{u"GI"_s, u"CI"_s}));

    giDbOnLine = 2;
}

TEST_P(SalesScreen, LogOnLabelTogglesTheButtonsAndTheTotalCaptionStartsPayment)
{
    QTest::mouseClick(screen->LogOnLbl, Qt::LeftButton);
    for (QPushButton* b : {screen->KibPrintOnBtn, screen->KibSignOnBtn, screen->CstInsBtn, screen->GdsEdtBtn})
        EXPECT_FALSE(b->isVisible());
    QTest::mouseClick(screen->LogOnLbl, Qt::LeftButton);
    for (QPushButton* b : {screen->KibPrintOnBtn, screen->KibSignOnBtn, screen->CstInsBtn, screen->GdsEdtBtn})
        EXPECT_TRUE(b->isVisible());

    int payments = 0;
    gEntryKeyActions.SpaceOnEntryLine = [&] { ++payments; };
    QTest::mouseClick(screen->KibTotHabTitLbl, Qt::LeftButton);
    EXPECT_EQ(payments, 1);
}

TEST_P(SalesScreen, LighterSchemeOutlastsTheStartAndThePromotionShows)
{
    using platform::ui::backColor;
    using platform::ui::textColor;
    screen.reset();
    goMainConn.execute(
        u"INSERT INTO SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) VALUES (1, 0, '20000101', '29991231')"_s);
    giSetKibHome = 1;
    giSdiStartStep = 0;
    giTimerTick = 0;
    startScreen();

    EXPECT_EQ(backColor(screen.get()), QColor(0xB0, 0xC4, 0xDE));
    EXPECT_EQ(backColor(screen->KibOnOffLbl), QColor(0xFF, 0xE0, 0xC0));  // the entry line is open
    EXPECT_EQ(textColor(screen->KibOnOffLbl), QColor(0x80, 0x80, 0x80));  // offline
    EXPECT_EQ(backColor(screen->TrsPrsSeltLbls[0]), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(textColor(screen->TrsPrsSeltLbls[0]), QColor(0x00, 0x00, 0xC0));
    EXPECT_EQ(textColor(screen->KibSaleDateLbl), QColor(0x80, 0x00, 0x80));

    // The promotion ends: black at the next settings reload. No field open: the scheme's grey.
    goMainConn.execute(u"DELETE FROM SleDate"_s);
    goMainConn.execute(u"INSERT INTO SleDate (SldNo, SldSaleSel) VALUES (1, 9)"_s);
    giTimerTick = 0;
    giFieldFocus.fill(0);
    screen->Timer1Timer();
    EXPECT_EQ(backColor(screen->KibOnOffLbl), QColor(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(giPromoActive, 0);
    EXPECT_EQ(textColor(screen->KibSaleDateLbl), QColor(Qt::black));
    EXPECT_EQ(backColor(screen->KibSaleDateLbl), QColor(0xC0, 0xC0, 0xC0));
}

KORVANE_INSTANTIATE_ENGINES(SalesScreen);
