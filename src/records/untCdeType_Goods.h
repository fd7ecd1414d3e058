/*
 * Holds the program's goods data in global records and runs the look-ups that fill them from the
 * main database. One column list per record feeds both its type and the statements that read it,
 * so the two stay in step. A number or barcode search leaves a count and a key; ReadGdsCode turns
 * such a key into the goods, analysis and link buffers, and giBssNo then leads to the rule through
 * ReadBsnCode. The buffers are shared, and a look-up that finds no row leaves them as they were,
 * so callers clear first or check the result.
 */
#pragma once
// Goods, quantity rules, partner prices and shortcut keys: records, buffers, fills, clears and
// the goods look-ups. Include "records/untCdeType.h" rather than this file.

#include "platform/Currency.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QString>

#include <array>

// ---------------------------------------------------------------- TGdsCode (GdsCode, 115)
#define KORVANE_COLUMNS_GdsCode(X)                                                                                     \
    /* identity and description */                                                                                     \
    X(c, GcGcdKey, GcdKey, BigInt, 0, 1)                                                                               \
    X(c, GcGcdNo, GcdNo, BigInt, 0, 1)                                                                                 \
    X(s, GsGcdName, GcdName, Char, 50, 0)                                                                              \
    X(s, GsGcdKyg, GcdKyg, Char, 20, 0)                                                                                \
    X(s, GsGcdDanwi, GcdDanwi, Char, 10, 0)                                                                            \
    X(c, GcGcdJung, GcdJung, Money, 0, 0)                                                                              \
    X(s, GsGcdLabel, GcdLabel, Char, 20, 0)                                                                            \
    /* barcodes and packing */                                                                                         \
    X(s, GsGcdBarcode, GcdBarcode, Char, 20, 0)                                                                        \
    X(s, GsGcdBarcdChk, GcdBarcdChk, Char, 2, 0)                                                                       \
    X(s, GsGcdBoxBarcode, GcdBoxBarcode, Char, 20, 0)                                                                  \
    X(s, GsGcdBoxBarcdChk, GcdBoxBarcdChk, Char, 2, 0)                                                                 \
    X(s, GsGcdMBoxBarcode, GcdMBoxBarcode, Char, 20, 0)                                                                \
    X(s, GsGcdMBoxBarcdChk, GcdMBoxBarcdChk, Char, 2, 0)                                                               \
    X(s, GsGcdBBoxBarcode, GcdBBoxBarcode, Char, 20, 0)                                                                \
    X(s, GsGcdBBoxBarcdChk, GcdBBoxBarcdChk, Char, 2, 0)                                                               \
    X(c, GcGcdBoxSu, GcdBoxSu, Money, 0, 0)                                                                            \
    X(c, GcGcdMBoxSu, GcdMBoxSu, Money, 0, 0)                                                                          \
    X(c, GcGcdBBoxSu, GcdBBoxSu, Money, 0, 0)                                                                          \
    X(i, GiGcdBoxChk, GcdBoxChk, Bit, 0, 0)                                                                            \
    X(i, GiGcdMBoxChk, GcdMBoxChk, Bit, 0, 0)                                                                          \
    X(i, GiGcdBBoxChk, GcdBBoxChk, Bit, 0, 0)                                                                          \
    X(s, GsGcdCompNo, GcdCompNo, Char, 10, 0)                                                                          \
    X(s, GsGcdPBoxNo, GcdPBoxNo, Char, 10, 0)                                                                          \
    X(i, GiGcdPBoxSel, GcdPBoxSel, Int, 0, 0)                                                                          \
    /* purchase prices */                                                                                              \
    X(c, GcGcdMeip, GcdMeip, Money, 0, 0)                                                                              \
    X(c, GcGcdDanga, GcdDanga, Money, 0, 0)                                                                            \
    X(c, GcGcdMeip2, GcdMeip2, Money, 0, 0)                                                                            \
    X(c, GcGcdDanga2, GcdDanga2, Money, 0, 0)                                                                          \
    X(c, GcGcdMeip3, GcdMeip3, Money, 0, 0)                                                                            \
    X(c, GcGcdDanga3, GcdDanga3, Money, 0, 0)                                                                          \
    X(c, GcGcdBoxDanga, GcdBoxDanga, Money, 0, 0)                                                                      \
    X(c, GcGcdMBoxDanga, GcdMBoxDanga, Money, 0, 0)                                                                    \
    X(c, GcGcdBBoxDanga, GcdBBoxDanga, Money, 0, 0)                                                                    \
    X(i, GiGcdSaleDgSel, GcdSaleDgSel, Int, 0, 0)                                                                      \
    X(c, GcGcdSaleDanga, GcdSaleDanga, Money, 0, 0)                                                                    \
    /* tax */                                                                                                          \
    X(i, GiGcdTax, GcdTax, Int, 0, 0)                                                                                  \
    X(i, GiGcdZTax, GcdZTax, Int, 0, 0)                                                                                \
    X(c, GcGcdYsIrt, GcdYsIrt, Money, 0, 0)                                                                            \
    /* sale prices */                                                                                                  \
    X(c, GcGcdMech, GcdMech, Money, 0, 0)                                                                              \
    X(c, GcGcdMech2, GcdMech2, Money, 0, 0)                                                                            \
    X(c, GcGcdMech3, GcdMech3, Money, 0, 0)                                                                            \
    X(c, GcGcdBoxMech, GcdBoxMech, Money, 0, 0)                                                                        \
    X(c, GcGcdMBoxMech, GcdMBoxMech, Money, 0, 0)                                                                      \
    X(c, GcGcdBBoxMech, GcdBBoxMech, Money, 0, 0)                                                                      \
    X(c, GcGcdSpMech, GcdSpMech, Money, 0, 0)                                                                          \
    X(c, GcGcdSpMech2, GcdSpMech2, Money, 0, 0)                                                                        \
    X(c, GcGcdSpMech3, GcdSpMech3, Money, 0, 0)                                                                        \
    X(c, GcGcdSome, GcdSome, Money, 0, 0)                                                                              \
    X(c, GcGcdSome2, GcdSome2, Money, 0, 0)                                                                            \
    /* other figures and switches */                                                                                   \
    X(i, GiGcdMulryu, GcdMulryu, Int, 0, 0)                                                                            \
    X(c, GcGcdAvJego, GcdAvJego, Money, 0, 0)                                                                          \
    X(c, GcGcdAvBank, GcdAvBank, Money, 0, 0)                                                                          \
    X(c, GcGcdAvMejang, GcdAvMejang, Money, 0, 0)                                                                      \
    X(i, GiGcdSel1, GcdSel1, Int, 0, 0)                                                                                \
    X(i, GiGcdSel2, GcdSel2, Int, 0, 0)                                                                                \
    X(i, GiGcdSel3, GcdSel3, Int, 0, 0)                                                                                \
    X(i, GiGcdPSel1, GcdPSel1, Int, 0, 0)                                                                              \
    X(i, GiGcdPSel2, GcdPSel2, Int, 0, 0)                                                                              \
    X(i, GiGcdPSel3, GcdPSel3, Int, 0, 0)                                                                              \
    X(i, GiGcdPSel4, GcdPSel4, Int, 0, 0)                                                                              \
    X(i, GiGcdCmsSu, GcdCmsSu, Int, 0, 0)                                                                              \
    /* further keys */                                                                                                 \
    X(c, GcGcdMeipKey, GcdMeipKey, BigInt, 0, 0)                                                                       \
    X(c, GcGcdJejoKey, GcdJejoKey, BigInt, 0, 0)                                                                       \
    X(c, GcGcdBmn1Key, GcdBmn1Key, BigInt, 0, 0)                                                                       \
    X(c, GcGcdBmn2Key, GcdBmn2Key, BigInt, 0, 0)                                                                       \
    X(c, GcGcdBmn3Key, GcdBmn3Key, BigInt, 0, 0)                                                                       \
    X(c, GcGcdLocateKey, GcdLocateKey, BigInt, 0, 0)                                                                   \
    X(c, GcGcdManageKey, GcdManageKey, BigInt, 0, 0)                                                                   \
    X(c, GcGcdBankKey, GcdBankKey, BigInt, 0, 0)                                                                       \
    /* dates */                                                                                                        \
    X(s, GsGcdStDate, GcdStDate, Char, 8, 0)                                                                           \
    X(s, GsGcdEdDate, GcdEdDate, Char, 8, 0)                                                                           \
    X(s, GsGcdInDate, GcdInDate, Char, 8, 0)                                                                           \
    X(s, GsGcdUpDate, GcdUpDate, Char, 8, 0)                                                                           \
    /* event price */                                                                                                  \
    X(i, GiGcdSaleSel, GcdSaleSel, Int, 0, 0)                                                                          \
    X(s, GsGcdStDtSale, GcdStDtSale, Char, 8, 0)                                                                       \
    X(s, GsGcdEdDtSale, GcdEdDtSale, Char, 8, 0)                                                                       \
    X(i, GiGcdSaleGbn1, GcdSaleGbn1, Int, 0, 0)                                                                        \
    X(i, GiGcdSaleGbn2, GcdSaleGbn2, Int, 0, 0)                                                                        \
    X(s, GsGcdStTmSale1, GcdStTmSale1, Char, 8, 0)                                                                     \
    X(s, GsGcdEdTmSale1, GcdEdTmSale1, Char, 8, 0)                                                                     \
    X(i, GiGcdSaleGbn11, GcdSaleGbn11, Int, 0, 0)                                                                      \
    X(i, GiGcdSaleGbn12, GcdSaleGbn12, Int, 0, 0)                                                                      \
    X(s, GsGcdStTmSale2, GcdStTmSale2, Char, 8, 0)                                                                     \
    X(s, GsGcdEdTmSale2, GcdEdTmSale2, Char, 8, 0)                                                                     \
    X(i, GiGcdSaleGbn21, GcdSaleGbn21, Int, 0, 0)                                                                      \
    X(i, GiGcdSaleGbn22, GcdSaleGbn22, Int, 0, 0)                                                                      \
    X(s, GsGcdStTmSale3, GcdStTmSale3, Char, 8, 0)                                                                     \
    X(s, GsGcdEdTmSale3, GcdEdTmSale3, Char, 8, 0)                                                                     \
    X(i, GiGcdSaleGbn31, GcdSaleGbn31, Int, 0, 0)                                                                      \
    X(i, GiGcdSaleGbn32, GcdSaleGbn32, Int, 0, 0)                                                                      \
    X(c, GcGcdSalega, GcdSalega, Money, 0, 0)                                                                          \
    X(c, GcGcdBoxSalega, GcdBoxSalega, Money, 0, 0)                                                                    \
    X(c, GcGcdMboxSalega, GcdMboxSalega, Money, 0, 0)                                                                  \
    X(c, GcGcdBboxSalega, GcdBboxSalega, Money, 0, 0)                                                                  \
    /* history, stamps and spares */                                                                                   \
    X(c, GcGcdGongBng, GcdGongBng, Money, 0, 0)                                                                        \
    X(s, GsGcdFirstIn, GcdFirstIn, Char, 8, 0)                                                                         \
    X(s, GsGcdFirstOut, GcdFirstOut, Char, 8, 0)                                                                       \
    X(s, GsGcdLastIn, GcdLastIn, Char, 8, 0)                                                                           \
    X(s, GsGcdLastOut, GcdLastOut, Char, 8, 0)                                                                         \
    X(s, GsGcdLastMiChg, GcdLastMiChg, Char, 8, 0)                                                                     \
    X(s, GsGcdLastMcChg, GcdLastMcChg, Char, 8, 0)                                                                     \
    X(s, GsGcdWrtDate, GcdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsGcdWrtTime, GcdWrtTime, Char, 8, 0)                                                                         \
    X(s, GsGcdBigo1, GcdBigo1, Char, 30, 0)                                                                            \
    X(s, GsGcdBigo2, GcdBigo2, Char, 30, 0)                                                                            \
    X(o, GoGcdSss1, GcdSss1, Int, 0, 0)                                                                                \
    X(o, GoGcdSss2, GcdSss2, Int, 0, 0)                                                                                \
    X(o, GoGcdSss3, GcdSss3, Int, 0, 0)                                                                                \
    X(o, GoGcdSss4, GcdSss4, Int, 0, 0)                                                                                \
    X(o, GoGcdSss5, GcdSss5, Int, 0, 0)                                                                                \
    X(o, GoGcdSss6, GcdSss6, Int, 0, 0)                                                                                \
    X(o, GoGcdSss7, GcdSss7, Int, 0, 0)                                                                                \
    X(o, GoGcdSss8, GcdSss8, Int, 0, 0)                                                                                \
    X(o, GoGcdSss9, GcdSss9, Int, 0, 0)                                                                                \
    X(o, GoGcdSss10, GcdSss10, Int, 0, 0)
