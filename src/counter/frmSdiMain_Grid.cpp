#include "counter/frmSdiMain_Grid.h"

#include "platform/grid/OutlineDelegate.h"
#include "sale/untSaleTotals.h"

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

const QColor ScaleGreen(0x00, 0x80, 0x00);
const QColor RepeatRed(0xFF, 0x00, 0x00);
const QColor CaptionYellow(0xFF, 0xFF, 0x00);

const char16_t* const Headers[SaleGridModel::ColCount] = {u"바코드", u"상품명", u"규격", u"수량", u"단가",
                                                          u"금액",   u"할인",   u"비고", u"기타"};

// Each column's width in character units and the widest text it usually shows.
struct ColumnSize {
    int units;
    const char16_t* usual;
};
const ColumnSize ColumnSizes[SaleGridModel::ColCount] = {
    {19, u"8801234567893"},
    {29, u"가나다라마바사아자차카타파하"},
    {15, u"500ml"},
    {11, u"1,000"},
    {13, u"99,999"},
    {15, u"999,999"},
    {7, u"할인"},
    {9, u"NM"},
    {9, u""},
};
constexpr int NameColumn = 1;

// Sets the widths whenever the grid's cells change width.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView& grid) : QObject(&grid), grid_(grid), viewport_(grid.viewport()) {}

    void fit()
    {
        const int margin = grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1;
        const auto widths = SaleGridColumnWidths(grid_.viewport()->width(), grid_.fontMetrics(), margin);
        for (int c = 0; c < SaleGridModel::ColCount; ++c)
            grid_.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport kept from the start: while the grid is taken down its viewport still gets
        // events, and the grid may no longer be asked for anything.
        if (watched == viewport_ && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    QTableView& grid_;
    const QObject* viewport_;
};

}  // namespace

std::array<int, SaleGridModel::ColCount> SaleGridColumnWidths(int available, const QFontMetrics& metrics,
                                                              int textMargin)
{
    constexpr std::size_t n = SaleGridModel::ColCount;
    const int unit = std::max(1, metrics.averageCharWidth());
    std::array<int, n> natural{};
    std::array<int, n> usual{};
    for (std::size_t c = 0; c < n; ++c) {
        natural[c] = ColumnSizes[c].units * unit;
        usual[c] = std::max(unit, metrics.horizontalAdvance(QString::fromUtf16(ColumnSizes[c].usual)) + 2 * textMargin);
        natural[c] = std::max(natural[c], usual[c]);
    }
    const auto sum = [](const std::array<int, n>& a) {
        int total = 0;
        for (int w : a)
            total += w;
        return total;
    };
    const int naturalSum = sum(natural);
    const int usualSum = sum(usual);
    std::array<int, n> widths = natural;
    if (available < naturalSum) {
        // Between the usual texts and the natural widths: the same share of each column's room
        // above its usual text; below the usual texts: all in proportion.
        const bool roomy = available >= usualSum;
        const double share = roomy ? double(available - usualSum) / double(naturalSum - usualSum)
                                   : double(std::max(available, 0)) / double(std::max(usualSum, 1));
        for (std::size_t c = 0; c < n; ++c)
            widths[c] = roomy ? usual[c] + static_cast<int>(std::floor((natural[c] - usual[c]) * share))
                              : static_cast<int>(std::floor(usual[c] * share));
    }
    // What is left over (rounding, or a wide grid) goes to the goods name.
    widths[NameColumn] += std::max(0, available - sum(widths));
    return widths;
}

void FitSaleGridColumns(QTableView& grid)
{
    QHeaderView* header = grid.horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(grid.fontMetrics().averageCharWidth());
    auto* fitter = new ColumnFitter(grid);
    grid.viewport()->installEventFilter(fitter);
    fitter->fit();
}

SaleGridModel::SaleGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int SaleGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount; }

int SaleGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColCount; }

QString SaleGridModel::cellText(int line, int col) const
{
    if (col < 1 || col > ColCount)
        return {};
    if (line == RowCount)
        return col == 2 ? SaleTotalsCaption : QString();
    if (line < 1 || line > SaleLineMax)
        return {};
    if (line == typedLine_ && col == typedCol_ && !typedText_.isEmpty())
        return typedText_;
    return gSaleRows[line].text[static_cast<std::size_t>(col - 1)];
}

QVariant SaleGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int line = index.row() + 1;
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(line, col);
    case Qt::ForegroundRole:
        if (line == RowCount)
            return QBrush(RepeatRed);
        if (col == 1 && gSaleRows[line].scaleCode)
            return QBrush(ScaleGreen);
        if ((col == 2 || col == 3) && gSaleRows[line].repeated)
            return QBrush(RepeatRed);
        return QBrush(Qt::black);
    case Qt::BackgroundRole:
        if (line == RowCount)
            return QBrush(CaptionYellow);
        return {};
    case Qt::TextAlignmentRole:
        if (col >= 4 && col <= 6)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (col == 7 || col == 8)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case platform::OutlineDelegate::OutlineRole:
        if (cellFramed(line, col))
            return QColor(RepeatRed);
        return {};
    default:
        return {};
    }
}

QVariant SaleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColCount ? QString::fromUtf16(Headers[section]) : QString();
    return section + 1 < RowCount ? QString::number(section + 1) : QString();
}

Qt::ItemFlags SaleGridModel::flags(const QModelIndex& index) const
{
    // Locked: the cells are shown, never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void SaleGridModel::cellChanged(int line, int col)
{
    if (line < 1 || line > RowCount || col < 1 || col > ColCount)
        return;
    const QModelIndex i = index(line - 1, col - 1);
    Q_EMIT dataChanged(i, i);
}

void SaleGridModel::lineChanged(int line)
{
    if (line < 1 || line > SaleLineMax)
        return;
    Q_EMIT dataChanged(index(line - 1, 0), index(line - 1, ColCount - 1));
}

void SaleGridModel::refreshAll() { Q_EMIT dataChanged(index(0, 0), index(RowCount - 1, ColCount - 1)); }

void SaleGridModel::setTypedText(int line, int col, const QString& text)
{
    const int oldLine = typedLine_;
    const int oldCol = typedCol_;
    typedLine_ = text.isEmpty() ? 0 : line;
    typedCol_ = text.isEmpty() ? 0 : col;
    typedText_ = text;
    cellChanged(oldLine, oldCol);
    cellChanged(line, col);
}

void SaleGridModel::setCellFrame(int line, int col, bool on)
{
    if (line < 1 || line > SaleLineMax || col < 1 || col > ColCount || cellFramed(line, col) == on)
        return;
    if (on)
        framed_.insert(line * 16 + col);
    else
        framed_.remove(line * 16 + col);
    cellChanged(line, col);
}

bool SaleGridModel::cellFramed(int line, int col) const { return framed_.contains(line * 16 + col); }
