/*
 * Turns one in-memory list of table layouts into the SQL that builds a shop's databases on SQLite
 * and PostgreSQL, and applies it to a connection. The layout list is built and sorted once, and
 * the lookup by name keeps pointers into it. A run walks that list in order: a missing table is
 * created in a transaction of its own, a temporary one is made and emptied, and one already there
 * is compared with its layout and given the look-up indexes it lacks. Month copies take the same
 * path with a four-digit suffix on every name. The layouts also supply the text widths the
 * database layer asks for.
 */
#include "journal/untDbCreate.h"

#include "foundation/untValues.h"
#include "journal/untDbCreate_Tables.h"
#include "platform/CaughtError.h"
#include "platform/db/ColumnWidths.h"
#include "platform/db/Dialect.h"
#include "platform/db/Record.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <stdexcept>

// ---------------------------------------------------------------- builders of the layout lists

namespace dbcreate {

QStringList Names(std::initializer_list<const char16_t*> names)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(names.size()));
    for (const char16_t* n : names)
        out.push_back(QString::fromUtf16(n));
    return out;
}

TableKeyDef PrimaryKey(const char16_t* name, std::initializer_list<const char16_t*> columns)
{
    return TableKeyDef{QString::fromUtf16(name), true, Names(columns)};
}

TableKeyDef UniqueKey(const char16_t* name, std::initializer_list<const char16_t*> columns)
{
    return TableKeyDef{QString::fromUtf16(name), false, Names(columns)};
}

TableIndexDef LookupIndex(const char16_t* name, std::initializer_list<const char16_t*> columns)
{
    return TableIndexDef{QString::fromUtf16(name), Names(columns)};
}

TableIndexDef CodeKeyIndex(const char16_t* name, std::initializer_list<const char16_t*> columns)
{
    return TableIndexDef{QString::fromUtf16(name), Names(columns), true};
}

// The caller sets the remaining fields (keys, flags, indexes) through the returned reference. It
// points into the vector, so it must not be used after the next table is added, which may move the
// elements.
TableDef& AddTable(std::vector<TableDef>& out, int listNo, const char16_t* name,
                   std::span<const db::ColumnSpec> columns)
{
    TableDef t;
    t.name = QString::fromUtf16(name);
    t.columns.assign(columns.begin(), columns.end());
    t.listNo = listNo;
    out.push_back(std::move(t));
    return out.back();
}

}  // namespace dbcreate

// ---------------------------------------------------------------- catalogue

const db::ColumnSpec* TableDef::column(const QString& columnName) const
{
    for (const db::ColumnSpec& c : columns)
        if (QStringView(c.name).compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(columns.size()));
    for (const db::ColumnSpec& c : columns)
        out.push_back(c.qname());
    return out;
}

const std::vector<TableDef>& DbCatalogue()
{
    // Built at the first call and constant from then on, so pointers to its elements stay good for
    // the life of the program; the lookup by name depends on that.
    static const std::vector<TableDef> catalogue = [] {
        std::vector<TableDef> all;
        dbcreate::AddMasterTables(all);
        dbcreate::AddSlipTables(all);
        dbcreate::AddJournalTables(all);
        // POS tables in their order of creation; the main database's own tables after them.
        std::stable_sort(all.begin(), all.end(), [](const TableDef& a, const TableDef& b) {
            // Number 0 counts as the largest, which puts the main-only tables last: 0, 2, 1
            // becomes 1, 2, 0. Being stable, the sort leaves tables with equal numbers in the
            // order they were added.
            return (a.listNo == 0 ? INT_MAX : a.listNo) < (b.listNo == 0 ? INT_MAX : b.listNo);
        });
        return all;
    }();
    return catalogue;
}

