#pragma once
// The cash-receipt list of the counter (PanMoneyCs) of one day.

#include "backoffice/untLookupList.h"

#include <QString>

#include <vector>

// Results of the cash-receipt picker, emptied when it is shown.
inline QString gsMnyHelpChit;   // date YYYYMMDD of the chosen receipt
inline int giMnyHelpChtNo = 0;  // its number (PmoNo); 0 = nothing chosen
inline int giMnyHelpPrint = 0;  // 1 when it was returned for printing

// "정상" (allSlips false) only receipts not deleted (Sss9 0). Rows: 19 columns, silver when
// deleted; in number order.
std::vector<SlipListRow> ReadMnyHelpRows(LookupDate date, bool allSlips);
