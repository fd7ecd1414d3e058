#include "payment/untCash.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untTypedAmount.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "payment/untCoinOut.h"
#include "payment/untCoinsOwed.h"
#include "payment/untMoneyTender.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "printing/untPrinter_Sale.h"
#include "printing/untPrinter_Slips.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleHooks.h"

#include <QDebug>
#include <QStringList>

#include <optional>
#include <stdexcept>

// ---------------------------------------------------------------- the split

void PaymentSplit::calc()
{
    for (;;) {
        c_.gcCashMoney = c_.gcCashHab - c_.gcCashCard1 - c_.gcCashCard2 - c_.gcCashOisang - c_.gcCashCSobi;
        c_.gcCashInMoney =
            c_.gcCashMoney - c_.gcCashJaSang - c_.gcCashTaSang + c_.gcCashCoinToMoney - c_.gcCashPntToMoney;
        if (c_.gcCashInMoney.isZero())
            c_.gcCashRGum = Currency();
        c_.gcCashCGum = c_.gcCashRGum - c_.gcCashInMoney;
        if (c_.gcCashCoinToMoney.isZero() || keptOf(c_.gcCashCGum).isZero())
            return;
        c_.gcCashCoinToMoney = Currency();
    }
}

Currency PaymentSplit::withTotalSign(Currency total, Currency value)
{
    if ((total > Currency() && value < Currency()) || (total < Currency() && value > Currency()))
        return -value;
    return value;
}

Currency PaymentSplit::keptOf(Currency change)
{
    const std::int64_t won = change.wholePart();
    return Currency::fromWhole(won % 100);  // the sign of the change
}

int PaymentSplit::coinsOf(Currency change)
{
    const std::int64_t won = change.wholePart();
    if (won <= 0)
        return 0;
    return static_cast<int>(won % 1000 / 10 * 10);
}

bool PaymentSplit::pastZero() const
{
    return (c_.gcCashHab >= Currency() && c_.gcCashInMoney < Currency()) ||
           (c_.gcCashHab < Currency() && c_.gcCashInMoney > Currency());
}

void PaymentSplit::resetIfPastZero(Currency& field)
{
    if (!pastZero())
        return;
    field = Currency();
    calc();
}

void PaymentSplit::leaveReceived(Currency value)
{
    c_.gcCashRGum = value;
    calc();
}

void PaymentSplit::enterCard(int s)
{
    if (approved(s))
        return;
    if (slot(s).isZero())
        slot(s) = -c_.gcCashCGum;
    calc();
}

void PaymentSplit::leaveCard(int s, Currency value)
{
    // An approved slot keeps the amount it was approved for.
    if (approved(s))
        return;
    slot(s) = withTotalSign(c_.gcCashHab, value);
    calc();
    resetIfPastZero(slot(s));
}

void PaymentSplit::leaveCSobi(Currency value)
{
    c_.gcCashCSobi = withTotalSign(c_.gcCashHab, value);
    calc();
    resetIfPastZero(c_.gcCashCSobi);
}

void PaymentSplit::fillCSobi()
{
    if (c_.gcCashCSobi.isZero())
        c_.gcCashCSobi = c_.gcCashInMoney;
    calc();
}

void PaymentSplit::leaveVoucher(bool own, Currency value)
{
    (own ? c_.gcCashJaSang : c_.gcCashTaSang) = withTotalSign(c_.gcCashHab, value);
    calc();
}

QString PaymentSplit::leavePoint(Currency value)
{
    Currency v = withTotalSign(c_.gcCashHab, value);
    QString message;
    if (c_.gcCashHab >= Currency()) {
        if (!v.isZero() && v > c_.gcCashUseAble) {
            message = QStringLiteral("* 고객 사용가능금액(") + CurToMoneyStr(0, c_.gcCashUseAble) +
                      QStringLiteral(") 초과 !");
            v = Currency();
        }
        if (!PosBnsMoneyLow.isZero() && !v.isZero() && v < PosBnsMoneyLow) {
            message = QStringLiteral("* 고객 최소사용가능금액(") + CurToMoneyStr(0, PosBnsMoneyLow) +
                      QStringLiteral(") 미만 !");
            v = Currency();
        }
    }
    c_.gcCashPntToMoney = v;
    calc();
    resetIfPastZero(c_.gcCashPntToMoney);
    return message;
}

bool PaymentSplit::coinToggleAllowed() const
{
    return c_.customer && !PosBnsMoneyPoint.isZero() && (c_.mode == 0 || c_.mode == -2);
}

void PaymentSplit::coinToggle(int flag)
{
    if (!coinToggleAllowed())
        return;
    if (!c_.gcCashCoinToMoney.isZero())
        c_.gcCashCoinToMoney = Currency();
    else if (c_.gcCashCGum > Currency())
        c_.gcCashCoinToMoney = keptOf(c_.gcCashCGum);
    else if (c_.gcCashCGum < Currency() && flag == 0)
        c_.gcCashCoinToMoney = keptOf(c_.gcCashCGum);
    calc();
}

void PaymentSplit::enterWrite()
{
    if (c_.gcCashRGum.isZero())
        c_.gcCashRGum = c_.gcCashInMoney;
    calc();
    if (PosBnsMoneyPointSel == 1) {
        if (!c_.gcCashCoinToMoney.isZero())
            coinToggle(1);
        coinToggle(1);
    }
}

bool PaymentSplit::tendered() const
{
    return c_.gcCashHab > Currency() ? c_.gcCashCGum >= Currency() : c_.gcCashCGum.isZero();
}

