#pragma once
// Goods stock: the quantity on hand of a goods item as of the sales screen's work date.

#include "platform/Currency.h"

// The quantity on hand of the goods item with that key at the work date, from the main
// connection: purchased minus sold in the goods ledger GdsMast from the month's opening row
// (day 0) up to the work day, minus the quantities of this month's sale lines whose chit stands
// on the main database (PctJunsong 1). Monthly tables are those of the work month. 0 when
// nothing contributes.
Currency GetGdsStock(Currency key);
