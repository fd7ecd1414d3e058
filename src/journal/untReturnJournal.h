#pragma once
// The shop's journal of returns (PanBack, see sale/untReturnLink.h) as the counter reaches it.
//
// The table is made with the schema (the shop tool, the start's table check on the POS
// database); a main database made before it gets it at the start's send when the counter's login
// may create tables there. Without it on the main database nothing else stops: the send goes on
// and keeps the queued returns' rows for a later send, and a return online is refused with
// ReturnJournalUnreadableText.
//
// The POS database's PanBack holds two kinds of rows, told apart by the counter of the return:
// this counter's own returns written offline (the queue, sent with their return), and a copy of
// the main database's rows that name this counter's sales returned on other counters, renewed at
// every contact, so that offline the counter refuses a sale returned elsewhere before it.

#include <QString>

// What the cashier reads when the journal of returns on the main database cannot be read.
inline const QString ReturnJournalUnreadableText = QStringLiteral("* 메인DB 반품 기록을 확인할 수 없습니다 !");

// Creates PanBack on the main connection where it is missing; false (logged) when the main
// database has no such table afterwards (the login may not create tables there, or it fails).
bool MakeReturnJournalOnMain();

// Renews the POS database's copy of the main database's rows that name this counter's sales
// (giSetPosNo) returned on another counter: one read of the main database, one POS transaction.
// Database errors reach the caller (the copy stays as it was).
void CopyReturnsOfOwnSales();

// The POS database's PanBack names the sale (counter, write date and time): returned on another
// counter before the last contact, or by this counter's own return still queued.
bool ReturnedInPosJournal(int posNo, const QString& wrtDate, const QString& wrtTime);
