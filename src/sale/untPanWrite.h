#pragma once
// The sale writer: a finished sale, return or payment onto a credit slip, in PanChitCsBuf with
// its lines and its cash receipt (PanMoneyCsBuf), written to the counter's journal (goPosConn)
// and to the shop's sales tables (goMainConn; the POS database itself while offline, where the
// rows wait with their sent flags 0 for the data exchange) in one pass, one transaction on
// each connection. Also the smaller writers of the same tables: a cash receipt issued later for
// a stored slip, the delivery record of a delivery slip, the shop's copy of a closing.
//
// Exactly once, whatever fails or whatever the cashier retries (see docs/ARCHITECTURE.md, "The
// sale writer"):
// - A sale has one identity, its write date and time on this counter (TakeSaleIdentity), fixed
//   at its first payment attempt and kept by every retry, resume and settle.
// - Before it touches the main database, WritePanSale commits an intent on the POS database:
//   the sale stored under the zero key (the pending row, with its cash receipt) with its
//   GiPctCommit raised by kSaleWriteBegun. The POS transaction that stores the sale in the
//   journal also deletes the intent, so the journal row and the intent never exist together.
//   Another sale's intent is never overwritten: it is parked until it is settled.
// - A write whose sale the journal already holds (same identity) is done: nothing is written.
// - A write that finds an intent of an earlier attempt (a crash, an error, a commit whose
//   outcome stayed unknown) looks the sale up on the main database by its identity while
//   online. Found, the main side is not written again: the journal takes the number the main
//   database holds. Offline it is queued as usual: the send looks every queued sale up by its
//   identity before it inserts it.
// - One number everywhere: the main header is written first and may be moved to the next free
//   number there; the journal, the lines, both cash-receipt rows and the printed receipt take
//   the number it landed under.
//
// Errors: both transactions are rolled back (main first) and the error goes up; the caller
// shows it and keeps the sale on the screen. Result 0 only when the online mode changed while
// the writer ran (both rolled back; the caller writes again).

#include "journal/untAttempt.h"
#include "journal/untDbPanme.h"
#include "platform/Currency.h"
#include "sale/untIntent.h"
#include "sale/untPanSnapshot.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The online flag when the current write began.
inline int giWriteOnLine = 0;

// Seams of the sale writer, observed by tests: called inside the two open transactions after
// the rows are written, before the commits (the online probe of the sales screen may switch to
// offline at that moment).
struct SaleWriteHooks {
    std::function<void()> beforeCommit;
};
inline SaleWriteHooks gSaleWriteHooks;

// Shown when a cash receipt that an online attempt may have left on the main database is to be
// written offline.
inline const QString UnconfirmedReceiptText =
    QStringLiteral("* 현금영수증 기록 확인불가 : 온라인 연결 후 처리됩니다 !");
// Shown when a payment onto a credit slip whose earlier attempt (made online) may be on the main
// database is to be written offline: the slip is the main database's, and only it can tell.
inline const QString UnconfirmedCreditPaymentText =
    QStringLiteral("* 외상입금 기록 확인불가 : 온라인 연결 후 처리됩니다 !");

// Told when a sale whose earlier attempt may be on the main database (its outcome unknown) is to
// be changed, held, stored as a delivery slip or booked on credit: it stays as it was written
// until the main database answers.
inline const QString SaleBeingConfirmedText = QStringLiteral("* 판매 기록 확인 중입니다 : 내용을 바꿀 수 없습니다 !");
// Told when the main database holds a sale of this identity with another content: nothing is
// written (the detail is in the log).
inline const QString SaleOnMainDiffersText =
    QStringLiteral("* 메인DB에 다른 내용으로 기록된 판매입니다 : 관리자에게 문의하세요 !");

// Writes the sale (giCashMode: -2 payment onto a credit slip, -1 return, else a sale). 1
// written, 0 rolled back because the online mode changed meanwhile.
int WritePanSale();
// Who writes: the payment (its held copy of the screen goes with the intent) or a settle of an
// intent left by an earlier payment (WritePanSale is the payment's).
enum class SaleWriteSource { Payment, Settle };
int WritePanSaleOf(SaleWriteSource source);

