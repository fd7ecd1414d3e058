#pragma once
// Declarative records: a record's fields are written once, as an X-macro list of columns, and
// its struct, clear, fill from a recordset and insert are derived from that list.
//
//   #define KORVANE_COLUMNS_PanChit(X)  (one X per column, each line ending in a backslash)
//       X(i, GiPctYear, PctYear, Int,    0, 1)
//       X(s, GsPctDate, PctDate, Char,   8, 1)
//       X(c, GcPctHab,  PctHab,  Money,  0, 0)
//   KORVANE_RECORD(TPanChit, KORVANE_COLUMNS_PanChit)          // in a header
//   KORVANE_RECORD_FIELDS(TPanChit, KORVANE_COLUMNS_PanChit)   // in one .cpp
//
// X(kind, field, column, type, length, notNull):
//   kind     i / o: int field; l: qint64 field (a 64-bit number that is no money); s: QString
//            field; c: Currency field (money and decimal keys)
//   type     a db::ColumnType name (Int, BigInt, SmallDec, Money, Bit, Char, Text)
//   length   characters of a Char column (0 otherwise)
//   notNull  1 for NOT NULL, 0 for NULL
//
// The tables themselves (and so the DDL of both engines) are described by the schema catalogue
// (journal/untDbCreate*). Where a record has its table's columns in the table's order (the
// journal records, the closing rows), one X-macro list serves both (journal/untDbCreate_Columns.h,
// records/untChtType_ClosingColumns.h): the catalogue expands it with KORVANE_COLUMN_SPEC, the
// record with KORVANE_RECORD.
// Where a record orders or types its fields otherwise (the master and server slip records), it
// keeps a list of its own and is read and written by column name; a test compares every record
// with its table in the catalogue.
//
// Display fields: a record may end in fields that no column of its table holds, filled only by
// readers from joined rows (a cashier's or customer's name). They are a second X list, given
// to KORVANE_RECORD_DISPLAY; `column` there is the name the reader selects them under.
// fields() lists the table's columns only (inserts, updates), displayFields() the others.

#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace db {

struct ColumnSpec {
    const char16_t* name;
    ColumnType type;
    int length;
    bool notNull;
    QString qname() const { return QString::fromUtf16(name); }
};

template <class R>
struct FieldSpec {
    ColumnSpec column;
    std::variant<int R::*, Currency R::*, QString R::*, qint64 R::*> member;
};

// Column conversion of every fill: Null gives "" or 0; texts lose blanks and control
// characters at both ends, and a U+0000 inside reads as a blank; numbers convert exactly (a
// native value never goes through a text); a text read as a number is read tolerantly (a text
// that is no number gives 0).
QString fieldText(const QVariant& v);
int fieldInt(const QVariant& v);
// A 64-bit integer read exactly (a text read tolerantly, a value past 64 bits or none gives 0).
qint64 fieldInt64(const QVariant& v);
Currency fieldMoney(const QVariant& v);

// The same conversions straight into a field: the value the database gave (a text, a 64-bit
// integer) goes in without a copy or a second look at its type; any other takes the routines
// above.
inline void setField(QString& out, const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QString>()) {
        const QString& text = *static_cast<const QString*>(v.constData());
        if (text.isEmpty() ||
            (text.front().unicode() > 32 && text.back().unicode() > 32 && !text.contains(QChar(u'\0')))) {
            out = text;
            return;
        }
    }
    out = fieldText(v);
}

inline void setField(int& out, const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<qlonglong>()) {
        const qlonglong x = *static_cast<const qlonglong*>(v.constData());
        out = (x > INT32_MAX || x < INT32_MIN) ? 0 : static_cast<int>(x);
        return;
    }
    out = fieldInt(v);
}

inline void setField(qint64& out, const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<qlonglong>()) {
        out = *static_cast<const qlonglong*>(v.constData());
        return;
    }
    out = fieldInt64(v);
}

