// The spread-sheet grid: addressing, colours, locking, the active row, large lists.

#include "platform/grid/SpreadGrid.h"
#include "support/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using platform::SpreadGrid;

namespace {
// As the window system delivers it: press, release, double click, release.
void doubleClickCell(QWidget* target, QPoint at)
{
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}
}  // namespace

// Grid calls take column then row, both from 1, and row 0 addresses the headers. The model below
// takes row then column, both from 0, so the cell (3, 2) is index(1, 2) there.
TEST(GridSpread, CellsAreAddressedFromOneWithHeadersInRowZero)
{
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(2);
    EXPECT_TRUE(grid.SetText(1, 1, QStringLiteral("a")));
    EXPECT_TRUE(grid.SetText(3, 2, QStringLiteral("『c』")));
    EXPECT_TRUE(grid.SetText(2, 0, QStringLiteral("상품명")));
    grid.SetColHeader(3, QStringLiteral("금액"));
    EXPECT_EQ(grid.GetText(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.GetText(3, 2), QStringLiteral("『c』"));
    EXPECT_EQ(grid.GetText(2, 1), QString());
    EXPECT_EQ(grid.GetText(2, 0), QStringLiteral("상품명"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("금액"));
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 2)).toString(), QStringLiteral("『c』"));

    // Outside the grid: nothing written, nothing read.
    for (auto [col, row] : {std::pair{0, 1}, {4, 1}, {1, 3}, {1, -1}, {-1, 0}}) {
        // With 3 columns and 2 rows the pairs miss by column 0, column 4, row 3, row -1 and column
        // -1. The last one shows that the header row needs a valid column too.
        EXPECT_FALSE(grid.SetText(col, row, QStringLiteral("x")));
        EXPECT_EQ(grid.GetText(col, row), QString());
    }

    // MaxRows 0 then n gives n empty rows; shrinking columns forgets what was past the edge.
    grid.SetMaxRows(0);
    grid.SetMaxRows(2);
    EXPECT_EQ(grid.GetText(1, 1), QString());
    grid.SetText(3, 1, QStringLiteral("z"));
    grid.SetText(1, 2, QStringLiteral("keep"));
    grid.SetMaxCols(2);
    grid.SetMaxCols(3);
    // The "z" in column 3 went when the grid had 2 columns and does not return with the third. Row
    // 2 of column 1 and the header of column 2 lay inside the smaller grid and stay.
    EXPECT_EQ(grid.GetText(3, 1), QString());
    EXPECT_EQ(grid.GetText(1, 2), QStringLiteral("keep"));
    EXPECT_EQ(grid.GetText(2, 0), QStringLiteral("상품명"));
    grid.ClearRow(2);
    EXPECT_EQ(grid.GetText(1, 2), QString());

    grid.SetColWidth(2, 123);
    EXPECT_EQ(grid.ColWidth(2), 123);
    grid.SetColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    grid.SetColHidden(3, true);
    // isColumnHidden is Qt's own method and counts from 0, so grid column 3 is 2 here.
    EXPECT_TRUE(grid.isColumnHidden(2));
}

// A text with control codes (a name as the main database sent it) is shown with blanks in their
// place; the cell keeps the text as written.
TEST(GridSpread, ControlCodesAreShownAsBlanks)
{
    SpreadGrid grid;
    grid.SetMaxCols(1);
    grid.SetMaxRows(1);
    // The hex escape ends before the @, which is no hex digit, so the text holds the escape code
    // followed by a plain @.
    const QString raw = QStringLiteral("사과\t1.5kg\r\n\x1b@");
    grid.SetText(1, 1, raw);
    // One blank for each control code, not one for each run: the tab gives one, and CR, LF and
    // escape give the three before the @.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("사과 1.5kg   @"));
    EXPECT_EQ(grid.GetText(1, 1), raw);
}

