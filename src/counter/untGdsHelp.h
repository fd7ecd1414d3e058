#pragma once
// The goods look-up's search: the condition from the three search texts (name, size, barcode)
// or from the caller's structured filter, always with bound values, and the rows it finds on
// the main connection, as the look-up's grid shows them; and the sale of the goods chosen.

#include "platform/Currency.h"
#include "sale/untCodeHelp.h"
#include "sale/untSaleHooks.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <vector>

// The look-up's result, 0 when nothing was chosen (its condition: gsGdsHelpWhere).
inline Currency gcGdsHelpKey;

// A condition on the goods table (alias A) with its bound values; empty text: none.
using TGdsHelpCondition = TCodeHelpCondition;

// Which search box a refused search sends the focus to.
enum class GdsHelpBox { None, Name, Kyg, Barcode };

// The condition for the three box texts (each made quote-safe and trimmed first). A refusal
// (all empty, a name or size narrower than 2 display columns, a barcode narrower than 4) names
// the box to focus and leaves cond empty. Every blank-separated word must occur in its column
// (blanks of the stored value ignored); the barcode in any of the four barcode columns.
GdsHelpBox GdsHelpCondition(const QString& name, const QString& kyg, const QString& barcode, TGdsHelpCondition& cond);
// The condition of a structured filter: the goods barcode equal to the code, an 8-character
// goods barcode beginning with the prefix, or the goods number.
TGdsHelpCondition GdsHelpFilterCondition(const LookupFilter& filter);

// One row of the look-up's grid: texts of its 13 columns and their colours.
struct TGdsHelpRow {
    std::array<QString, 13> text;
    bool scaleCode = false;  // column 2 green
    bool taxFree = false;    // column 5 green (면세 or 영세)
    bool silver = false;     // GcdPSel1 not 0: the whole row silver
};
// Goods matching the condition (all goods without one), leaving out numbers ending in 0000,
// in goods-number order, read on the main connection.
std::vector<TGdsHelpRow> ReadGdsHelp(const TGdsHelpCondition& cond);

// The goods chosen in the look-up (0: none chosen) sold as a scanned barcode would be: the
// search panel closes and the open field is left, then the line goes in with its price and the
// new totals (AddGoodsByKey), or, for goods without a price, waits for it in the open unit-price
// field. Nothing chosen: only the focus goes back to the entry line.
void SellGdsHelpKey(Currency key);