namespace {

// Tests for four ASCII digits only, not for a real month: "2412" passes and so does "2413".
bool isMonthSuffix(QStringView s)
{
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

}  // namespace

const TableDef* FindTableDef(const QString& name)
{
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        for (const TableDef& t : DbCatalogue())
            h.insert(t.name.toLower(), &t);
        return h;
    }();
    const QString key = name.trimmed().toLower();
    // The whole name is tried first, so a table whose own name ends in four digits is found as
    // itself before they are taken for a month.
    if (const auto it = byName.constFind(key); it != byName.cend())
        return it.value();
    // "panchit2412" is cut to "panchit" and accepted only if that table is monthly. The size test
    // leaves at least one character of name.
    if (key.size() > 4 && isMonthSuffix(QStringView(key).right(4))) {
        const auto it = byName.constFind(key.left(key.size() - 4));
        if (it != byName.cend() && it.value()->monthly)
            return it.value();
    }
    return nullptr;
}

void InstallColumnWidths()
{
    // The answer is 0 for a table outside the catalogue, an unknown column or a column that is not
    // Char. Month copies get the widths of their base table, since the lookup accepts their names.
    db::setColumnWidthSource([](QStringView table, QStringView column) {
        const TableDef* t = FindTableDef(table.toString());
        if (t == nullptr)
            return 0;
        const db::ColumnSpec* c = t->column(column.toString());
        // As the DDL gives it: varchar(n), at least 1.
        return c != nullptr && c->type == db::ColumnType::Char ? std::max(c->length, 1) : 0;
    });
}

QString MainTableSuffix(const QString& table, int year, int mon)
{
    const TableDef* def = FindTableDef(table);
    // An unknown name is refused because an empty suffix would pass it off as a table that is not
    // split.
    if (def == nullptr)
        throw std::invalid_argument("no such table in the catalogue: " + table.toStdString());
    return def->monthly ? MonthTableSuffix(0, year, mon) : QString();
}

