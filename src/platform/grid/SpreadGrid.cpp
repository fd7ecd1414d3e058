/*
 * A table grid addressed by columns and rows counted from 1, with row 0 standing for the column
 * headers in SetText and GetText. SpreadGrid passes content, alignment, colours and locks to its
 * SpreadModel, which holds them, while column widths, hidden columns, the active row and the keys
 * stay with the view. Program writes are stored at once and can be read back immediately, but the
 * view hears of changed cells only on a later turn of the event loop. Rows and columns must exist
 * before they are written: writes outside the current size are dropped.
 */
#include "platform/grid/SpreadGrid.h"

#include "foundation/untStrings.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

// The cells of the grid. Texts of a row are kept as far as they were written; colours and the
// row lock sit in a side record that only rows using them carry. Changes by the program are
// announced to the view once per turn of the event loop (coalesced), so that filling a large
// grid does not repaint cell by cell.
class SpreadModel : public QAbstractTableModel {
public:
    explicit SpreadModel(QObject* parent) : QAbstractTableModel(parent) {}

    // An invalid colour means none is set for the cell, so the row's colour shows through.
    struct CellColors {
        QColor back;
        QColor fore;
    };
    // Made when a row first gets a valid colour or a lock. It then stays as long as the row does;
    // a reset only changes its fields.
    struct RowExtra {
        QColor back;
        QColor fore;
        bool locked = false;
        // Entry 0 is column 1. The list may be shorter than the grid is wide, so readers must
        // check its size.
        std::vector<CellColors> cells;
    };
    struct Row {
        std::vector<QString> texts;
        QVariant value;
        std::unique_ptr<RowExtra> extra;
    };

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    bool inGrid(int col, int row) const { return col >= 1 && col <= cols_ && row >= 1 && row <= rowCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Qt counts from 0, the grid's own functions from 1: index (0, 0) is column 1, row 1.
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
            // Shown without control codes (a name from the main database may hold a TAB, a line
            // break or an ESC); the cell keeps its text as written.
            return StrPrintable(text(col, row));
        case Qt::EditRole:
            return text(col, row);
        case Qt::BackgroundRole: {
            const QColor c = backColor(col, row);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::ForegroundRole: {
            const QColor c = foreColor(col, row);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(col));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        // A negative section turns into a huge number here and fails the size test as well. The
        // test also covers the moment in setCols when new columns are already announced but
        // headers_ has not grown yet.
        const auto i = static_cast<std::size_t>(section);
        return i < headers_.size() ? headers_[i] : QString();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Either lock is enough to stop editing; unlocking the grid leaves locked rows closed.
        if (!locked_ && !rowLocked(index.row() + 1))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Takes what the user typed and announces the cell at once instead of through changed. The
    // locks count only here: setText and setRowTexts write to locked rows too.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        storeText(index.column() + 1, index.row() + 1, value.toString());
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    // Keeps the rows that remain: going from 5 to 3 drops rows 4 and 5 with their texts, value and
    // colours, and growing back gives empty ones.
    void setRows(int count)
    {
        count = std::max(count, 0);
        const int now = rowCount();
        if (count > now) {
            // Qt wants the first and last new position counted from 0: growing from 5 to 8 rows
            // announces 5 to 7. The begin and end calls must enclose the resize, or the view's
            // indexes go out of step with rows_.
            beginInsertRows({}, now, count - 1);
            rows_.resize(static_cast<std::size_t>(count));
            endInsertRows();
        } else if (count < now) {
            beginRemoveRows({}, count, now - 1);
            rows_.resize(static_cast<std::size_t>(count));
            rows_.shrink_to_fit();
            endRemoveRows();
        }
    }

    void setCols(int count)
    {
        count = std::max(count, 0);
        if (count > cols_) {
            beginInsertColumns({}, cols_, count - 1);
            cols_ = count;
            endInsertColumns();
        } else if (count < cols_) {
            beginRemoveColumns({}, count, cols_ - 1);
            cols_ = count;
            // Cells past the new edge are gone; growing again shows them empty.
            const auto n = static_cast<std::size_t>(count);
            for (Row& r : rows_) {
                if (r.texts.size() > n)
                    r.texts.resize(n);
                if (r.extra && r.extra->cells.size() > n)
                    r.extra->cells.resize(n);
            }
            endRemoveColumns();
        }
        // Kept columns retain their header and alignment; new ones start with an empty header and
        // left aligned.
        headers_.resize(static_cast<std::size_t>(cols_));
        alignments_.resize(static_cast<std::size_t>(cols_), Qt::AlignLeft | Qt::AlignVCenter);
    }

    QString text(int col, int row) const
    {
        if (!inGrid(col, row))
            return {};
        const Row& r = rows_[static_cast<std::size_t>(row - 1)];
        const auto c = static_cast<std::size_t>(col - 1);
        return c < r.texts.size() ? r.texts[c] : QString();
    }

    // The caller must have checked that the cell is in the grid, and must announce the change
    // itself.
    void storeText(int col, int row, const QString& value)
    {
        Row& r = rows_[static_cast<std::size_t>(row - 1)];
        const auto c = static_cast<std::size_t>(col - 1);
        if (c >= r.texts.size()) {
            // An empty text past the stored end already reads as empty, so nothing grows. Writing
            // a text to column 5 of a row holding 2 makes 5, with 3 and 4 empty.
            if (value.isEmpty())
                return;
            r.texts.resize(c + 1);
        }
        r.texts[c] = value;
    }

    bool setText(int col, int row, const QString& value)
    {
        if (row == 0 && col >= 1 && col <= cols_) {
            setHeader(col, value);
            return true;
        }
        if (!inGrid(col, row))
            return false;
        storeText(col, row, value);
        changed(row, col, row, col);
        return true;
    }

    // Drops the texts and the record; colours and the row lock stay, since they sit in extra.
    void clearRow(int row)
    {
        if (row < 1 || row > rowCount())
            return;
        Row& r = rows_[static_cast<std::size_t>(row - 1)];
        r.texts.clear();
        r.value = QVariant();
        changed(row, 1, row, cols_);
    }

    // Replaces the whole row, so cells past the end of the given list become empty. With 3
    // columns, a list of 5 keeps its first 3 and a list of 2 leaves column 3 empty.
    bool setRowTexts(int row, const QStringList& texts)
    {
        if (row < 1 || row > rowCount() || cols_ < 1)
            return false;
        Row& r = rows_[static_cast<std::size_t>(row - 1)];
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(texts.size()), static_cast<std::size_t>(cols_));
        r.texts.assign(texts.begin(), texts.begin() + static_cast<qsizetype>(n));
        changed(row, 1, row, cols_);
        return true;
    }

    void setValue(int row, const QVariant& value)
    {
        if (row >= 1 && row <= rowCount())
            rows_[static_cast<std::size_t>(row - 1)].value = value;
    }
    QVariant value(int row) const
    {
        return row >= 1 && row <= rowCount() ? rows_[static_cast<std::size_t>(row - 1)].value : QVariant();
    }

    // Needs a column from 1 to cols_, which the callers check: headers_ is indexed without a test.
    void setHeader(int col, const QString& value)
    {
        headers_[static_cast<std::size_t>(col - 1)] = value;
        Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    }

    void setAlignment(int col, Qt::Alignment a)
    {
        if (col < 1 || col > cols_)
            return;
        alignments_[static_cast<std::size_t>(col - 1)] = a;
        if (rowCount() > 0)
            changed(1, col, rowCount(), col);
    }

    Qt::Alignment alignment(int col) const
    {
        const auto c = static_cast<std::size_t>(col - 1);
        return c < alignments_.size() ? alignments_[c] : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    RowExtra* extra(int row, bool create)
    {
        Row& r = rows_[static_cast<std::size_t>(row - 1)];
        if (!r.extra && create)
            r.extra = std::make_unique<RowExtra>();
        return r.extra.get();
    }
    const RowExtra* extra(int row) const { return rows_[static_cast<std::size_t>(row - 1)].extra.get(); }

    void setRowColor(int row, const QColor& color, bool back)
    {
        if (row < 1 || row > rowCount())
            return;
        // An invalid colour means a reset. A row without a side record has nothing to reset, so
        // none is made for it.
        RowExtra* e = extra(row, color.isValid());
        if (!e)
            return;
        (back ? e->back : e->fore) = color;
        changed(row, 1, row, cols_);
    }

    void setCellColor(int col, int row, const QColor& color, bool back)
    {
        if (!inGrid(col, row))
            return;
        RowExtra* e = extra(row, color.isValid());
        if (!e)
            return;
        const auto c = static_cast<std::size_t>(col - 1);
        // Colouring column 3 of a fresh row makes three entries; the first two stay invalid and so
        // show the row's colour.
        if (c >= e->cells.size())
            e->cells.resize(c + 1);
        (back ? e->cells[c].back : e->cells[c].fore) = color;
        changed(row, col, row, col);
    }

    // The cell's own colour wins over the row's, and the result is invalid when neither is set.
    // With a red row and a blue cell in column 2, column 2 gives blue and the others red.
    QColor cellColor(int col, int row, bool back) const
    {
        if (!inGrid(col, row))
            return {};
        const RowExtra* e = extra(row);
        if (!e)
            return {};
        const auto c = static_cast<std::size_t>(col - 1);
        if (c < e->cells.size()) {
            const QColor& own = back ? e->cells[c].back : e->cells[c].fore;
            if (own.isValid())
                return own;
        }
        return back ? e->back : e->fore;
    }
    QColor backColor(int col, int row) const { return cellColor(col, row, true); }
    QColor foreColor(int col, int row) const { return cellColor(col, row, false); }

    void setLocked(bool locked)
    {
        locked_ = locked;
        if (rowCount() > 0 && cols_ > 0)
            changed(1, 1, rowCount(), cols_);
    }
    bool locked() const { return locked_; }

    void setRowLocked(int row, bool locked)
    {
        if (row < 1 || row > rowCount())
            return;
        if (RowExtra* e = extra(row, locked))
            e->locked = locked;
    }
    bool rowLocked(int row) const
    {
        if (row < 1 || row > rowCount())
            return false;
        const RowExtra* e = extra(row);
        return e && e->locked;
    }

private:
    // Widens the pending changed range and announces it on the next turn of the loop.
    void changed(int row1, int col1, int row2, int col2)
    {
        // The first change queues the one flush; later ones only widen the rectangle. Changes at
        // row 2, column 5 and row 7, column 1 are announced as rows 2 to 7, columns 1 to 5, which
        // takes in untouched cells too.
        if (!pending_) {
            pending_ = true;
            dirtyTop_ = row1;
            dirtyLeft_ = col1;
            dirtyBottom_ = row2;
            dirtyRight_ = col2;
            // Queued with the model as context, so the call is dropped if the model is destroyed
            // first.
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
            return;
        }
        dirtyTop_ = std::min(dirtyTop_, row1);
        dirtyLeft_ = std::min(dirtyLeft_, col1);
        dirtyBottom_ = std::max(dirtyBottom_, row2);
        dirtyRight_ = std::max(dirtyRight_, col2);
    }

    void flush()
    {
        // Cleared before the signal, so a change made by a receiver queues a flush of its own and
        // is not lost.
        pending_ = false;
        // The grid may have shrunk since the change: with rows 1 to 20 marked and 5 left, the
        // range ends at row 5. Nothing is announced when no marked cell remains.
        const int bottom = std::min(dirtyBottom_, rowCount());
        const int right = std::min(dirtyRight_, cols_);
        if (dirtyTop_ > bottom || dirtyLeft_ > right)
            return;
        Q_EMIT dataChanged(index(dirtyTop_ - 1, dirtyLeft_ - 1), index(bottom - 1, right - 1));
    }

    std::vector<Row> rows_;
    int cols_ = 0;
    std::vector<QString> headers_;
    std::vector<Qt::Alignment> alignments_;
    // Read-only until SetLock(false) is called.
    bool locked_ = true;
    bool pending_ = false;
    int dirtyTop_ = 0, dirtyLeft_ = 0, dirtyBottom_ = 0, dirtyRight_ = 0;
};

namespace {

// A selected row keeps the text colour of its cells (silver for rows no longer normal).
class SpreadDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The style draws selected text in HighlightedText, so the cell's own colour is put there, for
    // the active and the inactive window alike. Cells without one keep the grid's black.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fore = index.data(Qt::ForegroundRole);
        if (fore.isValid()) {
            option->palette.setColor(QPalette::Active, QPalette::HighlightedText, fore.value<QColor>());
            option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, fore.value<QColor>());
        }
    }
};

}  // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent), model_(new SpreadModel(this))
{
    // Comes first: setModel creates the selection model that the connection below needs.
    setModel(model_);
    setItemDelegate(new SpreadDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);

    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(p);
    // Comes after setPalette: p was copied earlier and would overwrite the highlight set here.
    SetSelBackColor(QColor(224, 224, 224));

    // Reports 0 when no row is current any more. Moving sideways within a row reports nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Q_EMIT activeRowChanged(current.isValid() ? current.row() + 1 : 0); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowDoubleClicked(index.row() + 1); });
}

