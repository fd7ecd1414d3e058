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
// journal row; a network without an adapter gives 0 (nothing was done).

#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>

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
// every path.
int CardCmitExecute(const VanJobEvents& events = {});
int MoneyCmitExecute(const VanJobEvents& events = {});
int SupyoCmitExecute(const VanJobEvents& events = {});

// The approval windows keep at most 20 display columns of each of the three messages of the
// card and cash-receipt blocks; the cheque's stay whole.
void CutVanMessages(VanJob job);

// ---- The mailbox seen from a tender dialog ----
// The mailbox carries no job identity: a dialog takes an answer only while a job of its own
// waits, and only when the answer's amount (the IC program writes the request values back) is
// the one its job sent. Any other answer belongs to a job left earlier: a late answer.
//
// The amount of a job's block (the cheque's face value; 0 for the pad).
Currency VanJobAmount(VanJob job);
// A late answer found in the mailbox: a flag of 1 or 2 goes back to idle; an approval of a card
// or cash-receipt job is journalled with its approval number, amount and card (or
// identification) number as the mailbox holds them, without touching the block, and the
// returned text tells the cashier to check the terminal and the sale; otherwise the text is
// empty (a flag still 0 is left pending).
QString TakeLateVanAnswer(VanJob job);
// The answer in the mailbox may be the one of the job that sent `sent`: the mailbox holds no
// amount, or the same one. Always true for the cheque and the pad.
bool VanAnswerMatches(VanJob job, Currency sent);
// Opening a dialog: a late answer is taken (above) and the job's flag goes back to idle.
QString OpenVanJob(VanJob job);
// The question before leaving a dialog whose job is still waiting for the IC program.
QString VanJobPendingQuestion();
// Leaving a dialog while its job waits: journalled with the job's amount.
void AbandonVanJob(VanJob job);