inline void setField(Currency& out, const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<qlonglong>()) {
        std::int64_t raw = 0;
        out = __builtin_mul_overflow(*static_cast<const qlonglong*>(v.constData()), Currency::Scale, &raw)
                  ? Currency()
                  : Currency::fromRaw(raw);
        return;
    }
    out = fieldMoney(v);
}

// The INSERT statement of a table for the given columns ("?" for every value).
QString insertSql(const QString& table, const QStringList& columns);
// The column list "A, B, C" of a field list, in record order.
QString selectList(std::span<const ColumnSpec> columns);

template <class R>
std::vector<ColumnSpec> columnsOf()
{
    std::vector<ColumnSpec> out;
    for (const auto& f : R::fields())
        out.push_back(f.column);
    return out;
}

template <class R>
QStringList columnNamesOf()
{
    QStringList out;
    for (const auto& f : R::fields())
        out.push_back(f.column.qname());
    return out;
}

template <class R>
void clearRecord(R& r)
{
    for (const auto& f : R::fields()) {
        std::visit(
            [&r](auto m) {
                using T = std::remove_cvref_t<decltype(r.*m)>;
                r.*m = T{};
            },
            f.member);
    }
}

// For each field of the list, the recordset column that holds it: its own name, else "x" +
// name (the key aliases of the slip readers); -1 when absent.
template <class R>
std::vector<int> mapColumns(const Recordset& rs, std::span<const FieldSpec<R>> fields)
{
    std::vector<int> map;
    map.reserve(fields.size());
    for (const auto& f : fields) {
        const QString name = f.column.qname();
        int i = rs.fieldIndex(name);
        if (i < 0)
            i = rs.fieldIndex(QStringLiteral("x") + name);
        map.push_back(i);
    }
    return map;
}

template <class R>
std::vector<int> mapColumns(const Recordset& rs)
{
    return mapColumns<R>(rs, R::fields());
}

// Column maps kept per result layout. The recordsets of one kept statement share one list of
// column names (Recordset::columnNames() gives the same list object), so the map of a field
// list is worked out by name once and found again by that list's identity: the copy of the
// list kept here holds its storage, so no other list can come to the same address while the
// map is kept. A list of the same names in the same order (the statement prepared again)
// finds the map too; any other order or set of names gets a map of its own.
class ColumnMapCache {
public:
    // The map of the field list (`fields` the address of its first field, `count` fields long)
    // over `columns`; null when none is kept.
    const std::vector<int>* find(const void* fields, std::size_t count, const QStringList& columns);
    // Keeps the map in place of the one used longest ago; valid until the next keep().
    const std::vector<int>& keep(const void* fields, std::size_t count, const QStringList& columns,
                                 std::vector<int> map);

private:
    struct Entry {
        const void* fields = nullptr;
        std::size_t count = 0;
        QStringList columns;
        std::vector<int> map;
        std::uint64_t used = 0;
    };
    std::array<Entry, 8> entries_;
    std::uint64_t clock_ = 0;
};

// The map of the field list over the recordset's columns, kept per result layout (each
// thread keeps its own).
template <class R>
const std::vector<int>& columnMap(const Recordset& rs, std::span<const FieldSpec<R>> fields)
{
    thread_local ColumnMapCache kept;
    const QStringList& columns = rs.columnNames();
    if (const std::vector<int>* map = kept.find(fields.data(), fields.size(), columns))
        return *map;
    return kept.keep(fields.data(), fields.size(), columns, mapColumns<R>(rs, fields));
}

enum class MissingColumn { Throw, Clear };

// Copies the current row into r, the listed fields in order, each column converted once into
// its field. A field whose column is missing from the recordset raises DbError (fields before
// it keep their new values), or with MissingColumn::Clear is set to 0 or empty.
template <class R>
void fillFields(R& r, const Recordset& rs, std::span<const FieldSpec<R>> fields, const std::vector<int>& map,
                MissingColumn missing = MissingColumn::Throw)
{
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int i = map[k];
        if (i < 0 && missing == MissingColumn::Throw)
            throw DbError(QStringLiteral("column not found: ") + fields[k].column.qname());
        static const QVariant none;
        const QVariant& v = i < 0 ? none : rs.valueRef(i);
        std::visit([&r, &v](auto m) { setField(r.*m, v); }, fields[k].member);
    }
}

