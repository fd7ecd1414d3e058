#include "counter/untSlipRestore.h"

#include "backoffice/untPanHelp.h"
#include "counter/untCodeEntry.h"
#include "counter/untCustomerSel.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untMoneyTender.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <QDebug>

#include <stdexcept>
#include <vector>

namespace {

// giScreenBusy 1 while it lives, then as it was.
class ScreenBusy {
public:
    ScreenBusy() : before_(giScreenBusy) { giScreenBusy = 1; }
    ~ScreenBusy() { giScreenBusy = before_; }
    ScreenBusy(const ScreenBusy&) = delete;
    ScreenBusy& operator=(const ScreenBusy&) = delete;

private:
    int before_;
};

struct Ymd {
    QString date8;
    int year, mon, day;
};

Ymd ymdOf(const QString& date)
{
    const QString d = FullDate8(date);
    return {d, StrToLng(StrMid(d, 1, 4)), StrToLng(StrMid(d, 5, 2)), StrToLng(StrMid(d, 7, 2))};
}

// The slip read by `read` (true: exactly one header) put on the emptied screen: its customer,
// its partner and its lines with a goods key.
template <class Header, class Lines, class Read>
void restoreSlip(const QString& title, const QString& prefix, const QString& date, int chtNo, const Header& header,
                 const Lines& lines, Read read)
{
    ScreenBusy busy;
    const Ymd d = ymdOf(date);
    WritePosLog(904, title, prefix + u':' + d.date8 + u'-' + QString::number(chtNo));
    SdiHourglass hourglass;
    callHook(gSdiScreenHooks.markEditCell, 0);
    callHook(gSdiScreenHooks.showTotals, QString(), QString(), QString(), QString());
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    callHook(gCustomerHooks.customerShown);
    ShowPartnerInfo();
    if (read(d)) {
        TPanChitCs h;
        CopySlipRecord(h, header);
        SelectCustomer(h.GcPctCstKey, Currency());
        SelectTradePartner(0, h.GcPctTrsKey);
        int n = 0;
        for (const auto& line : lines) {
            TPanGodsCs g;
            CopySlipRecord(g, line);
            if (g.GcPcgGdsKey.isZero() || n >= SaleLineMax)
                continue;
            gSaleLines[++n] = SlipLineToScreen(g);
        }
    }
    ShowAllSaleLines();
    FocusSaleGrid();
    GoToFreeLine();
}

void checkedWrite()
{
    // The writer answers 0 only when the online mode changed while it ran, which happens once; a
    // write still refused stays as its intent, finished at the next start.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (WriteCashReceiptForSlip() == 1)
            return;
    throw std::runtime_error("the cash receipt could not be written while the online mode kept changing");
}

}  // namespace

void LoadPanSlip(const QString& date, int chtNo, int source, int check)
{
    const QString prefix = source == PanSlipSnapshot ? QStringLiteral("판매전표M") : QStringLiteral("판매전표");
    restoreSlip(QStringLiteral("로드판매"), prefix, date, chtNo, PanChitCsBuf, PanGodsCsBuf, [&](const Ymd& d) {
        if (check >= 0)
            return ReadPanSlipChecked(d.date8, chtNo, check, source == PanSlipJournal, source == PanSlipSnapshot,
                                      PanChitCsFilter::All)
                       .result == CheckedSlip::Found;
        ClearPanChitCs();
        ClearPanGodsCs();
        PanChitCsCount = 0;
        PanGodsCsCount = 0;
        if (source == PanSlipSnapshot) {
            if (TextToPanChit)
                TextToPanChit(d.year, d.mon, d.day, chtNo, PanChitCsFilter::All);
            else
                LoadPanSlipSnapshot(d.year, d.mon, d.day, chtNo, PanChitCsFilter::All);
        } else {
            ReadPanChitCs(d.year, d.mon, d.day, chtNo);
            ReadPanGodsCs(d.year, d.mon, d.day, chtNo);
        }
        return PanChitCsCount == 1;
    });
}

void LoadWatSlip(const QString& date, int chtNo)
{
    restoreSlip(QStringLiteral("로드대기"), QStringLiteral("대기전표"), date, chtNo, WatChitCsBuf, WatGodsCsBuf,
                [&](const Ymd& d) { return ReadWatSlip(d.date8, chtNo) == 1; });
}

void LoadWatSlipAll(const QString& date, int posNo, int chtNo)
{
    restoreSlip(QStringLiteral("로드대기"), QStringLiteral("대기전표(전체)"), date, chtNo, WatChitCsBuf, WatGodsCsBuf,
                [&](const Ymd& d) {
                    ClearWatChitCs();
                    ClearWatGodsCs();
                    ReadTemChit(d.year, d.mon, d.day, posNo, chtNo);
                    if (WatChitCsCount != 1)
                        return false;
                    ReadTemGods(d.year, d.mon, d.day, posNo, chtNo);
                    return true;
                });
}

