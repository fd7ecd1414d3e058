#pragma once
// Stored slips brought back onto the sales screen: a finished sale (from the journal or the
// event log's snapshot), a held slip of this counter, a held slip parked on the main database by
// any counter, a delivery slip and a screen-output slip. Each replaces the sale on the screen by
// the slip's customer, partner and goods lines (lines with a goods key, in slip order); paying
// them makes a new sale. The journal row 904 is written before the slip is looked for; a slip not
// found leaves an empty sale.
//
// Also the cash receipt of a sale finished earlier: issued for a slip paid in cash without one,
// or the one issued for it withdrawn.
//
// giScreenBusy is held while a restore runs (the entry line ignores keys), and released whatever
// happens.

#include "platform/Currency.h"

#include <QString>

// date: 6 or 8 digits. source 0 the journal, 1 the event log's snapshot. check >= 0: the sale of
// that number whose total gives that check number (a receipt's 14-digit number), as
// ReadPanSlipChecked finds it in that source; -1: the source's sale of that number.
void LoadPanSlip(const QString& date, int chtNo, int source, int check = -1);
void LoadWatSlip(const QString& date, int chtNo);
void LoadWatSlipAll(const QString& date, int posNo, int chtNo);
void LoadBdlSlip(const QString& date, int chtNo);
void LoadPrtSlip(const QString& date, int chtNo);

// The cash receipt for the slip in PanChitCsBuf (read by ReadPanSlip), keyed gsPanHelpChit /
// giPanHelpChtNo: an issue of its cash part, or the withdrawal of its receipt; the cash-receipt
// dialog (gPaymentHooks.showMoneyFrm) opens when the amount is not 0. Offline the slip must still
// wait in the POS database. A receipt of the slip approved earlier and still waiting to be
// written is written instead (the waiting receipts in turn), and no dialog opens. A returned sale
// gets neither (ReturnedSlipNoReceiptText).
void CashReceiptForSlip();
// The approved receipt of the dialog (the cash-receipt globals) recorded for that slip, journalled
// and printed. Its intent is committed first, with the removal of the approval's job record;
// only a failure of that commit is thrown (the job record then stays: the approval is not lost).
void FinishSlipCashReceipt(const QString& date8, int chtNo, Currency amount);
// The receipt in PanMoneyCsBuf written for the slip in PanChitCsBuf (retried while the online
// mode changes under the writer, a bounded number of times), journalled 108 and printed. False
// when it could not be written now (the cashier is told; its intent keeps it for the next start).
bool RecordSlipCashReceipt(const QString& date8, int chtNo, Currency amount);
// The cash receipts an earlier run left half written, finished at the sales screen's start.
// True when there was one. A waiting receipt (or withdrawal) of a slip returned since is not
// written onto it: it leaves the waiting ones, the event log keeps it (code 120,
// ReturnedSlipReceiptTitle) and the cashier is told (ReturnedSlipReceiptText).
bool FinishResumedCashReceipt();
// Before the return of the slip in PanChitCsBuf (this counter's): its receipts and withdrawals
// approved and still waiting are written first (as F7 writes them), and the slip's receipt
// fields are taken again from the journal, so that the return cancels at the terminal exactly
// the receipt that stands. False when one still waits (the cashier is told
// ReturnWaitsForReceiptText): the return is not taken, nothing is asked of the terminal.
bool FinishReceiptsBeforeReturn();
inline const QString ReturnWaitsForReceiptText =
    QStringLiteral("* 기록되지 않은 현금영수증이 있는 전표입니다 : 영수증이 기록된 뒤 반품하세요 !");
inline const QString ReturnedSlipReceiptText =
    QStringLiteral("* 반품된 전표의 현금영수증은 기록하지 않았습니다 : 단말기의 승인내역을 확인하세요 !");
inline const QString ReturnedSlipReceiptTitle = QStringLiteral("반품전표영수증");
// F7 on a sale returned already: no receipt is issued or withdrawn for it.
inline const QString ReturnedSlipNoReceiptText =
    QStringLiteral("* 반품된 전표입니다 : 현금영수증을 발행하거나 취소할 수 없습니다 !");
// Told when an approved cash receipt for a stored slip could not be written now (its intent
// keeps it: the next start writes it).
inline const QString ReceiptWriteFailedText =
    QStringLiteral("* 현금영수증 기록 중 오류발생 : 다음 시작때 기록됩니다 !");
