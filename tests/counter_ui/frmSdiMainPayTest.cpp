// The sales screen with the real payment dialog, by keys: a sale paid in cash from Space on the
// empty entry line to the cleared screen, the access code of a large total, holding and recalling
// a sale, and every function key and its button reaching its action. Over a main database of
// each engine and a SQLite POS database.

#include "backoffice/frmDeposit.h"
#include "backoffice/frmTerminate.h"
#include "backoffice/untTerminate.h"
#include "backoffice/untWatHelp.h"
#include "counter/SaleWriteFixture.h"
#include "counter/frmDisplayCst.h"
#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/frmSdiMain_Grid.h"
#include "counter/frmSeekPanel.h"
#include "counter/untCodeEntry.h"
#include "counter/untDisplayCst.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/frmCash.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;
using namespace salewrite;

namespace {

class PayingScreen : public TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        ResetSaleState();
        giSetKey = 0;
        giSetKibRbar = 0;
        giSdiStartStep = 0;
        giSetHandScaner = 1;
        giSetPrint = giSetDraw = giSetCoin = 0;
        giSetPanmeLimit = 0;
        SetRegChar(u"PosJulBarcode"_s, u"2800"_s, 0);
        screen = std::make_unique<TSdiMainFrm>();
        cash = std::make_unique<TCashFrm>(screen.get());
        CashFrm = cash.get();
        gSdiLaunchers.showCash = [this] {  // as the program wires it
            ShowCashFrm();
            screen->activateWindow();
        };
        gSdiLaunchers.openSeekPanel = [this](int mode) { seekModes.push_back(mode); };
        screen->ShowAfterLogOn();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        // The start-up ran (its first tick may follow at once when the start-up took a second).
        ASSERT_TRUE(QTest::qWaitFor([] { return giSdiStartStep >= 1; }, testsupport::kEventWaitMs));
        screen->Timer1->stop();
        setWorkClock(u"142536"_s);
        screen->Timer1Timer();  // the first tick opens the entry
        setWorkClock(u"142536"_s);
        gSaleHooks.saveWavSetting = [](const QString&, const QString&) {};
        gSaleHooks.playSoundFile = [](const QString&) {};
        script = std::make_unique<ModalScript>();  // no window waits for a cashier
    }
    void TearDown() override
    {
        script.reset();
        CashFrm = nullptr;
        cash.reset();
        screen.reset();
        gSdiStartHooks = SdiStartHooks{};
        gSdiLaunchers = SdiLaunchers{};
        gSdiScreenHooks = SdiScreenHooks{};
        gEntryKeyActions = EntryKeyActions{};
        gPaymentHooks = PaymentHooks{};
        gsWdpDate.clear();
        giWdpChtNo = giWdpPosNo = 0;
        giSdiStartStep = 0;
        TwoDatabaseTest::TearDown();
    }
    static void insertGoods(qint64 key, const QString& barcode, qint64 price)
    {
        TGdsCode g;
        g.GcGcdKey = Currency::fromWhole(key);
        g.GcGcdNo = Currency::fromWhole(key);
        g.GsGcdBarcode = barcode;
        g.GsGcdName = u"상품%1"_s.arg(key);
        g.GcGcdMech = Currency::fromWhole(price);
        db::insertRecord(goMainConn, u"GdsCode"_s, g);
        // Online the barcodes are searched in their own table.
        goMainConn.execute(u"INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, 0, ?)"_s, {barcode, key});
    }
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
    static QStringList log9()
    {
        QStringList rows;
        db::Recordset rs =
            goMainConn.query(u"SELECT PlgText2 FROM PosLogs WHERE PlgSel = 9 ORDER BY PlgChtNo, PlgTime, PlgSeq"_s);
        while (!rs.Eof()) {
            rows << rs.value(u"PlgText2"_s).toString().trimmed();
            rs.MoveNext();
        }
        return rows;
    }

    // The sale on the screen paid in exact cash from Space; its main commit lands and its answer is
    // lost, and the payment window is left: the sale stays on the screen, frozen.
    void payWithTheAnswerLost()
    {
        db::setFaultHook([header = false](const db::Connection& c, db::FaultStep step, const QString& sql) mutable {
            if (c.databaseName() == goPosConn.databaseName())
                return;
            if (step == db::FaultStep::Statement && sql.startsWith(u"INSERT INTO PanChit"_s))
                header = true;
            if (step == db::FaultStep::Committed && header) {
                header = false;
                throw db::DbError(u"injected: the answer of the commit is lost"_s, {},
                                  db::DbError::Kind::UnknownOutcome);
            }
        });
        script->onNextDialog([](QDialog& d) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록", which fails
            d.reject();
        });
        type(u" "_s);
        db::setFaultHook({});
    }
    // From now on the main database does not answer the look-up of a sale by its identity.
    static void silenceTheLookUp()
    {
        db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
            if (c.databaseName() != goPosConn.databaseName() && step == db::FaultStep::Statement &&
                (sql.contains(u"PctWrtDate = ? AND PctWrtTime = ?"_s) || sql.contains(u"PatAttNo = ?"_s)))
                throw db::DbError(u"injected: the main database does not answer"_s);
        });
    }

    std::unique_ptr<TSdiMainFrm> screen;
    std::unique_ptr<TCashFrm> cash;
    std::vector<int> seekModes;
    std::unique_ptr<ModalScript> script;
};

}  // namespace

TEST_P(PayingScreen, ASalePaidInCashFromSpaceEndsOnTheClearedScreen)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    ASSERT_EQ(CountSaleLines(), 2);
    ModalScript& modal = *script;
    int copiesWhileOpen = -1;
    modal.onNextDialog([&](QDialog&) {
        copiesWhileOpen = countRows(goPosConn, u"WatChitCs"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    });
    type(u" "_s);
    EXPECT_EQ(copiesWhileOpen, 1);
    EXPECT_EQ(modal.dialogsClosedByScript(), 0);
    EXPECT_EQ(log9(), (QStringList{u"계산시작"_s, u"계산완결"_s}));
    EXPECT_EQ(countRows(goPosConn, u"WatChitCs"_s), 0);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 1);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"4,000"_s);
    EXPECT_EQ(screen->KibRecvLbl->text(), u"4,000"_s);
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(giPayBusy, 0);
}

