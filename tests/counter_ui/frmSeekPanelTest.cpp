// The search panel on the sales screen by keys: opened for a mode, the entry's character rules,
// the slip-kind keys, Enter with its message, Esc and "X" handing the keyboard back to the entry
// line, a found slip closing the panel, the scanner's numbers going into the open panel, and the
// goods chosen in the goods look-up landing on the sale.

#include "counter/frmSeekPanel.h"

#include "counter/SaleTestState.h"
#include "counter/frmGdsHelp.h"
#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untScanner.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "counter_dialogs/DialogKeys.h"
#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "journal/untDbPanme.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter_Copies.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SeekPanelScreen : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"KeyCode"_s,
                       u"KeyCode2"_s, u"BarCode"_s, u"CstCode"_s, u"PosLogs"_s, u"KibRegistry"_s, u"ComCode"_s,
                       u"PanChitCs"_s, u"PanGodsCs"_s, u"PanMoneyCs"_s, u"SleDate"_s, u"PsnCode"_s, u"TrsCode"_s}))
            return;
        goPosConn.aliasOf(goMainConn);
        ResetSaleState();
        giDbOnLine = 2;
        giSetPosNo = 3;
        giSetHandScaner = 1;
        giSetVan = 3;
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 15;
        gsWorkDate = u"20260315"_s;
        gsWorkTime = u"101500"_s;
        giSdiStartStep = 0;
        screen = std::make_unique<TSdiMainFrm>();
        screen->ShowAfterLogOn();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        // The start-up ran (its first tick may follow at once when the start-up took a second).
        ASSERT_TRUE(QTest::qWaitFor([] { return giSdiStartStep >= 1; }, testsupport::kEventWaitMs));
        screen->Timer1->stop();
        screen->Timer1Timer();
        gSaleHooks.saveWavSetting = [](const QString&, const QString&) {};
        gSaleHooks.playSoundFile = [](const QString&) {};
        gSaleHooks.playWaveSound = [](int) {};
        SeekPanelActions& a = gSeekPanelActions;
        a.readPanSlip = [this](const QString& d, int no, int src) {
            return src == 0 && d == saleDate && no == salePresent ? 1 : 0;
        };
        // The journal's sale, by its receipt's number: when the check number is its total's.
        a.readPanSlipChecked = [this](const QString& d, int no, int check, bool journal, bool) {
            CheckedPanSlip r;
            if (journal && d == saleDate && no == salePresent && check == saleCheck)
                r.result = CheckedSlip::Found;
            return r;
        };
        a.readWatSlip = [](const QString&, int) { return 0; };
        a.slipsPrintedAs = [](SeekSlipKind, const QString&, int printed) { return std::vector<int>{printed}; };
        a.loadPanSlip = [this](const QString& d, int no, int, int) { loaded << u"%1 %2"_s.arg(d).arg(no); };
        a.writeLog = [](int, const QString&, const QString&, const QString&, int) {};
        a.showGdsHelp = [this](const LookupFilter& f) { filters.push_back(f); };
    }
    void TearDown() override
    {
        screen.reset();
        gSeekPanelActions = SeekPanelActions{};
        gSdiLaunchers = SdiLaunchers{};
        giScanReady = 0;
        gsScanBuffer.clear();
        giSeekMode = 0;
        giFieldFocus.fill(0);
        goPosConn.close();
        ResetSaleState();
        giSdiStartStep = 0;
        giDbOnLine = 0;
        giSetPosNo = 0;
        giSetVan = 0;
        giWorkYear = giWorkMon = giWorkDay = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
        MainDbTest::TearDown();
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
    // Bytes from the serial scanner, as one poll of the port takes them.
    static void scan(const QByteArray& bytes)
    {
        TakeScannerBytes(bytes);
        HandleScannerCode();
    }
    TSeekPanel& panel() const { return *screen->SeekPanel; }
    // The keyboard is back on an empty entry line and the panel is gone.
    void expectEntryLine()
    {
        EXPECT_FALSE(panel().CdeSeekFme->isVisible());
        EXPECT_FALSE(panel().CdeSeek2Fme->isVisible());
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
        EXPECT_EQ(giFieldFocus[1], 1);
        EXPECT_EQ(giFieldFocus[5], 0);
    }

    std::unique_ptr<TSdiMainFrm> screen;
    // The one sale slip the journal has (the screen's clock sets the work date).
    QString saleDate;
    int salePresent = 0;
    int saleCheck = -1;
    QStringList loaded;
    std::vector<LookupFilter> filters;
};

}  // namespace

