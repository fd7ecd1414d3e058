// What every list window shares: the shop's selection colour on its grid, and the date reports
// and the closing-wait list leaving the grid without keys of their own (the buttons do
// everything, "종료" closes; Esc closes the date reports as every other list window).

#include "backoffice/frmBdlHelp.h"
#include "backoffice/frmCstGods.h"
#include "backoffice/frmCstHelp.h"
#include "backoffice/frmDeposit.h"
#include "backoffice/frmDlvSelt.h"
#include "backoffice/frmGdsList.h"
#include "backoffice/frmMnyHelp.h"
#include "backoffice/frmPanHelp.h"
#include "backoffice/frmPanReport.h"
#include "backoffice/frmTemWait.h"
#include "backoffice/frmTerminate.h"
#include "backoffice/frmWatHelp.h"
#include "foundation/untLogOn.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::LookupDialog;

namespace {

// Pairs a label for failure messages with a factory, so one loop can build windows of different
// classes through their common LookupDialog base.
struct ListWindow {
    const char* name;
    std::function<std::unique_ptr<LookupDialog>()> make;
};

// Form is fixed at compile time, so the factory captures nothing. The name is kept as a bare
// pointer and must outlive the result; a string literal does.
template <class Form>
ListWindow window(const char* name)
{
    return {name, [] { return std::make_unique<Form>(); }};
}

// A report window with the flag that says it is open.
struct Report {
    ListWindow window;
    // The address of the global, not a copy of its value: the tests read it while the window is
    // open (1) and again after it has closed (0).
    int* openFlag;
};

// The day's four sales reports.
std::vector<Report> dayReports()
{
    return {
        {window<TPanChitFrm>("sales by slip"), &giPanChitOpen},
        {window<TPanGodsFrm>("sales by goods"), &giPanGodsOpen},
        {window<TPanListFrm>("sales by cashier"), &giPanListOpen},
        {window<TPanTimeFrm>("sales by hour"), &giPanTimeOpen},
    };
}

}  // namespace

TEST(ListWindows, EveryGridTakesTheShopsSelectionColour)
{
    // The colour is a global shared with other tests, so it is put back at the end. The checks are
    // EXPECT, which do not leave the test early and so cannot skip that.
    const int kept = giGridSelColor;
    // Red sits in the low byte: 135 + 206 * 256 + 235 * 65536 = 15453831, hence QColor(135, 206,
    // 235) below. It has to be set before the windows are made, because the grid is checked
    // straight after construction, without showing the window.
    giGridSelColor = 15453831;  // as the log-on sets it
    const ListWindow windows[] = {
        window<TCstHelpFrm>("customer look-up"), window<TTrsHelpFrm>("partner look-up"),
        window<TGdsListFrm>("slip goods"),       window<TPanChitFrm>("sales by slip"),
        window<TPanGodsFrm>("sales by goods"),   window<TPanListFrm>("sales by cashier"),
        window<TPanTimeFrm>("sales by hour"),    window<TTemWaitFrm>("closing wait"),
        window<TDepositFrm>("deposits"),         window<TTerminateFrm>("closing"),
        window<TPanHelpFrm>("sale slips"),       window<TWatHelpFrm>("held slips"),
        window<TBdlHelpFrm>("delivery slips"),   window<TPrtHelpFrm>("screen-output slips"),
        window<TMnyHelpFrm>("cash receipts"),    window<TDlvSeltFrm>("delivery"),
    };
    for (const ListWindow& w : windows) {
        const std::unique_ptr<LookupDialog> form = w.make();
        EXPECT_EQ(form->grid()->SelBackColor(), QColor(135, 206, 235)) << w.name;
    }
    giGridSelColor = kept;
}