// At 1024x768 the payment window leaves every column of the goods being paid for in sight, from
// the code to the amount.
TEST_P(PayingScreen, ThePaymentWindowLeavesTheGoodsInSightAt1024x768)
{
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    insertGoods(11, u"8801234567893"_s, 1500);
    scan(u"8801234567893"_s);
    QRect window, goods;
    script->onNextDialog([&](QDialog& d) {
        QApplication::processEvents();
        window = d.frameGeometry();
        const QTableView* grid = screen->vaSpread1;
        const QPoint origin = grid->viewport()->mapToGlobal(QPoint(0, 0));
        const int amountRight = grid->columnViewportPosition(5) + grid->columnWidth(5);
        goods = QRect(origin, QSize(amountRight, grid->viewport()->height()));
        d.reject();
    });
    type(u" "_s);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(window.intersects(goods))
        << "window " << window.x() << "+" << window.width() << ", goods to " << goods.right();
    EXPECT_TRUE(QRect(screen->geometry()).contains(window));
}

// The customer display through a sale: the totals during it, the payment panel with the money
// received and the change while the payment window is open, and the sale's totals again once it
// is paid, with no panel left over for the next customer.
TEST_P(PayingScreen, TheCustomerDisplayFollowsTheSaleAndItsPayment)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    TDisplayCstFrm display;
    display.show();  // its show empties the shared block
    display.Timer1->stop();
    screen->activateWindow();
    const auto refresh = [&] {
        screen->Timer1Timer();
        display.Timer1Timer();
    };

    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    refresh();
    EXPECT_EQ(gsDspMirror.totals[0], u"4,000"_s);
    EXPECT_EQ(gsDspMirror.totals[1], u"2"_s);
    EXPECT_EQ(display.KibTotHabLbl->text(), u"4,000"_s);
    EXPECT_EQ(display.vaSpread1->GetText(1, 2), u"8801234567894"_s);
    EXPECT_FALSE(display.DispCashPnl->isVisible());

    bool panelDuring = false;
    QString receivedDuring, changeDuring;
    script->onNextDialog([&](QDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), u"5000"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // received: to "기록"
        cash->CashDispCstSave();                                       // the dialog's tick
        refresh();
        panelDuring = display.DispCashPnl->isVisible();
        receivedDuring = display.CashAmountTxt[2]->text();
        changeDuring = display.CashAmountTxt[3]->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    });
    type(u" "_s);
    EXPECT_TRUE(panelDuring);
    EXPECT_EQ(receivedDuring, u"5,000"_s);
    EXPECT_EQ(changeDuring, u"1,000"_s);
    ASSERT_EQ(countRows(goMainConn, u"PanChit"_s), 1);

    EXPECT_EQ(giDspCashOn, 0);
    refresh();
    EXPECT_FALSE(display.DispCashPnl->isVisible());
    EXPECT_EQ(display.KibRecvLbl->text(), u"5,000"_s);
    EXPECT_EQ(display.KibSendLbl->text(), u"1,000"_s);
    EXPECT_TRUE(display.vaSpread1->GetText(1, 2).isEmpty());
}

// Names the main database holds with control codes (a TAB, a line break, an ESC sequence and, where
// the engine keeps one, U+0000) reach the payment window and the customer display as blanks: the
// customer, its partner, the goods and the shop's and cashier's names. The records keep them.
TEST_P(PayingScreen, MasterNamesReachThePaymentWindowAndTheDisplayWithoutControlCodes)
{
    const bool lite = GetParam() == db::Engine::SQLite;
    const QString raw = u"김\t고\r\n객\x1b[7m"_s;
    testsupport::addRow(goMainConn, u"TrsCode"_s,
                        {{u"TcdKey"_s, 500}, {u"TcdNo"_s, 42}, {u"TcdName"_s, u"상\x1b@사"_s}, {u"TcdIO"_s, 1}});
    testsupport::addRow(goMainConn, u"CstCode"_s,
                        {{u"CcdKey"_s, 7}, {u"CcdNo"_s, 7}, {u"CcdName"_s, raw}, {u"CcdTrsKey"_s, 500}});
    insertGoods(11, u"8801234567893"_s, 1500);
    goMainConn.execute(u"UPDATE GdsCode SET GcdName = ? WHERE GcdKey = 11"_s, {u"사과\t1.5kg\r\n봉"_s});
    // A SQLite main may hold U+0000, which no value of the program can be written with: the
    // customer is attached and the goods sold all the same.
    if (lite) {
        goMainConn.execute(u"UPDATE CstCode SET CcdName = CcdName || char(0) || '님' WHERE CcdKey = 7"_s);
        goMainConn.execute(u"UPDATE GdsCode SET GcdName = GcdName || char(0) || '지' WHERE GcdKey = 11"_s);
    }
    const QString shownName = lite ? u"김 고  객 [7m 님"_s : u"김 고  객 [7m"_s;
    const QString shownGoods = lite ? u"사과 1.5kg  봉 지"_s : u"사과 1.5kg  봉"_s;
    ComCodeBuf.GsComName = u"행복\x1b@마트"_s;
    DspMirrorTitle();  // as the screen's start takes the company
    const auto cashier = qScopeGuard([was = gsPcdName] { gsPcdName = was; });
    gsPcdName = u"계산\t원"_s;
    giSetTrsSel = 2;  // the customer brings its partner
    TDisplayCstFrm display;
    display.show();
    display.Timer1->stop();
    screen->activateWindow();

    QTest::mouseClick(screen->KibCstNoTxt, Qt::LeftButton);
    type(u"7"_s);
    key(Qt::Key_Return);
    scan(u"8801234567893"_s);
    ASSERT_EQ(CountSaleLines(), 1);
    EXPECT_EQ(screen->GdsInfoNameLbl->text(), shownGoods);

    QString cstOnWindow, trsOnWindow, cstOnDisplay, trsOnDisplay, goodsOnDisplay;
    script->onNextDialog([&](QDialog&) {
        cstOnWindow = cash->CstNameLbl->text();
        trsOnWindow = cash->TrsNameLbl->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash: the display's panel
        cash->CashDispCstSave();                                       // the dialog's tick
        screen->Timer1Timer();
        display.Timer1Timer();
        cstOnDisplay = display.CstNameLbl->text();
        trsOnDisplay = display.TrsNameLbl->text();
        goodsOnDisplay = display.vaSpread1->model()->data(display.vaSpread1->model()->index(0, 1)).toString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    });
    type(u" "_s);
    EXPECT_EQ(cstOnWindow, u"7 : "_s + shownName);
    EXPECT_EQ(trsOnWindow, u"42 : 상 @사"_s);
    EXPECT_EQ(cstOnDisplay, cstOnWindow);
    EXPECT_EQ(trsOnDisplay, trsOnWindow);
    EXPECT_EQ(display.KibCstNameTxt->text(), shownName);
    EXPECT_EQ(display.KibTrsNameTxt->text(), u"상 @사"_s);
    EXPECT_EQ(goodsOnDisplay, shownGoods);
    EXPECT_TRUE(display.DisplayTitleLbl->text().startsWith(u" * 행복 @마트, "_s))
        << display.DisplayTitleLbl->text().toStdString();
    EXPECT_EQ(display.KibLogNameTxt->text(), u"계산 원"_s);
    EXPECT_EQ(goMainConn.scalar(u"SELECT CcdName FROM CstCode WHERE CcdKey = 7"_s).toString().left(raw.size()), raw);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 1);
}

