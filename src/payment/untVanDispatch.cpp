/*
 * Runs card, cash-receipt and cheque jobs through the adapter selected by giSetVan, and settles
 * approvals the IC program leaves in the mailbox after the asking dialog has closed. The first
 * half works on the process-wide job blocks: the adapter fills a block and the result code is
 * stored beside it. The second half reads the mailbox without touching a block and joins three
 * things: the job's flag, the record of the abandoned job and the sale in PanChitCsBuf. Refusing
 * an approval journals it, sets the flag to -1 and returns a text for the cashier; accepting one
 * leaves the flag at 1, so that the approval can still be read.
 */
#include "payment/untVanDispatch.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "sale/untEventLog.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"

#include <QStringList>

#include <exception>

// The word used for the job in journal lines and cashier messages. Sign leaves the switch and gets
// the last return.
QString VanJobName(VanJob job)
{
    switch (job) {
    case VanJob::Card:
        return QStringLiteral("카드");
    case VanJob::Money:
        return QStringLiteral("현금영수");
    case VanJob::Supyo:
        return QStringLiteral("수표");
    case VanJob::Sign:
        break;
    }
    return QStringLiteral("고객번호");
}

namespace {

// References to three message lines of a block, so assigning through even a const Messages writes
// the process-wide texts.
struct Messages {
    QString& m1;
    QString& m2;
    QString& m3;
};

// The customer-number block has no message lines of its own, so Sign shares those of the cheque
// block.
Messages messagesOf(VanJob job)
{
    switch (job) {
    case VanJob::Card:
        return {giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3};
    case VanJob::Money:
        return {giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3};
    case VanJob::Supyo:
    case VanJob::Sign:
        break;
    }
    return {giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3};
}

// Runs the adapter's job; an exception becomes result 2 with the outcome-unknown lines.
template <class Job>
int runAdapter(VanJob job, Job&& call)
{
    // The adapter lives for one job only and is destroyed on every way out of this function.
    std::unique_ptr<IVanAdapter> adapter = MakeVanAdapter(giSetVan);
    if (!adapter) {
        // No card network is set (or none with an agent): nothing is sent, and the job's answer
        // says why instead of staying unknown.
        const Messages m = messagesOf(job);
        m.m1 = VanNotSetText();
        m.m2 = VanNotSetHintText();
        m.m3.clear();
        return 2;
    }
    try {
        const int result = call(*adapter);
        // Anything but 1 or 2 is folded to 0, "none": an adapter returning 3 or -1 can never be
        // taken for an approval or a refusal.
        return result == 1 || result == 2 ? result : 0;
    } catch (const std::exception& e) {
        platform::logCaughtError("running a VAN job");
        const Messages m = messagesOf(job);
        // A cheque inquiry charges nothing, so it gets its own no-answer lines and skips the
        // outcome-unknown journal entry below.
        if (job == VanJob::Supyo) {
            VanChequeNoAnswer(m.m1, m.m2, m.m3, {}, QString::fromLocal8Bit(e.what()));
            return 2;
        }
        // The exception may come after the request went out, so the customer may have been charged
        // although the result is 2. The lines therefore send the cashier to the terminal, and the
        // journal keeps the amount with the error text.
        m.m1 = QStringLiteral("Err");
        m.m2 = VanOutcomeUnknownText();
        m.m3 = VanCheckTerminalText();
        JournalVanEvent(VanOutcomeUnknownTitle(), VanJobName(job) + QStringLiteral(" 금액:") +
                                                      VanJobAmount(job).toString() + QStringLiteral(" 오류:") +
                                                      StrLeftH(QString::fromLocal8Bit(e.what()), 60));
        return 2;
    }
}

}  // namespace

QString VanNotSetText() { return QStringLiteral("* 카드밴사 미설정"); }

QString VanNotSetHintText() { return QStringLiteral("설정에서 선택하세요"); }

// A started IC program takes precedence over the network setting: with giTicStarted 1 and giSetVan
// 9 the route is Mailbox, not NiceWindow.
VanRoute VanJobRoute()
{
    if (giTicStarted == 1)
        return VanRoute::Mailbox;
    return giSetVan == 9 ? VanRoute::NiceWindow : VanRoute::ApprovalWindow;
}

