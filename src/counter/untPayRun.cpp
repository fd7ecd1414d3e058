#include "counter/untPayRun.h"

#include "backoffice/untDeposit.h"
#include "backoffice/untPanHelp.h"
#include "counter/untCustomerSel.h"
#include "counter/untDisplayCst.h"
#include "counter/untEntryFKeys.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSlipRestore.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untCoinsOwed.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/ReentryGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Recordset.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "sale/untSlipPoints.h"

#include <QDebug>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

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

// The payment dialog; the customer display's payment panel is off before it opens and after it
// closes, however it ends, so the next customer never sees this one's amounts.
void showCash()
{
    giDspCashOn = 0;
    struct PanelOff {
        ~PanelOff() { giDspCashOn = 0; }
    } panelOff;
    callHook(gSdiLaunchers.showCash);
}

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
        rememberLastSlip();
        // The slip is written: a failed journal row is logged and told, never taken for a failed payment.
        try {
            const TPanChitCs& h = PanChitCsBuf;
            WritePosLog(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo, 0, PanChitToText());
        } catch (...) {
            platform::logCaughtError("journalling the paid slip");
            callHook(gSaleHooks.showError, SaleFinishFailedText);
        }
        SaleFinishRan(gsLastChitDate, giLastChtNo);
    } else {
        WritePosLog(9, QStringLiteral("계산취소"), {});
    }
}

// The paid sale h leaves the screen; its total, received and change stay shown until the next line.
void showFinishedSale(const TPanChitCs& h = PanChitCsBuf)
{
    const Currency hab = h.GcPctHab, recv = h.GcPctRGum, send = h.GcPctCGum;
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    ShowSaleParties();
    ShowAllSaleLines();
    giCdpClearOnce = 1;
    callHook(gSdiScreenHooks.showTotals, CurToMoneyStr(0, hab), QString(), CurToMoneyStr(0, recv),
             CurToMoneyStr(0, send));
    // Line 1 before the entry opens again: it takes the grid's current cell and frame with it.
    giCurLine = 1;
    FocusSaleGrid();
}

// The steps after a sale was written: each runs whatever the one before did; a failure is
// logged, and the cashier is told once that the sale is written but something after it failed.
class FinishingSteps {
public:
    template <class F>
    void run(const char* what, F&& step) noexcept
    {
        try {
            step();
        } catch (...) {
            platform::logCaughtError(what);
            failed_ = true;
        }
    }
    bool allDone() const { return !failed_; }
    void tell() noexcept
    {
        if (!failed_)
            return;
        try {
            callHook(gSaleHooks.showError, SaleFinishFailedText);
        } catch (...) {
            platform::logCaughtError("telling the cashier that the finishing of a sale failed");
        }
    }

private:
    bool failed_ = false;
};

// A return of a slip, or a payment onto a credit slip, whose write of an earlier try began and
// is still unsettled: this try is the same one and takes its identity.
void keepIdentityOfRetry(int mode)
{
    const SaleIdentity id = IntentIdentityOfCopy(mode, PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo);
    if (id.empty())
        return;
    PanChitCsBuf.GsPctWrtDate = id.date;
    PanChitCsBuf.GsPctWrtTime = id.time;
}

// The buffers a settle works in, given back afterwards.
struct PaymentBuffers {
    TPanChitCs chit = PanChitCsBuf, chit2 = PanChitCsBuf2, chit3 = PanChitCsBuf3;
    std::remove_cvref_t<decltype(PanGodsCsBuf)> lines = PanGodsCsBuf;
    TPanMoneyCs money = PanMoneyCsBuf;
    int mode = giCashMode, card1 = giCashCard1Done, card2 = giCashCard2Done, begun = giCashWriteBegun;
    QString lastDate = gsLastChitDate;
    int lastNo = giLastChtNo;
    QString heldDate = gsWdpDate;
    int heldNo = giWdpChtNo, heldPos = giWdpPosNo;
    ~PaymentBuffers()
    {
        gsWdpDate = heldDate;
        giWdpChtNo = heldNo;
        giWdpPosNo = heldPos;
        PanChitCsBuf = chit;
        PanChitCsBuf2 = chit2;
        PanChitCsBuf3 = chit3;
        PanGodsCsBuf = lines;
        PanMoneyCsBuf = money;
        giCashMode = mode;
        giCashCard1Done = card1;
        giCashCard2Done = card2;
        giCashWriteBegun = begun;
        gsLastChitDate = lastDate;
        giLastChtNo = lastNo;
    }
};

// The slip buffers (header, lines, cash receipt), given back as they were when it goes.
struct SlipBuffersKept {
    const TPanChitCs chit = PanChitCsBuf;
    const std::remove_cvref_t<decltype(PanGodsCsBuf)> lines = PanGodsCsBuf;
    const TPanMoneyCs money = PanMoneyCsBuf;
    SlipBuffersKept() = default;
    SlipBuffersKept(const SlipBuffersKept&) = delete;
    SlipBuffersKept& operator=(const SlipBuffersKept&) = delete;
    ~SlipBuffersKept()
    {
        PanChitCsBuf = chit;
        PanGodsCsBuf = lines;
        PanMoneyCsBuf = money;
    }
};

// A sale settled from its record (settleParked): the header as written and the payment mode it
// was written in (0 a sale or a credit sale, -1 a return, -2 a payment onto a credit slip).
struct SettledSale {
    TPanChitCs header;
    int mode = 0;
};

