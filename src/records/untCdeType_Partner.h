#pragma once
// Trade-partner and card-company records: TrsCode (the businesses a sale can be charged to on
// credit) and list 401 of ExtCode (the card companies), with their buffers and readers, and
// the partner balances from the partner ledger TrsMast.

#include "platform/Currency.h"
#include "platform/db/Record.h"

#include <QString>

// One row of TrsCode. GiTcdIO is the partner kind (the sales screen attaches kind 1 only);
// GoTcdNo the partner number typed by the cashier (32 bits: a number beyond reads as 0).
// 76 fields
#define KORVANE_COLUMNS_TrsCode(X)                                                                                     \
    X(c, GcTcdKey, TcdKey, BigInt, 0, 1)                                                                               \
    X(i, GiTcdIO, TcdIO, Int, 0, 0)                                                                                    \
    X(o, GoTcdNo, TcdNo, BigInt, 0, 1)                                                                                 \
    X(s, GsTcdName, TcdName, Char, 30, 0)                                                                              \
    X(s, GsTcdPsn, TcdPsn, Char, 20, 0)                                                                                \
    X(s, GsTcdHanja, TcdHanja, Char, 20, 0)                                                                            \
    X(s, GsTcdJumin, TcdJumin, Char, 13, 0)                                                                            \
    X(s, GsTcdJuminChk, TcdJuminChk, Char, 2, 0)                                                                       \
    X(s, GsTcdDepyo, TcdDepyo, Char, 20, 0)                                                                            \
    X(s, GsTcdHomePage, TcdHomePage, Char, 30, 0)                                                                      \
    X(s, GsTcdEmail, TcdEmail, Char, 30, 0)                                                                            \
    X(s, GsTcdUpjong, TcdUpjong, Char, 20, 0)                                                                          \
    X(i, GiTcdTax, TcdTax, Int, 0, 0)                                                                                  \
    X(s, GsTcdBirthSel, TcdBirthSel, Char, 1, 0)                                                                       \
    X(s, GsTcdBirth, TcdBirth, Char, 8, 0)                                                                             \
    X(s, GsTcdSaupNo, TcdSaupNo, Char, 10, 0)                                                                          \
    X(s, GsTcdSaupChk, TcdSaupChk, Char, 2, 0)                                                                         \
    X(s, GsTcdUpte, TcdUpte, Char, 20, 0)                                                                              \
    X(s, GsTcdJongmok, TcdJongmok, Char, 30, 0)                                                                        \
    X(s, GsTcdPost, TcdPost, Char, 6, 0)                                                                               \
    X(s, GsTcdJuso, TcdJuso, Char, 50, 0)                                                                              \
    X(s, GsTcdTele1, TcdTele1, Char, 20, 0)                                                                            \
    X(s, GsTcdTele2, TcdTele2, Char, 20, 0)                                                                            \
    X(s, GsTcdMbTele, TcdMbTele, Char, 20, 0)                                                                          \
    X(s, GsTcdFax, TcdFax, Char, 20, 0)                                                                                \
    X(s, GsTcdHPost, TcdHPost, Char, 6, 0)                                                                             \
    X(s, GsTcdHJuso, TcdHJuso, Char, 50, 0)                                                                            \
    X(s, GsTcdHTele1, TcdHTele1, Char, 20, 0)                                                                          \
    X(s, GsTcdHTele2, TcdHTele2, Char, 20, 0)                                                                          \
    X(s, GsTcdDamdang, TcdDamdang, Char, 20, 0)                                                                        \
    X(s, GsTcdDamTele, TcdDamTele, Char, 20, 0)                                                                        \
    X(s, GsTcdCompNo, TcdCompNo, Char, 10, 0)                                                                          \
    X(s, GsTcdJangbi, TcdJangbi, Char, 30, 0)                                                                          \
    X(i, GiTcdDegree, TcdDegree, Int, 0, 0)                                                                            \
    X(c, GcTcdPanme, TcdPanme, Money, 0, 0)                                                                            \
    X(c, GcTcdBonusKey, TcdBonusKey, BigInt, 0, 0)                                                                     \
    X(c, GcTcdPrisKey, TcdPrisKey, BigInt, 0, 0)                                                                       \
    X(c, GcTcdKyoljeKey, TcdKyoljeKey, BigInt, 0, 0)                                                                   \
    X(s, GsTcdBank, TcdBank, Char, 20, 0)                                                                              \
    X(s, GsTcdBankNo, TcdBankNo, Char, 30, 0)                                                                          \
    X(s, GsTcdBankPsn, TcdBankPsn, Char, 20, 0)                                                                        \
    X(s, GsTcdKyolSel, TcdKyolSel, Char, 20, 0)                                                                        \
    X(s, GsTcdJangryo, TcdJangryo, Char, 20, 0)                                                                        \
    X(i, GiTcdSugumDay, TcdSugumDay, Int, 0, 0)                                                                        \
    X(i, GiTcdSugumDcGbn, TcdSugumDcGbn, Int, 0, 0)                                                                    \
    X(c, GcTcdSugumDc, TcdSugumDc, Money, 0, 0)                                                                        \
    X(i, GiTcdSel1, TcdSel1, Int, 0, 0)                                                                                \
    X(i, GiTcdSel2, TcdSel2, Int, 0, 0)                                                                                \
    X(i, GiTcdSel3, TcdSel3, Int, 0, 0)                                                                                \
    X(c, GcTcdPsnKey, TcdPsnKey, BigInt, 0, 0)                                                                         \
    X(c, GcTcdGrubKey, TcdGrubKey, BigInt, 0, 0)                                                                       \
    X(c, GcTcdJiyokKey, TcdJiyokKey, BigInt, 0, 0)                                                                     \
    X(c, GcTcdUpjongKey, TcdUpjongKey, BigInt, 0, 0)                                                                   \
    X(c, GcTcdBuru1Key, TcdBuru1Key, BigInt, 0, 0)                                                                     \
    X(c, GcTcdBuru2Key, TcdBuru2Key, BigInt, 0, 0)                                                                     \
    X(c, GcTcdBuru3Key, TcdBuru3Key, BigInt, 0, 0)                                                                     \
    X(s, GsTcdStDate, TcdStDate, Char, 8, 0)                                                                           \
    X(s, GsTcdEdDate, TcdEdDate, Char, 8, 0)                                                                           \
    X(s, GsTcdFirst, TcdFirst, Char, 8, 0)                                                                             \
    X(s, GsTcdLast, TcdLast, Char, 8, 0)                                                                               \
    X(s, GsTcdInDate, TcdInDate, Char, 8, 0)                                                                           \
    X(s, GsTcdUpDate, TcdUpDate, Char, 8, 0)                                                                           \
    X(s, GsTcdBigo1, TcdBigo1, Char, 30, 0)                                                                            \
    X(s, GsTcdBigo2, TcdBigo2, Char, 30, 0)                                                                            \
    X(s, GsTcdWrtDate, TcdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsTcdWrtTime, TcdWrtTime, Char, 8, 0)                                                                         \
    X(o, GoTcdSss1, TcdSss1, Int, 0, 0)                                                                                \
    X(o, GoTcdSss2, TcdSss2, Int, 0, 0)                                                                                \
    X(o, GoTcdSss3, TcdSss3, Int, 0, 0)                                                                                \
    X(o, GoTcdSss4, TcdSss4, Int, 0, 0)                                                                                \
    X(o, GoTcdSss5, TcdSss5, Int, 0, 0)                                                                                \
    X(o, GoTcdSss6, TcdSss6, Int, 0, 0)                                                                                \
    X(o, GoTcdSss7, TcdSss7, Int, 0, 0)                                                                                \
    X(o, GoTcdSss8, TcdSss8, Int, 0, 0)                                                                                \
    X(o, GoTcdSss9, TcdSss9, Int, 0, 0)                                                                                \
    X(o, GoTcdSss10, TcdSss10, Int, 0, 0)

