#pragma once
// Server slip records: the sale slip header, its goods lines, breakdown row and card
// approvals, the cash-receipt approvals, the delivery records, the event log and the customer
// ledger, as kept in the shop's sales tables (and in the counter's own copies of them while
// offline). Global read and write buffers, their clear routines, the readers and fill
// routines, the numbering, the inserts and the updates of stored slips.
//
// Conventions of every routine here:
// - The first argument `conn`, where there is one, picks the connection: 0 the main
//   connection goMainConn, any other value the POS connection goPosConn (ConnOf).
//   The updates work on the main connection only.
// - Monthly tables (PanChit, PanGods, PanList, PanCard, PanMoney, DlvChit, PosLogs) carry
//   MonthTableSuffix(conn, year, month) of the row addressed; CstCode and CstWnjg never.
// - Values travel as bound parameters; gsChtSql keeps the last statement built.
// - Readers never clear their buffer: a read that finds no row leaves it as it was; of
//   several rows the last one stays. Lines land at index line - 1 (lines 1..210), cards at
//   index slot (slots 0..4); rows outside those ranges are skipped.
// - Writers open no transaction: they run inside the caller's (db::WriteBoth), and an
//   error goes up to the caller, which rolls back. A row whose year, month or day is 0 is
//   not written.
// - Numbered inserts (InsertPanChit, InsertPanMoney, InsertDlvChit, InsertPosLogs) take the
//   next number when another counter took theirs at the same moment, a bounded number of
//   times; the number the row landed under is left in the write buffer.

#include "platform/Currency.h"
#include "platform/db/Record.h"

#include <QString>

#include <array>

// ---------------------------------------------------------------- record types
// X(kind, field, column, type, length, notNull)

// PanChit: the header of a sale slip. Key PctYear, PctMon, PctDay, PctDate, PctChtNo.
#define KORVANE_COLUMNS_PanChit(X)                                                                                     \
    X(i, GiPctYear, PctYear, Int, 0, 1)                                                                                \
    X(i, GiPctMon, PctMon, Int, 0, 1)                                                                                  \
    X(i, GiPctDay, PctDay, Int, 0, 1)                                                                                  \
    X(s, GsPctDate, PctDate, Char, 8, 1)                                                                               \
    X(o, GoPctChtNo, PctChtNo, Int, 0, 1)                                                                              \
    X(i, GiPctPosNo, PctPosNo, Int, 0, 1)                                                                              \
    X(c, GcPctPsnKey, PctPsnKey, BigInt, 0, 1)                                                                         \
    X(c, GcPctTrsKey, PctTrsKey, BigInt, 0, 0)                                                                         \
    X(c, GcPctHab, PctHab, Money, 0, 0)                                                                                \
    X(c, GcPctTax, PctTax, Money, 0, 0)                                                                                \
    X(c, GcPctGum, PctGum, Money, 0, 0)                                                                                \
    X(c, GcPctBuga, PctBuga, Money, 0, 0)                                                                              \
    X(c, GcPctNtx, PctNtx, Money, 0, 0)                                                                                \
    X(c, GcPctRGum, PctRGum, Money, 0, 0)                                                                              \
    X(c, GcPctCGum, PctCGum, Money, 0, 0)                                                                              \
    X(c, GcPctMoney, PctMoney, Money, 0, 0)                                                                            \
    X(c, GcPctDc, PctDc, Money, 0, 0)                                                                                  \
    X(c, GcPctCard, PctCard, Money, 0, 0)                                                                              \
    X(c, GcPctOisang, PctOisang, Money, 0, 0)                                                                          \
    X(c, GcPctCSobi, PctCSobi, Money, 0, 0)                                                                            \
    X(i, GiPctCdKey, PctCdKey, Int, 0, 0)                                                                              \
    X(c, GcPctCstKey, PctCstKey, BigInt, 0, 0)                                                                         \
    X(s, GsPctCdComNo, PctCdComNo, Char, 4, 0)                                                                         \
    X(s, GsPctCdComName, PctCdComName, Char, 50, 0)                                                                    \
    X(i, GiPctGaSel, PctGaSel, Int, 0, 0)                                                                              \
    X(i, GiPctHalSel, PctHalSel, Int, 0, 0)                                                                            \
    X(s, GsPctCardNo, PctCardNo, Char, 16, 0)                                                                          \
    X(s, GsPctCardDate, PctCardDate, Char, 4, 0)                                                                       \
    X(s, GsPctCdGubun, PctCdGubun, Char, 2, 0)                                                                         \
    X(s, GsPctGamyNo, PctGamyNo, Char, 15, 0)                                                                          \
    X(s, GsPctCmitNo, PctCmitNo, Char, 15, 0)                                                                          \
    X(s, GsPctCmitDate, PctCmitDate, Char, 8, 0)                                                                       \
    X(s, GsPctWrtDate, PctWrtDate, Char, 8, 0)                                                                         \
    X(s, GsPctWrtTime, PctWrtTime, Char, 8, 0)                                                                         \
    X(i, GiPctChk, PctChk, Int, 0, 0)                                                                                  \
    X(i, GiPctJunsong, PctJunsong, Int, 0, 0)                                                                          \
    X(i, GiPctSss1, PctSss1, Int, 0, 0)                                                                                \
    X(i, GiPctSss2, PctSss2, Int, 0, 0)                                                                                \
    X(i, GiPctSss3, PctSss3, Int, 0, 0)                                                                                \
    X(i, GiPctSss4, PctSss4, Int, 0, 0)                                                                                \
    X(i, GiPctSss5, PctSss5, Int, 0, 0)

