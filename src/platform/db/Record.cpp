#include "platform/db/Record.h"

namespace db {
namespace {

bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlankOrControl(s.at(b)))
        ++b;
    while (e > b && isBlankOrControl(s.at(e - 1)))
        --e;
    QString t = (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
    // No value of the program holds U+0000 (the layer refuses to write one): a SQLite database
    // written by another program may, and its text is read with a blank there.
    if (t.contains(QChar(u'\0')))
        t.replace(QChar(u'\0'), QChar(u' '));
    return t;
}

// Tolerant reading of a number held as text: sign, digits and the first "." count, every
// other character is skipped; a text without digits reads 0.
Currency textToMoney(const QString& text)
{
    const QString t = trimBlanks(text);
    if (t.compare(u"NULL", Qt::CaseInsensitive) == 0)
        return {};
    QString kept;
    bool point = false;
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == u'-' && kept.isEmpty())
            kept += c;
        else if (c == u'.' && !point) {
            point = true;
            kept += c;
        }
    }
    // Keep at most four decimals (cut), as the money text does.
    const auto dot = kept.indexOf(u'.');
    if (dot >= 0 && kept.size() - dot - 1 > 4)
        kept.truncate(dot + 5);
    if (kept.endsWith(u'.'))
        kept.chop(1);
    auto v = Currency::parse(kept);
    return v ? *v : Currency{};
}

}  // namespace

QString fieldText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QString)
        return trimBlanks(v.toString());
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    return trimBlanks(v.toString());
}

Currency fieldMoney(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool: {
        auto c = Currency::fromRaw(0);
        try {
            c = Currency::fromWhole(v.toLongLong());
        } catch (const CurrencyOverflow&) {
            return {};
        }
        return c;
    }
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(INT64_MAX / Currency::Scale))
            return {};
        return Currency::fromWhole(static_cast<std::int64_t>(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        auto c = Currency::fromDoubleRounded(v.toDouble());
        return c ? *c : Currency{};
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return textToMoney(v.toString());
}

qint64 fieldInt64(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong x = v.toULongLong();
        return x > static_cast<qulonglong>(INT64_MAX) ? 0 : static_cast<qint64>(x);
    }
    default:
        break;
    }
    // A whole number in a text reads exactly; anything else as money, cut toward zero (12.9 reads 12).
    bool ok = false;
    const qint64 whole = v.toString().trimmed().toLongLong(&ok);
    return ok ? whole : fieldMoney(v).wholePart();
}

int fieldInt(const QVariant& v)
{
    // Out of 32 bits gives 0.
    const qint64 x = fieldInt64(v);
    return (x > INT32_MAX || x < INT32_MIN) ? 0 : static_cast<int>(x);
}

const std::vector<int>* ColumnMapCache::find(const void* fields, std::size_t count, const QStringList& columns)
{
    for (Entry& e : entries_) {
        if (e.fields != fields || e.count != count)
            continue;
        if (!e.columns.isSharedWith(columns)) {
            if (e.columns != columns)
                continue;
            e.columns = columns;  // the same layout in another list: found by identity from now on
        }
        e.used = ++clock_;
        return &e.map;
    }
    return nullptr;
}

const std::vector<int>& ColumnMapCache::keep(const void* fields, std::size_t count, const QStringList& columns,
                                             std::vector<int> map)
{
    Entry* oldest = &entries_[0];
    for (Entry& e : entries_)
        if (e.used < oldest->used)
            oldest = &e;
    *oldest = Entry{fields, count, columns, std::move(map), ++clock_};
    return oldest->map;
}

QString insertSql(const QString& table, const QStringList& columns)
{
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (");
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += (i == 0 ? QStringLiteral("?") : QStringLiteral(", ?"));
    sql += u')';
    return sql;
}

QString selectList(std::span<const ColumnSpec> columns)
{
    QString out;
    for (const auto& c : columns) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += c.qname();
    }
    return out;
}

}  // namespace db
