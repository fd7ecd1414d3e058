#pragma once
// A short day of the counter, drawn at random from a seed and played through the counter's own
// entry points as the sales screen and the payment dialog call them, with faults of the database
// layer armed at random steps of the writers' phases (a failure, a commit of unknown outcome, the
// process killed), the main database going away, restarts, sends and closings. The oracle is what
// the cashier was told: after the day the counter is brought online, started again and sends; then
// every sale told paid must be on both databases exactly once, nothing may be left half done, and
// every closing must be on both databases once with the sums of its slips.
//
// A day is a list of steps drawn from the seed; each step carries its own seed for its choices, so
// that any part of the list plays on its own (the shortening of a failing day relies on it).

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace scenario {

// What the cashier (or the world around the counter) does next.
enum class Act {
    Sale,              // goods on the screen, paid (Space) in cash or by card, with or without a cash receipt
    Hold,              // goods on the screen, held (PgDn)
    Recall,            // a held slip chosen in the picker (PgDn on an empty screen) and paid
    ReturnToday,       // a sale paid today returned (F12, its number typed)
    ReturnEarlier,     // a sale paid on an earlier day returned
    SlipReceipt,       // a cash receipt issued (or withdrawn) later for a paid cash sale (F7)
    Outage,            // the main database stops answering; the timer's probe switches to offline
    OutageEnds,        // the main database answers again (the counter stays offline until it starts again)
    Restart,           // the program ends and starts again; the screen's lines are lost
    NewDay,            // the next morning: the program starts on the next day
    Send,              // the data exchange's send of the rows queued offline
    Closing,           // the cashier's end-of-day closing (now and then a deposit whose answer is lost
                       // just before the window opens; the timer settles deposits while it is open)
    Neighbour,         // another counter of the shop has a busy minute: its sales take this counter's numbers
    Credit,            // goods on the screen with a partner, booked on credit (Ins)
    CopyRecall,        // a sale whose write's answer was lost paid again, the counter switched off in the
                       // payment window; the resume at the next start fails once, and the cashier
                       // recalls the payment copy and pays what comes back
    Deposit,           // Ins on an empty screen: a credit slip found in the search panel and paid by cash,
                       // by card or with a cash receipt
    TenderChange,      // "기록" fails (or its main commit's answer is lost) and the cashier changes the
                       // tenders in the same window before pressing it again
    CashierChange,     // the program ends and another cashier logs on
    LastSecond,        // the clock at 23:59:58: sales of the same goods prices follow each other
    SignFlip,          // a sale whose write's answer was lost, "+-" or "--" typed on the screen, then paid
    PointsCredit,      // a paid sale without a customer credited to one later (search panel, points)
    HeldOtherCounter,  // another counter's held slip recalled here, the main database goes away, paid
    ResumeTender,      // the counter dies in the write of a cash sale; in the resumed window the
                       // customer pays by card
    ResumeFails,       // a payment (a sale, a credit sale, a return, a credit-slip payment) left unfinished
                       // by a death or a lost answer; the resume at the next start fails once, and the
                       // cashier goes on with Space, Ins, F12, PgDn or a restart
    CashDeposit,       // a mid-day deposit from the drawer (the deposit window's "확인"), again after a
                       // failure or a lost answer
    SecondAction,      // two money actions on one slip before the send: a cash sale with F11 then F7 (and
                       // F7 again), F7 issued, withdrawn and issued again, a credit sale then a payment
                       // onto it; the first one's answer lost now and then, online or offline
    OtherReturn,       // a sale of this counter on main (F7 and F5 on it before, as drawn) returned at
                       // another counter of the shop (F12 there); this counter goes on, F7 or F5 on it now and then
};

enum class FaultKind {
    Fail,             // step n of the phase fails (a statement does not run; a commit does not happen)
    Unknown,          // commit k of the phase happens, and its outcome is reported unknown
    Kill,             // the process dies before step n of the phase
    KillAfterCommit,  // the process dies right after commit k of the phase
    Switch,           // the main database goes away just before the sale writer commits, and the probe
                      // switches to offline (the writer rolls back and writes again)
    UnknownLost,      // commit k of the phase is rolled back (its COMMIT never reached the server) and its
                      // outcome is reported unknown
};

struct Fault {
    QString phase;  // "sale-write", "pending-save", "cash-receipt-write", "closing-commit", "send",
                    // "slip-points-write", "deposit-write"
    FaultKind kind = FaultKind::Fail;
    int at = 1;  // the step (Fail, Kill) or the commit (Unknown, KillAfterCommit) of the phase's run
};

struct Step {
    Act act = Act::Sale;
    std::uint32_t seed = 0;      // the step's own choices
    int advance = 0;             // seconds the clock moves on before the step
    std::optional<Fault> fault;  // armed for the step's first run of the phase
    // After a start of the step whose screen is empty while a payment left unfinished waits, the
    // cashier, who does not know, rings up that customer's goods again and presses the payment key
    // (now and then; a death in a sale's write then makes the next start's resume fail at its
    // first step now and then, so that the screen waits).
    bool ringAgain = false;
};

// Which steps may be drawn: every act and fault kind by name, all allowed by default.
struct ActionSet {
    std::set<Act> acts;
    std::set<FaultKind> faults;
    bool ringAgain = true;  // Step::ringAgain drawn ("ringagain")
    // "sale,return,-fault,-kill": names alone allow only the named ones; "-name" removes one.
    // Names: the acts (sale hold recall return returntoday returnearlier slipreceipt outage
    // outageends restart send closing neighbour credit copyrecall deposit tenderchange cashierchange
    // lastsecond signflip pointscredit heldothercounter resumetender resumefails cashdeposit
    // secondaction otherreturn), the fault kinds (fail unknown
    // kill killafter switch unknownlost) and "fault" for every fault kind; "ringagain" (allowed
    // unless "-ringagain") restricts neither.
    static ActionSet parse(const QString& text);
    static QString names();
};

QString actName(Act act);
QString faultText(const Fault& fault);
QString stepText(const Step& step);

// The steps of the day of a seed (the earlier day's sales first).
std::vector<Step> DrawDay(std::uint32_t seed, const ActionSet& allowed, int length);

// The invariants a day is checked against (the keys of DayResult::broken).
namespace invariant {
// A sale told paid (its receipt in the cashier's hand) is on the main database exactly once ...
inline const QString kPaidOnMain = QStringLiteral("paid-sale-on-main-exactly-once");
// ... and in the journal (PanChitCs under a real key) exactly once.
inline const QString kPaidInJournal = QStringLiteral("paid-sale-in-journal-exactly-once");
// Any other sale is on main as often as in the journal, at most once: nothing told failed is on
// main without its journal row.
inline const QString kAlike = QStringLiteral("sale-on-main-only-with-its-journal-row");
// Online, started again and sent: no pending sale, no unfinished cash receipt, nothing queued.
inline const QString kUnsettled = QStringLiteral("nothing-left-unsettled");
// A cash receipt (by its approval number) on main as often as in the journal, at most once; once
// on each when the cashier was told it was recorded.
inline const QString kReceipts = QStringLiteral("cash-receipt-on-both-exactly-once");
// A sale returned keeps no cash receipt standing for the money paid back: on main, the receipts of
// the sale and of its return (paired by the shop's journal of returns) are as many issued as
// cancelled.
inline const QString kReturnedReceipt = QStringLiteral("no-cash-receipt-standing-on-a-returned-sale");
// A closing told stored is once in the journal and once on main, and no closing is on one only.
inline const QString kClosingOnce = QStringLiteral("closing-once-on-both-databases");
// A closing takes exactly the journal's open slips; all closings together hold the closed slips.
inline const QString kClosingSums = QStringLiteral("closing-sums-equal-its-slips");
// No transaction is open on either connection after a step or after an error was shown.
inline const QString kOpenTransaction = QStringLiteral("no-transaction-left-open");
// Goods told paid are never offered for payment again: not by the held-slip list, not by a
// payment dialog.
inline const QString kPayableAgain = QStringLiteral("paid-sale-never-payable-again");
// No error reaches the cashier before any fault fired or the main database went away.
inline const QString kUnexplained = QStringLiteral("no-error-without-a-fault");
// The payment dialog never keeps failing while it cannot be left, and a sale on the screen can
// always be paid or dropped.
inline const QString kStuck = QStringLiteral("payment-dialog-never-stuck");
// No statement of this counter changes a sale of another counter on the main database, and every
// cash receipt of this counter there points at a sale of this counter.
inline const QString kOtherCounter = QStringLiteral("no-statement-reaches-another-counters-sale");
// Main holds each sale of the journal with the same rows (header, breakdown, cards, lines, cash
// receipt), column by column as the writer's field tables map them.
inline const QString kSameContent = QStringLiteral("same-content-per-identity-on-both");
// No sale is booked that was never paid: one not told paid is on main only when a write of it
// may have landed there (a fault after the main commit).
inline const QString kNeverPaid = QStringLiteral("no-sale-booked-that-was-never-paid");
// Every card approval the terminal gave is in the journal; nothing is left parked.
inline const QString kApprovals = QStringLiteral("every-approval-in-the-journal");
// Each paid sale is booked to the cashier who took its payment, on both databases: per cashier,
// the slips and the closings hold the sums of the sales the cashier was told paid.
inline const QString kCashierSums = QStringLiteral("per-cashier-sums-equal-what-each-was-told");
// A credit slip is paid off (its credit part gone) only when the cashier was told the payment was
// written, or a write of it may have landed; and then on both databases alike.
inline const QString kDepositTold = QStringLiteral("no-deposit-booked-unless-told-written");
// A sale credited to the member customer afterwards (told so), or rung up for one, holds the
// customer on both databases.
inline const QString kCustomerTold = QStringLiteral("customer-on-a-sale-as-told");
// A sale whose write may be on the main database never changes on the screen.
inline const QString kFrozen = QStringLiteral("a-sale-that-may-be-on-main-never-changes");
// The coins of a written sale's change leave the dispenser once: asked until it answers that it
// paid them, never again once a request of them went unanswered (those are left to the cashier,
// marked to be checked by hand), and nothing is left owed after the last start.
inline const QString kCoinsOnce = QStringLiteral("coins-of-a-sale-paid-once-or-left-to-check");
// A mid-day deposit told booked (or told it will be booked once) is one 905 row on main and one
// deposit in the journal, booked to its cashier; one told failed is on neither unless a write of it
// reached the main commit; any other is on both as often, at most once; each cashier's closings
// hold the sum of the deposits they closed.
inline const QString kDepositOnce = QStringLiteral("mid-day-deposit-booked-once-as-told");
// A sale returned at another counter is undone as main holds it: no cash receipt of it stands on
// main (its receipts and its return's there are as many issued as cancelled), the member customer's
// totals are as before the sale, and this counter's later F7 and F5 on it are refused.
inline const QString kReturnedElsewhere = QStringLiteral("a-sale-returned-at-another-counter-is-undone-everywhere");
}  // namespace invariant

// What a played day left: the trace of every step (what the cashier did and was told) and the
// invariants it broke, each with what was found.
struct DayResult {
    QStringList trace;
    std::map<QString, QStringList> broken;  // invariant -> findings
    bool ok() const { return broken.empty(); }
};

// The shop a day is played in: the main database on the engine, the POS database on SQLite.
// Emptied before every day, so that each day starts on a fresh shop.
class Shop {
public:
    explicit Shop(db::Engine mainEngine);
    ~Shop();
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    // Plays the steps and checks the invariants. verbose: the trace is printed as it grows.
    // beforeChecks runs between the end of the day and the checks (tests of the checks tamper
    // with the databases there).
    DayResult play(const std::vector<Step>& steps, bool verbose, const std::function<void()>& beforeChecks = {});

private:
    struct Databases;
    std::unique_ptr<Databases> dbs_;
};

}  // namespace scenario