QString MonthlySuffix(int year, int mon)
{
    // The month is checked before it becomes part of a table name. Only the last two digits of the
    // year are kept, each part padded to two: 2024 and 12 give "2412", 5 and 3 give "0503".
    if (year < 0 || mon < 1 || mon > 12)
        throw std::invalid_argument("month out of range");
    return QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(mon, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- DDL

namespace {

void requireSuffix(const TableDef& table, const QString& suffix)
{
    if (suffix.isEmpty())
        return;
    if (!table.monthly)
        throw std::invalid_argument("month suffix on a table that is not monthly: " + table.name.toStdString());
    if (!isMonthSuffix(suffix))
        throw std::invalid_argument("month suffix is not four digits");
}

QString columnList(const QStringList& columns) { return columns.join(QStringLiteral(", ")); }

QString indexDdl(db::Engine engine, const TableIndexDef& ix, const QString& table, const QString& suffix,
                 bool ifMissing)
{
    QStringList columns = ix.columns;
    // The plain column must be appended before the first entry is replaced by its expression:
    // columns A, B become key(A), B, A.
    if (ix.codeKey) {
        // The column itself closes the index: SQLite then answers a look-up from the index alone
        // (it never reads an expression's column from an index), and with statistics that show
        // most rows empty it still prefers the index to reading the table.
        columns.push_back(columns.front());
        columns.front() = db::codeKeySql(engine, columns.front());
    }
    return QStringLiteral("CREATE INDEX ") + (ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString()) + ix.name +
           suffix + QStringLiteral(" ON ") + table + QStringLiteral(" (") + columnList(columns) + u')';
}

}  // namespace

QStringList TableDdl(db::Engine engine, const TableDef& table, const QString& suffix, DbIndexes indexes)
{
    // Refuses a wrong suffix before any statement is built, as the suffix goes into the SQL
    // unquoted.
    requireSuffix(table, suffix);
    const QString name = table.name + suffix;
    QStringList out;

    // Only a temporary table may already be there without an error. For the others an existing
    // table makes the statement fail, and CreateTableIfMissing handles that failure.
    QString create =
        table.temporary ? QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") : QStringLiteral("CREATE TABLE ");
    create += name + QStringLiteral(" (");
    bool first = true;
    for (const db::ColumnSpec& c : table.columns) {
        if (!first)
            create += QStringLiteral(", ");
        first = false;
        create += c.qname() + u' ' + db::columnTypeSql(engine, c.type, c.length);
        if (c.notNull)
            create += QStringLiteral(" NOT NULL");
    }
    // The primary key has to stand inside CREATE TABLE, because SQLite cannot add one afterwards.
    for (const TableKeyDef& k : table.keys)
        if (k.primary)
            create += QStringLiteral(", CONSTRAINT ") + k.name + suffix + QStringLiteral(" PRIMARY KEY (") +
                      columnList(k.columns) + u')';
    create += u')';
    out.push_back(create);

    for (const TableKeyDef& k : table.keys) {
        if (k.primary)
            continue;
        if (engine == db::Engine::PostgreSQL)
            out.push_back(QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD CONSTRAINT ") + k.name + suffix +
                          QStringLiteral(" UNIQUE (") + columnList(k.columns) + u')');
        else
            out.push_back(QStringLiteral("CREATE UNIQUE INDEX ") + k.name + suffix + QStringLiteral(" ON ") + name +
                          QStringLiteral(" (") + columnList(k.columns) + u')');
    }
    if (indexes == DbIndexes::KeysAndLookups)
        for (const TableIndexDef& ix : table.indexes)
            out.push_back(indexDdl(engine, ix, name, suffix, false));
    return out;
}

void CreateTable(db::Connection& c, const TableDef& table, const QString& suffix, DbIndexes indexes)
{
    // Built outside the try block, so a wrong suffix reaches the caller as std::invalid_argument
    // before a transaction is opened.
    const QStringList ddl = TableDdl(c.engine(), table, suffix, indexes);
    try {
        db::Transaction t(c);
        for (const QString& sql : ddl)
            c.execute(sql);
        t.commit();
    } catch (const db::DbError& e) {
        // The new error adds the table's name and carries over the native code and the
        // unique-violation flag, so callers can still decide by them.
        throw db::DbError(QStringLiteral("cannot create table ") + table.name + suffix + QStringLiteral(": ") +
                              e.message(),
                          e.nativeCode(), e.isUniqueViolation());
    }
}

void CreateTableIfMissing(db::Connection& c, const QString& name)
{
    const TableDef* t = FindTableDef(name);
    if (t == nullptr)
        throw std::invalid_argument("no such table in the catalogue");
    // From here on the catalogue's own name is used, not the one passed in: a month name such as
    // PanChit2412 stands for its base table PanChit.
    if (c.tableExists(t->name))
        return;
    try {
        CreateTable(c, *t);
    } catch (const db::DbError&) {
        // The table is looked for again after a failure: if it exists now, another program made it
        // in between and the error is dropped; otherwise the original error goes on.
        if (!c.tableExists(t->name))
            throw;
    }
}

// ---------------------------------------------------------------- check and creation runs

QString DbCheckReport::message() const
{
    QStringList lines;
    for (const TableLayoutProblem& p : problems)
        lines.push_back(QStringLiteral("* 테이블 컬럼 누락 : ") + p.table + QStringLiteral(" (") +
                        p.missingColumns.join(QStringLiteral(", ")) + QStringLiteral(") !"));
    return lines.join(u'\n');
}

namespace {

QSet<QString> lowerSet(const QStringList& names)
{
    QSet<QString> s;
    for (const QString& n : names)
        s.insert(n.toLower());
    return s;
}

// Compares an existing table with its layout; its columns are never changed. Adds the look-up
// indexes it lacks (an index is no change of the table's layout) when it has their columns.
void checkLayout(db::Connection& c, const TableDef& table, const QString& name, const QString& suffix,
                 DbCheckReport& report)
{
    // Names are compared in lower case because PostgreSQL reports unquoted names folded, while the
    // catalogue spells them in mixed case.
    const QSet<QString> present = lowerSet(c.columns(name));
    QStringList missing;
    for (const db::ColumnSpec& col : table.columns)
        if (!present.contains(col.qname().toLower()))
            missing.push_back(col.qname());
    if (!missing.isEmpty())
        report.problems.push_back(TableLayoutProblem{name, missing});
    for (const TableIndexDef& ix : table.indexes) {
        // An index over a missing column would raise an error and end the whole run. It is skipped
        // instead, and the column is already in the report.
        const bool complete = std::all_of(ix.columns.begin(), ix.columns.end(),
                                          [&](const QString& col) { return present.contains(col.toLower()); });
        // IF NOT EXISTS goes by the index name alone, so an index of that name over other columns
        // is left as it is. A changed definition needs a new name to reach existing databases.
        if (complete)
            c.execute(indexDdl(c.engine(), ix, name, suffix, true));
    }
}

// Creates the missing tables among those chosen, in catalogue order; checks the others.
template <class Choose>
DbCheckReport ensureTables(db::Connection& c, Choose choose, const QString& suffix = {})
{
    DbCheckReport report;
    // Read once before the loop. If a creation throws, the tables made so far are found here by
    // the next run, which carries on from there.
    const QSet<QString> existing = lowerSet(c.tables());
    for (const TableDef& t : DbCatalogue()) {
        if (!choose(t))
            continue;
        const QString name = t.name + suffix;
        // Only the first statement of the DDL is run, the CREATE TABLE, which can be repeated on a
        // connection that already has the table.
        if (t.temporary) {
            // Lives with the connection: made at every start-up run, and empty after it.
            c.execute(TableDdl(c.engine(), t).constFirst());
            // Needed because IF NOT EXISTS keeps the rows of an earlier run on the same
            // connection. The table is reported as created even when it was only emptied.
            c.execute(QStringLiteral("DELETE FROM ") + t.name);
            report.created.push_back(name);
        } else if (!existing.contains(name.toLower())) {
            CreateTable(c, t, suffix);
            report.created.push_back(name);
        } else {
            checkLayout(c, t, name, suffix, report);
        }
    }
    return report;
}

}  // namespace

DbCheckReport CheckDbTables(db::Connection& pos)
{
    return ensureTables(pos, [](const TableDef& t) { return t.onPos; });
}

DbCheckReport CreateMainDatabase(db::Connection& c)
{
    DbCheckReport report = ensureTables(c, [](const TableDef& t) { return t.onMain && !t.temporary; });
    // The result is dropped, so a refused widening does not show in the report; an error while
    // reading the column's type still goes up.
    WidenAttemptNumbers(c);
    return report;
}

bool AttemptNumbersFit(db::Connection& c)
{
    if (c.engine() != db::Engine::PostgreSQL)
        return true;
    // to_regclass gives NULL for an unknown table instead of an error. The names are in lower case
    // because PostgreSQL stores unquoted identifiers that way.
    return db::fieldText(c.scalar(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE "
                                                 "attrelid = to_regclass('panattempt') AND attname = 'patattno'"))) ==
           u"bigint";
}

bool WidenAttemptNumbers(db::Connection& c)
{
    // Asking first spares a wide column the ALTER TABLE and its lock, and keeps SQLite, which has
    // no such statement, from reaching it.
    if (AttemptNumbersFit(c))
        return true;
    try {
        c.execute(QStringLiteral("ALTER TABLE PanAttempt ALTER COLUMN PatAttNo TYPE bigint"));
    } catch (const db::DbError&) {
        platform::logCaughtError("widening the attempt numbers of the table of attempts");
    }
    // The column is asked again rather than trusting the statement's outcome, so the answer is
    // also true when another program widened it meanwhile.
    return AttemptNumbersFit(c);
}

DbCheckReport CreateMonthlyTables(db::Connection& c, int firstYear, int firstMon, int lastYear, int lastMon)
{
    DbCheckReport all;
    // Called only for their exceptions, so that a bad month at either end stops the run before a
    // table is created.
    MonthlySuffix(firstYear, firstMon);  // range checks
    MonthlySuffix(lastYear, lastMon);
    // Months are compared as year * 12 + month: 2024/11 to 2025/2 runs from 24299 to 24302 and
    // gives 2411, 2412, 2501, 2502. Both years must be written with the same number of digits, as
    // they are compared as given.
    for (int y = firstYear, m = firstMon; y * 12 + m <= lastYear * 12 + lastMon;) {
        DbCheckReport one = ensureTables(
            c, [](const TableDef& t) { return t.onMain && t.monthly; }, MonthlySuffix(y, m));
        all.created += one.created;
        all.problems.insert(all.problems.end(), one.problems.begin(), one.problems.end());
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return all;
}
