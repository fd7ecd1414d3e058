#pragma once
// The payment runs of the sales screen: the sale on the screen, the return of an earlier sale, a
// payment onto a credit slip and the sale the last run left unfinished are all paid in the
// payment dialog (gSdiLaunchers.showCash). The screen prepares the slip in PanChitCsBuf, sets
// giCashMode, shows the dialog and afterwards journals the outcome; a paid sale clears the
// screen for the next one. Also the marker of a held slip restored into the sale, which the
// paid sale and the hold and credit keys dispose of, and clearing the sale.
//
// Each run holds giPayBusy through a guard: a run started while another is open does nothing,
// and an error never leaves payments blocked.

#include "platform/Currency.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"

#include <QString>

#include <optional>

inline int giPayBusy = 0;  // 1 while a payment run is in progress

// The held copy of the sale parked while the payment dialog is open.
inline QString gsPayWatDate;
inline int giPayWatChtNo = 0;

// A total beyond this (either sign) asks for the access code unless giSetPanmeLimit is set.
inline constexpr qint64 PanmeLimitWon = 5'000'000;
inline const QString PanmeLimitCode = QStringLiteral("5218850");
inline const QString PanmeLimitTitle = QStringLiteral("* 비밀번호를 입력하세요 ?");
inline const QString PanmeLimitPrompt = QStringLiteral("계산금액확인 [5백만초과]");
// Offline, a stored slip already sent to the shop can no longer be changed here.
inline const QString UnsentSlipMissingText = QStringLiteral("* 판매전표 미전송분 없음 [오프라인] !");
// Why the stored slip just read from the journal (PanChitCsBuf, gsPanHelpChit / giPanHelpChtNo)
// cannot be paid or given a cash receipt now, "" when it can: offline, a slip already sent
// (UnsentSlipMissingText); online, a slip that the main database does not hold for this counter
// by its identity (SaleNotOnMainText: not sent yet, so its number there is not known).
QString StoredSlipRefusal();

// Told when a sale is written but a step after the write failed (the detail is in the log).
inline const QString SaleFinishFailedText = QStringLiteral("* 판매는 기록되었으나 마무리 작업 중 오류발생 !");
// Told when the sale on the screen was found on the main database as an earlier attempt wrote it:
// it is finished as written and leaves the screen.
inline const QString SaleFinishedAsWrittenText =
    QStringLiteral("* 메인DB에 기록된 판매입니다 : 기록된 대로 마쳤습니다 !");

// Told when a sale whose payment was left unfinished after its write began (it may be on the
// main database, or it holds an approval or an issued cash receipt) waits: at every start, and
// before another sale is paid or booked on credit, when its payment window opens again.
inline const QString UnfinishedSaleFirstText =
    QStringLiteral("* 마무리되지 않은 결제가 있습니다 : 그 결제를 먼저 [기록]으로 마치세요 !");
// Told when such a sale, resumed before the next payment, was paid: the sale on the screen is
// another customer's (a left payment's own goods are shown under its identity, so they are never
// rung up again) and waits for its own payment.
inline const QString UnfinishedSaleFinishedText =
    QStringLiteral("* 마무리되지 않았던 결제를 먼저 마쳤습니다 : 화면의 판매를 다시 계산하세요 !");

