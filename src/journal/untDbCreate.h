#pragma once
// The table catalogue of both databases and the creation of the POS database's tables.
// Every table is described once here; the DDL of both engines is generated from it.

#include "platform/db/Connection.h"
#include "platform/db/Record.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TableKeyDef {
    QString name;        // constraint name as the system names it (PK_gdscode, IX_gdscode ...)
    bool primary;        // primary key, else unique
    QStringList columns;
};

struct TableDef {
    QString name;                          // e.g. "PanChit"
    std::vector<db::ColumnSpec> columns;   // in table order
    std::vector<TableKeyDef> keys;
    bool onPos = true;                     // part of the POS database
    bool onMain = true;                    // part of the main database
    bool monthly = false;                  // main database keeps name + YYMM copies
    bool temporary = false;                // created per connection at every start-up run

    const db::ColumnSpec* column(const QString& columnName) const;  // without regard to case
};

// Every table of both databases, POS tables in the order of creation.
const std::vector<TableDef>& DbCatalogue();
// The table of that name (without regard to case), or nullptr.
const TableDef* FindTableDef(const QString& name);

// Creates one table with its keys (and look-up indexes) in one transaction; `suffix` is the
// month suffix ("2412") of a monthly copy, empty otherwise. Throws db::DbError.
void CreateTable(db::Connection& c, const TableDef& table, const QString& suffix = {});
// Creates every table of the main database that is missing (monthly copies not included).
void CreateMainDatabase(db::Connection& c);