Currency PaymentSplit::fieldValue(CashField field) const
{
    switch (field) {
    case CashField::Received:
        return c_.gcCashRGum;
    case CashField::Card1:
        return c_.gcCashCard1;
    case CashField::Card2:
        return c_.gcCashCard2;
    case CashField::CSobi:
        return c_.gcCashCSobi;
    case CashField::JaSang:
        return c_.gcCashJaSang;
    case CashField::TaSang:
        return c_.gcCashTaSang;
    case CashField::Point:
        return c_.gcCashPntToMoney;
    }
    return {};
}

std::optional<Currency> PaymentSplit::checked(CashField field, const QString& text, bool owed, QString& refusal) const
{
    const bool received = field == CashField::Received;
    const bool voucher = field == CashField::JaSang || field == CashField::TaSang;
    // The received amount keeps its sign (negative only where the cash to take is: a return, or
    // vouchers beyond the total); the other fields take the total's whatever is typed.
    const bool negative = !received || c_.gcCashHab < Currency() || c_.gcCashInMoney < Currency();
    const TypedAmount t = ReadTypedAmount(text, kMoneyTextMax, negative);
    if (!t.ok()) {
        refusal = AmountRefusalText(t.refusal);
        return std::nullopt;
    }
    if (received || voucher) {
        // Cash and vouchers are what the customer hands over: tried on a copy, they may not raise
        // the change beyond kChangeMax.
        const auto changeWith = [&](Currency value) {
            CashContext trial = c_;
            PaymentSplit split(trial);
            if (received)
                split.leaveReceived(value);
            else
                split.leaveVoucher(field == CashField::JaSang, value);
            return trial.gcCashHab < Currency() ? -trial.gcCashCGum : trial.gcCashCGum;
        };
        const Currency change = changeWith(t.value);
        if (change > Currency::fromWhole(kChangeMax) && change > changeWith(Currency())) {
            refusal = AmountRefusalText(AmountRefusal::TooLarge);
            return std::nullopt;
        }
    }
    if (owed && (field == CashField::Card1 || field == CashField::Card2 || field == CashField::CSobi)) {
        // Tried on a copy: the cash to take must not go past 0.
        CashContext trial = c_;
        PaymentSplit split(trial);
        Currency& f = field == CashField::Card1   ? trial.gcCashCard1
                      : field == CashField::Card2 ? trial.gcCashCard2
                                                  : trial.gcCashCSobi;
        f = withTotalSign(trial.gcCashHab, t.value);
        split.calc();
        if (!t.value.isZero() && split.pastZero()) {
            const Currency left = fieldValue(field) + c_.gcCashInMoney;
            refusal = QStringLiteral("* 결제할 금액(") + CurToMoneyStr(0, CurAbs(left)) +
                      QStringLiteral(")보다 큽니다 : 금액을 확인하고 다시 입력하세요 !");
            return std::nullopt;
        }
    }
    return t.value;
}

std::optional<Currency> PaymentSplit::typed(CashField field, const QString& text, QString& refusal) const
{
    return checked(field, text, true, refusal);
}

std::optional<CashField> PaymentSplit::outOfBounds(QString& refusal) const
{
    for (const CashField f : {CashField::Received, CashField::Card1, CashField::Card2, CashField::CSobi,
                              CashField::JaSang, CashField::TaSang, CashField::Point})
        if (!checked(f, CurToMoneyStr(0, fieldValue(f)), false, refusal))
            return f;
    return std::nullopt;
}

// ---------------------------------------------------------------- opening

namespace {

// The fields of one card slot of the slip.
struct SlipCard {
    QString& danNo;
    int& comNo;
    QString& comName;
    QString& cardNo;
    QString& cardDate;
    Currency& card;
    QString& gubun;
    QString& gamyNo;
    QString& cmitNo;
    QString& cmitDate;
    QString& msg1;
    QString& msg2;
    QString& msg3;
};

SlipCard slipCard(TPanChitCs& s, int slot)
{
    if (slot == 0)
        return {s.GsPctDanNo1,    s.GiPctCdComNo1,  s.GsPctCdComName1, s.GsPctCardNo1, s.GsPctCardDate1,
                s.GcPctCard1,     s.GsPctCdGubun1,  s.GsPctGamyNo1,    s.GsPctCmitNo1, s.GsPctCmitDate1,
                s.GsPctCard1Msg1, s.GsPctCard1Msg2, s.GsPctCard1Msg3};
    return {s.GsPctDanNo2,    s.GiPctCdComNo2,  s.GsPctCdComName2, s.GsPctCardNo2, s.GsPctCardDate2,
            s.GcPctCard2,     s.GsPctCdGubun2,  s.GsPctGamyNo2,    s.GsPctCmitNo2, s.GsPctCmitDate2,
            s.GsPctCard2Msg1, s.GsPctCard2Msg2, s.GsPctCard2Msg3};
}

int& cardOk(int slot) { return slot == 0 ? gCash.giCashCard1Ok : gCash.giCashCard2Ok; }

// A card or receipt number as the journal keeps it: the digits between the first six and the
// last four masked (a number the terminal masked already stays as it is).
QString maskedNumber(const QString& number)
{
    const QString n = number.trimmed();
    const qsizetype keepHead = n.size() > 10 ? 6 : 0;
    QString out = n;
    for (qsizetype i = keepHead; i < n.size() - 4; ++i)
        if (out[i].isDigit())
            out[i] = u'*';
    return out;
}

// Every approval the payment holds (card slots, an issued cash receipt) in the log and the event
// log under that title: the approval stands at the terminal, and this row is its trace (when the
// park that should keep it failed, until the sale is written).
void journalApprovals(const QString& title) noexcept
{
    try {
        const CashContext& c = gCash;
        TPanChitCs& s = PanChitCsBuf;
        const QString sale = QStringLiteral(" 전표:") + s.GsPctDate + u'-' + QString::number(s.GoPctChtNo) +
                             QStringLiteral(" 판매:") + s.GsPctWrtDate + u' ' + s.GsPctWrtTime;
        QStringList details;
        for (int slot = 0; slot < 2; ++slot) {
            if (cardOk(slot) != 1)
                continue;
            const SlipCard f = slipCard(s, slot);
            details << QStringLiteral("카드%1 승인번호:").arg(slot + 1) + f.cmitNo.trimmed() +
                           QStringLiteral(" 금액:") + f.card.toString() + QStringLiteral(" 카드:") +
                           maskedNumber(f.cardNo) + sale;
        }
        if (c.giCashMnyOk == 1) {
            const TPanMoneyCs& m = PanMoneyCsBuf;
            details << QStringLiteral("현금영수증 승인번호:") + m.GsPmoCmitNo.trimmed() + QStringLiteral(" 금액:") +
                           m.GcPmoMoney.toString() + QStringLiteral(" 번호:") + maskedNumber(m.GsPmoCardNo) + sale;
        }
        for (const QString& d : details) {
            qWarning().noquote() << title + QStringLiteral(": ") + d;
            JournalVanEvent(title, d);
        }
    } catch (...) {
        platform::logCaughtError("journalling an approval that could not be parked");
    }
}

}  // namespace

