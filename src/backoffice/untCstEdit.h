#pragma once
// The customer registration and edit windows' rules: the entry rule of their text fields, the
// barcode check of a new customer, the field chain, the check before saving, and the two save
// steps on the customer master (CstCodeEdBuf, written through InsertCstCode / UpdateCstCode).

#include "platform/Currency.h"

#include <QString>

// The entry fields, in chain order (the barcode only at registration), and the confirm button.
enum class CstField { Name, Comp, Barcode, Tel, Hp, Juso, Confirm };
enum class CstMove { Next, Up };

// Display-column width of a field's column in CstCode.
int CstFieldCols(CstField f);
// A text field on leaving: quotes made safe (' and " become `), trimmed, cut to the field's
// width without splitting a Korean character.
QString CstEntryText(CstField f, const QString& text);
// The registration's barcode on leaving its field: the entry rule, then emptied when it is not
// exactly 8 or 13 columns wide or when a customer already has it.
QString CstCheckNewBarcode(const QString& text);
// Where Enter/Down (Next) or Up moves from a field; the field itself when it stays. edit: the edit
// window (no barcode field).
CstField CstNextField(CstField from, CstMove move, bool edit);

// The field a save is refused on (name, mobile, address empty, in that order); Confirm when the
// buffer may be saved.
CstField CstMissingField();
// Copies the customer of the sale (CstCodeBuf) into the edit buffer: key, number, name,
// company, barcode, telephone, mobile, address, points, last purchase and state. Nothing else of
// the buffer changes.
void CstEditLoad();
// The last purchase date as the edit window shows it: "YYYY-MM-DD" from the stored 8 digits
// ("--" when empty).
QString CstLpDateText(const QString& date8);
// Registers the customer of the edit buffer (online only): 1 when written, 0 offline or when
// the customer master refused it (nothing written).
int SaveCstInst();
// Writes the edit with the work date as its update date (online only): 1 when written, 0 offline.
int SaveCstEdit();