// PanGods: a goods line of a sale slip. Key: the slip's five plus PcgSeqNo (field GiPcgSeq).
#define KORVANE_COLUMNS_PanGods(X)                                                                                     \
    X(i, GiPcgYear, PcgYear, Int, 0, 1)                                                                                \
    X(i, GiPcgMon, PcgMon, Int, 0, 1)                                                                                  \
    X(i, GiPcgDay, PcgDay, Int, 0, 1)                                                                                  \
    X(s, GsPcgDate, PcgDate, Char, 8, 1)                                                                               \
    X(o, GoPcgChtNo, PcgChtNo, Int, 0, 1)                                                                              \
    X(i, GiPcgSeq, PcgSeqNo, Int, 0, 1)                                                                                \
    X(c, GcPcgGdsKey, PcgGdsKey, BigInt, 0, 1)                                                                         \
    X(c, GcPcgSu, PcgSu, Money, 0, 0)                                                                                  \
    X(c, GcPcgMoneySu, PcgMoneySu, Money, 0, 0)                                                                        \
    X(c, GcPcgCardSu, PcgCardSu, Money, 0, 0)                                                                          \
    X(c, GcPcgDanga, PcgDanga, Money, 0, 0)                                                                            \
    X(c, GcPcgGum, PcgGum, Money, 0, 0)                                                                                \
    X(c, GcPcgMoneyGum, PcgMoneyGum, Money, 0, 0)                                                                      \
    X(c, GcPcgCardGum, PcgCardGum, Money, 0, 0)                                                                        \
    X(c, GcPcgDc, PcgDc, Money, 0, 0)                                                                                  \
    X(i, GiPcgTax, PcgTax, Int, 0, 0)                                                                                  \
    X(c, GcPcgGDanga, PcgGDanga, Money, 0, 0)                                                                          \
    X(c, GcPcgGDanga2, PcgGDanga2, Money, 0, 0)                                                                        \
    X(c, GcPcgGMech, PcgGMech, Money, 0, 0)                                                                            \
    X(c, GcPcgGMech2, PcgGMech2, Money, 0, 0)                                                                          \
    X(c, GcPcgChk, PcgChk, Int, 0, 0)                                                                                  \
    X(i, GiPcgJunsong, PcgJunsong, Int, 0, 0)                                                                          \
    X(i, GiPcgSss1, PcgSss1, Int, 0, 0)                                                                                \
    X(i, GiPcgSss2, PcgSss2, Int, 0, 0)                                                                                \
    X(i, GiPcgSss3, PcgSss3, Int, 0, 0)                                                                                \
    X(i, GiPcgSss4, PcgSss4, Int, 0, 0)                                                                                \
    X(i, GiPcgSss5, PcgSss5, Int, 0, 0)

