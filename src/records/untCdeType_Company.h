#pragma once
// Company and staff records: the shop's own row (ComCode) and the staff (PsnCode), with their
// buffers, readers and fillers.

#include "platform/Currency.h"
#include "platform/db/Record.h"

#include <QString>

// One row of ComCode: the shop's own data. The leading column ComNo is not read.
// 21 fields
#define KORVANE_COLUMNS_ComCode(X)                                                                                     \
    X(s, GsComName, ComName, Char, 30, 1)                                                                              \
    X(s, GsComPsn, ComPsn, Char, 20, 0)                                                                                \
    X(s, GsComSaupNo, ComSaupNo, Char, 10, 0)                                                                          \
    X(s, GsComSaupChk, ComSaupChk, Char, 2, 0)                                                                         \
    X(s, GsComUptae, ComUptae, Char, 20, 0)                                                                            \
    X(s, GsComJongmok, ComJongmok, Char, 30, 0)                                                                        \
    X(s, GsComGubun, ComGubun, Char, 10, 0)                                                                            \
    X(s, GsComPost, ComPost, Char, 6, 0)                                                                               \
    X(s, GsComAddr, ComAddr, Char, 50, 0)                                                                              \
    X(s, GsComTel, ComTel, Char, 20, 0)                                                                                \
    X(s, GsComFax, ComFax, Char, 20, 0)                                                                                \
    X(s, GsComHomePage, ComHomePage, Char, 30, 0)                                                                      \
    X(s, GsComEMail, ComEMail, Char, 30, 0)                                                                            \
    X(s, GsComHp, ComHp, Char, 20, 0)                                                                                  \
    X(s, GsComBank, ComBank, Char, 20, 0)                                                                              \
    X(s, GsComBankNo, ComBankNo, Char, 30, 0)                                                                          \
    X(s, GsComBankPsn, ComBankPsn, Char, 20, 0)                                                                        \
    X(s, GsComPrtName, ComPrtName, Char, 30, 0)                                                                        \
    X(s, GsComDay, ComDay, Char, 8, 0)                                                                                 \
    X(s, GsComBigo1, ComBigo1, Char, 30, 0)                                                                            \
    X(s, GsComBigo2, ComBigo2, Char, 30, 0)

KORVANE_RECORD(TComCode, KORVANE_COLUMNS_ComCode)