SpreadGrid::~SpreadGrid() = default;

int SpreadGrid::MaxRows() const { return model_->rowCount(); }
void SpreadGrid::SetMaxRows(int rows) { model_->setRows(rows); }
int SpreadGrid::MaxCols() const { return model_->columnCount(); }
void SpreadGrid::SetMaxCols(int cols) { model_->setCols(cols); }

bool SpreadGrid::SetText(int col, int row, const QString& text) { return model_->setText(col, row, text); }

QString SpreadGrid::GetText(int col, int row) const
{
    if (row == 0)
        return col >= 1 && col <= MaxCols() ? model_->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString()
                                            : QString();
    return model_->text(col, row);
}

void SpreadGrid::ClearRow(int row) { model_->clearRow(row); }

bool SpreadGrid::SetRowTexts(int row, const QStringList& texts) { return model_->setRowTexts(row, texts); }

void SpreadGrid::SetRowData(int row, const QVariant& value) { model_->setValue(row, value); }

QVariant SpreadGrid::RowData(int row) const { return model_->value(row); }

void SpreadGrid::SetColHeader(int col, const QString& text)
{
    if (col >= 1 && col <= MaxCols())
        model_->setHeader(col, text);
}

void SpreadGrid::SetColWidth(int col, int pixels)
{
    if (col >= 1 && col <= MaxCols())
        setColumnWidth(col - 1, pixels);
}