// Calling an empty std::function throws, so an unset hook counts as result 0.
int CallVanWindow(const std::function<int()>& hook) { return hook ? hook() : 0; }

// The tax guard outlives the adapter call, so the adapter sees the adjusted VAT while the caller
// finds its own value again afterwards. For 11000 the adapter gets 0 with option 0, 1000 with
// option 1 and 500 with option 2.
int CardCmitExecute(const VanJobEvents& events)
{
    gcVanCardAbsHab = CurAbs(giSetVanCardHab);
    gcVanCardChtNo = Currency(PanChitCsBuf.GoPctChtNo);
    VanTaxOptionScope tax(giSetVanCardBuga, giSetVanCardHab, giSetVanCardTaxSelt);
    giVanCardRet = runAdapter(VanJob::Card, [&](IVanAdapter& a) { return a.card(events); });
    return giVanCardRet;
}

// Cash receipts follow the card's tax option, giSetVanCardTaxSelt; they have no setting of their
// own in the block.
int MoneyCmitExecute(const VanJobEvents& events)
{
    VanTaxOptionScope tax(giSetVanMoneyBuga, giSetVanMoneyHab, giSetVanCardTaxSelt);
    giVanMoneyRet = runAdapter(VanJob::Money, [&](IVanAdapter& a) { return a.cashReceipt(events); });
    return giVanMoneyRet;
}

// No tax guard here: the cheque block has no VAT field.
int SupyoCmitExecute(const VanJobEvents& events)
{
    giVanSupyoRet = runAdapter(VanJob::Supyo, [&](IVanAdapter& a) { return a.cheque(events); });
    return giVanSupyoRet;
}

// Sign must stop at the first check as well, since messagesOf would hand it the cheque lines.
void CutVanMessages(VanJob job)
{
    if (job != VanJob::Card && job != VanJob::Money)
        return;
    const Messages m = messagesOf(job);
    for (QString* text : {&m.m1, &m.m2, &m.m3})
        *text = StrLeftH(*text, 20);
}

// Sign has no amount and yields a default Currency; SetVanJobAmount ignores it in the same way.
Currency VanJobAmount(VanJob job)
{
    switch (job) {
    case VanJob::Card:
        return giSetVanCardHab;
    case VanJob::Money:
        return giSetVanMoneyHab;
    case VanJob::Supyo:
        return giSetVanSupyoHab;
    case VanJob::Sign:
        break;
    }
    return {};
}

void SetVanJobAmount(VanJob job, Currency amount)
{
    switch (job) {
    case VanJob::Card:
        giSetVanCardHab = amount;
        break;
    case VanJob::Money:
        giSetVanMoneyHab = amount;
        break;
    case VanJob::Supyo:
        giSetVanSupyoHab = amount;
        break;
    case VanJob::Sign:
        break;
    }
}

namespace {

// The late approval in the mailbox, journalled ("늦은승인") with the cashier's decision, if any.
VanMailboxAnswer journalLateApproval(VanJob job, const QString& decision)
{
    // Peeking works after the flag went back to -1 too, because the answer values stand apart from
    // the flag; TakeLateVanAnswer relies on that.
    const VanMailboxAnswer a = PeekVanAnswer(job);
    JournalVanEvent(
        QStringLiteral("늦은승인"),
        VanJobName(job) + QStringLiteral(" 승인번호:") + a.cmitNo + QStringLiteral(" 승인일자:") + a.cmitDate +
            QStringLiteral(" 금액:") + (a.hasAmount ? a.amount.toString() : QStringLiteral("?")) +
            (job == VanJob::Card ? QStringLiteral(" 카드:") : QStringLiteral(" 번호:")) + a.number + decision);
    return a;
}

QString lateAmountText(const VanMailboxAnswer& a)
{
    return a.hasAmount ? CurToMoneyStr(0, a.amount) : QStringLiteral("?");
}

// The left job of that kind, if any, and whether it was left for the sale being paid
// (PanChitCsBuf): its record names the sale.
std::optional<VanJobRecord> leftJobOf(VanJob job)
{
    // A record of another kind counts as none: an abandoned card job does not explain an approval
    // found under the cash-receipt flag.
    std::optional<VanJobRecord> left = AbandonedVanJob();
    if (!left || left->job != job)
        return std::nullopt;
    return left;
}

// A sale is identified by its write date and write time together; both must agree.
bool ofSaleOnScreen(const VanJobRecord& left)
{
    const TPanChitCs& s = PanChitCsBuf;
    return left.wrtDate == s.GsPctWrtDate && left.wrtTime == s.GsPctWrtTime;
}

}  // namespace

