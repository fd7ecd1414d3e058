#pragma once
// Inside the table catalogue: the builders its layout files use and the lists they add.
// Only untDbCreate*.cpp include this.

#include "journal/untDbCreate.h"

#include <initializer_list>
#include <span>

namespace dbcreate {

// A column's nullability in the layout lists.
inline constexpr bool NN = true;   // NOT NULL
inline constexpr bool NL = false;  // NULL

QStringList Names(std::initializer_list<const char16_t*> names);
TableKeyDef PrimaryKey(const char16_t* name, std::initializer_list<const char16_t*> columns);
TableKeyDef UniqueKey(const char16_t* name, std::initializer_list<const char16_t*> columns);
TableIndexDef LookupIndex(const char16_t* name, std::initializer_list<const char16_t*> columns);
// A look-up index whose first column is indexed by its code key (db::codeKeySql), for the
// look-ups of codes without regard to letter case and trailing blanks.
TableIndexDef CodeKeyIndex(const char16_t* name, std::initializer_list<const char16_t*> columns);
// Appends a table (on both databases unless changed) and returns it for its keys and flags.
TableDef& AddTable(std::vector<TableDef>& out, int listNo, const char16_t* name,
                   std::span<const db::ColumnSpec> columns);

// The layout lists, one per topic (untDbCreate_Master.cpp, _Slips.cpp, _Journal.cpp).
void AddMasterTables(std::vector<TableDef>& out);
void AddSlipTables(std::vector<TableDef>& out);
void AddJournalTables(std::vector<TableDef>& out);

// The closing rows' 130 columns, shared by TemDataCs and TemData.
std::span<const db::ColumnSpec> TemDataColumns();

}  // namespace dbcreate