// What a written sale is, by how it ends: a sale paid in cash or by card, a credit sale (Ins: no
// money moves), a return, a payment onto a credit slip.
enum class WrittenKind { Sale, Credit, Return, CreditPayment };
// The kind of the sale h written in payment mode `mode` (0, -1 a return, -2 a credit payment).
WrittenKind WrittenKindOf(const TPanChitCs& h, int mode);
// What found a written sale and finishes it.
enum class FinishRoute {
    ScreenAttempt,  // the screen's own attempt: the next key on a frozen screen, the timer, a payment copy
    Parked,         // a parked sale settled (the start, the timer, a dropped sale)
    LeftPayment,    // the payment a resume left unfinished, settled by the timer
    Resumed,        // a credit sale left unfinished, written again by its resume; a sale written whose
                    // finish never ran, found at a start (FinishSalesLeftWritten)
};
// What the cashier is told when a written sale of that kind is finished by that route: found on
// the main database as an earlier attempt wrote it ("* 메인DB에 기록된 판매입니다 : 기록된 대로
// 마쳤습니다 !", "... 반품입니다 ..."), or a payment left unfinished.
QString FinishedSaleText(WrittenKind kind, FinishRoute route);
// The one finish of a sale whose write returned (settled from its record): it counts as done
// from then on, and every step after it is logged and never undoes it. The sale leaves the screen
// when the screen shows it (onScreen, or goods restored under its identity), its change's coins
// are paid, its "계산완결" line joins the event log's waiting rows when it cannot be written now,
// prompts older than it are closed, the cashier is told once (FinishedSaleText), and it ends
// by kind: a credit sale prints its slip unasked and opens no drawer; every other opens the
// drawer and asks for the receipt (a return's slip), as the payment window does.
void FinishWrittenSale(const TPanChitCs& sale, int mode, FinishRoute route, bool onScreen) noexcept;
// Every finish of a written sale ends here, after its last step (so a death anywhere in it leaves
// the sale to the next start): the journal row's mark that its finish waits goes
// (MarkSaleFinishRan); a failure is logged.
void SaleFinishRan(const QString& date8, int chtNo) noexcept;
// At a start: each of this counter's last written sales whose finish never ran (the process died
// between its write and the end of its finish, SalesWhoseFinishWaits) is finished as a written
// sale is (FinishWrittenSale, FinishRoute::Resumed: told "* 마무리되지 않았던 판매를 마쳤습니다 !",
// its "계산완결" line, the drawer and the receipt by kind), once. Returns how many.
int FinishSalesLeftWritten() noexcept;

// The screen's sale as a key found it before it opened a window (a question, the print count):
// when the window returns, kept() tells whether that sale is still the screen's. A finish that
// took it away meanwhile (the timer's, FinishWrittenSale) emptied the screen: the key then books,
// stores, prints and tells nothing more, and the finish's message stays the last word.
class ScreenSaleWatch {
public:
    ScreenSaleWatch();
    bool kept() const;

private:
    const int finishes_;
};

// The journal's parts naming the customer ("고객:no:name") and the partner ("거래:no:name") of
// the sale; empty without one.
QString CustomerLogPart();
QString PartnerLogPart();

// The total needs the access code (the sale has lines, no lifted limit, |total| above the limit).
bool PanmeLimitExceeded();
// Enter or Space on an empty entry line: the access code when the limit asks for it, then the
// sale moved into the slip and paid. Always ends on the first free line.
void StartPayment();
// The sale in PanChitCsBuf (moved from the screen) paid in the dialog.
void PaySale();
// The returned sale in PanChitCsBuf paid back; the screen's lines are not touched.
void PayReturnSlip();
// The credit slip chosen in the picker (gsPanHelpChit, giPanHelpChtNo) and loaded into
// PanChitCsBuf paid onto; offline it must still wait in the POS database.
void PayCreditDeposit();
// The sale the last run left pending paid; giCashResume is 0 again afterwards. A sale resumed on
// an empty screen is shown there under its identity first (its goods behind the payment window);
// closed unpaid it stays the screen's sale, and whatever finishes it clears it. A credit sale is
// written from its record as Ins writes it (no payment window) and finished as a credit sale.
void ResumeOpenSale();
// The number of the intent of a sale whose payment was left unfinished after its write began and
// that is not the sale on the screen: its outcome on the main database unknown, or it holds an
// approval or an issued cash receipt (a sale or a credit sale; the pending row first). None when
// no sale waits. (A payment whose write never began and that holds an approval is told at every
// start, PaymentWaitingText: the cashier may have cancelled it at the terminal.)
std::optional<int> UnfinishedSale();
// The payment the last run left unfinished, taken up (the pending row, or first a sale whose write
// began and is still left, then a payment holding an approval or a receipt) and resumed on the
// screen (the start's resumeOpenSale). A resume that fails on an error before it could show its
// goods leaves the screen waiting for it (LeftPaymentWaits): it is tried again at every tick of the
// screen's timer and at every key, until it has run. True when a pending sale was resumed.
bool ResumeLeftPayment() noexcept;
// The payments the last run left that a start resumes (ResumeLeftPayment), counted; -1 when they
// cannot be read.
int LeftPaymentsCount() noexcept;
// The screen waits for a payment left unfinished whose resume failed before it could show the
// goods: that payment is the screen's sale, and the screen takes no other goods and no other
// payment meanwhile. Its total and goods count are shown in the total labels.
bool LeftPaymentWaits();
// What the cashier reads while the screen waits: the waiting payment's total and goods count, as
// far as they could be read.
QString LeftPaymentWaitsText();
// A key or command that may add goods or take a payment, while the screen waits: the resume is
// tried again first, and while it still cannot show the goods the cashier is told
// (LeftPaymentWaitsText). True when the key must not run (it waits, or the resume took the
// screen); false when nothing waits.
bool LeftPaymentTakesKey() noexcept;
// Before a new sale on the screen is paid or booked on credit: while another sale's payment waits
// (UnfinishedSale), that payment is resumed instead, so that the same goods rung up again are
// never paid beside it, and the cashier is then told once what became of it: paid
// (UnfinishedSaleFinishedText), or still left (UnfinishedSaleFirstText); the sale on the screen
// stays. True when a sale waited: the payment asked for does not go on. A sale on the screen
// whose own attempt began is its own retry and passes.
bool FinishUnfinishedSaleFirst();