TEST_P(SeekPanelScreen, OpensForAModeAndEscOrXGiveTheEntryLineBack)
{
    gSdiLaunchers.openSeekPanel(4);
    EXPECT_TRUE(panel().CdeSeekFme->isVisible());
    EXPECT_TRUE(panel().CdeSeek2Fme->isVisible());
    EXPECT_TRUE(panel().ChtSeltOpt[0]->isChecked());
    EXPECT_EQ(panel().CdeTitleLbl->text(), u"전표 불러 오기"_s);
    EXPECT_EQ(focused(), panel().CdeSeekTxt);
    EXPECT_EQ(giFieldFocus[5], 1);
    EXPECT_EQ(giFieldFocus[1], 0);
    type(u"12a+/-3"_s);
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"12-3"_s);
    key(Qt::Key_F10);
    EXPECT_TRUE(panel().ChtSeltOpt[1]->isChecked());
    key(Qt::Key_F12);
    EXPECT_TRUE(panel().ChtSeltOpt[3]->isChecked());
    key(Qt::Key_Escape);
    expectEntryLine();

    gSdiLaunchers.openSeekPanel(2);
    EXPECT_FALSE(panel().CdeSeek2Fme->isVisible());
    EXPECT_TRUE(panel().CdeSeekTxt->text().isEmpty());
    EXPECT_FALSE(panel().MnySignBtn->isVisible());  // no card network: no signature pad
    type(u"/5a+-9."_s);
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"/5+-9"_s);
    panel().CdeCloseBtn->click();
    expectEntryLine();

    gSdiLaunchers.openSeekPanel(1);
    type(u"-8801/"_s);
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"8801"_s);
    key(Qt::Key_Return);
    ASSERT_EQ(filters.size(), 1U);
    EXPECT_EQ(filters[0].number, Currency::fromWhole(8801));
    EXPECT_TRUE(filters[0].text.isEmpty());
}

TEST_P(SeekPanelScreen, GoodsChosenInTheLookUpLandOnTheSale)
{
    const auto goods = [](qint64 key, const QString& name, int price) {
        goMainConn.execute(
            u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) VALUES (?, ?, ?, ?, ?)"_s,
            {key, 10010000 + key, u"88000000000%1"_s.arg(key), name, price});
    };
    goods(1, u"얼큰라면"_s, 950);
    goods(2, u"짜장라면"_s, 1200);
    goods(3, u"두부"_s, 0);
    gSeekPanelActions.showGdsHelp = [this](const LookupFilter& f) { ShowGdsHelpAndSell(*screen, f); };
    gSeekPanelActions.showGdsHelpAll = [this] { ShowGdsHelpAndSell(*screen, {}); };
    struct Case {
        QString entry;  // typed into the panel; empty: F1 opens the whole look-up
        QString name;   // searched in the look-up
        Qt::Key pick;   // a row's digit then Enter, Enter on the first row, or Esc
        qint64 sold;    // 0: nothing
        QString total;
        bool priceWait;
    };
    // One sale: each case goes on from the one before.
    const Case cases[] = {
        {{}, u"라면"_s, Qt::Key_2, 2, u"1,200"_s, false},
        {u"950"_s, {}, Qt::Key_Return, 1, u"2,150"_s, false},  // the price found the goods
        {{}, {}, Qt::Key_Escape, 0, u"2,150"_s, false},
        {{}, u"두부"_s, Qt::Key_Return, 3, u"2,150"_s, true},
    };
    platform::ui::ModalScript script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + c.name.toStdString());
        const int before = CountSaleLines();
        QString title;
        script.onNextDialog([&](QDialog& d) {
            title = d.windowTitle();
            const auto press = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
            if (!c.name.isEmpty()) {
                press(Qt::Key_F1);
                typeText(QApplication::focusWidget(), c.name);
                press(Qt::Key_Return);
                press(Qt::Key_Return);
            }
            press(c.pick);
            if (c.pick != Qt::Key_Return && c.pick != Qt::Key_Escape)
                press(Qt::Key_Return);
        });
        gSdiLaunchers.openSeekPanel(1);
        if (c.entry.isEmpty()) {
            key(Qt::Key_F1);
        } else {
            type(c.entry);
            key(Qt::Key_Return);
        }
        EXPECT_EQ(title, u"상품 코드 조회"_s);
        EXPECT_EQ(CountSaleLines(), before + (c.sold != 0 ? 1 : 0));
        if (c.sold != 0) {
            EXPECT_EQ(gSaleLines[before + 1].gcLineGdsKey, Currency::fromWhole(c.sold));
        }
        EXPECT_EQ(screen->KibTotHabLbl->text(), c.total);
        EXPECT_FALSE(panel().CdeSeekFme->isVisible());
        EXPECT_EQ(focused(), c.priceWait ? screen->KibDangaTxt : screen->KibBarcodeTxt);
    }
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

