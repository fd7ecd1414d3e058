#pragma once
// The sale-slip list of the counter (PanChitCs) for the purposes of the sales screen's search
// panel, and its reprint by date and number.

#include "backoffice/untLookupList.h"
#include "journal/untDbPanme.h"
#include "sale/untMainPanRead.h"

#include <QString>

#include <vector>

// Results of the sale-slip picker, emptied when it is shown (gsPanHelpPrtDate, the issue date,
// is sale/untPanme.h's).
inline QString gsPanHelpChit;   // date YYYYMMDD of the chosen slip
inline int giPanHelpChtNo = 0;  // its number; 0 = nothing chosen
inline int giPanHelpPrint = 0;  // 1: chosen for a receipt reissue

// What the window shows for a purpose (giSeekMode) and filter (giPanHelpSelt).
struct PanHelpPurpose {
    QString captionSuffix;  // after "판매 전표 조회"
    QString enterCaption;   // of the Enter button; "" for an unknown purpose
    bool delivery = false;  // Enter makes a delivery slip (purpose 9)
};
PanHelpPurpose PanHelpPurposeOf(int seekMode, int selt);

// The day's slips under the filter; "정상" (allSlips false) only those with Sss9 0. Rows: 20
// columns, silver for a sale (total 0 or more) that has a linked return.
std::vector<SlipListRow> ReadPanHelpRows(LookupDate date, bool allSlips, PanChitCsFilter filter);

// True when text is 8 digits naming a real calendar day (YYYYMMDD).
bool IsCalendarDate8(const QString& text);

// The reprint by date and number (the "F5:출력M" panel).
enum class PanReprint {
    BadDate,      // the date is neither empty nor six digits of a real day: focus the date
    BadNumber,    // the number is empty, longer than 6 or 0: focus the number
    Printed,      // found in the counter's journal and printed
    PrintedMain,  // found in the main database's event log (online) and printed
    NotFound,     // nothing printed
};
// Validates the two field texts and, when they are sound, prints the slip: from the journal
// (PrintReceipt mode 1, event 903 "영수증출력") or, online, restored from the main database's
// event log (mode 2, "영수증출력M"). The sale buffers are left as they were.
PanReprint PanHelpReprint(const QString& dateText, const QString& numberText);
