#pragma once
// The values a slip picker hands to the delivery window and to the slip goods list, and the
// opener of the delivery window. The pickers set the values, open the window and read
// giDlvSeltDone afterwards (1: a delivery slip was stored).

#include "platform/Currency.h"

#include <QString>

#include <functional>

// Kind of the slip handed over: 1 sale, 2 held (this counter), 3 delivery, 4 screen output,
// 5 held slip of any counter on the main database.
inline int giDlvSeltKind = 0;
inline QString gsDlvSeltChit;   // its date YYYYMMDD
inline int giDlvSeltPosNo = 0;  // its counter (kind 5)
inline int giDlvSeltChtNo = 0;
inline Currency gcDlvSeltHab;     // its total
inline Currency gcDlvSeltCard;    // its card part
inline Currency gcDlvSeltCstKey;  // its customer key
inline Currency gcDlvSeltTrsKey;  // its trade-partner key
// 1 once the delivery window stored a delivery slip.
inline int giDlvSeltDone = 0;

// Shows the delivery window modally for the values above (installed by the window side; while
// none is installed nothing opens and giDlvSeltDone stays as it is).
inline std::function<void()> gfnShowDlvSeltFrm;