// Empties the mailbox of an answered job and returns what the cashier must be told. A flag of 0 or
// -1 changes nothing and gives an empty text; a refusal or a cheque answer is cleared silently, as
// it charged nothing.
QString TakeLateVanAnswer(VanJob job)
{
    const int flag = ReadVanJobFlag(job);
    if (flag != 1 && flag != 2)
        return {};
    // Has to be read before ForgetAbandonedVanJob below, or the sale the approval belongs to could
    // no longer be named.
    const std::optional<VanJobRecord> left = leftJobOf(job);
    WriteVanJobFlag(job, -1);
    ForgetAbandonedVanJob(job);
    if (flag != 1 || (job != VanJob::Card && job != VanJob::Money))
        return {};
    // Without a record the owner is unknown, so that case goes on to the general text, which asks
    // for both terminal and sale to be checked.
    if (left && !ofSaleOnScreen(*left)) {
        // Its sale is not the one being paid, and the mailbox is needed: the approval cannot be
        // tied to a sale any more and is cancelled at the terminal.
        const VanMailboxAnswer a = journalLateApproval(
            job, QStringLiteral(" 요청:") + left->amount.toString() + QStringLiteral(" 판매:") + left->wrtDate + u' ' +
                     left->wrtTime + QStringLiteral(" 결정:다른 판매의 요청으로 받지 않음"));
        return QStringLiteral(
                   "* 이전 %1 승인요청이 창을 닫은 뒤 승인되었습니다 (승인번호 %2, 금액 %3원) : 이 판매의 승인이 "
                   "아닙니다.\n단말기에서 취소하세요 !")
            .arg(VanJobName(job), a.cmitNo, lateAmountText(a));
    }
    const VanMailboxAnswer a = journalLateApproval(job, {});
    return QStringLiteral(
               "* 이전 %1 승인요청이 창을 닫은 뒤 승인되었습니다 !\n승인번호 %2, 금액 %3\n단말기와 매출을 확인하세요.")
        .arg(VanJobName(job), a.cmitNo, lateAmountText(a));
}

// True for an approval whose record names another sale. OpenVanJob then leaves it in the mailbox;
// without a record the result is false and the approval is taken out and reported.
bool LateVanApprovalKept(VanJob job)
{
    if (!LateVanApproval(job))
        return false;
    const std::optional<VanJobRecord> left = leftJobOf(job);
    return left && !ofSaleOnScreen(*left);
}

// Only flag 1 of a card or cash-receipt job counts, the two kinds where an approval moves money.
bool LateVanApproval(VanJob busy)
{
    return (busy == VanJob::Card || busy == VanJob::Money) && ReadVanJobFlag(busy) == 1;
}

namespace {

// The job left (this run) whose late approval of that kind waits in the mailbox for the sale
// being paid, if any.
std::optional<VanJobRecord> leftJobOfSale(VanJob job)
{
    // Three conditions must hold: an approval in the mailbox, a record of the same kind, and that
    // record naming the sale on screen. Each late-approval function for the current sale builds on
    // this test.
    if (!LateVanApproval(job))
        return std::nullopt;
    std::optional<VanJobRecord> left = leftJobOf(job);
    if (!left || !ofSaleOnScreen(*left))
        return std::nullopt;
    return left;
}

// What an approval in the mailbox is for: the amount it names, else the amount its job sent.
Currency approvedAmount(const VanMailboxAnswer& a, Currency sent)
{
    // A zero is treated like a missing amount: mailbox 0 with 5000 sent gives 5000, while mailbox
    // 4500 with 5000 sent gives 4500.
    return a.hasAmount && !a.amount.isZero() ? a.amount : sent;
}

}  // namespace

bool LateVanApprovalWaits(VanJob job) { return leftJobOfSale(job).has_value(); }

std::optional<Currency> LateVanApprovalOfSale(VanJob job)
{
    const std::optional<VanJobRecord> left = leftJobOfSale(job);
    if (!left)
        return std::nullopt;
    return approvedAmount(PeekVanAnswer(job), left->amount);
}