CashOrgReceipt ReceiptCancelOf(const TPanMoneyCs& m, const QString& no)
{
    return {no,          m.GsPmoCmitDate, m.GsPmoCmitNo, -m.GcPmoMoney, -m.GcPmoGum,
            -m.GcPmoBuga, -m.GcPmoNTax,    -m.GcPmoZTax,  m.GiPmoSaupChk};
}

void RequestReceiptCancel(const CashOrgReceipt& o)
{
    giSetVanMoneyNo = o.no;
    giSetVanMoneyGum = o.gum;
    giSetVanMoneyBuga = o.buga;
    gcVanMoneyNTax = o.nTax;
    gcVanMoneyZTax = o.zTax;
    giSetVanMoneySaupChk = o.saupChk;
    giSetVanMoneyOrgCmitNo = o.cmitNo;
    giSetVanMoneyOrgCmitDate = o.cmitDate;
}

QString LargerApprovalText(const QString& cmitNo, Currency approved, Currency left)
{
    return QStringLiteral("* 승인번호 %1 (%2원)은 결제할 금액(%3원)보다 커서 받지 않았습니다 : 단말기에서 취소하세요 !")
        .arg(cmitNo, CurToMoneyStr(0, approved), CurToMoneyStr(0, left));
}

namespace {

// The card slot's rule for an approval of another amount than asked: one larger than what is
// left to pay is not the slot's (its excess would be handed out as cash change against a card
// charge). Such an approval is journalled ("승인금액초과": slot, amounts, approval number, masked
// card, sale) and the cashier's text returned, to cancel it at the terminal; empty when it fits.
// journalled is false when the event row could not be written (logged).
QString refuseIfLarger(int slot, Currency asked, Currency approved, const QString& cmitNo, const QString& cardNo,
                       bool& journalled) noexcept
{
    journalled = false;
    try {
        if (approved == asked || approved.isZero())
            return {};
        QString refusal;
        if (PaymentSplit(gCash).typed(slot == 0 ? CashField::Card1 : CashField::Card2, CurToMoneyStr(0, approved),
                                      refusal))
            return {};
        CashContext c = gCash;
        PaymentSplit(c).calc();
        const TPanChitCs& s = PanChitCsBuf;
        const Currency left = (slot == 0 ? c.gcCashCard1 : c.gcCashCard2) + c.gcCashInMoney;
        const QString detail = QStringLiteral("카드%1 요청:").arg(slot + 1) + asked.toString() +
                               QStringLiteral(" 승인:") + approved.toString() + QStringLiteral(" 결제할금액:") +
                               left.toString() + QStringLiteral(" 승인번호:") + cmitNo + QStringLiteral(" 카드:") +
                               maskedNumber(cardNo) + QStringLiteral(" 판매:") + s.GsPctWrtDate + u' ' + s.GsPctWrtTime;
        qWarning().noquote() << LargerApprovalTitle + QStringLiteral(": ") + detail;
        journalled = JournalVanEvent(LargerApprovalTitle, detail);
        return LargerApprovalText(cmitNo, approved, CurAbs(left));
    } catch (...) {
        platform::logCaughtError("refusing an approval larger than what is left to pay");
        return LargerApprovalText(cmitNo, approved, approved);
    }
}

// The sale parked with its approvals after one was given. The approval stands whatever the
// parking does: a failure is logged and told, and the approved slot stays locked.
//
// The records of the approved jobs (untVanJobRecord) are settled in the same commit: a process that
// dies before it leaves them open, and the next start tells the cashier to check the terminal.
void keepPending()
{
    const CashContext& c = gCash;
    const std::vector<int> approved = ApprovedVanJobs();
    try {
        if (approved.empty()) {
            callHook(gPaymentHooks.savePendingSale, 1, c.giCashCard1Ok, c.giCashCard2Ok);
        } else {
            db::fault::Phase phase(QStringLiteral("pending-save"));
            db::Transaction pos(goPosConn);
            callHook(gPaymentHooks.savePendingSale, 1, c.giCashCard1Ok, c.giCashCard2Ok);
            DeleteVanJobRecords(approved);
            pos.commit();
            ForgetVanJobs(approved);
        }
    } catch (...) {
        platform::logCaughtError("parking the sale after an approval");
        journalApprovals(UnparkedApprovalTitle);
        if (gfnShowMessage)
            gfnShowMessage(PendingSaveFailedText);
    }
}

// The payment's attempt is frozen: a resumed write (its slip is final), or a write of this sale
// whose main commit's outcome is unknown (the main database may hold it). An attempt known never
// to have reached the main database (marker "begun": failed before the main commit, or found
// absent there by a look-up) is not. Asked of the journal alone: a failed write is not followed
// by a wait on the main database. True also when the question fails (logged).
bool attemptFrozen() noexcept
{
    if (giCashWriteBegun == 1)
        return true;
    if (!goPosConn.isOpen())
        return false;
    try {
        const SaleIdentity id = IdentityOf(PanChitCsBuf);
        return !id.empty() && SaleIntentCommit(id) >= kSaleOutcomeUnknown;
    } catch (...) {
        platform::logCaughtError("asking whether the payment's write began");
        return true;
    }
}

// The attempt of the sale in PanChitCsBuf as its intent stored it, into the slip buffers: its
// tenders, points, balances, card slots and cash receipt, under the key of its slip copy (with
// the card flags and giCashWriteBegun). False when no intent holds it.
bool loadStoredAttempt()
{
    const std::optional<int> no = IntentNoOf(IdentityOf(PanChitCsBuf));
    if (!no)
        return false;
    const IntentScope scope(*no);
    return ResumePendingSale() == 1;
}

void prepareReturn()
{
    CashContext& c = gCash;
    TPanChitCs& s = PanChitCsBuf;
    c.title = QStringLiteral("계산하기 (반품)");
    c.chtNo = LngToStr6(s.GoPctChtNo, 0);
    giDspCashOn = 1;
    c.tendersEnabled = false;
    c.gcCashRGum = c.gcCashInMoney;
    c.gcCashCGum = Currency();

    // The cash receipt of the returned sale, cancelled by "기록".
    c.moneyChkEnabled = false;
    // This counter's sale: its journal holds its receipts as they stand; another counter's: the one
    // the main database holds standing, taken when the return began.
    const bool own = s.GiPctPosNo == giSetPosNo;
    TPanMoneyCs otherCounters;
    if (s.GoPctMoneyBillNo != 0 &&
        (own ? ReadPanMoneySlip(s.GsPctDate, s.GoPctChtNo, 1) == 1 : StandingReceiptOfReturnedSale(s, otherCounters))) {
        const TPanMoneyCs& m = own ? PanMoneyCsBuf : otherCounters;
        c.orgReceipt = ReceiptCancelOf(m, s.GsPctDanNo3);
        if (!c.orgReceipt.money.isZero()) {
            c.status[2] = {m.GiPmoSaupChk == 0 ? QStringLiteral("개인") : QStringLiteral("사업자"), QString(),
                           m.GsPmoCmitDate, m.GsPmoCmitNo, CashStatusColumn::Shade::Grey};
            c.moneyChkChecked = true;
            c.moneyChkEnabled = true;
        }
    }

    // The return is a new slip of its write date and time; PanChitCsBuf3 keeps the returned sale's key.
    const QString date = s.GsPctWrtDate;
    const int year = StrToLng(StrMid(date, 1, 4)), mon = StrToLng(StrMid(date, 5, 2)),
              day = StrToLng(StrMid(date, 7, 2));
    const int chtNo = gPaymentHooks.chitNoFromTime ? gPaymentHooks.chitNoFromTime(s.GsPctWrtTime) : s.GoPctChtNo;
    s.GiPctYear = year;
    s.GiPctMon = mon;
    s.GiPctDay = day;
    s.GsPctDate = date;
    s.GoPctChtNo = chtNo;
    for (TPanGodsCs& line : PanGodsCsBuf) {
        if (line.GcPcgGdsKey.isZero())
            continue;
        line.GiPcgYear = year;
        line.GiPcgMon = mon;
        line.GiPcgDay = day;
        line.GsPcgDate = date;
        line.GoPcgChtNo = chtNo;
    }
}

}  // namespace