// PanList: the breakdown row of a sale slip. Key: the slip's five plus PclPosNo, PclPsnKey, PclSel.
#define KORVANE_COLUMNS_PanList(X)                                                                                     \
    X(i, GiPclYear, PclYear, Int, 0, 1)                                                                                \
    X(i, GiPclMon, PclMon, Int, 0, 1)                                                                                  \
    X(i, GiPclDay, PclDay, Int, 0, 1)                                                                                  \
    X(s, GsPclDate, PclDate, Char, 8, 1)                                                                               \
    X(o, GoPclChtNo, PclChtNo, Int, 0, 1)                                                                              \
    X(i, GiPclPosNo, PclPosNo, Int, 0, 1)                                                                              \
    X(c, GcPclPsnKey, PclPsnKey, BigInt, 0, 1)                                                                         \
    X(i, GiPclSel, PclSel, Int, 0, 1)                                                                                  \
    X(c, GcPclJaSangPum, PclJaSangPum, Money, 0, 0)                                                                    \
    X(c, GcPclTaSangPum, PclTaSangPum, Money, 0, 0)                                                                    \
    X(c, GcPclGum01, PclGum01, Money, 0, 0)                                                                            \
    X(c, GcPclGum02, PclGum02, Money, 0, 0)                                                                            \
    X(c, GcPclGum03, PclGum03, Money, 0, 0)                                                                            \
    X(c, GcPclGum04, PclGum04, Money, 0, 0)                                                                            \
    X(c, GcPclGum05, PclGum05, Money, 0, 0)                                                                            \
    X(c, GcPclGum06, PclGum06, Money, 0, 0)                                                                            \
    X(c, GcPclGum07, PclGum07, Money, 0, 0)                                                                            \
    X(c, GcPclGum08, PclGum08, Money, 0, 0)                                                                            \
    X(c, GcPclGum09, PclGum09, Money, 0, 0)                                                                            \
    X(c, GcPclGum10, PclGum10, Money, 0, 0)                                                                            \
    X(i, GiPclSss1, PclSss1, Int, 0, 0)                                                                                \
    X(i, GiPclSss2, PclSss2, Int, 0, 0)                                                                                \
    X(i, GiPclSss3, PclSss3, Int, 0, 0)                                                                                \
    X(i, GiPclSss4, PclSss4, Int, 0, 0)                                                                                \
    X(i, GiPclSss5, PclSss5, Int, 0, 0)

// PanCard: a card approval of a sale slip. Key: the slip's five plus PcdPosNo, PcdSeqNo.
#define KORVANE_COLUMNS_PanCard(X)                                                                                     \
    X(i, GiPcdYear, PcdYear, Int, 0, 1)                                                                                \
    X(i, GiPcdMon, PcdMon, Int, 0, 1)                                                                                  \
    X(i, GiPcdDay, PcdDay, Int, 0, 1)                                                                                  \
    X(s, GsPcdDate, PcdDate, Char, 8, 1)                                                                               \
    X(o, GoPcdChtNo, PcdChtNo, Int, 0, 1)                                                                              \
    X(i, GiPcdPosNo, PcdPosNo, Int, 0, 1)                                                                              \
    X(i, GiPcdSeqNo, PcdSeqNo, Int, 0, 1)                                                                              \
    X(s, GsPcdCardNo, PcdCardNo, Char, 40, 0)                                                                          \
    X(s, GsPcdHalbu, PcdHalbu, Char, 2, 0)                                                                             \
    X(s, GsPcdGubun, PcdGubun, Char, 2, 0)                                                                             \
    X(c, GcPcdHabGum, PcdHabGum, Money, 0, 0)                                                                          \
    X(c, GcPcdCardGum, PcdCardGum, Money, 0, 0)                                                                        \
    X(c, GcPcdMoney, PcdMoney, Money, 0, 0)                                                                            \
    X(s, GsPcdCmitNo, PcdCmitNo, Char, 15, 0)                                                                          \
    X(s, GsPcdCmitDate, PcdCmitDate, Char, 8, 0)                                                                       \
    X(s, GsPcdCDComNo, PcdCdComNo, Char, 6, 0)                                                                         \
    X(s, GsPcdCDComName, PcdCdComName, Char, 50, 0)                                                                    \
    X(s, GsPcdGamyNo, PcdGamyNo, Char, 15, 0)                                                                          \
    X(s, GsPcdDanNo, PcdDanNo, Char, 15, 0)                                                                            \
    X(s, GsPcdWrtDate, PcdWrtDate, Char, 8, 0)                                                                         \
    X(s, GsPcdWrtTime, PcdWrtTime, Char, 8, 0)                                                                         \
    X(i, GiPcdSss1, PcdSss1, Int, 0, 0)                                                                                \
    X(i, GiPcdSss2, PcdSss2, Int, 0, 0)                                                                                \
    X(i, GiPcdSss3, PcdSss3, Int, 0, 0)                                                                                \
    X(i, GiPcdSss4, PcdSss4, Int, 0, 0)                                                                                \
    X(i, GiPcdSss5, PcdSss5, Int, 0, 0)

