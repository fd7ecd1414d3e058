#include "counter/untEntryFKeys.h"

#include "backoffice/untDlvSelt.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/untCodeEntry.h"
#include "counter/untCustomerSel.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSlipRestore.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "platform/CaughtError.h"
#include "platform/ReentryGuard.h"
#include "printing/untPrinter_Copies.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <functional>
#include <optional>

namespace {

constexpr int DropSound = 48;

void showError(const QString& text) { callHook(gSaleHooks.showError, text); }
bool saleHasLines() { return CountSaleLines() > 0; }
int askYesNo(const QString& q) { return gSdiLaunchers.askYesNo ? gSdiLaunchers.askYesNo(q) : 0; }

// "(customer name,partner name)" of the slip titles.
QString partiesTitle(const QString& title)
{
    return title + u'(' + CstCodeBuf.GsCcdName + u',' + TrsCodeBuf.GsTcdName + u')';
}

QString slipKeyText(const QString& date, int chtNo)
{
    return QStringLiteral("전표번호:") + date + u'-' + QString::number(chtNo);
}

// The line cleared, its deletion journalled, the gap closed; the marker goes with the last line.
void deleteLine(int line)
{
    GdsLineClear(line);
    ShowSaleLine(line, 0);
    CompactSaleLines(line);
}

// A held slip chosen in the picker: printed, or restored with the marker set.
void recallChosenHeld()
{
    const QString date = gsWatHelpChit;
    const int chtNo = giWatHelpChtNo;
    if (giWatHelpPrint != 0) {
        SdiHourglass hourglass;
        for (int i = 0; i < giWatPrintSu; ++i)
            gSdiPrints.watSlip(date, chtNo, 1);
        WritePosLog(903, QStringLiteral("대기출력"), slipKeyText(date, chtNo));
        return;
    }
    RecallHeldSlip(date, giWatHelpPosNo, chtNo);
}

template <void (*Action)()>
void once()
{
    static int busy = 0;
    platform::ReentryGuard entered(busy);
    if (entered)
        Action();
}

}  // namespace

void RecallHeldSlip(const QString& date, int posNo, int chtNo)
{
    // A payment copy left by a crash stands for a sale whose write may have begun: that attempt is
    // settled before the copy comes back, so that the sale is never paid a second time.
    if (posNo == 0 && !SettleAttemptOfPaymentCopy(FullDate8(date), chtNo))
        return;
    // A held slip's or a payment copy's goods are the sale it was kept for: they come back under
    // its identity, so that its payment is that sale's (one write time from its first attempt to
    // its finish) and a card job left for it in the IC program is its own.
    SaleIdentity copyOf = posNo == 0 ? HeldSlipIdentity(FullDate8(date), chtNo) : SaleIdentity{};
    if (posNo != 0) {
        LoadWatSlipAll(date, posNo, chtNo);
        WritePosLog(5, QStringLiteral("대기복원(전체)"), WatGodsLogText(), date, chtNo, posNo);
    } else {
        LoadWatSlip(date, chtNo);
        WritePosLog(5, QStringLiteral("대기복원"), WatGodsLogText(), date, chtNo, 0);
    }
    gsWdpDate = FullDate8(date);
    giWdpChtNo = chtNo;
    giWdpPosNo = posNo;
    // A payment's copy left by a crash stands for the held slip its sale was recalled from: that
    // slip is the one disposed of once the sale is paid (the copy goes with the payment's intent).
    if (posNo == 0 && WatChitCsBuf.GiWctSss9 == 2 && WatChitCsBuf.GiWctSss2 != 0) {
        gsWdpDate = QString::number(WatChitCsBuf.GiWctSss1);
        giWdpChtNo = WatChitCsBuf.GiWctSss2;
        giWdpPosNo = WatChitCsBuf.GiWctSss4;
    }
    // This counter's own held slip recalled through the shop's list names its sale as well.
    if (posNo != 0 && posNo == giSetPosNo && WatChitCsBuf.GiWctSss5 != 0)
        copyOf = {QString::number(WatChitCsBuf.GiWctSss5),
                  QStringLiteral("%1").arg(WatChitCsBuf.GiWctSss6, 6, 10, QChar(u'0'))};
    // A slip of a sale the journal holds (written through another copy) is no longer that sale.
    if (!copyOf.empty() && JournalHoldsSale(copyOf))
        copyOf = {};
    if (!copyOf.empty() && CountSaleLines() > 0) {
        gsSaleWrtDate = copyOf.date;
        gsSaleWrtTime = copyOf.time;
    }
    ShowRestoredHeld();
}

