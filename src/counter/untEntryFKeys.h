#pragma once
// The actions of the entry line's function keys and of the eighteen buttons under the grid:
// searches (which open the search panel in a mode), the held, credit, delivery and screen
// slips, reprints, the drawer, the cheque check, and deleting lines. Several keys do one thing
// on an empty sale and another while the sale has lines. Each action ends with the focus on the
// grid unless it opened the search panel.
//
// InstallEntryFKeys puts them into gEntryKeyActions, each behind a busy flag of its own (a
// second press while it runs does nothing); the screen adds the actions that read its fields.
// The keys reach them through RunEntryLineKey, whose guard has refused a change of a frozen sale
// before: the actions themselves do not ask.

#include <QString>

// Refusals and questions of the keys.
inline const QString ReturnRefusedText = QStringLiteral("* 계산중에는 반품 작업이 불가능합니다 !");
inline const QString LoadSlipRefusedText = QStringLiteral("* 계산중에는 전표불러오기 작업이 불가능합니다 !");
inline const QString PointsForbiddenText = QStringLiteral("* 영수증 고객점수 금지설정 중 !");
inline const QString PointsOnlineOnlyText = QStringLiteral("* 영수증 고객점수 추가는 온라인에서만 가능합니다 !");
inline const QString PointsNeedCustomerText = QStringLiteral("* 영수증 고객점수 추가시 고객을 먼저 선택하세요 !");
inline const QString CreditForbiddenText = QStringLiteral("* 외상판매 금지설정 중 !");
inline const QString CreditNeedsPartnerText = QStringLiteral("* 외상판매시 거래처 선택 필수 !");
inline const QString CreditDepositForbiddenText = QStringLiteral("* 외상판매[입금] 금지설정 중 !");
inline const QString CreditWriteFailedText = QStringLiteral("* 네트워크 오류발생으로 작업취소 !");
// A credit sale whose write may have reached the main database (its outcome unknown): it stays on
// the screen, and Ins again books it once.
inline const QString CreditWriteUnknownText = QStringLiteral("* 외상판매 기록 확인 중입니다 : 다시 [외상] 하세요 !");
inline const QString CreditQuestion = QStringLiteral("* 외상전표를 저장할까요 ?");
inline const QString DeliveryQuestion = QStringLiteral("* 배달전표로 출력할까요 ?");

// The search panel opened in mode (giSeekMode := mode).
void OpenSeekPanel(int mode);

void MoveLineUp();         // Up
void SearchGoods();        // F1
void SearchCustomer();     // F2
void SearchPartner();      // F3
void SaveDeliverySlip();   // F4
void AddReceiptPoints();   // F5
void EditLinePrice();      // F6 on an empty entry line
void SearchCashReceipt();  // F7
void OpenDrawerKey();      // F8
void DeleteCurrentLine();  // F9
void DeleteLineAbove();    // F10
void VerifyCheque();       // F11
void StartReturn();        // F12
void ReprintReceipt();     // PgUp
void HoldOrRecallSale();   // PgDn
// The held slip with that date (as the held list gives it), counter (0: this counter's own, from
// its journal) and number restored onto the empty screen as PgDn restores the one chosen: a payment
// copy whose sale's write began is settled first; the goods come back under the identity of the
// sale the slip names (its payment and a card job left for it are that sale's).
void RecallHeldSlip(const QString& date, int posNo, int chtNo);
void CreditSale();       // Ins
void PrintScreenSlip();  // Home
void LoadSlip();         // End
// F6 in the unit-price field holding priceText: the amount field when it may be typed.
void EditLineAmount(const QString& priceText);
// Esc in a line field: back to the grid, at the first free line.
void CancelLineField();
// Ins on the sale on the screen is the credit sale of an earlier attempt that may be on the main
// database: booking it again writes that attempt from its intent under its identity (the writer
// looks it up online and queues it offline, as for a sale paid again in the payment window).
// Leaves the sale as a credit slip in the slip buffers when it is.
bool CreditSaleRetriesItsAttempt() noexcept;

// Closes the gap at a cleared line: the lines below move up one, up to the first empty one;
// line 210 is cleared when the move reaches it. Nothing for line <= 0, line >= 210 or when the
// line below is not in use.
void CompactSaleLines(int line);

// Sets the actions above into gEntryKeyActions.
void InstallEntryFKeys();
