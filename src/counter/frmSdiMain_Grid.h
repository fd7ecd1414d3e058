#pragma once
// The sales screen's grid: a table model over the shown rows of the sale (gSaleRows), 210 line
// rows and the totals caption row, 9 columns. Colours come through the model's roles; the frame
// around the cell being edited through OutlineDelegate's role.

#include "platform/grid/OutlineDelegate.h"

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

// The grid's cells: the frame of the cell being edited, and a goods name longer than its column
// wrapped onto the row's next lines (between words, or between characters within a long word)
// rather than cut.
class SaleGridDelegate : public platform::OutlineDelegate {
    Q_OBJECT
public:
    static constexpr int NameWrapFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere;

    explicit SaleGridDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The columns' widths in pixels for a grid whose cells are `available` pixels wide, for cells
// that keep `textMargin` pixels free on either side of their text, where `shown` is the width of
// the widest text each column holds now. Every column but the goods name shows its text whole:
// the barcode, discount and marks columns as wide as the widest text they can hold; the size,
// quantity, price and amount as wide as the widest text they hold, never narrower than their
// header or an ordinary sale's short figures. The goods name takes the rest and wraps (its row
// grows) where that is too little. Where the name would get less than it shows or eight
// characters, 기타 (never written) shrinks to one average character. The name never gets less
// than four average characters: a grid too narrow for that scrolls sideways rather than cut an
// amount.
std::array<int, SaleGridModel::ColCount> SaleGridColumnWidths(int available, const QFontMetrics& metrics,
                                                              int textMargin,
                                                              const std::array<int, SaleGridModel::ColCount>& shown);
// Sizes the grid's columns to its cells' width and to the texts its rows hold, now and whenever
// either changes (only a changed row is measured), and each row's height to its goods name.
void FitSaleGridColumns(QTableView& grid);