// The sentence about the present request appears only when its amount differs, for instance 10000
// asked against 8000 approved. If the approval is not of this sale, the amount falls back to the
// mailbox value or "?".
QString LateVanApprovalQuestion(VanJob job, std::optional<Currency> asked)
{
    const VanMailboxAnswer a = PeekVanAnswer(job);
    const std::optional<Currency> approved = LateVanApprovalOfSale(job);
    const QString amount = approved ? CurToMoneyStr(0, *approved) : lateAmountText(a);
    const QString now = asked && approved && *asked != *approved
                            ? QStringLiteral(" 이번 요청은 %1원입니다.").arg(CurToMoneyStr(0, *asked))
                            : QString();
    return QStringLiteral("* 이전 %1 승인요청이 창을 닫은 뒤 승인되었습니다 (승인번호 %2, 금액 %3원).%4 이 승인으로 "
                          "받을까요 ?")
        .arg(VanJobName(job), a.cmitNo, amount, now);
}

// A non-empty return means the approval has already been refused: journalled, flag at -1, record
// forgotten. The caller shows the text and must not go on to take the approval. Without the
// gfnVanCardTooLarge hook, no card approval is refused here.
QString RefuseLargerLateVanApproval(VanJob job)
{
    if (job != VanJob::Card || !gfnVanCardTooLarge)
        return {};
    const std::optional<VanJobRecord> left = leftJobOfSale(job);
    if (!left)
        return {};
    const VanMailboxAnswer a = PeekVanAnswer(job);
    const QString larger = gfnVanCardTooLarge(approvedAmount(a, left->amount), a.cmitNo, a.number);
    if (larger.isEmpty())
        return {};
    journalLateApproval(job, QStringLiteral(" 요청:") + left->amount.toString() +
                                 QStringLiteral(" 결정:결제할 금액보다 커서 받지 않음"));
    WriteVanJobFlag(job, -1);
    ForgetAbandonedVanJob(job);
    return larger;
}

// An empty return means the approval was taken for this sale; a text means it was not, and the
// cashier must cancel it at the terminal. The size check comes first and overrules a yes.
QString DecideLateVanApproval(VanJob job, bool take)
{
    if (const QString larger = RefuseLargerLateVanApproval(job); !larger.isEmpty())
        return larger;
    const std::optional<VanJobRecord> left = leftJobOfSale(job);
    const QString sent = left ? QStringLiteral(" 요청:") + left->amount.toString() : QString();
    // A yes alone is not enough: if the job cannot be resumed, the approval is journalled and
    // handled as refused.
    const bool taken = take && ResumeAbandonedVanJob(job);
    const VanMailboxAnswer a = journalLateApproval(
        job, sent + (taken ? QStringLiteral(" 결정:이 판매로 받음") : QStringLiteral(" 결정:받지 않음")));
    // The flag is left at 1 so that PollVanJob can still read the approval into the block.
    if (taken)
        return {};
    WriteVanJobFlag(job, -1);
    ForgetAbandonedVanJob(job);
    return QStringLiteral("* 승인번호 %1 (%2원)은 받지 않았습니다 : 단말기에서 취소하세요 !")
        .arg(a.cmitNo, lateAmountText(a));
}

// Reports a mismatch only when an approval names an amount other than the one sent. The comparison
// keeps the sign, so -5000 does not match 5000; an answer without an amount passes, as there is
// nothing to compare.
bool VanAnswerMatches(VanJob job, Currency sent)
{
    if (job != VanJob::Card && job != VanJob::Money)
        return true;
    if (ReadVanJobFlag(job) != 1)
        return true;  // a refusal charges nothing, whatever amount it names
    const VanMailboxAnswer a = PeekVanAnswer(job);
    return !a.hasAmount || a.amount == sent;
}

// Meant for use after VanAnswerMatches returned false, which ensures that the mailbox holds an
// amount; it is not checked again here.
QString VanAmountDiffersQuestion(VanJob job, Currency sent)
{
    const VanMailboxAnswer a = PeekVanAnswer(job);
    return QStringLiteral("* %1 요청 %2원에 %3원이 승인되었습니다 (승인번호 %4). 이 판매의 승인으로 받을까요 ?")
        .arg(VanJobName(job), CurToMoneyStr(0, sent), CurToMoneyStr(0, a.amount), a.cmitNo);
}

