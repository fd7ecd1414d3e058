#pragma once
// The payment of a sale, a return or a credit deposit: the dialog's working amounts, the split of
// the total over the tenders (PaymentSplit), the card and cash-receipt jobs, and the completion
// ("기록"): the split handed back into the slip, the customer points, the write of the sale, the
// drawer, the coins and the receipts. The window (frmCash) is a thin face over this unit.
//
// Amounts are whole won. The total's sign decides the sign of every tender: a sale is paid with
// positive amounts, a return with negative ones.

#include "platform/Currency.h"
#include "sale/untCstPoint.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"

#include <QString>

#include <functional>
#include <optional>

// ---------------------------------------------------------------- seams

// The routines the payment calls that other parts of the counter provide. The sale writer, the
// pending sale, the points and the slip numbers are the counter's own by default; the tender
// windows are installed by the windows that provide them. Tests install fakes. An empty sale
// writer is an error (the sale is never reported written when nothing wrote it); the other hooks
// may stay empty (a tender window left empty answers "not approved").
struct PaymentHooks {
    // Writes the sale in the slip buffers to both databases: 1 written, 0 rolled back because
    // the online mode changed (called again). Database errors are thrown.
    std::function<int()> writePanSale = [] { return WritePanSale(); };
    // flag 1: parks the sale in progress with its two card slots' states; flag 0: removes it.
    std::function<void(int flag, int card1, int card2)> savePendingSale = [](int flag, int card1, int card2) {
        SavePendingSale(flag, card1, card2);
    };
    // Computes the customer points of the slip for a customer of this grade.
    std::function<void(int degree)> calcCstPoint = [](int degree) {
        giPntCstDegree = degree;
        CalcCstPoint();
    };
    // The first number of a new slip from a time of day ("HH:MM:SS").
    std::function<int(const QString& time)> chitNoFromTime = [](const QString& time) { return ChitNoFromTime(time); };
    // The tender windows, shown modally: the card window answers in giCardOk, the cash-receipt
    // window in giMoneyOk; the cheque window only informs.
    std::function<void()> showCardFrm;
    std::function<void()> showMoneyFrm;
    std::function<void()> showSupyoFrm;
    // The print question ("영수증 출력 선택"); its answer in giPrintOnOffResult.
    std::function<void()> askPrintOnOff;
};

inline PaymentHooks gPaymentHooks;

// Told when the sale could not be parked after an approval (the approval stands; the detail is
// in the log).
inline const QString PendingSaveFailedText = QStringLiteral("* 승인내역 임시저장 오류 : [기록]으로 계산을 마치세요 !");
// The event log's title (code 120, kVanLogCode) of an approval whose park failed; the detail names
// the slot, the approval number, the amount, the masked card and the slip.
inline const QString UnparkedApprovalTitle = QStringLiteral("승인저장실패");
// The event log's title (code 120) of a card approval larger than what was left to pay, which the
// slot did not take (the slot, the amounts, the approval number, the masked card and the sale),
// and what the cashier is told of it.
inline const QString LargerApprovalTitle = QStringLiteral("승인금액초과");
QString LargerApprovalText(const QString& cmitNo, Currency approved, Currency left);
// A return whose sale was returned meanwhile (another return's row in the shop's journal of
// returns refused it) is settled as that: told, and the event log (code 120) keeps each approval
// it held under this title, the trace of a refund the shop must look at.
inline const QString TakenReturnSettledText = QStringLiteral(
    "* 이미 반품된 전표입니다 : 이 반품은 기록하지 않고 마쳤습니다 (승인된 취소는 관리자에게 확인하세요) !");
inline const QString TakenReturnApprovalTitle = QStringLiteral("반품중복승인");
// F8 when the points cannot pay: no customer on the sale, or points that allow no money.
inline const QString NoCustomerForPointsText = QStringLiteral("* 고객이 지정되지 않아 점수를 사용할 수 없습니다 !");
inline const QString NoUsablePointsText = QStringLiteral("* 사용가능한 고객점수가 없습니다 !");
// Told when "기록" finds a card amount without its approval (nothing is issued or written).
inline const QString CardNotApprovedText =
    QStringLiteral("* 승인되지 않은 카드금액이 있습니다 : 카드 승인을 받거나 금액을 지우세요 !");
// Told when the write of the sale failed; the payment stays open for another "기록".
inline const QString SaleWriteFailedText = QStringLiteral("* 판매 기록 중 오류발생 : 다시 [기록] 하세요 !");
// What the cashier is told of the error that failed "기록" (call it inside the catch block): a
// return whose sale was returned meanwhile (ReturnTakenText), a full disk and a damaged database
// as what they are (platform::kDiskFullText, platform::kDatabaseDamagedText), any other failure
// as SaleWriteFailedText. Never the error's own text.
QString SaleWriteFailureText();

// Answer of the print question: 1 print the receipt, 0 do not.
inline int giPrintOnOffResult = 1;

// ---------------------------------------------------------------- state

// One column of the status panel ("카드승인1", "카드승인2", "현금영수").
struct CashStatusColumn {
    enum class Shade { Empty, Grey, Black };
    QString name, gbn, date, cmit;  // company or kind, instalment, approval date, approval number
    Shade shade = Shade::Empty;
};

