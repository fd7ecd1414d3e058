#pragma once
// A sale is returned once across the shop. Every return writes a row to the shop's journal of
// returns (`PanBack`) in the same main transaction as its header: its key is the returned sale's
// identity (counter, write date and time), so that the main database refuses a second row for one
// sale whichever counter writes it. Offline the row goes to the POS database's PanBack with the
// queued return, and the send takes it with the return (see untDataRecSend).
//
// Before a return is taken, the sale is looked up there: online on the main database (any
// counter's return); offline only this counter's own sales can be returned, checked against its
// own journal as before (the slip filter) and against the copy of the main database's returns of
// its sales made elsewhere (journal/untReturnJournal.h), and another counter's sale is refused.

#include "journal/untDbPanme.h"

#include <QString>

#include <optional>

// What a cashier is told when a sale is refused for a return.
inline const QString ReturnedAlreadyText = QStringLiteral("? 판매전표 검색오류 - 이미 반품된 전표");
inline const QString ReturnNeedsMainText =
    QStringLiteral("? 판매전표 검색오류 - 다른계산대 전표는 메인DB 연결 후 반품 가능");
// The sale's return by this counter is under way: an attempt of it holds an approval (a card
// cancel, a receipt's cancel) or may be on the main database, and waits to be finished.
inline const QString ReturnWaitingText = QStringLiteral("? 판매전표 검색오류 - 반품 결제가 마무리되지 않은 전표");
// The payment of a return refused because the sale was returned meanwhile (another counter's
// return written between the check and this write): the write fails with a db::DbError of this
// text, and the payment window tells it.
inline const QString ReturnTakenText = QStringLiteral("* 이미 반품된 전표입니다 : 반품을 취소하세요 !");

// A return refused because the sale cannot be read as the main database holds it now.
inline const QString SaleStateUnreadableText =
    QStringLiteral("* 메인DB의 판매 기록을 확인할 수 없습니다 : 반품하지 않았습니다 !");

// Whether the sale (as read: journal or the main database's snapshot) may be returned: "" when
// it may, else the message. A return of it that this counter began and that waits (its attempt
// holds an approval or may be on the main database) refuses it first (ReturnWaitingText), online
// and offline: the main database cannot know it yet. Online a failing look-up refuses too (the check needs the main
// database: ReturnJournalUnreadableText), and every check renews the counter's copy of the returns
// of its sales made elsewhere (a failure there is logged).
QString ReturnRefusal(const TPanChitCs& sale);

// Whether the sale was returned at any counter: this counter's journal marks it, or (when it has
// an identity) online the main database's journal of returns names it, offline the counter's copy
// of it (untReturnJournal) does. A look-up that fails throws (the caller refuses the action).
bool SaleReturnedAnywhere(const TPanChitCs& sale);
// The return of a sale made at any counter, as this counter can know it: the counter that returned
// it, the return's date (YYYYMMDD) and its number (0 when it cannot be read).
struct SaleReturnSeen {
    int posNo = 0;
    QString date;
    int chtNo = 0;
};
// The return of the sale (by its identity) made at any counter: online the main database's journal
// of returns and the return's row there; offline the counter's copy of that journal (the number
// only of this counter's own returns, from its journal). None for a slip without an identity or a
// sale not returned. A look-up that fails throws.
std::optional<SaleReturnSeen> ReturnOfSaleAnywhere(const TPanChitCs& sale);
// The return of this counter's sale of that date (YYYYMMDD) and number in its journal: the return
// its row links, else ReturnOfSaleAnywhere. None when the journal holds no such sale or it was not
// returned. A look-up that fails throws.
std::optional<SaleReturnSeen> ReturnOfJournalSale(const QString& date, int chtNo);
// This counter's own return of the sale (its date and number as read) waits to be finished: an
// intent of it holds an approval or may be on the main database. A failing look-up counts as waiting.
bool OwnReturnOfSaleWaits(const TPanChitCs& sale);
// What refuses an action on a stored sale (a cash receipt, points): "" when none;
// ReturnWaitingText while its return waits, ReturnedAlreadyText when returned at any counter,
// ReturnJournalUnreadableText when that cannot be told.
QString ReturnedSaleRefusal(const TPanChitCs& sale);

// The sale as the main database holds it now, over the slip as read (journal or snapshot), before
// it is returned: the customer credited since (points added to the slip, at any counter) and, for
// another counter's sale, the cash receipt that stands (issued with the sale or later, and not
// withdrawn), kept for the return's window, which cancels it. Online only; a sale main does not
// hold is left as read. Database errors reach the caller.
void TakeSaleAsMainHoldsIt(TPanChitCs& sale);
// The cash receipt standing for another counter's sale (its counter, slip date and number) as
// TakeSaleAsMainHoldsIt found it last: its approval, amounts and identification number; false
// when none stands.
bool StandingReceiptOfReturnedSale(const TPanChitCs& sale, TPanMoneyCs& receipt);

// Why the sale slip with that date and number was not found for a return (the reader with the
// return's filter found none): ReturnedAlreadyText for a sale returned already (this counter's,
// or online another counter's as its snapshot shows it), ReturnNeedsMainText offline when the
// journal has no slip of that number at all, else "". Uses the slip buffers.
QString ReturnNotFoundText(const QString& date, int chtNo);

// Keeps the identity of the sale about to be returned (the payment of a return gives the header
// the return's own identity before the write).
void KeepReturnedSale(const TPanChitCs& sale);
// Forgets every identity kept in memory, as a new run of the program starts: what is left of an
// earlier return is its record.
void ForgetReturnedSales();

// The return's record: its intent (the zero-key header the payment stores before anything is
// approved or written) keeps the returned sale's identity beside the returned slip's date and
// number (PctSss9, PctOnLineChk): the counter in PctSss4, the write date in PctSss1 (YYYYMMDD) and
// the write time in PctSss2 (HHMMSS), so that every write of the return, also after a restart,
// writes the row of the journal of returns from it.
//
// Inside the intent's POS transaction, before the return's intent is replaced: the identity a
// stored intent of the return `ret` (its own write date and time) keeps for the slip `returned`
// becomes the kept one.
void KeepReturnedSaleOfRecord(const TPanChitCs& ret, const TPanChitCs& returned);
// The intent header of a return about to be stored takes the kept identity of the sale of its
// returned slip (none when none is kept for that slip).
void PutReturnedSaleInIntent(TPanChitCs& intent);
// The intent header of a return as read: its returned sale's identity becomes the kept one.
void TakeReturnedSaleFromIntent(const TPanChitCs& intent);

// Inside the return's write, on goMainConn (the main database online, the POS database's queue
// offline): the row of the journal of returns for the return `ret` of the slip `returned` (the
// slip's date and number as PanChitCsBuf3 keeps them). The returned sale's identity is the one
// the return's intent keeps, else the one kept by KeepReturnedSale for that slip, else this
// counter's journal's (an intent of an older version). A row the connection already holds for the
// sale (or its key refusing the row) fails the write with ReturnTakenText.
void WriteReturnLink(const TPanChitCs& ret, const TPanChitCs& returned);
