#pragma once
// How a tender dialog's VAN job reaches the payment network, and the three dispatchers of the
// approval windows.
//
// One rule routes every card, cash-receipt and cheque job: the IC program's mailbox when the
// logon started it (giTicStarted 1), else the NiCE windows for giSetVan 9, else the approval
// window, which runs the adapter installed for giSetVan (untVanAdapter.h).
//
// The dispatchers never throw and always leave a result code: an adapter that throws gives 2
// with the "outcome unknown" lines (the agent may have approved before the line broke) and a
// journal row (a cheque inquiry, which charges nobody, only says that no answer came:
// VanChequeNoAnswer); a network without an adapter gives 0 (nothing was done).

#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>
#include <optional>

enum class VanRoute {
    Mailbox,         // the IC program's mailbox in the machine settings
    NiceWindow,      // the NiCE approval windows
    ApprovalWindow,  // the approval window over the adapter of giSetVan
};

// The route of a job now (giTicStarted, giSetVan).
VanRoute VanJobRoute();

// The windows of other parts of the payment that the tender dialogs open: the NiCE approval
// windows and the two customer-number windows (the pad of the configured network, and NiCE's).
// Each is shown modally and returns the result code it left (giVanCardRet, giVanMoneyRet,
// giVanSupyoRet or giVanSignRet). An empty hook answers 0: nothing was done.
struct VanWindowHooks {
    std::function<int()> showVanCardNiceFrm;
    std::function<int()> showVanMoneyNiceFrm;
    std::function<int()> showVanSupyoNiceFrm;
    std::function<int()> showVanSignFrm;
    std::function<int()> showVanSignNiceFrm;
};

inline VanWindowHooks gVanWindowHooks;

// Calls a hook of gVanWindowHooks: 0 when it is empty.
int CallVanWindow(const std::function<int()>& hook);

// ---- The dispatchers of the approval windows ----
// Taken by the card dispatcher for the signature request of the pad: the job's amount without
// its sign and the number of the slip being paid.
inline Currency gcVanCardAbsHab;
inline Currency gcVanCardChtNo;

// Each runs one job through the adapter of giSetVan and returns the result code it also
// leaves in giVanCardRet, giVanMoneyRet or giVanSupyoRet. The card and cash-receipt jobs send
// the VAT of the tax option (VanTaxOptionScope); the block's own VAT is back afterwards on
// every path. Without a card network that has an agent ("없음"), nothing is sent: 2, the
// job's messages VanNotSetText and VanNotSetHintText.
int CardCmitExecute(const VanJobEvents& events = {});
int MoneyCmitExecute(const VanJobEvents& events = {});
int SupyoCmitExecute(const VanJobEvents& events = {});

// The approval windows keep at most 20 display columns of each of the three messages of the
// card and cash-receipt blocks; the cheque's stay whole.
void CutVanMessages(VanJob job);

// "카드", "현금영수", "수표" or "고객번호".
QString VanJobName(VanJob job);
// The answer of a job when no card network is set: "* 카드밴사 미설정", "설정에서 선택하세요".
QString VanNotSetText();
QString VanNotSetHintText();

