// The purchase-history window, its report and the desk tools driven as the cashier drives them:
// the calculator by its buttons and keys, the calendar by a click, the history by its buttons
// (offline refusals, the customer field, the query, the reissue from a goods row, the export,
// the report printed to PDF and read back with pdftotext).

#include "backoffice/frmCstGods.h"

#include "backoffice/CstGodsTestSupport.h"
#include "backoffice/frmCalculate.h"
#include "backoffice/frmSetPrinter.h"
#include "foundation/frmYesNo.h"
#include "platform/Clock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "support/FocusFrame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace cstgodstest;
using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// Most of these tests follow one pattern: a lambda handed to ModalScript runs inside the modal
// window, presses its controls and stores what it saw in locals that are checked once showModal
// returns. The history tests share a fixture that builds SQLite databases, points export and PDF
// output at a temporary folder and resets the globals the windows read. Tests that need a query or
// a customer call seedMain first; the offline test does without it and gets refusals. Printed
// output is judged through the text pdftotext extracts from the PDF.
const Day kToday{2026, 3, 20};

// ---------------------------------------------------------------- calculator and calendar

TEST(CalculateFrm, ButtonsAndKeysDriveTheTape)
{
    TCalculateFrm calc;
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        // The digit buttons are indexed by their digit, so these clicks enter 1200, which the tape
        // shows as "1,200.00".
        for (int d : {1, 2, 0, 0})
            calc.NumBtn[static_cast<std::size_t>(d)]->click();
        calc.NumMulBtn->click();
        calc.NumBtn[3]->click();
        calc.NumEqualBtn->click();
        // The first two entries hold the tape and the result separately; the result carries three
        // trailing spaces, which the expected strings must keep.
        seen << calc.Memo1->toPlainText() << calc.NumTotTxt->text();

        // F1: Enter only breaks the line; "＝" then evaluates everything at once.
        QTest::keyClick(calc.Memo1, Qt::Key_F1);
        // Once everything is evaluated, 10% adds a tenth of the running 3,600 (360) and the bare 5
        // is added: 3,600 + 360 + 5 = 3,965.
        QTest::keyClicks(calc.Memo1, QStringLiteral("10%"));
        QTest::keyClick(calc.Memo1, Qt::Key_Return);
        QTest::keyClicks(calc.Memo1, QStringLiteral("5"));
        QTest::keyClick(calc.Memo1, Qt::Key_Return);
        // Still 3,600.00 here, although two lines were entered: in this mode Enter must not touch
        // the result.
        seen << calc.NumTotTxt->text();
        calc.NumEqualBtn->click();
        seen << calc.NumTotTxt->text();

        // Edit mode off: Enter evaluates; "←" takes the last character back; "=" typed evaluates.
        QTest::keyClick(calc.Memo1, Qt::Key_F1);
        // "78" loses its 8 to the button, so Enter adds 7: 3,965 + 7 = 3,972.
        QTest::keyClicks(calc.Memo1, QStringLiteral("78"));
        calc.NumBsBtn->click();
        QTest::keyClick(calc.Memo1, Qt::Key_Return);
        seen << calc.NumTotTxt->text();
        // The operator comes from the button and the operand from the keyboard, so both ways of
        // input must feed the same line: 3,972 - 1 = 3,971.
        calc.NumSubBtn->click();
        QTest::keyClicks(calc.Memo1, QStringLiteral("1="));
        seen << calc.NumTotTxt->text();

        // F4 empties tape and result; Esc closes.
        QTest::keyClick(calc.Memo1, Qt::Key_F4);
        // Joining tape and result means a single empty string proves that both were emptied.
        seen << calc.Memo1->toPlainText() + calc.NumTotTxt->text();
        QTest::keyClick(calc.Memo1, Qt::Key_Escape);
    });
    showModal(calc);
    EXPECT_EQ(seen, texts({"1,200.00\n*   3.00\n", "3,600.00   ", "3,600.00   ", "3,965.00   ", "3,972.00   ",
                           "3,971.00   ", ""}));
    EXPECT_FALSE(calc.isVisible());
    // Zero shows that Esc itself closed the window, and that the script did not have to.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

