#pragma once
// The spread-sheet grid of the list windows and the sales screen: a table view over its own
// model, addressed as the windows address it: columns and rows from 1, row 0 the column
// headers, SetText/GetText, MaxRows/MaxCols, row and cell colours, locked rows, the active
// row. The cells live in the model only, so that a list of 200,000 rows costs no widgets.
//
// Member names follow the grid's own vocabulary (SetText, MaxRows ...) because the windows'
// code is written in it.

#include <QColor>
#include <QStringList>
#include <QTableView>
#include <Qt>

namespace platform {

class SpreadModel;

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    int MaxRows() const;
    // Rows past the new count are dropped; new rows are empty.
    void SetMaxRows(int rows);
    int MaxCols() const;
    void SetMaxCols(int cols);

    // col 1..MaxCols, row 1..MaxRows; row 0 is the column header. Outside the grid SetText
    // does nothing (false) and GetText reads "".
    bool SetText(int col, int row, const QString& text);
    QString GetText(int col, int row) const;
    // Writes the texts of a row from column 1 on (texts past MaxCols are dropped); false
    // outside the grid.
    bool SetRowTexts(int row, const QStringList& texts);
    // Empties every cell of a row and its value (colours stay).
    void ClearRow(int row);

    // A value kept with a row (a list keeps the typed record a row shows, so that a choice
    // reads the record, not the texts); invalid when none was set or outside the grid.
    void SetRowData(int row, const QVariant& value);
    QVariant RowData(int row) const;

    void SetColHeader(int col, const QString& text);
    void SetColWidth(int col, int pixels);
    int ColWidth(int col) const;
    void SetColAlignment(int col, Qt::Alignment alignment);
    void SetColHidden(int col, bool hidden);

    // Colours of a whole row and of single cells; a cell's own colour wins over its row's.
    // An invalid QColor puts the default back.
    void SetRowBackColor(int row, const QColor& color);
    void SetRowForeColor(int row, const QColor& color);
    void SetCellBackColor(int col, int row, const QColor& color);
    void SetCellForeColor(int col, int row, const QColor& color);
    // The colour a cell is painted with; invalid when it has the default.
    QColor BackColor(int col, int row) const;
    QColor ForeColor(int col, int row) const;
    // Background of the active (selected) row.
    void SetSelBackColor(const QColor& color);
    // Background of the column headers.
    void SetShadowColor(const QColor& color);
    QColor SelBackColor() const;

    // Lock: every cell read-only (the default). A locked row is read-only also while the
    // grid is not locked.
    void SetLock(bool locked);
    bool Lock() const;
    void SetRowLocked(int row, bool locked);
    bool RowLocked(int row) const;

    // The active row and column, 0 when there is none.
    int ActiveRow() const;
    int ActiveCol() const;
    // Makes the cell active (its row selected, scrolled into view); a row outside 1..MaxRows
    // leaves no row active.
    void SetActiveRow(int row, int col = 1);

Q_SIGNALS:
    void activeRowChanged(int row);
    // Enter on the grid, with the active row (0 when none).
    void enterPressed(int row);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SpreadModel* model_;
};

// The grid colours of any table view (the sales screen's grid has a model of its own): the
// background of the selected cells, the shading of the column and row headers.
void setSelBackColor(QTableView* view, const QColor& color);
void setShadowColor(QTableView* view, const QColor& color);

}  // namespace platform