// A written sale's journal row carries kSaleFinishWaits in PctCommit (0 in every other journal
// row; an intent's markers are below it) from its write, in the write's own POS transaction,
// until its finish has run: shown, told, journalled ("계산완결") and its receipt asked or printed.
// So a sale the process died with before its finish is known at the next start by its own row.
inline constexpr int kSaleFinishWaits = 300;
// The finish of the written sale with that slip date (YYYYMMDD) and number has run: its row's
// mark goes (one statement by the day's number index). Throws db::DbError.
void MarkSaleFinishRan(const QString& date8, int chtNo);
// The journal's sales among the last few this counter wrote (by their identity, kSaleFinishLook
// of them, read backwards along the identity's index) whose finish never ran, oldest first.
inline constexpr int kSaleFinishLook = 10;
struct SaleFinishWaits {
    QString date8;
    int chtNo = 0;
};
std::vector<SaleFinishWaits> SalesWhoseFinishWaits();

// A new sale's identity from the slip clock (date YYYYMMDD, time HHMMSS): that time, or the
// first second after it that no sale of this counter (in the journal or in an intent) has.
// None when every second up to the day's last is taken: an identity is never given twice (the
// second sale would be taken for the first); the sale is refused with NoSaleIdentityText and
// paid a moment later, when the clock has moved on.
std::optional<SaleIdentity> TakeSaleIdentity(const QString& date, const QString& time);
inline const QString NoSaleIdentityText = QStringLiteral("* 같은 시각의 판매가 있습니다 : 잠시 후 다시 계산하세요 !");
// A cash receipt issued (or the earlier one withdrawn: a negative amount) for the stored slip in
// PanChitCsBuf, with the approved receipt in PanMoneyCsBuf. 1 written, 0 as WritePanSale.
// Exactly once like the sale: the completed receipt is first committed as an intent of its own
// on the POS database (a zero-key PanMoneyCs row, number 1), before anything reaches the main
// database; a write that finds one an attempt began looks the receipt up on the main database
// (slip under the number main holds it by, counter, amount, card and approval) and writes only
// the missing side. An intent left by an attempt made online is finished only online.
int WriteCashReceiptForSlip();
// The approved receipt in PanMoneyCsBuf for the stored slip in PanChitCsBuf kept as its intent
// (not yet attempted) inside the caller's POS transaction, or in a commit of its own: from then
// on the next start writes it, whatever happens to the write. Throws db::DbError.
void KeepCashReceiptForSlip();
// An approved receipt for that slip waits in an intent (not yet on both databases).
bool CashReceiptWaitsForSlip(const QString& date8, int chtNo);
// A waiting receipt (or withdrawal) whose slip the journal holds as returned is never written
// onto it: the return settled the slip's receipts as they were written. Each is removed from the
// waiting ones in one POS commit (logged) and handed back, for the event log and the cashier.
// One whose earlier attempt may be on the main database (outcome unknown) stays, finished as
// before. Database errors are thrown.
struct UnwrittenReceipt {
    QString slipDate;  // YYYYMMDD
    int chtNo = 0;
    Currency amount;  // negative: a withdrawal
    QString cmitNo, cardNo;
};
std::vector<UnwrittenReceipt> DropReceiptsOfReturnedSlips();
// The cash receipt an earlier run left unfinished: its intent loaded into PanMoneyCsBuf and its
// slip from the journal into PanChitCsBuf. 1 when loaded; the caller then writes it with
// WriteCashReceiptForSlip (as the sales screen does at its start).
int ResumeCashReceiptForSlip();
// The delivery record of BdlChitCsBuf on the main connection, inside the caller's transaction.
// A sale delivered names it by its number on the main database (online; none there is a
// db::DbError with SaleNotOnMainText); queued offline, by the journal's number with the sale's
// day in DlvSss6 (YYYYMMDD), which the send turns into the number on main.
void WriteDlvChit();
// The shop's copy of the closing in TemDataCsBuf, inside the caller's transaction.
void WriteTemData();

// The cash receipt split over the taxable, tax-free and zero-rated parts of the sale in the
// ratio of those parts (cut to two decimals), the taxable part taking the remainder; supply and
// VAT of the taxable part. Nothing when the receipt is 0 or its parts already add up to it.
void SplitMoneyBillTax();

