#pragma once
// The closing report of one cashier ("[영업 마감 정산 내역]") from the closing record in
// TemDataCsBuf: times, opening balance and deposits, the card, credit and return lists of the
// closing, sales by payment kind, the cash reconciliation and, when the shop asks for it, the
// count of notes and coins. Never held back by the receipt switch.

#include <QString>

// mode 0: the closing in TemDataCsBuf, its cashier's number and name refreshed from the staff
// table; mode 1: the closing reloaded from the journal first (nothing when it is not found),
// with the reissue line. The print options "PosSalePrn5" (returned goods list) and
// "PosSalePrn9" (note and coin table) and the counted notes and coins ("giSetCoin100000" ..
// "giSetCoin10") are read from the machine settings at each print.
void PrintCloseReport(const QString& date, int number, int mode);

// The report text of TemDataCsBuf (mode 0 or 1), settings read as PrintCloseReport reads them.
QString PrnCloseReportText(int mode);