// A colour is looked up in the cell first, then in its row; an invalid QColor means that neither
// has one. Text and background are resolved apart, so cell (3, 2) has its own green text on the
// row's yellow.
TEST(GridSpread, RowAndCellColoursWithCellsWinning)
{
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(3);
    const QColor red(255, 0, 0), yellow(255, 255, 0), silver(192, 192, 192), green(0, 128, 0);
    grid.SetRowForeColor(2, red);
    grid.SetRowBackColor(2, yellow);
    grid.SetCellForeColor(3, 2, green);
    grid.SetCellForeColor(1, 3, silver);
    EXPECT_EQ(grid.ForeColor(1, 2), red);
    EXPECT_EQ(grid.BackColor(2, 2), yellow);
    EXPECT_EQ(grid.ForeColor(3, 2), green);
    EXPECT_EQ(grid.BackColor(3, 2), yellow);
    EXPECT_EQ(grid.ForeColor(1, 3), silver);
    // Colouring the cell (1, 3) must not spread to its neighbours in the row.
    EXPECT_FALSE(grid.ForeColor(2, 3).isValid());
    EXPECT_FALSE(grid.BackColor(1, 1).isValid());
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), red);
    // An empty variant, rather than one holding an invalid colour, lets the view fall back to its
    // normal background.
    EXPECT_FALSE(grid.model()->data(grid.model()->index(0, 0), Qt::BackgroundRole).isValid());

    grid.SetCellForeColor(3, 2, QColor());  // back to the row's colour
    EXPECT_EQ(grid.ForeColor(3, 2), red);
    grid.SetRowForeColor(2, QColor());
    EXPECT_FALSE(grid.ForeColor(1, 2).isValid());

    // Rows dropped and added again come back without colours.
    grid.SetMaxRows(1);
    grid.SetMaxRows(3);
    // Row 2 was still yellow before the shrinking, since clearing its text colour left the
    // background alone. Dropping the row is what removed it.
    EXPECT_FALSE(grid.BackColor(1, 2).isValid());

    grid.SetSelBackColor(QColor(135, 206, 235));
    EXPECT_EQ(grid.SelBackColor(), QColor(135, 206, 235));
}

// A new grid starts locked. Locks bind the model's editing path, which is the one the user's
// editor takes, and not SetText.
TEST(GridSpread, LockedGridAndLockedRowsRefuseEdits)
{
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(2);
    QAbstractItemModel* m = grid.model();
    EXPECT_TRUE(grid.Lock());
    // Both are checked because they guard different steps: the flag decides whether the view opens
    // an editor, setData whether a value is stored.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("x")));

    grid.SetLock(false);
    grid.SetRowLocked(2, true);
    // index(0, 1) is row 1, column 2, which the lock on row 2 does not cover; index(1, 1) below
    // lies in the locked row and is refused.
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("x")));
    EXPECT_EQ(grid.GetText(2, 1), QStringLiteral("x"));
    EXPECT_FALSE(m->setData(m->index(1, 1), QStringLiteral("y")));
    EXPECT_TRUE(grid.RowLocked(2));
    EXPECT_EQ(grid.GetText(2, 2), QString());
    // The program still writes into locked cells.
    EXPECT_TRUE(grid.SetText(2, 2, QStringLiteral("z")));
}

