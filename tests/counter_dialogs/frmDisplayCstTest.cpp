// The customer display window: it mirrors the sale once a second, rewrites only changed rows,
// blanks the totals once after a sale, masks the customer, shows the payment and signature
// panels, and sits on the second monitor only when there is one.

#include "counter/frmDisplayCst.h"

#include "counter/SaleTestState.h"
#include "counter/untDisplayCst.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/Monitors.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the tests that watch one display window follow a sale. Nothing is passed to the
// window directly: a test writes the shared sale and display globals, calls Timer1Timer as one
// tick, then reads the widgets. The globals outlive each test, so both SetUp and TearDown reset
// them. The members are built before SetUp runs, so display_ is constructed before these resets
// and only shown after them.
class DisplayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSaleState();
        for (TDspLine& d : gDspLines)
            d = TDspLine{};
        gsJulPrefix1 = u"21"_s;
        giDbOnLine = 1;
        display_.show();  // the show clears the shared block
    }
    void TearDown() override
    {
        // display_ still exists here, because members are destroyed only after TearDown, but no
        // event loop runs in between to fire its timer.
        ResetSaleState();
        ClearDspData();
        GiSelectCdpClear = 0;
        PosCstDisplayNot = 0;
        giDbOnLine = 0;
        gsJulPrefix1.clear();
    }
    QString cell(int col, int row) const { return display_.vaSpread1->GetText(col, row); }

    SaleRecorder rec_;
    TDisplayCstFrm display_;
};

}  // namespace