void CashDispCstClear()
{
    for (QString* s :
         {&gsDspCashTitle,     &gsDspCashChtNo,     &gsDspCashCstName,   &gsDspCashCstBigo,   &gsDspCashTrsName,
          &gsDspCashTrsBigo,   &gsDspCashHab,       &gsDspCashInMoney,   &gsDspCashRecv,      &gsDspCashSend,
          &gsDspCashMoney,     &gsDspCashCard,      &gsDspCashCard2,     &gsDspCashOisang,    &gsDspCashCSobi,
          &gsDspCashJaSang,    &gsDspCashTaSang,    &gsDspCashPoint,     &gsDspCashCoin,      &gsDspCashCardName1,
          &gsDspCashCardGbn1,  &gsDspCashCardDate1, &gsDspCashCardCmit1, &gsDspCashCardName2, &gsDspCashCardGbn2,
          &gsDspCashCardDate2, &gsDspCashCardCmit2, &gsDspCashMnyGbn,    &gsDspCashMnyDate,   &gsDspCashMnyCmit,
          &gsDspCashCstMoney})
        s->clear();
    giDspCashCard1 = giDspCashCard2 = giDspCashMny = giDspCashMoneyChk = giDspCashPrintNot = 0;
}

void CashOpen()
{
    // A sale whose write began and may be on the main database is paid as that attempt: the
    // dialog opens on it as its intent stored it (a payment from the screen comes with empty tenders).
    bool frozen = attemptFrozen();
    if (frozen && giCashResume != 1)
        frozen = loadStoredAttempt();
    CashContext& c = gCash;
    c = CashContext{};
    c.frozen = frozen;
    c.mode = giCashMode;
    c.title = QStringLiteral("계산하기");
    c.chtNo = QStringLiteral("000000");
    giCashPrintNot = 0;
    CashDispCstClear();

    if (SelectPrintOnOff == 1) {
        c.printNotChecked = true;
        c.printNotEnabled = giSetPrint != 0;
    }

    TPanChitCs& s = PanChitCsBuf;
    PanChitCsBuf3 = s;
    // A resumed sale's approved cash receipt, before a return reads the returned sale's.
    const TPanMoneyCs resumedReceipt = giCashResume == 1 || c.frozen ? PanMoneyCsBuf : TPanMoneyCs{};
    c.gcCashHab = s.GcPctHab;
    c.gcCashMoney = s.GcPctHab - s.GcPctCard1 - s.GcPctCard2 - s.GcPctOisang - s.GcPctCSobi;
    c.gcCashInMoney = s.GcPctMoney - s.GcPctJaSangpum - s.GcPctTaSangpum + s.GcPctCstCoinToMoney - s.GcPctCstPntToMoney;
    c.gcCashRGum = s.GcPctRGum;
    c.gcCashCGum = s.GcPctCGum;
    c.gcCashCard1 = s.GcPctCard1;
    c.gcCashCard2 = s.GcPctCard2;
    c.gcCashOisang = s.GcPctOisang;
    c.gcCashCSobi = s.GcPctCSobi;
    c.gcCashJaSang = s.GcPctJaSangpum;
    c.gcCashTaSang = s.GcPctTaSangpum;
    c.gcCashPntToMoney = s.GcPctCstPntToMoney;
    c.gcCashCoinToMoney = s.GcPctCstCoinToMoney;

    PaymentSplit split(c);
    if (c.mode == 0) {
        giDspCashOn = 0;
        c.cardsEnabled = c.gcCashHab > Currency();
        c.moneyChkEnabled = c.cardsEnabled;
        split.calc();
    } else if (c.mode == -1) {
        prepareReturn();
    } else if (c.mode == -2) {
        c.title = QStringLiteral("계산하기 (외상입금)");
        c.chtNo = LngToStr6(s.GoPctChtNo, 0);
        giDspCashOn = 1;
        split.calc();
    }

    // Card slots as the slip holds them (a resumed sale may hold approved ones).
    for (int slot = 0; slot < 2; ++slot) {
        const SlipCard f = slipCard(s, slot);
        c.card[slot] = {f.cardNo, f.comName, f.cmitDate, f.cmitNo, StrToLng(f.gubun)};
        if (!f.card.isZero()) {
            c.status[slot] = {f.comName, IntToStr2(c.card[slot].halbu, 0), f.cmitDate, f.cmitNo,
                              CashStatusColumn::Shade::Grey};
            if (giCashResume == 1)
                c.giCashNoClose = 1;
        }
        cardOk(slot) = slot == 0 ? giCashCard1Done : giCashCard2Done;
        if (cardOk(slot) == 1)
            c.status[slot].shade = CashStatusColumn::Shade::Black;
    }
    if (!resumedReceipt.GcPmoMoney.isZero()) {
        // The resumed sale's cash receipt (or a return's cancel of one) was approved before the
        // run ended: it is kept and written with the sale, never issued a second time.
        PanMoneyCsBuf = resumedReceipt;
        const TPanMoneyCs& m = PanMoneyCsBuf;
        c.giCashMnyOk = 1;
        c.gcCashMnyHab = m.GcPmoMoney;
        c.moneyChkChecked = true;
        c.moneyChkEnabled = false;
        c.giCashNoClose = 1;
        c.status[2] = {m.GiPmoSaupChk == 0 ? QStringLiteral("개인") : QStringLiteral("사업자"), QString(),
                       m.GsPmoCmitDate, m.GsPmoCmitNo, CashStatusColumn::Shade::Black};
    } else {
        ClearPanMoneyCs();
    }

    // Customer and points.
    c.customer = !s.GcPctCstKey.isZero();
    Currency panme, jumsu;
    if (c.customer) {
        Currency cstNo;
        QString name;
        GetCstSummary(s.GcPctCstKey, Currency(), cstNo, name, c.cstDegree, panme, jumsu);
        c.cstName = cstNo.toString() + QStringLiteral(" : ") + name;
        c.cstBigo =
            QStringLiteral("금액") + CurToMoneyStr(0, panme) + QStringLiteral(" 점수") + CurToMoneyStr(0, jumsu);
        if (PosBnsMnySel == 1 && PosBnsJumsu != 0 && PosBnsMoney != 0)
            c.gcCashUseAble = CurMul(1, CurDiv(1, jumsu, Currency(PosBnsJumsu)), Currency(PosBnsMoney));
        c.cstMoney = CurToMoneyStr(1, c.gcCashUseAble);
    }
    c.pointEnabled = c.customer && c.gcCashUseAble > Currency();
    c.coinEnabled = c.customer && !PosBnsMoneyPoint.isZero();
    // A sale whose write had begun keeps the balances its slip was computed with.
    const bool final = c.frozen;
    if (!final) {
        s.GcPctCstNGum = panme;
        s.GcPctCstNPnt = jumsu;
    }

    // Trade partner and its balance.
    if (!s.GcPctTrsKey.isZero()) {
        int trsNo = 0;
        QString name;
        Currency carry, now;
        GetTrsNameBalance(s.GcPctTrsKey, 0, trsNo, name, carry, now);
        c.trsName = QString::number(trsNo) + QStringLiteral(" : ") + name;
        c.trsBigo = QStringLiteral("전일") + CurToMoneyStr(0, carry) + QStringLiteral(" 현재") + CurToMoneyStr(0, now);
        if (!final) {
            s.GcPctTrsYMisu = carry;
            s.GcPctTrsCMisu = now;
            s.GcPctTrsNMisu = now;
        }
    }
}

