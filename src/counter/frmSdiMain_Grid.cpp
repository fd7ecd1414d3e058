#include "counter/frmSdiMain_Grid.h"

#include "sale/untSaleTotals.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QModelIndex>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace {

const QColor ScaleGreen(0x00, 0x80, 0x00);
const QColor RepeatRed(0xFF, 0x00, 0x00);
const QColor CaptionYellow(0xFF, 0xFF, 0x00);

const char16_t* const Headers[SaleGridModel::ColCount] = {u"바코드", u"상품명", u"규격", u"수량", u"단가",
                                                          u"금액",   u"할인",   u"비고", u"기타"};

// The columns of codes and marks are as wide as the widest text they can show: a 13-digit barcode,
// the discount mark and the line's marks. 기타 is never written and keeps the width of its header.
// The size, the quantity, the price and the amount are as wide as the widest text the grid holds,
// never narrower than their header or the short figures of an ordinary sale (MinimumTexts); the
// goods name takes what the others leave and wraps onto more lines where that is too little.
const char16_t* const FixedTexts[SaleGridModel::ColCount] = {
    u"8888888888888", u"", u"", u"", u"", u"", u"할인", u"ZMX", u"",
};
const char16_t* const MinimumTexts[SaleGridModel::ColCount] = {
    u"", u"", u"", u"-99", u"99,999", u"999,999", u"", u"", u"",
};
constexpr std::size_t NameColumn = 1;
constexpr std::size_t OtherColumn = 8;

// Sets the widths whenever the grid's cells change width or the widest text of a column changes,
// and each line's height to what its goods name needs. Only the rows that changed are measured.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView& grid)
        : QObject(&grid), grid_(grid), viewport_(grid.viewport()), textWidths_(SaleGridModel::RowCount)
    {
        for (auto& row : textWidths_)
            row.fill(0);
        connect(grid.model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) { rowsChanged(from.row(), to.row()); });
        measure(0, SaleGridModel::RowCount - 1);
    }

    void fit()
    {
        const int margin = grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1;
        const auto widths = SaleGridColumnWidths(grid_.viewport()->width(), grid_.fontMetrics(), margin, widest());
        bool changed = false;
        for (int c = 0; c < SaleGridModel::ColCount; ++c) {
            changed = changed || grid_.columnWidth(c) != widths[static_cast<std::size_t>(c)];
            grid_.setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        }
        if (changed)
            fitHeights(0, SaleGridModel::RowCount - 1);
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
    using RowWidths = std::array<int, SaleGridModel::ColCount>;

    void rowsChanged(int first, int last)
    {
        const RowWidths before = widest();
        measure(first, last);
        if (widest() != before)
            fit();
        fitHeights(first, last);
    }

    // The text widths of the rows first..last (0-based).
    void measure(int first, int last)
    {
        const QFontMetrics metrics = grid_.fontMetrics();
        const QAbstractItemModel* model = grid_.model();
        for (int r = std::max(0, first); r <= std::min(last, SaleGridModel::RowCount - 1); ++r)
            for (int c = 0; c < SaleGridModel::ColCount; ++c)
                textWidths_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    metrics.horizontalAdvance(model->index(r, c).data(Qt::DisplayRole).toString());
    }

    RowWidths widest() const
    {
        RowWidths w{};
        for (const RowWidths& row : textWidths_)
            for (std::size_t c = 0; c < w.size(); ++c)
                w[c] = std::max(w[c], row[c]);
        return w;
    }

    // A row is its usual height, or taller where its goods name wraps: as many lines as the name
    // takes in its column, with the usual row's room above and below.
    void fitHeights(int first, int last)
    {
        QHeaderView* rows = grid_.verticalHeader();
        const int usual = rows->defaultSectionSize();
        const QFontMetrics metrics = grid_.fontMetrics();
        const int margin = grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1;
        const int nameWidth = std::max(1, grid_.columnWidth(static_cast<int>(NameColumn)) - 2 * margin - 2);
        for (int r = std::max(0, first); r <= std::min(last, SaleGridModel::RowCount - 1); ++r) {
            int height = usual;
            if (textWidths_[static_cast<std::size_t>(r)][NameColumn] > nameWidth) {
                const QString name = grid_.model()->index(r, static_cast<int>(NameColumn)).data().toString();
                const QRect laid =
                    metrics.boundingRect(QRect(0, 0, nameWidth, 1 << 20), SaleGridDelegate::NameWrapFlags, name);
                height = std::max(usual, laid.height() + usual - metrics.height() + 2);
            }
            if (rows->sectionSize(r) != height)
                rows->resizeSection(r, height);
        }
    }

    QTableView& grid_;
    const QObject* viewport_;
    std::vector<RowWidths> textWidths_;  // per row, each column's text width in the grid's font
};

}  // namespace

SaleGridDelegate::SaleGridDelegate(QObject* parent) : platform::OutlineDelegate(parent) {}

void SaleGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Across as the style lays out a cell's text, down the whole cell (the style's text rectangle
    // is one line high where the text does not break between words).
    const QRect across = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const QRect textRect(across.left() + margin, cell.rect.top(), across.width() - 2 * margin, cell.rect.height());
    if (index.column() != static_cast<int>(NameColumn) ||
        cell.fontMetrics.horizontalAdvance(cell.text) <= textRect.width()) {
        OutlineDelegate::paint(painter, option, index);
        return;
    }
    // A name too long for one line: the cell without its text, then the name wrapped, between
    // words where it can and between any two characters where a word is longer than the line.
    const QString name = cell.text;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(
        cell.palette.color(group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, NameWrapFlags, name);
    painter->restore();
    paintOutline(painter, option, index);
}

std::array<int, SaleGridModel::ColCount> SaleGridColumnWidths(int available, const QFontMetrics& metrics,
                                                              int textMargin,
                                                              const std::array<int, SaleGridModel::ColCount>& shown)
{
    constexpr std::size_t n = SaleGridModel::ColCount;
    const int unit = std::max(1, metrics.averageCharWidth());
    const auto cellWidth = [&](int textWidth) { return textWidth + 2 * textMargin + 2; };
    const auto textWidth = [&](const char16_t* text) { return metrics.horizontalAdvance(QString::fromUtf16(text)); };
    std::array<int, n> widths{};
    for (std::size_t c = 0; c < n; ++c)
        if (c != NameColumn)
            widths[c] = cellWidth(std::max({textWidth(FixedTexts[c]), textWidth(MinimumTexts[c]), textWidth(Headers[c]),
                                            c == OtherColumn ? 0 : shown[c]}));
    const auto rest = [&] {
        int others = 0;
        for (std::size_t c = 0; c < n; ++c)
            if (c != NameColumn)
                others += widths[c];
        return available - others;
    };
    // Where the name would get less than it shows (or eight characters), 기타, never written,
    // gives way down to a sliver.
    const int nameWanted = cellWidth(std::max(shown[NameColumn], textWidth(u"가나다라마바사아")));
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
    grid.setWordWrap(true);  // a goods name too long for its column goes on in the row's next line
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