void OpenSeekPanel(int mode)
{
    giSeekMode = mode;
    callHook(gSdiLaunchers.openSeekPanel, mode);
}

void MoveLineUp()
{
    callHook(gSdiScreenHooks.parkFocus);
    giCurLine = std::max(giCurLine - 1, 1);
    FocusSaleGrid();
}

void SearchGoods() { OpenSeekPanel(1); }

void SearchCustomer()
{
    if (CstCodeBuf.GcCcdNo.isZero()) {
        OpenSeekPanel(2);
        if (giSetVan != 3 && SelectSignOnOff == 0)
            callHook(gSdiLaunchers.showSeekSignButton);
        return;
    }
    ClearCstCode();
    ClearTrsCode();
    ShowSaleParties();
    SaleLog(101, QStringLiteral("고객거래삭제"), QStringLiteral("F02"), 0);
    callHook(gSaleHooks.playWaveSound, DropSound);
    FocusSaleGrid();
}

void SearchPartner()
{
    if (TrsCodeBuf.GoTcdNo == 0) {
        OpenSeekPanel(3);
        return;
    }
    ClearTrsCode();
    ShowPartnerInfo();
    SaleLog(103, QStringLiteral("거래삭제"), QStringLiteral("F03"), 0);
    callHook(gSaleHooks.playWaveSound, DropSound);
    FocusSaleGrid();
}

void SaveDeliverySlip()
{
    if (!saleHasLines()) {
        OpenSeekPanel(9);
        return;
    }
    if (askYesNo(DeliveryQuestion) == 1) {
        SdiHourglass hourglass;
        callHook(gSdiScreenHooks.markEditCell, 0);
        SaveBdlSlip();
        const TBdlChitCs& b = BdlChitCsBuf;
        WritePosLog(301, partiesTitle(QStringLiteral("배달전표")), BdlGodsLogText(), b.GsBctDate, b.GoBctChtNo);
        gSdiPrints.dlvSlip(b.GsBctDate, b.GoBctChtNo, 0);
        ClearSale();
    }
    FocusSaleGrid();
}

void AddReceiptPoints()
{
    if (MarloMart8 != 0)
        showError(PointsForbiddenText);
    else if (giDbOnLine != 1)
        showError(PointsOnlineOnlyText);
    else if (CstCodeBuf.GcCcdKey.isZero())
        showError(PointsNeedCustomerText);
    else {
        OpenSeekPanel(8);
        return;
    }
    FocusSaleGrid();
}

void EditLinePrice()
{
    int line = giCurLine;
    if (!gSaleLines[line].inUse()) {
        if (line <= 1 || !gSaleLines[line - 1].inUse()) {
            FocusSaleGrid();
            return;
        }
        --line;
    }
    if (!LinePriceMayChange(line)) {
        FocusSaleGrid();
        return;
    }
    callHook(gSdiScreenHooks.parkFocus);
    giCurLine = line;
    callHook(gSdiScreenHooks.openPriceField);
}

void EditLineAmount(const QString& priceText)
{
    if (gSaleLines[giCurLine].inUse() && priceText.isEmpty() && LineAmountMayChange(giCurLine))
        callHook(gSdiScreenHooks.openAmountField);
    else
        FocusSaleGrid();
}

void CancelLineField()
{
    FocusSaleGrid();
    GoToFreeLine();
}