TEST_P(PayingScreen, ATotalBeyondTheLimitAsksForTheAccessCode)
{
    insertGoods(21, u"8801234567895"_s, 5'000'001);
    scan(u"8801234567895"_s);
    ModalScript& modal = *script;
    QString title;
    modal.onNextDialog([&](QDialog& box) {
        title = box.windowTitle();
        QTest::keyClicks(QApplication::focusWidget(), u"1234"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    type(u" "_s);
    EXPECT_EQ(title, u"* 비밀번호를 입력하세요 ?"_s);
    EXPECT_TRUE(log9().isEmpty());  // a wrong code: no payment, no message
    EXPECT_TRUE(modal.messages().empty());

    modal.onNextDialog([&](QDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), u"5218850"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    modal.onNextDialog([&](QDialog& d) { d.reject(); });  // the payment dialog, left
    type(u" "_s);
    EXPECT_EQ(log9(), (QStringList{u"계산시작"_s, u"계산취소"_s}));
    EXPECT_EQ(CountSaleLines(), 1);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

TEST_P(PayingScreen, PgDnHoldsTheSaleAndRecallsItWithItsMarker)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    scan(u"8801234567893"_s);
    key(Qt::Key_PageDown);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(countRows(goPosConn, u"WatChitCs"_s), 1);
    const int held = db::fieldInt(goPosConn.scalar(u"SELECT WctChtNo FROM WatChitCs"_s));
    gSdiLaunchers.showWatHelp = [held] {
        gsWatHelpChit = kToday;
        giWatHelpChtNo = held;
    };
    screen->KibKeyBtns[13]->click();  // "Pd 대기"
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency(11));
    EXPECT_EQ(screen->WdpDateLbl->text(), kToday);
    EXPECT_EQ(screen->WdpChtNoLbl->text(), QString::number(held));
    EXPECT_EQ(giCurLine, 2);
    key(Qt::Key_Up);
    key(Qt::Key_F9);  // the only line goes, and with it the marker
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_TRUE(screen->WdpChtNoLbl->text().isEmpty());
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

// A sale that leaves the screen by PgDn (held), F4 (a delivery slip) or Ins (on credit) leaves
// its totals at "0", the received money and the change empty, as the screen shows an empty sale.
TEST_P(PayingScreen, ASaleClearedByAKeyLeavesItsTotalsAtZero)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    gSdiLaunchers.askYesNo = [](const QString&) { return 1; };
    gSdiPrints.receipt = [](const QString&, int, int) {};
    gSdiPrints.dlvSlip = [](const QString&, int, int) {};
    const struct {
        const char* what;
        Qt::Key key;
    } keys[] = {{"PgDn", Qt::Key_PageDown}, {"F4", Qt::Key_F4}, {"Ins", Qt::Key_Insert}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        TrsCodeBuf.GcTcdKey = Currency(41);  // a partner: the sale may go on credit
        TrsCodeBuf.GoTcdNo = 41;
        scan(u"8801234567893"_s);
        ASSERT_EQ(screen->KibTotHabLbl->text(), u"1,500"_s);
        screen->KibRecvLbl->setText(u"5,000"_s);  // left from a sale before
        screen->KibSendLbl->setText(u"3,500"_s);
        key(k.key);
        ASSERT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(screen->KibTotHabLbl->text(), u"0"_s);
        EXPECT_EQ(screen->KibTotSuLbl->text(), u"0"_s);
        EXPECT_EQ(screen->KibRecvLbl->text(), QString());
        EXPECT_EQ(screen->KibSendLbl->text(), QString());
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    EXPECT_EQ(script->messageTexts(), QStringList());
    gSdiPrints = SdiPrintHooks{};
}

// A return shows the goods it refunds on the grid, with its totals, while its payment window is
// open; once the window has closed, paid or left by Esc, the grid is empty and the panel shows
// "0", none of the returned sale's or the sale before's figures. The closing takes a finished
// sale's figures off the panel too.
TEST_P(PayingScreen, AReturnShowsItsGoodsWhileItIsPaidAndLeavesTheScreenEmpty)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    gSdiLaunchers.openSeekPanel = [this](int mode) { screen->SeekPanel->OpenSeekPanel(mode); };
    gSdiPrints.receipt = [](const QString&, int, int) {};
    ModalScript& modal = *script;
    const auto payExactCash = [](QDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    };
    const auto cell = [this](int line, int col) { return screen->gridModel()->cellText(line, col); };
    const auto panel = [this] {
        return QStringList{screen->KibTotHabLbl->text(), screen->KibTotSuLbl->text(), screen->KibRecvLbl->text(),
                           screen->KibSendLbl->text()};
    };
    const QStringList emptySale{u"0"_s, u"0"_s, QString(), QString()};
    for (const bool paid : {false, true}) {
        SCOPED_TRACE(paid ? "paid" : "left by Esc");
        modal.onNextDialog(payExactCash);
        scan(u"8801234567893"_s);
        scan(u"8801234567894"_s);
        scan(u"2"_s);
        type(u" "_s);
        ASSERT_EQ(panel(), (QStringList{u"6,500"_s, QString(), u"6,500"_s, u"0"_s}));
        const int stored = giLastChtNo;

        QStringList shownWhilePaid;
        modal.onNextDialog([&](QDialog& d) {
            for (int line = 1; line <= 3; ++line)
                shownWhilePaid << cell(line, 1) + u' ' + cell(line, 4) + u' ' + cell(line, 6);
            shownWhilePaid << panel().join(u'|');
            if (paid)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
            else
                d.reject();
        });
        key(Qt::Key_F12);
        type(QString::number(stored));
        key(Qt::Key_Return);
        EXPECT_EQ(shownWhilePaid,
                  (QStringList{u"8801234567893 -1 -1,500"_s, u"8801234567894 -2 -5,000"_s, u"  "_s, u"-6,500|-3||"_s}))
            << shownWhilePaid.join(u'/').toStdString();
        EXPECT_EQ(cell(1, 1), QString());
        EXPECT_EQ(cell(2, 1), QString());
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(panel(), emptySale);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    }
    // Two sales and two returns started; the sales and one return paid, the other left.
    EXPECT_EQ(log9().count(u"계산시작"_s), 4);
    EXPECT_EQ(log9().count(u"계산완결"_s), 3);
    EXPECT_EQ(log9().count(u"계산취소"_s), 1);

    // A sale paid, then the closing: its figures leave the panel.
    modal.onNextDialog(payExactCash);
    scan(u"8801234567893"_s);
    type(u" "_s);
    ASSERT_EQ(panel(), (QStringList{u"1,500"_s, QString(), u"1,500"_s, u"0"_s}));
    int closings = 0;
    gSdiLaunchers.showTerminate = [&closings] { ++closings; };
    screen->mnuTerminateMenuItem->trigger();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(panel(), emptySale);
    gSdiPrints = SdiPrintHooks{};
}

// Columns 2 and 3 of a line turn red when it repeats the goods of the line above, and every show
// of a line starts it black again: a line whose twin was deleted, lines moved up under a mark, a
// cleared screen and a restored slip keep no red of an earlier show.
TEST_P(PayingScreen, TheRepeatMarkNeverOutlivesTheLinesItWasShownFor)
{
    const QString a = u"8801234567893"_s, b = u"8801234567894"_s, c = u"8801234567895"_s, d = u"8801234567896"_s;
    insertGoods(11, a, 1500);
    insertGoods(12, b, 2500);
    insertGoods(13, c, 3500);
    insertGoods(14, d, 4500);
    giSetGdsAddNot = 1;  // repeated goods stay on lines of their own
    std::vector<int> held;
    gSdiLaunchers.showWatHelp = [&held] {  // the picker chooses the case's first held slip
        gsWatHelpChit = kToday;
        giWatHelpChtNo = held.front();
    };
    const auto redRows = [this] {
        std::vector<int> rows;
        const auto red = [this](int line, int col) {
            const QModelIndex i = screen->gridModel()->index(line - 1, col - 1);
            return i.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(255, 0, 0);
        };
        for (int line = 1; line <= SaleLineMax; ++line) {
            EXPECT_EQ(red(line, 2), red(line, 3)) << line;
            if (red(line, 2))
                rows.push_back(line);
        }
        return rows;
    };
    const struct {
        const char* name;
        QStringList steps;  // codes scanned, or a key: Up, F9, PgDn (holds a sale, recalls on an empty one)
        QStringList shown;  // the codes of the rows from line 1
        std::vector<int> red;
    } cases[] = {
        {"twins under their goods", {a, a, b, b, c}, {a, a, b, b, c}, {2, 4}},
        {"the second twin deleted", {a, a, u"Up"_s, u"F9"_s}, {a}, {}},
        {"the first twin deleted", {a, a, u"Up"_s, u"Up"_s, u"F9"_s}, {a}, {}},
        {"lines moved up under a mark",
         {a, b, c, c, d, u"Up"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"F9"_s},
         {b, c, c, d},
         {}},
        {"a held sale leaves the screen", {a, a, u"PgDn"_s}, {}, {}},
        {"a held slip restored over a mark", {b, c, u"PgDn"_s, a, a, u"PgDn"_s, u"PgDn"_s}, {b, c}, {}},
    };
    for (const auto& t : cases) {
        held.clear();
        for (const QString& step : t.steps) {
            if (step == u"Up"_s) {
                key(Qt::Key_Up);
            } else if (step == u"F9"_s) {
                key(Qt::Key_F9);
            } else if (step == u"PgDn"_s) {
                const bool holding = CountSaleLines() > 0;
                key(Qt::Key_PageDown);
                if (holding)
                    held.push_back(db::fieldInt(goPosConn.scalar(u"SELECT MAX(WctChtNo) FROM WatChitCs"_s)));
            } else {
                scan(step);
            }
        }
        QStringList codes;
        for (int line = 1; !screen->gridModel()->cellText(line, 1).isEmpty(); ++line)
            codes << screen->gridModel()->cellText(line, 1);
        EXPECT_EQ(codes, t.shown) << t.name;
        EXPECT_EQ(redRows(), t.red) << t.name;
        ClearSale();
        for (TSaleRow& row : gSaleRows)
            row = TSaleRow{};
        screen->gridModel()->refreshAll();
    }
}

TEST_P(PayingScreen, EveryFunctionKeyAndButtonReachesItsAction)
{
    // Keys that open the search panel on an empty sale, pressed and then clicked.
    const struct {
        Qt::Key key;
        int button;
        int mode;
    } panelKeys[] = {{Qt::Key_F1, 0, 1}, {Qt::Key_F2, 1, 2},   {Qt::Key_F3, 2, 3},      {Qt::Key_F4, 3, 9},
                     {Qt::Key_F7, 6, 6}, {Qt::Key_F12, 11, 5}, {Qt::Key_Insert, 14, 7}, {Qt::Key_End, 17, 4}};
    for (const auto& k : panelKeys) {
        seekModes.clear();
        key(k.key);
        screen->KibKeyBtns[static_cast<std::size_t>(k.button)]->click();
        EXPECT_EQ(seekModes, (std::vector<int>{k.mode, k.mode})) << k.button;
    }
    giDbOnLine = 1;
    CstCodeBuf.GcCcdKey = Currency(5);
    seekModes.clear();
    key(Qt::Key_F5);
    EXPECT_EQ(seekModes, std::vector<int>{8});
    CstCodeBuf.GcCcdKey = Currency();

    // Keys that show a window or a message.
    int panHelp = 0, printSu = 0, cheques = 0, deposits = 0, drawers = 0;
    gSdiLaunchers.showPanHelp = [&] { ++panHelp; };
    gSdiLaunchers.showPrintSu = [&] { ++printSu; };
    gSdiLaunchers.showDeposit = [&] { ++deposits; };
    gPaymentHooks.showSupyoFrm = [&] { ++cheques; };
    gSdiPrints.drawerOpen = [&](int) { ++drawers; };
    key(Qt::Key_PageUp);
    key(Qt::Key_F11);
    key(Qt::Key_Delete);
    key(Qt::Key_F8);
    EXPECT_EQ(panHelp, 1);
    EXPECT_EQ(cheques, 1);
    EXPECT_EQ(deposits, 1);
    EXPECT_EQ(drawers, 1);
    gSdiPrints = SdiPrintHooks{};

    // With lines: F12 and End refuse, Home asks for copies, Up and F10 work on the lines.
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    ModalScript& modal = *script;
    key(Qt::Key_F12);
    key(Qt::Key_End);
    EXPECT_EQ(modal.messageTexts(), (QStringList{u"* 계산중에는 반품 작업이 불가능합니다 !"_s,
                                                 u"* 계산중에는 전표불러오기 작업이 불가능합니다 !"_s}));
    key(Qt::Key_Home);
    EXPECT_EQ(printSu, 1);
    key(Qt::Key_Up);
    EXPECT_EQ(giCurLine, 2);
    key(Qt::Key_F10);  // the line above (1) goes
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency(12));
    EXPECT_EQ(CountSaleLines(), 1);
    key(Qt::Key_F6);  // the price of line 1, which has no A-price rule against it
    EXPECT_EQ(focused(), screen->KibDangaTxt);
    key(Qt::Key_Escape);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

// A return window left with Esc leaves nothing for the next payment: the next sale's window opens
// on an empty received amount, F2 puts the whole total into the card field and Enter asks the card
// agent; no cash sale is written that nobody asked for.
TEST_P(PayingScreen, TheCardKeysAfterAnEscdReturnAskTheCardAgent)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    gSdiLaunchers.openSeekPanel = [this](int mode) { screen->SeekPanel->OpenSeekPanel(mode); };
    ModalScript& modal = *script;
    modal.onNextDialog([](QDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    });
    scan(u"8801234567893"_s);
    type(u" "_s);
    ASSERT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    const int stored = giLastChtNo;

    // F12, the stored sale's number, Enter: the return window; Esc leaves it.
    QString returnFocus;
    modal.onNextDialog([&](QDialog&) {
        returnFocus = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    key(Qt::Key_F12);
    type(QString::number(stored));
    key(Qt::Key_Return);
    ASSERT_EQ(modal.dialogs().size(), 2);
    EXPECT_EQ(returnFocus, u"KibWriteBtn"_s);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);

    // The next sale: Space, F2, Enter three times.
    int agentAsked = 0;
    gPaymentHooks.showCardFrm = [&] {
        ++agentAsked;
        EXPECT_EQ(giSetVanCardHab, Currency::fromWhole(1500));
        giCardOk = 0;  // declined
    };
    QString receivedAtStart, cardAfterF2;
    modal.onNextDialog([&](QDialog&) {
        receivedAtStart = cash->KibRecvTxt->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        cardAfterF2 = cash->KibCardTxt->text();
        // Enter three times, as long as the window is open: the card agent declines, the focus
        // goes to "닫기", and Enter there leaves.
        for (int i = 0; i < 3 && cash->isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    scan(u"8801234567893"_s);
    type(u" "_s);
    EXPECT_EQ(receivedAtStart, QString());
    EXPECT_EQ(cardAfterF2, u"1,500"_s);
    EXPECT_EQ(agentAsked, 1);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(CountSaleLines(), 1);
}

KORVANE_INSTANTIATE_ENGINES(PayingScreen);

// A sale whose main commit answered with an unknown outcome is frozen on the screen: while the
// main database cannot be asked, every key that would change it is refused with one message and
// leaves its lines as they were; once it answers that it holds the sale, the next key finishes it
// as written, and it ends as a paid sale does, with the print question.
TEST_P(PayingScreen, AFrozenSaleRefusesEveryChangingKeyUntilItIsFinishedAsWritten)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    insertGoods(13, u"8801234567895"_s, 3500);
    giSetPrintMenu = 0;
    SelectPrintOnOff = 0;
    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    ModalScript& modal = *script;
    payWithTheAnswerLost();
    ASSERT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    ASSERT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 0);
    ASSERT_EQ(CountSaleLines(), 2);

    const auto lines = [] {
        QStringList l;
        for (int i = 1; i <= 3; ++i)
            l << gSaleLines[i].gcLineGdsKey.toString() + u'x' + gSaleLines[i].gcLineSu.toString() + u'@' +
                     gSaleLines[i].gcLineDanga.toString();
        return l.join(u' ');
    };
    const QString before = lines();
    silenceTheLookUp();
    const struct {
        const char* what;
        std::function<void()> press;
    } keys[] = {
        {"a scan", [this] { scan(u"8801234567895"_s); }},
        {"a quantity on the entry line", [this] { scan(u"-2"_s); }},
        {"Enter on a line: its quantity",
         [this] {
             key(Qt::Key_Up);
             key(Qt::Key_Return);
         }},
        {"F6: the price",
         [this] {
             key(Qt::Key_Up);
             key(Qt::Key_F6);
         }},
        {"F9",
         [this] {
             key(Qt::Key_Up);
             key(Qt::Key_F9);
         }},
        {"F10", [this] { key(Qt::Key_F10); }},
        {"PgDn", [this] { key(Qt::Key_PageDown); }},
        {"F4", [this] { key(Qt::Key_F4); }},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        const auto shown = modal.messages().size();
        k.press();
        EXPECT_EQ(modal.messageTexts().mid(static_cast<qsizetype>(shown)), QStringList{SaleBeingConfirmedText});
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
        key(Qt::Key_Escape);  // back to the first free line
    }
    EXPECT_EQ(countRows(goPosConn, u"WatChitCs"_s), 0);
    EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 0);
    db::setFaultHook({});

    // The main database answers: F9 finishes the sale as it was written.
    QString question;
    modal.onNextDialog([&question](QDialog& d) {
        question = d.objectName();
        d.reject();
    });
    const auto shown = modal.messages().size();
    key(Qt::Key_Up);
    key(Qt::Key_F9);
    EXPECT_EQ(modal.messageTexts().mid(static_cast<qsizetype>(shown)), QStringList{SaleFinishedAsWrittenText});
    EXPECT_EQ(question, u"PrintOnOffFrm"_s);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(screen->KibTotHabLbl->text(), u"4,000"_s);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 1);
    EXPECT_EQ(countRows(goMainConn, u"PanGods"_s), 2);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
}

// A frozen sale the timer finishes as written while the entry stood on another line than the first:
// the entry goes back to line 1 and the grid's current cell and frame with it, none left behind.
TEST_P(PayingScreen, ASaleTheTimerFinishesAsWrittenTakesTheFrameBackToLineOne)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    payWithTheAnswerLost();
    ASSERT_EQ(CountSaleLines(), 2);
    key(Qt::Key_Up);
    ASSERT_TRUE(screen->gridModel()->cellFramed(2, 1));
    SettleOnTimer();
    ASSERT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(screen->vaSpread1->currentIndex().row(), 0);
    QStringList framed;
    for (int line = 1; line <= 3; ++line)
        for (int col = 1; col <= SaleGridModel::ColCount; ++col)
            if (screen->gridModel()->cellFramed(line, col))
                framed << u"%1:%2"_s.arg(line).arg(col);
    EXPECT_EQ(framed, QStringList{u"1:1"_s});
}

// While the main database cannot say whether a sale's payment landed, the sales screen takes only
// the keys that change nothing of the sale: every other key, button, command of the entry line and
// key of a line field is refused with one message and leaves the lines, the total, the customer,
// the partner and the held slips as they were; the keys that change nothing do their work.
TEST_P(PayingScreen, AFrozenSaleTakesOnlyTheKeysThatChangeNothing)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    insertGoods(13, u"8801234567895"_s, 3500);
    PosGdsDanga = 0;  // every line's price and amount may be typed
    PosHabMove = 1;
    giDbOnLine = 1;
    scan(u"8801234567893"_s);
    scan(u"8801234567894"_s);
    CstCodeBuf.GcCcdKey = CstCodeBuf.GcCcdNo = Currency(31);
    TrsCodeBuf.GcTcdKey = Currency(41);
    TrsCodeBuf.GoTcdNo = 41;
    ModalScript& modal = *script;
    payWithTheAnswerLost();
    ASSERT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    ASSERT_EQ(CountSaleLines(), 2);
    silenceTheLookUp();
    const auto sale = [this] {
        QStringList l;
        for (int i = 1; i <= 3; ++i)
            l << gSaleLines[i].gcLineGdsKey.toString() + u'x' + gSaleLines[i].gcLineSu.toString() + u'@' +
                     gSaleLines[i].gcLineDanga.toString() + u'=' + gSaleLines[i].gcLineHab.toString();
        return l.join(u' ') + u" total "_s + screen->KibTotHabLbl->text() + u" cst "_s +
               CstCodeBuf.GcCcdKey.toString() + u" trs "_s + TrsCodeBuf.GcTcdKey.toString() + u" held "_s +
               QString::number(countRows(goPosConn, u"WatChitCs"_s));
    };
    const QString before = sale();

    // What the keys that change nothing do.
    int done = 0;
    const auto count = [&done] { ++done; };
    gSdiLaunchers.showPanHelp = count;
    gSdiLaunchers.showPrintSu = count;
    gSdiLaunchers.showDeposit = count;
    gPaymentHooks.showSupyoFrm = count;
    gSdiPrints.drawerOpen = [&done](int) { ++done; };
    gSaleHooks.showKeyList = count;
    gSaleHooks.coinOutExecute = [&done](int, Currency) {
        ++done;
        return 0;
    };
    gSdiLaunchers.openSeekPanel = [&done](int) { ++done; };
    const auto showCash = gSdiLaunchers.showCash;
    gSdiLaunchers.showCash = [&done, showCash] {
        ++done;
        showCash();
    };
    const auto onLine1 = [this] {
        key(Qt::Key_Up);
        key(Qt::Key_Up);
    };
    const auto inField = [this, onLine1](QLineEdit* field, const QString& text, Qt::Key k) {
        onLine1();
        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_EQ(focused(), field);
        type(text);
        key(k);
    };
    const auto button = [this](int index) { screen->KibKeyBtns[static_cast<std::size_t>(index)]->click(); };
    enum Verdict { Refused, Runs };
    const struct {
        const char* what;
        std::function<void()> press;
        Verdict verdict;
        int line = 0;  // the current line afterwards, for the keys that move it
    } keys[] = {
        {"F1", [this] { key(Qt::Key_F1); }, Refused},
        {"F2", [this] { key(Qt::Key_F2); }, Refused},
        {"F3", [this] { key(Qt::Key_F3); }, Refused},
        {"F4", [this] { key(Qt::Key_F4); }, Refused},
        {"F5", [this] { key(Qt::Key_F5); }, Refused},
        {"F6", [this, onLine1] { onLine1(), key(Qt::Key_F6); }, Refused},
        {"F9", [this, onLine1] { onLine1(), key(Qt::Key_F9); }, Refused},
        {"F10", [this] { key(Qt::Key_F10); }, Refused},
        {"F12", [this] { key(Qt::Key_F12); }, Refused},
        {"PgDn", [this] { key(Qt::Key_PageDown); }, Refused},
        {"Ins", [this] { key(Qt::Key_Insert); }, Refused},
        {"End", [this] { key(Qt::Key_End); }, Refused},
        {"the button F1", [button] { button(0); }, Refused},
        {"the button F9", [button, onLine1] { onLine1(), button(8); }, Refused},
        {"the button PgDn", [button] { button(13); }, Refused},
        {"the button Ins", [button] { button(14); }, Refused},
        {"a scan", [this] { scan(u"8801234567895"_s); }, Refused},
        {"a customer card", [this] { scan(u"27000031"_s); }, Refused},
        {"a shortcut number", [this] { scan(u"1005"_s); }, Refused},
        {"a shortcut letter", [this] { type(u"q"_s); }, Refused},
        {"a quantity on the entry line", [this] { scan(u"-2"_s); }, Refused},
        {"\"+\"", [this] { scan(u"+"_s); }, Refused},
        {"\"-\"", [this] { scan(u"-"_s); }, Refused},
        {"\"++\"", [this] { scan(u"++"_s); }, Refused},
        {"\"--\"", [this] { scan(u"--"_s); }, Refused},
        {"\"+-\"", [this] { scan(u"+-"_s); }, Refused},
        {"Enter on a line: its quantity field", [this, onLine1] { onLine1(), key(Qt::Key_Return); }, Refused},
        {"a quantity typed in its field", [&] { inField(screen->KibSuTxt, u"3"_s, Qt::Key_Return); }, Refused},
        {"a quantity, Down", [&] { inField(screen->KibSuTxt, u"4"_s, Qt::Key_Down); }, Refused},
        {"a price typed in its field", [&] { inField(screen->KibDangaTxt, u"500"_s, Qt::Key_Return); }, Refused},
        {"F6 in the price field", [&] { inField(screen->KibDangaTxt, {}, Qt::Key_F6); }, Refused},
        {"an amount typed in its field", [&] { inField(screen->KibHabTxt, u"700"_s, Qt::Key_Return); }, Refused},
        {"Esc", [this] { key(Qt::Key_Escape); }, Runs, 3},
        {"Up", [this] { key(Qt::Key_Up); }, Runs, 2},
        {"Up, Down", [this] { key(Qt::Key_Up), key(Qt::Key_Up), key(Qt::Key_Down); }, Runs, 2},
        {"Esc in a field", [&] { inField(screen->KibSuTxt, u"5"_s, Qt::Key_Escape); }, Runs, 3},
        {"F7: a stored sale's cash receipt", [this] { key(Qt::Key_F7); }, Runs},
        {"F8: the drawer", [this] { key(Qt::Key_F8); }, Runs},
        {"F11: a cheque", [this] { key(Qt::Key_F11); }, Runs},
        {"PgUp: a reprint", [this] { key(Qt::Key_PageUp); }, Runs},
        {"Del: a deposit", [this] { key(Qt::Key_Delete); }, Runs},
        {"Home: the screen slip", [this] { key(Qt::Key_Home); }, Runs},
        {"the button F8", [button] { button(7); }, Runs},
        {"the key list", [this] { scan(u"1000"_s); }, Runs},
        {"the coin payout", [this] { scan(u"0100"_s); }, Runs},
        {"Space: the payment of its own attempt, left",
         [this, &modal] {
             modal.onNextDialog([](QDialog& d) { d.reject(); });
             type(u" "_s);
         },
         Runs},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        const auto shown = modal.messages().size();
        done = 0;
        k.press();
        const QStringList told = modal.messageTexts().mid(static_cast<qsizetype>(shown));
        if (k.verdict == Refused) {
            EXPECT_EQ(told, QStringList{SaleBeingConfirmedText});
            EXPECT_EQ(done, 0);
        } else {
            EXPECT_FALSE(told.contains(SaleBeingConfirmedText));
            if (k.line != 0)
                EXPECT_EQ(giCurLine, k.line);
            else
                EXPECT_EQ(done, 1);
        }
        EXPECT_EQ(sale(), before);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
        key(Qt::Key_Escape);  // back to the first free line
    }
    db::setFaultHook({});
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 0);
}

