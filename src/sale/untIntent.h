#pragma once
// The intents of money actions on the POS database and the two transactions of their writes.
//
// An intent is the row a money action commits on the POS database before its first statement
// that can reach the main database: its marker says how far the write got (kSaleWriteBegun: it
// may be written offline; kSaleOutcomeUnknown: it may be on the main database, which alone can
// tell). The write's POS transaction deletes the intent, so an intent gone after a failed commit
// means the write happened.

#include "journal/untAttempt.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>

#include <functional>

// The intent markers (added to a sale intent's card flags 0, 1, 10, 11).
inline constexpr int kSaleWriteBegun = 100;
inline constexpr int kSaleOutcomeUnknown = 200;

// The two transactions of one write, each held by an alias of the session it began on (the
// online probe may re-point goMainConn while the write runs): whatever happens, the
// transactions begun are the ones ended, main first.
class BothTransactions {
public:
    BothTransactions();
    ~BothTransactions() { rollback(); }
    BothTransactions(const BothTransactions&) = delete;
    BothTransactions& operator=(const BothTransactions&) = delete;
    void rollback() noexcept;
    // Main, then POS. A main commit that fails (outcome unknown included) rolls the POS side back.
    void commit();

private:
    db::Connection main_;
    db::Connection pos_;
    bool open_ = false;
};

// An intent row on the POS database: its table, marker column and key (with its values).
struct Intent {
    QString table;
    QString marker;
    QString key;
    QVariantList values;
};

// The intent's marker, or -1 when there is none. Database errors are thrown.
int IntentMarker(const Intent& intent);
void DeleteIntent(const Intent& intent);
// The marker of the next attempt: an unknown outcome stays marked until the write is done. An
// attempt made online may reach the main database's commit, and a process that dies after that
// commit leaves only this marker behind: it is marked unknown from the start, so that a restart
// offline never queues the action a second time. A failure before the main commit takes the mark
// back (IntentDowngrade).
int NextIntentMarker(int before);

// While armed, the write has not reached the main database's commit and the main database holds
// nothing of this attempt: leaving (an error, a rollback) sets the intent's marker back to
// "begun", so that the retry may be made offline. Disarmed just before the commit. Best effort:
// a marker left unknown only makes the retry wait until the main database answers.
class IntentDowngrade {
public:
    IntentDowngrade(Intent intent, bool armed) : intent_(std::move(intent)), armed_(armed) {}
    ~IntentDowngrade();
    IntentDowngrade(const IntentDowngrade&) = delete;
    IntentDowngrade& operator=(const IntentDowngrade&) = delete;
    void disarm() { armed_ = false; }

private:
    Intent intent_;
    bool armed_;
};

// Commits both transactions, whose POS side deletes the intent. A failed commit after which
// the intent is gone happened after all (the POS commit is the last step); otherwise an
// unknown outcome is marked in the intent and the error goes up.
void CommitAgainstIntent(BothTransactions& both, const Intent& intent);

// A money action kept on the counter as a record under an attempt number (the record is its
// intent) and written from it alone. `keep` stores the record with the number and marker it is
// given, in the POS transaction that takes the number, and names its intent; then `write` writes
// both databases from it. A write that fails known never to have reached the main database's
// commit leaves nothing behind (the record goes) and its error goes up; one whose outcome only the
// main database can tell keeps its record for the settle and throws db::DbError(unconfirmed).
// Returns what `write` returns.
bool WriteAsAttempt(const std::function<Intent(qint64 attNo, int marker)>& keep, const std::function<bool()>& write,
                    const QString& unconfirmed);

// An earlier attempt of this counter looked up on the main database by its number: found with
// another digest than `digest` is a fault, logged (with `what`) and left waiting as unknown.
AttemptOutcome OwnAttemptOnMain(qint64 attNo, const QString& digest, const QString& what);
