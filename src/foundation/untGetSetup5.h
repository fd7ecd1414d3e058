#pragma once
// The loader of the shop-wide settings: copies the keys of KibRegistry that the counter needs
// into globals of the same names, so that the sales screen, the payment dialog, the point
// routines and the receipt printer read plain globals during a sale. Both loaders read through
// the main connection (the main database online, its POS copy offline) and the shared
// recordset reference goRs5. A key missing from the table gives 0 or the empty text; there are
// no other defaults. Database errors reach the caller.
//
// GetPosSetup runs once, at the sales screen's first activation; GetPrnPointSetup on the sales
// screen's first timer tick and then every 301 ticks (the promotion period, the receipt texts
// and the customer-point schedule).

#include "platform/Currency.h"

#include <QString>

// X(kind, key): the global named key takes
//   Int     RegInt of the key (FieldLng)
//   Char    RegChar of the key, trimmed (FieldStr)
//   CharCur RegChar of the key read as money with StrToCur
//   IntCur  RegInt of the key as a whole amount of won
// Keys of GetPosSetup, in reading order.
#define KORVANE_POS_SETUP_KEYS(X)                                                                                      \
    X(Int, MarloMart4)     /* payment dialog */                                                                        \
    X(Int, MarloMart5)     /* payment dialog, sales screen */                                                          \
    X(Int, MarloMart6)     /* payment dialog */                                                                        \
    X(Int, MarloMart7)     /* payment dialog */                                                                        \
    X(Int, MarloMart8)     /* sales screen */                                                                          \
    X(Int, MarloMart9)     /* sales screen */                                                                          \
    X(Int, PosGdsUpdate)   /* goods and customer registration buttons */                                               \
    X(Int, PosGdsDangaNot) /* goods edit dialog */                                                                     \
    X(Int, PosGdsDanga)    /* price of a goods line */                                                                 \
    X(Int, PosHabMove)     /* price of a goods line */                                                                 \
    X(Int, PosJulGumSize1) /* scale barcodes, one per prefix */                                                        \
    X(Int, PosJulGumSize2)                                                                                             \
    X(Int, PosJulGumSize3)                                                                                             \
    X(Int, PosJulGumSize4)                                                                                             \
    X(Int, PosJulGumSize5)                                                                                             \
    X(Int, PosJulGumSize6)                                                                                             \
    X(Int, PosJulRound)      /* price rounding */                                                                      \
    X(Int, PosCstDisplayNot) /* customer display */                                                                    \
    X(Int, PosCstJumsu)      /* customer points */                                                                     \
    X(Int, PosCstJumsu2)                                                                                               \
    X(Int, PosCstJumsuPoint)                                                                                           \
    X(Int, PosBnsMoneyPointSel)  /* payment dialog */                                                                  \
    X(CharCur, PosBnsMoneyPoint) /* customer points, payment dialog */                                                 \
    X(Int, PosBnsMnySel)                                                                                               \
    X(Int, PosBnsJumsu)                                                                                                \
    X(Int, PosBnsGum)                                                                                                  \
    X(Int, PosBnsMoney)                                                                                                \
    X(Int, KibSetCstIrt) /* customer points */                                                                         \
    X(Int, PosCstCard)                                                                                                 \
    X(Int, PosGdsBnsPoint)                                                                                             \
    X(Int, PosBnsMoneyCard)                                                                                            \
    X(Int, PosBnsSangpumJa)                                                                                            \
    X(Int, PosBnsSangpumTa)                                                                                            \
    X(Int, PosCardCnt)        /* receipt printing */                                                                   \
    X(Int, MoneyTelAutoNot)   /* cash-receipt dialog */                                                                \
    X(IntCur, PosBnsMoneyLow) /* payment dialog (points entry) */