// Row 0 means that no row is active, both as the result of ActiveRow() and as the argument of
// activeRowChanged.
TEST(GridSpread, ActiveRowSignalsEnterAndDoubleClick)
{
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(30);
    EXPECT_EQ(grid.ActiveRow(), 0);
    grid.resize(300, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
    // Keyboard focus needs an active window. ASSERT ends the test here, as the key checks below
    // would mean nothing without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, testsupport::kEventWaitMs));

    QSignalSpy changed(&grid, &SpreadGrid::activeRowChanged);
    QSignalSpy entered(&grid, &SpreadGrid::enterPressed);
    QSignalSpy doubled(&grid, &SpreadGrid::rowDoubleClicked);
    grid.SetActiveRow(25, 2);
    EXPECT_EQ(grid.ActiveRow(), 25);
    EXPECT_EQ(grid.ActiveCol(), 2);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(24, {}));
    // ASSERT rather than EXPECT, because the next line reads the first signal and there must be
    // one.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 25);
    // Making a row active also scrolls to it: some part of row 25 must lie inside the viewport.
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(24, 0))));

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.ActiveRow(), 24);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0][0].toInt(), 24);

    grid.SetActiveRow(3);
    // Taken after SetActiveRow(3), since that call may scroll the view back up from row 24 and a
    // rectangle measured earlier would point at another row.
    const QRect cell = grid.visualRect(grid.model()->index(2, 0));
    doubleClickCell(grid.viewport(), cell.center());
    ASSERT_GE(doubled.size(), 1);
    EXPECT_EQ(doubled.last()[0].toInt(), 3);

    grid.SetActiveRow(31);  // past the end: no active row
    EXPECT_EQ(grid.ActiveRow(), 0);
    EXPECT_EQ(changed.last()[0].toInt(), 0);
    grid.SetActiveRow(30);
    grid.SetMaxRows(10);  // the active row went with its rows
    // Accepts no active row as well as one of the ten that remain, but never a row that is gone.
    EXPECT_LE(grid.ActiveRow(), 10);
}

TEST(GridSpread, TwoHundredThousandRowsLiveInTheModelNotInWidgets)
{
    constexpr int rows = 200000;
    constexpr int cols = 8;
    SpreadGrid grid;
    grid.resize(800, 600);
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid, testsupport::kEventWaitMs));
    // Counted after the window is shown and before any row exists, so the widgets the view needs
    // for itself are in the base figure.
    const int widgetsBefore = static_cast<int>(grid.findChildren<QWidget*>().size());

    QElapsedTimer clock;
    clock.start();
    grid.SetMaxCols(cols);
    grid.SetMaxRows(0);
    grid.SetMaxRows(rows);
    // Each text is row * 10 + column. As columns stop at 8, no two cells share a text and a
    // misplaced cell would show: row 123456, column 8 holds 1234568. The largest value, 2000008,
    // fits an int.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            grid.SetText(c, r, QString::number(r * 10 + c));
    grid.SetRowBackColor(rows, QColor(255, 255, 0));
    grid.SetActiveRow(rows);
    // Lets the pending layout, scrolling and painting run before the clock is read, so the time
    // covers more than storing the texts. The figure is printed for information and no limit is
    // checked.
    QApplication::processEvents();
    const qint64 fillMs = clock.elapsed();
    std::printf("[ figures  ] %d rows x %d columns filled, shown and scrolled to the end in %lld ms\n", rows, cols,
                static_cast<long long>(fillMs));

    EXPECT_EQ(grid.MaxRows(), rows);
    EXPECT_EQ(grid.model()->rowCount(), rows);
    EXPECT_EQ(grid.GetText(1, 1), QStringLiteral("11"));
    EXPECT_EQ(grid.GetText(8, 123456), QStringLiteral("1234568"));
    EXPECT_EQ(grid.GetText(cols, rows), QString::number(rows * 10 + cols));
    EXPECT_EQ(grid.ActiveRow(), rows);
    // With the last row active, the scroll bar must stand at its very end, which also shows that
    // its range has grown with the rows.
    EXPECT_EQ(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    // No widget per row or cell: the view paints from the model.
    EXPECT_LE(grid.findChildren<QWidget*>().size(), static_cast<qsizetype>(widgetsBefore + 2));

    clock.restart();
    grid.SetMaxRows(0);
    // Emptying the grid also takes the active row away; row 200000 must not linger as a number
    // without a row.
    EXPECT_EQ(grid.ActiveRow(), 0);
    EXPECT_EQ(grid.GetText(1, 1), QString());
    std::printf("[ figures  ] emptied in %lld ms\n", static_cast<long long>(clock.elapsed()));
}