// PanMoney: a cash-receipt approval. Key PmoYear, PmoMon, PmoDay, PmoDate, PmoNo.
#define KORVANE_COLUMNS_PanMoney(X)                                                                                    \
    X(i, GiPmoYear, PmoYear, Int, 0, 1)                                                                                \
    X(i, GiPmoMon, PmoMon, Int, 0, 1)                                                                                  \
    X(i, GiPmoDay, PmoDay, Int, 0, 1)                                                                                  \
    X(s, GsPmoDate, PmoDate, Char, 8, 1)                                                                               \
    X(o, GoPmoNo, PmoNo, Int, 0, 1)                                                                                    \
    X(o, GoPmoChtNo, PmoChtNo, Int, 0, 1)                                                                              \
    X(i, GiPmoPosNo, PmoPosNo, Int, 0, 1)                                                                              \
    X(c, GcPmoPsnKey, PmoPsnKey, BigInt, 0, 1)                                                                         \
    X(c, GcPmoHab, PmoHab, Money, 0, 0)                                                                                \
    X(c, GcPmoTax, PmoTax, Money, 0, 0)                                                                                \
    X(c, GcPmoGum, PmoGum, Money, 0, 0)                                                                                \
    X(c, GcPmoBuga, PmoBuga, Money, 0, 0)                                                                              \
    X(c, GcPmoNtx, PmoNtx, Money, 0, 0)                                                                                \
    X(s, GsPmoCardNo, PmoCardNo, Char, 40, 0)                                                                          \
    X(s, GsPmoCmitNo, PmoCmitNo, Char, 10, 0)                                                                          \
    X(s, GsPmoCmitDate, PmoCmitDate, Char, 10, 0)                                                                      \
    X(s, GsPmoWrtDate, PmoWrtDate, Char, 8, 0)                                                                         \
    X(s, GsPmoWrtTime, PmoWrtTime, Char, 8, 0)                                                                         \
    X(i, GiPmoJunsong, PmoJunsong, Int, 0, 0)                                                                          \
    X(i, GiPmoSss1, PmoSss1, Int, 0, 0)                                                                                \
    X(i, GiPmoSss2, PmoSss2, Int, 0, 0)                                                                                \
    X(i, GiPmoSss3, PmoSss3, Int, 0, 0)                                                                                \
    X(i, GiPmoSss4, PmoSss4, Int, 0, 0)                                                                                \
    X(i, GiPmoSss5, PmoSss5, Int, 0, 0)