// One row of PsnCode: a member of staff. GoPcdNo is the staff number (a 10-digit column held
// in 32 bits: a number beyond that range reads as 0).
// 59 fields
#define KORVANE_COLUMNS_PsnCode(X)                                                                                     \
    X(c, GcPcdKey, PcdKey, BigInt, 0, 1)                                                                               \
    X(o, GoPcdNo, PcdNo, BigInt, 0, 1)                                                                                 \
    X(s, GsPcdName, PcdName, Char, 30, 0)                                                                              \
    X(s, GsPcdHanja, PcdHanja, Char, 20, 0)                                                                            \
    X(s, GsPcdJumin, PcdJumin, Char, 13, 0)                                                                            \
    X(s, GsPcdJuminChk, PcdJuminChk, Char, 2, 0)                                                                       \
    X(s, GsPcdEmail, PcdEmail, Char, 30, 0)                                                                            \
    X(s, GsPcdBirthSel, PcdBirthSel, Char, 1, 0)                                                                       \
    X(s, GsPcdBirth, PcdBirth, Char, 8, 0)                                                                             \
    X(s, GsPcdWife, PcdWife, Char, 30, 0)                                                                              \
    X(s, GsPcdWifeBirthSel, PcdWifeBirthSel, Char, 1, 0)                                                               \
    X(s, GsPcdWifeBirth, PcdWifeBirth, Char, 8, 0)                                                                     \
    X(s, GsPcdMarryDate, PcdMarryDate, Char, 8, 0)                                                                     \
    X(s, GsPcdBuseo, PcdBuseo, Char, 20, 0)                                                                            \
    X(s, GsPcdJickCheck, PcdJickCheck, Char, 20, 0)                                                                    \
    X(s, GsPcdPost, PcdPost, Char, 6, 0)                                                                               \
    X(s, GsPcdJuso, PcdJuso, Char, 50, 0)                                                                              \
    X(s, GsPcdOrgJuso, PcdOrgJuso, Char, 50, 0)                                                                        \
    X(s, GsPcdTele1, PcdTele1, Char, 20, 0)                                                                            \
    X(s, GsPcdTele2, PcdTele2, Char, 20, 0)                                                                            \
    X(s, GsPcdMbTele, PcdMbTele, Char, 20, 0)                                                                          \
    X(s, GsPcdYcomp, PcdYcomp, Char, 30, 0)                                                                            \
    X(s, GsPcdHakryuk, PcdHakryuk, Char, 20, 0)                                                                        \
    X(s, GsPcdJungong, PcdJungong, Char, 20, 0)                                                                        \
    X(s, GsPcdMyonho, PcdMyonho, Char, 20, 0)                                                                          \
    X(s, GsPcdBlood, PcdBlood, Char, 10, 0)                                                                            \
    X(s, GsPcdLive, PcdLive, Char, 10, 0)                                                                              \
    X(i, GiPcdFamily, PcdFamily, Int, 0, 0)                                                                            \
    X(s, GsPcdCarNumber, PcdCarNumber, Char, 20, 0)                                                                    \
    X(i, GiPcdSangcha, PcdSangcha, Bit, 0, 0)                                                                          \
    X(s, GsPcdBank, PcdBank, Char, 20, 0)                                                                              \
    X(s, GsPcdBankNo, PcdBankNo, Char, 30, 0)                                                                          \
    X(s, GsPcdBankPsn, PcdBankPsn, Char, 20, 0)                                                                        \
    X(i, GiPcdSel1, PcdSel1, Int, 0, 0)                                                                                \
    X(i, GiPcdSel2, PcdSel2, Int, 0, 0)                                                                                \
    X(i, GiPcdSel3, PcdSel3, Int, 0, 0)                                                                                \
    X(c, GcPcdGrubKey, PcdGrubKey, BigInt, 0, 0)                                                                       \
    X(c, GcPcdBuru1Key, PcdBuru1Key, BigInt, 0, 0)                                                                     \
    X(c, GcPcdBuru2Key, PcdBuru2Key, BigInt, 0, 0)                                                                     \
    X(c, GcPcdBuru3Key, PcdBuru3Key, BigInt, 0, 0)                                                                     \
    X(s, GsPcdStDate, PcdStDate, Char, 8, 0)                                                                           \
    X(s, GsPcdEdDate, PcdEdDate, Char, 8, 0)                                                                           \
    X(s, GsPcdOutBigo, PcdOutBigo, Char, 30, 0)                                                                        \
    X(s, GsPcdInDate, PcdInDate, Char, 8, 0)                                                                           \
    X(s, GsPcdUpDate, PcdUpDate, Char, 8, 0)                                                                           \
    X(s, GsPcdBigo1, PcdBigo1, Char, 30, 0)                                                                            \
    X(s, GsPcdBigo2, PcdBigo2, Char, 30, 0)                                                                            \
    X(s, GsPcdWrtDate, PcdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsPcdWrtTime, PcdWrtTime, Char, 8, 0)                                                                         \
    X(o, GoPcdSss1, PcdSss1, Int, 0, 0)                                                                                \
    X(o, GoPcdSss2, PcdSss2, Int, 0, 0)                                                                                \
    X(o, GoPcdSss3, PcdSss3, Int, 0, 0)                                                                                \
    X(o, GoPcdSss4, PcdSss4, Int, 0, 0)                                                                                \
    X(o, GoPcdSss5, PcdSss5, Int, 0, 0)                                                                                \
    X(o, GoPcdSss6, PcdSss6, Int, 0, 0)                                                                                \
    X(o, GoPcdSss7, PcdSss7, Int, 0, 0)                                                                                \
    X(o, GoPcdSss8, PcdSss8, Int, 0, 0)                                                                                \
    X(o, GoPcdSss9, PcdSss9, Int, 0, 0)                                                                                \
    X(o, GoPcdSss10, PcdSss10, Int, 0, 0)

KORVANE_RECORD(TPsnCode, KORVANE_COLUMNS_PsnCode)

// The shop, read once by the sales screen at its first activation.
inline TComCode ComCodeBuf;
// The member of staff last read by ReadPsnCode (no clear routine: callers that need a clean
// result clear it themselves).
inline TPsnCode PsnCodeBuf;

// Reads the company row into ComCodeBuf through the connection conn selects (0 main, any other
// POS). The buffer is not cleared first: without a row it keeps what it held; with several rows
// the last one stays.
void ReadComCode(int conn);
// Copies the current row of rs into ComCodeBuf (does not move rs).
void FillComCode(const db::Recordset& rs);
// Empties the 21 texts of ComCodeBuf.
void ClearComCode();

// Reads one member of staff into PsnCodeBuf from the main connection: by key when key is not
// 0, else by staff number. True when a row was copied; without a row the buffer keeps the
// previous person.
bool ReadPsnCode(Currency key, int no);
// Copies the current row of rs into PsnCodeBuf (does not move rs).
void FillPsnCode(const db::Recordset& rs);

// A 10-digit business registration number as 3, 2 and 5 digits joined by "-".
QString SaupNoText(const QString& saupNo);
// The shop line of the customer display's title, from ComCodeBuf:
// " * " name ", " business number (3-2-5) ", " representative ", " telephone ", " address.
QString ComShopLine();
