#pragma once
// Closing rows of the shop's main database (TemData): one row per end-of-day closing of a
// cashier, always written through the main connection and never split by month, so that a
// closing made while offline waits in the POS database's TemData for the data exchange.
//
// TTemDataCs is also the record of the counter's own closing table TemDataCs, which has the
// same 130 columns: both are built from KORVANE_COLUMNS_TemData (untChtType_ClosingColumns.h).

#include "platform/db/Record.h"
#include "records/untChtType_ClosingColumns.h"

#include <QString>

#include <span>

// The 130 columns of TemData / TemDataCs, in table order: KORVANE_COLUMNS_TemData, the list the
// table catalogue builds both tables from. After them two display fields, the cashier's number
// and name (PsnNo, PsnName of the journal's closing reader); no column holds them, and the
// fill, clear and insert routines of the closing rows never touch them.
#define KORVANE_DISPLAY_TemData(X)                                                                                     \
    X(o, GoTemPsnNo, PsnNo, BigInt, 0, 0)                                                                              \
    X(s, GsTemPsnName, PsnName, Char, 30, 0)

KORVANE_RECORD_DISPLAY(TTemDataCs, KORVANE_COLUMNS_TemData, KORVANE_DISPLAY_TemData)

// The TemData row last read by the data exchange.
inline TTemDataCs TemDataRdBuf;
// The closing row to insert.
inline TTemDataCs TemDataWrBuf;

// Copies the current row of rs into TemDataRdBuf (year, month, day and number also under the
// names xTemYear, xTemMon, xTemDay, xTemChtNo). Does not move rs. A column rs does not
// deliver raises db::DbError.
void FillTemData(const db::Recordset& rs);
// Empty every column field of the buffer; GoTemPsnNo and GsTemPsnName keep their values.
void ClearTemDataRd();
void ClearTemDataWr();
// GoTemChtNo of TemDataWrBuf := the highest closing number of its year, month and day in
// TemData on the main connection plus one (1 for a date without closings).
void NextTemChtNo();
// Numbers TemDataWrBuf afresh (NextTemChtNo) and inserts it into TemData on the main
// connection, inside the caller's transaction. When another counter takes the number first,
// the next number is tried (a bounded number of times). A buffer whose year, month or day is
// 0 is refused with db::DbError and nothing is written.
void InsertTemData();
