#pragma once
// The sales screen's grid: a table model over the shown rows of the sale (gSaleRows), 210 line
// rows and the totals caption row, 9 columns. Colours come through the model's roles; the frame
// around the cell being edited through OutlineDelegate's role.

#include <QAbstractTableModel>
#include <QSet>
#include <QString>

#include <array>

class QFontMetrics;
class QTableView;

class SaleGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RowCount = 211;  // lines 1..210 and the totals caption
    static constexpr int ColCount = 9;

    explicit SaleGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row of sale line 1..210 changed.
    void lineChanged(int line);
    // Every row changed.
    void refreshAll();
    // While a field is being typed, its cell (line 1..210, column 1..9) shows text instead of
    // the line's own value; an empty text shows the line's value again.
    void setTypedText(int line, int col, const QString& text);
    // The text a cell shows (line 1..211, column 1..9).
    QString cellText(int line, int col) const;
    // The red frame around a cell (line 1..210, column 1..9) on or off.
    void setCellFrame(int line, int col, bool on);
    bool cellFramed(int line, int col) const;

private:
    void cellChanged(int line, int col);

    int typedLine_ = 0;
    int typedCol_ = 0;
    QString typedText_;
    QSet<int> framed_;  // line * 16 + column
};

// The columns' widths in pixels for a grid whose cells are `available` pixels wide, for cells
// that keep `textMargin` pixels free on either side of their text. The numbers and codes come
// first and always whole: every column but the goods name is as wide as the widest text it shows
// (a 13-digit barcode, -9,999, 9,999,999 and -99,999,999,999 with their commas, 할인, the marks, a
// short size) or its header, whichever is wider; the goods name takes the rest. Where
// that leaves the name less than eight characters, 기타 (never written) shrinks to one average
// character and then 규격 to its header. The name never gets less than four average characters:
// a grid too narrow for that scrolls sideways rather than cut an amount.
std::array<int, SaleGridModel::ColCount> SaleGridColumnWidths(int available, const QFontMetrics& metrics,
                                                              int textMargin);
// Sizes the grid's columns to its cells' width now and whenever that changes.
void FitSaleGridColumns(QTableView& grid);