TEST_P(SeekPanelScreen, EnterShowsTheMessageOrRestoresAndCloses)
{
    gSdiLaunchers.openSeekPanel(4);
    type(u"2501-42"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(panel().CdeMsg2Lbl->text(), seekmsg::BadNumber);
    EXPECT_TRUE(panel().CdeSeekTxt->text().isEmpty());
    EXPECT_EQ(focused(), panel().CdeSeekTxt);

    type(u"55"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(panel().CdeMsg2Lbl->text(), seekmsg::SaleNotFound);
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"55"_s);  // a search error keeps the entry

    saleDate = gsWorkDate;
    salePresent = 55;
    key(Qt::Key_Return);
    EXPECT_EQ(loaded, (QStringList{gsWorkDate + u" 55"_s}));
    expectEntryLine();

    // F5 runs the last finished sale.
    giLastChtNo = 55;
    gsLastChitDate = gsWorkDate;
    gSdiLaunchers.openSeekPanel(4);
    key(Qt::Key_F5);
    EXPECT_EQ(loaded.size(), 2);
    expectEntryLine();
    giLastChtNo = 0;
    gsLastChitDate.clear();
}

// Every message of the panel shows whole on its one line, the longest ones in a smaller type.
TEST_P(SeekPanelScreen, EveryMessageFitsItsLine)
{
    gSdiLaunchers.openSeekPanel(5);
    const auto* line = dynamic_cast<const platform::ui::FitLabel*>(panel().CdeMsg2Lbl);
    ASSERT_NE(line, nullptr);
    for (const QString& text : {seekmsg::BadNumber, seekmsg::SaleNotFound, seekmsg::SaleSeveral, seekmsg::HeldNotFound,
                                seekmsg::DeliveryNotFound, seekmsg::ScreenNotFound, seekmsg::OtherCounter,
                                ReturnedAlreadyText, ReturnNeedsMainText}) {
        panel().CdeMsg2Lbl->setText(text);
        EXPECT_TRUE(line->textFits()) << text.toStdString();
        EXPECT_GE(QFontInfo(line->fittedFont()).pixelSize(), 9) << text.toStdString();  // 7 points
    }
}

TEST_P(SeekPanelScreen, F3AndF4OfTheirModes)
{
    QStringList ran;
    gSeekPanelActions.readPadNumber = [&] {
        ran << u"pad"_s;
        return u"01012345678"_s;
    };
    gSeekPanelActions.showPrintSu = [&] { ran << u"copies %1"_s.arg(giPrintSuSel); };
    gSeekPanelActions.printCstDlvSlip = [&] { ran << u"blank delivery"_s; };

    giSetVan = 1;  // a card network with its signature pad switched on
    SelectSignOnOff = 0;
    gSdiLaunchers.openSeekPanel(2);
    EXPECT_TRUE(panel().MnySignBtn->isVisible());
    key(Qt::Key_F3);
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"01012345678"_s);
    EXPECT_EQ(focused(), panel().CdeSeekTxt);

    gSdiLaunchers.openSeekPanel(7);
    EXPECT_FALSE(panel().MnySignBtn->isVisible());
    key(Qt::Key_F3);
    gSdiLaunchers.openSeekPanel(9);
    key(Qt::Key_F3);
    EXPECT_EQ(focused(), panel().CdeSeekTxt);
    gSdiLaunchers.openSeekPanel(5);
    key(Qt::Key_F3);  // nothing in the return mode
    key(Qt::Key_F4);
    EXPECT_TRUE(panel().CdeSeekFme->isVisible());
    gSdiLaunchers.openSeekPanel(9);
    key(Qt::Key_F4);
    expectEntryLine();
    EXPECT_EQ(ran, (QStringList{u"pad"_s, u"copies 2"_s, u"copies 1"_s, u"blank delivery"_s}));
}

TEST_P(SeekPanelScreen, ScannedSlipNumbersGoIntoTheOpenPanel)
{
    giScanReady = 1;
    gSdiLaunchers.openSeekPanel(4);
    scan("2603150501233\r");  // printed by counter 5
    EXPECT_EQ(panel().CdeSeekTxt->text(), u"2603150501233"_s);
    EXPECT_EQ(panel().CdeMsg2Lbl->text(), seekmsg::OtherCounter);
    EXPECT_TRUE(panel().CdeSeekFme->isVisible());

    saleDate = u"20260315"_s;
    salePresent = 123;
    saleCheck = 99;
    scan("26031500012399\r");
    EXPECT_EQ(loaded, (QStringList{u"20260315 123"_s}));
    expectEntryLine();

    // The goods mode takes no slip number from the scanner.
    gSdiLaunchers.openSeekPanel(1);
    scan("2603150501233\r");
    EXPECT_TRUE(panel().CdeSeekTxt->text().isEmpty());
    EXPECT_TRUE(filters.empty());
}

// F1 of the customer and partner panels: the look-up over all of them, and then the panel is
// closed, so that the next scan is a code again and not a search.
TEST_P(SeekPanelScreen, F1LookUpsOfCustomersAndPartnersCloseThePanel)
{
    QStringList shown;
    gSeekPanelActions.showCstHelpAll = [&] { shown << u"customers"_s; };
    gSeekPanelActions.showTrsHelpAll = [&] { shown << u"partners"_s; };
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3}) {
        key(k);
        ASSERT_TRUE(panel().CdeSeekFme->isVisible());
        key(Qt::Key_F1);
        expectEntryLine();
    }
    EXPECT_EQ(shown, (QStringList{u"customers"_s, u"partners"_s}));
}

KORVANE_INSTANTIATE_ENGINES(SeekPanelScreen);
