#pragma once
// The key map of the sales screen's entry line: Esc, Up, Down, F1 to F12, PgUp, PgDn, Ins, Del,
// Home and End run their actions (gEntryKeyActions; Down moves the current line). Enter belongs
// to the code dispatch and is not in the map. Also the keys of the line fields and the guard every
// key of the screen passes while the sale on it may be on the main database.

#include "counter/untCodeEntry.h"

#include <QString>

// The keys of the sales screen, as the guard of a frozen sale knows them. The entry line's
// commands (Enter, a scan) are told by their EntryKind.
enum class ScreenKey {
    Esc,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PgUp,
    PgDn,
    Ins,
    Del,
    Home,
    End,
    Space,       // Space on the empty entry line (or a click on the total's caption): the payment
    Shortcut,    // a shortcut character on the empty entry line: its goods
    FieldValue,  // Enter or Down in the quantity, unit-price or amount field: the value applied
    FieldEsc,    // Esc in one of those fields
    FieldF6,     // F6 in the unit-price field: the amount field opened
};

// The guard of the sale on the screen while its payment attempt may be on the main database.
// A short list of keys changes nothing of the sale (moving the cursor, look-ups of stored slips,
// reprints, the drawer, the cheque check, the mid-day deposit, the screen slip, the key list, the
// coin payout, and the payment or the credit booking that runs the sale's own attempt again):
// they always run. Every other key, command or key added later is a change and first passes
// SaleMayChange: true when it may go on; false when it may not (frozen: the cashier was told
// SaleBeingConfirmedText, nothing changed; or finished from its attempt), the focus on the grid.
bool ScreenKeyMayRun(ScreenKey key);
bool ScreenEntryMayRun(EntryKind kind);

// Runs the action of the key (a virtual-key number) after the guard; false when the entry line
// leaves the key alone. A mapped key whose action is not set does nothing and is still consumed.
bool RunEntryLineKey(int vk);
// A key in line field 2 (quantity), 3 (unit price) or 4 (amount) holding text: Enter applies the
// text and ends at the next free line, Down applies it and moves down one line, Esc leaves the
// field, F6 in the unit-price field opens the amount field; each after the guard. False for any
// other key.
bool RunLineFieldKey(int field, int vk, const QString& text);
