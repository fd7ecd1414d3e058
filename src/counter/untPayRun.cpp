#include "counter/untPayRun.h"

#include "backoffice/untPanHelp.h"
#include "counter/untCustomerSel.h"
#include "counter/untDisplayCst.h"
#include "counter/untEventLog.h"
#include "counter/untPanSlip.h"
#include "counter/untPanSnapshot.h"
#include "counter/untPanWrite.h"
#include "counter/untPanme.h"
#include "counter/untSaleHooks.h"
#include "counter/untSaleLines.h"
#include "counter/untSaleTotals.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/ReentryGuard.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "records/untChtType.h"

using platform::ReentryGuard;

namespace {

QString plainWon(Currency v) { return v.toString(); }

// "판매금액:12000[ 영수증X]" of the paid slip.
QString paidDetail()
{
    QString d = QStringLiteral("판매금액:") + plainWon(PanChitCsBuf.GcPctHab);
    if (giCashPrintNot == 1)
        d += QStringLiteral(" 영수증X");
    return d;
}

void logStart(const QString& kind)
{
    WritePosLog(9, QStringLiteral("계산시작"), kind + u' ' + CustomerLogPart() + u' ' + PartnerLogPart());
}

void showCash() { callHook(gSdiLaunchers.showCash); }

bool paid() { return giCashMode == 1; }

void rememberLastSlip()
{
    gsLastChitDate = PanChitCsBuf.GsPctDate;
    giLastChtNo = PanChitCsBuf.GoPctChtNo;
}

// A paid return or credit payment journalled with its snapshot, or the cancel.
void logSlipOutcome()
{
    if (paid()) {
        const TPanChitCs& h = PanChitCsBuf;
        WritePosLog(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo, 0, PanChitToText());
        rememberLastSlip();
    } else {
        WritePosLog(9, QStringLiteral("계산취소"), {});
    }
}

void focusGrid() { callHook(gSaleHooks.focus, SaleFocus::Grid); }

void showParties()
{
    callHook(gCustomerHooks.customerShown);
    ShowPartnerInfo();
}

// The paid sale leaves the screen; its total, received and change stay shown until the next line.
void showFinishedSale()
{
    const TPanChitCs& h = PanChitCsBuf;
    const Currency hab = h.GcPctHab, recv = h.GcPctRGum, send = h.GcPctCGum;
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    showParties();
    ShowAllSaleLines();
    giCdpClearOnce = 1;
    callHook(gSdiScreenHooks.showTotals, CurToMoneyStr(0, hab), QString(), CurToMoneyStr(0, recv),
             CurToMoneyStr(0, send));
    focusGrid();
    giCurLine = 1;
}

}  // namespace

QString CustomerLogPart()
{
    if (CstCodeBuf.GcCcdNo.isZero())
        return {};
    return StrTrim(QStringLiteral("고객:") + CstCodeBuf.GcCcdNo.toString() + u':' + CstCodeBuf.GsCcdName);
}

QString PartnerLogPart()
{
    if (TrsCodeBuf.GoTcdNo == 0)
        return {};
    return StrTrim(QStringLiteral("거래:") + QString::number(TrsCodeBuf.GoTcdNo) + u':' + TrsCodeBuf.GsTcdName);
}

bool PanmeLimitExceeded()
{
    const Currency limit = Currency::fromWhole(PanmeLimitWon);
    return CountSaleLines() > 0 && giSetPanmeLimit == 0 && (gcTotHab > limit || gcTotHab < -limit);
}

void StartPayment()
{
    // A second start while the dialog is open would overwrite the slip being paid.
    if (giPayBusy == 0 && CountSaleLines() > 0) {
        bool allowed = true;
        if (PanmeLimitExceeded()) {
            const QString code =
                gSdiLaunchers.askCode ? gSdiLaunchers.askCode(PanmeLimitTitle, PanmeLimitPrompt) : QString();
            allowed = code == PanmeLimitCode;
        }
        if (allowed) {
            ScreenToPanChit();
            PaySale();
        }
    }
    GoToFreeLine();
}