// The list above is expanded again in the .cpp by KORVANE_RECORD_FIELDS, and its order is the
// order of the columns in the statement of ReadGdsCode. A line added here is therefore also
// selected from GdsCode, so the table must have that column. The width check in ReadGdsCode takes
// its column names and its values from this record as well. The barcode search and the join of the
// shortcut keys spell out GcdBarcode, GcdBoxBarcode, GcdMBoxBarcode, GcdBBoxBarcode, GcdName,
// GcdKyg, GcdMech and GcdMech2 as text, so renaming one of these needs a change there too.
KORVANE_RECORD(TGdsCode, KORVANE_COLUMNS_GdsCode)

// ---------------------------------------------------------------- TGdsAbcd (GdsAbcd, 12)
#define KORVANE_COLUMNS_GdsAbcd(X)                                                                                     \
    X(c, GcGabKey, GabKey, BigInt, 0, 1)                                                                               \
    X(s, GsGabDegree, GabDegree, Char, 4, 0)                                                                           \
    X(c, GcGabOdr1, GabOdr1, Money, 0, 0)                                                                              \
    X(c, GcGabOdr2, GabOdr2, Money, 0, 0)                                                                              \
    X(c, GcGabPsu, GabPSu, Money, 0, 0)                                                                                \
    X(c, GcGabPgum, GabPGum, Money, 0, 0)                                                                              \
    X(c, GcGabPiik, GabPIik, Money, 0, 0)                                                                              \
    X(i, GiGabSss1, GabSss1, Int, 0, 0)                                                                                \
    X(i, GiGabSss2, GabSss2, Int, 0, 0)                                                                                \
    X(i, GiGabSss3, GabSss3, Int, 0, 0)                                                                                \
    X(i, GiGabSss4, GabSss4, Int, 0, 0)                                                                                \
    X(i, GiGabSss5, GabSss5, Int, 0, 0)