// A goods row on main that the counter's copy cannot keep (a name of 300 characters: a SQLite main
// keeps any length, a PostgreSQL main a widened column) is not sold from main either: the scan is
// told and adds nothing, and the goods beside it sells and is paid as ever.
TEST_P(PayingScreen, AGoodsRowTheCounterCannotKeepIsNotSoldFromMain)
{
    insertGoods(11, u"8801234567893"_s, 1500);
    insertGoods(12, u"8801234567894"_s, 2500);
    if (GetParam() == db::Engine::PostgreSQL)
        goMainConn.execute(u"ALTER TABLE GdsCode ALTER COLUMN GcdName TYPE varchar(400)"_s);
    goMainConn.execute(u"UPDATE GdsCode SET GcdName = '%1' WHERE GcdKey = 12"_s.arg(QString(300, u'가')));
    ModalScript& modal = *script;
    scan(u"8801234567894"_s);
    EXPECT_EQ(modal.messageTexts(),
              QStringList{u"* 상품 자료를 읽을 수 없습니다 : 메인DB의 상품 자료를 확인하세요 !"_s});
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    scan(u"8801234567893"_s);
    ASSERT_EQ(CountSaleLines(), 1);
    modal.onNextDialog([](QDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
    });
    type(u" "_s);
    EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 1);
    EXPECT_EQ(countRows(goMainConn, u"PanGods"_s), 1);
    EXPECT_EQ(CountSaleLines(), 0);
}