KORVANE_RECORD(TTrsCode, KORVANE_COLUMNS_TrsCode)

// One row of ExtCode, a table of coded lists told apart by EcdIO; list 401 holds the card
// companies.
// 24 fields
#define KORVANE_COLUMNS_ExtCode(X)                                                                                     \
    X(c, GcEcdKey, EcdKey, BigInt, 0, 1)                                                                               \
    X(i, GiEcdIO, EcdIO, Int, 0, 1)                                                                                    \
    X(c, GcEcdNo, EcdNo, BigInt, 0, 0)                                                                                 \
    X(s, GsEcdName, EcdName, Char, 30, 0)                                                                              \
    X(c, GcEcdYsIrt, EcdYsIrt, Money, 0, 0)                                                                            \
    X(c, GcEcdSusu, EcdSusu, Money, 0, 0)                                                                              \
    X(i, GiEcdJata, EcdJata, Bit, 0, 0)                                                                                \
    X(i, GiEcdGrub, EcdGrub, Int, 0, 0)                                                                                \
    X(i, GiEcdSel1, EcdSel1, Int, 0, 0)                                                                                \
    X(i, GiEcdSel2, EcdSel2, Int, 0, 0)                                                                                \
    X(i, GiEcdSel3, EcdSel3, Int, 0, 0)                                                                                \
    X(s, GsEcdBigo, EcdBigo, Char, 30, 0)                                                                              \
    X(s, GsEcdWrtDate, EcdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsEcdWrtTime, EcdWrtTime, Char, 8, 0)                                                                         \
    X(i, GiEcdSss1, EcdSss1, Int, 0, 0)                                                                                \
    X(i, GiEcdSss2, EcdSss2, Int, 0, 0)                                                                                \
    X(i, GiEcdSss3, EcdSss3, Int, 0, 0)                                                                                \
    X(i, GiEcdSss4, EcdSss4, Int, 0, 0)                                                                                \
    X(i, GiEcdSss5, EcdSss5, Int, 0, 0)                                                                                \
    X(i, GiEcdSss6, EcdSss6, Int, 0, 0)                                                                                \
    X(i, GiEcdSss7, EcdSss7, Int, 0, 0)                                                                                \
    X(i, GiEcdSss8, EcdSss8, Int, 0, 0)                                                                                \
    X(i, GiEcdSss9, EcdSss9, Int, 0, 0)                                                                                \
    X(i, GiEcdSss10, EcdSss10, Int, 0, 0)