// The parked sale `no` settled by what is known of its attempt (see SettleOpenSales). True when it
// is settled (written, or void). Once it is written, written() runs with the sale as written: it
// counts as written from the moment the writer answered, whatever fails after it (the steps after
// the write are the finish's, FinishWrittenSale).
bool settleParked(int no, const std::function<void(const SettledSale&)>& written = {}) noexcept
{
    std::optional<SettledSale> done;
    {
        const PaymentBuffers saved;
        try {
            const IntentScope scope(no);
            const int commit = PendingSaleCommit();
            if (commit < kSaleWriteBegun)
                return false;  // no write began: a payment the cashier resumes
            gsWdpDate.clear();
            giWdpChtNo = 0;
            giWdpPosNo = 0;
            if (ResumePendingSale() != 1)
                return false;
            KeyResumedSlip();
            const TPanChitCs& h = PanChitCsBuf;
            const AttemptOutcome outcome =
                commit < kSaleOutcomeUnknown ? AttemptOutcome::Absent : LookUpPaymentOnMain(h, giCashMode);
            if (outcome == AttemptOutcome::Unknown)
                return false;
            if (outcome == AttemptOutcome::Absent) {
                db::Transaction pos(goPosConn);
                VoidIntent(no);
                pos.commit();
                return true;
            }
            int result = 0;
            for (int attempt = 0; attempt < 10 && result != 1; ++attempt)
                result = WritePanSaleOf(SaleWriteSource::Settle);
            if (result != 1)
                return false;
            done = SettledSale{PanChitCsBuf, giCashMode};
        } catch (...) {
            platform::logCaughtError("settling a sale whose write began");
            if (!done)
                return false;
        }
    }
    const TPanChitCs& h = done->header;
    qInfo().noquote() << QStringLiteral("settled the sale written at %1 %2 as %3-%4")
                             .arg(h.GsPctWrtDate, h.GsPctWrtTime, h.GsPctDate)
                             .arg(h.GoPctChtNo);
    if (written) {
        try {
            written(*done);
        } catch (...) {
            platform::logCaughtError("finishing a settled sale");
        }
    }
    return true;
}

// The sale on the screen without touching its earlier attempt: marker, totals, parties, lines.
// The emptied lines show their totals ("0"), the received money and change none.
void clearScreenSale()
{
    ClearRestoredHeld();
    callHook(gSdiScreenHooks.showTotals, QString(), QString(), QString(), QString());
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    ShowSaleParties();
    ShowAllSaleLines();
    giCurLine = 1;
}

// The sale written under that date and number into the buffers as the journal holds it: its
// header, lines and cash receipt. False when the journal does not give it back whole.
bool loadWrittenSale(const QString& date, int chtNo)
{
    if (ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All) != 1)
        return false;
    const TPanChitCs& h = PanChitCsBuf;
    if (h.GoPctMoneyBillNo == 0) {
        ClearPanMoneyCs();
        return true;
    }
    return ReadPanMoneySlip(h.GsPctMoneyBillDate, h.GoPctMoneyBillNo, 0) == 1;
}

// The sale the screen shows is the one with that identity (goods the program restored carry it).
bool screenShows(const SaleIdentity& id)
{
    return !id.empty() && !gsSaleWrtTime.isEmpty() && SaleIdentity{gsSaleWrtDate, gsSaleWrtTime} == id;
}

// The screen's attempt is on the main database: finished from its own intent (parked and
// settled) and then ended as every written sale is (FinishWrittenSale). False when the settle
// failed (the sale stays frozen).
bool finishFromAttempt(const SaleIdentity& id)
{
    std::optional<int> no;
    {
        db::Transaction pos(goPosConn);
        const int parked = ParkSaleIntent(id);
        no = parked != 0 ? std::optional<int>(parked) : IntentNoOf(id);
        pos.commit();
    }
    std::optional<SettledSale> sale;
    if (!no || !settleParked(*no, [&sale](const SettledSale& s) { sale = s; }) || !sale)
        return false;
    // The screen showed this sale: it leaves with it.
    FinishWrittenSale(sale->header, sale->mode, FinishRoute::ScreenAttempt, true);
    return true;
}

// The sale in the buffers (a payment being resumed) shown on the empty screen under its identity:
// its goods, customer, partner and the held slip it was recalled from. The screen's sale is then
// that sale: paid or finished by any route, its goods leave with it, and no goods rung up later
// are taken for it. The buffers are as before afterwards.
void showSaleOnScreen()
{
    const SlipBuffersKept kept;
    const TPanChitCs& h = kept.chit;
    const QString heldDate = gsWdpDate;
    const int heldNo = giWdpChtNo, heldPos = giWdpPosNo;
    ClearCstCode();
    ClearTrsCode();
    GdsLineClear(0);
    if (!h.GcPctCstKey.isZero())
        SelectCustomer(h.GcPctCstKey, Currency());
    if (!h.GcPctTrsKey.isZero())
        SelectTradePartner(0, h.GcPctTrsKey);
    ShowSaleParties();
    int n = 0;
    for (const TPanGodsCs& g : kept.lines) {
        if (g.GcPcgGdsKey.isZero() || n >= SaleLineMax)
            continue;
        gSaleLines[++n] = SlipLineToScreen(g);
    }
    ShowAllSaleLines();
    gsSaleWrtDate = h.GsPctWrtDate;
    gsSaleWrtTime = h.GsPctWrtTime;
    gsWdpDate = heldDate;
    giWdpChtNo = heldNo;
    giWdpPosNo = heldPos;
    ShowRestoredHeld();
    giCurLine = NextFreeLine();
}

// The goods of a return on the emptied grid while its payment window is open, the return's
// totals beside them; once the window has closed, however it closed, the grid is empty again and
// the totals show "0" (the returned sale's figures never stay beside the next sale). A screen
// holding its own sale keeps it as it is.
class ReturnOnScreen {
public:
    ReturnOnScreen() : shown_(CountSaleLines() == 0)
    {
        if (!shown_)
            return;
        int n = 0;
        for (const TPanGodsCs& g : PanGodsCsBuf)
            if (!g.GcPcgGdsKey.isZero() && n < SaleLineMax)
                gSaleLines[++n] = SlipLineToScreen(g);
        ShowAllSaleLines();
        giCurLine = 1;
    }
    ReturnOnScreen(const ReturnOnScreen&) = delete;
    ReturnOnScreen& operator=(const ReturnOnScreen&) = delete;
    ~ReturnOnScreen()
    {
        if (!shown_)
            return;
        try {
            GdsLineClear(0);
            gsSaleWrtDate = wrtDate_;
            gsSaleWrtTime = wrtTime_;
            ShowAllSaleLines();
            giCurLine = 1;
        } catch (...) {
            platform::logCaughtError("taking the return's goods off the screen");
        }
    }

private:
    const bool shown_;
    // The screen's sale identity, which clearing the lines empties.
    const QString wrtDate_ = gsSaleWrtDate, wrtTime_ = gsSaleWrtTime;
};

