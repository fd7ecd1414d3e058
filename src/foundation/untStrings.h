#pragma once
// Text helpers: cutting and padding by characters and by display columns, tolerant
// conversions between texts and numbers, zero-padded number texts, free text made
// harmless for statement text, and splitting into fields.
//
// Shared rules: positions are 1-based; a character is one UTF-16 code unit; an argument out
// of range gives an empty result, never an error; conversions from text never fail (a
// malformed text reads as 0); every helper returns a new text.
// Display width: a code of 126 or below takes one column, every other code unit two.

#include "platform/Currency.h"

#include <QString>

#include <array>

// ---- Split results (shared by every caller: read them right after your own split) ----
inline std::array<QString, 2500> gsSplitA;
inline std::array<QString, 200> gsSplitB;
// Number of fields of the last split (already cut to the size of the array filled).
inline int giSplitCount = 0;

// ---- Zero-padded number texts ----
// Decimal text of value; widths 2, 3, 4, 6, 8 and 10 put zeros in front and keep the rightmost
// width characters (-5 width 4 -> "00-5"); other widths leave the plain text. blank 1 and
// value 0 -> "".
QString IntToStrZ(int value, int blank, int width);
QString LngToStrZ(int value, int blank, int width);
// Plain decimal text of value (1234.5, 100), padded and cut like IntToStrZ. Blank flag first.
QString CurToStrZ(int blank, int width, Currency value);

// ---- Conversions ----
QString StrChr(int code);
int StrAsc(const QString& text);
QString StrIntPart(const QString& text);
QString StrNumOnly(const QString& text, int pointFlag);
int StrToLng(const QString& text);
int StrToInt0(const QString& text);
int StrToIntRange(const QString& text);  // 0 outside 0..999999
Currency StrToCur(const QString& text);
QString NvlStr(const QString& text);
int NvlLng(const QString& text);
int NvlInt(const QString& text);
Currency NvlCur(const QString& text);

// ---- Characters, cutting and padding by characters ----
int StrLen(const QString& text);
QString StrTrim(const QString& text);  // codes <= 32 only, both ends
// The text with every control code (0x00-0x1F and 0x7F) replaced by a blank: a text of the
// databases or of an agent as it is shown or printed (a TAB, a line end or an ESC in a goods name
// never reaches the receipt printer as a command). Display columns stay as they were.
QString StrPrintable(const QString& text);
QString StrUCase(const QString& text);  // a-z only
QString StrLeft(const QString& text, int n);
QString StrRight(const QString& text, int n);
QString StrMid(const QString& text, int start, int length);  // length 0: to the end
QString StrCopy(const QString& text, int start, int count);
int StrInStr(const QString& text, const QString& part);
QString StrReplaceAll(const QString& text, const QString& pattern, const QString& replacement);
QString StrRepeat(const QString& text, int n);
QString StrDigits(const QString& text, int max);
QString StrSpace(int n);
QString StrCrLf();
QString StrPadRight(const QString& text, int n);
QString StrPadLeft(const QString& text, int n);

// ---- Display columns ----
bool StrIsHalfWidth(const QString& text);
bool StrIsFullWidth(const QString& text);
bool StrCharBetween(const QString& text, const QString& low, const QString& high);
int StrLenH(const QString& text);
QString StrLeftH(const QString& text, int n);
QString StrRightH(const QString& text, int n);
QString StrMidH(const QString& text, int start, int length);  // columns; length 0: to the end
QString StrPadRightH(const QString& text, int n);
QString StrPadLeftH(const QString& text, int n);

// ---- Free text for statements (' and " become `); values still travel as bound parameters ----
QString StrSqlSafe(const QString& text, int n);
QString StrSqlSafeTrim(const QString& text, int n);
QString StrSqlSafeH(const QString& text, int n);

// ---- Tests, comparison, split ----
bool StrIsNumeric(const QString& text, int emptyFlag);
int StrCompare(const QString& a, const QString& b, int caseFlag);  // -1, 0, 1
// Splits into gsSplitA (selector 0) or gsSplitB (selector 1); sets and returns giSplitCount.
int StrSplit(const QString& text, const QString& delimiter, int selector);