int SpreadGrid::ColWidth(int col) const { return col >= 1 && col <= MaxCols() ? columnWidth(col - 1) : 0; }

void SpreadGrid::SetColAlignment(int col, Qt::Alignment alignment) { model_->setAlignment(col, alignment); }

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    if (col >= 1 && col <= MaxCols())
        setColumnHidden(col - 1, hidden);
}

void SpreadGrid::SetRowBackColor(int row, const QColor& color) { model_->setRowColor(row, color, true); }
void SpreadGrid::SetRowForeColor(int row, const QColor& color) { model_->setRowColor(row, color, false); }
void SpreadGrid::SetCellBackColor(int col, int row, const QColor& color)
{
    model_->setCellColor(col, row, color, true);
}
void SpreadGrid::SetCellForeColor(int col, int row, const QColor& color)
{
    model_->setCellColor(col, row, color, false);
}
QColor SpreadGrid::BackColor(int col, int row) const { return model_->backColor(col, row); }
QColor SpreadGrid::ForeColor(int col, int row) const { return model_->foreColor(col, row); }

void SpreadGrid::SetShadowColor(const QColor& color) { setShadowColor(this, color); }

void SpreadGrid::SetSelBackColor(const QColor& color) { setSelBackColor(this, color); }

QColor SpreadGrid::SelBackColor() const { return palette().color(QPalette::Active, QPalette::Highlight); }

