#pragma once
// The shop-wide settings table: one value by key, read and upserted on the main connection
// (the shop's main database while online, the POS database's copy while offline).
//
// Two tables of one layout, chosen by a table flag: 0 `KibRegistry` (shop-wide settings), any
// other value `KibKorea` (copies of the counters' machine settings). Columns: RegKey char(50)
// primary key, RegInt int, RegChar char(50), RegText text, RegBigo char(200) (never read or
// written here), RegSss1..RegSss5 int (spare integers, kept by the writers). A key's value may
// sit in any of the three value columns; each routine names the column it uses.
//
// Keys compare exactly as stored. Values travel as bound parameters: a key or value holding
// quote marks is stored as it is.

#include "foundation/untDbConnect.h"
#include "platform/db/Recordset.h"

#include <QString>

// "KibRegistry" for flag 0, "KibKorea" for any other flag.
QString RegTableName(int flag);

// RegInt of the key; 0 when the key has no row or the column is Null.
int GetRegInt(const QString& key, int flag);
// RegChar / RegText of the key without blanks at both ends; empty when the key has no row.
QString GetRegChar(const QString& key, int flag);
QString GetRegText(const QString& key, int flag);

// The same readers through a shared recordset reference of the caller's choice (the loader of
// the shop-wide settings reads through goRs5).
int ReadRegInt(db::Recordset& rs, const QString& key, int flag);
QString ReadRegChar(db::Recordset& rs, const QString& key, int flag);

// Upserting writers, each in a transaction of its own on goMainConn (rolled back when a
// statement fails, and the error passed on): the key's row keeps its other value columns and
// spare integers (rewritten with the values read: Null becomes 0 or empty, texts trimmed); a
// new key gets 0 and empty texts elsewhere. gvExecCount and giDbExecCount take the affected rows.
void SetRegInt(const QString& key, int value, int flag);
// A new key stores StrSqlSafeH(value, 50) (quotes become `, trimmed, cut to 50 display
// columns); an existing key stores the value cut to 50 display columns, otherwise as given.
void SetRegChar(const QString& key, const QString& value, int flag);
void SetRegText(const QString& key, const QString& value, int flag);
