// The look-up dialog base: loading panel, pages of 20, Enter chooses, Esc closes, digits.

#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/grid/LookupDialog.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using platform::LookupDialog;
using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// The row count goes through 0 first, so no cell of an earlier fill survives when a test fills the
// same dialog twice. Column 1 of each row then holds the row's own number and column 2 stays
// empty; with rows = 0 the list is simply empty.
void fill(LookupDialog& d, int rows)
{
    d.grid()->SetMaxCols(2);
    d.grid()->SetMaxRows(0);
    d.grid()->SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        d.grid()->SetText(1, r, QString::number(r));
}

// Looked up anew at each call, so a key lands where a real key press would. It is null when no
// widget of the application has the focus.
QWidget* focused() { return QApplication::focusWidget(); }

// The final release matters as much as the double click: without it the view would be left with
// the button still down.
void doubleClick(QWidget* target, QPoint at)
{
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

}  // namespace

TEST(GridLookup, PagingByTwentyWithinTheRows)
{
    LookupDialog d;
    fill(d, 45);
    ModalScript script;
    std::vector<int> seen;
    // The lambda runs while showModal is blocking, so everything that needs a visible dialog
    // happens in it. Here it never closes the dialog; the script does that afterwards, which gives
    // Rejected.
    script.onNextDialog([&](QDialog&) {
        d.grid()->SetActiveRow(15);
        d.grid()->setFocus();
        QTest::keyClick(focused(), Qt::Key_PageUp);
        seen.push_back(d.grid()->ActiveRow());  // 15 - 20 -> 1
        // Starts from the row where the page up stopped: 1 + 20 = 21, inside the 45 rows, so no
        // clamping takes place.
        QTest::keyClick(focused(), Qt::Key_PageDown);
        seen.push_back(d.grid()->ActiveRow());  // 21
        d.grid()->SetActiveRow(40);
        d.pageDown();
        seen.push_back(d.grid()->ActiveRow());  // 5 before the end -> the last
        d.moveFirst();
        d.lineUp();
        seen.push_back(d.grid()->ActiveRow());  // stays on 1
        d.lineDown();
        seen.push_back(d.grid()->ActiveRow());
        d.moveLast();
        seen.push_back(d.grid()->ActiveRow());
        // Moves made by method call, as a button would make them, must leave the focus in the
        // grid, or the next key would go elsewhere.
        EXPECT_EQ(focused(), d.grid());
    });
    EXPECT_EQ(showModal(d), QDialog::Rejected);
    EXPECT_EQ(seen, (std::vector<int>{1, 21, 45, 1, 2, 45}));
}

