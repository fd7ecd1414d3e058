#pragma once
// Two records that keep a sale alive beyond the moment of payment.
//
// The pending row: the sale in progress stored in the journal under the all-zero key (PctDate
// "00000000") while the payment runs, so that the next start resumes it; beside it the parked
// intents of sales whose write began (see IntentScope below).
//
// The snapshot text: the whole slip (PanChitCsBuf, 130 header fields, and each line with a
// goods key, 44 fields) as one text that the event log keeps with the completed sale, so that
// any counter can load the slip from the main database. Records are separated by "{", fields
// by "}"; numbers are plain decimal texts, money the shortest form with "."; a text has "{"
// turned into "[" and "}" into "]".

#include "journal/untAttempt.h"
#include "journal/untSaleContent.h"
#include "sale/untMainPanRead.h"

#include <QString>

#include <optional>
#include <vector>

// A sale's identity: its write date and time (GsPctWrtDate, GsPctWrtTime) on this counter, taken
// at its first payment attempt and kept through every retry, resume and settle; never given to
// two sales of one counter (see TakeSaleIdentity).
struct SaleIdentity {
    QString date;
    QString time;
    bool empty() const { return time.isEmpty(); }
    bool operator==(const SaleIdentity& o) const;
};
SaleIdentity IdentityOf(const TPanChitCs& h);

// The intents of sales kept in the journal under the zero date. Number 0 is the pending row of
// the sale being paid; a sale whose write began and that is no longer being paid (a failed write
// left behind, its lines dropped) is parked under a negative number until it is settled. Each has
// its lines and its cash receipt (PanMoneyCs, PmoNo the same number) under that number. Besides
// the sale the header keeps the payment mode (GiPctJunsong), the slip copy's number
// (GiPctOnLineChk) and date (GiPctSss9, YYYYMMDD), the approved card slots and the write marker
// (GiPctCommit: card 1 × 10 + card 2, plus kSaleWriteBegun or kSaleOutcomeUnknown); GiPctSss3 is 1
// so that no closing counts it. The pending routines below work on the intent of the current
// IntentScope (0 outside any).
class IntentScope {
public:
    explicit IntentScope(int no);
    ~IntentScope();
    IntentScope(const IntentScope&) = delete;
    IntentScope& operator=(const IntentScope&) = delete;

private:
    int saved_;
};
int CurrentIntentNo();

// flag 1: the sale in PanChitCsBuf/PanGodsCsBuf (with its cash receipt) replaces the pending
// row, with the two card slots' approvals; any other flag: the pending row is deleted when it is
// this sale's or no write of it began. One POS transaction; the buffers are as before afterwards.
void SavePendingSale(int flag, int card1Approved, int card2Approved);
// The pending row replaced by the sale in the buffers with GiPctCommit := commit, inside the
// caller's POS transaction (SavePendingSale and the sale writer's intent). The same sale keeps
// the write marker it had; another sale's row whose write began is parked, never overwritten.
// withReceipt: a cash receipt in PanMoneyCsBuf is kept with it.
void StorePendingSale(int commit, bool withReceipt = false);
// Every intent of that sale (pending or parked), inside the caller's POS transaction.
void DeleteSaleIntents(const SaleIdentity& identity);
// Moves the pending row (number 0) to the next free negative number, inside the caller's POS
// transaction. Nothing when there is none.
void ParkPendingSale();
// Parks the pending row when it holds the sale with that identity and its write began: the
// number it is parked under, else 0.
int ParkSaleIntent(const SaleIdentity& identity);
// The parked intent `no` no longer names the held slip its sale was recalled from (closed already).
void ForgetParkedHeldSlip(int no);
// The total of the sale with that identity as an intent whose write began holds it; none when
// no write of it began.
std::optional<Currency> BegunSaleTotal(const SaleIdentity& identity);
// The numbers of the parked intents, the oldest first.
std::vector<int> ParkedSales();
// GiPctCommit of the pending row; -1 when there is none.
int PendingSaleCommit();
// The intent state of the sale with that identity over all its intents (pending and parked):
// the furthest write marker plus the card slots approved in any (card 1 × 10 + card 2); -1 when
// it has none.
int SaleIntentCommit(const SaleIdentity& identity);
// The identity of a sale whose write began, taken in payment mode `mode` from the slip copy
// with that date and number (a return of that slip, a payment onto that credit slip); empty
// when there is none.
SaleIdentity IntentIdentityOfCopy(int mode, const QString& copyDate, int copyNo);
// The condition, with its bound values, that the journal's slip whose row is named `row` (an alias
// or the table) is no credit slip that a payment onto it may still rewrite (its intent pending,
// holding an approval, or parked with its write begun): such a slip is the payment's until the
// payment is finished or dropped, so a closing leaves it to the closing after that.
struct SlipCondition {
    QString sql;
    QVariantList values;
};
SlipCondition NoPaymentOntoSlipUnderWay(const QString& row);

