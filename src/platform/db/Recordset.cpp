/*
 * Stores a result as one flat run of cells, row after row, and finds columns through a sorted
 * table of case-folded name hashes. Both ways of building a recordset end in the same shared,
 * row-major data, which the value accessors index with the current position and the column number.
 * A look-up by name first becomes a column index, then a cell. Lists per row are derived from the
 * cells only when asked for.
 */
#include "platform/db/Recordset.h"

#include <algorithm>

namespace db {
namespace {

// A hash that is equal for names that compare equal without regard to case: every code
// point is taken case-folded, as QStringView::compare(Qt::CaseInsensitive) takes it.
std::size_t foldedHash(QStringView name) noexcept
{
    std::size_t h = 1469598103934665603ull;  // FNV-1a
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        // A valid pair is folded as one code point, since its halves have no case of their own; a
        // lone surrogate goes into the hash as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        if (c < 128)
            c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
        else
            c = QChar::toCaseFolded(c);
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Gives accessors that return a reference something lasting to refer to when a recordset has no
// columns.
const QStringList& noNames()
{
    static const QStringList empty;
    return empty;
}

const std::vector<QVariantList>& noRows()
{
    static const std::vector<QVariantList> empty;
    return empty;
}

}  // namespace

ColumnSet::ColumnSet(QStringList names) : names_(std::move(names))
{
    byHash_.reserve(static_cast<std::size_t>(names_.size()));
    for (int i = 0; i < names_.size(); ++i)
        byHash_.emplace_back(foldedHash(names_.at(i)), i);
    // Stable on equal hashes keeps the columns in order, so the first of a name wins.
    std::stable_sort(byHash_.begin(), byHash_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int ColumnSet::indexOf(QStringView name) const noexcept
{
    const std::size_t h = foldedHash(name);
    // Relies on the constructor's sort by hash: this lands on the first entry with the hash, if
    // there is one.
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), h,
                               [](const auto& entry, std::size_t key) { return entry.first < key; });
    // Different names can share a hash, so each candidate is compared by name before its column is
    // returned.
    for (; it != byHash_.end() && it->first == h; ++it)
        if (QStringView(names_.at(it->second)).compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    return -1;
}

Recordset::Recordset(QStringList columnNames, std::vector<QVariantList> rows)
    : Recordset(std::make_shared<const ColumnSet>(std::move(columnNames)), std::move(rows))
{}

Recordset::Recordset(std::shared_ptr<const ColumnSet> columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns))
{
    const auto n = static_cast<std::size_t>(columns_->count());
    auto data = std::make_shared<Data>();
    data->cells.reserve(rows.size() * n);
    for (const QVariantList& row : rows) {
        // A row shorter than the column list (built by hand) reads as unknown past its end.
        for (std::size_t i = 0; i < n; ++i)
            data->cells.push_back(i < static_cast<std::size_t>(row.size()) ? row.at(static_cast<qsizetype>(i))
                                                                           : QVariant());
    }
    // Counted from the rows, not the cells, so rows survive even with no columns. Values past the
    // column count were dropped above.
    data->rowCount = rows.size();
    data_ = std::move(data);
}

Recordset::Recordset(std::shared_ptr<const ColumnSet> columns, std::vector<QVariant> cells)
    : columns_(std::move(columns))
{
    const auto n = static_cast<std::size_t>(columns_->count());
    auto data = std::make_shared<Data>();
    // Must run before the cells are moved away. The test avoids dividing by zero; 12 cells in 3
    // columns give 4 rows.
    data->rowCount = n == 0 ? 0 : cells.size() / n;
    data->cells = std::move(cells);
    data_ = std::move(data);
}

QVariant Recordset::value(QStringView name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : valueRef(i);
}

const QVariant& Recordset::valueRef(int index) const noexcept
{
    static const QVariant unknown;
    // Also covers a default-constructed recordset, whose row count is 0, so the pointers below are
    // never null.
    if (pos_ >= rowCount() || index < 0 || index >= fieldCount())
        return unknown;
    // With 3 columns, row 2 and index 1 give cell 2 * 3 + 1 = 7.
    return data_->cells[pos_ * static_cast<std::size_t>(fieldCount()) + static_cast<std::size_t>(index)];
}

const std::vector<QVariantList>& Recordset::rows() const
{
    if (!data_)
        return noRows();
    // The lists are kept in the shared data, so copies of this recordset reuse them.
    if (!data_->rowListsBuilt) {
        const auto n = static_cast<std::size_t>(fieldCount());
        data_->rowLists.reserve(data_->rowCount);
        for (std::size_t r = 0; r < data_->rowCount; ++r) {
            const auto first = data_->cells.begin() + static_cast<std::ptrdiff_t>(r * n);
            data_->rowLists.emplace_back(first, first + static_cast<std::ptrdiff_t>(n));
        }
        data_->rowListsBuilt = true;
    }
    return data_->rowLists;
}

const QStringList& Recordset::columnNames() const noexcept { return columns_ ? columns_->names() : noNames(); }

}  // namespace db
