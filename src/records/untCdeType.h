#pragma once
// Master-data records: goods with their prices, quantity rules and shortcut keys, customers,
// company and staff, trade partners and card companies; their buffers, fills, clears,
// look-ups, registration and editing.
//
// Every routine of this unit works on the main connection goMainConn (the shop's main
// database while online, the counter's own database after a switch to offline), except
// ReadComCode, which takes the connection argument. Values always travel as bound
// parameters; gsCdeSql keeps the text of the last statement built, with its placeholders.
//
// The unit is split by topic: untCdeType_Goods (goods, prices, shortcut keys and their
// look-ups), untCdeType_Customer (customers), untCdeType_Register (registering and editing
// goods and customers), and the company, partner and stock topics.

#include "foundation/untCommons.h"  // work date and time (gsWorkDate, gsWorkTime, giWorkYear ...)
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"  // giSetKibRbar
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

// Text of the last statement built by this unit (with its placeholders).
inline QString gsCdeSql;

// Result of the last key search (goods by number, barcode or short barcode; customer by
// barcode): the number of rows found (0 none, 1 unique, above 1 duplicates; rows, not
// distinct keys) and the key of the last row read (0 when none). Callers act only on a count
// of exactly 1.
inline int giFoundCount = 0;
inline Currency gcFoundKey;

// Runs a key search on the main connection: sets giFoundCount and gcFoundKey to 0, runs the
// statement (kept in gsCdeSql), then giFoundCount = its row count and gcFoundKey = the value
// of keyColumn in its last row. A database error leaves both at 0 and passes on.
void RunCdeKeySearch(const QString& sql, const QVariantList& values, const QString& keyColumn);

// The same for a statement that reads its keys from indexes only and returns them in no
// particular order: giFoundCount = the number of rows (of distinct keys when distinct is set),
// gcFoundKey = the key with the highest number, read through numberSql ("SELECT GcdNo FROM
// GdsCode WHERE GcdKey = ?") only when more than one key came back. A statement that orders
// its rows itself can lead a planner to read a whole table in the order's index when it
// believes the searched value common (statistics of a column that is mostly empty).
void RunCdeKeySearchByNumber(const QString& sql, const QVariantList& values, const QString& keyColumn,
                             const QString& numberSql, bool distinct);

#include "records/untCdeType_Company.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Goods.h"
#include "records/untCdeType_Partner.h"
#include "records/untCdeType_Register.h"
#include "records/untCdeType_Stock.h"