TEST(ListWindows, ReportGridsHaveNoKeysOfTheirOwn)
{
    // The four reports and the closing-wait list share one run; they differ in the Esc step alone.
    std::vector<Report> reports = dayReports();
    reports.push_back({window<TTemWaitFrm>("closing wait"), &giTemWaitOpen});
    for (const Report& r : reports) {
        const std::unique_ptr<LookupDialog> form = r.window.make();
        platform::ui::ModalScript script;
        // The start values are ones the checks below reject, so a callback that never ran fails
        // the test instead of passing it.
        bool openAfterKeys = false;
        int rowAfterKeys = -1;
        script.onNextDialog([&](QDialog& d) {
            platform::SpreadGrid* g = form->grid();
            EXPECT_EQ(QApplication::focusWidget(), g) << r.window.name;
            // With no rows there would be nothing for Enter or a double-click to act on. Three
            // rows also leave room below row 1, so an Enter that moved down would show as a
            // changed active row.
            if (g->MaxRows() == 0)
                g->SetMaxRows(3);
            g->SetActiveRow(1);
            QTest::keyClick(g, Qt::Key_Return);
            // The address of the flag tells which window this is. Esc is left out for the day
            // reports, since it closes them.
            if (r.openFlag == &giTemWaitOpen)
                QTest::keyClick(g, Qt::Key_Escape);  // the closing-wait list is left by "종료" only
            // The grid counts rows from 1 and its model from 0, so index(0, 0) lies in row 1, the
            // active one, and the click itself gives no reason for the row to change. visualRect
            // is in viewport coordinates, so the click goes to the viewport.
            const QRect cell = g->visualRect(g->model()->index(0, 0));
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            // Both values are taken before the exit button is clicked, because the window is gone
            // afterwards.
            openAfterKeys = d.isVisible();
            rowAfterKeys = g->ActiveRow();
            auto* exit = d.findChild<QPushButton*>(QStringLiteral("KibExitBtn"));
            ASSERT_NE(exit, nullptr);
            exit->click();  // "종료"
        });
        platform::ui::showModal(*form);
        EXPECT_TRUE(openAfterKeys) << r.window.name;
        EXPECT_EQ(rowAfterKeys, 1) << r.window.name;
        // Row 0 means no choice: neither Enter nor the double-click picked a row.
        EXPECT_EQ(form->chosenRow(), 0) << r.window.name;
        // Zero shows that the window's own button closed it, not the script clearing up after the
        // callback.
        EXPECT_EQ(script.dialogsClosedByScript(), 0) << r.window.name;
        EXPECT_EQ(*r.openFlag, 0) << r.window.name;
    }
}