// ---------------------------------------------------------------- tender jobs

namespace {

// An earlier attempt of this payment may be on the main database as it was paid: no other tender
// is approved and no cash receipt issued until the main database answers (told).
bool refusedWhileUnsettled()
{
    if (!SaleAttemptUnsettled(PanChitCsBuf, gCash.mode))
        return false;
    if (gfnShowMessage)
        gfnShowMessage(SaleBeingConfirmedText);
    return true;
}

// A frozen payment asks no terminal: the cashier is told why.
bool refusedWhileFrozen()
{
    if (!gCash.frozen)
        return false;
    if (gfnShowMessage)
        gfnShowMessage(SaleBeingConfirmedText);
    return true;
}

}  // namespace

bool CashCardExecute(int slot)
{
    CashContext& c = gCash;
    if (refusedWhileFrozen() || refusedWhileUnsettled())
        return false;
    giSetVanCardHab = Currency();
    ClearVanCardBlock();
    const Currency amount = slot == 0 ? c.gcCashCardHab1 : c.gcCashCardHab2;
    giSetVanCardHab = amount;
    if (c.mode == -1) {
        giSetVanCardNo = c.card[slot].cardNo;
        giSetVanCardHalbu = c.card[slot].halbu;
        giSetVanCardOrgCmitNo = c.card[slot].cmitNo;
        giSetVanCardOrgCmitDate = c.card[slot].cmitDate;
    }
    if (giSetVanCardHab.isZero())
        return false;
    giCardOk = 0;
    {
        // The card window learns the slot and its rule: an approval in the mailbox larger than
        // what is left is never offered for the slot (refused there, told at once).
        struct Slot {
            Slot(int s, Currency asked)
            {
                giVanJobSlot = s + 1;
                gfnVanCardTooLarge = [s, asked](Currency approved, const QString& cmitNo, const QString& cardNo) {
                    bool journalled = false;
                    return refuseIfLarger(s, asked, approved, cmitNo, cardNo, journalled);
                };
            }
            ~Slot()
            {
                giVanJobSlot = 0;
                gfnVanCardTooLarge = {};
            }
            Slot(const Slot&) = delete;
            Slot& operator=(const Slot&) = delete;
        } jobSlot(slot, amount);
        callHook(gPaymentHooks.showCardFrm);
    }
    if (giCardOk != 1) {
        TellUntakenVanApprovals(VanJob::Card);
        return false;
    }

    // An approval for more than is left to pay is not the slot's (its excess would be handed out
    // as cash change against a card charge): it stands at the terminal, journalled (its record
    // then goes: the row is its trace), and the cashier cancels it there.
    bool journalled = false;
    if (const QString larger =
            refuseIfLarger(slot, amount, giSetVanCardHab, giSetVanCardCmitNo, giSetVanCardNo, journalled);
        !larger.isEmpty()) {
        if (journalled)
            ForgetApprovedVanJobs(VanJob::Card);
        if (gfnShowMessage)
            gfnShowMessage(larger);
        return false;
    }

    cardOk(slot) = 1;
    // An approval the cashier took for another amount than asked: the slot holds what was approved.
    if (giSetVanCardHab != amount && !giSetVanCardHab.isZero()) {
        (slot == 0 ? c.gcCashCard1 : c.gcCashCard2) = giSetVanCardHab;
        PaymentSplit(c).calc();
    }
    const SlipCard f = slipCard(PanChitCsBuf, slot);
    f.danNo = StrLeftH(giSetVanCardDanID, 15);
    f.comNo = StrToLng(giSetVanCardComNo);
    f.comName = StrLeftH(giSetVanCardComName, 50);
    f.cardNo = StrLeftH(giSetVanCardNo, 16);
    f.cardDate = StrLeftH(giSetVanCardDate, 4);
    f.card = giSetVanCardHab;
    f.gubun = IntToStr2(giSetVanCardHalbu, 0);
    f.gamyNo = StrLeftH(giSetVanCardGamyNo, 15);
    f.cmitNo = StrLeftH(giSetVanCardCmitNo, 15);
    f.cmitDate = VanApprovalDate(giSetVanCardCmitDate);
    f.msg1 = StrLeftH(giSetVanCardMsg1, 20);
    f.msg2 = StrLeftH(giSetVanCardMsg2, 20);
    f.msg3 = StrLeftH(giSetVanCardMsg3, 20);
    c.status[slot] = {f.comName, f.gubun, f.cmitDate, f.cmitNo, CashStatusColumn::Shade::Black};
    c.giCashNoClose = 1;
    keepPending();
    return true;
}