// Keys of GetPrnPointSetup after the promotion period, in reading order: the receipt header
// and footer texts, then the customer-point schedule.
#define KORVANE_PRN_POINT_KEYS(X)                                                                                      \
    X(Char, PosPrnHead1)                                                                                               \
    X(Char, PosPrnHead2) X(Char, PosPrnHead3) X(Char, PosPrnMsg1) X(Char, PosPrnMsg2) X(Char, PosPrnMsg3)              \
        X(Char, PosPrnMsg4) X(Char, PosPrnMsg5) X(Int, PosCstJumSel) X(Char, PosCstJumDate) X(Char, PosCstJumYoil)     \
            X(Int, PosCstJumMul) X(Int, PosCstJumGumD1) X(Int, PosCstJumGumD2) X(Int, PosCstJumGumD3)                  \
                X(Int, PosCstJumMulD1) X(Int, PosCstJumMulD2) X(Int, PosCstJumMulD3) X(Char, PosCstJumTime1)           \
                    X(Int, PosCstJumMul1) X(Int, PosCstJumGumT11) X(Int, PosCstJumGumT12) X(Int, PosCstJumGumT13) X(   \
                        Int, PosCstJumMulT11) X(Int, PosCstJumMulT12) X(Int, PosCstJumMulT13) X(Char, PosCstJumTime2)  \
                        X(Int, PosCstJumMul2) X(Int, PosCstJumGumT21) X(Int, PosCstJumGumT22) X(Int, PosCstJumGumT23)  \
                            X(Int, PosCstJumMulT21) X(Int, PosCstJumMulT22) X(Int, PosCstJumMulT23)                    \
                                X(Char, PosCstJumTime3) X(Int, PosCstJumMul3) X(Int, PosCstJumGumT31)                  \
                                    X(Int, PosCstJumGumT32) X(Int, PosCstJumGumT33) X(Int, PosCstJumMulT31)            \
                                        X(Int, PosCstJumMulT32) X(Int, PosCstJumMulT33) X(Int, PosCstPointUpSelt00)    \
                                            X(Int, PosCstPointUpMulti00) X(Int, PosCstPointUpAdd00)                    \
                                                X(Int, PosCstPointUpCnt00) X(Int, PosCstPointUpSelt01)                 \
                                                    X(Int, PosCstPointUpMulti01) X(Int, PosCstPointUpAdd01)            \
                                                        X(Int, PosCstPointUpCnt01) X(Int, PosCstPointUpSelt02)         \
                                                            X(Int, PosCstPointUpMulti02) X(Int, PosCstPointUpAdd02)    \
                                                                X(Int, PosCstPointUpCnt02) X(Int, PosCstPointUpSelt03) \
                                                                    X(Int, PosCstPointUpMulti03)                       \
                                                                        X(Int, PosCstPointUpAdd03)                     \
                                                                            X(Int, PosCstPointUpCnt03)                 \
                                                                                X(Int, PosCstPointUpSelt04)            \
                                                                                    X(Int, PosCstPointUpMulti04)       \
                                                                                        X(Int, PosCstPointUpAdd04)     \
                                                                                            X(Int, PosCstPointUpCnt04)

#define KORVANE_SETUP5_TYPE_Int int
#define KORVANE_SETUP5_TYPE_Char QString
#define KORVANE_SETUP5_TYPE_CharCur Currency
#define KORVANE_SETUP5_TYPE_IntCur Currency
#define KORVANE_SETUP5_DECLARE(kind, key) inline KORVANE_SETUP5_TYPE_##kind key{};
KORVANE_POS_SETUP_KEYS(KORVANE_SETUP5_DECLARE)
KORVANE_PRN_POINT_KEYS(KORVANE_SETUP5_DECLARE)
#undef KORVANE_SETUP5_DECLARE

// The promotion period: the SleDate row SldNo 1 (kept when the row is missing).
inline int giSldSaleSel = 0;  // SldSaleSel; 9 switches the promotion off
inline QString gsSldStDate;   // SldStDate, YYYYMMDD
inline QString gsSldEdDate;   // SldEdDate, YYYYMMDD
// 1 while the work date lies inside the period (both ends count), else 0.
inline int giPromoActive = 0;
// "YYYY-MM-DD~YYYY-MM-DD", or empty when both dates read 0.
inline QString gsPromoPeriod;

// Loads the keys of KORVANE_POS_SETUP_KEYS.
void GetPosSetup();
// The shop-wide setting "PosCardTaxSelt" (GetRegInt): the VAT share of card and cash-receipt
// approvals that the sales screen loads into giSetVanCardTaxSelt; a value outside 0..2, or none,
// reads 0.
int GetPosCardTaxSelt();
// Loads the promotion period (GetSleDateSetup, giPromoActive, gsPromoPeriod) and the keys of
// KORVANE_PRN_POINT_KEYS.
void GetPrnPointSetup();
// Loads the SleDate row SldNo 1 into giSldSaleSel, gsSldStDate and gsSldEdDate; without a row
// they keep their values.
void GetSleDateSetup();
// The loader's own readers: GetRegInt and GetRegChar through goRs5.
int GetSetup5Int(const QString& key, int flag);
QString GetSetup5Char(const QString& key, int flag);