// A credit sale left unfinished, resumed: written from its record as Ins writes it (no payment
// window: no money moves) and finished as a credit sale (told once, by the finish). Not written:
// it waits under its identity; shown on the screen, the cashier is told as after Ins (else the
// caller tells that a payment is left).
void resumeCreditSale(bool onScreen)
{
    const SaleIdentity id = IdentityOf(PanChitCsBuf);
    WritePosLog(9, QStringLiteral("계산시작"), QStringLiteral("미결 외상"));
    int written = 0;
    try {
        for (int attempt = 0; attempt < 10 && written != 1; ++attempt)
            written = gPaymentHooks.writePanSale ? gPaymentHooks.writePanSale() : WritePanSale();
    } catch (...) {
        platform::logCaughtError("writing a credit sale left unfinished");
        written = 0;
    }
    if (written == 1) {
        const TPanChitCs sale = PanChitCsBuf;  // the finish reads the journal into the buffers
        FinishWrittenSale(sale, 0, FinishRoute::Resumed, onScreen);
        return;
    }
    if (!onScreen)
        return;
    bool unknown = true;
    try {
        unknown = SaleIntentCommit(id) >= kSaleOutcomeUnknown;
    } catch (...) {
        platform::logCaughtError("reading the outcome of a credit sale's write");
    }
    callHook(gSaleHooks.showError, unknown ? CreditWriteUnknownText : CreditWriteFailedText);
}

int timerTicks = 0;

// The finishes that took the screen's sale away (ScreenSaleWatch).
int screenSaleFinishes = 0;

// Whether the payment being resumed comes before the screen's own sale (FinishUnfinishedSaleFirst).
bool gResumeBeforeScreenSale = false;

// The payment left unfinished that the screen waits for (LeftPaymentWaits): its total and goods
// count as far as they could be read when its resume failed.
struct LeftPaymentWait {
    bool waits = false;
    std::optional<Currency> total;
    std::optional<int> goods;
};
LeftPaymentWait gLeftWait;

// A payment left unfinished after its write began (see UnfinishedSale): its intent, the sale's
// identity and the attempt number its write took.
struct LeftPayment {
    int no = 0;
    SaleIdentity id;
    qint64 attNo = 0;
};
std::optional<LeftPayment> leftPayment()
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT PctChtNo, PctCommit, PctWrtDate, PctWrtTime, PctNo FROM PanChitCs WHERE PctYear = 0 AND "
                       "PctMon = 0 AND PctDay = 0 AND PctChtNo <= 0 AND PctJunsong = 0 ORDER BY PctChtNo DESC"));
    for (const QVariantList& r : rs.rows()) {
        const LeftPayment left{db::fieldInt(r.value(0)),
                               {db::fieldText(r.value(2)).trimmed(), db::fieldText(r.value(3)).trimmed()},
                               r.value(4).toLongLong()};
        if (!gsSaleWrtTime.isEmpty() && left.id == SaleIdentity{gsSaleWrtDate, gsSaleWrtTime})
            continue;  // the screen's own attempt
        const int commit = db::fieldInt(r.value(1));
        if (commit >= kSaleOutcomeUnknown || (commit >= kSaleWriteBegun && IntentHoldsPayment(left.no)))
            return left;
    }
    return std::nullopt;
}

// The intent `no` moved to the pending row and its payment resumed (ResumeOpenSale, with
// giCashResume 1). False when the pending row holds another sale: nothing is resumed.
bool resumeIntent(int no)
{
    bool moved = false;
    {
        db::Transaction pos(goPosConn);
        moved = MoveIntentToPending(no);
        pos.commit();
    }
    if (!moved)
        return false;
    giCashResume = 1;
    ResumeOpenSale();
    return true;
}

}  // namespace

WrittenKind WrittenKindOf(const TPanChitCs& h, int mode)
{
    if (mode == -1)
        return WrittenKind::Return;
    if (mode == -2)
        return WrittenKind::CreditPayment;
    return !h.GcPctOisang.isZero() && h.GcPctOisang == h.GcPctHab ? WrittenKind::Credit : WrittenKind::Sale;
}

QString FinishedSaleText(WrittenKind kind, FinishRoute route)
{
    // The name and its object particle.
    static const char16_t* const names[] = {u"판매", u"외상판매", u"반품", u"외상입금"};
    static const char16_t* const objects[] = {u"판매를", u"외상판매를", u"반품을", u"외상입금을"};
    const int k = static_cast<int>(kind);
    switch (route) {
    case FinishRoute::LeftPayment:
        return QStringLiteral("* 마무리되지 않았던 %1 메인DB에 기록된 대로 마쳤습니다 !")
            .arg(QString::fromUtf16(objects[k]));
    case FinishRoute::Resumed:
        return QStringLiteral("* 마무리되지 않았던 %1 마쳤습니다 !").arg(QString::fromUtf16(objects[k]));
    case FinishRoute::ScreenAttempt:
    case FinishRoute::Parked:
        break;
    }
    return QStringLiteral("* 메인DB에 기록된 %1입니다 : 기록된 대로 마쳤습니다 !").arg(QString::fromUtf16(names[k]));
}

