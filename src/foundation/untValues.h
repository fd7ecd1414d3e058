#pragma once
// Number, money and date helpers.

#include "platform/Currency.h"

#include <QString>

// 1 online, 2 offline; 0 until the logon sets it.
inline int giDbOnLine = 0;
// 1 when the shop splits its sales tables by month (set by the sales screen).
inline int giKibMultiTable = 0;

// "YYMM" for connection 0 while online with monthly tables; "" otherwise.
QString MonthTableSuffix(int conn, int year, int mon);
