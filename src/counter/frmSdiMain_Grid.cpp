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

namespace {

const QColor ScaleGreen(0x00, 0x80, 0x00);
const QColor RepeatRed(0xFF, 0x00, 0x00);
const QColor CaptionYellow(0xFF, 0xFF, 0x00);

const char16_t* const Headers[SaleGridModel::ColCount] = {u"바코드", u"상품명", u"규격", u"수량", u"단가",
                                                          u"금액",   u"할인",   u"비고", u"기타"};

// The widest text each column must show whole: a 13-digit barcode, quantities to -9,999, unit
// prices of seven digits and line amounts of eleven with their commas (a line's amount is at most
// 9,999 pieces at 9,999,999 won; negative on a return), the discount mark and the line's marks.
// The size (규격) shows a short text (120g, 1.5L, 1000ml) whole; 기타 is never written and keeps
// the width of its header. The goods name takes what the others leave.
const char16_t* const WidestTexts[SaleGridModel::ColCount] = {
    u"8888888888888", u"", u"1000ml", u"-9,999", u"9,999,999", u"-99,999,999,999", u"할인", u"ZMX", u"",
};
constexpr std::size_t NameColumn = 1;
constexpr std::size_t OtherColumn = 8;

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
    const auto cellWidth = [&](const char16_t* text) {
        return metrics.horizontalAdvance(QString::fromUtf16(text)) + 2 * textMargin + 2;
    };
    std::array<int, n> widths{};
    for (std::size_t c = 0; c < n; ++c)
        if (c != NameColumn)
            widths[c] = std::max(cellWidth(WidestTexts[c]), cellWidth(Headers[c]));
    const auto rest = [&] {
        int others = 0;
        for (std::size_t c = 0; c < n; ++c)
            if (c != NameColumn)
                others += widths[c];
        return available - others;
    };
    // Where the name would get less than eight characters, 기타, never written, gives way down to
    // a sliver. The size keeps its width: the name gives the rest ("1…" told 120g from 1.5L no
    // more).
    const int nameWanted = cellWidth(u"가나다라마바사아");
    if (rest() < nameWanted)
        widths[OtherColumn] = unit;
    // The name takes the rest, never less than a few characters; a grid too narrow even for that
    // scrolls sideways rather than cut an amount.
    widths[NameColumn] = std::max(rest(), 4 * unit);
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