void FinishWrittenSale(const TPanChitCs& sale, int mode, FinishRoute route, bool onScreen) noexcept
{
    const WrittenKind kind = WrittenKindOf(sale, mode);
    const SaleIdentity id = IdentityOf(sale);
    // The buffers the finish reads the written sale into are given back afterwards: a settle may
    // run while the screen prepares another payment.
    const SlipBuffersKept kept;
    FinishingSteps steps;
    gsLastChitDate = sale.GsPctDate;
    giLastChtNo = sale.GoPctChtNo;
    if (onScreen || screenShows(id)) {
        ++screenSaleFinishes;
        // The sale is written: it leaves the screen whatever fails from here on.
        steps.run("showing the finished sale", [&sale] {
            ClearRestoredHeld();
            showFinishedSale(sale);
        });
        if (!steps.allDone())
            GdsLineClear(0);
    }
    // The coins of its change, kept before its write, are paid whatever finished it.
    PayOwedCoins(id);
    // Whatever an older prompt said of this sale ("다시 [외상]") is out of date now.
    steps.run("closing the older prompts", [] { callHook(gSaleHooks.closePrompts); });
    bool loaded = false;
    steps.run("reading the written sale", [&sale, &loaded] {
        loaded = loadWrittenSale(sale.GsPctDate, sale.GoPctChtNo);
        if (!loaded)
            throw std::runtime_error("the journal does not give the written sale back whole");
    });
    // Its event line, with the sale's copy by which every counter finds its receipt, as the payment
    // window writes it; it joins the waiting rows when it cannot be written now: never undoes the finish.
    steps.run("journalling the finished sale", [&sale, kind, loaded] {
        const QString detail = kind == WrittenKind::Credit
                                   ? QStringLiteral("외상판매:") + sale.GcPctHab.toString()
                                   : QStringLiteral("판매금액:") + plainWon(sale.GcPctHab) + QStringLiteral(" 정리");
        WritePosLogOrKeep(9, QStringLiteral("계산완결"), detail, sale.GsPctDate, sale.GoPctChtNo,
                          loaded ? PanChitToText() : QString());
    });
    // A credit sale (Ins) ends as one does: no money moves, its slip is printed unasked. Every
    // other ends as the payment window ends it: the drawer, then the receipt question (a return's
    // slip, a credit payment's receipt).
    const bool credit = kind == WrittenKind::Credit;
    if (loaded && !credit)
        OpenDrawerForWrittenSale(PanChitCsBuf);
    const QString told = FinishedSaleText(kind, route);
    steps.run("telling the cashier", [&told] { callHook(gSaleHooks.showError, told); });
    if (loaded && credit)
        steps.run("printing the credit sale",
                  [] { gSdiPrints.receipt(PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo, 0); });
    else if (loaded)
        steps.run("printing the receipt", [] {
            // The receipt question as the payment window asks it; with no window open, over the
            // screen (never a slip printed unasked where the window would have asked).
            const bool overScreen = !gPaymentHooks.askPrintOnOff && gSdiLaunchers.askPrintOnOff;
            struct ScreenQuestion {
                const bool installed;
                explicit ScreenQuestion(bool install) : installed(install)
                {
                    if (installed)
                        gPaymentHooks.askPrintOnOff = gSdiLaunchers.askPrintOnOff;
                }
                ~ScreenQuestion()
                {
                    if (installed)
                        gPaymentHooks.askPrintOnOff = nullptr;
                }
                ScreenQuestion(const ScreenQuestion&) = delete;
                ScreenQuestion& operator=(const ScreenQuestion&) = delete;
            } question(overScreen);
            PrintWrittenSale(SelectPrintOnOff == 1);
        });
    SaleFinishRan(sale.GsPctDate, sale.GoPctChtNo);
    steps.tell();
    qInfo().noquote() << QStringLiteral("finished the sale %1-%2 written at %3 %4")
                             .arg(sale.GsPctDate)
                             .arg(sale.GoPctChtNo)
                             .arg(id.date, id.time);
}

void SaleFinishRan(const QString& date8, int chtNo) noexcept
{
    try {
        MarkSaleFinishRan(date8, chtNo);
    } catch (...) {
        platform::logCaughtError("marking the finish of a written sale as run");
    }
}

int FinishSalesLeftWritten() noexcept
{
    if (giPayBusy != 0)
        return 0;
    int finished = 0;
    try {
        for (const SaleFinishWaits& left : SalesWhoseFinishWaits()) {
            TPanChitCs sale;
            {
                const SlipBuffersKept kept;
                if (ReadPanSlip(left.date8, left.chtNo, PanSlipJournal, PanChitCsFilter::All) != 1) {
                    qWarning().noquote() << QStringLiteral(
                                                "the written sale %1-%2 whose finish never ran cannot be read")
                                                .arg(left.date8)
                                                .arg(left.chtNo);
                    continue;
                }
                sale = PanChitCsBuf;
            }
            // What it was by its row: a payment onto a credit slip marks the slip, a return links the
            // slip it returned.
            const int mode = sale.GiPctSss10 == 1 ? -2 : sale.GcPctHab < Currency() && sale.GiPctSss6 != 0 ? -1 : 0;
            qWarning().noquote() << QStringLiteral("the sale %1-%2 written at %3 %4 was never finished: finished now")
                                        .arg(left.date8)
                                        .arg(left.chtNo)
                                        .arg(sale.GsPctWrtDate, sale.GsPctWrtTime);
            FinishWrittenSale(sale, mode, FinishRoute::Resumed, false);
            ++finished;
        }
    } catch (...) {
        platform::logCaughtError("looking for written sales whose finish never ran");
    }
    return finished;
}

ScreenSaleWatch::ScreenSaleWatch() : finishes_(screenSaleFinishes) {}

