#pragma once
// A read-only, client-side recordset: every row fetched at once. Fields are found by name
// without regard to case; Null is distinct from an empty text (QVariant::isNull()).
// Copies are cheap: the rows and the column names are shared between copies, each copy
// keeps its own position.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// The column names of a result with a look-up by name without regard to case (the first
// column of a name wins). Built once per statement and shared by its recordsets; a look-up
// allocates nothing.
class ColumnSet {
public:
    explicit ColumnSet(QStringList names);
    const QStringList& names() const noexcept { return names_; }
    int count() const noexcept { return static_cast<int>(names_.size()); }
    // Index of a column, -1 when absent.
    int indexOf(QStringView name) const noexcept;

private:
    QStringList names_;
    std::vector<std::pair<std::size_t, int>> byHash_;  // case-folded hash -> column, sorted
};

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columnNames, std::vector<QVariantList> rows);
    Recordset(std::shared_ptr<const ColumnSet> columns, std::vector<QVariantList> rows);
    // Rows stored one after another: cells holds columns->count() values per row.
    Recordset(std::shared_ptr<const ColumnSet> columns, std::vector<QVariant> cells);

    int RecordCount() const noexcept { return static_cast<int>(rowCount()); }
    bool Eof() const noexcept { return pos_ >= rowCount(); }
    void MoveNext() noexcept
    {
        if (pos_ < rowCount())
            ++pos_;
    }
    void MoveFirst() noexcept { pos_ = 0; }
    void MoveLast() noexcept { pos_ = rowCount() == 0 ? 0 : rowCount() - 1; }
    int position() const noexcept { return static_cast<int>(pos_); }

    int fieldCount() const noexcept { return columns_ ? columns_->count() : 0; }
    QString fieldName(int i) const { return columnNames().value(i); }
    // Index of a field by name without regard to case, -1 when absent.
    int fieldIndex(QStringView name) const noexcept { return columns_ ? columns_->indexOf(name) : -1; }
    bool hasField(QStringView name) const noexcept { return fieldIndex(name) >= 0; }

    // Value of a field of the current row: an invalid QVariant when the name is unknown or
    // the recordset is at its end; a null QVariant for SQL Null.
    QVariant value(QStringView name) const;
    QVariant value(int index) const { return valueRef(index); }
    bool isNull(QStringView name) const { return value(name).isNull(); }
    // The same without a copy; valid while this recordset or a copy of it lives.
    const QVariant& valueRef(int index) const noexcept;

    // Every row as a list of values (built on first use).
    const std::vector<QVariantList>& rows() const;
    const QStringList& columnNames() const noexcept;

private:
    struct Data {
        std::vector<QVariant> cells;
        std::size_t rowCount = 0;
        mutable std::vector<QVariantList> rowLists;  // rows(), built on first use
        mutable bool rowListsBuilt = false;
    };
    std::size_t rowCount() const noexcept { return data_ ? data_->rowCount : 0; }

    std::shared_ptr<const ColumnSet> columns_;
    std::shared_ptr<const Data> data_;
    std::size_t pos_ = 0;
};

}  // namespace db