// A card slot as the slip held it when the dialog opened.
struct CashCardSlot {
    QString cardNo, comName, cmitDate, cmitNo;
    int halbu = 0;
};

// In a return: the cash receipt of the returned sale (amounts negated).
struct CashOrgReceipt {
    QString no, cmitDate, cmitNo;
    Currency money, gum, buga, nTax, zTax;
    int saupChk = 0;
};

// The cancel of the standing cash receipt m (issued to number no): its own amount and tax split
// negated, naming its approval. A receipt is cancelled for what it was approved for, whatever the
// sale's cash part came to be (the tenders may have changed after its approval).
CashOrgReceipt ReceiptCancelOf(const TPanMoneyCs& m, const QString& no);
// The cash-receipt job's request for that cancel (all but the amount, giSetVanMoneyHab).
void RequestReceiptCancel(const CashOrgReceipt& o);

// The payment dialog's state, one instance (gCash); the globals below name its members.
struct CashContext {
    Currency gcCashHab;          // 합계금액
    Currency gcCashInMoney;      // 받을현금: cash still to take
    Currency gcCashRGum;         // 받은금액: cash received
    Currency gcCashCGum;         // 거스름돈: change, negative while cash is owed
    Currency gcCashMoney;        // 현금판매: cash part of the total
    Currency gcCashCard1;        // 신용판매 slot 1
    Currency gcCashCard2;        // 신용판매 slot 2
    Currency gcCashOisang;       // 외상판매 (shown only)
    Currency gcCashCSobi;        // 사내소비
    Currency gcCashJaSang;       // 자사상품
    Currency gcCashTaSang;       // 타사상품
    Currency gcCashPntToMoney;   // 고객점수
    Currency gcCashCoinToMoney;  // 잔돈적립 (negative: a shortfall below 100 covered from points)
    Currency gcCashUseAble;      // money the customer's points allow
    Currency gcCashCardHab1, gcCashCardHab2, gcCashMnyHab;  // amounts of the card and cash-receipt jobs
    int giCashNoClose = 0;                                  // 1: the dialog may only be left through "기록"
    int giCashCard1Ok = 0;
    int giCashCard2Ok = 0;
    int giCashMnyOk = 0;  // a cash receipt was issued (or cancelled) in this dialog

    int mode = 0;  // giCashMode at show
    // The sale's write began and the main database may hold it (or a resumed write): the dialog
    // shows that attempt as it was stored and nothing of it changes; "기록" writes it as stored.
    bool frozen = false;
    bool customer = false;  // the slip has a customer
    int cstDegree = 0;      // the customer's grade read at show
    CashCardSlot card[2];
    CashOrgReceipt orgReceipt;
    CashStatusColumn status[3];  // card 1, card 2, cash receipt

    // Texts and switches the window shows as set at show.
    QString title, chtNo, cstName, cstBigo, trsName, trsBigo, cstMoney;
    bool cardsEnabled = true, tendersEnabled = true, pointEnabled = true, coinEnabled = true;
    bool moneyChkChecked = false, moneyChkEnabled = true;
    bool printNotChecked = false, printNotEnabled = true;
};

inline CashContext gCash;
inline Currency& gcCashHab = gCash.gcCashHab;
inline Currency& gcCashInMoney = gCash.gcCashInMoney;
inline Currency& gcCashRGum = gCash.gcCashRGum;
inline Currency& gcCashCGum = gCash.gcCashCGum;
inline Currency& gcCashMoney = gCash.gcCashMoney;
inline Currency& gcCashCard1 = gCash.gcCashCard1;
inline Currency& gcCashCard2 = gCash.gcCashCard2;
inline Currency& gcCashOisang = gCash.gcCashOisang;
inline Currency& gcCashCSobi = gCash.gcCashCSobi;
inline Currency& gcCashJaSang = gCash.gcCashJaSang;
inline Currency& gcCashTaSang = gCash.gcCashTaSang;
inline Currency& gcCashPntToMoney = gCash.gcCashPntToMoney;
inline Currency& gcCashCoinToMoney = gCash.gcCashCoinToMoney;
inline Currency& gcCashUseAble = gCash.gcCashUseAble;
inline int& giCashNoClose = gCash.giCashNoClose;

// ---------------------------------------------------------------- the split

// The tender fields the cashier types into.
enum class CashField { Received, Card1, Card2, CSobi, JaSang, TaSang, Point };

// The rules of the tender fields over a context. Settings are read from their globals
// (PosBnsMoneyPoint, PosBnsMoneyPointSel, PosBnsMoneyLow).
class PaymentSplit {
public:
    explicit PaymentSplit(CashContext& c) : c_(c) {}

    // cash part, cash to take, change; a kept change that leaves the change off a multiple of
    // 100 won is dropped and the split runs again.
    void calc();
    // value with the total's sign (a value of the other sign is flipped).
    static Currency withTotalSign(Currency total, Currency value);
    // The part of the change kept by the coin toggle: the change below 100 won, negative for a
    // shortfall.
    static Currency keptOf(Currency change);
    // The coins of a change: its part below 1,000 won cut to tens; 0 for no change.
    static int coinsOf(Currency change);

