#pragma once
// The shortcut keys' two choosers: the picker of the 60 second-level slots of one key (slot 1
// the key's own goods in KeyCodeBuf, slots 2..60 the KeyCode2Buf packs) and the list of every
// key of the keyboard layout with its goods.

#include "platform/Currency.h"

#include <QString>

#include <array>
#include <vector>

inline constexpr int KeySlotCount = 60;

inline int giGdsSelectPos = 1;   // the slot under the picker's cursor, 1..60
inline Currency gcGdsSelectKey;  // the picker's result, 0 = nothing chosen
inline Currency gcKeyListKey;    // the key list's result, 0 = nothing chosen

// A slot's caption: at most 30 display columns, the size (cut to 10) always visible after the
// name.
QString FormatKeyName(const QString& name, const QString& size);

// Cursor moves, wrapping round: the slot before / after; the first slot of group 1..6; the
// n-th slot (digit 1..9, 0 the tenth) of the cursor's group of ten.
int KeySlotPrev(int pos);
int KeySlotNext(int pos);
int KeySlotGroupStart(int group);
int KeySlotDigit(int pos, int digit);

// What a slot shows and returns.
struct TKeySlot {
    Currency key;              // goods key, 0 for an empty slot
    QString caption;           // FormatKeyName of its goods
    QString price;             // money text, empty for 0
    bool secondPrice = false;  // the promotion's lower second price is shown (purple)
};
// The price shown: the second price when the promotion is active (giPromoActive 1) and it is
// not 0 and strictly below the sale price.
QString KeySlotPrice(Currency price, Currency secondPrice, bool& second);
TKeySlot KeySlotOf(int slot);

// The key cap printed on key number n of keyboard layout giSetKey (0 PC keyboard, 2 POS
// keyboard); empty for every other number and layout.
QString KeyNoToKeyCap(int n);

// One row of the key list: its 10 columns and the scale colour of the barcode column.
struct TKeyListRow {
    std::array<QString, 10> text;
    bool scaleCode = false;
};
// The keys of layout giSetKey in key order with their goods, read on the main connection;
// keys without goods (or whose goods are missing) are left out.
std::vector<TKeyListRow> ReadKeyList();