KORVANE_RECORD(TGdsAbcd, KORVANE_COLUMNS_GdsAbcd)

// ---------------------------------------------------------------- TBsnCode (BsnCode, 27)
#define KORVANE_COLUMNS_BsnCode(X)                                                                                     \
    X(i, GiBsnNo, BsnNo, Int, 0, 1)                                                                                    \
    X(i, GiBsnSu, BsnSu, Int, 0, 0)                                                                                    \
    X(c, GcBsnMech, BsnMech, Money, 0, 0)                                                                              \
    X(i, GiBsnSaleSel, BsnSaleSel, Int, 0, 0)                                                                          \
    X(s, GsBsnStDate, BsnStDate, Char, 8, 0)                                                                           \
    X(s, GsBsnEdDate, BsnEdDate, Char, 8, 0)                                                                           \
    X(i, GiBsnYoil, BsnYoil, Int, 0, 0)                                                                                \
    X(i, GiBsnSaleGbn1, BsnSaleGbn1, Int, 0, 0)                                                                        \
    X(i, GiBsnSaleGbn2, BsnSaleGbn2, Int, 0, 0)                                                                        \
    X(s, GsBsnStTime1, BsnStTime1, Char, 8, 0)                                                                         \
    X(s, GsBsnEdTime1, BsnEdTime1, Char, 8, 0)                                                                         \
    X(i, GiBsnSaleGbn11, BsnSaleGbn11, Int, 0, 0)                                                                      \
    X(i, GiBsnSaleGbn12, BsnSaleGbn12, Int, 0, 0)                                                                      \
    X(s, GsBsnStTime2, BsnStTime2, Char, 8, 0)                                                                         \
    X(s, GsBsnEdTime2, BsnEdTime2, Char, 8, 0)                                                                         \
    X(i, GiBsnSaleGbn21, BsnSaleGbn21, Int, 0, 0)                                                                      \
    X(i, GiBsnSaleGbn22, BsnSaleGbn22, Int, 0, 0)                                                                      \
    X(s, GsBsnStTime3, BsnStTime3, Char, 8, 0)                                                                         \
    X(s, GsBsnEdTime3, BsnEdTime3, Char, 8, 0)                                                                         \
    X(i, GiBsnSaleGbn31, BsnSaleGbn31, Int, 0, 0)                                                                      \
    X(i, GiBsnSaleGbn32, BsnSaleGbn32, Int, 0, 0)                                                                      \
    X(s, GsBsnBigo, BsnBigo, Char, 30, 0)                                                                              \
    X(s, GsBsnGu1, BsnGu1, Char, 2, 0)                                                                                 \
    X(s, GsBsnGu2, BsnGu2, Char, 2, 0)                                                                                 \
    X(s, GsBsnGu3, BsnGu3, Char, 2, 0)                                                                                 \
    X(s, GsBsnGu4, BsnGu4, Char, 2, 0)                                                                                 \
    X(s, GsBsnGu5, BsnGu5, Char, 2, 0)