// The same with the map kept for the recordset's column layout (columnMap).
template <class R>
void fillFields(R& r, const Recordset& rs, std::span<const FieldSpec<R>> fields,
                MissingColumn missing = MissingColumn::Throw)
{
    fillFields<R>(r, rs, fields, columnMap<R>(rs, fields), missing);
}

// Copies the current row into r's table fields (R::fields()); a missing column raises DbError.
template <class R>
void fillRecord(R& r, const Recordset& rs, const std::vector<int>& map)
{
    fillFields<R>(r, rs, R::fields(), map);
}

template <class R>
void fillRecord(R& r, const Recordset& rs)
{
    fillFields<R>(r, rs, R::fields());
}

// The record's values in field order, ready to bind.
template <class R>
QVariantList recordValues(const R& r)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(R::fields().size()));
    for (const auto& f : R::fields()) {
        std::visit(
            [&r, &out](auto m) {
                using T = std::remove_cvref_t<decltype(r.*m)>;
                if constexpr (std::is_same_v<T, Currency>)
                    out.push_back(toDb(r.*m));
                else
                    out.push_back(QVariant(r.*m));
            },
            f.member);
    }
    return out;
}

// INSERT of the whole record into table (the table name may carry a month suffix).
template <class R>
int insertRecord(Connection& c, const QString& table, const R& r)
{
    return c.execute(insertSql(table, columnNamesOf<R>()), recordValues(r));
}

}  // namespace db

#define KORVANE_FT_i int
#define KORVANE_FT_o int
#define KORVANE_FT_l qint64
#define KORVANE_FT_s QString
#define KORVANE_FT_c Currency

#define KORVANE_DECLARE_FIELD(kind, field, column, type, len, nn) KORVANE_FT_##kind field{};
#define KORVANE_FIELD_SPEC(kind, field, column, type, len, nn)                                                         \
    ::db::FieldSpec<Rec>{{u"" #column, ::db::ColumnType::type, len, (nn) != 0}, &Rec::field},

#define KORVANE_RECORD(RecordType, COLUMNS)                                                                            \
    struct RecordType {                                                                                                \
        COLUMNS(KORVANE_DECLARE_FIELD)                                                                                 \
        static std::span<const ::db::FieldSpec<RecordType>> fields();                                                  \
    };

#define KORVANE_RECORD_FIELDS(RecordType, COLUMNS)                                                                     \
    std::span<const ::db::FieldSpec<RecordType>> RecordType::fields()                                                  \
    {                                                                                                                  \
        using Rec = RecordType;                                                                                        \
        static const ::db::FieldSpec<Rec> specs[] = {COLUMNS(KORVANE_FIELD_SPEC)};                                     \
        return specs;                                                                                                  \
    }

#define KORVANE_RECORD_DISPLAY(RecordType, COLUMNS, DISPLAY)                                                           \
    struct RecordType {                                                                                                \
        COLUMNS(KORVANE_DECLARE_FIELD)                                                                                 \
        DISPLAY(KORVANE_DECLARE_FIELD)                                                                                 \
        static std::span<const ::db::FieldSpec<RecordType>> fields();                                                  \
        static std::span<const ::db::FieldSpec<RecordType>> displayFields();                                           \
    };

#define KORVANE_RECORD_DISPLAY_FIELDS(RecordType, COLUMNS, DISPLAY)                                                    \
    KORVANE_RECORD_FIELDS(RecordType, COLUMNS)                                                                         \
    std::span<const ::db::FieldSpec<RecordType>> RecordType::displayFields()                                           \
    {                                                                                                                  \
        using Rec = RecordType;                                                                                        \
        static const ::db::FieldSpec<Rec> specs[] = {DISPLAY(KORVANE_FIELD_SPEC)};                                     \
        return specs;                                                                                                  \
    }