namespace {

// The approval in the mailbox of another amount than sent, journalled ("금액다른승인") with the decision.
void journalAmountDiffers(VanJob job, Currency sent, const VanMailboxAnswer& a, const QString& decision)
{
    JournalVanEvent(QStringLiteral("금액다른승인"),
                    VanJobName(job) + QStringLiteral(" 요청:") + sent.toString() + QStringLiteral(" 승인:") +
                        a.amount.toString() + QStringLiteral(" 승인번호:") + a.cmitNo +
                        (job == VanJob::Card ? QStringLiteral(" 카드:") : QStringLiteral(" 번호:")) + a.number +
                        QStringLiteral(" 결정:") + decision);
}

}  // namespace

// Counterpart of RefuseLargerLateVanApproval for a job whose sent amount the caller still knows,
// so no abandoned-job record is looked up or forgotten.
QString RefuseLargerVanAnswer(VanJob job, Currency sent)
{
    if (job != VanJob::Card || !gfnVanCardTooLarge || ReadVanJobFlag(job) != 1)
        return {};
    const VanMailboxAnswer a = PeekVanAnswer(job);
    const QString larger = gfnVanCardTooLarge(approvedAmount(a, sent), a.cmitNo, a.number);
    if (larger.isEmpty())
        return {};
    journalAmountDiffers(job, sent, a, QStringLiteral("결제할 금액보다 커서 받지 않음"));
    WriteVanJobFlag(job, -1);
    return larger;
}

// With a yes the flag stays at 1 for PollVanJob; otherwise it goes to -1, so that a later poll
// cannot book the refused approval.
QString DecideVanAmountDiffers(VanJob job, Currency sent, bool take)
{
    if (const QString larger = RefuseLargerVanAnswer(job, sent); !larger.isEmpty())
        return larger;
    const VanMailboxAnswer a = PeekVanAnswer(job);
    journalAmountDiffers(job, sent, a, take ? QStringLiteral("이 판매로 받음") : QStringLiteral("단말기에서 취소"));
    if (take)
        return {};
    WriteVanJobFlag(job, -1);
    return QStringLiteral("* 승인번호 %1 (%2원)은 받지 않았습니다 : 단말기에서 취소하세요 !")
        .arg(a.cmitNo, CurToMoneyStr(0, a.amount));
}

// The abandoned job is looked at first and may be of another kind than the one asked for: a left
// card job also blocks a cash receipt. It counts as busy even when already answered, which
// BusyVanJobAnswered then tells apart.
std::optional<VanJob> BusyVanMailbox(VanJob job)
{
    if (const std::optional<VanJobRecord> left = AbandonedVanJob())
        return left->job;
    if (ReadVanJobFlag(job) == 0)
        return job;
    return std::nullopt;
}

bool BusyVanJobAnswered(VanJob busy)
{
    const int flag = ReadVanJobFlag(busy);
    return flag == 1 || flag == 2;
}

// An answered job goes through TakeLateVanAnswer, which may return a text to show. An unanswered
// one is given up: journalled, forgotten and set to -1, which frees the mailbox for the next
// request.
QString EndBusyVanJob(VanJob busy, bool answered)
{
    if (answered)
        return TakeLateVanAnswer(busy);
    // Read before the record is forgotten, because the journal line takes the amount from it; a
    // record of another kind gives "?".
    const std::optional<VanJobRecord> left = AbandonedVanJob();
    JournalVanEvent(QStringLiteral("승인대기해제"),
                    VanJobName(busy) + QStringLiteral(" 금액:") +
                        (left && left->job == busy ? left->amount.toString() : QStringLiteral("?")) +
                        QStringLiteral(" 응답 없음: 단말기 대기 상태 확인"));
    ForgetAbandonedVanJob(busy);
    WriteVanJobFlag(busy, -1);
    return {};
}

QString VanBusyQuestion() { return QStringLiteral("* 이전 승인요청의 응답이 없습니다. 단말기가 대기 상태입니까 ?"); }

