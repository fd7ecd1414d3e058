#pragma once
// The attempts of money actions and their identity on the main database.
//
// Every money action of a counter (a sale, a return, a credit sale, a payment onto a credit slip,
// a cash receipt issued or withdrawn for a stored slip, points added to a stored slip) takes an
// attempt number when it is first committed to on the counter (its intent): AttSeqCs keeps the
// last number given per counter and a number is never given twice, not even by a counter
// database made again (the sequence starts past every number the main database holds for the
// counter). The writer puts one PanAttempt row (counter, attempt number, kind, the slip it landed
// on, the digest of the rows it wrote, write date and time) in the attempt's main transaction:
// the key (PatPosNo, PatAttNo) refuses a second copy of the attempt, and the row answers whether
// an attempt whose outcome was not seen landed, and under which slip number. Offline the writer's
// main side is the POS database, whose PanAttempt queues the row for the send.

#include <QString>

#include <optional>

namespace db {
class Connection;
}  // namespace db

enum class AttemptKind {
    Sale = 1,
    Return = 2,
    CreditSale = 3,
    CreditPayment = 4,
    SlipReceipt = 5,
    SlipPoints = 6,
    Deposit = 7,
};

struct PanAttemptRow {
    int posNo = 0;
    int attNo = 0;
    int kind = 0;
    int year = 0;
    int mon = 0;
    int day = 0;
    int chtNo = 0;  // the slip as it landed on the main database
    QString digest;
    QString wrtDate;
    QString wrtTime;
};

// What is known of an earlier attempt: it never reached the main database, it is there, or the
// main database cannot be asked now.
enum class AttemptOutcome { Absent, OnMain, Unknown };

struct AttemptOnMain {
    AttemptOutcome outcome = AttemptOutcome::Unknown;
    int chtNo = 0;   // OnMain: the slip it landed on there
    QString digest;  // OnMain: the digest of the rows it wrote
};

// The next attempt number of this counter (giSetPosNo), inside the caller's POS transaction. The
// first number a counter database gives is past the largest that its own PanAttempt and, while
// online, the main database's hold for the counter. Database errors are thrown.
int TakeAttemptNo();
// The counter's sequence made where it is missing (as TakeAttemptNo would), in a POS commit of
// its own: the writers call it before their work, so that every attempt takes its number by the
// same statements. Database errors are thrown.
void KeepAttemptNoSequence();
// The last attempt number given on this counter (0: none yet).
int LastAttemptNo();
// While online: the counter's sequence raised past the largest attempt number the main database
// holds for it (a counter database made again never gives a number twice). Failures are logged.
void RaiseAttemptNoPastMain() noexcept;

// The attempt's row on the main connection (the POS database's queue while offline), inside the
// caller's transaction. A second copy of the attempt is refused by the key (db::DbError).
void WritePanAttempt(const PanAttemptRow& row);
// The attempt's row on that connection; none when it holds none. Database errors are thrown.
std::optional<PanAttemptRow> ReadPanAttempt(db::Connection& conn, int posNo, int attNo);
// The attempt looked up on the main database while online; Unknown offline or when the look-up
// fails (logged).
AttemptOnMain LookUpAttemptOnMain(int posNo, int attNo) noexcept;

// Creates PanAttempt on the main connection where it is missing (a main database made before it);
// false (logged) when the main database has no such table afterwards.
bool MakeAttemptTableOnMain();
// The writer's main side holds PanAttempt: offline always (the queue), online unless the last
// MakeAttemptTableOnMain found none there (a main database made by an older version, a login that
// may not create tables). Without it, attempts are written without their row and looked up on
// the main database by their write time, as an older version did.
bool AttemptRowsOnMainSide();

// The digest of an attempt's rows as one text (SHA-256, 64 hex digits).
QString AttemptDigest(const QString& rowsText);
