#pragma once
// Closing rows of the shop's main database (TemData): one row per end-of-day closing of a
// cashier, always written through the main connection and never split by month, so that a
// closing made while offline waits in the POS database's TemData for the data exchange.
//
// TTemDataCs is also the record of the counter's own closing table TemDataCs, which has the
// same 130 columns: the journal reuses KORVANE_COLUMNS_TemData.

#include "platform/db/Record.h"

#include <QString>

#include <span>

// The 130 columns of TemData / TemDataCs, in table order.
#define KORVANE_COLUMNS_TemData(X)                                                                                     \
    X(i, GiTemYear, TemYear, Int, 0, 1)                                                                                \
    X(i, GiTemMon, TemMon, Int, 0, 1)                                                                                  \
    X(i, GiTemDay, TemDay, Int, 0, 1)                                                                                  \
    X(s, GsTemDate, TemDate, Char, 8, 1)                                                                               \
    X(o, GoTemChtNo, TemChtNo, Int, 0, 1)                                                                              \
    X(i, GiTemPosNo, TemPosNo, Int, 0, 0)                                                                              \
    X(c, GcTemPsnKey, TemPsnKey, BigInt, 0, 0)                                                                         \
    X(i, GiTemCnt, TemCnt, Int, 0, 0)                                                                                  \
    X(c, GcTemDanga, TemDanga, Money, 0, 0)                                                                            \
    X(c, GcTemHab, TemHab, Money, 0, 0)                                                                                \
    X(c, GcTemDc, TemDc, Money, 0, 0)                                                                                  \
    X(i, GiTemMoneyCnt, TemMoneyCnt, Int, 0, 0)                                                                        \
    X(c, GcTemMoney, TemMoney, Money, 0, 0)                                                                            \
    X(i, GiTemMoneyBillCnt, TemMoneyBillCnt, Int, 0, 0)                                                                \
    X(c, GcTemMoneyBill, TemMoneyBill, Money, 0, 0)                                                                    \
    X(i, GiTemJaSangpumCnt, TemJaSangpumCnt, Int, 0, 0)                                                                \
    X(c, GcTemJaSangpum, TemJaSangpum, Money, 0, 0)                                                                    \
    X(i, GiTemTaSangpumCnt, TemTaSangpumCnt, Int, 0, 0)                                                                \
    X(c, GcTemTaSangpum, TemTaSangpum, Money, 0, 0)                                                                    \
    X(c, GcTemCoin, TemCoin, Money, 0, 0)                                                                              \
    X(c, GcTemPoint, TemPoint, Money, 0, 0)                                                                            \
    X(i, GiTemCardCnt, TemCardCnt, Int, 0, 0)                                                                          \
    X(c, GcTemCard, TemCard, Money, 0, 0)                                                                              \
    X(i, GiTemCard0Cnt, TemCard0Cnt, Int, 0, 0)                                                                        \
    X(c, GcTemCard0, TemCard0, Money, 0, 0)                                                                            \
    X(i, GiTemCard1Cnt, TemCard1Cnt, Int, 0, 0)                                                                        \
    X(c, GcTemCard1, TemCard1, Money, 0, 0)                                                                            \
    X(i, GiTemCard2Cnt, TemCard2Cnt, Int, 0, 0)                                                                        \
    X(c, GcTemCard2, TemCard2, Money, 0, 0)                                                                            \
    X(i, GiTemOisangCnt, TemOisangCnt, Int, 0, 0)                                                                      \
    X(c, GcTemOisang, TemOisang, Money, 0, 0)                                                                          \
    X(i, GiTemCSobiCnt, TemCSobiCnt, Int, 0, 0)                                                                        \
    X(c, GcTemCSobi, TemCSobi, Money, 0, 0)                                                                            \
    X(i, GiTemPlsCnt, TemPlsCnt, Int, 0, 0)                                                                            \
    X(c, GcTemPlsDanga, TemPlsDanga, Money, 0, 0)                                                                      \
    X(c, GcTemPlsHab, TemPlsHab, Money, 0, 0)                                                                          \
    X(c, GcTemPlsDc, TemPlsDc, Money, 0, 0)                                                                            \
    X(i, GiTemPlsMoneyCnt, TemPlsMoneyCnt, Int, 0, 0)                                                                  \
    X(c, GcTemPlsMoney, TemPlsMoney, Money, 0, 0)                                                                      \
    X(i, GiTemPlsMoneyBillCnt, TemPlsMoneyBillCnt, Int, 0, 0)                                                          \
    X(c, GcTemPlsMoneyBill, TemPlsMoneyBill, Money, 0, 0)                                                              \
    X(i, GiTemPlsJaSangpumCnt, TemPlsJaSangpumCnt, Int, 0, 0)                                                          \
    X(c, GcTemPlsJaSangpum, TemPlsJaSangpum, Money, 0, 0)                                                              \
    X(i, GiTemPlsTaSangpumCnt, TemPlsTaSangpumCnt, Int, 0, 0)                                                          \
    X(c, GcTemPlsTaSangpum, TemPlsTaSangpum, Money, 0, 0)                                                              \
    X(c, GcTemPlsCoin, TemPlsCoin, Money, 0, 0)                                                                        \
    X(c, GcTemPlsPoint, TemPlsPoint, Money, 0, 0)                                                                      \
    X(i, GiTemPlsCardCnt, TemPlsCardCnt, Int, 0, 0)                                                                    \
    X(c, GcTemPlsCard, TemPlsCard, Money, 0, 0)                                                                        \
    X(i, GiTemPlsOisangCnt, TemPlsOisangCnt, Int, 0, 0)                                                                \
    X(c, GcTemPlsOisang, TemPlsOisang, Money, 0, 0)                                                                    \
    X(i, GiTemPlsCSobiCnt, TemPlsCSobiCnt, Int, 0, 0)                                                                  \
    X(c, GcTemPlsCSobi, TemPlsCSobi, Money, 0, 0)                                                                      \
    X(i, GiTemMnsCnt, TemMnsCnt, Int, 0, 0)                                                                            \
    X(c, GcTemMnsDanga, TemMnsDanga, Money, 0, 0)                                                                      \
    X(c, GcTemMnsHab, TemMnsHab, Money, 0, 0)                                                                          \
    X(c, GcTemMnsDc, TemMnsDc, Money, 0, 0)                                                                            \
    X(i, GiTemMnsMoneyCnt, TemMnsMoneyCnt, Int, 0, 0)                                                                  \
    X(c, GcTemMnsMoney, TemMnsMoney, Money, 0, 0)                                                                      \
    X(i, GiTemMnsMoneyBillCnt, TemMnsMoneyBillCnt, Int, 0, 0)                                                          \
    X(c, GcTemMnsMoneyBill, TemMnsMoneyBill, Money, 0, 0)                                                              \
    X(i, GiTemMnsJaSangpumCnt, TemMnsJaSangpumCnt, Int, 0, 0)                                                          \
    X(c, GcTemMnsJaSangpum, TemMnsJaSangpum, Money, 0, 0)                                                              \
    X(i, GiTemMnsTaSangpumCnt, TemMnsTaSangpumCnt, Int, 0, 0)                                                          \
    X(c, GcTemMnsTaSangpum, TemMnsTaSangpum, Money, 0, 0)                                                              \
    X(c, GcTemMnsCoin, TemMnsCoin, Money, 0, 0)                                                                        \
    X(c, GcTemMnsPoint, TemMnsPoint, Money, 0, 0)                                                                      \
    X(i, GiTemMnsCardCnt, TemMnsCardCnt, Int, 0, 0)                                                                    \
    X(c, GcTemMnsCard, TemMnsCard, Money, 0, 0)                                                                        \
    X(i, GiTemMnsOisangCnt, TemMnsOisangCnt, Int, 0, 0)                                                                \
    X(c, GcTemMnsOisang, TemMnsOisang, Money, 0, 0)                                                                    \
    X(i, GiTemMnsCSobiCnt, TemMnsCSobiCnt, Int, 0, 0)                                                                  \
    X(c, GcTemMnsCSobi, TemMnsCSobi, Money, 0, 0)                                                                      \
    X(c, GcTemMnyInitGum, TemMnyInitGum, Money, 0, 0)                                                                  \
    X(c, GcTemMnyInGum, TemMnyInGum, Money, 0, 0)                                                                      \
    X(c, GcTemMnyPlsInGum, TemMnyPlsInGum, Money, 0, 0)                                                                \
    X(c, GcTemMnyMnsInGum, TemMnyMnsInGum, Money, 0, 0)                                                                \
    X(c, GcTemMnyDpsGum, TemMnyDpsGum, Money, 0, 0)                                                                    \
    X(c, GcTemMnyDps1Gum, TemMnyDps1Gum, Money, 0, 0)                                                                  \
    X(o, GoTemMnyDps1ChtNo, TemMnyDps1ChtNo, Int, 0, 0)                                                                \
    X(s, GsTemMnyDps1WrtDate, TemMnyDps1WrtDate, Char, 8, 0)                                                           \
    X(s, GsTemMnyDps1WrtTime, TemMnyDps1WrtTime, Char, 8, 0)                                                           \
    X(c, GcTemMnyDps2Gum, TemMnyDps2Gum, Money, 0, 0)                                                                  \
    X(o, GoTemMnyDps2ChtNo, TemMnyDps2ChtNo, Int, 0, 0)                                                                \
    X(s, GsTemMnyDps2WrtDate, TemMnyDps2WrtDate, Char, 8, 0)                                                           \
    X(s, GsTemMnyDps2WrtTime, TemMnyDps2WrtTime, Char, 8, 0)                                                           \
    X(c, GcTemMnyDps3Gum, TemMnyDps3Gum, Money, 0, 0)                                                                  \
    X(o, GoTemMnyDps3ChtNo, TemMnyDps3ChtNo, Int, 0, 0)                                                                \
    X(s, GsTemMnyDps3WrtDate, TemMnyDps3WrtDate, Char, 8, 0)                                                           \
    X(s, GsTemMnyDps3WrtTime, TemMnyDps3WrtTime, Char, 8, 0)                                                           \
    X(c, GcTemMnyDps4Gum, TemMnyDps4Gum, Money, 0, 0)                                                                  \
    X(o, GoTemMnyDps4ChtNo, TemMnyDps4ChtNo, Int, 0, 0)                                                                \
    X(s, GsTemMnyDps4WrtDate, TemMnyDps4WrtDate, Char, 8, 0)                                                           \
    X(s, GsTemMnyDps4WrtTime, TemMnyDps4WrtTime, Char, 8, 0)                                                           \
    X(c, GcTemMnyDps5Gum, TemMnyDps5Gum, Money, 0, 0)                                                                  \
    X(o, GoTemMnyDps5ChtNo, TemMnyDps5ChtNo, Int, 0, 0)                                                                \
    X(s, GsTemMnyDps5WrtDate, TemMnyDps5WrtDate, Char, 8, 0)                                                           \
    X(s, GsTemMnyDps5WrtTime, TemMnyDps5WrtTime, Char, 8, 0)                                                           \
    X(c, GcTemMnyDpsxGum, TemMnyDpsxGum, Money, 0, 0)                                                                  \
    X(c, GcTemMnyNowGum, TemMnyNowGum, Money, 0, 0)                                                                    \
    X(c, GcTemGum01, TemGum01, Money, 0, 0)                                                                            \
    X(c, GcTemGum02, TemGum02, Money, 0, 0)                                                                            \
    X(c, GcTemGum03, TemGum03, Money, 0, 0)                                                                            \
    X(c, GcTemGum04, TemGum04, Money, 0, 0)                                                                            \
    X(c, GcTemGum05, TemGum05, Money, 0, 0)                                                                            \
    X(c, GcTemGum06, TemGum06, Money, 0, 0)                                                                            \
    X(c, GcTemGum07, TemGum07, Money, 0, 0)                                                                            \
    X(c, GcTemGum08, TemGum08, Money, 0, 0)                                                                            \
    X(c, GcTemGum09, TemGum09, Money, 0, 0)                                                                            \
    X(c, GcTemGum10, TemGum10, Money, 0, 0)                                                                            \
    X(s, GsTemText1, TemText1, Text, 0, 0)                                                                             \
    X(s, GsTemText2, TemText2, Text, 0, 0)                                                                             \
    X(s, GsTemText3, TemText3, Text, 0, 0)                                                                             \
    X(s, GsTemText4, TemText4, Text, 0, 0)                                                                             \
    X(s, GsTemText5, TemText5, Text, 0, 0)                                                                             \
    X(s, GsTemBigo, TemBigo, Char, 30, 0)                                                                              \
    X(s, GsTemStDate, TemStDate, Char, 8, 0)                                                                           \
    X(s, GsTemStTime, TemStTime, Char, 8, 0)                                                                           \
    X(s, GsTemWrtDate, TemWrtDate, Char, 8, 0)                                                                         \
    X(s, GsTemWrtTime, TemWrtTime, Char, 8, 0)                                                                         \
    X(i, GiTemSss1, TemSss1, Int, 0, 0)                                                                                \
    X(i, GiTemSss2, TemSss2, Int, 0, 0)                                                                                \
    X(i, GiTemSss3, TemSss3, Int, 0, 0)                                                                                \
    X(i, GiTemSss4, TemSss4, Int, 0, 0)                                                                                \
    X(i, GiTemSss5, TemSss5, Int, 0, 0)                                                                                \
    X(i, GiTemSss6, TemSss6, Int, 0, 0)                                                                                \
    X(i, GiTemSss7, TemSss7, Int, 0, 0)                                                                                \
    X(i, GiTemSss8, TemSss8, Int, 0, 0)                                                                                \
    X(i, GiTemSss9, TemSss9, Int, 0, 0)                                                                                \
    X(i, GiTemSss10, TemSss10, Int, 0, 0)

