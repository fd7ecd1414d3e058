#pragma once
// The sale receipt: titles, shop header, goods, tax summary, payments, customer points, trade
// partner, references to linked slips, card approvals, footers, cashier and the identification
// barcode of the sale slip in PanChitCsBuf / PanGodsCsBuf; behind it, in the same send, the
// card-sale slip and the points-use slip.

#include "sale/untReturnLink.h"

#include <QString>

#include <functional>
#include <optional>

// Prints the receipt of a sale slip. mode 0: the slip in the sale buffers (nothing while the
// receipt switch is off); mode 1: the slip reloaded from the journal first, unfiltered (nothing
// when it is not found), as a reissue; mode 2: the buffers as the caller loaded them, as a
// reissue. The customer and partner fields are refreshed first. A credit sale is sent again for
// the extra copies of giSetOiPrnSu (2: once more, 3: twice more). gsPanHelpPrtDate, when set,
// prints the receipt under that issue date and is cleared by every call. A reissue of a sale
// returned at any counter names its return: one its slip does not link (returned elsewhere, or
// read from the main database's copy) as ReturnOfSaleAnywhere finds it, and also under an issue
// date, which leaves the slip's references out: a reprint never passes for a receipt of money
// kept. When that cannot be asked, the reissue says so instead (ReissueReturnUnknownLine).
void PrintReceipt(const QString& date, int number, int mode);

// The reissue's line when it cannot be told whether the sale was returned (the look-up failed).
inline const QString ReissueReturnUnknownLine = QStringLiteral("반 품 확 인 : 메인DB 확인불가");
// The return a reissue names, by the look-up given: none when the sale was not returned; a
// look-up that fails is logged and gives a return of counter 0 (ReissueReturnUnknownLine).
std::optional<SaleReturnSeen> ReissueReturn(const std::function<std::optional<SaleReturnSeen>()>& lookUp);
// The reissue's reference to the return of a sale of counter salePosNo: separator and
// "반 품 전 표 : " with the return's number (its date where the number is not known) and its counter
// when another counter returned it; ReissueReturnUnknownLine for a return of counter 0.
QString PrnReturnReference(int salePosNo, const SaleReturnSeen& r);

// The receipt text of the sale buffers as PrintReceipt sends it (mode 0 or 1; issueDate empty or
// YYYYMMDD), without the gate, the reload or the refresh. Fills gsPrnText, gsPrnCardText and
// gsPrnPointText. returned: the sale's return that the slip does not link, as a reissue found it.
QString PrnSaleReceiptText(int mode, const QString& issueDate, const std::optional<SaleReturnSeen>& returned = {});
