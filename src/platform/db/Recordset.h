#pragma once
// A read-only, client-side recordset: every row fetched at once. Fields are found by name
// without regard to case; Null is distinct from an empty text (QVariant::isNull()).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columnNames, std::vector<QVariantList> rows);

    int RecordCount() const noexcept { return static_cast<int>(rows_.size()); }
    bool Eof() const noexcept { return pos_ >= rows_.size(); }
    void MoveNext() noexcept { if (pos_ < rows_.size()) ++pos_; }
    void MoveFirst() noexcept { pos_ = 0; }
    void MoveLast() noexcept { pos_ = rows_.empty() ? 0 : rows_.size() - 1; }
    int position() const noexcept { return static_cast<int>(pos_); }

    int fieldCount() const noexcept { return static_cast<int>(columns_.size()); }
    QString fieldName(int i) const { return columns_.value(i); }
    // Index of a field by name without regard to case, -1 when absent.
    int fieldIndex(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }

    // Value of a field of the current row: an invalid QVariant when the name is unknown or
    // the recordset is at its end; a null QVariant for SQL Null.
    QVariant value(QStringView name) const;
    QVariant value(int index) const;
    bool isNull(QStringView name) const { return value(name).isNull(); }

    const std::vector<QVariantList>& rows() const noexcept { return rows_; }
    const QStringList& columnNames() const noexcept { return columns_; }

private:
    QStringList columns_;
    QHash<QString, int> index_;   // lower-cased name -> column
    std::vector<QVariantList> rows_;
    std::size_t pos_ = 0;
};

}  // namespace db