void SearchCashReceipt() { OpenSeekPanel(6); }

void OpenDrawerKey()
{
    {
        SdiHourglass hourglass;
        gSdiPrints.drawerOpen(1);
        SaleLog(6, poslog::DrawerOpen, {}, giCurLine);
    }
    FocusSaleGrid();
}

void DeleteCurrentLine()
{
    callHook(gSdiScreenHooks.parkFocus);
    deleteLine(giCurLine);
    ClearRestoredHeldIfEmpty();
    FocusSaleGrid();
}

void DeleteLineAbove()
{
    callHook(gSdiScreenHooks.parkFocus);
    if (giCurLine > 1) {
        --giCurLine;
        deleteLine(giCurLine);
    } else if (!saleHasLines()) {
        callHook(gSdiScreenHooks.showTotals, QString(), QString(), QString(), QString());
        if (!CstCodeBuf.GcCcdNo.isZero())
            SaleLog(101, QStringLiteral("고객거래삭제"), QStringLiteral("F10"), 0);
        else if (TrsCodeBuf.GoTcdNo != 0)
            SaleLog(103, QStringLiteral("거래삭제"), QStringLiteral("F10"), 0);
        ClearCstCode();
        ClearTrsCode();
        ShowSaleParties();
        callHook(gSaleHooks.playWaveSound, DropSound);
    }
    ClearRestoredHeldIfEmpty();
    FocusSaleGrid();
}

void VerifyCheque()
{
    giSupyoOk = 0;
    callHook(gPaymentHooks.showSupyoFrm);
    FocusSaleGrid();
}

void StartReturn()
{
    if (!saleHasLines()) {
        OpenSeekPanel(5);
        return;
    }
    showError(ReturnRefusedText);
    FocusSaleGrid();
}

void LoadSlip()
{
    if (!saleHasLines()) {
        OpenSeekPanel(4);
        return;
    }
    showError(LoadSlipRefusedText);
    FocusSaleGrid();
}

void ReprintReceipt()
{
    giSeekMode = 0;
    giPanHelpSelt = 0;
    gsPanHelpChit = gsWorkDate;
    giPanHelpChtNo = 0;
    callHook(gSdiLaunchers.showPanHelp);
    if (!gsPanHelpChit.isEmpty() && giPanHelpChtNo != 0) {
        SdiHourglass hourglass;
        // The print consumes the issue date.
        const QString title =
            gsPanHelpPrtDate.isEmpty() ? QStringLiteral("영수증출력") : QStringLiteral("영수증출력Dt");
        const QString date = gsPanHelpChit;
        const int chtNo = giPanHelpChtNo;
        gSdiPrints.receipt(date, chtNo, 1);
        WritePosLog(903, title, slipKeyText(date, chtNo));
    }
    FocusSaleGrid();
}

void HoldOrRecallSale()
{
    if (saleHasLines()) {
        platform::ReentryGuard busy(giScreenBusy);
        if (!busy)
            return;
        SdiHourglass hourglass;
        callHook(gSdiScreenHooks.markEditCell, 0);
        SaveWatSlip(0);
        const TWatChitCs& w = WatChitCsBuf;
        WritePosLog(4, partiesTitle(QStringLiteral("대기저장")), WatGodsLogText(), w.GsWctDate, w.GoWctChtNo);
        AutoDeleteWatSlip();
        ClearSale();
    } else {
        giSeekMode = 0;
        gsWatHelpChit = gsWorkDate;
        giWatHelpChtNo = 0;
        giWatHelpPosNo = 0;
        giWatHelpPrint = 0;
        giDlvSeltDone = 0;
        callHook(gSdiLaunchers.showWatHelp);
        callHook(gSdiScreenHooks.markEditCell, 0);
        if (giWatHelpChtNo != 0) {
            recallChosenHeld();
        } else if (giDlvSeltDone == 1) {
            SdiHourglass hourglass;
            gSdiPrints.dlvSlip(BdlChitCsBuf.GsBctDate, BdlChitCsBuf.GoBctChtNo, 0);
        }
    }
    FocusSaleGrid();
}