// The shop's header, breakdown row and card rows of PanChitCsBuf into their write buffers
// (cashReceipt: 1 when a cash receipt belongs to the sale).
void FillPanChitWr(int cashReceipt);
void FillPanListCardWr();
// The lines with a goods key into PanGodsWrBuf, numbered 1..n.
void FillPanGodsWr();
// The header, breakdown and card rows (and with withLines the lines) of PanChitCsBuf filled into
// the cleared write buffers, and returned as the rows of a content (no receipt).
SaleRows FillSaleRowsWr(int cashReceipt, bool withLines);
// The shop's row of the cash receipt in PanMoneyCsBuf into PanMoneyWrBuf, pointing at its slip
// under that number (an empty row for no receipt).
void FillPanMoneyWr(int slipNoOnMain);
// The same for the receipt of the sale in PanChitCsBuf, first completed from the slip and split
// over its tax parts as the writer does.
void FillSaleReceiptWr(int slipNoOnMain);

// The sale in PanChitCsBuf on the main connection by its identity (date, this counter, write
// time; with giCashMode -2 as CreditPaymentNumberOnMain): its chit number there, or 0. A sale or
// return held there under that identity with another content (see SaleContent) is a fault that
// nothing papers over: logged, and SaleOnMainDiffersText thrown.
int FindSaleOnMain();

// The number under which the main database holds a sale or return of this counter with that
// identity (its slip date is the write date), or 0. Database errors are thrown.
int SaleNumberOnMain(const SaleIdentity& identity);
// The number under which the main connection holds the credit slip h with a payment onto it
// written there: the slip of its day and this counter under the payment's write date and time
// and the slip's total (the payment rewrites the slip's identity, and the slip's day is not the
// payment's), or 0. Database errors are thrown.
int CreditPaymentNumberOnMain(const TPanChitCs& h);
// The payment onto a credit slip in PanChitCsBuf (giCashMode -2) cannot be written until the main
// database answers (the writer refuses it with UnconfirmedCreditPaymentText): offline, it was
// attempted online and its outcome is unknown, or the queue holds no copy of its slip.
bool CreditPaymentWaitsForMain();
// The payment of the slip h in that mode (giCashMode: -2 a payment onto a credit slip, else a
// sale or return by its identity) may be on the main database (an intent whose main commit's
// outcome is unknown). Online it is asked at once: a payment not there takes its mark back to
// "not on main" and is no longer unsettled. True also when the question fails (logged).
bool SaleAttemptUnsettled(const TPanChitCs& h, int mode) noexcept;

// The attempt of the sale with that identity (the number its intent took) looked up on the
// main database while online; Unknown offline or when the look-up fails (logged). An intent left
// by an earlier version, without a number, is looked up by its identity.
AttemptOutcome LookUpAttemptOnMain(const SaleIdentity& identity) noexcept;
// The same for the payment of the slip h in that mode (a payment onto a credit slip of an earlier
// version: by CreditPaymentNumberOnMain).
AttemptOutcome LookUpPaymentOnMain(const TPanChitCs& h, int mode) noexcept;

// The sale left unfinished by an earlier run: the intent of the current scope (the pending row
// outside any), when there is one, loaded into PanChitCsBuf and PanGodsCsBuf (and its approved
// cash receipt into PanMoneyCsBuf) under the key of the slip copy it was taken from, with its
// identity, giCashMode, the card flags (giCashCard1Done, giCashCard2Done) and giCashWriteBegun as
// it stored them. 1 when loaded. The resumed payment then calls WritePanSale, which finds the
// intent and looks the sale up.
int ResumePendingSale();
// A resumed return keyed as its own slip (its write date, the number of its write time), as the
// payment dialog keys a return; other modes keep the copy's key.
void KeyResumedSlip();

// Disposes of the restored held slip once the sale is finished or parked: this counter's is
// closed, and the main database's copy (this counter's or another's) deleted; offline that delete
// is queued with the sale in the buffers (QueueTemChitDelete). The marker stays; callers clear
// it. The sale writer runs it inside the sale's own transactions; the hold runs it after parking
// the sale.
void AutoDeleteWatSlip();
