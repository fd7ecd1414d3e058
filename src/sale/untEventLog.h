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

// While one lives, the journal rows of a closing (7 for each held slip it closed, 8 for the
// closing) carry the closing's identity beside the cashier and counter of the row: its write date
// (PlgSss2, YYYYMMDD) and time (PlgSss3, HHMMSS). Every attempt of one closing writes them alike,
// whatever the work date, so that the send knows them again on the main database.
class PosLogOfClosing {
public:
    PosLogOfClosing(const QString& wrtDate, const QString& wrtTime);
    ~PosLogOfClosing();
    PosLogOfClosing(const PosLogOfClosing&) = delete;
    PosLogOfClosing& operator=(const PosLogOfClosing&) = delete;
};

// The rows of the sale lines after the screen shows them. While a PosLogHold lives, a row of a
// line (codes 1 to 3) written outside a transaction on the main connection is not sent at once:
// it waits, with the work date, time, counter and cashier of its moment, until
// WriteHeldPosLogs, which the scan calls once the new line and the totals are painted. So the
// cashier sees the line before the row's round trips and commit. Any other row written
// outside a transaction first writes the rows waiting before it, so the log keeps its order
// (their failure is logged and does not keep that row from being written).
class PosLogHold {
public:
    PosLogHold();
    ~PosLogHold();
    PosLogHold(const PosLogHold&) = delete;
    PosLogHold& operator=(const PosLogHold&) = delete;
};

// Number of rows waiting to be written.
int HeldPosLogCount();

// How often a waiting row's write may fail before the row is given up (logged): a row the
// database refuses while it answers would otherwise fail every scan.
inline constexpr int kHeldPosLogTries = 5;

// A row of work that is done already (points credited on both databases): it
// joins the waiting rows and they are written now; a failure is logged and leaves it waiting for
// the next write (the timer's, or the next row's), so it is written once and never keeps the work
// from being told as done. Inside a transaction on the main connection it only waits. Raised
// before the work date is known (the start's data exchange runs before the sales screen sets
// it), it waits until then and takes the work date and time of its writing. A completed sale's
// row carries its snapshot (PanChitToText) as WritePosLog's does.
void WritePosLogOrKeep(int code, const QString& title, const QString& detail, const QString& slipDate = {},
                       int chtNo = 0, const QString& snapshot = {});

// Writes the waiting rows, oldest first, each in a transaction of its own on the main
// connection (fault phase "event-log"), with the online flag of the moment of the write (a row
// that waited across the switch to offline goes to the POS database, flagged to be sent). A
// row leaves the queue when its commit was answered, or when its outcome is unknown (it may be
// on the server; written again it could be there twice); any other error leaves it first in
// the queue (until its kHeldPosLogTries-th failure) and reaches the caller, so that a later
// call writes it once. Inside a transaction on the main connection it writes nothing; while the
// work date is not known it stops at the first row raised before it.
void WriteHeldPosLogs();