TEST_F(DisplayWindow, MirrorsTheSaleAndRewritesOnlyChangedRows)
{
    // The timer can fire only from an event loop, which these tests do not run, so its settings
    // are checked here and the ticks are made by hand.
    EXPECT_TRUE(display_.Timer1->isActive());
    EXPECT_EQ(display_.Timer1->interval(), 1000);
    // The row just below the last possible sale line holds the totals caption, and it is there
    // before the first tick.
    EXPECT_EQ(cell(2, SaleLineMax + 1), SaleTotalsCaption);

    // Quantity 2 at 1500 gives the 3,000 expected in column 6.
    SaleRecorder::putLine(1, 1, u"8801234567890"_s, 2, 1500);
    SaleRecorder::putLine(2, 2, u"2112345000017"_s, 1, 3000);
    giCurLine = 2;
    display_.Timer1Timer();
    EXPECT_EQ(cell(1, 1), u"8801234567890"_s);
    EXPECT_EQ(cell(6, 1), u"3,000"_s);
    EXPECT_EQ(display_.vaSpread1->ForeColor(1, 2), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(display_.vaSpread1->ActiveRow(), 2);
    EXPECT_EQ(display_.KibOnOffLbl->text(), u"온라인"_s);

    // A row whose fields did not change is not touched; a changed quantity rewrites its row.
    display_.vaSpread1->SetText(2, 1, u"marked"_s);
    display_.vaSpread1->SetText(2, 2, u"marked"_s);
    gSaleLines[2].gcLineSu = Currency(3);
    display_.Timer1Timer();
    // The mark surviving in row 1 shows that the row was skipped. In row 2 the goods name is back
    // although only the quantity changed, so a changed row is rewritten whole.
    EXPECT_EQ(cell(2, 1), u"marked"_s);
    EXPECT_EQ(cell(2, 2), u"상품2"_s);
    EXPECT_EQ(cell(4, 2), u"3"_s);

    // A line that becomes empty counts as a change, and its quantity must turn blank rather than
    // show a zero.
    gSaleLines[1] = TSaleLine{};
    display_.Timer1Timer();
    EXPECT_TRUE(cell(1, 1).isEmpty());
    EXPECT_TRUE(cell(4, 1).isEmpty());
}

TEST_F(DisplayWindow, TotalsBlankOnceAndCustomerMasked)
{
    GiSelectCdpClear = 1;
    gsDspMirror.totals = {u"5,000"_s, u"2"_s, QString(), QString()};
    display_.Timer1Timer();
    EXPECT_EQ(display_.KibTotHabLbl->text(), u"5,000"_s);
    // With GiSelectCdpClear on, this flag makes the next tick show blank totals even though 10,000
    // and 5,000 are waiting in the mirror. The test does not lower the flag, yet the following
    // tick shows 700, so the blanking tick has to use it up itself.
    giCdpClearOnce = 1;
    gsDspMirror.totals = {QString(), QString(), u"10,000"_s, u"5,000"_s};
    display_.Timer1Timer();
    EXPECT_TRUE(display_.KibTotHabLbl->text().isEmpty());
    EXPECT_TRUE(display_.KibRecvLbl->text().isEmpty());
    gsDspMirror.totals = {u"700"_s, u"1"_s, QString(), QString()};
    display_.Timer1Timer();
    EXPECT_EQ(display_.KibTotHabLbl->text(), u"700"_s);

    gsDspMirror.cstName = u"홍길동"_s;
    gsDspMirror.cstInfoTele1 = u"010-1234-5678"_s;
    gsDspMirror.cstInfoJuso = u"중구 12"_s;
    gsDspMirror.cstInfoNo = u"00012"_s;
    display_.Timer1Timer();
    EXPECT_EQ(display_.KibCstNameTxt->text(), u"홍길동"_s);
    // Only the setting changes here, not the customer, so the tick must repaint on that alone. The
    // name loses its middle syllable, 1234 in the telephone number becomes 1***, the 12 in the
    // address becomes **, and the customer number stays readable.
    PosCstDisplayNot = 1;
    display_.Timer1Timer();
    EXPECT_EQ(display_.KibCstNameTxt->text(), u"홍*동"_s);
    EXPECT_EQ(display_.CstInfoTele1Lbl->text(), u"010-1***-5678"_s);
    EXPECT_EQ(display_.CstInfoJusoLbl->text(), u"중구 **"_s);
    EXPECT_EQ(display_.CstInfoNoLbl->text(), u"00012"_s);
}

TEST_F(DisplayWindow, PaymentAndSignaturePanels)
{
    display_.Timer1Timer();
    EXPECT_FALSE(display_.DispCashPnl->isVisible());

    giDspCashOn = 1;
    gsDspCashHab = u"12,000"_s;
    gsDspCashCstName = u"김철수"_s;
    giDspCashCard1 = 1;
    giDspCashMoneyChk = 1;
    display_.Timer1Timer();
    EXPECT_TRUE(display_.DispCashPnl->isVisible());
    EXPECT_FALSE(display_.SignPleasePnl->isVisible());
    // giDspSignShown reports back whether the signature prompt is really on the screen, so the
    // payment panel alone must leave it at 0.
    EXPECT_EQ(giDspSignShown, 0);
    EXPECT_EQ(display_.CashAmountTxt[0]->text(), u"12,000"_s);
    EXPECT_EQ(display_.CstNameLbl->text(), u"김철수"_s);
    EXPECT_EQ(display_.CardCap1Lbl->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
    EXPECT_TRUE(display_.MoneyChk->isChecked());
    // Only the money box was flagged, so a checked box here would mean the two flags are mixed up.
    EXPECT_FALSE(display_.PrintNotChk->isChecked());

    giDspSignPlz = 2;
    gsDspSignText = u"화면에 서명해 주세요"_s;
    display_.Timer1Timer();
    EXPECT_TRUE(display_.SignPleasePnl->isVisible());
    EXPECT_EQ(display_.SignPlzLbl->text(), u"화면에 서명해 주세요"_s);
    EXPECT_EQ(giDspSignShown, 1);

    giDspCashOn = 0;  // the payment dialog closed with the prompt still set
    display_.Timer1Timer();
    EXPECT_FALSE(display_.DispCashPnl->isVisible());
    // The request in giDspSignPlz is still 2, but the prompt went away with the payment panel. The
    // report must follow what is visible, or a waiting dialog would count on a prompt nobody sees.
    EXPECT_EQ(giDspSignShown, 0);

    // The window manager cannot close it: the card dialog may be waiting for it.
    QCloseEvent close;
    // sendEvent delivers at once, and a QCloseEvent starts out accepted, so finding it not
    // accepted proves that the window refused it.
    QCoreApplication::sendEvent(&display_, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(display_.isVisible());
}

TEST(DisplayPlacement, HiddenWithOneMonitorOrWithoutTheSetting)
{
    if (qEnvironmentVariableIsSet("KORVANE_TWO_SCREENS"))
        GTEST_SKIP() << "run with two monitors";
    TDisplayCstFrm display;
    // The setting is on, which leaves the single monitor as the only reason for the refusal.
    giSetDisp = 5;
    ASSERT_EQ(platform::monitorCount(), 1);
    EXPECT_FALSE(ShowCustomerDisplay(display));
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(giDspShown, 0);
    giSetDisp = 0;
}

// Runs itself again on a platform with two monitors.
TEST(DisplayPlacement, OnTheSecondMonitor)
{
    // Qt reads the screen layout when the application starts, so a running test cannot gain a
    // monitor. The first run writes a layout and starts this same program with the variable set;
    // the child then skips this branch, which also keeps it from starting a further child. dir
    // must live until the child has ended, since its destructor deletes the layout.
    if (!qEnvironmentVariableIsSet("KORVANE_TWO_SCREENS")) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath(u"screens.json"_s);
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"screens": [
            {"name": "A", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "B", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        // Closing flushes the buffered text, so the child finds the whole layout.
        f.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KORVANE_TWO_SCREENS"_s, u"1"_s);
        env.insert(u"KORVANE_TEST_PLATFORM"_s, u"offscreen:configfile="_s + config);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=DisplayPlacement.OnTheSecondMonitor"_s});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // Exit code 0 alone is not enough: a skipped test or a filter that matches nothing could
        // give it too. The summary line shows that one test ran and passed.
        EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << out.toStdString();
        return;
    }
    ASSERT_EQ(platform::monitorCount(), 2);
    TDisplayCstFrm display;
    // The counterpart of the one-monitor test: two monitors are present, but the setting is off.
    giSetDisp = 0;
    EXPECT_FALSE(ShowCustomerDisplay(display));
    EXPECT_EQ(giDspShown, 0);
    giSetDisp = 5;
    EXPECT_TRUE(ShowCustomerDisplay(display));
    EXPECT_TRUE(display.isVisible());
    EXPECT_EQ(giDspShown, 1);
    // Monitor B begins at x 1280, where A ends, and 1008x730 fits into its 1024x768 without
    // shrinking.
    EXPECT_EQ(display.pos(), QPoint(1280, 0));
    EXPECT_EQ(display.size(), QSize(1008, 730));
    giSetDisp = 0;
}

TEST(DisplayTheme, TheLighterSchemeOnlyWithItsSetting)
{
    const auto base = [](const QWidget* w) { return w->palette().color(w->backgroundRole()); };
    for (const int home : {0, 1}) {
        SCOPED_TRACE(home);
        // The setting is on only while the window is constructed, so the scheme has to be chosen
        // in the constructor. Comparing each colour test with light also checks that the normal
        // scheme does not use these colours.
        giSetKibHome = home;
        const TDisplayCstFrm display;
        giSetKibHome = 0;
        const bool light = home == 1;
        EXPECT_EQ(base(&display) == QColor(0xB0, 0xC4, 0xDE), light);
        EXPECT_EQ(display.KibLogIdTxt->palette().color(QPalette::Base) == QColor(0xE0, 0xE0, 0xE0), light);
        EXPECT_EQ(display.vaSpread1->horizontalHeader()->styleSheet().contains(u"#c0c0ff"_s), light);
    }
}

// On a monitor smaller than the design (800x600) the display fits into it whole: every control
// inside the monitor, every grid column and the design's rows shown, the figures in their fields
// whole; on a larger one it keeps the design.
TEST(DisplayPlacement, ASmallMonitorShowsTheWholeDisplay)
{
    TDisplayCstFrm display;
    display.FitToMonitor(QSize(1280, 1024));
    EXPECT_EQ(display.size(), TDisplayCstFrm::DesignSize);
    // Whole rows visible at the design size, taken before shrinking as the measure for the later
    // checks.
    const int designRows = display.vaSpread1->viewport()->height() / display.vaSpread1->rowHeight(0);

    display.FitToMonitor(QSize(800, 600));
    display.show();
    // Lets pending layout and resize events run, or the positions read below could be stale.
    QApplication::processEvents();
    ASSERT_LE(display.width(), 800);
    ASSERT_LE(display.height(), 600);
    const QRect area = display.rect();
    for (const QWidget* w : display.findChildren<QWidget*>()) {
        // Skips controls that are hidden in their own right, such as a closed panel, but keeps
        // those that would show with the window.
        if (!w->isVisibleTo(&display))
            continue;
        const QRect r(w->mapTo(&display, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << w->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                      << r.width() << "x" << r.height();
    }
    // The columns the design shows whole (기타, never written, runs past the edge in the design
    // too).
    int columns = 0;
    for (int c = 0; c < 8; ++c)
        columns += display.vaSpread1->columnWidth(c);
    EXPECT_LE(columns, display.vaSpread1->viewport()->width());
    // One row fewer than the design is accepted, as scaled heights need not divide evenly.
    EXPECT_GE(display.vaSpread1->viewport()->height() / display.vaSpread1->rowHeight(0), designRows - 1);
    for (QLabel* l : {display.KibTotHabLbl, display.KibRecvLbl, display.KibSendLbl}) {
        l->setText(u"1,030,968,000"_s);
        const auto* fit = dynamic_cast<const platform::ui::FitLabel*>(l);
        ASSERT_NE(fit, nullptr);
        EXPECT_TRUE(fit->textFits()) << l->objectName().toStdString();
    }

    // Fitted again to a large monitor, it is the design again.
    display.FitToMonitor(QSize(1920, 1080));
    EXPECT_EQ(display.size(), TDisplayCstFrm::DesignSize);
    EXPECT_EQ(display.vaSpread1->viewport()->height() / display.vaSpread1->rowHeight(0), designRows);
}