KORVANE_RECORD(TBsnCode, KORVANE_COLUMNS_BsnCode)

// ---------------------------------------------------------------- TTrsPris (TrsPris, 20)
#define KORVANE_COLUMNS_TrsPris(X)                                                                                     \
    X(c, GcTpsTrsKey, TpsTrsKey, BigInt, 0, 1)                                                                         \
    X(c, GcTpsGdsKey, TpsGdsKey, BigInt, 0, 1)                                                                         \
    X(c, GcTpsMeip1, TpsMeip1, Money, 0, 0)                                                                            \
    X(c, GcTpsMeip2, TpsMeip2, Money, 0, 0)                                                                            \
    X(s, GsTpsMipDate, TpsMipDate, Char, 8, 0)                                                                         \
    X(c, GcTpsMech1, TpsMech1, Money, 0, 0)                                                                            \
    X(c, GcTpsMech2, TpsMech2, Money, 0, 0)                                                                            \
    X(s, GsTpsMchDate, TpsMchDate, Char, 8, 0)                                                                         \
    X(c, GcTpsSu, TpsSu, Money, 0, 0)                                                                                  \
    X(o, GoTpsKigan, TpsKigan, Int, 0, 0)                                                                              \
    X(s, GsTpsBarcode, TpsBarcode, Char, 20, 0)                                                                        \
    X(s, GsTpsBarcdChk, TpsBarcdChk, Char, 2, 0)                                                                       \
    X(s, GsTpsBigo, TpsBigo, Char, 30, 0)                                                                              \
    X(s, GsTpsWrtDate, TpsWrtDate, Char, 8, 0)                                                                         \
    X(s, GsTpsWrtTime, TpsWrtTime, Char, 8, 0)                                                                         \
    X(i, GiTpsSss1, TpsSss1, Int, 0, 0)                                                                                \
    X(i, GiTpsSss2, TpsSss2, Int, 0, 0)                                                                                \
    X(i, GiTpsSss3, TpsSss3, Int, 0, 0)                                                                                \
    X(i, GiTpsSss4, TpsSss4, Int, 0, 0)                                                                                \
    X(i, GiTpsSss5, TpsSss5, Int, 0, 0)
