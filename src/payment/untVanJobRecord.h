#pragma once
// The job records: one row of VanJobCs on the POS database for every request to a payment
// terminal (a card agent, the IC program's mailbox, the NiCE windows) of a card, cash-receipt or
// cheque job, committed before the request leaves. It holds the sale's identity (write date and
// time), its slip, the tender slot, the amount, the kind of job, the route and the time.
//
// A record goes away when the outcome is kept or known to be nothing: an approval of a card or a
// cash receipt in the same commit that parks it with the sale (untCash) or keeps a stored slip's
// receipt as its intent (untSlipRestore), a refusal or a cheque's verdict at once; a record
// journalled as an unknown outcome once its event row is written. So a record found open means nobody knows whether the
// terminal charged the customer: the process ended (killed, hung, the power gone) while the terminal worked or before
// the park committed. Such a record is journalled as an unknown outcome and the cashier is told
// to check the terminal's last transaction before paying again; this is done at start and before
// the next request on the same route, and the record is then removed (told once).
//
// A mailbox job left while the IC program works on it keeps its record: the route is busy until
// that job's answer arrives or the cashier says the terminal is idle (TenderDialog).
//
// The state of this run's jobs (sent, approved and waiting for the park, abandoned) is kept in
// memory; only the row is durable. Database errors of RecordVanJob are thrown (the request is
// then not sent); the other calls log a failure and go on.

#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The card slot (1 or 2) of the card job the payment dialog is about to run; 0 for other jobs
// (set by CashCardExecute around the card window).
inline int giVanJobSlot = 0;
// The card slot's rule for an approval of the card job, set by CashCardExecute around the card
// window: an approval of that amount larger than what is left to pay on the slot is journalled
// ("승인금액초과") and the cashier's text (cancel it at the terminal) returned; empty when it fits,
// and while no card slot is being paid (empty hook).
inline std::function<QString(Currency approved, const QString& cmitNo, const QString& cardNo)> gfnVanCardTooLarge;

struct VanJobRecord {
    int no = 0;
    VanJob job = VanJob::Card;
    VanRoute route = VanRoute::ApprovalWindow;
    int van = 0;
    int slot = 0;
    QString wrtDate, wrtTime;  // the sale's identity
    QString date;              // the slip's date and number
    int chtNo = 0;
    Currency amount;
    QString time;    // when the request was sent, "yyyy-MM-dd HH:mm:ss"
    QString cardNo;  // the card of a cancel (as the request carried it)
};

// Records the job about to be sent by route (the amount of its block, the slip in
// PanChitCsBuf) and commits it; it becomes the current job. Throws db::DbError.
int RecordVanJob(VanJob job, VanRoute route);
// The current job's answer: an approval (1) of a card or a cash receipt keeps the record until
// its park; any other answer, and a cheque's verdict, removes it.
void VanJobAnswered(int result);
// The current job was not sent after all: its record goes.
void VanJobNotSent();
// The current job was left while it waits in the IC program's mailbox: its record stays.
void VanJobAbandoned();
// The oldest job of this run left while it waited in the mailbox, if any.
std::optional<VanJobRecord> AbandonedVanJob();
// The abandoned mailbox job of that kind is over (its late answer taken, or the cashier said the
// terminal is idle): its record goes.
void ForgetAbandonedVanJob(VanJob job);
// The abandoned mailbox job of that kind is the dialog's job again (its late approval taken for
// the slot being paid): it becomes the current job, its record kept until its answer is taken.
// False when there is none.
bool ResumeAbandonedVanJob(VanJob job);

// The approved jobs of this run waiting for their park.
std::vector<int> ApprovedVanJobs();
// Deletes these records inside the caller's POS transaction (the park's).
void DeleteVanJobRecords(const std::vector<int>& nos);
// Forgets them after the commit that deleted them.
void ForgetVanJobs(const std::vector<int>& nos);
// The approvals of that kind of this run that the payment refused for their slot (journalled by
// it): their records go, each in a commit of its own; a failure is logged.
void ForgetApprovedVanJobs(VanJob job) noexcept;
// Settles every approved job in a commit of its own, once the sale or receipt holding their
// approvals is written; a failure is logged.
void SettleApprovedVanJobs() noexcept;

// The records whose outcome nobody knows: left by an earlier run, or of this run and never
// answered. With a route: only that route's.
std::vector<VanJobRecord> UnknownVanJobs(std::optional<VanRoute> route = {});
// An earlier run's mailbox job that the IC program answered meanwhile, or still works on, is not
// unknown: it is adopted first (AdoptLeftMailboxJobs).
// Journals each (event log, "승인결과불명"), removes those whose event row was written (one whose
// row failed stays, to be journalled at the next report) and returns what the cashier is told
// (empty when there were none). A cheque inquiry's record is only removed (logged): it charges
// nobody. A database failure is logged and gives an empty text.
QString ReportUnknownVanJobs(std::optional<VanRoute> route = {}) noexcept;
// The latest mailbox job of each kind that an earlier run left open: while the mailbox holds its
// approval of a card or a cash receipt, or the job still waits there (flag "0", the terminal still
// working), it becomes a job left in the mailbox (this run's AbandonedVanJob), whose approval, now
// or when it comes, waits for its sale (offered when that sale is paid again); such jobs are kept
// to be told (TakeAdoptedVanJobs). A refusal or a cheque's verdict ends it (its record goes, the
// flag idle). A failure is logged.
void AdoptLeftMailboxJobs() noexcept;
struct AdoptedVanJob {
    VanJobRecord record;
    bool approved = false;  // the mailbox holds its approval; else the terminal still works on it
};
// The jobs adopted since the last call, to be told to the cashier.
std::vector<AdoptedVanJob> TakeAdoptedVanJobs();
// A job record (open) names the sale with that identity: a terminal may approve for it.
bool VanJobRecordedFor(const QString& wrtDate, const QString& wrtTime);
// The cashier's text for these jobs.
QString UnknownVanJobsText(const std::vector<VanJobRecord>& jobs);
// A job of that kind approved in this run that no slip took (its window closed without it):
// journalled as an unknown outcome, its record removed, and the cashier's text returned (empty
// when there was none).
QString ReportUntakenVanApprovals(VanJob job) noexcept;
// The same, the text told through gfnShowMessage.
void TellUntakenVanApprovals(VanJob job) noexcept;

// A short text of a job for the journal and the cashier: "카드 1,000원".
QString VanJobText(VanJob job, Currency amount);

// Forgets this run's jobs (a test's fresh start; the rows stay).
void ResetVanJobRun();
