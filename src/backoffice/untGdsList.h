#pragma once
// The goods lines of one slip of any kind, read for the slip goods list into a buffer of the
// list's own (the sale's and the journal's shared buffers stay as they were).

#include "platform/Currency.h"

#include <QString>
#include <QStringList>

#include <vector>

// The window caption's suffix of a kind (giDlvSeltKind 1..5); "" for another kind.
QString GdsListCaptionSuffix(int kind);

struct GdsListRow {
    QStringList cells;          // barcode, name, size, quantity, unit price, amount, remark
    bool scaleBarcode = false;  // the barcode is one of the shop's in-store (scale) barcodes
};

struct GdsListLines {
    int count = 0;                 // rows stored for the slip (also those without goods)
    std::vector<GdsListRow> rows;  // the lines with goods, in line-number order
};

// kind 1 sale (PanGodsCs), 2 held (WatGodsCs), 3 delivery (BdlGodsCs), 4 screen output
// (PrtGodsCs), 5 held slip of counter posNo on the main database (TemGods); another kind reads
// nothing.
GdsListLines ReadGdsListLines(int kind, const QString& date8, int chtNo, int posNo);