KORVANE_RECORD(TTrsPris, KORVANE_COLUMNS_TrsPris)

// ---------------------------------------------------------------- TKeyCode (KeyCode + goods, 18)
// The last four fields are columns of the key's goods row, joined in under the names given.
#define KORVANE_COLUMNS_KeyCode(X)                                                                                     \
    X(i, GiKeySel, KeySel, Int, 0, 1)                                                                                  \
    X(c, GcKeyNo, KeyNo, SmallDec, 0, 1)                                                                               \
    X(c, GcKeyValue, KeyValue, SmallDec, 0, 0)                                                                         \
    X(c, GcKeyGcdKey, KeyGcdKey, BigInt, 0, 1)                                                                         \
    X(i, GiGcdSss1, GcdSss1, Int, 0, 0)                                                                                \
    X(i, GiGcdSss2, GcdSss2, Int, 0, 0)                                                                                \
    X(i, GiGcdSss3, GcdSss3, Int, 0, 0)                                                                                \
    X(i, GiGcdSss4, GcdSss4, Int, 0, 0)                                                                                \
    X(i, GiGcdSss5, GcdSss5, Int, 0, 0)                                                                                \
    X(i, GiGcdSss6, GcdSss6, Int, 0, 0)                                                                                \
    X(i, GiGcdSss7, GcdSss7, Int, 0, 0)                                                                                \
    X(i, GiGcdSss8, GcdSss8, Int, 0, 0)                                                                                \
    X(i, GiGcdSss9, GcdSss9, Int, 0, 0)                                                                                \
    X(i, GiGcdSss10, GcdSss10, Int, 0, 0)                                                                              \
    X(s, GsGdsName, GdsName, Char, 50, 0)                                                                              \
    X(s, GsGdsKyg, GdsKyg, Char, 20, 0)                                                                                \
    X(c, GcGdsMech, GdsMech, Money, 0, 0)                                                                              \
    X(c, GcGdsMech2, GdsMech2, Money, 0, 0)