// With the clock at May 2026 the twelve calendars run to April 2027; a click in the first one then
// makes its month the start of a new run.
TEST(CalendarFrm, TwelveMonthsFromTheFirstCalendarsMonth)
{
    // The fixed clock is set before the window is built, so the first month cannot depend on the
    // day the test runs.
    const platform::FixedClockScope clock(QDateTime(QDate(2026, 5, 8), QTime(9, 0)));
    TCalendarFrm calendar;
    ModalScript script;
    QList<QDate> onShow;
    QList<QDate> afterClick;
    script.onNextDialog([&](QDialog& d) {
        for (QCalendarWidget* c : calendar.MonthCalendar)
            onShow << QDate(c->yearShown(), c->monthShown(), 1);
        // Selecting a date in code turns the page to November but does not emit clicked, so the
        // signal is emitted by hand on the next line.
        calendar.MonthCalendar[0]->setSelectedDate(QDate(2026, 11, 17));
        Q_EMIT calendar.MonthCalendar[0]->clicked(QDate(2026, 11, 17));
        for (QCalendarWidget* c : calendar.MonthCalendar)
            afterClick << QDate(c->yearShown(), c->monthShown(), 1);
        d.close();
    });
    showModal(calendar);
    // The size is asserted first because front, back and the indexed reads below need a filled
    // list.
    ASSERT_EQ(onShow.size(), 12);
    EXPECT_EQ(onShow.front(), QDate(2026, 5, 1));
    EXPECT_EQ(onShow.back(), QDate(2027, 4, 1));
    ASSERT_EQ(afterClick.size(), 12);
    // From November 2026, index 1 is December, index 2 crosses into January 2027 and index 11 is
    // October 2027.
    EXPECT_EQ(afterClick[1], QDate(2026, 12, 1));
    EXPECT_EQ(afterClick[2], QDate(2027, 1, 1));
    EXPECT_EQ(afterClick[11], QDate(2027, 10, 1));
}

// ---------------------------------------------------------------- the purchase history

class CstGodsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs_ = std::make_unique<pickertest::PickerDatabases>(db::Engine::SQLite, kToday);
        ASSERT_TRUE(dir_.isValid());
        // The export folder is only named here, not created, so a successful export also shows
        // that the folder gets made.
        gsExcelExportDir = dir_.filePath(QStringLiteral("export"));
        gsPrtPdfFile = dir_.filePath(QStringLiteral("report.pdf"));
        // With no opener function set, a successful export shows no message; one test installs its
        // own opener to get the notice.
        gfnOpenDocument = nullptr;
        // The current customer is global state, so it is emptied to let each window start without
        // one.
        ClearCstCode();
    }
    void TearDown() override
    {
        // The databases go first, while the globals are still set; the globals are reset after
        // them.
        dbs_.reset();
        resetGlobals();
        gsExcelExportDir.clear();
        gsPrtPdfFile.clear();
        // The hooks and the slip reader below may hold lambdas that capture a test's locals by
        // reference. They are dropped so that a later test cannot call into variables that no
        // longer exist.
        gCstGodsHooks = {};
        TextToPanChit = nullptr;
        ClearCstCode();
    }

    // The pages of the printed PDF as pdftotext reads them, without blanks.
    QStringList pdfPages() const
    {
        // An external program does the reading, so these tests need pdftotext on the path; if it
        // is missing or hangs, the wait fails the test.
        QProcess p;
        // The final "-" sends the text to standard output, from where it is read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), gsPrtPdfFile, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Blanks drawn in the report font come back as spaces or as control character 1.
        text.remove(u' ');
        text.remove(QChar(1));
        QStringList pages = text.split(u'\f');
        // pdftotext ends every page with a form feed, so splitting leaves an empty last piece that
        // would make two pages count as three.
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // Held by pointer so that SetUp can build the databases and TearDown can destroy them at a
    // chosen moment.
    std::unique_ptr<pickertest::PickerDatabases> dbs_;
    // A new folder for each test, removed with the fixture, so files counted in it come from that
    // test alone.
    QTemporaryDir dir_;
};