bool ScreenSaleWatch::kept() const { return finishes_ == screenSaleFinishes && CountSaleLines() > 0; }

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
            const ScreenSaleWatch sale;
            const QString code =
                gSdiLaunchers.askCode ? gSdiLaunchers.askCode(PanmeLimitTitle, PanmeLimitPrompt) : QString();
            allowed = code == PanmeLimitCode && sale.kept();
        }
        if (allowed && !FinishUnfinishedSaleFirst()) {
            // A sale whose earlier attempt may be on the main database is paid as that attempt,
            // from its intent: the dialog opens on it, and the writer writes nothing else.
            if (!ScreenToPanChit())
                callHook(gSaleHooks.showError, NoSaleIdentityText);
            else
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
        // The copy names the held slip the sale was recalled from: a copy recalled after a
        // crash disposes of that slip once it is paid.
        if (!gsWdpDate.isEmpty() && giWdpChtNo != 0)
            goPosConn.execute(QStringLiteral("UPDATE WatChitCs SET WctSss1 = ?, WctSss2 = ?, WctSss4 = ? WHERE "
                                             "WctDate = ? AND WctChtNo = ? AND WctSss9 = 2"),
                              {StrToLng(gsWdpDate), giWdpChtNo, giWdpPosNo, gsPayWatDate, giPayWatChtNo});
    }
    giCashMode = 0;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    giCashWriteBegun = 0;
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
    if (!paid()) {
        RemoveWatSlip(gsPayWatDate, giPayWatChtNo);
        WritePosLog(9, QStringLiteral("계산취소"), {});
        return;
    }
    // The sale is written: it leaves the screen whatever fails from here on, so that it can never
    // be paid a second time.
    FinishingSteps steps;
    steps.run("removing the payment's held copy", [] { RemoveWatSlip(gsPayWatDate, giPayWatChtNo); });
    steps.run("marking the edit cell", [] { callHook(gSdiScreenHooks.markEditCell, 0); });
    steps.run("journalling the paid sale", [] {
        const TPanChitCs& h = PanChitCsBuf;
        WritePosLogOrKeep(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo, PanChitToText());
    });
    steps.run("telling the voice companion",
              [] { SaveWavSetting(QStringLiteral("giSetWavEnd"), QStringLiteral("1")); });
    rememberLastSlip();
    steps.run("showing the finished sale", [] {
        ClearRestoredHeld();
        showFinishedSale();
    });
    SaleFinishRan(gsLastChitDate, giLastChtNo);
    if (!steps.allDone()) {
        // The screen must not keep the paid sale, whatever failed above.
        GdsLineClear(0);
        steps.tell();
    }
}

void PayReturnSlip()
{
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    if (!FinishReceiptsBeforeReturn()) {
        FocusSaleGrid();
        return;
    }
    // What happened to the sale since it was read (a receipt, points) is returned with it.
    try {
        TakeSaleAsMainHoldsIt(PanChitCsBuf);
    } catch (const std::exception&) {
        platform::logCaughtError("reading the sale to return as the main database holds it");
        callHook(gSaleHooks.showError, SaleStateUnreadableText);
        FocusSaleGrid();
        return;
    }
    KeepReturnedSale(PanChitCsBuf);
    if (!CopySlipDate()) {
        callHook(gSaleHooks.showError, NoSaleIdentityText);
        FocusSaleGrid();
        return;
    }
    keepIdentityOfRetry(-1);
    NegateSale();
    giCashMode = -1;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    giCashWriteBegun = 0;
    logStart(QStringLiteral("반품"));
    {
        const ReturnOnScreen shown;
        showCash();
    }
    logSlipOutcome();
    FocusSaleGrid();
}

QString StoredSlipRefusal()
{
    if (giDbOnLine == 2 && CountPanChit(0, gsPanHelpChit, giPanHelpChtNo) != 1)
        return UnsentSlipMissingText;
    const TPanChitCs& h = PanChitCsBuf;
    if (giDbOnLine == 1 && MainChtNoOfJournalSale(h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo) == 0)
        return SaleNotOnMainText;
    return {};
}

void PayCreditDeposit()
{
    if (const QString refusal = StoredSlipRefusal(); !refusal.isEmpty()) {
        callHook(gSaleHooks.showError, refusal);
        FocusSaleGrid();
        return;
    }
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    if (!CopySlipDate()) {
        callHook(gSaleHooks.showError, NoSaleIdentityText);
        FocusSaleGrid();
        return;
    }
    keepIdentityOfRetry(-2);
    PanChitCsBuf.GcPctOisang = Currency();
    giCashMode = -2;
    giCashCard1Done = 0;
    giCashCard2Done = 0;
    giCashWriteBegun = 0;
    logStart(QStringLiteral("외입"));
    showCash();
    logSlipOutcome();
    FocusSaleGrid();
}

