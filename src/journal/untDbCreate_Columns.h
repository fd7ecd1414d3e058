/*
 * Turns a table name into a run of X(...) entries, one per column, with no data or functions of
 * its own. A KORVANE_COLUMNS_ macro hands its caller's X to a layout with a column prefix; the
 * layout pastes that prefix into the column and field names and passes both on to the spare-column
 * layout that ends it. Nothing is expanded until a caller supplies X, which must take six
 * arguments and end its own output, because no separator stands between entries.
 * KORVANE_COLUMN_SPEC does so with a trailing comma, so its output fits inside a braced
 * initializer. Order in a list is column order.
 */
#pragma once
// The column lists of the journal tables (the closing list they share with the main database's
// TemData is records/untChtType_ClosingColumns.h), each written once as an X-macro in table order. The table catalogue
// expands them into its column specifications (KORVANE_COLUMN_SPEC), from which the DDL of both engines is generated;
// the journal's records expand the same lists into their fields (KORVANE_RECORD, platform/db/Record.h), so a record and
// its table cannot drift apart.
//
// X(kind, field, column, type, length, notNull), as in platform/db/Record.h. The field name is
// "G" + kind letter + column: i int, o int that numbers (chit, row, bill number), l 64-bit int
// (an attempt number), c Currency (money and decimal keys), s text. One field breaks the type
// rule on purpose: the line column BsnSu is money in the table and an int field (a fraction read
// back is dropped).
//
// The four slip headers (sale Pct, held Wct, delivery Bct, screen output Prt) share one layout
// and the four line tables (Pcg, Wcg, Bcg, Prg) another; a layout takes the column prefix P.
// MB is the kind letter of the header's MoneyBillNo field (o, but i in the held header); NK and
// NT the kind letter and column type of its No field (l and BigInt in the sale header, whose No
// keeps the 64-bit number of the sale's attempt; o and Int in the others).

#include "platform/db/Record.h"
#include "records/untChtType_ClosingColumns.h"