namespace {

// The screen's sale as a credit sale to its partner, in the slip buffers.
// False when the sale can take no identity (every second of the day taken): nothing is made.
bool creditSlipFromScreen()
{
    if (!ScreenToPanChit())
        return false;
    ClearPanMoneyCs();
    // The slip copy the intent keys the sale by (the payment dialog makes one for its sale).
    PanChitCsBuf3 = PanChitCsBuf;
    TPanChitCs& h = PanChitCsBuf;
    h.GcPctTrsYMisu = gcTmsCarry;
    h.GcPctTrsCMisu = gcTmsNow;
    h.GcPctOisang = h.GcPctHab;
    h.GcPctTrsNMisu = h.GcPctTrsCMisu + h.GcPctOisang;
    return true;
}

}  // namespace

bool CreditSaleRetriesItsAttempt() noexcept
{
    if (gsSaleWrtTime.isEmpty())
        return false;
    const SaleIdentity id{gsSaleWrtDate, gsSaleWrtTime};
    try {
        // The writer writes such an attempt from its intent alone, whatever the screen holds (and
        // the screen of a frozen sale cannot change): only its kind is asked.
        if (SaleIntentCommit(id) < kSaleOutcomeUnknown)
            return false;
        const std::optional<Currency> credit = IntentCreditAmount(id);
        return credit && !credit->isZero() && creditSlipFromScreen();
    } catch (...) {
        platform::logCaughtError("asking whether the sale's earlier attempt was a credit sale");
        return false;
    }
}

namespace {

// A credit sale not written: its main commit's outcome may be unknown (the sale may be on the main
// database, and Ins again writes it once), or nothing of it was written.
QString creditFailureText() noexcept
{
    try {
        if (!gsSaleWrtTime.isEmpty() && SaleIntentCommit({gsSaleWrtDate, gsSaleWrtTime}) >= kSaleOutcomeUnknown)
            return CreditWriteUnknownText;
    } catch (...) {
        platform::logCaughtError("reading the outcome of a credit sale's write");
        return CreditWriteUnknownText;
    }
    return CreditWriteFailedText;
}

}  // namespace

void CreditSale()
{
    if (!saleHasLines()) {
        if (MarloMart9 == 0) {
            OpenSeekPanel(7);
            return;
        }
        showError(CreditDepositForbiddenText);
    } else if (MarloMart5 != 0) {
        showError(CreditForbiddenText);
    } else if (TrsCodeBuf.GcTcdKey.isZero()) {
        showError(CreditNeedsPartnerText);
    } else if (FinishUnfinishedSaleFirst()) {
        // Another sale's payment was left unfinished: resumed first, this one waits.
    } else if (const ScreenSaleWatch sale; askYesNo(CreditQuestion) == 1 && sale.kept()) {
        int written = 0;
        {
            SdiHourglass hourglass;
            callHook(gSdiScreenHooks.markEditCell, 0);
            if (!creditSlipFromScreen()) {
                showError(NoSaleIdentityText);
                FocusSaleGrid();
                return;
            }
            giCashMode = 0;
            try {
                written = gPaymentHooks.writePanSale ? gPaymentHooks.writePanSale() : WritePanSale();
            } catch (const std::exception&) {
                // The sale stays on the screen under its identity: the next try is the same sale.
                platform::logCaughtError("writing a credit sale");
                written = 0;
            }
        }
        if (!sale.kept()) {
            // Finished meanwhile by its one finish (the timer's), which told the cashier.
        } else if (written == 1) {
            SdiHourglass hourglass;
            const TPanChitCs& h = PanChitCsBuf;
            gsLastChitDate = h.GsPctDate;
            giLastChtNo = h.GoPctChtNo;
            // The sale is written: it leaves the screen whatever fails after it.
            bool failed = false;
            const auto step = [&failed](const char* what, const std::function<void()>& work) {
                try {
                    work();
                } catch (const std::exception&) {
                    platform::logCaughtError(what);
                    failed = true;
                }
            };
            // Its lines join the event log's waiting rows when they cannot be written now.
            step("journalling a credit sale", [&] {
                WritePosLogOrKeep(9, QStringLiteral("계산시작"),
                                  QStringLiteral("외상 ") + CustomerLogPart() + u' ' + PartnerLogPart());
                WritePosLogOrKeep(9, QStringLiteral("계산완결"), QStringLiteral("외상판매:") + h.GcPctHab.toString(),
                                  h.GsPctDate, h.GoPctChtNo);
            });
            step("printing a credit sale", [&] { gSdiPrints.receipt(h.GsPctDate, h.GoPctChtNo, 0); });
            step("clearing the sale", [] { ClearSale(); });
            SaleFinishRan(gsLastChitDate, giLastChtNo);
            if (failed) {
                GdsLineClear(0);
                showError(SaleFinishFailedText);
            }
        } else {
            showError(creditFailureText());
        }
    }
    FocusSaleGrid();
}

