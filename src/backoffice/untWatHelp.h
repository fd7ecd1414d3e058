#pragma once
// The held-slip list: this counter's held slips of a day (WatChitCs), or every counter's as
// parked on the main database (TemChit, only online), and closing one from the list.

#include "backoffice/untLookupList.h"

#include <QString>

#include <vector>

// Results of the held-slip picker, emptied when it is shown.
inline QString gsWatHelpChit;   // date YYYYMMDD of the chosen slip
inline int giWatHelpPosNo = 0;  // the counter of a slip chosen from the all-counter list, else 0
inline int giWatHelpChtNo = 0;  // its number; 0 = nothing chosen
inline int giWatHelpPrint = 0;  // 1: its goods are to be printed (giWatPrintSu copies)

// "정상" (allSlips false) lists the slips not closed (Sss9 0) and those held only on this
// counter (2); "전체" every slip. Rows: 20 columns, silver when closed, red when held here only;
// column 2 of the all-counter list is "number/counter". Local slips in number order, the
// all-counter list in the order they were written.
std::vector<SlipListRow> ReadWatHelpRows(LookupDate date, bool allSlips, bool allCounters);

// Closes a held slip of this counter from the list (its main-database copy goes while online)
// and journals it, both in one write on both databases.
void CloseWatHelpSlip(const QString& date8, int chtNo);
