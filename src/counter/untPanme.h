#pragma once
// The sales counter's shared state. The work date and time (gsWorkDate, gsWorkTime, giWorkYear,
// giWorkMon, giWorkDay) live in foundation/untCommons.h, where the lower layers read them.

#include "foundation/untCommons.h"

// The sales screen's switches, kept as machine settings of the same names: 1 = switched off.
// SelectPrintOnOff 1: the receipt of a sale is not printed (reprints print all the same).
inline int SelectPrintOnOff = 0;

// An issue date chosen in the sale-slip picker for the next receipt reprint (YYYYMMDD; empty
// normally). The receipt print consumes it: empty again after every PrintReceipt.
inline QString gsPanHelpPrtDate;
// The two-character prefixes of the shop's in-store (scale) barcodes, set at the sales screen's start-up.
inline QString gsJulPrefix1;
inline QString gsJulPrefix2;
inline QString gsJulPrefix3;
inline QString gsJulPrefix4;
inline QString gsJulPrefix5;
inline QString gsJulPrefix6;