// DlvChit: the delivery record of a sale. Key DlvYear, DlvMon, DlvDay, DlvDate, DlvNo.
#define KORVANE_COLUMNS_DlvChit(X)                                                                                     \
    X(i, GiDlvYear, DlvYear, Int, 0, 1)                                                                                \
    X(i, GiDlvMon, DlvMon, Int, 0, 1)                                                                                  \
    X(i, GiDlvDay, DlvDay, Int, 0, 1)                                                                                  \
    X(s, GsDlvDate, DlvDate, Char, 8, 1)                                                                               \
    X(o, GoDlvNo, DlvNo, Int, 0, 1)                                                                                    \
    X(o, GoDlvChtNo, DlvChtNo, Int, 0, 0)                                                                              \
    X(i, GiDlvPosNo, DlvPosNo, Int, 0, 0)                                                                              \
    X(c, GcDlvPsnKey, DlvPsnKey, BigInt, 0, 0)                                                                         \
    X(c, GcDlvBdlKey, DlvBdlKey, BigInt, 0, 0)                                                                         \
    X(c, GcDlvCstKey, DlvCstKey, BigInt, 0, 0)                                                                         \
    X(c, GcDlvHab, DlvHab, Money, 0, 0)                                                                                \
    X(c, GcDlvMoney, DlvMoney, Money, 0, 0)                                                                            \
    X(c, GcDlvCard, DlvCard, Money, 0, 0)                                                                              \
    X(c, GcDlvTax, DlvTax, Money, 0, 0)                                                                                \
    X(c, GcDlvGum, DlvGum, Money, 0, 0)                                                                                \
    X(c, GcDlvBuga, DlvBuga, Money, 0, 0)                                                                              \
    X(c, GcDlvNtx, DlvNtx, Money, 0, 0)                                                                                \
    X(c, GcDlvZTax, DlvZTax, Money, 0, 0)                                                                              \
    X(s, GsDlvName, DlvName, Char, 30, 0)                                                                              \
    X(s, GsDlvTele, DlvTele, Char, 20, 0)                                                                              \
    X(s, GsDlvPost, DlvPost, Char, 6, 0)                                                                               \
    X(s, GsDlvJuso, DlvJuso, Char, 50, 0)                                                                              \
    X(s, GsDlvWrtDate, DlvWrtDate, Char, 8, 0)                                                                         \
    X(s, GsDlvWrtTime, DlvWrtTime, Char, 8, 0)                                                                         \
    X(i, GiDlvJunsong, DlvJunsong, Int, 0, 0)                                                                          \
    X(i, GiDlvSss1, DlvSss1, Int, 0, 0)                                                                                \
    X(i, GiDlvSss2, DlvSss2, Int, 0, 0)                                                                                \
    X(i, GiDlvSss3, DlvSss3, Int, 0, 0)                                                                                \
    X(i, GiDlvSss4, DlvSss4, Int, 0, 0)                                                                                \
    X(i, GiDlvSss5, DlvSss5, Int, 0, 0)                                                                                \
    X(i, GiDlvSss6, DlvSss6, Int, 0, 0)                                                                                \
    X(i, GiDlvSss7, DlvSss7, Int, 0, 0)                                                                                \
    X(i, GiDlvSss8, DlvSss8, Int, 0, 0)                                                                                \
    X(i, GiDlvSss9, DlvSss9, Int, 0, 0)                                                                                \
    X(i, GiDlvSss10, DlvSss10, Int, 0, 0)

// PosLogs: one entry of the event log. Key PlgYear, PlgMon, PlgDay, PlgDate, PlgChtNo,
// PlgTime, PlgNo, PlgSeq, PlgPosNo, PlgPsnKey.
#define KORVANE_COLUMNS_PosLogs(X)                                                                                     \
    X(i, GiPlgYear, PlgYear, Int, 0, 1)                                                                                \
    X(i, GiPlgMon, PlgMon, Int, 0, 1)                                                                                  \
    X(i, GiPlgDay, PlgDay, Int, 0, 1)                                                                                  \
    X(s, GsPlgDate, PlgDate, Char, 8, 1)                                                                               \
    X(o, GoPlgChtNo, PlgChtNo, Int, 0, 1)                                                                              \
    X(s, GsPlgTime, PlgTime, Char, 8, 1)                                                                               \
    X(o, GoPlgNo, PlgNo, Int, 0, 1)                                                                                    \
    X(i, GiPlgSeq, PlgSeq, Int, 0, 1)                                                                                  \
    X(i, GiPlgPosNo, PlgPosNo, Int, 0, 1)                                                                              \
    X(c, GcPlgPsnKey, PlgPsnKey, BigInt, 0, 1)                                                                         \
    X(i, GiPlgSel, PlgSel, Int, 0, 0)                                                                                  \
    X(s, GsPlgText1, PlgText1, Text, 0, 0)                                                                             \
    X(s, GsPlgText2, PlgText2, Text, 0, 0)                                                                             \
    X(s, GsPlgText3, PlgText3, Text, 0, 0)                                                                             \
    X(s, GsPlgSetDate, PlgSetDate, Char, 8, 0)                                                                         \
    X(i, GiPlgSss1, PlgSss1, Int, 0, 0)                                                                                \
    X(i, GiPlgSss2, PlgSss2, Int, 0, 0)                                                                                \
    X(i, GiPlgSss3, PlgSss3, Int, 0, 0)                                                                                \
    X(i, GiPlgSss4, PlgSss4, Int, 0, 0)                                                                                \
    X(i, GiPlgSss5, PlgSss5, Int, 0, 0)

