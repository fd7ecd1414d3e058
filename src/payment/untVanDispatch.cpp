#include "payment/untVanDispatch.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "sale/untEventLog.h"

#include <exception>

namespace {

QString jobName(VanJob job)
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

struct Messages {
    QString& m1;
    QString& m2;
    QString& m3;
};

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
    std::unique_ptr<IVanAdapter> adapter = MakeVanAdapter(giSetVan);
    if (!adapter)
        return 0;
    try {
        const int result = call(*adapter);
        return result == 1 || result == 2 ? result : 0;
    } catch (const std::exception& e) {
        platform::logCaughtError("running a VAN job");
        const Messages m = messagesOf(job);
        m.m1 = QStringLiteral("Err");
        m.m2 = VanOutcomeUnknownText();
        m.m3 = VanCheckTerminalText();
        JournalVanEvent(VanOutcomeUnknownTitle(), jobName(job) + QStringLiteral(" 금액:") +
                                                      VanJobAmount(job).toString() + QStringLiteral(" 오류:") +
                                                      StrLeftH(QString::fromLocal8Bit(e.what()), 60));
        return 2;
    }
}

}  // namespace

VanRoute VanJobRoute()
{
    if (giTicStarted == 1)
        return VanRoute::Mailbox;
    return giSetVan == 9 ? VanRoute::NiceWindow : VanRoute::ApprovalWindow;
}

int CallVanWindow(const std::function<int()>& hook) { return hook ? hook() : 0; }

int CardCmitExecute(const VanJobEvents& events)
{
    gcVanCardAbsHab = CurAbs(giSetVanCardHab);
    gcVanCardChtNo = Currency(PanChitCsBuf.GoPctChtNo);
    VanTaxOptionScope tax(giSetVanCardBuga, giSetVanCardHab, giSetVanCardTaxSelt);
    giVanCardRet = runAdapter(VanJob::Card, [&](IVanAdapter& a) { return a.card(events); });
    return giVanCardRet;
}

int MoneyCmitExecute(const VanJobEvents& events)
{
    VanTaxOptionScope tax(giSetVanMoneyBuga, giSetVanMoneyHab, giSetVanCardTaxSelt);
    giVanMoneyRet = runAdapter(VanJob::Money, [&](IVanAdapter& a) { return a.cashReceipt(events); });
    return giVanMoneyRet;
}

int SupyoCmitExecute(const VanJobEvents& events)
{
    giVanSupyoRet = runAdapter(VanJob::Supyo, [&](IVanAdapter& a) { return a.cheque(events); });
    return giVanSupyoRet;
}

void CutVanMessages(VanJob job)
{
    if (job != VanJob::Card && job != VanJob::Money)
        return;
    const Messages m = messagesOf(job);
    for (QString* text : {&m.m1, &m.m2, &m.m3})
        *text = StrLeftH(*text, 20);
}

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

QString TakeLateVanAnswer(VanJob job)
{
    const int flag = ReadVanJobFlag(job);
    if (flag != 1 && flag != 2)
        return {};
    WriteVanJobFlag(job, -1);
    if (flag != 1 || (job != VanJob::Card && job != VanJob::Money))
        return {};
    const VanMailboxAnswer a = PeekVanAnswer(job);
    JournalVanEvent(QStringLiteral("늦은승인"),
                    jobName(job) + QStringLiteral(" 승인번호:") + a.cmitNo + QStringLiteral(" 승인일자:") + a.cmitDate +
                        QStringLiteral(" 금액:") + (a.hasAmount ? a.amount.toString() : QStringLiteral("?")) +
                        (job == VanJob::Card ? QStringLiteral(" 카드:") : QStringLiteral(" 번호:")) + a.number);
    return QStringLiteral(
               "* 이전 %1 승인요청이 창을 닫은 뒤 승인되었습니다 !\n승인번호 %2, 금액 %3\n단말기와 매출을 확인하세요.")
        .arg(jobName(job), a.cmitNo, a.hasAmount ? CurToMoneyStr(0, a.amount) : QStringLiteral("?"));
}

bool VanAnswerMatches(VanJob job, Currency sent)
{
    if (job != VanJob::Card && job != VanJob::Money)
        return true;
    const VanMailboxAnswer a = PeekVanAnswer(job);
    return !a.hasAmount || a.amount == sent;
}

QString OpenVanJob(VanJob job)
{
    const QString late = TakeLateVanAnswer(job);
    WriteVanJobFlag(job, -1);
    return late;
}

QString VanJobPendingQuestion() { return QStringLiteral("* 승인 요청 중입니다. 결과를 기다리지 않고 닫을까요 ?"); }

void AbandonVanJob(VanJob job)
{
    JournalVanEvent(QStringLiteral("승인대기중단"),
                    jobName(job) + QStringLiteral(" 금액:") + VanJobAmount(job).toString());
}