// Amounts typed or scanned into the amount fields of the counter's windows beyond what the field
// takes (a barcode scanned into the wrong field, a paste, a slip of the hand): each is refused
// where it was typed with the cashier's message, the field keeps the focus with the text
// selected, Esc still leads out of the window, and nothing is written or changed.
TEST_P(PayingScreen, AmountsBeyondTheirFieldsAreRefusedWhereTyped)
{
    const QString tooLarge = u"* 금액이 너무 큽니다 : 금액을 확인하고 다시 입력하세요 !"_s;
    const QString malformed = u"* 금액이 올바르지 않습니다 : 금액을 확인하고 다시 입력하세요 !"_s;
    const QString negative = u"* 마이너스 금액은 입력할 수 없습니다 : 금액을 확인하고 다시 입력하세요 !"_s;
    const QString qtyTooLarge = u"* 수량이 너무 큽니다 : 수량을 확인하고 다시 입력하세요 !"_s;
    const QString overTotal = u"* 결제할 금액(950)보다 큽니다 : 금액을 확인하고 다시 입력하세요 !"_s;
    enum class Window { Payment, SaleLine, Deposit, InitialCash };
    struct Case {
        Window window;
        const char* field;
        QList<Qt::Key> before;  // the keys that reach the field
        QString text;
        bool pasted;
        QString message;
    };
    const Case cases[] = {
        {Window::Deposit, "KibTextTxt", {}, u"8809512001"_s, false, tooLarge},  // was cut to 880,951,200
        {Window::Deposit, "KibTextTxt", {}, u"1234567890"_s, false, tooLarge},  // was cut to 123,456,789
        {Window::Deposit, "KibTextTxt", {}, u"88012345"_s, false, tooLarge},    // an EAN-8 code, was written
        {Window::Deposit, "KibTextTxt", {}, u"01234565"_s, false, malformed},
        {Window::InitialCash, "KibInitTxt", {}, u"1234567890"_s, false, tooLarge},
        {Window::InitialCash, "KibInitTxt", {}, u"-5000"_s, true, negative},
        {Window::Payment, "KibRecvTxt", {}, u"8809512001077"_s, false, tooLarge},  // a scanned barcode
        {Window::Payment, "KibRecvTxt", {}, u"880951200107712"_s, false, tooLarge},
        {Window::Payment, "KibRecvTxt", {}, u"88012345"_s, false, tooLarge},  // was written as cash received
        {Window::Payment, "KibRecvTxt", {}, u"1001000"_s, false, tooLarge},   // change beyond a million
        {Window::Payment, "KibRecvTxt", {}, u"00123457"_s, false, malformed},
        {Window::Payment, "KibJaSangTxt", {Qt::Key_F6}, u"88012345"_s, false, tooLarge},  // was change
        {Window::Payment, "KibTaSangTxt", {Qt::Key_F7}, u"99999999"_s, false, tooLarge},
        {Window::Payment, "KibRecvTxt", {}, u"9999999999999999999"_s, false, tooLarge},  // was 0: exact cash
        {Window::Payment, "KibRecvTxt", {}, u"8,809,512,001,077"_s, true, tooLarge},
        {Window::Payment, "KibRecvTxt", {}, u"12-34"_s, false, malformed},  // was 1,234
        {Window::Payment, "KibRecvTxt", {}, u"-5000"_s, false, negative},   // the write silently did nothing
        {Window::Payment, "KibJaSangTxt", {Qt::Key_F6}, u"880951200107712"_s, false, tooLarge},
        {Window::Payment, "KibTaSangTxt", {Qt::Key_F7}, u"8809512001077"_s, false, tooLarge},
        {Window::Payment, "KibCardTxt", {Qt::Key_F2}, u"5000"_s, false, overTotal},  // was set back to 0
        {Window::Payment, "KibCSobiTxt", {Qt::Key_F5}, u"5000"_s, false, overTotal},
        {Window::SaleLine, "KibSuTxt", {Qt::Key_Up, Qt::Key_Return}, u"8809512001077"_s, false, qtyTooLarge},
        {Window::SaleLine, "KibDangaTxt", {Qt::Key_Up, Qt::Key_F6}, u"8809512001077"_s, false, tooLarge},
    };
    insertGoods(11, u"8801234567893"_s, 950);
    gSdiLaunchers.showDeposit = [this] { ShowDepositFrm(screen.get()); };
    gSdiLaunchers.showTerminate = [this] { ShowTerminateFrm(screen.get()); };
    ModalScript& modal = *script;
    const auto logRows = [](db::Connection& c) { return countRows(c, u"PosLogs"_s, u"PlgSel IN (905, 906)"_s); };

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        const auto shown = static_cast<qsizetype>(modal.messages().size());
        QStringList told;      // the messages when the entry was refused
        QString focusedField;  // and where the focus was
        bool selected = false;
        bool leftByEsc = false;
        const auto enter = [&](QWidget* field) {
            for (const Qt::Key k : c.before)
                QTest::keyClick(QApplication::focusWidget(), k);
            if (c.pasted) {
                QGuiApplication::clipboard()->setText(c.text);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(QApplication::focusWidget(), c.text);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            told = modal.messageTexts().mid(shown);
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            focusedField = edit ? edit->objectName() : QString();
            // The text as typed (as much of it as the field holds), all of it selected.
            selected = edit && edit == field && !edit->text().isEmpty() && c.text.startsWith(edit->text()) &&
                       edit->selectedText() == edit->text();
        };
        const auto escapeFrom = [&](QDialog& d) {
            for (int i = 0; i < 4 && d.isVisible(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            leftByEsc = !d.isVisible();
        };
        const int closedBefore = modal.dialogsClosedByScript();
        if (c.window == Window::Deposit) {
            modal.onNextDialog([&](QDialog& d) {
                enter(d.findChild<QLineEdit*>(QString::fromLatin1(c.field)));
                escapeFrom(d);
            });
            key(Qt::Key_Delete);
        } else if (c.window == Window::InitialCash) {
            modal.onNextDialog([&](QDialog& d) {
                auto& form = dynamic_cast<TTerminateFrm&>(d);
                form.KibInitGumBtn->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(form.KibInitGumBtn, Qt::Key_Return);  // the initial cash panel
                enter(form.KibInitTxt);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the panel closes
                leftByEsc = !form.KibInitPnl->isVisible();
                form.KibExitBtn->click();
            });
            screen->mnuTerminateMenuItem->trigger();
        } else {
            if (CountSaleLines() == 0)
                scan(u"8801234567893"_s);
            ASSERT_EQ(CountSaleLines(), 1);
            if (c.window == Window::Payment) {
                modal.onNextDialog([&](QDialog& d) {
                    enter(d.findChild<QLineEdit*>(QString::fromLatin1(c.field)));
                    escapeFrom(d);
                });
                type(u" "_s);
            } else {
                ASSERT_NE(focused(), nullptr);  // the screen is in front again
                enter(screen->findChild<QLineEdit*>(QString::fromLatin1(c.field)));
                key(Qt::Key_Escape);
                leftByEsc = focused() == screen->KibBarcodeTxt;
            }
        }
        EXPECT_EQ(told.value(0), c.message);
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(focusedField, QString::fromLatin1(c.field));
        EXPECT_TRUE(selected);
        EXPECT_TRUE(leftByEsc);
        EXPECT_EQ(modal.dialogsClosedByScript(), closedBefore);
        // Nothing written: no sale, deposit or initial cash, no journal row of them.
        EXPECT_EQ(countRows(goMainConn, u"PanChit"_s), 0);
        EXPECT_EQ(countRows(goPosConn, u"PanChitCs"_s, u"PctYear <> 0"_s), 0);
        EXPECT_EQ(countRows(goPosConn, u"TemDepsCs"_s), 0);
        EXPECT_EQ(logRows(goMainConn) + logRows(goPosConn), 0);
        EXPECT_EQ(ReadInitGum(), Currency());
        EXPECT_NE(giCashMode, 1);
        if (CountSaleLines() == 1) {
            EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(1));
            EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(950));
            EXPECT_EQ(screen->KibTotHabLbl->text(), u"950"_s);
        }
    }
    EXPECT_FALSE(log9().contains(u"계산완결"_s));
}
