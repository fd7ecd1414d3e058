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

#include "counter/untPanme.h"
#include "platform/Currency.h"

#include <QString>

inline int giPayBusy = 0;  // 1 while a payment run is in progress

// The held copy of the sale parked while the payment dialog is open.
inline QString gsPayWatDate;
inline int giPayWatChtNo = 0;


// The held slip restored into the sale: date YYYYMMDD (empty = none), number, and the counter
// it was parked by on the main database (0 = a held slip of this counter).
inline QString gsWdpDate;
inline int giWdpChtNo = 0;
inline int giWdpPosNo = 0;

// A total beyond this (either sign) asks for the access code unless giSetPanmeLimit is set.
inline constexpr qint64 PanmeLimitWon = 5'000'000;
inline const QString PanmeLimitCode = QStringLiteral("5218850");
inline const QString PanmeLimitTitle = QStringLiteral("* 비밀번호를 입력하세요 ?");
inline const QString PanmeLimitPrompt = QStringLiteral("계산금액확인 [5백만초과]");
// Offline, a stored slip already sent to the shop can no longer be changed here.
inline const QString UnsentSlipMissingText = QStringLiteral("* 판매전표 미전송분 없음 [오프라인] !");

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
// The sale the last run left pending paid; giCashResume is 0 again afterwards.
void ResumeOpenSale();

// Disposes of the restored held slip once the sale is finished or parked: this counter's is
// closed (its main copy deleted online), another counter's deleted from the main database only
// while online. The marker stays; callers clear it.
void AutoDeleteWatSlip();
void ClearRestoredHeld();
// ClearRestoredHeld once the sale has no lines.
void ClearRestoredHeldIfEmpty();
void ShowRestoredHeld();

// The sale on the screen cleared: the marker, the total labels, customer, partner and lines;
// the current line is 1.
void ClearSale();