KORVANE_RECORD(TKeyCode, KORVANE_COLUMNS_KeyCode)

// ---------------------------------------------------------------- TKeyCode2 (KeyCode2 + goods, 18)
#define KORVANE_COLUMNS_KeyCode2(X)                                                                                    \
    X(i, GiKey2Sel, Key2Sel, Int, 0, 1)                                                                                \
    X(c, GcKey2No, Key2No, SmallDec, 0, 1)                                                                             \
    X(i, GiKey2Pack, Key2Pack, Int, 0, 1)                                                                              \
    X(c, GcKey2GcdKey, Key2GcdKey, BigInt, 0, 1)                                                                       \
    X(i, GiKey2Sss1, Key2Sss1, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss2, Key2Sss2, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss3, Key2Sss3, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss4, Key2Sss4, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss5, Key2Sss5, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss6, Key2Sss6, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss7, Key2Sss7, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss8, Key2Sss8, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss9, Key2Sss9, Int, 0, 0)                                                                              \
    X(i, GiKey2Sss10, Key2Sss10, Int, 0, 0)                                                                            \
    X(s, GsGdsName, GdsName, Char, 50, 0)                                                                              \
    X(s, GsGdsKyg, GdsKyg, Char, 20, 0)                                                                                \
    X(c, GcGdsMech, GdsMech, Money, 0, 0)                                                                              \
    X(c, GcGdsMech2, GdsMech2, Money, 0, 0)
KORVANE_RECORD(TKeyCode2, KORVANE_COLUMNS_KeyCode2)

// Number of fields of a record that are columns of its own table (the joined goods columns
// of the shortcut records are not).
inline constexpr int KeyCodeTableFields = 14;

