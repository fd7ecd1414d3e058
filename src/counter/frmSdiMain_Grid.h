#pragma once
// The sales screen's grid: a table model over the shown rows of the sale (gSaleRows), 210 line
// rows and the totals caption row, 9 columns. Colours come through the model's roles; the frame
// around the cell being edited through OutlineDelegate's role.

#include <QAbstractTableModel>
#include <QSet>
#include <QString>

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
