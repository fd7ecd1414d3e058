#pragma once
// The delivery-slip list of the counter (BdlChitCs) and the screen-output slip list (PrtChitCs)
// of one day, and closing a slip from them.

#include "backoffice/untLookupList.h"

#include <QString>

#include <vector>

// Results of the delivery-slip picker, emptied when it is shown.
inline QString gsBdlHelpChit;   // date YYYYMMDD of the chosen delivery slip
inline int giBdlHelpChtNo = 0;  // its number; 0 = nothing chosen
inline int giBdlHelpPrint = 0;  // 1: chosen for a reprint

// Results of the screen-output slip picker, emptied when it is shown.
inline QString gsPrtHelpChit;
inline int giPrtHelpChtNo = 0;
inline int giPrtHelpPrint = 0;  // 1: its goods are to be printed (giPrtPrintSu copies)

// "정상" (allSlips false) only slips not closed. Delivery rows: column 10 the source kind
// ("판매", "대기", "화면"), column 11 the source number, text fuchsia, maroon or blue by the
// source kind, silver when closed. Screen-output rows: as the held list, silver when closed.
std::vector<SlipListRow> ReadBdlHelpRows(LookupDate date, bool allSlips);
std::vector<SlipListRow> ReadPrtHelpRows(LookupDate date, bool allSlips);

// The refusal of loading a delivery slip made from another slip (source kind 1..3) in the
// delivery-print purpose; "" for a slip made from the sale in progress.
QString BdlHelpLoadRefusal(int source);

void CloseBdlHelpSlip(const QString& date8, int chtNo);
void ClosePrtHelpSlip(const QString& date8, int chtNo);