bool CashMoneyExecute()
{
    CashContext& c = gCash;
    if (refusedWhileFrozen() || refusedWhileUnsettled())
        return false;
    const TPanChitCs& s = PanChitCsBuf;
    giSetVanMoneyHab = Currency();
    giSetVanMoneyDanID.clear();
    giSetVanMoneyHab = c.gcCashMnyHab;
    giSetVanMoneyCancelChk = 0;
    giSetVanMoneyCmitNo.clear();
    giSetVanMoneyCmitDate.clear();
    gcVanMoneyCstKey = s.GcPctCstKey;
    giSetVanMoneyMsg1.clear();
    giSetVanMoneyMsg2.clear();
    giSetVanMoneyMsg3.clear();
    if (c.mode == -1) {
        RequestReceiptCancel(c.orgReceipt);
    } else {
        giSetVanMoneyNo.clear();
        giSetVanMoneyGum = s.GcPctGum;
        giSetVanMoneyBuga = s.GcPctBuga;
        gcVanMoneyNTax = s.GcPctNTax;
        gcVanMoneyZTax = s.GcPctZTax;
        giSetVanMoneySaupChk = 0;
        giSetVanMoneyOrgCmitNo.clear();
        giSetVanMoneyOrgCmitDate.clear();
    }
    if (giSetVanMoneyHab.isZero())
        return false;
    giMoneyOk = 0;
    callHook(gPaymentHooks.showMoneyFrm);
    if (giMoneyOk != 1) {
        TellUntakenVanApprovals(VanJob::Money);
        return false;
    }

    c.giCashMnyOk = 1;
    c.moneyChkEnabled = false;
    TPanMoneyCs& m = PanMoneyCsBuf;
    m.GcPmoHab = s.GcPctHab;
    // The receipt holds the amount approved, as the tax service does: an approval the cashier took
    // for another amount than asked (a late one, or one the terminal changed) keeps its own.
    if (!giSetVanMoneyHab.isZero())
        c.gcCashMnyHab = giSetVanMoneyHab;
    MoneyTenderToReceipt(m, c.gcCashMnyHab);
    c.status[2] = {giSetVanMoneySaupChk == 0 ? QStringLiteral("개인") : QStringLiteral("사업자"), QString(),
                   m.GsPmoCmitDate, m.GsPmoCmitNo, CashStatusColumn::Shade::Black};
    // An issued receipt is recorded with the sale: the dialog can no longer be left without it.
    c.giCashNoClose = 1;
    keepPending();
    return true;
}