// The same dialog is shown three times, because chosenRow() outlives a showing and has to be reset
// by the next one: 7 after Enter, 0 after Esc, 4 after the double click.
TEST(GridLookup, EnterOrDoubleClickChoosesEscClosesWithNothing)
{
    LookupDialog d;
    fill(d, 30);
    ModalScript script;

    script.onNextDialog([&](QDialog&) {
        d.grid()->SetActiveRow(7);
        d.grid()->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
    });
    EXPECT_EQ(showModal(d), QDialog::Accepted);
    EXPECT_EQ(d.chosenRow(), 7);

    // Esc after a row was highlighted: nothing chosen, also not the previous showing's row.
    script.onNextDialog([&](QDialog&) {
        d.grid()->SetActiveRow(9);
        d.grid()->setFocus();
        QTest::keyClick(focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(d), QDialog::Rejected);
    EXPECT_EQ(d.chosenRow(), 0);
    // A count of 0 shows that Enter and Esc closed the dialog themselves. Otherwise the script's
    // own closing would also give Rejected and hide a dead Esc key.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);

    script.onNextDialog([&](QDialog&) {
        d.grid()->SetActiveRow(4);
        // Grid rows and columns count from 1, model indexes from 0 with the row first: row 4,
        // column 1 is index(3, 0). visualRect answers in viewport coordinates, so the click goes
        // to the viewport.
        const QRect cell = d.grid()->visualRect(d.grid()->model()->index(3, 0));
        doubleClick(d.grid()->viewport(), cell.center());
    });
    EXPECT_EQ(showModal(d), QDialog::Accepted);
    EXPECT_EQ(d.chosenRow(), 4);
}

TEST(GridLookup, ChooserDecidesAndEmptyListChoosesNothing)
{
    LookupDialog d;
    fill(d, 0);
    ModalScript script;
    std::vector<int> offered;
    // The chooser has the last word: true accepts the dialog, false leaves it open with the list
    // as it was.
    d.setChooser([&](int row) {
        offered.push_back(row);
        return row != 2;  // row 2 holds no slip: the window stays
    });
    script.onNextDialog([&](QDialog& shown) {
        d.grid()->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(focused(), d.grid());
    });
    EXPECT_EQ(showModal(d), QDialog::Rejected);
    // With no rows there is no row to offer, so Enter must not reach the chooser with row 0.
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(script.dialogsClosedByScript(), 1);

    fill(d, 3);
    script.onNextDialog([&](QDialog& shown) {
        // Both choices fall in one showing: row 2 is refused and the window stays, then row 3 is
        // accepted. The chooser saw 2 and 3, while chosenRow() reports 3.
        d.grid()->SetActiveRow(2);
        d.choose();
        EXPECT_TRUE(shown.isVisible());
        d.grid()->SetActiveRow(3);
        d.choose();
    });
    EXPECT_EQ(showModal(d), QDialog::Accepted);
    EXPECT_EQ(offered, (std::vector<int>{2, 3}));
    EXPECT_EQ(d.chosenRow(), 3);
}

TEST(GridLookup, KeysWhileLoadingHaveNoEffect)
{
    LookupDialog d;
    fill(d, 5);
    ModalScript script;
    int chosen = 0;
    // The comma counts the call and then returns true, so an Enter that slipped through would both
    // raise the count and close the dialog.
    d.setChooser([&](int) { return ++chosen, true; });
    bool panelShown = false;
    bool stillOpen = false;
    script.onNextDialog([&](QDialog& shown) {
        d.grid()->SetActiveRow(2);
        d.grid()->setFocus();
        {
            // Loading works by scope: the panel and the busy cursor last as long as this object.
            // The inner block ends its life before the checks that both are gone.
            LookupDialog::Loading loading(d);
            panelShown = d.loadingPanel()->isVisible() && QGuiApplication::overrideCursor() != nullptr;
            EXPECT_EQ(d.loadingPanel()->findChild<QLabel*>()->text(), QStringLiteral("데이터 로딩 중 !"));
            QTest::keyClick(focused(), Qt::Key_Escape);
            QTest::keyClick(focused(), Qt::Key_Return);
            QTest::keyClick(focused(), Qt::Key_PageDown);
            // Sent straight to the dialog as well, since a dialog closes on Esc by itself even
            // when the grid has swallowed the key.
            QTest::keyClick(&shown, Qt::Key_Escape);
            // Must be read while the dialog is open; after showModal has returned, isVisible()
            // would be false in any case.
            stillOpen = shown.isVisible() && d.grid()->ActiveRow() == 2;
        }
        EXPECT_FALSE(d.loadingPanel()->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(d), QDialog::Rejected);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(script.dialogsClosedByScript(), 0);

    // A query that fails still takes the panel and the cursor down.
    EXPECT_THROW(
        {
            LookupDialog::Loading loading(d);
            throw std::runtime_error("query failed");
        },
        std::runtime_error);
    // Stack unwinding destroys the Loading object before EXPECT_THROW catches the exception, so
    // its clean-up has already run here.
    EXPECT_FALSE(d.isLoading());
    EXPECT_FALSE(d.loadingPanel()->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(GridLookup, DigitShortcutsAndExtraKeys)
{
    LookupDialog d;
    fill(d, 12);
    ModalScript script;
    std::vector<int> digits;
    int f8 = 0;
    d.setDigitShortcut([&](int digit) {
        digits.push_back(digit);
        // Digit 0 stands for row 10, so the ten digits reach rows 1 to 10. The list has 12 rows,
        // so row 10 exists.
        d.grid()->SetActiveRow(digit == 0 ? 10 : digit);
    });
    // The key comes by reference, so the 0 written here is seen by the caller. F1 + 7 is F8, as
    // the function key codes follow one another.
    d.setGridKeyDown([&](int& key, Qt::KeyboardModifiers) {
        if (key == platform::ui::vk::F1 + 7) {
            ++f8;
            key = 0;
        }
    });
    script.onNextDialog([&](QDialog&) {
        d.grid()->setFocus();
        QTest::keyClick(focused(), Qt::Key_3);
        QTest::keyClick(focused(), Qt::Key_0, Qt::KeypadModifier);
        QTest::keyClick(focused(), Qt::Key_F8);
        QTest::keyClick(focused(), Qt::Key_Return);
    });
    EXPECT_EQ(showModal(d), QDialog::Accepted);
    EXPECT_EQ(digits, (std::vector<int>{3, 0}));
    EXPECT_EQ(f8, 1);
    EXPECT_EQ(d.chosenRow(), 10);
}

namespace {
// One row as showRows takes it: the cell texts, a text colour and a value the caller gets back
// through rowValue. The colour has red in its low byte, so 255 becomes QColor(255, 0, 0).
struct Listed {
    QStringList cells;
    int foreColor = -1;
    int key = 0;
};
}  // namespace
// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Listed)

TEST(GridLookup, PickerBarQueriesOnShowingKeepsTypedRowsAndSurvivesAFailedQuery)
{
    testsupport::LogCapture log;
    LookupDialog d;
    d.addPickerBar();
    d.grid()->SetMaxCols(2);
    int queries = 0;
    bool fail = false;
    QList<bool> seenToggles;
    d.setQuery([&] {
        ++queries;
        seenToggles << d.previousDay() << d.allRows();
        // Thrown before showRows, so the rows of the previous query are not touched.
        if (fail)
            throw db::DbError(QStringLiteral("server gone [SELECT * FROM PanChit]"));
        std::vector<Listed> rows;
        for (int i = 1; i <= 25; ++i)
            rows.push_back({{QString::number(i), QStringLiteral("x")}, i == 3 ? 255 : -1, 100 + i});
        d.showRows(rows);
    });

    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        EXPECT_EQ(queries, 1);  // the first activation ran it, the last row is active
        EXPECT_EQ(d.grid()->ActiveRow(), 25);
        EXPECT_EQ(d.rowValue<Listed>()->key, 125);
        EXPECT_EQ(d.rowValue<Listed>(3)->key, 103);
        EXPECT_EQ(d.grid()->ForeColor(2, 3), QColor(255, 0, 0));
        d.KibHomeBtn->click();
        EXPECT_EQ(d.grid()->ActiveRow(), 1);
        EXPECT_EQ(focused(), d.grid());
        QTest::keyClick(focused(), Qt::Key_F11);  // 전일, queried again
        QTest::keyClick(focused(), Qt::Key_F12);  // 전체, queried again
        d.KibDate0Opt->click();                   // a click only changes the toggle
        fail = true;
        // F8 queries again, now with the failure switched on. The dialog has to handle the error
        // itself, because an exception must not travel out through Qt's event handling.
        QTest::keyClick(focused(), Qt::Key_F8);
        EXPECT_FALSE(d.loadingPanel()->isVisible());
        EXPECT_FALSE(platform::ui::busyCursorShown());
        QTest::keyClick(focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(d), QDialog::Rejected);
    EXPECT_EQ(queries, 4);
    // Two entries per query, previous day then all rows: showing (false, false), F11 (true,
    // false), F12 (true, true), F8 (false, true). The last pair shows that the click on
    // KibDate0Opt took effect without a query of its own.
    EXPECT_EQ(seenToggles, (QList<bool>{false, false, true, false, true, true, false, true}));
    // The failure is shown in the cashier's words (the driver's text is logged), the window
    // stays usable.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, platform::kDatabaseErrorText);
    EXPECT_TRUE(log.contains(QStringLiteral("server gone [SELECT * FROM PanChit]")));
    EXPECT_EQ(d.grid()->MaxRows(), 25);  // the list of the last good query stays
}