void ResumeOpenSale()
{
    struct ResumeEnds {
        ~ResumeEnds()
        {
            giCashResume = 0;
            giCashWriteBegun = 0;
        }
    } resumeEnds;
    ReentryGuard busy(giPayBusy);
    if (!busy)
        return;
    // A payment resumed before the screen's own sale is paid: that sale was told nothing and
    // stays on the screen as it is, with the held slip it was recalled from, which the resumed
    // sale's write must not close as its own. At start the screen is cleared once it is paid.
    const bool screenSaleWaits = gResumeBeforeScreenSale && CountSaleLines() > 0;
    struct ScreenHeldSlip {
        QString date = gsWdpDate;
        int chtNo = giWdpChtNo;
        int posNo = giWdpPosNo;
        bool waits = false;
        ~ScreenHeldSlip()
        {
            if (!waits)
                return;
            gsWdpDate = date;
            giWdpChtNo = chtNo;
            giWdpPosNo = posNo;
        }
    } screenHeld;
    screenHeld.waits = screenSaleWaits;
    if (screenSaleWaits) {
        gsWdpDate.clear();
        giWdpChtNo = 0;
        giWdpPosNo = 0;
    }
    // The resumed sale keeps its identity (its write date and time): the write looks it up on the
    // main database by it, and a retry is the same sale.
    if (ResumePendingSale() == 1) {
        // A sale resumed on an empty screen is shown there (its goods behind the payment window),
        // under its identity: not paid now, it stays the screen's sale.
        const bool onScreen = !screenSaleWaits && giCashMode == 0 && CountSaleLines() == 0;
        if (onScreen) {
            try {
                showSaleOnScreen();
            } catch (...) {
                platform::logCaughtError("showing the resumed sale on the screen");
                GdsLineClear(0);
            }
        }
        if (giCashMode == 0 && WrittenKindOf(PanChitCsBuf, 0) == WrittenKind::Credit) {
            resumeCreditSale(onScreen);
            GoToFreeLine();
            return;
        }
        WritePosLog(9, QStringLiteral("계산시작"), QStringLiteral("미결"));
        {
            // A return shows the goods it pays back while its window is open, as F12's does.
            std::optional<ReturnOnScreen> returnShown;
            if (giCashMode == -1)
                returnShown.emplace();
            showCash();
        }
        SdiHourglass hourglass;
        if (paid()) {
            FinishingSteps steps;
            steps.run("journalling the paid sale", [] {
                const TPanChitCs& h = PanChitCsBuf;
                WritePosLogOrKeep(9, QStringLiteral("계산완결"), paidDetail(), h.GsPctDate, h.GoPctChtNo,
                                  PanChitToText());
            });
            rememberLastSlip();
            if (!screenSaleWaits)
                steps.run("showing the finished sale", [] {
                    ClearRestoredHeld();
                    showFinishedSale();
                });
            SaleFinishRan(gsLastChitDate, giLastChtNo);
            steps.tell();
        } else {
            WritePosLog(9, QStringLiteral("계산취소"), {});
        }
    }
    GoToFreeLine();
}

namespace {

// The intent the resume takes up first: a sale whose write began and is still left, else a payment
// holding an approval or a receipt, else the pending row.
int leftPaymentToTakeUp()
{
    if (const std::optional<int> unfinished = UnfinishedSale())
        return *unfinished;
    const std::vector<int> waiting = PaymentsToResume();
    return waiting.empty() ? 0 : waiting.front();
}

// The waiting payment's total and goods count, each as far as it can be read now. False when the
// reads show that no payment is left at all (the resume failed with nothing to resume).
bool describeWaitingPayment() noexcept
{
    gLeftWait.total.reset();
    gLeftWait.goods.reset();
    int no = 0;
    bool slipKnown = false;
    try {
        no = leftPaymentToTakeUp();
        const db::Recordset rs = goPosConn.query(
            QStringLiteral(
                "SELECT PctHab FROM PanChitCs WHERE PctYear = 0 AND PctMon = 0 AND PctDay = 0 AND PctChtNo = ?"),
            {no});
        slipKnown = true;
        if (!rs.rows().empty())
            gLeftWait.total = db::fieldMoney(rs.rows().front().value(0));
    } catch (...) {
        platform::logCaughtError("reading the total of the payment left unfinished");
    }
    try {
        gLeftWait.goods = db::fieldInt(goPosConn.scalar(
            QStringLiteral(
                "SELECT COUNT(*) FROM PanGodsCs WHERE PcgYear = 0 AND PcgMon = 0 AND PcgDay = 0 AND PcgChtNo "
                "= ? AND PcgGdsKey <> 0"),
            {no}));
    } catch (...) {
        platform::logCaughtError("counting the goods of the payment left unfinished");
    }
    // Nothing waits only when both reads answered: no slip left, no goods left.
    return !(slipKnown && no == 0 && !gLeftWait.total && gLeftWait.goods == 0);
}

// The total labels while the screen waits: the waiting payment's total and goods count.
void showWaitingPayment() noexcept
{
    try {
        callHook(gSdiScreenHooks.showTotals, gLeftWait.total ? CurToMoneyStr(0, *gLeftWait.total) : QString(),
                 gLeftWait.goods ? QString::number(*gLeftWait.goods) : QString(), QString(), QString());
    } catch (...) {
        platform::logCaughtError("showing the payment left unfinished");
    }
}

}  // namespace

bool ResumeLeftPayment() noexcept
{
    if (giPayBusy != 0)
        return false;
    bool resumed = false;
    try {
        // Its steps are a phase of their own for the tests of a resume that fails at any of them.
        const db::fault::Phase phase(QStringLiteral("left-resume"));
        // A failure here is the resume's: the left one may be parked, and the pending row alone
        // would not show it.
        const int no = leftPaymentToTakeUp();
        if (no != 0) {
            db::Transaction pos(goPosConn);
            MoveIntentToPending(no);
            pos.commit();
        }
        ClearPanChitCs();
        ClearPanGodsCs();
        ReadPanChitCs(0, 0, 0, 0);
        ReadPanGodsCs(0, 0, 0, 0);
        giCashResume = 0;
        gLeftWait.waits = false;
        if (PanChitCsCount > 0) {
            giCashResume = 1;
            // 0 again however the payment ends: a later payment dialog must stay cancellable.
            struct Reset {
                ~Reset() { giCashResume = 0; }
            } reset;
            resumed = true;
            callHook(gSdiStartHooks.resumeOpenSale);
        }
    } catch (...) {
        // Anything may arrive from the resume (a database, the payment window). Its goods not on
        // the screen, the payment stays the screen's sale and waits for the next try.
        platform::logCaughtError("resuming the payment left unfinished");
        DbRollbackAll();
        giCashResume = 0;
        gLeftWait.waits = CountSaleLines() == 0 && describeWaitingPayment();
        if (gLeftWait.waits)
            showWaitingPayment();
    }
    return resumed;
}

int LeftPaymentsCount() noexcept
{
    try {
        std::vector<int> left = PaymentsToResume();
        if (const std::optional<int> unfinished = UnfinishedSale();
            unfinished && std::find(left.begin(), left.end(), *unfinished) == left.end())
            left.push_back(*unfinished);
        return static_cast<int>(left.size());
    } catch (...) {
        platform::logCaughtError("counting the payments left unfinished");
        return -1;
    }
}

