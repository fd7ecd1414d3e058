#pragma once
// Two records that keep a sale alive beyond the moment of payment.
//
// The pending row: the sale in progress stored in the journal under the all-zero key (PctDate
// "00000000") while the payment runs, so that the next start resumes it. Besides the sale it
// holds the payment mode (GiPctJunsong), the key of the slip copy the payment took
// (GiPctOnLineChk the chit number, GsPctWrtDate the date) and the approved card slots
// (GiPctCommit: card 1 × 10 + card 2). At most one exists.
//
// The snapshot text: the whole slip (PanChitCsBuf, 130 header fields, and each line with a
// goods key, 44 fields) as one text that the event log keeps with the completed sale, so that
// any counter can load the slip from the main database. Records are separated by "{", fields
// by "}"; numbers are plain decimal texts, money the shortest form with "."; a text has "{"
// turned into "[" and "}" into "]".

#include "counter/untMainPanRead.h"

#include <QString>

// flag 1: the sale in PanChitCsBuf/PanGodsCsBuf replaces the pending row, with the two card
// slots' approvals; any other flag: the pending row is deleted. One POS transaction; the
// buffers are as before afterwards.
void SavePendingSale(int flag, int card1Approved, int card2Approved);
// The pending row replaced by the sale in the buffers with GiPctCommit := commit, inside the
// caller's POS transaction (SavePendingSale and the sale writer's intent). withReceipt: a cash
// receipt in PanMoneyCsBuf is kept with it (a PanMoneyCs row under the zero key and number 0).
void StorePendingSale(int commit, bool withReceipt = false);
// Deletes the pending row, its lines and its cash receipt, inside the caller's POS transaction.
void DeletePendingSale();
// GiPctCommit of the pending row; -1 when there is none.
int PendingSaleCommit();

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
