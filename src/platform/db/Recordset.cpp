#include "platform/db/Recordset.h"

namespace db {

Recordset::Recordset(QStringList columnNames, std::vector<QVariantList> rows)
    : columns_(std::move(columnNames)), rows_(std::move(rows))
{
    index_.reserve(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) {
        const QString key = columns_.at(i).toLower();
        // The first column of a name wins, as in a by-name field look-up.
        if (!index_.contains(key))
            index_.insert(key, i);
    }
}

int Recordset::fieldIndex(QStringView name) const
{
    return index_.value(name.toString().toLower(), -1);
}

QVariant Recordset::value(QStringView name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : value(i);
}

QVariant Recordset::value(int index) const
{
    if (pos_ >= rows_.size() || index < 0 || index >= columns_.size())
        return {};
    return rows_[pos_].at(index);
}

}  // namespace db