// The day's reports are left by Esc, wherever the keys are: the grid, the date, a button.
TEST(ListWindows, TheDayReportsCloseByEsc)
{
    const std::vector<Report> reports = dayReports();
    for (const Report& r : reports) {
        // A new window is made for each pair of report and starting control, 4 x 4 = 16 runs, as
        // each run ends with its window closed.
        for (const char* where : {"vaSpread1", "DateTimePicker1", "KibViewBtn", "KibPgDnBtn"}) {
            SCOPED_TRACE(std::string(r.window.name) + " from " + where);
            const std::unique_ptr<LookupDialog> form = r.window.make();
            platform::ui::ModalScript script;
            bool openBeforeEsc = false;
            script.onNextDialog([&](QDialog& d) {
                auto* target = d.findChild<QWidget*>(QString::fromLatin1(where));
                ASSERT_NE(target, nullptr);
                target->setFocus(Qt::TabFocusReason);
                // Seeing the flag at 1 here gives the later check for 0 its meaning: closing reset
                // it, rather than it never having been set.
                openBeforeEsc = d.isVisible() && *r.openFlag == 1;
                // The key goes to whatever holds the focus after setFocus, as a control may hand
                // its focus on to a child widget.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            platform::ui::showModal(*form);
            EXPECT_TRUE(openBeforeEsc);
            EXPECT_EQ(script.dialogsClosedByScript(), 0);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(*r.openFlag, 0);
        }
    }
}

// Checks both directions: an amount column must stand right, and a column with another heading
// must not.
TEST(ListWindows, ReportAmountsStandRight)
{
    const ListWindow reports[] = {window<TPanChitFrm>("sales by slip"), window<TPanGodsFrm>("sales by goods"),
                                  window<TPanListFrm>("sales by cashier"), window<TPanTimeFrm>("sales by hour")};
    // Headings are matched as whole strings, brackets included. A heading renamed in a report has
    // to be renamed here too, or its column is taken for a text column.
    const QStringList amounts{QStringLiteral("판매금액"), QStringLiteral("현금판매"),   QStringLiteral("카드판매"),
                              QStringLiteral("외상판매"), QStringLiteral("사내소비"),   QStringLiteral("수량"),
                              QStringLiteral("단가"),     QStringLiteral("금액"),       QStringLiteral("건수"),
                              QStringLiteral("객단가"),   QStringLiteral("(반품금액)"), QStringLiteral("(현금영수)")};
    for (const ListWindow& w : reports) {
        const std::unique_ptr<LookupDialog> form = w.make();
        platform::SpreadGrid* g = form->grid();
        // The alignment is read from a cell of the first row, so the grid needs at least one row
        // for that index to be valid.
        g->SetMaxRows(1);
        int right = 0;
        for (int c = 1; c <= g->MaxCols(); ++c) {
            // Row 0 holds the headings. Grid columns count from 1 and model columns from 0, so
            // heading c belongs to model column c - 1.
            const QString head = g->GetText(c, 0);
            const auto alignment =
                g->model()->data(g->model()->index(0, c - 1), Qt::TextAlignmentRole).value<Qt::Alignment>();
            const bool isAmount = amounts.contains(head);
            EXPECT_EQ(alignment.testFlag(Qt::AlignRight), isAmount) << w.name << " " << head.toStdString();
            right += isAmount ? 1 : 0;
        }
        // Without a minimum, a grid with no columns or with blank headings could pass with no
        // amount column tested.
        EXPECT_GE(right, 2) << w.name;
    }
}

// In the day's reports and 고객 상세 조회, Tab from the list reaches "조회하기" next, and every Tab
// of the round moves the keys to another control: a date is one stop, not its year, month and day.
TEST(ListWindows, FromTheListTabReachesTheViewButtonNextAndADateIsOneStop)
{
    std::vector<ListWindow> windows;
    for (const Report& r : dayReports())
        windows.push_back(r.window);
    windows.push_back(window<TCstGodsFrm>("customer detail"));
    for (const ListWindow& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<LookupDialog> form = w.make();
        platform::ui::ModalScript script;
        QString afterList;
        QStringList stayed;
        int stops = 0;
        script.onNextDialog([&](QDialog& d) {
            platform::SpreadGrid* g = form->grid();
            g->setFocus(Qt::TabFocusReason);
            QTest::keyClick(g, Qt::Key_Tab);
            afterList = QApplication::focusWidget()->objectName();
            // The first Tab is already spent, so stops counts the further ones until the list has
            // the keys again. The limit ends the walk when the round never closes; stops is then
            // 40 and the last check fails.
            for (; stops < 40 && QApplication::focusWidget() != g; ++stops) {
                QWidget* was = QApplication::focusWidget();
                QTest::keyClick(was, Qt::Key_Tab);
                // Unchanged focus means the Tab was used up inside the control, as by a date
                // stepping from year to month. Qt names its inner editors "qt_...", so the
                // parent's name is noted for those.
                if (QApplication::focusWidget() == was)
                    stayed << (was->objectName().startsWith(u"qt_") ? was->parentWidget()->objectName()
                                                                    : was->objectName());
            }
            d.close();
        });
        platform::ui::showModal(*form);
        EXPECT_EQ(afterList.toStdString(), "KibViewBtn");
        // Compared as joined text, so a failure prints the names of the controls that kept the
        // focus.
        EXPECT_EQ(stayed.join(u' ').toStdString(), "");
        EXPECT_LT(stops, 40) << "Tab never came back to the list";
    }
}
