#pragma once
// A sale is returned once across the shop. Every return writes a row to the shop's journal of
// returns (`PanBack`) in the same main transaction as its header: its key is the returned sale's
// identity (counter, write date and time), so that the main database refuses a second row for one
// sale whichever counter writes it. Offline the row goes to the POS database's PanBack with the
// queued return, and the send takes it with the return (see untDataRecSend).
//
// Before a return is taken, the sale is looked up there: online on the main database (any
// counter's return); offline only this counter's own sales can be returned, checked against its
// own journal as before (the slip filter), and another counter's sale is refused.

#include "journal/untDbPanme.h"

#include <QString>

// What a cashier is told when a sale is refused for a return.
inline const QString ReturnedAlreadyText = QStringLiteral("? 판매전표 검색오류 - 이미 반품된 전표");
inline const QString ReturnNeedsMainText =
    QStringLiteral("? 판매전표 검색오류 - 다른계산대 전표는 메인DB 연결 후 반품 가능");

// Whether the sale (as read: journal or the main database's snapshot) may be returned: "" when
// it may, else the message. Online a failing look-up refuses too (the check needs the main
// database).
QString ReturnRefusal(const TPanChitCs& sale);

// Keeps the identity of the sale about to be returned (the payment of a return gives the header
// the return's own identity before the write).
void KeepReturnedSale(const TPanChitCs& sale);

// Inside the return's write, on goMainConn (the main database online, the POS database's queue
// offline): the row of the journal of returns for the return `ret` of the slip `returned` (the
// slip's date and number as PanChitCsBuf3 keeps them). The returned sale's identity is the one
// kept by KeepReturnedSale for that slip, else this counter's journal's. A row the main database
// already holds for the sale fails the write.
void WriteReturnLink(const TPanChitCs& ret, const TPanChitCs& returned);

// Creates the journal of returns on the main connection when the main database predates it.
void EnsureReturnJournal();