void LoadBdlSlip(const QString& date, int chtNo)
{
    restoreSlip(QStringLiteral("로드배달"), QStringLiteral("배달전표"), date, chtNo, BdlChitCsBuf, BdlGodsCsBuf,
                [&](const Ymd& d) { return ReadBdlSlip(d.date8, chtNo) == 1; });
}

void LoadPrtSlip(const QString& date, int chtNo)
{
    restoreSlip(QStringLiteral("로드화면"), QStringLiteral("화면전표"), date, chtNo, PrtChitCsBuf, PrtGodsCsBuf,
                [&](const Ymd& d) { return ReadPrtSlip(d.date8, chtNo) == 1; });
}

// ---------------------------------------------------------------- cash receipt of an earlier sale

void CashReceiptForSlip()
{
    if (const QString refusal = StoredSlipRefusal(); !refusal.isEmpty()) {
        callHook(gSaleHooks.showError, refusal);
        FocusSaleGrid();
        return;
    }
    const TPanChitCs s = PanChitCsBuf;
    if (const QString refusal = ReturnedSaleRefusal(s); !refusal.isEmpty()) {
        // Returned at any counter: its return settled its receipt; a receipt now would stand for
        // money paid back, a withdrawal cancel it a second time. A receipt that waited for it is
        // set aside and told as such. Its return under way, or unknown: nothing is asked either.
        if (refusal == ReturnedAlreadyText && CashReceiptWaitsForSlip(s.GsPctDate, s.GoPctChtNo)) {
            FinishResumedCashReceipt();
        } else {
            callHook(gSaleHooks.showError, refusal == ReturnedAlreadyText ? ReturnedSlipNoReceiptText : refusal);
        }
        FocusSaleGrid();
        return;
    }
    if (CashReceiptWaitsForSlip(s.GsPctDate, s.GoPctChtNo)) {
        // Approved before and not yet written: written now, never issued a second time.
        SdiHourglass hourglass;
        FinishResumedCashReceipt();
        return;
    }
    giSetVanMoneyDanID.clear();
    giSetVanMoneyNo.clear();
    giSetVanMoneyHab = s.GcPctMoney;
    giSetVanMoneyGum = s.GcPctGum;
    giSetVanMoneyBuga = s.GcPctBuga;
    gcVanMoneyNTax = s.GcPctNTax;
    gcVanMoneyZTax = s.GcPctZTax;
    giSetVanMoneySaupChk = 0;
    giSetVanMoneyCancelChk = 0;
    giSetVanMoneyCmitNo.clear();
    giSetVanMoneyCmitDate.clear();
    giSetVanMoneyOrgCmitNo.clear();
    giSetVanMoneyOrgCmitDate.clear();
    gcVanMoneyCstKey = s.GcPctCstKey;
    giSetVanMoneyMsg1.clear();
    giSetVanMoneyMsg2.clear();
    giSetVanMoneyMsg3.clear();
    if (s.GoPctMoneyBillNo != 0) {
        if (ReadPanMoneySlip(gsPanHelpChit, giPanHelpChtNo, 1) == 1) {
            const CashOrgReceipt cancel = ReceiptCancelOf(PanMoneyCsBuf, s.GsPctDanNo3);
            giSetVanMoneyHab = cancel.money;
            RequestReceiptCancel(cancel);
        } else {
            giSetVanMoneyHab = Currency();
        }
    }
    if (giSetVanMoneyHab.isZero())
        return;
    giMoneyOk = 0;
    callHook(gPaymentHooks.showMoneyFrm);
    if (giMoneyOk != 1) {
        TellUntakenVanApprovals(VanJob::Money);
        return;
    }
    SdiHourglass hourglass;
    try {
        FinishSlipCashReceipt(gsPanHelpChit, giPanHelpChtNo, giSetVanMoneyHab);
    } catch (...) {
        // The approval may not be kept: journalled as an unknown outcome, never settled silently.
        ReportUntakenVanApprovals(VanJob::Money);
        throw;
    }
}

void FinishSlipCashReceipt(const QString& date8, int chtNo, Currency amount)
{
    const Ymd d = ymdOf(date8);
    ClearPanChitCs();
    ReadPanChitCs(d.year, d.mon, d.day, chtNo);
    ClearPanMoneyCs();
    MoneyTenderToReceipt(PanMoneyCsBuf, amount);
    // The receipt's intent takes the approval's job record in one commit: the approval is always
    // in one of them, and the next start writes the receipt whatever happens to the write now.
    const std::vector<int> approved = ApprovedVanJobs();
    {
        db::Transaction pos(goPosConn);
        KeepCashReceiptForSlip();
        DeleteVanJobRecords(approved);
        pos.commit();
    }
    ForgetVanJobs(approved);
    RecordSlipCashReceipt(d.date8, chtNo, amount);
}