TEST_F(CstGodsWindow, OfflineRefusesQueryAndReissue)
{
    TCstGodsFrm form;
    ModalScript script;
    // The starting values differ from the expected ones, so the checks fail if the script never
    // runs.
    int openWhileShown = 0;
    int blankRows = 0;
    bool startEditable = true;
    script.onNextDialog([&](QDialog&) {
        openWhileShown = giCstGodsOpen;
        blankRows = form.grid()->MaxRows();
        startEditable = form.DateTimePicker0->isEnabled();
        // Both refusals appear while the window stays open, and their order in the message list
        // follows these clicks.
        form.KibViewBtn->click();
        form.KibPrintBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    EXPECT_EQ(openWhileShown, 1);
    // The open counter must fall back to 0 once the window has closed.
    EXPECT_EQ(giCstGodsOpen, 0);
    EXPECT_EQ(blankRows, 50);
    EXPECT_FALSE(startEditable);
    EXPECT_EQ(script.messageTexts(),
              texts({"* 고객전표조회는 온라인에서만 가능합니다 !", "* 고객전표출력은 온라인에서만 가능합니다 !"}));
}

// Every control Tab reaches shows the focus inside the focus frame (the list and the dates too),
// and after the export's notice the list has the keys, framed.
TEST_F(CstGodsWindow, EveryControlTheKeysReachShowsTheFocus)
{
    TCstGodsFrm form;
    ModalScript script;
    testsupport::FocusWalk walk;
    bool listFramedAfterNotice = false;
    script.onNextDialog([&](QDialog& d) {
        // The walk presses Tab on whichever widget has the focus, so it follows the window's real
        // tab order.
        walk = testsupport::walkFocusByTab([] { return QApplication::focusWidget(); },
                                           [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, 40);
        // No folder can be created under /proc, so the export is certain to fail and show its
        // message.
        gsExcelExportDir = QStringLiteral("/proc/no-such-folder");
        form.XlsViewBtn->click();
        // Two things must hold once the message is gone: the list has the focus again, and the
        // frame is drawn around it.
        listFramedAfterNotice = QApplication::focusWidget() == form.grid() && testsupport::framedAround(*form.grid());
        d.close();
    });
    showModal(form);
    // A walk that reached nothing would leave the three lists below empty and pass them, so a
    // minimum number of controls is required.
    EXPECT_GE(walk.reached.size(), 4) << walk.reached.join(u' ').toStdString();
    EXPECT_TRUE(walk.reached.contains(QStringLiteral("vaSpread1"))) << walk.reached.join(u' ').toStdString();
    EXPECT_EQ(walk.unframed, QStringList());
    EXPECT_EQ(walk.framedAfterLeaving, QStringList());
    EXPECT_EQ(walk.framedTwice, QStringList());
    EXPECT_EQ(script.messageTexts().size(), 1);
    EXPECT_TRUE(listFramedAfterNotice);
}

// The window fits a 1024x768 screen with every button whole, "종료" too.
TEST_F(CstGodsWindow, FitsTheScreenWithEveryButtonWhole)
{
    TCstGodsFrm form;
    ModalScript script;
    QSize size;
    QStringList cut;
    script.onNextDialog([&](QDialog& d) {
        // The frame geometry includes the title bar and borders, which also take up room on the
        // screen.
        size = d.frameGeometry().size();
        // Each visible button's rectangle is mapped into the dialog's coordinates and must lie
        // wholly inside; a button cut at an edge is recorded by its caption.
        for (const QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible() && !d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size())))
                cut << b->text();
        d.close();
    });
    showModal(form);
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 768);
    EXPECT_EQ(cut, QStringList());
}