bool LeftPaymentWaits() { return gLeftWait.waits; }

QString LeftPaymentWaitsText()
{
    QStringList what;
    if (gLeftWait.total)
        what << QStringLiteral("합계 %1원").arg(CurToMoneyStr(0, *gLeftWait.total).trimmed());
    if (gLeftWait.goods)
        what << QStringLiteral("상품 %1개").arg(*gLeftWait.goods);
    const QString figures = what.isEmpty() ? QString() : QStringLiteral(" [") + what.join(QStringLiteral(", ")) + u']';
    return QStringLiteral(
               "* 마무리되지 않은 결제%1를 불러오지 못했습니다 : 그 결제를 마칠 때까지 다른 상품과 결제는 받지 "
               "않습니다 !")
        .arg(figures);
}

bool LeftPaymentTakesKey() noexcept
{
    if (!gLeftWait.waits)
        return false;
    ResumeLeftPayment();
    if (gLeftWait.waits) {
        try {
            callHook(gSaleHooks.showError, LeftPaymentWaitsText());
        } catch (...) {
            platform::logCaughtError("telling the cashier that a payment left unfinished waits");
        }
    }
    return true;
}

std::optional<int> UnfinishedSale()
{
    const std::optional<LeftPayment> left = leftPayment();
    return left ? std::optional<int>(left->no) : std::nullopt;
}

bool FinishUnfinishedSaleFirst()
{
    std::optional<LeftPayment> left;
    try {
        // A retry of the screen's own attempt is that sale's payment.
        if (!gsSaleWrtTime.isEmpty() && IntentNoOf({gsSaleWrtDate, gsSaleWrtTime}))
            return false;
        left = leftPayment();
    } catch (...) {
        platform::logCaughtError("looking for a sale whose payment was left unfinished");
        callHook(gSaleHooks.showError, SaleBeingConfirmedText);
        return true;
    }
    if (!left)
        return false;
    qWarning().noquote() << QStringLiteral("a sale's payment was left unfinished (attempt %1 in intent %2, written "
                                           "at %3 %4): resumed before the next payment")
                                .arg(left->attNo)
                                .arg(left->no)
                                .arg(left->id.date, left->id.time);
    bool resumed = false;
    try {
        struct BeforeScreenSale {
            BeforeScreenSale() { gResumeBeforeScreenSale = true; }
            ~BeforeScreenSale() { gResumeBeforeScreenSale = false; }
            BeforeScreenSale(const BeforeScreenSale&) = delete;
            BeforeScreenSale& operator=(const BeforeScreenSale&) = delete;
        } beforeScreenSale;
        resumed = resumeIntent(left->no);
    } catch (...) {
        platform::logCaughtError("resuming a sale whose payment was left unfinished");
        giCashResume = 0;
    }
    // Told once what became of it: finished (the cashier who rang its goods up again drops them),
    // or still left. A payment whose attempt ended unwritten (void) leaves nothing to tell.
    QString told = UnfinishedSaleFirstText;
    try {
        if (resumed && !IntentNoOf(left->id))
            told = paid() ? UnfinishedSaleFinishedText : QString();
    } catch (...) {
        platform::logCaughtError("looking at the payment that was left unfinished");
    }
    if (!told.isEmpty())
        callHook(gSaleHooks.showError, told);
    return true;
}

int SettleOpenSales() noexcept
{
    if (giPayBusy != 0)
        return 0;
    int settled = 0;
    try {
        for (const int no : ParkedSales()) {
            if (settleParked(no, [](const SettledSale& sale) {
                    FinishWrittenSale(sale.header, sale.mode, FinishRoute::Parked, false);
                }))
                ++settled;
        }
    } catch (...) {
        platform::logCaughtError("listing the sales left to settle");
    }
    // A sale written whose coins a crash kept from being paid pays them now.
    SettleOwedCoins();
    return settled;
}

ScreenAttempt SettleScreenAttempt() noexcept
{
    if (gsSaleWrtTime.isEmpty())
        return ScreenAttempt::Open;
    const SaleIdentity id{gsSaleWrtDate, gsSaleWrtTime};
    try {
        const int commit = SaleIntentCommit(id);
        if (commit < kSaleWriteBegun)
            return ScreenAttempt::Open;
        if (commit >= kSaleOutcomeUnknown) {
            const AttemptOutcome outcome = LookUpAttemptOnMain(id);
            if (outcome == AttemptOutcome::Unknown) {
                qInfo().noquote()
                    << QStringLiteral("the sale written at %1 %2 waits for the main database").arg(id.date, id.time);
                return ScreenAttempt::Frozen;
            }
            if (outcome == AttemptOutcome::OnMain)
                return finishFromAttempt(id) ? ScreenAttempt::Finished : ScreenAttempt::Frozen;
        }
        // Never on the main database: the attempt is void. One that holds an approval or a
        // receipt keeps them with this sale under its identity.
        const std::optional<int> no = IntentNoOf(id);
        // A job left in a terminal for this sale ties its approval to the identity too.
        bool keeps = VanJobRecordedFor(id.date, id.time);
        {
            db::Transaction pos(goPosConn);
            if (no) {
                keeps = IntentHoldsPayment(*no) || keeps;
                VoidIntent(*no);
            }
            pos.commit();
        }
        if (!keeps) {
            gsSaleWrtDate.clear();
            gsSaleWrtTime.clear();
        }
        return ScreenAttempt::Open;
    } catch (...) {
        platform::logCaughtError("settling the earlier attempt of the sale on the screen");
        return ScreenAttempt::Frozen;
    }
}

