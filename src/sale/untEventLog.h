#pragma once
// The counter's event log: one row in PosLogs per notable action, written through the main
// connection (the main database online, the POS database offline, from where the data exchange
// sends it later). The row's date and time are the sales screen's work date and time, never
// the slip's. No transaction of its own: inside a caller's transaction the row belongs to it.

#include <QString>

// Titles of the event log rows written by the sale lines and the code entry.
namespace poslog {
inline const QString Sale = QStringLiteral("판매");            // 1: a goods line is put on the grid
inline const QString Change = QStringLiteral("변경");          // 2: a line changes; the sign mode
inline const QString Merge = QStringLiteral("합체");           // 2: two lines merged
inline const QString Delete = QStringLiteral("삭제");          // 3: a line is emptied
inline const QString CoinOut = QStringLiteral("동전인출");     // 6: coin payout
inline const QString DrawerOpen = QStringLiteral("돈통열기");  // 6: the drawer key
// The separator of new and old line texts in a line's detail.
inline const QString LineSeparator = QStringLiteral(" ‡ (");
}  // namespace poslog

// Writes one event row: code, title, detail (PlgText1), slip date (8 digits or empty), chit
// number, number and snapshot (PlgText3). PlgSss1 is 1 online, 0 offline; the sequence number
// is the next free one of the row's key. Database errors reach the caller.
void WritePosLog(int code, const QString& title, const QString& detail, const QString& slipDate = {}, int chtNo = 0,
                 int number = 0, const QString& snapshot = {});