    void leaveReceived(Currency value);
    // Entering an empty card slot takes the amount still owed (-change).
    void enterCard(int slot);
    void leaveCard(int slot, Currency value);
    void leaveCSobi(Currency value);
    // F5: an empty internal-use amount takes the whole cash to take.
    void fillCSobi();
    void leaveVoucher(bool own, Currency value);
    // Points: capped by the usable amount and floored by PosBnsMoneyLow while the total is 0 or
    // more; the message for the cashier when the value was refused (set to 0), else empty.
    QString leavePoint(Currency value);
    bool coinToggleAllowed() const;
    // flag 0 from the key, 1 from the write button (a shortfall is then not covered).
    void coinToggle(int flag);
    // Entering "기록": nothing received means exact cash; with PosBnsMoneyPointSel 1 the change
    // below 100 won is kept.
    void enterWrite();
    // Enough was tendered for "기록".
    bool tendered() const;
    // A text typed into a tender field, read strictly (ReadTypedAmount) and checked against what
    // the field takes: every field within the money texts; the received amount negative only while
    // the cash to take is; the received amount and a voucher never leaving more than kChangeMax of
    // change; a card slot and the internal use never more than is still to pay. The value as typed (the sign rule
    // follows when it is applied), or nothing with the cashier's message in refusal.
    std::optional<Currency> typed(CashField field, const QString& text, QString& refusal) const;
    // "기록" checks the working amounts again: the first that its field would refuse (but for what
    // is still to pay, which an approved card and vouchers beyond it may leave behind), with the
    // message; nothing when all are in bounds.
    std::optional<CashField> outOfBounds(QString& refusal) const;

private:
    Currency& slot(int s) { return s == 0 ? c_.gcCashCard1 : c_.gcCashCard2; }
    bool approved(int s) const { return (s == 0 ? c_.giCashCard1Ok : c_.giCashCard2Ok) == 1; }
    // The cash to take went past 0 on the other side of the total.
    bool pastZero() const;
    Currency fieldValue(CashField field) const;
    std::optional<Currency> checked(CashField field, const QString& text, bool owed, QString& refusal) const;
    void resetIfPastZero(Currency& field);
    CashContext& c_;
};

// ---------------------------------------------------------------- the dialog's steps

// Resets the context and takes the slip in PanChitCsBuf for payment in mode giCashMode: the
// working amounts, the mode's preparation (return: the returned sale's cash receipt and the slip
// re-keyed to its write date and time), the card slots, the customer and the partner.
void CashOpen();
// Empties the customer display's payment mirror.
void CashDispCstClear();
// The card job of one slot (0 or 1) for the slot's job amount; true when approved (the slot is
// then locked, its approval copied into the slip and the sale parked).
bool CashCardExecute(int slot);
// The cash-receipt job for gcCashMnyHab; true when approved.
bool CashMoneyExecute();
// The working amounts into the slip (the total stays).
void CashCopyToSlip();

enum class CashWriteResult {
    NotTendered,      // too little was tendered: the focus goes back to the received amount
    Stopped,          // a cash-receipt job or a return's cancel was not given: nothing written
    CardNotApproved,  // a card slot holds an amount without its approval: nothing issued or written
    OutOfBounds,      // a working amount is beyond what its field takes (PaymentSplit::outOfBounds)
    Written,          // the sale is written; giCashMode is 1
};

// "기록": the amounts' bounds, the tendered check, a return's card cancels, the check that every
// card amount has its approval, the cash receipt (or a return's cancel of it), then CashPanWrite.
// A frozen payment goes straight to the write of its stored attempt. A write that fails freezes
// the dialog when the main database may hold the attempt.
// moneyChecked / printNotChecked: the states of the two check boxes. A database error of the
// write leaves the slip and the dialog's state as they were before it and reaches the caller.
CashWriteResult CashWriteExecute(bool moneyChecked, bool printNotChecked);
// The completion proper: the slip (a frozen payment's is its stored attempt, nothing of the
// dialog), the points, the write (repeated while the writer answers 0),
// the pending row removed, then the drawer, the coins and the receipts. Once the sale is
// written nothing that follows can undo it or make it be written again.
void CashPanWrite(bool printNotChecked);
// How every written sale ends at the counter, the payment's own "기록" as a sale finished from its
// stored attempt: the drawer of the sale s opens (a sale paid all by card opens it only when
// giSetDrawAuto is 0), and the receipt of the sale the buffers hold as written (PanChitCsBuf with
// its lines, its cash receipt in PanMoneyCsBuf) prints unless noReceipt or the cashier answers the
// print question with no. A failing step is logged.
void OpenDrawerForWrittenSale(const TPanChitCs& s);
void PrintWrittenSale(bool noReceipt);
// The print question after a sale was written ("영수증 출력 선택", gPaymentHooks.askPrintOnOff), when
// the counter asks it (giSetPrintMenu 0 or GiSelectPrintOnOff 1): true when the receipt is printed.
// A failing question is logged and the receipt printed.
bool AskForReceipt();