void SpreadGrid::SetLock(bool locked) { model_->setLocked(locked); }
bool SpreadGrid::Lock() const { return model_->locked(); }
void SpreadGrid::SetRowLocked(int row, bool locked) { model_->setRowLocked(row, locked); }
bool SpreadGrid::RowLocked(int row) const { return model_->rowLocked(row); }

int SpreadGrid::ActiveRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

// A row outside the grid clears the selection and the current cell, so ActiveRow then gives 0.
// Otherwise the column is pulled into range: with 4 columns, 0 becomes 1 and 9 becomes 4.
void SpreadGrid::SetActiveRow(int row, int col)
{
    if (row < 1 || row > MaxRows() || MaxCols() < 1) {
        selectionModel()->clear();
        return;
    }
    col = std::clamp(col, 1, MaxCols());
    const QModelIndex target = model_->index(row - 1, col - 1);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

// Enter is reported instead of being handled by the table, with 0 when no row is active; while a
// cell is being edited it goes to the table as usual. Accepting the event keeps it from travelling
// on to the parent window, where a dialog could press its default button.
void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        event->accept();
        Q_EMIT enterPressed(ActiveRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

// Works on a copy of the view's palette, so the other colours stay. Both groups are set so that
// the selection looks the same when the window loses the focus.
void setSelBackColor(QTableView* view, const QColor& color)
{
    QPalette p = view->palette();
    p.setColor(QPalette::Active, QPalette::Highlight, color);
    p.setColor(QPalette::Inactive, QPalette::Highlight, color);
    view->setPalette(p);
}

// Replaces any style sheet the two headers had. The colour goes in as #rrggbb, so pure red reads
// #ff0000 and transparency is dropped.
void setShadowColor(QTableView* view, const QColor& color)
{
    const QString sheet = QStringLiteral("QHeaderView::section { background-color: %1; }").arg(color.name());
    view->horizontalHeader()->setStyleSheet(sheet);
    view->verticalHeader()->setStyleSheet(sheet);
}

}  // namespace platform