void PaySale()
{
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    SaveWavSetting(QStringLiteral("giSetWavCard"),
                   CstCodeBuf.GcCcdKey.isZero() ? QStringLiteral("1") : QStringLiteral("0"));
    SaveWavSetting(QStringLiteral("giSetWavAmt"), plainWon(gcTotHab < Currency() ? -gcTotHab : gcTotHab));
    {
        SdiHourglass hourglass;
        SaveWatSlip(1);
        gsPayWatDate = WatChitCsBuf.GsWctDate;
        giPayWatChtNo = WatChitCsBuf.GoWctChtNo;
    }
    giCashMode = 0;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    logStart(QStringLiteral("판매"));
    try {
        showCash();
    } catch (...) {
        // The payment copy goes whatever the dialog did; the error goes on.
        try {
            RemoveWatSlip(gsPayWatDate, giPayWatChtNo);
        } catch (const std::exception&) {
            platform::logCaughtError("removing the payment's held copy");
        }
        throw;
    }
    SdiHourglass hourglass;
    RemoveWatSlip(gsPayWatDate, giPayWatChtNo);
    if (!paid()) {
        WritePosLog(9, QStringLiteral("계산취소"), {});
        return;
    }
    callHook(gSdiScreenHooks.markEditCell, 0);
    const TPanChitCs& h = PanChitCsBuf;
    WritePosLog(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo, 0, PanChitToText());
    SaveWavSetting(QStringLiteral("giSetWavEnd"), QStringLiteral("1"));
    rememberLastSlip();
    AutoDeleteWatSlip();
    ClearRestoredHeld();
    showFinishedSale();
}

void PayReturnSlip()
{
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    CopySlipDate();
    NegateSale();
    giCashMode = -1;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    logStart(QStringLiteral("반품"));
    showCash();
    logSlipOutcome();
    focusGrid();
}

void PayCreditDeposit()
{
    if (giDbOnLine == 2 && CountPanChit(0, gsPanHelpChit, giPanHelpChtNo) != 1) {
        callHook(gSaleHooks.showError, UnsentSlipMissingText);
        focusGrid();
        return;
    }
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    CopySlipDate();
    PanChitCsBuf.GcPctOisang = Currency();
    giCashMode = -2;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    logStart(QStringLiteral("외입"));
    showCash();
    logSlipOutcome();
    focusGrid();
}

void ResumeOpenSale()
{
    struct ResumeEnds {
        ~ResumeEnds() { giCashResume = 0; }
    } resumeEnds;
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    // A write already begun is looked up on the main database by the sale's write time: the
    // sale keeps it, so that the look-up finds a sale the last run wrote there.
    const bool writeBegun = PendingSaleCommit() >= kSaleWriteBegun;
    if (ResumePendingSale() == 1) {
        if (!writeBegun)
            CopySlipDate();
        WritePosLog(9, QStringLiteral("계산시작"), QStringLiteral("미결"));
        showCash();
        SdiHourglass hourglass;
        if (paid()) {
            const TPanChitCs& h = PanChitCsBuf;
            WritePosLog(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo);
            rememberLastSlip();
            showFinishedSale();
        } else {
            WritePosLog(9, QStringLiteral("계산취소"), {});
        }
    }
    GoToFreeLine();
}

void AutoDeleteWatSlip()
{
    if (gsWdpDate.isEmpty() || giWdpChtNo == 0)
        return;
    const int year = StrToLng(StrMid(gsWdpDate, 1, 4));
    const int mon = StrToLng(StrMid(gsWdpDate, 5, 2));
    const int day = StrToLng(StrMid(gsWdpDate, 7, 2));
    const QString detail = QStringLiteral("대기삭제(자동)");
    if (giWdpPosNo == 0) {
        CloseWatChitCs(year, mon, day, giWdpChtNo);
        WritePosLog(11, QStringLiteral("대기삭제"), detail, gsWdpDate, giWdpChtNo);
    } else if (giDbOnLine == 1) {
        DeleteTemChitWithGods(year, mon, day, giWdpPosNo, giWdpChtNo);
        WritePosLog(11, QStringLiteral("대기삭제[%1]").arg(giWdpPosNo), detail, gsWdpDate, giWdpChtNo);
    }
}

void ClearRestoredHeld()
{
    giWdpPosNo = 0;
    gsWdpDate.clear();
    giWdpChtNo = 0;
    ShowRestoredHeld();
}

void ClearRestoredHeldIfEmpty()
{
    if (CountSaleLines() == 0)
        ClearRestoredHeld();
}

void ShowRestoredHeld()
{
    QString number = giWdpChtNo != 0 ? QString::number(giWdpChtNo) : QString();
    if (giWdpPosNo != 0)
        number += QStringLiteral("[%1]").arg(giWdpPosNo);
    callHook(gSdiScreenHooks.showRestoredHeld, gsWdpDate, number);
}

void ClearSale()
{
    ClearRestoredHeld();
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    showParties();
    ShowAllSaleLines();
    callHook(gSdiScreenHooks.showTotals, QString(), QString(), QString(), QString());
    giCurLine = 1;
}
