#pragma once
// The counter's other slips: the cash-receipt slip and the points-added slip, the delivery slips
// (a stored delivery slip in its copies, and the blank delivery form for a customer), and the
// goods prints of a screen-output slip and of a held slip.
//
// mode 0 prints the buffers as the caller filled them (nothing while the receipt switch is off);
// mode 1 reloads the slip from the journal first (nothing when it is not found) and adds the
// reissue line. Every print refreshes the customer fields it prints.

#include "platform/Currency.h"
#include "sale/untReturnLink.h"

#include <QString>

#include <optional>

// The cash-receipt slip of PanMoneyCsBuf (mode 1: reloaded by its own date and number; an issued
// receipt of a sale returned at any counter then names that return, ReturnOfJournalSale).
void PrintCashReceipt(const QString& date, int number, int mode);
// The points-added slip of the customer in CstCodeBuf for the sale slip in PanChitCsBuf: the
// points before, added and after. Held back by the receipt switch; there is no reprint.
void PrintPointSlip(Currency previous, Currency added, Currency current);

// The delivery slip of BdlChitCsBuf / BdlGodsCsBuf in giBadalPrintSu copies, one send (nothing
// with 0 copies or fewer): copy 1 (배송용) lists the goods of the slip it was made from, copy 2
// (접수증) is the acknowledgement, copy 3 (보관용) carries the identification barcodes. The slip
// it was made from is read for copy 1 without disturbing the buffers of its kind.
void PrintDlvSlip(const QString& date, int number, int mode);
// The blank delivery form for the customer in CstCodeBuf, in giBadalPrintSu copies (the receipt
// switch does not apply).
void PrintCstDlvSlip();

// The goods print of the screen-output slip in PrtChitCsBuf / PrtGodsCsBuf, one copy.
void PrintPrtSlip(const QString& date, int number, int mode);
// The goods print of the held slip in WatChitCsBuf / WatGodsCsBuf, one copy.
void PrintWatSlip(const QString& date, int number, int mode);

// The texts the print operations send (buffers as they are; no gate, reload or refresh).
// returned: the return of the receipt's sale, as a reissue found it (PrnReturnReference).
QString PrnCashReceiptText(int mode, const std::optional<SaleReturnSeen>& returned = {});
QString PrnDlvSlipText(int mode);