TEST_F(CstGodsWindow, QueryOfTheSalesCustomerAndReissueFromAGoodsRow)
{
    seedMain(*dbs_);
    addTwoSlips();
    // The customer is loaded before the window is shown, because the window takes over the current
    // customer when it opens.
    ReadCstCode(kCustomer, Currency());  // the sale's customer
    QList<int> asked;
    TextToPanChit = [&asked](int year, int mon, int day, int chtNo, PanChitCsFilter) {
        asked << year << mon << day << chtNo;
        PanChitCsBuf.GoPctChtNo = chtNo;
        PanChitCsBuf.GcPctHab = Currency(500);
        PanGodsCsBuf[1].GcPcgGdsKey = Currency(1);
        PanGodsCsBuf[1].GcPcgHab = Currency(500);
        PanChitCsCount = 1;
        PanGodsCsCount = 1;
    };

    TCstGodsFrm form;
    ModalScript script;
    QStringList fields;
    QDate start;
    script.onNextDialog([&](QDialog&) {
        fields << form.KibCstNoTxt->text() << form.KibCstNameTxt->text() << form.KibCstCompTxt->text();
        // Only the end date is set; the start date follows to the first of that month, here 1
        // March.
        form.DateTimePicker1->setDate(QDate(2026, 3, 15));
        start = form.DateTimePicker0->date();
        form.KibViewBtn->click();
        form.grid()->SetActiveRow(3);  // a line of slip 100
        // The handler is registered before the click, because the click does not return until the
        // question is answered. The cast relies on the question being the very next dialog.
        script.onNextDialog([](QDialog& d) { static_cast<TYesNoFrm&>(d).KibEnterBtn->click(); });
        form.KibPrintBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    EXPECT_EQ(fields, texts({"1005", "김고객", "한빛상사"}));
    EXPECT_EQ(start, QDate(2026, 3, 1));
    platform::SpreadGrid& g = *form.grid();
    ASSERT_EQ(g.MaxRows(), 6);
    // GetText takes the column first and then the row, both counted from 1.
    EXPECT_EQ(g.GetText(3, 1), QStringLiteral("전표"));
    EXPECT_EQ(g.GetText(4, 3), QStringLiteral("2512345000123"));
    EXPECT_EQ(g.GetText(2, 5), QStringLiteral("9"));
    EXPECT_EQ(g.ForeColor(5, 1), platform::ui::colorFromWin(kCstGodsSlipText));
    EXPECT_EQ(g.BackColor(5, 1), platform::ui::colorFromWin(kCstGodsSlipBack));
    // The goods line in row 3 has the scale colour while the one in row 2 has not, so the colour
    // is chosen line by line.
    EXPECT_EQ(g.ForeColor(4, 3), platform::ui::colorFromWin(kCstGodsScaleText));
    EXPECT_NE(g.ForeColor(4, 2), platform::ui::colorFromWin(kCstGodsScaleText));
    EXPECT_EQ(gsYesNoText, QStringLiteral("* 영수증M을 출력할까요 ?"));
    // Four values mean the reader was called exactly once, with the slip's own date of 2 March and
    // not the end date picked in the window.
    EXPECT_EQ(asked, (QList<int>{2026, 3, 2, 100}));
    // The reissue must leave exactly one log row, naming the slip by date and number.
    EXPECT_EQ(pickertest::countRows(goMainConn, QStringLiteral("PosLogs"),
                                    QStringLiteral(" WHERE PlgSel = 903 AND PlgText1 = ?"),
                                    {QStringLiteral("전표번호:20260302-100")}),
              1);
    // Reading the slip again for the reissue must not displace the current customer.
    EXPECT_EQ(CstCodeBuf.GcCcdKey, kCustomer);
}

TEST_F(CstGodsWindow, EnterOrADoubleClickOnARowKeepsTheListedMonthAndEscLeaves)
{
    seedMain(*dbs_);
    addTwoSlips();
    ReadCstCode(kCustomer, Currency());
    TCstGodsFrm form;
    ModalScript script;
    QStringList seen;  // after each choice: shown, rows, the row's slip number
    script.onNextDialog([&](QDialog&) {
        form.DateTimePicker1->setDate(QDate(2026, 3, 15));
        form.KibViewBtn->click();
        platform::SpreadGrid& g = *form.grid();
        // Each look adds three values, so the expected list below reads in groups of three, one
        // group per action.
        const auto look = [&] {
            seen << QString::fromLatin1(form.isVisible() ? "shown" : "closed") << QString::number(g.MaxRows())
                 << g.GetText(2, 2);
        };
        g.SetActiveRow(2);
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_Return);
        look();
        // The grid counts rows from 1 and its model from 0, so index 1 is the row 2 made active
        // above.
        const QRect cell = g.visualRect(g.model()->index(1, 0));
        // The mouse events go to the viewport, where an item view receives them and to which
        // visualRect's coordinates belong.
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, cell.center());
        look();
        QTest::keyClick(&g, Qt::Key_Escape);  // leaves the window by one key
        look();
    });
    showModal(form);
    EXPECT_EQ(seen, texts({"shown", "6", "100", "shown", "6", "100", "closed", "6", "100"}));
    // Rows start at 1, so 0 means that neither Enter nor the double click chose one.
    EXPECT_EQ(form.chosenRow(), 0);
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

TEST_F(CstGodsWindow, CustomerNumberFieldAndTheLookUp)
{
    seedMain(*dbs_);
    int lookups = 0;
    // The hook takes the place of the look-up window: it counts its calls and answers with a key
    // at once, so no second dialog opens.
    gCstGodsHooks.showCstHelp = [&lookups] {
        ++lookups;
        return kCustomer;
    };
    TCstGodsFrm form;
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        // No customer yet: the query sends the cashier to the number field.
        form.KibViewBtn->click();
        // A true comparison is recorded as "1".
        seen << QString::number(QApplication::focusWidget() == form.KibCstNoTxt);
        // Letters are refused; Esc leaves the field and puts the shown number back.
        QTest::keyClicks(form.KibCstNoTxt, QStringLiteral("ab4"));
        seen << form.KibCstNoTxt->text();
        // No customer is loaded yet, so the number put back is empty and the typed 4 disappears.
        QTest::keyClick(form.KibCstNoTxt, Qt::Key_Escape);
        seen << form.KibCstNoTxt->text();
        // A number and Enter load that customer.
        form.KibCstNoTxt->setFocus();
        QTest::keyClicks(form.KibCstNoTxt, QStringLiteral("1005"));
        QTest::keyClick(form.KibCstNoTxt, Qt::Key_Return);
        seen << form.KibCstNameTxt->text();
        // A number nobody has leaves no customer, without a message.
        form.KibCstNoTxt->setFocus();
        // The old number is selected first so that typing replaces 1005 and does not extend it.
        form.KibCstNoTxt->selectAll();
        QTest::keyClicks(form.KibCstNoTxt, QStringLiteral("4242"));
        QTest::keyClick(form.KibCstNoTxt, Qt::Key_Return);
        // Besides the empty name, the key must be zero, so no trace of the earlier customer
        // remains.
        seen << form.KibCstNameTxt->text() << form.customer().key.toString();
        // F1 in the field opens the look-up; its key loads the customer.
        form.KibCstNoTxt->setFocus();
        QTest::keyClick(form.KibCstNoTxt, Qt::Key_F1);
        // The hook returned only a key; the number 1005 in the field shows that the record was
        // read from it.
        seen << form.KibCstNoTxt->text();
        form.KibExitBtn->click();
    });
    showModal(form);
    EXPECT_EQ(seen, texts({"1", "4", "", "김고객", "", "0", "1005"}));
    // One call in all: the query without a customer moved the focus but did not open the look-up.
    EXPECT_EQ(lookups, 1);
    EXPECT_TRUE(script.messageTexts().isEmpty());
}

