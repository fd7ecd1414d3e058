#pragma once
// Small database services of the counter for windows of other subsystems: the pay barcodes of
// approved mobile payments (KzbCardCs on the POS database, read back to cancel them) and whether
// a stored sale slip on the main database has no customer.

#include "journal/untDbPanme.h"

#include <QString>

// Records the barcode of an approved mobile payment (kind 1 or 2) under the approval's date and
// number; nothing when the barcode is empty. Texts are cut to the columns' widths (date and
// number 20, barcode 30 display columns). A row already there for that key takes the new
// barcode. Never throws: it runs right after an approved payment, so a database error is
// logged and the payment goes on.
void InsertKzbCard(int kind, const QString& date, const QString& number, const QString& barcode);
// The stored barcode of that approval (date and number cut as InsertKzbCard cuts them), "?"
// when there is none.
QString ReadKzbBars(int kind, const QString& date, const QString& number);
// Number of sale slips on the main connection that are this slip, found by its identity (day,
// counter, write date and time, total) whatever number the send gave it there, and have no
// customer (key 0 or NULL, as the crediting writer takes it): 1 when the slip is there without
// one; 0 for a slip without identity. Offline the POS database's unsent slips.
int CountPanChitNoCst(const TPanChitCs& slip);