// ---------------------------------------------------------------- completion

void CashCopyToSlip()
{
    const CashContext& c = gCash;
    TPanChitCs& s = PanChitCsBuf;
    s.GcPctRGum = c.gcCashRGum;
    s.GcPctCGum = c.gcCashCGum;
    s.GcPctMoney = c.gcCashMoney;
    s.GcPctCard = c.gcCashCard1 + c.gcCashCard2;
    s.GcPctOisang = c.gcCashOisang;
    s.GcPctCSobi = c.gcCashCSobi;
    s.GcPctJaSangpum = c.gcCashJaSang;
    s.GcPctTaSangpum = c.gcCashTaSang;
    s.GcPctCstPntToMoney = c.gcCashPntToMoney;
    s.GcPctCstCoinToMoney = c.gcCashCoinToMoney;
    s.GcPctCard1 = c.gcCashCard1;
    s.GcPctCard2 = c.gcCashCard2;
}

namespace {

// The most times the writer may answer "the online mode changed" before the payment gives up:
// a mode that flips at every write is a fault of its own, not a reason to hang the counter.
constexpr int kWriteAttempts = 10;

// The slip and the points, then the write: everything that an error may undo.
void prepareAndWrite()
{
    CashContext& c = gCash;
    TPanChitCs& s = PanChitCsBuf;
    // A frozen payment is written as its attempt was stored: tenders, points and balances were
    // computed before that write and are not computed a second time, nor taken from the dialog.
    if (c.frozen && loadStoredAttempt()) {
        KeyResumedSlip();
    } else {
        if (c.mode == -1) {
            s.GcPctRGum = c.gcCashRGum;
            s.GcPctCGum = c.gcCashCGum;
        } else {
            CashCopyToSlip();
            callHook(gPaymentHooks.calcCstPoint, c.cstDegree);
        }
        s.GcPctCstNGum += s.GcPctCstAddGum;
        s.GcPctCstNPnt += s.GcPctCstAddPnt;
        s.GcPctTrsNMisu = s.GcPctTrsCMisu + s.GcPctOisang;

        s.GcPctCstUseAbleGumWon = Currency();
        s.GcPctCstUseAblePntWon = Currency();
        if (PosBnsMoney != 0) {
            if (PosBnsGum != 0)
                s.GcPctCstUseAbleGumWon =
                    CurMul(1, CurDiv(1, s.GcPctCstNGum, Currency(PosBnsGum)), Currency(PosBnsMoney));
            if (PosBnsJumsu != 0)
                s.GcPctCstUseAblePntWon =
                    CurMul(1, CurDiv(1, s.GcPctCstNPnt, Currency(PosBnsJumsu)), Currency(PosBnsMoney));
        }
    }

    if (!gPaymentHooks.writePanSale)
        throw std::logic_error("the sale writer is not wired");
    // Kept before the write begins: whatever finishes the sale pays them.
    RecordOwedCoins(IdentityOf(s), s.GcPctCGum);
    for (int attempt = 1;; ++attempt) {
        if (gPaymentHooks.writePanSale() == 1)
            return;
        if (attempt == kWriteAttempts)
            throw db::DbError(QStringLiteral("the sale could not be written: the online mode keeps changing"));
    }
}

// Runs one step after the write; its failure is logged and the next step runs.
template <class F>
void afterWrite(const char* what, F&& step)
{
    try {
        step();
    } catch (const std::exception&) {
        platform::logCaughtError(what);
    }
}

}  // namespace

bool AskForReceipt()
{
    giPrintOnOffResult = 1;
    if (giSetPrintMenu == 0 || GiSelectPrintOnOff == 1)
        afterWrite("asking for the receipt", [] { callHook(gPaymentHooks.askPrintOnOff); });
    return giPrintOnOffResult == 1;
}

void CashPanWrite(bool printNotChecked)
{
    // A failed write leaves the slip as it was, so that "기록" can be pressed again without
    // adding the points twice.
    const TPanChitCs before = PanChitCsBuf;
    try {
        prepareAndWrite();
    } catch (...) {
        PanChitCsBuf = before;
        throw;
    }

    // The sale is written: from here on nothing may undo it or write it again.
    const TPanChitCs& s = PanChitCsBuf;
    afterWrite("removing the pending sale", [] { callHook(gPaymentHooks.savePendingSale, 0, 0, 0); });
    // Approvals whose park failed are in the written sale now.
    SettleApprovedVanJobs();
    OpenDrawerForWrittenSale(s);
    PayOwedCoins(IdentityOf(s), s.GcPctCGum);
    if (printNotChecked)
        giCashPrintNot = 1;
    PrintWrittenSale(giCashPrintNot == 1);
}

void OpenDrawerForWrittenSale(const TPanChitCs& s)
{
    afterWrite("opening the drawer", [&s] {
        if (giSetDrawAuto == 0 || s.GcPctCard != s.GcPctHab)
            CashDrawOpen(0);
    });
}