// CstWnjg: an entry of a customer's purchase-and-points ledger. Key CwjKey, CwjYear, CwjMon,
// CwjDay, CwjDate, CwjChtNo. Never monthly.
#define KORVANE_COLUMNS_CstWnjg(X)                                                                                     \
    X(c, GcCwjKey, CwjKey, BigInt, 0, 1)                                                                               \
    X(i, GiCwjYear, CwjYear, Int, 0, 1)                                                                                \
    X(i, GiCwjMon, CwjMon, Int, 0, 1)                                                                                  \
    X(i, GiCwjDay, CwjDay, Int, 0, 1)                                                                                  \
    X(s, GsCwjDate, CwjDate, Char, 8, 1)                                                                               \
    X(o, GoCwjChtNo, CwjChtNo, Int, 0, 1)                                                                              \
    X(c, GcCwjGdsKey, CwjGdsKey, BigInt, 0, 0)                                                                         \
    X(s, GsCwjGods, CwjGods, Char, 30, 0)                                                                              \
    X(s, GsCwjPsn, CwjPsn, Char, 30, 0)                                                                                \
    X(c, GcCwjYPanme, CwjYPanme, Money, 0, 0)                                                                          \
    X(c, GcCwjYJumsu, CwjYJumsu, Money, 0, 0)                                                                          \
    X(c, GcCwjRPanme, CwjRPanme, Money, 0, 0)                                                                          \
    X(c, GcCwjPanme, CwjPanme, Money, 0, 0)                                                                            \
    X(c, GcCwjJumsu, CwjJumsu, Money, 0, 0)                                                                            \
    X(c, GcCwjNPanme, CwjNPanme, Money, 0, 0)                                                                          \
    X(c, GcCwjNJumsu, CwjNJumsu, Money, 0, 0)                                                                          \
    X(s, GsCwjWrtDate, CwjWrtDate, Char, 8, 1)                                                                         \
    X(s, GsCwjWrtTime, CwjWrtTime, Char, 8, 1)                                                                         \
    X(s, GsCwjBigo, CwjBigo, Char, 30, 0)                                                                              \
    X(i, GiCwjSss1, CwjSss1, Int, 0, 0)                                                                                \
    X(i, GiCwjSss2, CwjSss2, Int, 0, 0)                                                                                \
    X(i, GiCwjSss3, CwjSss3, Int, 0, 0)                                                                                \
    X(i, GiCwjSss4, CwjSss4, Int, 0, 0)                                                                                \
    X(i, GiCwjSss5, CwjSss5, Int, 0, 0)

KORVANE_RECORD(TPanChit, KORVANE_COLUMNS_PanChit)
KORVANE_RECORD(TPanGods, KORVANE_COLUMNS_PanGods)
KORVANE_RECORD(TPanList, KORVANE_COLUMNS_PanList)
KORVANE_RECORD(TPanCard, KORVANE_COLUMNS_PanCard)
KORVANE_RECORD(TPanMoney, KORVANE_COLUMNS_PanMoney)
KORVANE_RECORD(TDlvChit, KORVANE_COLUMNS_DlvChit)
KORVANE_RECORD(TPosLogs, KORVANE_COLUMNS_PosLogs)
KORVANE_RECORD(TCstWnjg, KORVANE_COLUMNS_CstWnjg)

// ---------------------------------------------------------------- buffers

// Lines of a slip (index = line number - 1) and card slots (index = slot).
inline constexpr int kPanGodsLines = 210;
inline constexpr int kPanCardSlots = 5;

inline TPanChit PanChitRdBuf;
inline std::array<TPanGods, kPanGodsLines> PanGodsRdBuf;
inline TPanList PanListRdBuf;
inline std::array<TPanCard, kPanCardSlots> PanCardRdBuf;
inline TPanMoney PanMoneyRdBuf;
inline TDlvChit DlvChitRdBuf;
inline TPosLogs PosLogsRdBuf;

inline TPanChit PanChitWrBuf;
inline std::array<TPanGods, kPanGodsLines> PanGodsWrBuf;
inline TPanList PanListWrBuf;
inline std::array<TPanCard, kPanCardSlots> PanCardWrBuf;
inline TPanMoney PanMoneyWrBuf;
inline TDlvChit DlvChitWrBuf;
inline TPosLogs PosLogsWrBuf;

// The customer-ledger entry (filled and written by the local slip journal).
inline TCstWnjg CstWnjgBuf;

// The last statement built by a routine of this unit (with its "?" placeholders).
inline QString gsChtSql;

// ---------------------------------------------------------------- clear routines
// Every text empty, every number 0; the array buffers for all their entries.