void DropSaleIdentity()
{
    if (gsSaleWrtTime.isEmpty())
        return;
    const SaleIdentity id{gsSaleWrtDate, gsSaleWrtTime};
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    try {
        db::Transaction pos(goPosConn);
        const bool mayBeOnMain = SaleIntentCommit(id) >= kSaleOutcomeUnknown;
        const int parked = ParkSaleIntent(id);
        if (parked != 0 && mayBeOnMain && !gsWdpDate.isEmpty() && giWdpChtNo != 0) {
            // The parked sale may be on the main database: the held slip it was recalled from is
            // closed now, so that it cannot be recalled and sold a second time meanwhile. An
            // attempt that never got there is void and leaves the held slip as it was.
            AutoDeleteWatSlip();
            ForgetParkedHeldSlip(parked);
            gsWdpDate.clear();
            giWdpChtNo = 0;
            giWdpPosNo = 0;
        }
        pos.commit();
    } catch (...) {
        platform::logCaughtError("parking the intent of a dropped sale");
    }
    SettleOpenSales();
}

bool SaleMayChange()
{
    // A payment left unfinished that the screen waits for is its sale: nothing else joins the screen.
    if (LeftPaymentTakesKey())
        return false;
    switch (SettleScreenAttempt()) {
    case ScreenAttempt::Open:
        return true;
    case ScreenAttempt::Frozen:
        callHook(gSaleHooks.showError, SaleBeingConfirmedText);
        return false;
    case ScreenAttempt::Finished:
        return false;
    }
    return false;
}

void ResetSettleTimer() { timerTicks = 0; }

void SettleOnTimer() noexcept
{
    // A finish's prompt (the receipt question) runs the timer again inside it: never twice at once.
    static int busy = 0;
    ReentryGuard entered(busy);
    if (!entered || giPayBusy != 0)
        return;
    // The resume that failed is tried again at every tick, online or not, while no window is open.
    if (gLeftWait.waits && !(gSdiScreenHooks.windowOpen && gSdiScreenHooks.windowOpen()))
        ResumeLeftPayment();
    if (giDbOnLine != 1)
        return;
    try {
        if (!gsSaleWrtTime.isEmpty() && SaleIntentCommit({gsSaleWrtDate, gsSaleWrtTime}) >= kSaleOutcomeUnknown)
            SettleScreenAttempt();
        if (++timerTicks % 30 == 0) {
            SettleLeftPendingSale();
            if (!ParkedSales().empty())
                SettleOpenSales();
            SettleSlipPoints();
            SettleDeposits();
        }
    } catch (...) {
        platform::logCaughtError("settling on the timer");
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
    if (CountSaleLines() == 0) {
        DropSaleIdentity();
        ClearRestoredHeld();
    }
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
    DropSaleIdentity();
    clearScreenSale();
}

bool SettleLeftPendingSale() noexcept
{
    if (giPayBusy != 0)
        return false;
    try {
        if (PendingSaleCommit() < kSaleWriteBegun)
            return false;
        // The screen's own attempt is settled by SettleScreenAttempt.
        if (!gsSaleWrtTime.isEmpty() && IntentNoOf({gsSaleWrtDate, gsSaleWrtTime}) == 0)
            return false;
        // The cashier is told that it is on the books now, and it ends as every written sale does.
        return settleParked(0, [](const SettledSale& sale) {
            FinishWrittenSale(sale.header, sale.mode, FinishRoute::LeftPayment, false);
        });
    } catch (...) {
        platform::logCaughtError("settling the sale a resume left pending");
        return false;
    }
}

bool SettleAttemptOfPaymentCopy(const QString& date8, int chtNo) noexcept
{
    SaleIdentity id;
    bool begun = false;
    try {
        id = PaymentCopyIdentity(date8, chtNo);
        if (id.empty())
            return true;
        const std::optional<int> no = IntentNoOf(id);
        if (!no && JournalHoldsSale(id)) {
            // A copy an earlier version kept beside the sale it wrote: the sale is paid; the
            // copy goes and is never paid again.
            qWarning().noquote() << QStringLiteral("the payment copy %1-%2 names the sale written at %3 %4: removed")
                                        .arg(date8)
                                        .arg(chtNo)
                                        .arg(id.date, id.time);
            RemovePaymentCopiesOf(id);
            callHook(gSaleHooks.showError, WrittenSaleCopyText);
            return false;
        }
        if (!no)
            return true;
        begun = SaleIntentCommit(id) >= kSaleWriteBegun;
        if (!begun && !IntentHoldsPayment(*no))
            return true;
    } catch (...) {
        platform::logCaughtError("looking for the attempt of a payment copy");
        callHook(gSaleHooks.showError, SaleBeingConfirmedText);
        return false;
    }
    qInfo().noquote() << QStringLiteral("the payment copy %1-%2 stands for the sale written at %3 %4")
                             .arg(date8)
                             .arg(chtNo)
                             .arg(id.date, id.time);
    bool keeps = true;  // an approval or a receipt that waits: the sale is that payment
    if (begun) {
        // Settled as the screen's attempt is, with the copy's sale on the (empty) screen.
        gsSaleWrtDate = id.date;
        gsSaleWrtTime = id.time;
        const ScreenAttempt settled = SettleScreenAttempt();
        keeps = !gsSaleWrtTime.isEmpty();
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        switch (settled) {
        case ScreenAttempt::Frozen:
            callHook(gSaleHooks.showError, SaleBeingConfirmedText);
            return false;
        case ScreenAttempt::Finished:
            return false;  // its copies went with its journal rows
        case ScreenAttempt::Open:
            break;
        }
    }
    if (!keeps)
        return true;  // void: the copy is paid as a new sale
    // The approval or receipt the attempt holds is resumed with its sale, never taken again.
    try {
        const std::optional<int> no = IntentNoOf(id);
        if (!no || !resumeIntent(*no))
            callHook(gSaleHooks.showError, PaymentWaitingText);
    } catch (...) {
        platform::logCaughtError("resuming the payment a payment copy stands for");
        giCashResume = 0;
        callHook(gSaleHooks.showError, PaymentWaitingText);
    }
    return false;
}
