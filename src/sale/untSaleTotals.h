#pragma once
// What the sale grid shows of the lines, the totals, the journal of line changes, merging of
// repeated goods and bundle prices. The row texts kept here are what the grid displays; the
// grid widget only shows them.

#include "platform/Currency.h"
#include "sale/untPanme.h"  // the scale-barcode prefixes gsJulPrefix1..6
#include "sale/untSaleLines.h"

#include <QString>

#include <array>

// One shown grid row: texts of columns 1..9 (index 0..8) and its colours.
struct TSaleRow {
    std::array<QString, 9> text;
    bool scaleCode = false;  // column 1 green
    bool repeated = false;   // columns 2 and 3 red: the line repeats the line above
};
inline SaleLineArray<TSaleRow> gSaleRows;

// The caption of the totals row below line 210.
inline const QString SaleTotalsCaption = QStringLiteral("***** 합     계 *****");

// Supply value of a VAT-inclusive amount: |amount| / 1.1 to four decimals (nearest), cut to two,
// + 0.5, cut to whole won, sign restored. The tax is amount − SupplyOfTotal(amount).
Currency SupplyOfTotal(Currency amount);
// The number 1..6 of the last scale prefix equal to the trimmed text, 0 when none.
int ScalePrefixIndex(const QString& prefix);
// A code of 13 or 7 characters whose first two characters are a scale prefix.
bool IsScaleBarcode(const QString& code);
// The discount mark by the A-price rule: the A price is not 0 and above the unit price.
int LineDiscountByPrice(const TSaleLine& line);
// The discount mark as a shown line has it: the A-price rule, 0 for a scale code or a code of
// 13 or 7 characters beginning with "1" or "2".
int LineDiscountMark(const TSaleLine& line);
// "qty price amount code name size" with the commas removed.
QString LineLogText(const QString& code, const QString& name, const QString& kyg, const QString& qty,
                    const QString& price, const QString& amount);

// Journals an action of the sale (code, title, detail, number) through the hook, else the
// event log.
void SaleLog(int code, const QString& title, const QString& detail, int number);
// A value of the voice companion's mailbox (through the hook, else the settings file).
void SaveWavSetting(const QString& name, const QString& value);
// Shows one line in its row. quiet 0 also reprices the bundles, refreshes the totals, marks
// repeated lines, tells the voice companion of a new sale and journals the change.
void ShowSaleLine(int line, int quiet);
// Every line quietly, then the totals.
void ShowAllSaleLines();
// Recomputes gcTotHab and gcTotSu.
void ShowSaleTotals();
// Marks the line and the next one red when they repeat the line above.
void MarkRepeatedLines(int line);
// 1 while the merge prompt is open.
inline int giGdsRepeatOpen = 0;
// Offers to merge the line with the first other line of the same goods, code and unit price.
// Returns the line that holds the merged pair (the earlier of the two), 0 when nothing merged.
int MergeRepeatedGoods(int line);
// Reprices every bundle line.
void ApplyBundlePrices();
// "++" (0), "--" (1) or "+-" (2): the signs of the sale's quantities.
void SetQtyChangeMode(int mode);
