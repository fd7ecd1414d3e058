#pragma once
// The table catalogue of both databases and the creation of their tables.
// Every table is described once here; the DDL of both engines is generated from it.
//
// DDL per engine (db::columnTypeSql gives the column types):
//   CREATE TABLE name (column type [NOT NULL], ..., CONSTRAINT PK_x PRIMARY KEY (...))
//   unique keys:    SQLite  CREATE UNIQUE INDEX IX_x ON name (...)   (SQLite cannot add constraints)
//                   PostgreSQL  ALTER TABLE name ADD CONSTRAINT IX_x UNIQUE (...)
//   look-up indexes: CREATE INDEX IX_name_what ON name (...); for the look-ups of codes:
//                    (upper(rtrim(col)), ..., col), see db::codeKeySql
// A monthly copy (name + YYMM) carries the suffix on its constraint and index names too, so
// that names stay unique in the database. Identifiers are never quoted: PostgreSQL folds them
// to lower case, and columns are always addressed by name without regard to case.
//
// Letter case: the system compares text without regard to case in its own database, except in
// the columns listed in databaseCollation. No collation clause is generated; the comparisons
// where case matters to the cashier must say so in their statement: log-on ID (lower()),
// searches by word (db::likeInsensitive), look-ups of codes (db::codeKeySql, with its indexes).

#include "foundation/untDbConnect.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TableKeyDef {
    QString name;  // constraint name as the system names it (PK_gdscode, IX_gdscode ...)
    bool primary;  // primary key, else unique
    QStringList columns;
};

// An index of our own for fast look-ups (no constraint, not unique).
struct TableIndexDef {
    QString name;  // IX_<table>_<what>
    QStringList columns;
    bool codeKey = false;  // the first column is indexed by its code key (db::codeKeySql),
                           // and the column itself follows the others at the end
};

struct TableDef {
    QString name;                         // e.g. "PanChit"
    std::vector<db::ColumnSpec> columns;  // in table order
    std::vector<TableKeyDef> keys;
    bool onPos = true;       // part of the POS database
    bool onMain = true;      // part of the main database
    bool monthly = false;    // main database keeps name + YYMM copies
    bool temporary = false;  // created per connection at every start-up run

    // Place in the POS database's order of creation: 1 for the first POS table of DbCatalogue(), up
    // to the number of the last, without a gap; 0: main only.
    int listNo = 0;
    QStringList databaseCollation;       // text columns whose comparisons keep the database's own rule
    std::vector<TableIndexDef> indexes;  // look-up indexes beyond the keys

    const db::ColumnSpec* column(const QString& columnName) const;  // without regard to case
    QStringList columnNames() const;
};

// Every table of both databases: the POS tables in the order of creation, then the tables that
// only the main database has (BarCode, TemChit, TemGods).
const std::vector<TableDef>& DbCatalogue();
// The table of that name (without regard to case), or nullptr. A monthly name (PanChit2412)
// finds its table.
const TableDef* FindTableDef(const QString& name);

// Installs the catalogue as the database layer's source of column widths (db::setColumnWidthSource):
// every text written by INSERT or UPDATE into a catalogue table is then held to its column's
// width on both engines. Every program calls it once at start (the counter, the shop tool, the
// test main, the benchmarks); calling it again changes nothing.
void InstallColumnWidths();

// The month suffix a table carries on the main database for the rows of a year and month:
// MonthTableSuffix (the shop's split, online, on the main connection) for a table the catalogue
// marks monthly, "" for every other table (TemData, CstCode, TemChit ... are never split). A
// name the catalogue does not know throws std::invalid_argument.
QString MainTableSuffix(const QString& table, int year, int mon);

// "YYMM" of a year (4 or 2 digits) and month, built from the integers only. Throws
// std::invalid_argument for a month outside 1..12 or a negative year.
QString MonthlySuffix(int year, int mon);

enum class DbIndexes { KeysOnly, KeysAndLookups };

// The statements that create one table: CREATE TABLE, then its unique keys, then its look-up
// indexes. `suffix` is the month suffix ("2412") of a monthly copy, empty otherwise.
QStringList TableDdl(db::Engine engine, const TableDef& table, const QString& suffix = {},
                     DbIndexes indexes = DbIndexes::KeysAndLookups);

// Creates one table with its keys and look-up indexes in one transaction: on failure nothing of
// the table remains and db::DbError names the table. A suffix other than four digits, or a
// suffix on a table that is not monthly, throws std::invalid_argument.
void CreateTable(db::Connection& c, const TableDef& table, const QString& suffix = {},
                 DbIndexes indexes = DbIndexes::KeysAndLookups);

// Creates the catalogue's table of that name on the connection when it has none (a database made
// before the table existed); another program creating it at the same moment is no failure.
void CreateTableIfMissing(db::Connection& c, const QString& name);

// An existing table that lacks columns of its layout.
struct TableLayoutProblem {
    QString table;
    QStringList missingColumns;  // in layout order, as the catalogue spells them
};

struct DbCheckReport {
    QStringList created;                       // tables created by this run, in order
    std::vector<TableLayoutProblem> problems;  // tables left unchanged although columns are missing
    bool ok() const { return problems.empty(); }
    // One line per problem: "* 테이블 컬럼 누락 : PanChit (PctJunsong, pctSss1) !"; empty when ok.
    QString message() const;
};

// At every start-up run, on the POS connection: creates each missing table of the POS database
// in the order of the catalogue, each with its keys in a transaction of its own; creates the
// temporary TemCardCs when the connection does not have it yet and empties it; compares every
// table found with its layout and reports the missing columns (no column is ever altered); adds
// the look-up indexes that a table found lacks (a database made by an earlier version), when it
// has their columns.
// A creation that fails throws db::DbError naming the table; tables created before it stay.
DbCheckReport CheckDbTables(db::Connection& pos = goPosConn);

// Creates every table of the main database that is missing (monthly copies not included),
// adds missing look-up indexes as above and reports the tables found with missing columns. A
// table of attempts made before the attempt numbers were 64 bits wide is widened
// (WidenAttemptNumbers; a refusal is logged).
DbCheckReport CreateMainDatabase(db::Connection& c);

// Whether the attempt number column of the connection's PanAttempt holds 64 bits (SQLite's
// integers always do; a table made on PostgreSQL before the numbers were drawn has a 32-bit
// one). Database errors are thrown.
bool AttemptNumbersFit(db::Connection& c);
// Widens that column where it is narrower; false (logged) when the connection may not (a login
// that does not own the table). Database errors of the question are thrown.
bool WidenAttemptNumbers(db::Connection& c);
// Creates the missing monthly copies (name + YYMM) of the monthly tables for every month from
// firstYear/firstMon to lastYear/lastMon inclusive (none when the range is empty).
DbCheckReport CreateMonthlyTables(db::Connection& c, int firstYear, int firstMon, int lastYear, int lastMon);
