#pragma once
// Data exchange between the counter's POS database and the shop's main database: sending the
// rows queued while offline (sales with their lines, breakdown and card rows, cash receipts,
// deliveries, event-log rows, closings) and receiving the master tables.
//
// Sending is idempotent across crashes. The rows go in batches (gSendBatch), in this order:
//   1. one main transaction inserts the batch's rows (each renumbered there) and stays open;
//   2. a POS transaction marks every row of the batch in flight (its sent flag kInFlight, the
//      number it took on the main database in its marker column) and commits;
//   3. the main transaction commits;
//   4. the POS database deletes the batch's rows (a sale with its lines, breakdown and cards; its
//      queued cash receipts take the sale's new number), in the POS transaction that marks the
//      next batch (one commit per batch on each side) or, at the end of a table, in one of its own.
// A row found in flight at the next send is looked up on the main database under the recorded
// number by its identity (counter, cashier, write date and time, amounts), each row of a batch on
// its own: found, only step 4 is redone; not found, the mark is cleared and the row is sent
// afresh. The normal filter (flag 0) never picks up a row in flight. A batch that fails (a row the
// main database refuses) is sent again one row at a time, so that the rows before the failing one
// are sent and that row fails alone. The marks live on the POS rows only: the copy on the main
// database carries the sent flags the tables have always had (sale and its lines 1, the
// others 0) and its marker column at 0.
// The rows of attempts written offline (the sale writer's, named in AtqRowCs) are not sent by
// table: the queue of attempts (journal/untAttemptQueue.h) sends them attempt by attempt, after
// the sales queued without an attempt.
// A sale queued without an attempt that the main database holds under its identity with another
// content stays queued, and so do its cash receipts that have not followed it (a receipt never
// goes before its sale, nor to the other sale); the cashier is told its day and number
// (QueuedAttemptDiffersText) at every send that finds it.
// A queued closing is looked up on the main database by its own identity (counter, cashier,
// write date and time: unique on its counter) before it is sent: found there under whatever
// number, the queued row is only removed. So are delivery records (counter, day, write date and
// time) and event rows (event key, counter, event), each also by its number in the queue, which
// the copy on main keeps in a spare column (DlvSss7, PlgSss5): a counter database brought back
// from a copy sends none of them twice.
// A delivery record of a sale still queued waits with it and takes the number the sale lands on
// when the sale leaves the queue (as its cash receipts do).

#include "platform/Currency.h"
#include "records/untChtType.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

// The name of the table being sent or received (shown by the data exchange window).
inline QString gsRecSendTable;
// Set by the caller before it shows the data exchange window: 0 the start-up run, any other
// value the code receive of the menu command.
inline int giCodeRecvOnly = 0;
// Called when gsRecSendTable changes and every few hundred rows of a receive, so that the
// window can repaint; empty: nothing.
inline std::function<void()> gfnRecSendProgress;

// The sent-flag value of a queued row in flight (used by no writer: 0 queued, 1 sent, 2 and 10
// states of the main database's sales).
inline constexpr int kInFlight = 9;
// The sent-flag value of a journal row that goes with its attempt: the queue of attempts names it
// and sends it with its attempt, never as a row of its table.
inline constexpr int kQueuedWithAttempt = 11;

// How many queued rows one pair of transactions (main, POS) carries at most, and how long (ms)
// the main transaction may stay open for more rows: while it is open, other counters' sales for
// the customers of its sales wait for it. The first `sureRows` rows are taken whatever the time:
// smaller batches would only multiply the commits, and a short queue goes the same way, in one
// batch, however loaded the machine.
struct SendBatchLimits {
    int rows = 50;
    int millis = 50;
    int sureRows = 10;
};
inline SendBatchLimits gSendBatch;

// Sends every queued row (online only; nothing when the main connection is the POS database).
// Sales first, then cash receipts, deliveries, event-log rows and closings, each table whole
// before the next. A row whose statements fail when sent alone rolls back its transactions on
// both sides and the error goes up as db::DbError: rows sent before it stay sent, the failing
// row and those after it stay queued.
void PanDataSend();

