#pragma once
// Registering and editing goods and customers from the counter. The windows fill the edit
// buffer (GdsCodeEdBuf, CstCodeEdBuf) and call one routine; the registration routines
// complete the buffer with the number, key and date stamps they assign. Each register or
// edit runs in its own transaction on the main connection and rolls back on any error,
// which then passes to the caller. Include "records/untCdeType.h" rather than this file.

#include "platform/Currency.h"

#include <QString>

#include <cstdint>

// Goods numbers: ten digits in parts of 3, 3 and 4 (001-001-0001), none of them all zeros.
inline constexpr std::int64_t GdsNoFirst = 10010001LL;
inline constexpr std::int64_t GdsNoLast = 9999999999LL;
// Customer numbers.
inline constexpr std::int64_t CstNoFirst = 1;
inline constexpr std::int64_t CstNoLast = 999999999LL;

// Why the last InsertGdsCode or InsertCstCode returned False, for the window to show; empty
// after a registration that succeeded.
inline QString gsCdeRefusal;

// True when no ten-digit part (3, 3, 4) of the goods number is all zeros and it lies in
// GdsNoFirst..GdsNoLast.
bool IsValidGdsNo(Currency No);
// The smallest valid goods number at or above No (No itself when valid); a number above
// GdsNoLast when none is left.
Currency ValidGdsNoFrom(Currency No);

// Raises GdsCodeEdBuf.GcGcdNo to the first valid number above the highest GcdNo at or above
// it; unchanged when there is none.
void NextGdsNo();
// 1 when no goods row has GdsCodeEdBuf.GcGcdKey, else 0.
int IsGdsKeyFree();
// Registers the goods item of GdsCodeEdBuf (GdsCode row and its BarCode row). False, writing
// nothing, when no valid number is left or the work date is not set (gsCdeRefusal says why).
bool InsertGdsCode();
// Writes the edited goods fields back (stamping the work date and time); True.
bool UpdateGdsCode();

// Raises CstCodeEdBuf.GcCcdNo to one above the highest CcdNo at or above it; unchanged when
// there is none.
void NextCstNo();
// 1 when no customer row has CstCodeEdBuf.GcCcdKey, else 0.
int IsCstKeyFree();
// Registers the customer of CstCodeEdBuf. False, writing nothing, when no number is left or
// the work date is not set (gsCdeRefusal says why).
bool InsertCstCode();
// Writes the edited customer fields back (stamping the work date); True.
bool UpdateCstCode();
