#pragma once
// Member customers: the record, its buffers and single-value globals, and the customer
// look-ups. Include "records/untCdeType.h" rather than this file.

#include "platform/Currency.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QString>

// ---------------------------------------------------------------- TCstCode (CstCode, 41)
#define KORVANE_COLUMNS_CstCode(X)                                                                                     \
    X(c, GcCcdKey, CcdKey, BigInt, 0, 1)                                                                               \
    X(c, GcCcdNo, CcdNo, BigInt, 0, 1)                                                                                 \
    X(s, GsCcdName, CcdName, Char, 30, 1)                                                                              \
    X(s, GsCcdBarcode, CcdBarcode, Char, 13, 0)                                                                        \
    X(s, GsCcdBarcdChk, CcdBarcdChk, Char, 2, 0)                                                                       \
    X(i, GiCcdSex, CcdSex, Int, 0, 0)                                                                                  \
    X(i, GiCcdDegree, CcdDegree, Int, 0, 0)                                                                            \
    X(s, GsCcdJumin, CcdJumin, Char, 13, 0)                                                                            \
    X(s, GsCcdJuminChk, CcdJuminChk, Char, 2, 0)                                                                       \
    X(s, GsCcdBirth, CcdBirth, Char, 8, 0)                                                                             \
    X(s, GsCcdBirthSel, CcdBirthSel, Char, 1, 0)                                                                       \
    X(s, GsCcdPost, CcdPost, Char, 6, 0)                                                                               \
    X(s, GsCcdJuso, CcdJuso, Char, 50, 0)                                                                              \
    X(s, GsCcdTel, CcdTel, Char, 20, 0)                                                                                \
    X(s, GsCcdHp, CcdHp, Char, 20, 0)                                                                                  \
    X(s, GsCcdEmail, CcdEmail, Char, 30, 0)                                                                            \
    X(s, GsCcdSaupNo, CcdSaupNo, Char, 10, 0)                                                                          \
    X(s, GsCcdSaupChk, CcdSaupChk, Char, 2, 0)                                                                         \
    X(s, GsCcdUpte, CcdUpte, Char, 20, 0)                                                                              \
    X(s, GsCcdJongmok, CcdJongmok, Char, 30, 0)                                                                        \
    X(s, GsCcdBank, CcdBank, Char, 20, 0)                                                                              \
    X(s, GsCcdBankNo, CcdBankNo, Char, 30, 0)                                                                          \
    X(s, GsCcdBankPsn, CcdBankPsn, Char, 20, 0)                                                                        \
    X(c, GcCcdBruKey, CcdBruKey, BigInt, 0, 0)                                                                         \
    X(s, GsCcdBruName, CcdBruName, Char, 10, 0)                                                                        \
    X(s, GsCcdLpDate, CcdLpDate, Char, 8, 0)                                                                           \
    X(o, GoCcdTCnt, CcdTCnt, Int, 0, 0)                                                                                \
    X(c, GcCcdTPanme, CcdTPanme, Money, 0, 0)                                                                          \
    X(c, GcCcdTJumsu, CcdTJumsu, Money, 0, 0)                                                                          \
    X(o, GoCcdCnt, CcdCnt, Int, 0, 0)                                                                                  \
    X(c, GcCcdPanme, CcdPanme, Money, 0, 0)                                                                            \
    X(c, GcCcdJumsu, CcdJumsu, Money, 0, 0)                                                                            \
    X(s, GsCcdInDate, CcdInDate, Char, 8, 0)                                                                           \
    X(s, GsCcdUpDate, CcdUpDate, Char, 8, 0)                                                                           \
    X(c, GcCcdTrsKey, CcdTrsKey, BigInt, 0, 0)                                                                         \
    X(s, GsCcdBigo, CcdBigo, Char, 30, 0)                                                                              \
    X(i, GiCcdSss1, CcdSss1, Int, 0, 0)                                                                                \
    X(i, GiCcdSss2, CcdSss2, Int, 0, 0)                                                                                \
    X(i, GiCcdSss3, CcdSss3, Int, 0, 0)                                                                                \
    X(i, GiCcdSss4, CcdSss4, Int, 0, 0)                                                                                \
    X(i, GiCcdSss5, CcdSss5, Int, 0, 0)
KORVANE_RECORD(TCstCode, KORVANE_COLUMNS_CstCode)

// ---------------------------------------------------------------- buffers
inline TCstCode CstCodeBuf;    // the customer of the sale in progress
inline TCstCode CstCodeBuf2;   // save slot of the purchase-history window
inline TCstCode CstCodeEdBuf;  // the customer being registered or edited

// Contact details of the customer of the last ReadCstInfo.
inline Currency gcCstNo;
inline QString gsCstName;
inline QString gsCstJuso;
inline QString gsCstTel;
inline QString gsCstHp;
inline QString gsCstEmail;
inline int giCstDegree = 0;
inline QString gsCstBarcode;
inline QString gsCstPost;
inline QString gsCstBank;

// ---------------------------------------------------------------- routines
// The customer by key (Key not 0) or else by number into CstCodeBuf; True when found. Clears
// nothing first.
bool ReadCstCode(Currency Key, Currency No);
// Copies the current row into CstCodeBuf (does not move the recordset).
void FillCstCode(const db::Recordset& rs);
void ClearCstCode();
void ClearCstCodeEd();
// Number, name, grade, amount and points of a customer (by key, or by number when Key is 0).
// Panme and Jumsu are set to 0 first; CstNo, Name and Degree change only when found.
void GetCstSummary(Currency Key, Currency No, Currency& CstNo, QString& Name, int& Degree, Currency& Panme,
                   Currency& Jumsu);
// Counts one use per period (four characters, e.g. MMDD) in CcdSss2 ("PPPPcc"): False when
// the period's count has reached Limit, else counts (at most 99) and returns True.
bool IncCstPeriodCount(const QString& Period, int Limit, Currency Key);
// Fills gcCstNo .. gsCstBank (cleared first) from the customer with that key.
void ReadCstInfo(Currency Key);
// Keeps the last cash-receipt identification number (first 20 display columns, trimmed).
void UpdateCstBank(const QString& Text, Currency Key);
// Refreshes GcCcdPanme and GcCcdJumsu of CstCodeBuf from the customer with that key.
void ReadCstPoints(Currency Key);
// Key search by card barcode: giFoundCount and gcFoundKey (the highest customer number last).
// Codes match without regard to ASCII letter case and trailing blanks (db::codeKey).
void FindCstKeyByBarcode(const QString& Barcode);