// The window takes a choice before its first activation (shown without being activated, as on a
// display that activates it later): the activation keeps that customer instead of the sale's.
TEST_F(CstGodsWindow, ACustomerChosenBeforeTheFirstActivationStays)
{
    seedMain(*dbs_);
    gCstGodsHooks.showCstHelp = [] { return kCustomer; };
    TCstGodsFrm form;
    // The attribute has to be set before show, or the window would be activated at once.
    form.setAttribute(Qt::WA_ShowWithoutActivating);
    form.show();
    // If the window were already active, the rest would prove nothing, so the test stops here.
    ASSERT_FALSE(form.isActiveWindow());
    form.KibCstHelpBtn->click();
    ASSERT_EQ(form.customer().key, kCustomer);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // SetUp emptied the current customer, so an activation that loaded it again would have
    // replaced this key.
    EXPECT_EQ(form.customer().key, kCustomer);
    EXPECT_EQ(form.KibCstNameTxt->text(), QStringLiteral("김고객"));
    form.close();
}

TEST_F(CstGodsWindow, ReportOfFortySixRowsPrintsTwoPages)
{
    TCstGodsFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        platform::SpreadGrid& g = *form.grid();
        // The grid is filled directly and needs no database; a page takes 45 rows, so 46 is the
        // smallest count that spills over.
        g.SetMaxRows(46);
        for (int r = 1; r <= 46; ++r)
            g.SetRowTexts(r, {QStringLiteral("20260302"), QStringLiteral("R%1").arg(r, 2, 10, QChar(u'0')),
                              QStringLiteral("1"), QStringLiteral("880"), QStringLiteral("우유"), QString(),
                              QStringLiteral("2"), QStringLiteral("1,500"), QStringLiteral("3,000"), QString()});
        // The report's heading takes its number and name from this customer.
        form.setCustomer({kCustomer, Currency(1005), QStringLiteral("김고객"), QString()});
        form.PrtWriteBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    // The expected texts contain no spaces because pdfPages removes them.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("고객상세조회")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("[고객]:1005:김고객")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("*Page:1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("R01")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("R45")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("R46")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("*Page:2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("R46")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("R45")));
    // Each row has the amount 3,000 once, so 45 hits confirm the page's row count independently of
    // the row marks.
    EXPECT_EQ(pages[0].count(QStringLiteral("3,000")), 45);
}