// Settles every parked sale (a sale whose write began and that is no longer being paid) by what
// is known of its attempt: one that never reached the main database (its write failed before the
// main commit, or the main database answers that it does not hold it) is void and never written,
// one that holds an approval or a receipt staying as a payment for the cashier to resume; one
// found there is journalled from its own intent and finished (FinishWrittenSale); one whose
// outcome is unknown (offline, or the look-up failed) stays parked for the next settle. Never
// while a payment runs; failures are logged. Returns how many were settled. Run at start, before
// the send, and on the screen's timer.
int SettleOpenSales() noexcept;

// What became of the sale on the screen's earlier attempt.
enum class ScreenAttempt {
    Open,      // no attempt may be on the main database: the sale may change (a void one is gone)
    Frozen,    // the attempt's outcome is unknown: nothing of the sale may change
    Finished,  // the attempt is on the main database: finished from it, the screen cleared
};
// Settles the screen's earlier attempt before the sale changes, is held, stored or booked on
// credit: void when it never reached the main database (the sale takes a new identity at its
// next payment), finished when the main database holds it, frozen while it cannot be asked.
ScreenAttempt SettleScreenAttempt() noexcept;
// The sale left the screen unpaid (its lines dropped): a write of it that began is parked and
// settled, and the screen's identity is cleared.
void DropSaleIdentity();
// Every key and command that changes the sale on the screen (a line added, its quantity, price or
// amount, a line deleted, the customer or the partner), holds, stores or books it on credit passes
// here first, the screen's keys through their guard (ScreenKeyMayRun), goods and parties chosen in
// the search panel and the look-up windows on their own: the screen's earlier attempt is settled
// (SettleScreenAttempt). True when the change
// may go on (no attempt may be on the main database; a void one is gone and the sale takes a new
// identity at its next payment). False when it may not: frozen (the cashier reads
// SaleBeingConfirmedText, nothing changes) or finished from its attempt and gone from the screen.
bool SaleMayChange();
// The screen's timer, while online and no payment runs: a frozen sale on the screen is asked for
// at the main database again, and every so many ticks the parked sales are settled.
void SettleOnTimer() noexcept;
// The timer's count of ticks back to 0, as a new process starts it (for tests that play several
// runs of the program in one process).
void ResetSettleTimer();
// The pending row a resume at start left unfinished (its write began and it is not the sale on
// the screen) settled as a parked sale is, and finished as a left payment (told so); run by
// SettleOnTimer every so many ticks. True when settled.
bool SettleLeftPendingSale() noexcept;
// Before the payment copy with that date (YYYYMMDD) and number is recalled: when it stands for a
// sale whose write began, that attempt is settled first. On the main database: the sale is
// finished from it and the copy removed (told, SaleFinishedAsWrittenText); unknown: told
// SaleBeingConfirmedText and nothing changes; void: the copy is recalled as a new sale. A sale
// whose approval or receipt waits is resumed instead of recalled. A copy of a sale the journal
// holds is removed (told, WrittenSaleCopyText). True when the copy may be recalled.
bool SettleAttemptOfPaymentCopy(const QString& date8, int chtNo) noexcept;

// Told when a payment copy recalled names a sale the journal holds: the copy is removed.
inline const QString WrittenSaleCopyText =
    QStringLiteral("* 이미 계산된 판매의 사본입니다 : 대기목록에서 지웠습니다 !");

void ClearRestoredHeld();
// ClearRestoredHeld once the sale has no lines.
void ClearRestoredHeldIfEmpty();
void ShowRestoredHeld();

// The sale on the screen cleared: the marker, the total labels, customer, partner and lines;
// the current line is 1.
void ClearSale();
