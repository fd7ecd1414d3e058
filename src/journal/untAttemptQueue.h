#pragma once
// The queue of attempts: what the counter wrote offline, sent to the main database attempt by
// attempt.
//
// Offline the writer's main side is the POS database: an attempt's rows for the main database go
// into the POS copies of the main tables, with its PanAttempt row, and the writer ties each queued
// row to the attempt (QueueAttemptRows, in the same transaction): AtqRowCs names, in the order
// they were queued, the attempt, what the send does with the row and which queued slip it touches.
//
// The send (SendQueuedAttempts) takes the queued attempts in the order they were made. Each is
// asked for once on the main database by its counter and number:
//   - there with the digest the queue holds: done; its queued rows leave the queue (a slip that a
//     later queued attempt of the same slip still needs stays for it);
//   - not there: its own rows are applied (a slip inserted, renumbered where its number is taken;
//     a stored slip updated; a cash receipt inserted, one for a stored slip with the slip's mark)
//     and its PanAttempt row goes with them, in one main transaction;
//   - there with another digest: left queued, logged with both digests and told, naming the slip;
//     the later attempts of that slip wait behind it.
// An attempt is also left queued, logged and told naming its slip when the counter holds no
// attempt row for it, and when a slip it changes is neither on the main database nor in the
// queue. A slip an earlier version queued (no attempt inserts it) that a queued attempt updates is
// inserted by that attempt, holding the update's rows, in its main transaction; one that a send
// cut after main's commit left on main already is updated there (QueuedRowSender::sentUnseen).
// Nothing is matched by write time. A later attempt on a slip follows the number the slip took on
// the main database (kept in its queued rows once the slip's attempt is done). Several attempts
// share one main transaction (gSendBatch), each with its own rows; after any stop the next send
// asks again by number, so no in-flight mark is needed. A batch that fails is sent again one
// attempt at a time.
//
// A kind of money action plugs in by its rows: it calls QueueAttemptRows with the rows it queued
// under an op of QueuedRowOp, and the send applies each op through the QueuedRowSender given for
// it (the data exchange gives the three of the sale writer's rows).

#include <QString>

#include <functional>
#include <map>
#include <vector>

enum class QueuedRowOp {
    InsertSlip = 1,   // a sale, return or credit sale: its slip with lines, breakdown and cards
    UpdateSlip = 2,   // a payment onto a credit slip: the stored slip's header, breakdown and cards
    Receipt = 3,      // the cash receipt of a slip's own write (rowNo: the queued receipt's number)
    SlipReceipt = 4,  // a cash receipt issued or withdrawn for a stored slip, which takes its mark
    JournalRow = 5,   // a journal row of no slip (a mid-day deposit's): chtNo its time (HHMMSS as a
                      // number), rowNo its sequence
};

// Whether rows of the op belong to a queued slip (a journal row of no slip does not: it waits for
// nothing and nothing waits for it).
constexpr bool OnSlip(QueuedRowOp op) { return op != QueuedRowOp::JournalRow; }

// One queued row of an attempt: the queued slip it belongs to (its day and its number in the
// queue) and, for a row of its own beside the slip, that row's number.
struct QueuedRow {
    QueuedRowOp op = QueuedRowOp::InsertSlip;
    int year = 0;
    int mon = 0;
    int day = 0;
    int chtNo = 0;
    int rowNo = 0;
};

// A journal row of no slip, queued under its day, its time ("HHMMSS", as the journal holds it) and
// its sequence, and the time it was queued under.
QueuedRow QueuedJournalRow(int year, int mon, int day, const QString& time, int seq);
QString QueuedJournalRowTime(const QueuedRow& row);

// Called by a writer inside its transaction, beside its PanAttempt row: when its main side is the
// POS database (offline), the rows that attempt `attNo` of this counter queued are tied to it;
// online nothing. Database errors are thrown.
void QueueAttemptRows(qint64 attNo, const std::vector<QueuedRow>& rows);

// How the send applies one op on the main database and takes its rows out of the queue.
struct QueuedRowSender {
    // Reads the queued row (from the POS database only) for `apply`; the attempt's rows are all
    // read before the first is applied, and before the batch's main transaction opens.
    std::function<void(const QueuedRow& row)> load;
    // Inside the attempt's main transaction: applies the row `load` read; `slipOnMain` is the
    // slip's number on the main database (0 for an inserted slip). Returns the slip's number there.
    std::function<int(const QueuedRow& row, int slipOnMain)> apply;
    // Inside a POS transaction: the queued row leaves the queue (slipOnMain as above, after the
    // attempt). For a slip, called once no queued attempt needs it any more.
    std::function<void(const QueuedRow& row, int slipOnMain)> drop;
    // Empty, or called before a batch's first apply and after its last (the batch's main
    // transaction still open).
    std::function<void()> beginBatch;
    std::function<void()> finishBatch;
    // Empty (a slip: its date and number), or how the cashier is told which row it is.
    std::function<QString(const QueuedRow& row)> describe;
    // Empty, or for an update of a slip the main database does not hold and no queued attempt
    // inserts: whether the queue holds that slip itself, queued without an attempt (by an earlier
    // version). The update then inserts it, its own rows with it (apply with slipOnMain 0), and
    // the slip's later attempts ride on that insert as on an attempt's.
    std::function<bool(const QueuedRow& row)> queuedAlone;
    // Empty, or for a slip the main database does not hold by the journal's identity: the number
    // under which it holds the slip's queued copy all the same (sent by an earlier version's send
    // that was cut after main's commit, its identity moved since by the action queued), or 0.
    // Tried before queuedAlone: such a slip is updated there, never inserted again.
    std::function<int(const QueuedRow& row)> sentUnseen;
};

// Sends every queued attempt (online only), each op through its sender. What the cashier must be
// told is appended to `notices`. A failure that sending one attempt alone does not get past goes
// up as db::DbError: the attempts before it are sent, it and those after stay queued.
void SendQueuedAttempts(const std::map<QueuedRowOp, QueuedRowSender>& senders, QStringList& notices);

// Whether the POS database holds queued attempts.
bool AttemptsQueued();

// The filter (an SQL condition on the POS table `table`: PanChit or PanMoney) that leaves out the
// rows the queue of attempts holds, for the send of rows queued without an attempt.
QString NotQueuedByAttempt(const QString& table);

// What the cashier is told when a queued money action stays queued (%1: the slip, date and
// number): it is on the main database with other rows than the queue holds; the counter holds no
// attempt row for it; the slip it changes is neither on the main database nor in the queue.
inline const QString QueuedAttemptDiffersText =
    QStringLiteral("* 메인DB에 다른 내용으로 기록된 전표(%1)가 있어 전송하지 못했습니다 : 관리자에게 문의하세요 !");
inline const QString QueuedAttemptUnrecordedText =
    QStringLiteral("* 결제기록이 없는 미전송 전표(%1)가 있어 전송하지 못했습니다 : 관리자에게 문의하세요 !");
inline const QString QueuedAttemptSlipMissingText =
    QStringLiteral("* 메인DB에 원전표가 없는 미전송 전표(%1)가 있어 전송하지 못했습니다 : 관리자에게 문의하세요 !");
