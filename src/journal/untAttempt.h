#pragma once
// The attempts of money actions and their identity on the main database.
//
// Every money action of a counter (a sale, a return, a credit sale, a payment onto a credit slip,
// a cash receipt issued or withdrawn for a stored slip, points added to a stored slip) takes an
// attempt number when it is first committed to on the counter (its intent): a random 63-bit
// number the counter draws itself, which needs no main database and which no other attempt of
// the counter takes, not even one of a counter database made again or brought back from a copy.
// The writer puts one PanAttempt row (counter, attempt number, kind, the slip it landed on, the
// digest of the rows it wrote, write date and time) in the attempt's main transaction: the key
// (PatPosNo, PatAttNo) refuses a second copy of the attempt, and the row answers whether an
// attempt whose outcome was not seen landed, and under which slip number. Offline the writer's
// main side is the POS database, whose PanAttempt queues the row for the send (in the order the
// queue of attempts, journal/untAttemptQueue, keeps).
//
// No money is written on the main database without its attempt's row: a main database whose table
// of attempts cannot be seen or made leaves the counter offline (RequireAttemptTableOnMain).

#include <QString>
#include <QtGlobal>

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

// An attempt's number: drawn (at or past kFirstDrawnAttemptNo), or the small number of an intent
// an earlier version left, which counted its attempts per counter.
using AttemptNo = qint64;
// The least number drawn; below it, the numbers of an earlier version's attempts, whose rows may
// not have gone with their writes.
inline constexpr AttemptNo kFirstDrawnAttemptNo = AttemptNo{1} << 32;

struct PanAttemptRow {
    int posNo = 0;
    AttemptNo attNo = 0;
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

// A new attempt number, drawn from the system's random source: uniform in
// [kFirstDrawnAttemptNo, 2^63). Needs no database.
AttemptNo TakeAttemptNo();
// The attempt's row went with its write wherever it was written (a drawn number): only such an
// attempt is found absent by its number. An intent an earlier version left (a small number, or
// none) is looked up by what it wrote, as that version did.
bool AttemptFoundByNumber(AttemptNo attNo);

// The attempt's row on the main connection (the POS database's queue while offline), inside the
// caller's transaction. A second copy of the attempt is refused by the key (db::DbError).
void WritePanAttempt(const PanAttemptRow& row);
// The attempt's row on that connection; none when it holds none. Database errors are thrown.
std::optional<PanAttemptRow> ReadPanAttempt(db::Connection& conn, int posNo, AttemptNo attNo);
// The attempt looked up on the main database while online; Unknown offline or when the look-up
// fails (logged).
AttemptOnMain LookUpAttemptOnMain(int posNo, AttemptNo attNo) noexcept;
// What the main database answers for its table of attempts: there (made where it was missing,
// its number column widened to 64 bits where it was narrower), absent (the login may not make
// it), or unknown (the question failed: a link that fails answers nothing about the table).
enum class AttemptTable { OnMain, Absent, Unknown };
// Asks the main connection for PanAttempt, making it where missing (a refused CREATE or ALTER is
// logged); the answer is kept for RequireAttemptTableOnMain. A question that fails is kept as unknown
// and its error thrown.
AttemptTable MakeAttemptTableOnMain();
// Online with the table of attempts not seen on the main database (the last answer absent or
// unknown; asked once more first): the counter goes offline, so that every money write goes to
// the queue with its attempt's row, and false. True when the writer's main side holds the table.
// The start tells the cashier (AttemptTableMissingText).
bool RequireAttemptTableOnMain() noexcept;
inline const QString AttemptTableMissingText =
    QStringLiteral("* 메인DB의 결제기록 테이블을 쓸 수 없습니다 : 오프라인으로 판매합니다 (관리자에게 문의하세요) !");

// The digest of an attempt's rows as one text (SHA-256, 64 hex digits).
QString AttemptDigest(const QString& rowsText);