// Prepares the mailbox when a dialog opens and returns any text about an earlier answer, empty
// when there is none.
QString OpenVanJob(VanJob job)
{
    // A late approval of a job left for the sale being paid stays where it is: the dialog offers
    // it for the slot before any request is sent (a new one would charge the customer again).
    if (LateVanApprovalWaits(job) || LateVanApprovalKept(job))
        return {};
    // An answered flag, 1 or 2, is already reset in here, while a pending 0 passes through
    // untouched.
    const QString late = TakeLateVanAnswer(job);
    // A job still waiting ("0") keeps the mailbox busy: its answer is waited for before the next
    // request is written (TenderDialog::routeJob).
    if (ReadVanJobFlag(job) != 0)
        WriteVanJobFlag(job, -1);
    return late;
}

// Builds one text for all jobs taken over from an earlier run, sorted by two questions: is the job
// approved, and can its sale still be paid. Only an approval whose sale is gone is removed from
// the mailbox.
QString AdoptedVanJobsNotice() noexcept
{
    QStringList told;
    try {
        for (const AdoptedVanJob& adopted : TakeAdoptedVanJobs()) {
            const VanJobRecord& j = adopted.record;
            const SaleIdentity id{j.wrtDate, j.wrtTime};
            // Gone for good: written without this job's approval, or kept nowhere (no intent, no
            // held slip or payment copy names it): no payment of it will come again.
            const bool gone = id.empty() || JournalHoldsSale(id) || (!IntentNoOf(id) && HeldSlipsOf(id).empty());
            const QString job = VanJobText(j.job, j.amount);
            const QString sale = j.wrtDate + u' ' + j.wrtTime;
            // Still pending, so flag and record stay as they are and the answer can yet arrive.
            if (!adopted.approved) {
                told << (gone ? QStringLiteral(
                                    "* %1 승인요청을 단말기가 아직 처리 중이나 그 판매(%2)가 없습니다 : 승인되면 "
                                    "단말기에서 취소하세요 !")
                                    .arg(job, sale)
                              : QStringLiteral("* %1 승인요청을 단말기가 아직 처리 중입니다 (요청 %2).\n승인되면 그 "
                                               "판매(%3)를 다시 계산할 때 이 승인으로 받을 수 있습니다 !")
                                    .arg(job, j.time, sale));
                continue;
            }
            // The sale can still be paid, so the approval is only announced; flag and record stay
            // for LateVanApprovalWaits to find when that sale is on screen again.
            if (!gone) {
                const VanMailboxAnswer a = PeekVanAnswer(j.job);
                told << QStringLiteral("* %1 승인요청이 프로그램이 꺼져 있는 동안 승인되었습니다 (승인번호 %2, 금액 "
                                       "%3원).\n그 판매(%4)를 다시 계산할 때 이 승인으로 받으세요 !")
                            .arg(job, a.cmitNo, lateAmountText(a), sale);
                continue;
            }
            // No sale is left to take the approval, so the journal line keeps its details before
            // the flag and the record are cleared.
            const VanMailboxAnswer a =
                journalLateApproval(j.job, QStringLiteral(" 요청:") + j.amount.toString() + QStringLiteral(" 판매:") +
                                               sale + QStringLiteral(" 결정:판매 없음으로 받지 않음"));
            WriteVanJobFlag(j.job, -1);
            ForgetAbandonedVanJob(j.job);
            told << QStringLiteral("* %1 승인요청이 프로그램이 꺼져 있는 동안 승인되었으나 (승인번호 %2, 금액 %3원) 그 "
                                   "판매(%4)가 없습니다 : 단말기에서 취소하세요 !")
                        .arg(job, a.cmitNo, lateAmountText(a), sale);
        }
    } catch (...) {
        // Lines gathered before the exception are still returned, since told is declared outside
        // the try block.
        platform::logCaughtError("telling the jobs an earlier run left in the mailbox");
    }
    return told.join(u'\n');
}

QString VanJobPendingQuestion() { return QStringLiteral("* 승인 요청 중입니다. 결과를 기다리지 않고 닫을까요 ?"); }

// Call it while the block still holds the request, as the journalled amount comes from there. No
// flag is written here, so an answer arriving later can still be found as a late one.
void AbandonVanJob(VanJob job)
{
    JournalVanEvent(QStringLiteral("승인대기중단"),
                    VanJobName(job) + QStringLiteral(" 금액:") + VanJobAmount(job).toString());
    VanJobAbandoned();
}