// ---- The mailbox seen from a tender dialog ----
// The mailbox carries no job identity, so the counter ties an answer to its job by their order:
// one job at a time. A job left while the IC program works on it keeps the mailbox busy; the
// next request is written only after that job's answer came (taken as a late answer) or the
// cashier said the terminal is idle. An answer that arrives while a job of the dialog waits is
// then that job's. The IC program writes the request's values back with the answer; an approved
// amount other than the one sent (none, or net of a discount) is shown to the cashier, who
// takes it for the sale or cancels it at the terminal.
//
// The amount of a job's block (the cheque's face value; 0 for the pad).
Currency VanJobAmount(VanJob job);
void SetVanJobAmount(VanJob job, Currency amount);
// A late answer found in the mailbox: a flag of 1 or 2 goes back to idle and ends the record of
// an abandoned job of that kind; an approval of a card or cash-receipt job is journalled with
// its approval number, amount and card (or identification) number as the mailbox holds them,
// without touching the block, and the returned text tells the cashier to check the terminal and
// the sale; otherwise the text is empty (a flag still 0 is left pending).
QString TakeLateVanAnswer(VanJob job);
// The mailbox holds a late approval of a job left for another sale than the one being paid (a
// sale held, or on the screen before a restart): it stays there for that sale, whose dialog offers
// it when the sale is paid again; a dialog of another sale neither tells nor takes it until its own
// request needs the mailbox. Then (TakeLateVanAnswer) it is journalled as not taken and the
// cashier told to cancel it at the terminal.
bool LateVanApprovalKept(VanJob job);
// The busy job's answer is an approval of a card or cash receipt (a customer may be charged).
bool LateVanApproval(VanJob busy);
// The mailbox holds a late approval of a job of that kind left (this run) for the sale being paid
// (PanChitCsBuf), whenever it came (before the dialog opened, while it is open): the job record
// ties it to its job. The cashier may take it for the slot being paid instead of sending the
// request again, which would charge the customer a second time.
bool LateVanApprovalWaits(VanJob job);
// Such an approval: the amount approved (the one the answer names, else the one its job sent).
std::optional<Currency> LateVanApprovalOfSale(VanJob job);
// The question put to the cashier for it; with the amount the dialog would ask now, when that
// differs from the one approved, that one too (a slot or receipt taken keeps the approved one).
QString LateVanApprovalQuestion(VanJob job, std::optional<Currency> asked = {});
// The cashier's decision on it, journalled ("늦은승인" with the left job's amount and the
// decision): taken, the left job is the dialog's job again and its answer is then read as the
// job's (empty text); not taken, it is over as a late answer is, and the returned text tells the
// cashier to cancel it at the terminal.
QString DecideLateVanApproval(VanJob job, bool take);
// Such an approval larger than what is left to pay on the card slot being paid
// (gfnVanCardTooLarge) is never offered: journalled as not taken ("승인금액초과", and "늦은승인" with
// "결정:결제할 금액보다 커서 받지 않음"), it is over as a late answer is, and the returned text tells
// the cashier to cancel it at the terminal. Empty when there is none or it fits (DecideLateVanApproval
// asks this first).
QString RefuseLargerLateVanApproval(VanJob job);
// The approval in the mailbox carries the amount the job sent `sent`, or none. Always true for
// a refusal, the cheque and the pad.
bool VanAnswerMatches(VanJob job, Currency sent);
// The question put to the cashier for an approval of another amount than the one sent.
QString VanAmountDiffersQuestion(VanJob job, Currency sent);
// The cashier's decision on it, journalled ("금액다른승인"): taken, the answer is then read as the
// job's (empty text); not taken, the flag goes back to idle and the returned text tells the
// cashier to cancel it at the terminal.
QString DecideVanAmountDiffers(VanJob job, Currency sent, bool take);
// An approval of another amount than sent that is larger than what is left to pay on the card slot
// (gfnVanCardTooLarge) is not asked about: journalled as not taken ("승인금액초과", and "금액다른승인"
// with "결정:결제할 금액보다 커서 받지 않음"), the flag goes back to idle and the returned text tells
// the cashier to cancel it at the terminal. Empty when it fits (DecideVanAmountDiffers asks this first).
QString RefuseLargerVanAnswer(VanJob job, Currency sent);
// The mailbox is busy for a job of that kind: the kind of a job that still waits there (this
// run's job left while it waited, of any kind; or the kind's own flag still "0"), if any.
std::optional<VanJob> BusyVanMailbox(VanJob job);
// The busy job's answer arrived.
bool BusyVanJobAnswered(VanJob busy);
// The busy job is over: answered, its late answer is taken (the cashier's text returned);
// otherwise the cashier said the terminal is idle: journalled ("승인대기해제"), its flag idle.
QString EndBusyVanJob(VanJob busy, bool answered);
// The question when the busy job's answer did not come within the wait.
QString VanBusyQuestion();
// How long a new request waits for the answer of a job left earlier before the cashier is asked.
inline int giVanBusyWaitMs = 10000;
// Opening a dialog: a late answer is taken (above) and the job's flag goes back to idle unless a
// job still waits there; a late approval of a job left for the sale being paid is left for the
// dialog's offer.
QString OpenVanJob(VanJob job);
// What the cashier is told at the start of the jobs an earlier run left in the mailbox and this
// run adopted (AdoptLeftMailboxJobs): an approval that came while the counter was down, or a job
// the terminal still works on, waits for its sale, to be taken when it is paid again; only when
// that sale is gone for good (written without it, or kept nowhere: no intent, held slip or payment
// copy names it) is an approval ended: journalled ("늦은승인", "결정:판매 없음으로 받지 않음") and the
// cashier told to cancel it at the terminal. Empty when nothing was adopted.
QString AdoptedVanJobsNotice() noexcept;
// The question before leaving a dialog whose job is still waiting for the IC program.
QString VanJobPendingQuestion();
// Leaving a dialog while its job waits: journalled with the job's amount; its record stays and
// the mailbox is busy until its answer.
void AbandonVanJob(VanJob job);
