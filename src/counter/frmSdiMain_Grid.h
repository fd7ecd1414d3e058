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

// The columns' widths in pixels for a grid whose cells are `available` pixels wide. Each column
// has its width in character units (the font's average character width): 바코드 19, 상품명 29,
// 규격 15, 수량 11, 단가 13, 금액 15, 할인 7, 비고 and 기타 9. Wider than their sum, the goods
// name takes the rest. Narrower, every column gives way towards the width of its widest usual
// text (a 13-digit barcode, a name of 14 Korean characters, 999,999 won ...), each in
// proportion to what it has above that; narrower still, all shrink alike. The sum never exceeds
// `available` when that holds the usual texts.
std::array<int, SaleGridModel::ColCount> SaleGridColumnWidths(int available, const QFontMetrics& metrics,
                                                              int textMargin);
// Sizes the grid's columns to its cells' width now and whenever that changes.
void FitSaleGridColumns(QTableView& grid);