// One column of the catalogue (a db::ColumnSpec) from an X entry.
#define KORVANE_COLUMN_SPEC(kind, field, column, type, len, nn)                                                        \
    ::db::ColumnSpec{u"" #column, ::db::ColumnType::type, len, (nn) != 0},

// The ten spare columns Sss1..Sss10 that end every slip layout.
#define KORVANE_LAYOUT_Sss(X, P)                                                                                       \
    X(i, Gi##P##Sss1, P##Sss1, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss2, P##Sss2, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss3, P##Sss3, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss4, P##Sss4, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss5, P##Sss5, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss6, P##Sss6, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss7, P##Sss7, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss8, P##Sss8, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss9, P##Sss9, Int, 0, 0)                                                                              \
    X(i, Gi##P##Sss10, P##Sss10, Int, 0, 0)

// Slip headers: 120 columns.
#define KORVANE_LAYOUT_ChitCs(X, P, MB, NK, NT)                                                                        \
    X(i, Gi##P##Year, P##Year, Int, 0, 1)                                                                              \
    X(i, Gi##P##Mon, P##Mon, Int, 0, 1)                                                                                \
    X(i, Gi##P##Day, P##Day, Int, 0, 1)                                                                                \
    X(s, Gs##P##Date, P##Date, Char, 8, 1)                                                                             \
    X(o, Go##P##ChtNo, P##ChtNo, Int, 0, 1)                                                                            \
    X(NK, G##NK##P##No, P##No, NT, 0, 0)                                                                               \
    X(i, Gi##P##PosNo, P##PosNo, Int, 0, 0)                                                                            \
    X(c, Gc##P##PsnKey, P##PsnKey, BigInt, 0, 0)                                                                       \
    X(c, Gc##P##CstKey, P##CstKey, BigInt, 0, 0)                                                                       \
    X(c, Gc##P##TrsKey, P##TrsKey, BigInt, 0, 0)                                                                       \
    X(c, Gc##P##Hab, P##Hab, Money, 0, 0)                                                                              \
    X(c, Gc##P##Tax, P##Tax, Money, 0, 0)                                                                              \
    X(c, Gc##P##Gum, P##Gum, Money, 0, 0)                                                                              \
    X(c, Gc##P##Buga, P##Buga, Money, 0, 0)                                                                            \
    X(c, Gc##P##NTax, P##NTax, Money, 0, 0)                                                                            \
    X(c, Gc##P##ZTax, P##ZTax, Money, 0, 0)                                                                            \
    X(c, Gc##P##RGum, P##RGum, Money, 0, 0)                                                                            \
    X(c, Gc##P##CGum, P##CGum, Money, 0, 0)                                                                            \
    X(c, Gc##P##Money, P##Money, Money, 0, 0)                                                                          \
    X(i, Gi##P##MoneyBill, P##MoneyBill, Int, 0, 0)                                                                    \
    X(MB, G##MB##P##MoneyBillNo, P##MoneyBillNo, Int, 0, 0)                                                            \
    X(s, Gs##P##MoneyBillDate, P##MoneyBillDate, Char, 8, 0)                                                           \
    X(i, Gi##P##MoneySel, P##MoneySel, Int, 0, 0)                                                                      \
    X(c, Gc##P##Dc, P##Dc, Money, 0, 0)                                                                                \
    X(c, Gc##P##Card, P##Card, Money, 0, 0)                                                                            \
    X(c, Gc##P##Oisang, P##Oisang, Money, 0, 0)                                                                        \
    X(c, Gc##P##CSobi, P##CSobi, Money, 0, 0)                                                                          \
    X(c, Gc##P##JaSangpum, P##JaSangpum, Money, 0, 0)                                                                  \
    X(c, Gc##P##TaSangpum, P##TaSangpum, Money, 0, 0)                                                                  \
    X(i, Gi##P##GaSel, P##GaSel, Int, 0, 0)                                                                            \
    X(i, Gi##P##HalSel, P##HalSel, Int, 0, 0)                                                                          \
    X(i, Gi##P##CstUp, P##CstUp, Int, 0, 0)                                                                            \
    X(c, Gc##P##CstAddGum, P##CstAddGum, Money, 0, 0)                                                                  \
    X(c, Gc##P##CstAddPnt, P##CstAddPnt, Money, 0, 0)                                                                  \
    X(c, Gc##P##CstNGum, P##CstNGum, Money, 0, 0)                                                                      \
    X(c, Gc##P##CstNPnt, P##CstNPnt, Money, 0, 0)                                                                      \
    X(c, Gc##P##CstUseAbleGumWon, P##CstUseAbleGumWon, Money, 0, 0)                                                    \
    X(c, Gc##P##CstUseAblePntWon, P##CstUseAblePntWon, Money, 0, 0)                                                    \
    X(c, Gc##P##CstAddGdsGum, P##CstAddGdsGum, Money, 0, 0)                                                            \
    X(c, Gc##P##CstAddGdsPnt, P##CstAddGdsPnt, Money, 0, 0)                                                            \
    X(c, Gc##P##CstPntToMoney, P##CstPntToMoney, Money, 0, 0)                                                          \
    X(c, Gc##P##CstMoneySubGum, P##CstMoneySubGum, Money, 0, 0)                                                        \
    X(c, Gc##P##CstMoneySubPnt, P##CstMoneySubPnt, Money, 0, 0)                                                        \
    X(c, Gc##P##CstCoinToMoney, P##CstCoinToMoney, Money, 0, 0)                                                        \
    X(c, Gc##P##CstCoinAddGum, P##CstCoinAddGum, Money, 0, 0)                                                          \
    X(c, Gc##P##CstCoinAddPnt, P##CstCoinAddPnt, Money, 0, 0)                                                          \
    X(c, Gc##P##CstPntUpMulti, P##CstPntUpMulti, Money, 0, 0)                                                          \
    X(c, Gc##P##CstPntUpAdd, P##CstPntUpAdd, Money, 0, 0)                                                              \
    X(c, Gc##P##CstPntUpCnt, P##CstPntUpCnt, Money, 0, 0)                                                              \
    X(c, Gc##P##TrsYMisu, P##TrsYMisu, Money, 0, 0)                                                                    \
    X(c, Gc##P##TrsCMisu, P##TrsCMisu, Money, 0, 0)                                                                    \
    X(c, Gc##P##TrsNMisu, P##TrsNMisu, Money, 0, 0)                                                                    \
    X(c, Gc##P##Card1, P##Card1, Money, 0, 0)                                                                          \
    X(s, Gs##P##CardNo1, P##CardNo1, Char, 16, 0)                                                                      \
    X(s, Gs##P##CardDate1, P##CardDate1, Char, 4, 0)                                                                   \
    X(s, Gs##P##CdGubun1, P##CdGubun1, Char, 2, 0)                                                                     \
    X(s, Gs##P##CmitNo1, P##CmitNo1, Char, 15, 0)                                                                      \
    X(s, Gs##P##CmitDate1, P##CmitDate1, Char, 8, 0)                                                                   \
    X(i, Gi##P##CdComNo1, P##CdComNo1, Int, 0, 0)                                                                      \
    X(s, Gs##P##CdComName1, P##CdComName1, Char, 50, 0)                                                                \
    X(s, Gs##P##GamyNo1, P##GamyNo1, Char, 15, 0)                                                                      \
    X(s, Gs##P##DanNo1, P##DanNo1, Char, 15, 0)                                                                        \
    X(i, Gi##P##CdKey1, P##CdKey1, Int, 0, 0)                                                                          \
    X(i, Gi##P##CdSign1, P##CdSign1, Int, 0, 0)                                                                        \
    X(i, Gi##P##CdSel1, P##CdSel1, Int, 0, 0)                                                                          \
    X(s, Gs##P##Card1Msg1, P##Card1Msg1, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card1Msg2, P##Card1Msg2, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card1Msg3, P##Card1Msg3, Char, 20, 0)                                                                  \
    X(c, Gc##P##Card2, P##Card2, Money, 0, 0)                                                                          \
    X(s, Gs##P##CardNo2, P##CardNo2, Char, 16, 0)                                                                      \
    X(s, Gs##P##CardDate2, P##CardDate2, Char, 4, 0)                                                                   \
    X(s, Gs##P##CdGubun2, P##CdGubun2, Char, 2, 0)                                                                     \
    X(s, Gs##P##CmitNo2, P##CmitNo2, Char, 15, 0)                                                                      \
    X(s, Gs##P##CmitDate2, P##CmitDate2, Char, 8, 0)                                                                   \
    X(i, Gi##P##CdComNo2, P##CdComNo2, Int, 0, 0)                                                                      \
    X(s, Gs##P##CdComName2, P##CdComName2, Char, 50, 0)                                                                \
    X(s, Gs##P##GamyNo2, P##GamyNo2, Char, 15, 0)                                                                      \
    X(s, Gs##P##DanNo2, P##DanNo2, Char, 15, 0)                                                                        \
    X(i, Gi##P##CdKey2, P##CdKey2, Int, 0, 0)                                                                          \
    X(i, Gi##P##CdSign2, P##CdSign2, Int, 0, 0)                                                                        \
    X(i, Gi##P##CdSel2, P##CdSel2, Int, 0, 0)                                                                          \
    X(s, Gs##P##Card2Msg1, P##Card2Msg1, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card2Msg2, P##Card2Msg2, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card2Msg3, P##Card2Msg3, Char, 20, 0)                                                                  \
    X(c, Gc##P##Card3, P##Card3, Money, 0, 0)                                                                          \
    X(s, Gs##P##CardNo3, P##CardNo3, Char, 16, 0)                                                                      \
    X(s, Gs##P##CardDate3, P##CardDate3, Char, 4, 0)                                                                   \
    X(s, Gs##P##CdGubun3, P##CdGubun3, Char, 2, 0)                                                                     \
    X(s, Gs##P##CmitNo3, P##CmitNo3, Char, 15, 0)                                                                      \
    X(s, Gs##P##CmitDate3, P##CmitDate3, Char, 8, 0)                                                                   \
    X(i, Gi##P##CdComNo3, P##CdComNo3, Int, 0, 0)                                                                      \
    X(s, Gs##P##CdComName3, P##CdComName3, Char, 50, 0)                                                                \
    X(s, Gs##P##GamyNo3, P##GamyNo3, Char, 15, 0)                                                                      \
    X(s, Gs##P##DanNo3, P##DanNo3, Char, 15, 0)                                                                        \
    X(i, Gi##P##CdKey3, P##CdKey3, Int, 0, 0)                                                                          \
    X(i, Gi##P##CdSign3, P##CdSign3, Int, 0, 0)                                                                        \
    X(i, Gi##P##CdSel3, P##CdSel3, Int, 0, 0)                                                                          \
    X(s, Gs##P##Card3Msg1, P##Card3Msg1, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card3Msg2, P##Card3Msg2, Char, 20, 0)                                                                  \
    X(s, Gs##P##Card3Msg3, P##Card3Msg3, Char, 20, 0)                                                                  \
    X(i, Gi##P##BdlSelt, P##BdlSelt, Int, 0, 0)                                                                        \
    X(o, Go##P##BdlChtNo, P##BdlChtNo, Int, 0, 0)                                                                      \
    X(s, Gs##P##BdlDate, P##BdlDate, Char, 8, 0)                                                                       \
    X(i, Gi##P##BdlPrintCnt, P##BdlPrintCnt, Int, 0, 0)                                                                \
    X(s, Gs##P##WrtDate, P##WrtDate, Char, 8, 0)                                                                       \
    X(s, Gs##P##WrtTime, P##WrtTime, Char, 8, 0)                                                                       \
    X(i, Gi##P##Commit, P##Commit, Int, 0, 0)                                                                          \
    X(i, Gi##P##Chk, P##Chk, Int, 0, 0)                                                                                \
    X(i, Gi##P##Junsong, P##Junsong, Int, 0, 0)                                                                        \
    X(i, Gi##P##OnLineChk, P##OnLineChk, Int, 0, 0)                                                                    \
    KORVANE_LAYOUT_Sss(X, P)

// Slip lines: the date (TemGods puts its WcgPosNo after it) ...
#define KORVANE_LAYOUT_GodsCsHead(X, P)                                                                                \
    X(i, Gi##P##Year, P##Year, Int, 0, 1)                                                                              \
    X(i, Gi##P##Mon, P##Mon, Int, 0, 1)                                                                                \
    X(i, Gi##P##Day, P##Day, Int, 0, 1)                                                                                \
    X(s, Gs##P##Date, P##Date, Char, 8, 1)

// ... and the rest: 44 columns with the date.
#define KORVANE_LAYOUT_GodsCsTail(X, P)                                                                                \
    X(o, Go##P##ChtNo, P##ChtNo, Int, 0, 1)                                                                            \
    X(i, Gi##P##SeqNo, P##SeqNo, Int, 0, 1)                                                                            \
    X(c, Gc##P##GdsKey, P##GdsKey, BigInt, 0, 1)                                                                       \
    X(c, Gc##P##GdsNo, P##GdsNo, BigInt, 0, 0)                                                                         \
    X(s, Gs##P##GdsBarcode, P##GdsBarcode, Char, 20, 0)                                                                \
    X(s, Gs##P##GdsName, P##GdsName, Char, 50, 0)                                                                      \
    X(s, Gs##P##GdsKyg, P##GdsKyg, Char, 20, 0)                                                                        \
    X(c, Gc##P##Su, P##Su, Money, 0, 0)                                                                                \
    X(c, Gc##P##MoneySu, P##MoneySu, Money, 0, 0)                                                                      \
    X(c, Gc##P##CardSu, P##CardSu, Money, 0, 0)                                                                        \
    X(c, Gc##P##Danga, P##Danga, Money, 0, 0)                                                                          \
    X(c, Gc##P##Hab, P##Hab, Money, 0, 0)                                                                              \
    X(c, Gc##P##Panme, P##Panme, Money, 0, 0)                                                                          \
    X(s, Gs##P##Bigo, P##Bigo, Char, 10, 0)                                                                            \
    X(c, Gc##P##MoneyGum, P##MoneyGum, Money, 0, 0)                                                                    \
    X(c, Gc##P##CardGum, P##CardGum, Money, 0, 0)                                                                      \
    X(c, Gc##P##Dc, P##Dc, Money, 0, 0)                                                                                \
    X(i, Gi##P##Tax, P##Tax, Int, 0, 0)                                                                                \
    X(i, Gi##P##ZTax, P##ZTax, Int, 0, 0)                                                                              \
    X(i, Gi##P##GdsCstNot, P##GdsCstNot, Int, 0, 0)                                                                    \
    X(i, Gi##P##BsnNo, P##BsnNo, Int, 0, 0)                                                                            \
    X(i, Gi##P##BsnSu, P##BsnSu, Money, 0, 0)                                                                          \
    X(c, Gc##P##BsnGum, P##BsnGum, Money, 0, 0)                                                                        \
    X(c, Gc##P##GdsDanga, P##GdsDanga, Money, 0, 0)                                                                    \
    X(c, Gc##P##GdsMech, P##GdsMech, Money, 0, 0)                                                                      \
    X(c, Gc##P##GdsDanga2, P##GdsDanga2, Money, 0, 0)                                                                  \
    X(c, Gc##P##GdsMech2, P##GdsMech2, Money, 0, 0)                                                                    \
    X(i, Gi##P##Commit, P##Commit, Int, 0, 0)                                                                          \
    X(i, Gi##P##Chk, P##Chk, Int, 0, 0)                                                                                \
    X(i, Gi##P##Junsong, P##Junsong, Int, 0, 0)                                                                        \
    KORVANE_LAYOUT_Sss(X, P)

// The tables of the two layouts (TemChit of the main database has the held header's columns).
#define KORVANE_COLUMNS_PanChitCs(X) KORVANE_LAYOUT_ChitCs(X, Pct, o, l, BigInt)
// The third and fourth arguments choose the kind letters of two columns: i makes column 21 X(i,
// GiWctMoneyBillNo, WctMoneyBillNo, Int, 0, 0), and o makes column 6 X(o, GoWctNo, WctNo, Int, 0,
// 0). Swapping the letters would still expand and leave the table unchanged, since both columns
// are Int, but the fields would become GoWctMoneyBillNo and GiWctNo, and code using the present
// names would stop compiling. The last argument must agree with the fourth: l goes with BigInt, as
// in the sale header above, and o with Int. TemChit has to keep matching whatever is changed in
// this list.
#define KORVANE_COLUMNS_WatChitCs(X) KORVANE_LAYOUT_ChitCs(X, Wct, i, o, Int)
// Bdl also occurs inside the shared layout, where it is part of the column name and not the
// prefix. Columns 101 to 104 therefore come out here as BctBdlSelt, BctBdlChtNo, BctBdlDate and
// BctBdlPrintCnt, and in the sale header as PctBdlSelt and so on. BctNo is an Int column while
// PctNo, also the sixth column, is BigInt, so a number that fits the sale header's No need not fit
// this one. The first five columns, BctYear to BctChtNo, are the header's NOT NULL columns; the
// other 115 accept null.
#define KORVANE_COLUMNS_BdlChitCs(X) KORVANE_LAYOUT_ChitCs(X, Bct, o, o, Int)
// This takes the same kind letters and No type as the delivery header, so the two lists differ in
// prefix alone: GoBctNo there is GoPrtNo here. A column added to the shared layout appears in all
// four headers at once and moves every later column: one inserted after Card3Msg3, column 100,
// would push PrtBdlSelt from 101 to 102 and the spares from 111-120 to 112-121. Code that reads by
// position has to follow such a change. The three card blocks, columns 53-68, 69-84 and 85-100,
// repeat the same 16 columns with the digit 1, 2 or 3 in the name.
#define KORVANE_COLUMNS_PrtChitCs(X) KORVANE_LAYOUT_ChitCs(X, Prt, o, o, Int)
#define KORVANE_COLUMNS_PanGodsCs(X) KORVANE_LAYOUT_GodsCsHead(X, Pcg) KORVANE_LAYOUT_GodsCsTail(X, Pcg)
// TemGods below is built from the same two halves with the same prefix, so a change to either half
// reaches both tables, and the 44 columns here have the same names there. Their positions agree
// only up to WcgDate, the fourth column: WcgChtNo is fifth here and sixth in TemGods, because
// WcgPosNo comes between them, and each later column is likewise one place further on. Rows moved
// between the two tables must therefore be matched by column name, and WcgPosNo has no source or
// target on this side.
#define KORVANE_COLUMNS_WatGodsCs(X) KORVANE_LAYOUT_GodsCsHead(X, Wcg) KORVANE_LAYOUT_GodsCsTail(X, Wcg)
// The prefix travels through two levels here: the tail passes Bcg on to the spare-column layout,
// which pastes it into X(i, GiBcgSss1, BcgSss1, Int, 0, 0) and its nine followers, columns 35 to
// 44. With KORVANE_COLUMN_SPEC as X, the first becomes the name u"BcgSss1", type Int, length 0 and
// not-null false; the name is turned into a string after the pasting is done, so it carries the
// real prefix. Length matters for the Char columns, such as 50 for BcgGdsName and 10 for BcgBigo,
// and is 0 for the Int, BigInt and Money ones.
#define KORVANE_COLUMNS_BdlGodsCs(X) KORVANE_LAYOUT_GodsCsHead(X, Bcg) KORVANE_LAYOUT_GodsCsTail(X, Bcg)
// Both halves must be given the same prefix. The preprocessor accepts a mismatch, and the list
// would still have 44 entries, but the date columns would carry one prefix and the rest another.
// The prefix here is Prg, one letter away from the Prt of the matching header, and the two layouts
// share column names such as Year, ChtNo, Hab and Dc: PrtChtNo and PrgChtNo are both real columns,
// one in the header table and one in the line table. A wrong letter can therefore name an existing
// column of the other table.
#define KORVANE_COLUMNS_PrtGodsCs(X) KORVANE_LAYOUT_GodsCsHead(X, Prg) KORVANE_LAYOUT_GodsCsTail(X, Prg)
// TemGods of the main database: the held lines with WcgPosNo after WcgDate (45 columns).
#define KORVANE_COLUMNS_TemGods(X)                                                                                     \
    KORVANE_LAYOUT_GodsCsHead(X, Wcg) X(i, GiWcgPosNo, WcgPosNo, Int, 0, 0) KORVANE_LAYOUT_GodsCsTail(X, Wcg)

// PanMoneyCs: cash-receipt approvals, 60 columns.
#define KORVANE_COLUMNS_PanMoneyCs(X)                                                                                  \
    X(i, GiPmoYear, PmoYear, Int, 0, 1)                                                                                \
    X(i, GiPmoMon, PmoMon, Int, 0, 1)                                                                                  \
    X(i, GiPmoDay, PmoDay, Int, 0, 1)                                                                                  \
    X(s, GsPmoDate, PmoDate, Char, 8, 1)                                                                               \
    X(o, GoPmoNo, PmoNo, Int, 0, 1)                                                                                    \
    X(o, GoPmoChtNo, PmoChtNo, Int, 0, 0)                                                                              \
    X(s, GsPmoChtDate, PmoChtDate, Char, 8, 0)                                                                         \
    X(i, GiPmoPosNo, PmoPosNo, Int, 0, 0)                                                                              \
    X(c, GcPmoPsnKey, PmoPsnKey, BigInt, 0, 0)                                                                         \
    X(c, GcPmoCstKey, PmoCstKey, BigInt, 0, 0)                                                                         \
    X(c, GcPmoTrsKey, PmoTrsKey, BigInt, 0, 0)                                                                         \
    X(c, GcPmoHab, PmoHab, Money, 0, 0)                                                                                \
    X(c, GcPmoTax, PmoTax, Money, 0, 0)                                                                                \
    X(c, GcPmoGum, PmoGum, Money, 0, 0)                                                                                \
    X(c, GcPmoBuga, PmoBuga, Money, 0, 0)                                                                              \
    X(c, GcPmoNTax, PmoNTax, Money, 0, 0)                                                                              \
    X(c, GcPmoZTax, PmoZTax, Money, 0, 0)                                                                              \
    X(c, GcPmoRGum, PmoRGum, Money, 0, 0)                                                                              \
    X(c, GcPmoCGum, PmoCGum, Money, 0, 0)                                                                              \
    X(c, GcPmoMoney, PmoMoney, Money, 0, 0)                                                                            \
    X(i, GiPmoMoneyBill, PmoMoneyBill, Int, 0, 0)                                                                      \
    X(o, GoPmoMoneyBillNo, PmoMoneyBillNo, Int, 0, 0)                                                                  \
    X(s, GsPmoMoneyBillDate, PmoMoneyBillDate, Char, 8, 0)                                                             \
    X(i, GiPmoMoneySel, PmoMoneySel, Int, 0, 0)                                                                        \
    X(c, GcPmoDc, PmoDc, Money, 0, 0)                                                                                  \
    X(c, GcPmoCard, PmoCard, Money, 0, 0)                                                                              \
    X(c, GcPmoOisang, PmoOisang, Money, 0, 0)                                                                          \
    X(c, GcPmoCSobi, PmoCSobi, Money, 0, 0)                                                                            \
    X(s, GsPmoCardNo, PmoCardNo, Char, 40, 0)                                                                          \
    X(s, GsPmoCardDate, PmoCardDate, Char, 4, 0)                                                                       \
    X(s, GsPmoCdGubun, PmoCdGubun, Char, 2, 0)                                                                         \
    X(s, GsPmoCmitNo, PmoCmitNo, Char, 10, 0)                                                                          \
    X(s, GsPmoCmitDate, PmoCmitDate, Char, 10, 0)                                                                      \
    X(i, GiPmoCdComNo, PmoCdComNo, Int, 0, 0)                                                                          \
    X(s, GsPmoCdComName, PmoCdComName, Char, 50, 0)                                                                    \
    X(s, GsPmoGamyNo, PmoGamyNo, Char, 15, 0)                                                                          \
    X(s, GsPmoDanNo, PmoDanNo, Char, 15, 0)                                                                            \
    X(i, GiPmoCdKey, PmoCdKey, Int, 0, 0)                                                                              \
    X(i, GiPmoCdSign, PmoCdSign, Int, 0, 0)                                                                            \
    X(i, GiPmoCdSel, PmoCdSel, Int, 0, 0)                                                                              \
    X(i, GiPmoSaupChk, PmoSaupChk, Int, 0, 0)                                                                          \
    X(s, GsPmoCardMsg1, PmoCardMsg1, Char, 20, 0)                                                                      \
    X(s, GsPmoCardMsg2, PmoCardMsg2, Char, 20, 0)                                                                      \
    X(s, GsPmoCardMsg3, PmoCardMsg3, Char, 20, 0)                                                                      \
    X(s, GsPmoWrtDate, PmoWrtDate, Char, 8, 0)                                                                         \
    X(s, GsPmoWrtTime, PmoWrtTime, Char, 8, 0)                                                                         \
    X(i, GiPmoCommit, PmoCommit, Int, 0, 0)                                                                            \
    X(i, GiPmoChk, PmoChk, Int, 0, 0)                                                                                  \
    X(i, GiPmoJunsong, PmoJunsong, Int, 0, 0)                                                                          \
    X(i, GiPmoOnLineChk, PmoOnLineChk, Int, 0, 0)                                                                      \
    X(i, GiPmoSss1, PmoSss1, Int, 0, 0)                                                                                \
    X(i, GiPmoSss2, PmoSss2, Int, 0, 0)                                                                                \
    X(i, GiPmoSss3, PmoSss3, Int, 0, 0)                                                                                \
    X(i, GiPmoSss4, PmoSss4, Int, 0, 0)                                                                                \
    X(i, GiPmoSss5, PmoSss5, Int, 0, 0)                                                                                \
    X(i, GiPmoSss6, PmoSss6, Int, 0, 0)                                                                                \
    X(i, GiPmoSss7, PmoSss7, Int, 0, 0)                                                                                \
    X(i, GiPmoSss8, PmoSss8, Int, 0, 0)                                                                                \
    X(i, GiPmoSss9, PmoSss9, Int, 0, 0)                                                                                \
    X(l, GlPmoSss10, PmoSss10, BigInt, 0, 0)

// TemDepsCs: mid-day deposits, 21 columns.
#define KORVANE_COLUMNS_TemDepsCs(X)                                                                                   \
    X(i, GiTmdYear, TmdYear, Int, 0, 1)                                                                                \
    X(i, GiTmdMon, TmdMon, Int, 0, 1)                                                                                  \
    X(i, GiTmdDay, TmdDay, Int, 0, 1)                                                                                  \
    X(s, GsTmdDate, TmdDate, Char, 8, 1)                                                                               \
    X(o, GoTmdChtNo, TmdChtNo, Int, 0, 1)                                                                              \
    X(i, GiTmdPosNo, TmdPosNo, Int, 0, 0)                                                                              \
    X(c, GcTmdPsnKey, TmdPsnKey, BigInt, 0, 0)                                                                         \
    X(c, GcTmdGum, TmdGum, Money, 0, 0)                                                                                \
    X(s, GsTmdBigo, TmdBigo, Char, 30, 0)                                                                              \
    X(s, GsTmdWrtDate, TmdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsTmdWrtTime, TmdWrtTime, Char, 8, 0)                                                                         \
    X(i, GiTmdSss1, TmdSss1, Int, 0, 0)                                                                                \
    X(i, GiTmdSss2, TmdSss2, Int, 0, 0)                                                                                \
    X(i, GiTmdSss3, TmdSss3, Int, 0, 0)                                                                                \
    X(i, GiTmdSss4, TmdSss4, Int, 0, 0)                                                                                \
    X(i, GiTmdSss5, TmdSss5, Int, 0, 0)                                                                                \
    X(i, GiTmdSss6, TmdSss6, Int, 0, 0)                                                                                \
    X(i, GiTmdSss7, TmdSss7, Int, 0, 0)                                                                                \
    X(i, GiTmdSss8, TmdSss8, Int, 0, 0)                                                                                \
    X(i, GiTmdSss9, TmdSss9, Int, 0, 0)                                                                                \
    X(i, GiTmdSss10, TmdSss10, Int, 0, 0)