namespace {

// The write of an approved receipt failed or was refused: the receipt's intent keeps it and the
// next start (or a retry online) writes it. The cashier is told in Korean; the detail is logged.
void tellReceiptNotWritten() noexcept
{
    QString text = ReceiptWriteFailedText;
    try {
        throw;
    } catch (const std::exception& e) {
        platform::logCaughtError("writing a cash receipt for a stored slip");
        if (QString::fromUtf8(e.what()) == UnconfirmedReceiptText)
            text = UnconfirmedReceiptText;
    } catch (...) {
        platform::logCaughtError("writing a cash receipt for a stored slip");
    }
    try {
        callHook(gSaleHooks.showError, text);
    } catch (...) {
        platform::logCaughtError("telling the cashier that a cash receipt was not written");
    }
}

}  // namespace

bool RecordSlipCashReceipt(const QString& date8, int chtNo, Currency amount)
{
    try {
        checkedWrite();
    } catch (...) {
        tellReceiptNotWritten();
        return false;
    }
    const TPanMoneyCs& m = PanMoneyCsBuf;
    const QString title = amount < Currency() ? QStringLiteral("현금취소") : QStringLiteral("현금영수");
    WritePosLog(108, title,
                QStringLiteral("판매전표:") + date8 + u'-' + QString::number(chtNo) + QStringLiteral(" 금액:") +
                    amount.toString(),
                m.GsPmoDate, m.GoPmoNo);
    gSdiPrints.cashReceipt(m.GsPmoDate, m.GoPmoNo, 0);
    return true;
}

namespace {

// The waiting receipts of returned slips, never written onto them: each journalled as an approval
// the shop must check at the terminal, and the cashier told once.
void dropReceiptsOfReturnedSlips()
{
    const std::vector<UnwrittenReceipt> dropped = DropReceiptsOfReturnedSlips();
    for (const UnwrittenReceipt& u : dropped)
        JournalVanEvent(ReturnedSlipReceiptTitle, QStringLiteral("현금영수증 승인번호:") + u.cmitNo +
                                                      QStringLiteral(" 금액:") + u.amount.toString() +
                                                      QStringLiteral(" 전표:") + u.slipDate + u'-' +
                                                      QString::number(u.chtNo));
    if (!dropped.empty())
        callHook(gSaleHooks.showError, ReturnedSlipReceiptText);
}

}  // namespace

bool FinishResumedCashReceipt()
{
    // A receipt that waited for a slip returned since is never booked onto it: when they cannot
    // be told apart now, none is written.
    try {
        dropReceiptsOfReturnedSlips();
    } catch (const std::exception&) {
        platform::logCaughtError("setting aside the waiting cash receipts of returned slips");
        return false;
    }
    // Each receipt an earlier run left is written in turn; one that fails again stays for the
    // next start, and the ones after it wait with it.
    bool any = false;
    while (ResumeCashReceiptForSlip() == 1) {
        any = true;
        if (!RecordSlipCashReceipt(PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo, PanMoneyCsBuf.GcPmoMoney))
            break;
    }
    return any;
}

bool FinishReceiptsBeforeReturn()
{
    const TPanChitCs s = PanChitCsBuf;
    if (s.GiPctPosNo != giSetPosNo || !CashReceiptWaitsForSlip(s.GsPctDate, s.GoPctChtNo))
        return true;
    bool waits = true;
    {
        // Approved before and not yet written: written now, so that the return sees the slip's
        // receipt as the terminal left it (issued: cancelled by the return; withdrawn: nothing to cancel).
        SdiHourglass hourglass;
        FinishResumedCashReceipt();
        waits = CashReceiptWaitsForSlip(s.GsPctDate, s.GoPctChtNo);
        const Ymd d = ymdOf(s.GsPctDate);
        ClearPanChitCs();
        ReadPanChitCs(d.year, d.mon, d.day, s.GoPctChtNo);
        const TPanChitCs now = PanChitCsBuf;
        const int found = PanChitCsCount;
        PanChitCsBuf = s;
        if (found == 1) {
            PanChitCsBuf.GsPctDanNo3 = now.GsPctDanNo3;
            PanChitCsBuf.GsPctMoneyBillDate = now.GsPctMoneyBillDate;
            PanChitCsBuf.GoPctMoneyBillNo = now.GoPctMoneyBillNo;
        }
    }
    if (waits) {
        qWarning().noquote() << QStringLiteral("the return of slip %1-%2 waits for its cash receipt to be written")
                                    .arg(s.GsPctDate)
                                    .arg(s.GoPctChtNo);
        callHook(gSaleHooks.showError, ReturnWaitsForReceiptText);
    }
    return !waits;
}