// ---------------------------------------------------------------- buffers
inline TGdsCode GdsCodeBuf;    // the goods last read
// Kept apart from GdsCodeBuf because the look-ups overwrite that one with every row they read.
// None of the fills declared below writes this buffer, so a ReadGdsCode made in the middle of an
// edit, for instance to check another goods item, leaves the values being edited alone. For the
// same reason nothing arrives here by itself: to edit a goods item that has just been read, the
// caller copies GdsCodeBuf over.
inline TGdsCode GdsCodeEdBuf;  // the goods being registered or edited
// Comes from the same joined row as GdsCodeBuf, so the two change together in FillGdsCode. The
// join is an outer one: goods without a row in GdsAbcd are still read, and the Null columns then
// give zeros and empty texts. For goods key 57 with no analysis row, GdsCodeBuf.GcGcdKey is 57
// while GcGabKey here is 0, which tells a missing row from one whose figures happen to be zero.
inline TGdsAbcd GdsAbcdBuf;    // analysis row of the goods last read
// ReadGdsCode gets one row per link in BssCode, ordered by rising BssNo, and fills from each in
// turn, so the last one stays: links to rules 3 and 8 leave 8. Changing that ORDER BY changes
// which rule applies. Only the number is stored here; the rule itself needs a ReadBsnCode call
// with it. FillGdsCode throws db::DbError when its row has no BssNo or BssNo2 column, so another
// statement that feeds it must select both, even if only as Null.
inline int giBssNo = 0;        // quantity rule of the goods last read (0 none)
// The link is joined on A.GcdKey = C.BssNo2, so after a successful ReadGdsCode this is either the
// key of the goods in GdsCodeBuf or 0 for goods without a link. It is written in the same step as
// giBssNo and reset with it by ClearBssNo; code that sets one of the pair should set the other, or
// the number and the goods it belongs to no longer agree.
inline Currency gcBssNo2;      // goods key of that rule link (0 none)
// Reading goods does not fill this: ReadGdsCode stores the rule number in giBssNo, and the row
// arrives only with a following ReadBsnCode(giBssNo). Until then, and also when that call returns
// false, the rule of an earlier goods item is still here. Use it only after a true result, or
// after checking that GiBsnNo equals giBssNo.
inline TBsnCode BsnCodeBuf;    // the rule of the goods last read
// Belongs to a pair of keys, the partner and the goods, and is replaced only when ReadTrsPris
// finds a row for both. As that function returns nothing, the buffer itself has to show whether
// there was a price: clear it, read, then compare GcTpsTrsKey and GcTpsGdsKey with the keys asked
// for. For partner 12 and goods 57 a hit leaves 12 and 57 here, while a miss leaves the cleared
// record.
inline TTrsPris TrsPrisBuf;    // the partner price of the goods last read
// GiGcdSss2 decides how ReadKeyCode goes on: at 1 it runs a second query for the choices, at any
// other value it stops with result 1. It looks at the field only after a row was read, since
// otherwise the value left by an earlier key could start that query. The goods name and prices
// come through an outer join, so a key whose GcKeyGcdKey matches no goods is still read, with an
// empty name and prices of 0.
inline TKeyCode KeyCodeBuf;    // the shortcut key last read
// Second-level choices of that key: entry n is slot n (1..60; index 0 unused). Only slots
// 2..60 are ever filled; slot 1 of the choice window is the key itself.
inline std::array<TKeyCode2, 61> KeyCode2Buf;
// FillGdsCode sets this to 0 for every row it takes, so a price entered for one goods item does
// not carry over to the next. The order matters: read the goods first and set the price after,
// because a price set before ReadGdsCode is lost as soon as a row is found. When no row is found
// the fill does not run and the old price stays. ClearGdsCode does not touch it either.
inline Currency gcGdsDanga;  // unit price of the goods line being entered

// ---------------------------------------------------------------- fills
// Each copies columns of the current row by name into its buffer; only FillKeyCode2 moves the
// recordset. A Null column gives 0 or an empty text; texts are trimmed.
void FillGdsCode(const db::Recordset& rs);  // also GdsAbcdBuf, giBssNo, gcBssNo2; gcGdsDanga = 0
// Needs a recordset that stands on a row; the loop in ReadBsnCode checks Eof before each call and
// moves on after it. The statement there selects the columns of TBsnCode from the same list the
// fill uses, so a field added to the list is both read and filled. If several rows came back for
// one number, each would overwrite the one before and the last would stay.
void FillBsnCode(const db::Recordset& rs);
// Called once per row of the partner and goods pair, and not at all when there is none, which is
// why ReadTrsPris leaves TrsPrisBuf untouched on a miss. After the fill a Null price and a stored
// price of 0 look the same, so code that must tell "no price agreed" from "price zero" cannot do
// it from the amounts.
void FillTrsPris(const db::Recordset& rs);
// The row must carry the goods columns under the names GdsName, GdsKyg, GdsMech and GdsMech2. In
// GdsCode they are called GcdName, GcdKyg, GcdMech and GcdMech2, so the statement renames them in
// its join. The other fields are taken from KeyCode by position in the list: KeyCodeTableFields is
// 14, so entries 0 to 13 are selected from the table and 14 to 17 from the join. A new column of
// KeyCode goes before the last four, and the constant, which KeyCode2 shares, must then still fit
// both lists.
void FillKeyCode(const db::Recordset& rs);
// Walks from the current row to the end: a row whose slot (xKey2Pack) lies in 2..60 fills
// that entry of KeyCode2Buf; other rows are skipped.
void FillKeyCode2(db::Recordset& rs);