void PrintScreenSlip()
{
    if (saleHasLines()) {
        giPrtPrintSu = 0;
        giPrintSuSel = 4;
        const ScreenSaleWatch sale;
        callHook(gSdiLaunchers.showPrintSu);
        if (giPrtPrintSu > 0 && sale.kept()) {
            SdiHourglass hourglass;
            SavePrtSlip();
            const TPrtChitCs& p = PrtChitCsBuf;
            WritePosLog(201, partiesTitle(QStringLiteral("화면출력")), PrtGodsLogText(), p.GsPrtDate, p.GoPrtChtNo);
            for (int i = 0; i < giPrtPrintSu; ++i)
                gSdiPrints.prtSlip(p.GsPrtDate, p.GoPrtChtNo, 0);
        }
    }
    FocusSaleGrid();
}

void CompactSaleLines(int line)
{
    if (line <= 0 || line >= SaleLineMax || !gSaleLines[line + 1].inUse())
        return;
    for (int j = line; j < SaleLineMax; ++j) {
        gSaleLines[j] = gSaleLines[j + 1];
        if (gSaleLines[j + 1].gcLineGdsKey.isZero()) {
            ShowAllSaleLines();
            return;
        }
    }
    GdsLineClear(SaleLineMax);
    ShowAllSaleLines();
}

void InstallEntryFKeys()
{
    EntryKeyActions& a = gEntryKeyActions;
    a.MoveLineUp = &once<&MoveLineUp>;
    a.SearchGoods = &once<&SearchGoods>;
    a.SearchCustomer = &once<&SearchCustomer>;
    a.SearchPartner = &once<&SearchPartner>;
    a.SaveDeliverySlip = &once<&SaveDeliverySlip>;
    a.AddReceiptPoints = &once<&AddReceiptPoints>;
    a.EditLinePrice = &once<&EditLinePrice>;
    a.SearchCashReceipt = &once<&SearchCashReceipt>;
    a.OpenDrawerKey = &once<&OpenDrawerKey>;
    a.DeleteCurrentLine = &once<&DeleteCurrentLine>;
    a.DeleteLineAbove = &once<&DeleteLineAbove>;
    a.VerifyCheque = &once<&VerifyCheque>;
    a.StartReturn = &once<&StartReturn>;
    a.ReprintReceipt = &once<&ReprintReceipt>;
    a.HoldOrRecallSale = &once<&HoldOrRecallSale>;
    a.CreditSale = &once<&CreditSale>;
    a.PrintScreenSlip = &once<&PrintScreenSlip>;
    a.LoadSlip = &once<&LoadSlip>;
    a.CancelLineQty = &once<&CancelLineField>;
    a.CancelLinePrice = &once<&CancelLineField>;
    a.CancelLineAmount = &once<&CancelLineField>;
    a.SpaceOnEntryLine = &once<&StartPayment>;
}