struct TTemDataCs {
    KORVANE_COLUMNS_TemData(KORVANE_DECLARE_FIELD)
        // Cashier's number and name for display; no table column holds them, and the fill, clear
        // and insert routines of the closing rows never touch them.
        int GoTemPsnNo{};
    QString GsTemPsnName;
    // The 130 column fields only.
    static std::span<const ::db::FieldSpec<TTemDataCs>> fields();
};

// The TemData row last read by the data exchange.
inline TTemDataCs TemDataRdBuf;
// The closing row to insert.
inline TTemDataCs TemDataWrBuf;

// Copies the current row of rs into TemDataRdBuf (year, month, day and number also under the
// names xTemYear, xTemMon, xTemDay, xTemChtNo). Does not move rs. A column rs does not
// deliver raises db::DbError.
void FillTemData(const db::Recordset& rs);
// Empty every column field of the buffer; GoTemPsnNo and GsTemPsnName keep their values.
void ClearTemDataRd();
void ClearTemDataWr();
// GoTemChtNo of TemDataWrBuf := the highest closing number of its year, month and day in
// TemData on the main connection plus one (1 for a date without closings).
void NextTemChtNo();
// Numbers TemDataWrBuf afresh (NextTemChtNo) and inserts it into TemData on the main
// connection, inside the caller's transaction. When another counter takes the number first,
// the next number is tried (a bounded number of times). A buffer whose year, month or day is
// 0 is refused with db::DbError and nothing is written.
void InsertTemData();