TEST_F(CstGodsWindow, BeforeAnyQueryTheBlankGridPrintsAndPreviewShowsPageOne)
{
    TCstGodsFrm form;
    ModalScript script;
    bool previewDrawn = false;
    script.onNextDialog([&](QDialog&) {
        form.PrtWriteBtn->click();
        // Registered after the print click and before the preview click, so it serves the
        // preview's dialog and not the print's.
        script.onNextDialog([&](QDialog& d) {
            // This must be read while the dialog is open, before it is closed on the next line.
            previewDrawn = !static_cast<TSetPrinterFrm&>(d).preview().isNull();
            d.close();
        });
        form.PrtViewBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);  // 45 and 5 blank rows
    EXPECT_TRUE(pages[1].contains(QStringLiteral("*Page:2")));
    EXPECT_TRUE(previewDrawn);
    EXPECT_EQ(script.dialogs().count(QStringLiteral("프린터 출력")), 2);
}

TEST_F(CstGodsWindow, ExportWritesAWorkbookOrSaysItFailed)
{
    TCstGodsFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        // The first export goes to the temporary folder without a message; the folder is then
        // changed so that the second one fails.
        form.XlsEditBtn->click();
        gsExcelExportDir = QStringLiteral("/proc/no-such-folder");
        form.XlsViewBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    // One file and one message together show that each of the two clicks had its own outcome.
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("export"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(script.messageTexts(), texts({"* 엑셀조회 오류 발생 [?] !"}));
}

// On a counter without a spreadsheet program the written workbook is a notice naming its file,
// not an error.
TEST_F(CstGodsWindow, AnExportNoProgramOpensIsANoticeOfWhereTheFileIs)
{
    // The opener reports that no program took the file, which is what turns a silent success into
    // a notice.
    gfnOpenDocument = [](const QString&) { return false; };
    TCstGodsFrm form;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        form.XlsViewBtn->click();
        form.KibExitBtn->click();
    });
    showModal(form);
    gfnOpenDocument = nullptr;
    const QStringList written = QDir(dir_.filePath(QStringLiteral("export"))).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    // The notice gives the path with the platform's separators, so the expected path is converted
    // the same way.
    const QString path = QDir::toNativeSeparators(dir_.filePath(QStringLiteral("export/")) + written.front());
    ASSERT_EQ(script.messages().size(), 1U);
    EXPECT_EQ(script.messages().front().text,
              QStringLiteral("* 엑셀 파일을 저장했습니다 : %1 (파일을 열 프로그램이 없습니다) !").arg(path));
    EXPECT_EQ(script.messages().front().kind, platform::ui::MessageKind::Information);
}

}  // namespace