// ---------------------------------------------------------------- clears
void ClearGdsCode();
// Empties the edit buffer and nothing else; the goods last read stay in GdsCodeBuf. The reverse
// holds too: when ReadGdsCode refuses a row it clears GdsCodeBuf, GdsAbcdBuf and the rule link but
// not this buffer, so a refused look-up does not cost the user an edit in progress.
void ClearGdsCodeEd();
// Clearing the goods takes three calls, ClearGdsCode, this one and ClearBssNo, because one
// FillGdsCode writes all three groups. ReadGdsCode makes the same three calls when it refuses a
// row, and a text too wide in the analysis row alone is enough for that, even if the goods row
// itself would fit. With only ClearGdsCode called, the order figures of the previous goods would
// stand beside an empty goods record.
void ClearGdsAbcd();
// Resets the rule row but leaves giBssNo and gcBssNo2, so the goods still point to their rule and
// ReadBsnCode(giBssNo) can fetch it again. Call it before moving to other goods: those without a
// link give no rule to read, and the row of the previous goods would otherwise stay in BsnCodeBuf.
void ClearBsnCode();
// Sets both halves of the link to 0, the same state ReadGdsCode leaves for goods without one. They
// are two plain variables outside any record, so neither ClearGdsCode nor ClearGdsAbcd reaches
// them. The rule row already read into BsnCodeBuf stays until ClearBsnCode.
void ClearBssNo();
// ReadKeyCode does not clear, so after a result of 0 the previous shortcut is still in KeyCodeBuf,
// with its goods key and price. Call this first where the buffer is used without looking at the
// result. The second-level choices are held apart and need ClearKeyCode2.
void ClearKeyCode();
// Needed before reading another shortcut, because FillKeyCode2 writes only the slots that have a
// row. If one key filled slots 2, 3 and 4 and the next has rows for 2 and 3 only, entry 4 would
// still offer the goods of the first key. A result of 1 from ReadKeyCode fills no slot at all, so
// without this call the whole set of the earlier key remains. The loop runs over the full array
// and so resets the unused index 0 as well.
void ClearKeyCode2();  // all 60 entries
// Belongs before each ReadTrsPris, which gives no result to test. Suppose goods 57 has a price for
// the partner and goods 58 has none: without the clear, the second read leaves the price of 57 in
// TrsPrisBuf, and it would be taken for that of 58.
void ClearTrsPris();

// ---------------------------------------------------------------- look-ups
// One goods item by key (Key not 0) or else by goods number, with its analysis row and its
// quantity-rule link; with several links the highest rule number stays. True when a row was
// filled. Clears nothing first. A row read from main that the counter's copy cannot keep (the
// rule the start's receive applies) is logged and not taken: nothing stays filled, false.
bool ReadGdsCode(Currency Key, Currency No);
// The quantity rule BsnNo into BsnCodeBuf; True when found.
bool ReadBsnCode(int BsnNo);
// The partner's price of the goods into TrsPrisBuf (untouched when none).
void ReadTrsPris(Currency TrsKey, Currency GdsKey);
// Shortcut key KeyNo (kind 0): 0 none, 1 read, 2 read with second-level choices filled into
// KeyCode2Buf. Clears nothing first.
int ReadKeyCode(int KeyNo);
// Key searches: giFoundCount and gcFoundKey (see untCdeType.h).
void FindGdsKeyByNo(Currency No);
// Kind 0: the whole code; 1: also its first seven characters; 2: also the first seven
// followed by "000000" (the added forms only against the goods' own barcode). Searches
// BarCode while online unless giSetKibRbar is 1, else the four barcode columns of GdsCode.
// Codes match without regard to ASCII letter case and trailing blanks (db::codeKey).
void FindGdsKeyByBarcode(const QString& Code, int Kind);
// Barcodes of exactly eight characters (trailing blanks not counted) that begin with Prefix,
// without regard to ASCII letter case.
void FindGdsKeyByShortBarcode(const QString& Prefix);