KORVANE_RECORD(TExtCode, KORVANE_COLUMNS_ExtCode)

// Reserved partner keys: found by key (a stored slip may name them), never by number.
inline constexpr Currency gcTrsReservedKey1 = Currency::fromRaw(8800000000LL * Currency::Scale);
inline constexpr Currency gcTrsReservedKey2 = Currency::fromRaw(8800000001LL * Currency::Scale);
// The list of ExtCode that holds the card companies.
inline constexpr int giExtCardList = 401;

// The trade partner of the sale in progress; key 0 means none.
inline TTrsCode TrsCodeBuf;
// Number and name of the partner last asked of ReadTrsName (0 and "" when not found).
inline int giTrsNo = 0;
inline QString gsTrsName;
// The card company last read by ReadExtCode (no clear routine).
inline TExtCode ExtCodeBuf;
// Carry-over (balance before the date) and current balance (carry-over plus the movements of
// the date) of the partner last asked of GetTrsBalance; 0 when it has no ledger rows.
inline Currency gcTmsCarry;
inline Currency gcTmsNow;

// Reads one partner of kind 1 into TrsCodeBuf from the main connection: by key when key is
// not 0, else by partner number (the reserved keys are never found by number). True when a
// row was copied. The buffer is not cleared first: callers clear it (ClearTrsCode) just before.
bool ReadTrsCode(Currency key, int no);
// Copies the current row of rs into TrsCodeBuf (does not move rs).
void FillTrsCode(const db::Recordset& rs);
// Every number of TrsCodeBuf 0, every text empty: the sale has no partner.
void ClearTrsCode();
// Sets giTrsNo and gsTrsName for the partner with that key, of any kind; 0 and "" when the key
// is 0 or not found.
void ReadTrsName(Currency key);
// Reads one card company (list 401) into ExtCodeBuf from the main connection: by key when key
// is not 0, else by number. True when a row was copied; the buffer is not cleared first.
bool ReadExtCode(Currency key, int no);
// Copies the current row of rs into ExtCodeBuf (does not move rs).
void FillExtCode(const db::Recordset& rs);

// The trading state word of GiTcdDegree: 0 "정상", 99 "폐업", 91 "중지", 92 "보류"; "" otherwise.
QString TrsDegreeText(int degree);
// The partner's own price level of GiTcdSel2 as the partner panel appends it (1 " 판매가#A" ..
// 7 " 소매가"); "" for 0 or any other value.
QString TrsPriceLevelText(int sel2);

// Sets gcTmsCarry and gcTmsNow for the partner with that key at that date, from TrsMast (with
// the monthly suffix of the date's month) on the main connection. Only the month's rows up to
// the date are read: the opening row (day 0) brings the earlier balance.
void GetTrsBalance(int year, int mon, int day, Currency key);
// Finds the partner by key (key not 0) or by number, of any kind, and gives its number and name
// (left as the caller put them when not found), and the carry-over and current balance at the
// work date of the partner found: the key argument, or the key of the partner found by number
// (0 and 0 when no partner is found by number). Main connection only.
void GetTrsNameBalance(Currency key, int no, int& trsNo, QString& trsName, Currency& carry, Currency& now);
