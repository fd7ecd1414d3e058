#pragma once
// Number, money and date helpers: money arithmetic cut through the money text, money texts
// with thousands separators, fixed-width number texts, integer helpers and the monthly table
// suffix. The clock and date helpers live in untCommons and come with this header.

#include "foundation/untStrings.h"
#include "platform/Currency.h"

#include <QString>

// 1 online, 2 offline; 0 until the logon sets it.
inline int giDbOnLine = 0;
// 1 when the shop splits its sales tables by month (set by the sales screen).
inline int giKibMultiTable = 0;

// ---- Money arithmetic ----
// cut 0: the result cut toward zero to two decimals; any other value: to whole won.
// Products and quotients are first rounded half-even to four decimals. A result out of range
// gives 0; CurDiv by 0 gives 0.
Currency CurAdd(int cut, Currency a, Currency b);
Currency CurSub(int cut, Currency a, Currency b);
Currency CurMul(int cut, Currency a, Currency b);
Currency CurDiv(int cut, Currency a, Currency b);

// ---- Integer and money helpers ----
int IntDiv(int a, int b);  // toward zero; 0 when b is 0 or on overflow
int IntMod(int a, int b);  // sign of a; 0 when b is 0
int IntAbs(int a);
Currency CurAbs(Currency v);
int CurToInt(Currency v);  // nearest whole number, ties to even

// ---- Money texts ----
QString StrGroupThousands(const QString& text);
QString CurToMoneyStr(int blank, Currency v);   // "-1,234,567"
QString CurToMoneyStr2(int blank, Currency v);  // "1,234.50"
Currency MoneyStrToCur(const QString& text);
Currency MoneyStrToCur2(const QString& text);

// ---- Fixed-width number texts (blank 1: a result of zeros only becomes "") ----
QString IntToStr2(int value, int blank);
QString IntToStr3(int value, int blank);
QString IntToStr4(int value, int blank);
QString LngToStr6(int value, int blank);
QString LngToStr8(int value, int blank);
QString CurToStr8(int blank, Currency value);
QString CurToStr9(int blank, Currency value);
QString CurToStr10(int blank, Currency value);
QString CurToStr12(int blank, Currency value);

// "YYMM" for connection 0 while online with monthly tables; "" otherwise.
QString MonthTableSuffix(int conn, int year, int mon);

#include "foundation/untCommons.h"