// The event-log code of a sale refunded twice that the send found (the row names the sale and
// both returns).
inline constexpr int kDoubleReturnLogCode = 109;
// The event rows the last sends raised before the work date was known (the start's exchange runs
// before the sales screen sets it), once their send committed; each taken once: the event log
// (sale/untEventLog.h) takes them at its next write and writes them with the work date.
std::vector<TPosLogs> TakeSendEventRows();
// What the last sends found that the cashier must be told (a sale refunded twice: a return made
// offline of a sale another counter had returned; a queued sale the main database holds with
// another content, by its day and number), each once; the data exchange run shows them.
QStringList TakeSendNotices();

// Replaces the POS database's copies of the master tables by the main database's rows: 16
// tables whole, TrsMast of the current month (from its month table when the shop splits its
// sales tables), CstCode with its six running totals 0. Each table is copied by column name in
// one POS transaction: a failing table keeps its previous rows, and the error (db::DbError,
// naming the table) ends the receive. A row the copy cannot keep (a text wider than its column
// or holding U+0000, an amount that is no amount) is left out, logged with its key and counted
// in giRecvSkippedRows; the rest of its table arrives.
void CodeDataRecv();
// The rows the last receive left out (set to 0 when a receive starts).
inline int giRecvSkippedRows = 0;
// Copies one table: `suffix` is added to the table's name on the main database only, `where`
// ("" or " WHERE ...") is the condition there with its values.
void CopyTableFromMain(const QString& table, const QString& suffix = {}, const QString& where = {},
                       const QVariantList& whereValues = {});
// Copies CstCode with its six running totals 0.
void CopyCstCodeFromMain();

// The steps of a data exchange run, each replaceable for tests.
struct DataRecSendSteps {
    std::function<void(const QString&)> status;  // the step's caption ("테이블 생성 중 !" ...)
    std::function<QString()> checkTables;        // the table check; returns a problem text ("" when fine)
    std::function<void()> send;
    std::function<void()> receive;
    std::function<void()> hangulTables;
    std::function<QString()> today;  // YYYYMMDD
};
// The program's steps: CheckDbTables, PanDataSend (then the counter's copy of the returns of its
// sales made elsewhere renewed: CopyReturnsOfOwnSales, a failure logged), CodeDataRecv,
// KscTableLoad + JamoTableLoad, TodayStr8; no status.
DataRecSendSteps DefaultDataRecSendSteps();

// The registry value of the last completed receive (YYYYMMDD).
QString ReadCodeDate();
void SaveCodeDate(const QString& date8);

// What the cashier reads when a step of the data exchange fails (the error itself is logged).
inline const QString TableCheckFailedText =
    QStringLiteral("* 테이블 생성 중 오류가 발생했습니다 : 프로그램을 다시 시작하세요 !");
inline const QString DataSendFailedText =
    QStringLiteral("* 자료 전송 중 오류가 발생했습니다 : 잠시 후 프로그램을 다시 시작하세요 !");
inline const QString DataRecvFailedText =
    QStringLiteral("* 자료 수신 중 오류가 발생했습니다 : 잠시 후 [코드 불러 오기]를 다시 하세요 !");
// %1: the number of rows left out.
inline const QString DataRecvSkippedText =
    QStringLiteral("* 메인DB의 자료 %1 건은 저장할 수 없어 건너뛰었습니다 : 관리자에게 문의하세요 !");
inline const QString HangulTablesFailedText =
    QStringLiteral("* 한글 코드 작업 중 오류가 발생했습니다 : 프로그램을 다시 시작하세요 !");
inline const QString DataRecSendFailedText =
    QStringLiteral("* 데이터 송수신 중 오류가 발생했습니다 : 프로그램을 다시 시작하세요 !");

// One run of the data exchange (giCodeRecvOnly picks which). Start-up run: table check; online,
// the send, then, unless giSetCcNot or a receive already done today (gsCodeDate), the receive
// and today's date stored; the Hangul tables always, even after a failed step. Code receive:
// online only, the receive and today's date stored. A failing step is logged with the error's
// own text and ends the database work of the run (gsCodeDate is stored only after a receive that
// completed); the cashier gets the step's text above, and after a receive that left rows out
// DataRecvSkippedText with their number. Returns the messages to show the cashier ("" when
// none).
QString RunDataRecSend(const DataRecSendSteps& steps);