void ClearPanChitRd();
void ClearPanGodsRd();
void ClearPanListRd();
void ClearPanCardRd();
void ClearPanMoneyRd();
void ClearDlvChitRd();
void ClearPosLogsRd();
void ClearPanChitWr();
void ClearPanGodsWr();
void ClearPanListWr();
void ClearPanCardWr();
void ClearPanMoneyWr();
void ClearDlvChitWr();
void ClearPosLogsWr();

// ---------------------------------------------------------------- readers

// The stored header of a slip into PanChitRdBuf.
void ReadPanChit(int conn, int year, int mon, int day, int chtNo);
// Each stored goods line of the slip into PanGodsRdBuf[line - 1].
void ReadPanGods(int conn, int year, int mon, int day, int chtNo);
// The slip's breakdown row of kind 0 into PanListRdBuf (of several, the last in key order).
void ReadPanList(int conn, int year, int mon, int day, int chtNo);
// Each stored card approval of the slip into PanCardRdBuf[slot].
void ReadPanCard(int conn, int year, int mon, int day, int chtNo);
// Number of stored headers with that date (YYYYMMDD; a missing or malformed part reads 0)
// and number. No buffer changes.
int CountPanChit(int conn, const QString& date8, int chtNo);

// Fill routines: the current row of the caller's recordset into the read buffer. Columns are
// found by their own name or by "x" + name. A missing column, or a recordset at its end,
// raises db::DbError.
void FillPanChit(const db::Recordset& rs);
void FillPanList(const db::Recordset& rs);
void FillPanMoney(const db::Recordset& rs);
void FillDlvChit(const db::Recordset& rs);
void FillPosLogs(const db::Recordset& rs);
// Every row from the current one to the end (the recordset ends at its end).
void FillPanGods(db::Recordset& rs);
void FillPanCard(db::Recordset& rs);

// ---------------------------------------------------------------- numbering and inserts

// Raises GoPctChtNo of PanChitWrBuf to the first number, from the one there, that no PanChit
// row of the buffer's year, month and day holds.
void FindFreePanChitNo(int conn);
// Inserts PanChitWrBuf. When another counter holds the number (at the insert), the chit takes
// the next free one; GoPctChtNo, and the chit number of every line, card and breakdown entry
// of the write buffers that carried the old key, then hold the number it landed under.
void InsertPanChit(int conn);
// Inserts each entry of PanGodsWrBuf with a nonzero date, in index order (several entries
// per statement).
void InsertPanGods(int conn);
// Inserts PanListWrBuf.
void InsertPanList(int conn);
// When GcPctCstKey of PanChitWrBuf is not 0: one more visit, GcPclGum01 more purchase and
// GcPclGum02 more points on that CstCode row, last purchase date GsPclDate.
void AddCstSaleTotals(int conn);
// Inserts each entry of PanCardWrBuf with a nonzero date, in index order.
void InsertPanCard(int conn);
// GoPmoNo of PanMoneyWrBuf := the day's highest cash-receipt number + 1 (1 for the first).
void NextPanMoneyNo(int conn);
// Numbers and inserts PanMoneyWrBuf. The numbering counts the rows of the row's own date
// (year, month, day and date text, the lead of the table's key), and so for the others.
void InsertPanMoney(int conn);
// GoDlvNo of DlvChitWrBuf := the day's highest delivery number + 1 (1 for the first).
void NextDlvChitNo(int conn);
// Numbers and inserts DlvChitWrBuf.
void InsertDlvChit(int conn);
// GiPlgSeq of PosLogsWrBuf := the highest sequence of its event key + 1.
void NextPosLogsSeq(int conn);
// Number of PosLogs rows with the buffer's event key and sequence.
int PosLogsSeqExists(int conn);
// Numbers the sequence and inserts PosLogsWrBuf (a sequence taken meanwhile: the next one).
void InsertPosLogs(int conn);

// ---------------------------------------------------------------- updates of a stored chit
// The chit is the one whose year, month, day and number stand in PanChitWrBuf; main
// connection only.

// Every non-key column of the chit's PanChit row from PanChitWrBuf (PctDate stays).
void UpdatePanChit();
// Deletes every PanList row of the chit, then InsertPanList(0).
void ReplacePanList();
// Deletes every PanCard row of the chit, then InsertPanCard(0).
void ReplacePanCard();
// PctJunsong := junsong and PctSss5 := sss5 on the chit's PanChit row.
void SetPanChitJunsong(int junsong, int sss5);

// The closing rows of the same unit.
#include "records/untChtType_Closing.h"
