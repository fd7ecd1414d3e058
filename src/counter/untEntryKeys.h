#pragma once
// The key map of the sales screen's entry line: Esc, Up, Down, F1 to F12, PgUp, PgDn, Ins, Del,
// Home and End run their actions (gEntryKeyActions; Down moves the current line). Enter belongs
// to the code dispatch and is not in the map.

// Runs the action of the key (a virtual-key number); false when the entry line leaves the key
// alone. A mapped key whose action is not set does nothing and is still consumed.
bool RunEntryLineKey(int vk);