void PrintWrittenSale(bool noReceipt)
{
    if (noReceipt || !AskForReceipt())
        return;
    afterWrite("printing the receipt", [] {
        const TPanChitCs& s = PanChitCsBuf;
        PrintReceipt(s.GsPctDate, s.GoPctChtNo, 0);
        if (!PanMoneyCsBuf.GsPmoDate.isEmpty() && PanMoneyCsBuf.GoPmoChtNo != 0)
            PrintCashReceipt(PanMoneyCsBuf.GsPmoDate, PanMoneyCsBuf.GoPmoChtNo, 0);
    });
}

namespace {

// A return refused by the shop's journal of returns (its sale returned meanwhile) whose window
// holds an approval or a frozen attempt: nothing of it was written, and it never will be. Its
// attempt ends as that: each approval it holds (a card cancel, a receipt's cancel) goes to the
// event log, its intent is removed, the window may be left, and the cashier is told. False when
// that failed (logged): the write's error stands.
bool settleTakenReturn() noexcept
{
    CashContext& c = gCash;
    try {
        const SaleIdentity id = IdentityOf(PanChitCsBuf);
        qWarning().noquote() << QStringLiteral("the return written at %1 %2 of slip %3-%4: the sale was returned "
                                               "already; the return is not written")
                                    .arg(id.date, id.time, PanChitCsBuf3.GsPctDate)
                                    .arg(PanChitCsBuf3.GoPctChtNo);
        journalApprovals(TakenReturnApprovalTitle);
        db::Transaction pos(goPosConn);
        DeleteSaleIntents(id);
        pos.commit();
    } catch (...) {
        platform::logCaughtError("ending a return whose sale was returned already");
        return false;
    }
    c.giCashNoClose = 0;
    c.frozen = true;
    if (gfnShowMessage)
        gfnShowMessage(TakenReturnSettledText);
    return true;
}

// The write of the payment. A failure leaves the dialog frozen when the main database may hold
// the attempt (its outcome unknown): from then on it is written only as it was stored.
CashWriteResult writePayment(bool printNotChecked)
{
    CashContext& c = gCash;
    try {
        CashPanWrite(printNotChecked);
    } catch (...) {
        // Cancelled by the cashier when nothing holds the window; one that holds an approval or an
        // attempt that may not change could never be left.
        if (c.mode == -1 && (c.giCashNoClose == 1 || c.frozen) && platform::cashierErrorText() == ReturnTakenText &&
            settleTakenReturn())
            return CashWriteResult::Stopped;
        c.frozen = attemptFrozen();
        throw;
    }
    c.giCashNoClose = 0;
    giCashMode = 1;
    return CashWriteResult::Written;
}

}  // namespace

QString SaleWriteFailureText()
{
    const QString told = platform::cashierErrorText();
    if (told == ReturnTakenText || told == platform::kDiskFullText || told == platform::kDatabaseDamagedText)
        return told;
    return SaleWriteFailedText;
}

CashWriteResult CashWriteExecute(bool moneyChecked, bool printNotChecked)
{
    CashContext& c = gCash;
    if (c.mode == -2 && CreditPaymentWaitsForMain()) {
        // Nothing can be written until the main database answers: the cashier may leave, the
        // attempt (with whatever it holds approved) waits for the settle.
        qWarning().noquote() << QStringLiteral("the payment onto credit slip %1-%2 waits for the main database")
                                    .arg(PanChitCsBuf.GsPctDate)
                                    .arg(PanChitCsBuf.GoPctChtNo);
        c.giCashNoClose = 0;
        if (gfnShowMessage)
            gfnShowMessage(UnconfirmedCreditPaymentText);
        return CashWriteResult::Stopped;
    }
    if (c.frozen)
        return writePayment(printNotChecked);
    if (QString refusal; PaymentSplit(c).outOfBounds(refusal)) {
        qWarning().noquote() << QStringLiteral("a working amount of the payment is out of its bounds: not written");
        return CashWriteResult::OutOfBounds;
    }
    if (!PaymentSplit(c).tendered())
        return CashWriteResult::NotTendered;
    // A return cancels the returned sale's receipt for its own amount; a sale or a deposit asks one
    // for its cash part.
    const Currency receiptAmount = c.mode == -1 ? c.orgReceipt.money : c.gcCashMoney;
    const bool wantsReceipt = c.giCashMnyOk == 0 && moneyChecked && !receiptAmount.isZero();
    if (c.mode == -1) {
        for (int slot = 0; slot < 2; ++slot) {
            const Currency amount = slot == 0 ? c.gcCashCard1 : c.gcCashCard2;
            if (cardOk(slot) == 1 || amount.isZero())
                continue;
            (slot == 0 ? c.gcCashCardHab1 : c.gcCashCardHab2) = amount;
            if (!CashCardExecute(slot))
                return CashWriteResult::Stopped;
        }
    }
    // A card amount is written only under its approval; checked before a cash receipt is issued
    // for a write that would be refused.
    for (int slot = 0; slot < 2; ++slot) {
        const Currency amount = slot == 0 ? c.gcCashCard1 : c.gcCashCard2;
        if (!amount.isZero() && cardOk(slot) != 1) {
            qWarning().noquote() << QStringLiteral("card slot %1 holds %2 won without an approval: not written")
                                        .arg(slot + 1)
                                        .arg(amount.toString());
            return CashWriteResult::CardNotApproved;
        }
    }
    if (wantsReceipt && (c.mode == 0 || c.mode == -2 || c.mode == -1)) {
        c.gcCashMnyHab = receiptAmount;
        if (!CashMoneyExecute())
            return CashWriteResult::Stopped;
    }
    return writePayment(printNotChecked);
}