// The content of the sale in PanChitCsBuf, PanGodsCsBuf and PanMoneyCsBuf (see SaleContent): the
// rows the sale writer builds from them for the main database.
SaleContent BufferSaleContent();
// The content of the journal's slip with that key (with every receipt of it); none when there is
// no such slip.
std::optional<SaleContent> JournalSaleContent(int year, int mon, int day, int chtNo);
// The content the intent `no` holds, keyed as the payment keys it; none when there is no such
// intent.
std::optional<SaleContent> IntentSaleContent(int no);
// The content the intent of the sale with that identity holds (the one whose write went furthest,
// see IntentNoOf); none when it has none.
std::optional<SaleContent> IntentSaleContent(const SaleIdentity& identity);
// What the customer's count of the period answered for the sale with that identity and customer,
// as its intent keeps it (a bonus of the period in its slip: granted); none when no intent of
// it whose write began holds that customer.
std::optional<bool> IntentPeriodCharge(const SaleIdentity& identity, Currency customer);
// The journal holds a sale (or return) of this counter with that identity: it is written.
bool JournalHoldsSale(const SaleIdentity& identity);
// The number of the intent of the sale with that identity whose write went furthest (the pending
// row before a parked one of the same marker); none when it has none.
std::optional<int> IntentNoOf(const SaleIdentity& identity);
// The cashier of that intent (IntentNoOf): the one logged on when the sale's payment began, whom
// every retry, resume and settle of it books. None when the sale has no intent.
std::optional<Currency> IntentCashier(const SaleIdentity& identity);
// The amount booked on credit to the partner by that intent (IntentNoOf): not 0 for a credit
// sale. None when the sale has no intent.
std::optional<Currency> IntentCreditAmount(const SaleIdentity& identity);
// The attempt number the intent of that sale (IntentNoOf) took when its write began (its PctNo);
// 0 when it has none (no intent, or one left by a version before attempt numbers).
AttemptNo IntentAttemptNo(const SaleIdentity& identity);
// The intent `no` holds an approval (a card slot) or an issued cash receipt.
bool IntentHoldsPayment(int no);
// The attempt of the intent `no` never reached the main database (void): an intent that holds an
// approval or a receipt stays as a payment the cashier resumes (its write mark taken back), any
// other is deleted. Inside the caller's POS transaction.
void VoidIntent(int no);
// The intents that hold an approval or a receipt and whose write did not begin (payments to be
// resumed by the cashier), the pending row first.
std::vector<int> PaymentsToResume();
// Told while such a payment waits: at every start and before the closing.
inline const QString PaymentWaitingText =
    QStringLiteral("* 승인된 결제가 마무리되지 않았습니다 : [계산]으로 마치거나 단말기에서 승인을 취소하세요 !");
// Moves the intent `no` to the pending row (number 0) when that is free; inside the caller's POS
// transaction. True when moved.
bool MoveIntentToPending(int no);

// Every line of PanGodsCsBuf with a goods key takes the year, month, day, date and chit number of h.
void KeyLinesToHeader(const TPanChitCs& h);

QString BraceToBracket(const QString& text);
QString PanChitToText();
// Loads the snapshot of the completed sale with that date and number from the event log on the
// main connection (the last of several wins) into PanChitCsBuf and its lines 1..n (at most 210;
// the surplus is dropped, short records leave fields 0 or empty). PanChitCsCount := 1 when
// loaded (with a filter other than All: only a slip with a total >= 0 not yet returned), else
// 0. A database error counts as not found. Installed as the snapshot source of ReadPanSlip.
void LoadPanSlipSnapshot(int year, int mon, int day, int chtNo, PanChitCsFilter filter);
// The snapshot text into the buffers as LoadPanSlipSnapshot does; false when it holds no line.
bool SnapshotToPanChit(const QString& text);
// Every snapshot of the completed sales with that date and number on the main connection, in the
// order written: one per sale, and a number of each counter (a sale renumbered on main keeps its
// printed number here). Database errors reach the caller.
std::vector<QString> PanSlipSnapshotTexts(int year, int mon, int day, int chtNo);
// The snapshot text into the cleared buffers with PanGodsCsCount (PanChitCsCount stays 0); false
// when it holds no line.
bool SnapshotToPanSlip(const QString& text);
// Whether the slip loaded from a snapshot passes the filter (All: always; any other: a total >= 0
// not yet returned, as far as this counter's journal knows).
bool SnapshotSlipPasses(PanChitCsFilter filter);
