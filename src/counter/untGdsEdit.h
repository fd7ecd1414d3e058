#pragma once
// The goods registration and edit dialogs' rules: the entry conversions of their fields, the
// barcode check of a new goods item, the field chain, and the two save steps on the goods
// master (GdsCodeEdBuf, written through InsertGdsCode / UpdateGdsCode).

#include "platform/Currency.h"

#include <QString>

// Display-column limits of the text fields.
inline constexpr int GdsBarcodeCols = 13;
inline constexpr int GdsNameCols = 36;
inline constexpr int GdsKygCols = 10;

// A text field: quotes made safe (' and " become `), trimmed, cut to cols display columns.
QString GdsEntryText(const QString& text, int cols);
// Box quantity and purchase price: the money text cut to two decimals, sign dropped; and the
// field's text for it (thousands commas, exactly two decimals).
Currency GdsEntryQty2(const QString& text);
QString GdsQty2Text(Currency v);
// Prices: the money text cut to whole won, sign dropped; the text shows "0" for zero.
Currency GdsEntryWon(const QString& text);
QString GdsWonText(Currency v);
// Event dates: the first 8 digits of the text, zero-padded on the left to 8; empty for 0.
QString GdsEntryDate(const QString& text);
// The goods number as 3-3-4 digits joined by "-" (001-001-0001).
QString GdsNoText(Currency no);
// "*" for every character when PosGdsDangaNot is 1, else the text.
QString GdsDangaShown(const QString& text);

// Tax kind radio (0 과세, 1 면세, 2 영세, -1 none) <-> GiGcdTax/GiGcdZTax.
void GdsTaxOfChoice(int choice, int& tax, int& zeroTax);
int GdsTaxChoice(int tax, int zeroTax);
// Event setting radio (0 기본, 1 설정, 2 해제, -1 none) <-> GiGcdSaleSel 0, 1, 9.
int GdsSaleSelOfChoice(int choice);
int GdsSaleSelChoice(int saleSel);

// The registration's barcode on leaving its field: made safe and cut; emptied when its width is
// not 7, 8, 12 or 13 columns or when a goods item already has it.
QString GdsCheckNewBarcode(const QString& text);

// The field chain of both dialogs.
enum class GdsField { Barcode, Name, Kyg, Box, Danga, Mech, Mech2, StDate, EdDate, Sale, Confirm };
enum class GdsMove { Enter, Down, Up };
// Where Enter, Down or Up moves from a field; the field itself when it stays. edit: the edit
// dialog (barcode and purchase price are not entered there).
GdsField GdsNextField(GdsField from, GdsMove move, bool edit);

// Copies the goods the sales screen read last (GdsCodeBuf) into the edit buffer: key, number,
// barcode, name, size, box quantity, tax kind, purchase price, three prices, event setting and
// period. Nothing else of the buffer changes.
void GdsEditLoad();
// Writes the edit (online only). 1 when written, 0 offline.
int SaveGdsEdit();
// Registers the goods of the edit buffer from the lowest goods number (online only). True when
// registered; false offline or when the goods master refused it (nothing written).
bool SaveGdsInst();
