// Journal tables of the POS database, and the main database's copies of held slips.
// Columns in table order; tests/journal/untDbCreateTest.cpp checks counts, keys and shared layouts.
#include "journal/untDbCreate_Tables.h"

namespace dbcreate {
namespace {
using enum db::ColumnType;
constexpr bool NN = true;   // NOT NULL
constexpr bool NL = false;  // NULL

// Slip headers (sale, held, delivery, screen output; the main database's TemChit): one layout.
// P: the three-letter column prefix.
#define KORVANE_CHIT_CS_COLUMNS(P)                                                                                     \
    {u"" P "Year", Int, 0, NN}, {u"" P "Mon", Int, 0, NN}, {u"" P "Day", Int, 0, NN}, {u"" P "Date", Char, 8, NN},     \
        {u"" P "ChtNo", Int, 0, NN}, {u"" P "No", Int, 0, NL}, {u"" P "PosNo", Int, 0, NL},                            \
        {u"" P "PsnKey", BigInt, 0, NL}, {u"" P "CstKey", BigInt, 0, NL}, {u"" P "TrsKey", BigInt, 0, NL},             \
        {u"" P "Hab", Money, 0, NL}, {u"" P "Tax", Money, 0, NL}, {u"" P "Gum", Money, 0, NL},                         \
        {u"" P "Buga", Money, 0, NL}, {u"" P "NTax", Money, 0, NL}, {u"" P "ZTax", Money, 0, NL},                      \
        {u"" P "RGum", Money, 0, NL}, {u"" P "CGum", Money, 0, NL}, {u"" P "Money", Money, 0, NL},                     \
        {u"" P "MoneyBill", Int, 0, NL}, {u"" P "MoneyBillNo", Int, 0, NL}, {u"" P "MoneyBillDate", Char, 8, NL},      \
        {u"" P "MoneySel", Int, 0, NL}, {u"" P "Dc", Money, 0, NL}, {u"" P "Card", Money, 0, NL},                      \
        {u"" P "Oisang", Money, 0, NL}, {u"" P "CSobi", Money, 0, NL}, {u"" P "JaSangpum", Money, 0, NL},              \
        {u"" P "TaSangpum", Money, 0, NL}, {u"" P "GaSel", Int, 0, NL}, {u"" P "HalSel", Int, 0, NL},                  \
        {u"" P "CstUp", Int, 0, NL}, {u"" P "CstAddGum", Money, 0, NL}, {u"" P "CstAddPnt", Money, 0, NL},             \
        {u"" P "CstNGum", Money, 0, NL}, {u"" P "CstNPnt", Money, 0, NL}, {u"" P "CstUseAbleGumWon", Money, 0, NL},    \
        {u"" P "CstUseAblePntWon", Money, 0, NL}, {u"" P "CstAddGdsGum", Money, 0, NL},                                \
        {u"" P "CstAddGdsPnt", Money, 0, NL}, {u"" P "CstPntToMoney", Money, 0, NL},                                   \
        {u"" P "CstMoneySubGum", Money, 0, NL}, {u"" P "CstMoneySubPnt", Money, 0, NL},                                \
        {u"" P "CstCoinToMoney", Money, 0, NL}, {u"" P "CstCoinAddGum", Money, 0, NL},                                 \
        {u"" P "CstCoinAddPnt", Money, 0, NL}, {u"" P "CstPntUpMulti", Money, 0, NL},                                  \
        {u"" P "CstPntUpAdd", Money, 0, NL}, {u"" P "CstPntUpCnt", Money, 0, NL}, {u"" P "TrsYMisu", Money, 0, NL},    \
        {u"" P "TrsCMisu", Money, 0, NL}, {u"" P "TrsNMisu", Money, 0, NL}, {u"" P "Card1", Money, 0, NL},             \
        {u"" P "CardNo1", Char, 16, NL}, {u"" P "CardDate1", Char, 4, NL}, {u"" P "CdGubun1", Char, 2, NL},            \
        {u"" P "CmitNo1", Char, 15, NL}, {u"" P "CmitDate1", Char, 8, NL}, {u"" P "CdComNo1", Int, 0, NL},             \
        {u"" P "CdComName1", Char, 50, NL}, {u"" P "GamyNo1", Char, 15, NL}, {u"" P "DanNo1", Char, 15, NL},           \
        {u"" P "CdKey1", Int, 0, NL}, {u"" P "CdSign1", Int, 0, NL}, {u"" P "CdSel1", Int, 0, NL},                     \
        {u"" P "Card1Msg1", Char, 20, NL}, {u"" P "Card1Msg2", Char, 20, NL}, {u"" P "Card1Msg3", Char, 20, NL},       \
        {u"" P "Card2", Money, 0, NL}, {u"" P "CardNo2", Char, 16, NL}, {u"" P "CardDate2", Char, 4, NL},              \
        {u"" P "CdGubun2", Char, 2, NL}, {u"" P "CmitNo2", Char, 15, NL}, {u"" P "CmitDate2", Char, 8, NL},            \
        {u"" P "CdComNo2", Int, 0, NL}, {u"" P "CdComName2", Char, 50, NL}, {u"" P "GamyNo2", Char, 15, NL},           \
        {u"" P "DanNo2", Char, 15, NL}, {u"" P "CdKey2", Int, 0, NL}, {u"" P "CdSign2", Int, 0, NL},                   \
        {u"" P "CdSel2", Int, 0, NL}, {u"" P "Card2Msg1", Char, 20, NL}, {u"" P "Card2Msg2", Char, 20, NL},            \
        {u"" P "Card2Msg3", Char, 20, NL}, {u"" P "Card3", Money, 0, NL}, {u"" P "CardNo3", Char, 16, NL},             \
        {u"" P "CardDate3", Char, 4, NL}, {u"" P "CdGubun3", Char, 2, NL}, {u"" P "CmitNo3", Char, 15, NL},            \
        {u"" P "CmitDate3", Char, 8, NL}, {u"" P "CdComNo3", Int, 0, NL}, {u"" P "CdComName3", Char, 50, NL},          \
        {u"" P "GamyNo3", Char, 15, NL}, {u"" P "DanNo3", Char, 15, NL}, {u"" P "CdKey3", Int, 0, NL},                 \
        {u"" P "CdSign3", Int, 0, NL}, {u"" P "CdSel3", Int, 0, NL}, {u"" P "Card3Msg1", Char, 20, NL},                \
        {u"" P "Card3Msg2", Char, 20, NL}, {u"" P "Card3Msg3", Char, 20, NL}, {u"" P "BdlSelt", Int, 0, NL},           \
        {u"" P "BdlChtNo", Int, 0, NL}, {u"" P "BdlDate", Char, 8, NL}, {u"" P "BdlPrintCnt", Int, 0, NL},             \
        {u"" P "WrtDate", Char, 8, NL}, {u"" P "WrtTime", Char, 8, NL}, {u"" P "Commit", Int, 0, NL},                  \
        {u"" P "Chk", Int, 0, NL}, {u"" P "Junsong", Int, 0, NL}, {u"" P "OnLineChk", Int, 0, NL},                     \
        {u"" P "Sss1", Int, 0, NL}, {u"" P "Sss2", Int, 0, NL}, {u"" P "Sss3", Int, 0, NL},                            \
        {u"" P "Sss4", Int, 0, NL}, {u"" P "Sss5", Int, 0, NL}, {u"" P "Sss6", Int, 0, NL},                            \
        {u"" P "Sss7", Int, 0, NL}, {u"" P "Sss8", Int, 0, NL}, {u"" P "Sss9", Int, 0, NL},                            \
        {u"" P "Sss10", Int, 0, NL},

// Slip lines (sale, held, delivery, screen output; the main database's TemGods), first part: the date.
// P: the three-letter column prefix.
#define KORVANE_GODS_CS_HEAD(P)                                                                                        \
    {u"" P "Year", Int, 0, NN}, {u"" P "Mon", Int, 0, NN}, {u"" P "Day", Int, 0, NN}, {u"" P "Date", Char, 8, NN},

// Slip lines, second part (TemGods puts its WcgPosNo between the two parts).
// P: the three-letter column prefix.
#define KORVANE_GODS_CS_TAIL(P)                                                                                        \
    {u"" P "ChtNo", Int, 0, NN}, {u"" P "SeqNo", Int, 0, NN}, {u"" P "GdsKey", BigInt, 0, NN},                         \
        {u"" P "GdsNo", BigInt, 0, NL}, {u"" P "GdsBarcode", Char, 20, NL}, {u"" P "GdsName", Char, 50, NL},           \
        {u"" P "GdsKyg", Char, 20, NL}, {u"" P "Su", Money, 0, NL}, {u"" P "MoneySu", Money, 0, NL},                   \
        {u"" P "CardSu", Money, 0, NL}, {u"" P "Danga", Money, 0, NL}, {u"" P "Hab", Money, 0, NL},                    \
        {u"" P "Panme", Money, 0, NL}, {u"" P "Bigo", Char, 10, NL}, {u"" P "MoneyGum", Money, 0, NL},                 \
        {u"" P "CardGum", Money, 0, NL}, {u"" P "Dc", Money, 0, NL}, {u"" P "Tax", Int, 0, NL},                        \
        {u"" P "ZTax", Int, 0, NL}, {u"" P "GdsCstNot", Int, 0, NL}, {u"" P "BsnNo", Int, 0, NL},                      \
        {u"" P "BsnSu", Money, 0, NL}, {u"" P "BsnGum", Money, 0, NL}, {u"" P "GdsDanga", Money, 0, NL},               \
        {u"" P "GdsMech", Money, 0, NL}, {u"" P "GdsDanga2", Money, 0, NL}, {u"" P "GdsMech2", Money, 0, NL},          \
        {u"" P "Commit", Int, 0, NL}, {u"" P "Chk", Int, 0, NL}, {u"" P "Junsong", Int, 0, NL},                        \
        {u"" P "Sss1", Int, 0, NL}, {u"" P "Sss2", Int, 0, NL}, {u"" P "Sss3", Int, 0, NL},                            \
        {u"" P "Sss4", Int, 0, NL}, {u"" P "Sss5", Int, 0, NL}, {u"" P "Sss6", Int, 0, NL},                            \
        {u"" P "Sss7", Int, 0, NL}, {u"" P "Sss8", Int, 0, NL}, {u"" P "Sss9", Int, 0, NL},                            \
        {u"" P "Sss10", Int, 0, NL},

const db::ColumnSpec kPanChitCs[] = {KORVANE_CHIT_CS_COLUMNS("Pct")};
const db::ColumnSpec kWatChitCs[] = {KORVANE_CHIT_CS_COLUMNS("Wct")};
const db::ColumnSpec kBdlChitCs[] = {KORVANE_CHIT_CS_COLUMNS("Bct")};
const db::ColumnSpec kPrtChitCs[] = {KORVANE_CHIT_CS_COLUMNS("Prt")};
const db::ColumnSpec kPanGodsCs[] = {KORVANE_GODS_CS_HEAD("Pcg") KORVANE_GODS_CS_TAIL("Pcg")};
const db::ColumnSpec kWatGodsCs[] = {KORVANE_GODS_CS_HEAD("Wcg") KORVANE_GODS_CS_TAIL("Wcg")};
const db::ColumnSpec kBdlGodsCs[] = {KORVANE_GODS_CS_HEAD("Bcg") KORVANE_GODS_CS_TAIL("Bcg")};
const db::ColumnSpec kPrtGodsCs[] = {KORVANE_GODS_CS_HEAD("Prg") KORVANE_GODS_CS_TAIL("Prg")};
const db::ColumnSpec kTemGods[] = {KORVANE_GODS_CS_HEAD("Wcg"){u"WcgPosNo", Int, 0, NL}, KORVANE_GODS_CS_TAIL("Wcg")};

const db::ColumnSpec kPanMoneyCs[] = {
    {u"PmoYear", Int, 0, NN},
    {u"PmoMon", Int, 0, NN},
    {u"PmoDay", Int, 0, NN},
    {u"PmoDate", Char, 8, NN},
    {u"PmoNo", Int, 0, NN},
    {u"PmoChtNo", Int, 0, NL},
    {u"PmoChtDate", Char, 8, NL},
    {u"PmoPosNo", Int, 0, NL},
    {u"PmoPsnKey", BigInt, 0, NL},
    {u"PmoCstKey", BigInt, 0, NL},
    {u"PmoTrsKey", BigInt, 0, NL},
    {u"PmoHab", Money, 0, NL},
    {u"PmoTax", Money, 0, NL},
    {u"PmoGum", Money, 0, NL},
    {u"PmoBuga", Money, 0, NL},
    {u"PmoNTax", Money, 0, NL},
    {u"PmoZTax", Money, 0, NL},
    {u"PmoRGum", Money, 0, NL},
    {u"PmoCGum", Money, 0, NL},
    {u"PmoMoney", Money, 0, NL},
    {u"PmoMoneyBill", Int, 0, NL},
    {u"PmoMoneyBillNo", Int, 0, NL},
    {u"PmoMoneyBillDate", Char, 8, NL},
    {u"PmoMoneySel", Int, 0, NL},
    {u"PmoDc", Money, 0, NL},
    {u"PmoCard", Money, 0, NL},
    {u"PmoOisang", Money, 0, NL},
    {u"PmoCSobi", Money, 0, NL},
    {u"PmoCardNo", Char, 40, NL},
    {u"PmoCardDate", Char, 4, NL},
    {u"PmoCdGubun", Char, 2, NL},
    {u"PmoCmitNo", Char, 10, NL},
    {u"PmoCmitDate", Char, 10, NL},
    {u"PmoCdComNo", Int, 0, NL},
    {u"PmoCdComName", Char, 50, NL},
    {u"PmoGamyNo", Char, 15, NL},
    {u"PmoDanNo", Char, 15, NL},
    {u"PmoCdKey", Int, 0, NL},
    {u"PmoCdSign", Int, 0, NL},
    {u"PmoCdSel", Int, 0, NL},
    {u"PmoSaupChk", Int, 0, NL},
    {u"PmoCardMsg1", Char, 20, NL},
    {u"PmoCardMsg2", Char, 20, NL},
    {u"PmoCardMsg3", Char, 20, NL},
    {u"PmoWrtDate", Char, 8, NL},
    {u"PmoWrtTime", Char, 8, NL},
    {u"PmoCommit", Int, 0, NL},
    {u"PmoChk", Int, 0, NL},
    {u"PmoJunsong", Int, 0, NL},
    {u"PmoOnLineChk", Int, 0, NL},
    {u"PmoSss1", Int, 0, NL},
    {u"PmoSss2", Int, 0, NL},
    {u"PmoSss3", Int, 0, NL},
    {u"PmoSss4", Int, 0, NL},
    {u"PmoSss5", Int, 0, NL},
    {u"PmoSss6", Int, 0, NL},
    {u"PmoSss7", Int, 0, NL},
    {u"PmoSss8", Int, 0, NL},
    {u"PmoSss9", Int, 0, NL},
    {u"PmoSss10", Int, 0, NL},
};

const db::ColumnSpec kTemDataCs[] = {
    {u"TemYear", Int, 0, NN},
    {u"TemMon", Int, 0, NN},
    {u"TemDay", Int, 0, NN},
    {u"TemDate", Char, 8, NN},
    {u"TemChtNo", Int, 0, NN},
    {u"TemPosNo", Int, 0, NL},
    {u"TemPsnKey", BigInt, 0, NL},
    {u"TemCnt", Int, 0, NL},
    {u"TemDanga", Money, 0, NL},
    {u"TemHab", Money, 0, NL},
    {u"TemDc", Money, 0, NL},
    {u"TemMoneyCnt", Int, 0, NL},
    {u"TemMoney", Money, 0, NL},
    {u"TemMoneyBillCnt", Int, 0, NL},
    {u"TemMoneyBill", Money, 0, NL},
    {u"TemJaSangpumCnt", Int, 0, NL},
    {u"TemJaSangpum", Money, 0, NL},
    {u"TemTaSangpumCnt", Int, 0, NL},
    {u"TemTaSangpum", Money, 0, NL},
    {u"TemCoin", Money, 0, NL},
    {u"TemPoint", Money, 0, NL},
    {u"TemCardCnt", Int, 0, NL},
    {u"TemCard", Money, 0, NL},
    {u"TemCard0Cnt", Int, 0, NL},
    {u"TemCard0", Money, 0, NL},
    {u"TemCard1Cnt", Int, 0, NL},
    {u"TemCard1", Money, 0, NL},
    {u"TemCard2Cnt", Int, 0, NL},
    {u"TemCard2", Money, 0, NL},
    {u"TemOisangCnt", Int, 0, NL},
    {u"TemOisang", Money, 0, NL},
    {u"TemCSobiCnt", Int, 0, NL},
    {u"TemCSobi", Money, 0, NL},
    {u"TemPlsCnt", Int, 0, NL},
    {u"TemPlsDanga", Money, 0, NL},
    {u"TemPlsHab", Money, 0, NL},
    {u"TemPlsDc", Money, 0, NL},
    {u"TemPlsMoneyCnt", Int, 0, NL},
    {u"TemPlsMoney", Money, 0, NL},
    {u"TemPlsMoneyBillCnt", Int, 0, NL},
    {u"TemPlsMoneyBill", Money, 0, NL},
    {u"TemPlsJaSangpumCnt", Int, 0, NL},
    {u"TemPlsJaSangpum", Money, 0, NL},
    {u"TemPlsTaSangpumCnt", Int, 0, NL},
    {u"TemPlsTaSangpum", Money, 0, NL},
    {u"TemPlsCoin", Money, 0, NL},
    {u"TemPlsPoint", Money, 0, NL},
    {u"TemPlsCardCnt", Int, 0, NL},
    {u"TemPlsCard", Money, 0, NL},
    {u"TemPlsOisangCnt", Int, 0, NL},
    {u"TemPlsOisang", Money, 0, NL},
    {u"TemPlsCSobiCnt", Int, 0, NL},
    {u"TemPlsCSobi", Money, 0, NL},
    {u"TemMnsCnt", Int, 0, NL},
    {u"TemMnsDanga", Money, 0, NL},
    {u"TemMnsHab", Money, 0, NL},
    {u"TemMnsDc", Money, 0, NL},
    {u"TemMnsMoneyCnt", Int, 0, NL},
    {u"TemMnsMoney", Money, 0, NL},
    {u"TemMnsMoneyBillCnt", Int, 0, NL},
    {u"TemMnsMoneyBill", Money, 0, NL},
    {u"TemMnsJaSangpumCnt", Int, 0, NL},
    {u"TemMnsJaSangpum", Money, 0, NL},
    {u"TemMnsTaSangpumCnt", Int, 0, NL},
    {u"TemMnsTaSangpum", Money, 0, NL},
    {u"TemMnsCoin", Money, 0, NL},
    {u"TemMnsPoint", Money, 0, NL},
    {u"TemMnsCardCnt", Int, 0, NL},
    {u"TemMnsCard", Money, 0, NL},
    {u"TemMnsOisangCnt", Int, 0, NL},
    {u"TemMnsOisang", Money, 0, NL},
    {u"TemMnsCSobiCnt", Int, 0, NL},
    {u"TemMnsCSobi", Money, 0, NL},
    {u"TemMnyInitGum", Money, 0, NL},
    {u"TemMnyInGum", Money, 0, NL},
    {u"TemMnyPlsInGum", Money, 0, NL},
    {u"TemMnyMnsInGum", Money, 0, NL},
    {u"TemMnyDpsGum", Money, 0, NL},
    {u"TemMnyDps1Gum", Money, 0, NL},
    {u"TemMnyDps1ChtNo", Int, 0, NL},
    {u"TemMnyDps1WrtDate", Char, 8, NL},
    {u"TemMnyDps1WrtTime", Char, 8, NL},
    {u"TemMnyDps2Gum", Money, 0, NL},
    {u"TemMnyDps2ChtNo", Int, 0, NL},
    {u"TemMnyDps2WrtDate", Char, 8, NL},
    {u"TemMnyDps2WrtTime", Char, 8, NL},
    {u"TemMnyDps3Gum", Money, 0, NL},
    {u"TemMnyDps3ChtNo", Int, 0, NL},
    {u"TemMnyDps3WrtDate", Char, 8, NL},
    {u"TemMnyDps3WrtTime", Char, 8, NL},
    {u"TemMnyDps4Gum", Money, 0, NL},
    {u"TemMnyDps4ChtNo", Int, 0, NL},
    {u"TemMnyDps4WrtDate", Char, 8, NL},
    {u"TemMnyDps4WrtTime", Char, 8, NL},
    {u"TemMnyDps5Gum", Money, 0, NL},
    {u"TemMnyDps5ChtNo", Int, 0, NL},
    {u"TemMnyDps5WrtDate", Char, 8, NL},
    {u"TemMnyDps5WrtTime", Char, 8, NL},
    {u"TemMnyDpsxGum", Money, 0, NL},
    {u"TemMnyNowGum", Money, 0, NL},
    {u"TemGum01", Money, 0, NL},
    {u"TemGum02", Money, 0, NL},
    {u"TemGum03", Money, 0, NL},
    {u"TemGum04", Money, 0, NL},
    {u"TemGum05", Money, 0, NL},
    {u"TemGum06", Money, 0, NL},
    {u"TemGum07", Money, 0, NL},
    {u"TemGum08", Money, 0, NL},
    {u"TemGum09", Money, 0, NL},
    {u"TemGum10", Money, 0, NL},
    {u"TemText1", Text, 0, NL},
    {u"TemText2", Text, 0, NL},
    {u"TemText3", Text, 0, NL},
    {u"TemText4", Text, 0, NL},
    {u"TemText5", Text, 0, NL},
    {u"TemBigo", Char, 30, NL},
    {u"TemStDate", Char, 8, NL},
    {u"TemStTime", Char, 8, NL},
    {u"TemWrtDate", Char, 8, NL},
    {u"TemWrtTime", Char, 8, NL},
    {u"TemSss1", Int, 0, NL},
    {u"TemSss2", Int, 0, NL},
    {u"TemSss3", Int, 0, NL},
    {u"TemSss4", Int, 0, NL},
    {u"TemSss5", Int, 0, NL},
    {u"TemSss6", Int, 0, NL},
    {u"TemSss7", Int, 0, NL},
    {u"TemSss8", Int, 0, NL},
    {u"TemSss9", Int, 0, NL},
    {u"TemSss10", Int, 0, NL},
};

const db::ColumnSpec kTemDepsCs[] = {
    {u"TmdYear", Int, 0, NN},   {u"TmdMon", Int, 0, NN},      {u"TmdDay", Int, 0, NN},       {u"TmdDate", Char, 8, NN},
    {u"TmdChtNo", Int, 0, NN},  {u"TmdPosNo", Int, 0, NL},    {u"TmdPsnKey", BigInt, 0, NL}, {u"TmdGum", Money, 0, NL},
    {u"TmdBigo", Char, 30, NL}, {u"TmdWrtDate", Char, 8, NL}, {u"TmdWrtTime", Char, 8, NL},  {u"TmdSss1", Int, 0, NL},
    {u"TmdSss2", Int, 0, NL},   {u"TmdSss3", Int, 0, NL},     {u"TmdSss4", Int, 0, NL},      {u"TmdSss5", Int, 0, NL},
    {u"TmdSss6", Int, 0, NL},   {u"TmdSss7", Int, 0, NL},     {u"TmdSss8", Int, 0, NL},      {u"TmdSss9", Int, 0, NL},
    {u"TmdSss10", Int, 0, NL},
};

const db::ColumnSpec kTemCardCs[] = {
    {u"TmcComSel", Int, 0, NL},
    {u"TmcComNo", Int, 0, NL},
    {u"TmcComName", Char, 50, NL},
    {u"TmcGum", Money, 0, NL},
};

const db::ColumnSpec kKzbCardCs[] = {
    {u"KzbSelt", Int, 0, NN}, {u"KzbDate", Char, 20, NN}, {u"KzbCmNo", Char, 20, NN}, {u"KzbBars", Char, 30, NN},
    {u"KzbSss1", Int, 0, NL}, {u"KzbSss2", Int, 0, NL},   {u"KzbSss3", Int, 0, NL},
};

}  // namespace

std::span<const db::ColumnSpec> TemDataColumns() { return kTemDataCs; }

void AddJournalTables(std::vector<TableDef>& out)
{
    // 42 PanChitCs: journal: sale slip headers
    {
        TableDef& t = AddTable(out, 42, u"PanChitCs", kPanChitCs);
        t.keys = {PrimaryKey(u"PK_PanChitCs", {u"PctYear", u"PctMon", u"PctDay", u"PctDate", u"PctChtNo"})};
        t.onMain = false;
    }
    // 43 PanGodsCs: journal: sale slip lines
    {
        TableDef& t = AddTable(out, 43, u"PanGodsCs", kPanGodsCs);
        t.keys = {
            PrimaryKey(u"PK_PanGodsCs", {u"PcgYear", u"PcgMon", u"PcgDay", u"PcgDate", u"PcgChtNo", u"PcgSeqNo"})};
        t.onMain = false;
    }
    // 44 PanMoneyCs: journal: cash-receipt approvals
    {
        TableDef& t = AddTable(out, 44, u"PanMoneyCs", kPanMoneyCs);
        t.keys = {PrimaryKey(u"PK_PanMoneyCs", {u"PmoYear", u"PmoMon", u"PmoDay", u"PmoDate", u"PmoNo"})};
        t.onMain = false;
    }
    // 45 WatChitCs: journal: held slip headers
    {
        TableDef& t = AddTable(out, 45, u"WatChitCs", kWatChitCs);
        t.keys = {PrimaryKey(u"PK_WatChitCs", {u"WctYear", u"WctMon", u"WctDay", u"WctDate", u"WctChtNo"})};
        t.onMain = false;
    }
    // 46 WatGodsCs: journal: held slip lines
    {
        TableDef& t = AddTable(out, 46, u"WatGodsCs", kWatGodsCs);
        t.keys = {
            PrimaryKey(u"PK_WatGodsCs", {u"WcgYear", u"WcgMon", u"WcgDay", u"WcgDate", u"WcgChtNo", u"WcgSeqNo"})};
        t.onMain = false;
    }
    // 47 BdlChitCs: journal: delivery slip headers
    {
        TableDef& t = AddTable(out, 47, u"BdlChitCs", kBdlChitCs);
        t.keys = {PrimaryKey(u"PK_BdlChitCs", {u"BctYear", u"BctMon", u"BctDay", u"BctDate", u"BctChtNo"})};
        t.onMain = false;
    }
    // 48 BdlGodsCs: journal: delivery slip lines
    {
        TableDef& t = AddTable(out, 48, u"BdlGodsCs", kBdlGodsCs);
        t.keys = {
            PrimaryKey(u"PK_BdlGodsCs", {u"BcgYear", u"BcgMon", u"BcgDay", u"BcgDate", u"BcgChtNo", u"BcgSeqNo"})};
        t.onMain = false;
    }
    // 49 PrtChitCs: journal: screen-output slip headers
    {
        TableDef& t = AddTable(out, 49, u"PrtChitCs", kPrtChitCs);
        t.keys = {PrimaryKey(u"PK_PrtChitCs", {u"PrtYear", u"PrtMon", u"PrtDay", u"PrtDate", u"PrtChtNo"})};
        t.onMain = false;
    }
    // 50 PrtGodsCs: journal: screen-output slip lines
    {
        TableDef& t = AddTable(out, 50, u"PrtGodsCs", kPrtGodsCs);
        t.keys = {
            PrimaryKey(u"PK_PrtGodsCs", {u"PrgYear", u"PrgMon", u"PrgDay", u"PrgDate", u"PrgChtNo", u"PrgSeqNo"})};
        t.onMain = false;
    }
    // 51 TemDataCs: journal: closing records
    {
        TableDef& t = AddTable(out, 51, u"TemDataCs", kTemDataCs);
        t.keys = {PrimaryKey(u"PK_TemDataCs", {u"TemYear", u"TemMon", u"TemDay", u"TemDate", u"TemChtNo"})};
        t.databaseCollation = Names({u"TemText1", u"TemText2", u"TemText3", u"TemText4", u"TemText5"});
        t.onMain = false;
    }
    // 52 TemDepsCs: journal: mid-day deposits
    {
        TableDef& t = AddTable(out, 52, u"TemDepsCs", kTemDepsCs);
        t.keys = {PrimaryKey(u"PK_TemDepsCs", {u"TmdYear", u"TmdMon", u"TmdDay", u"TmdDate", u"TmdChtNo"})};
        t.onMain = false;
    }
    // 53 TemCardCs: temporary: card totals of the end-of-day closing
    {
        TableDef& t = AddTable(out, 53, u"TemCardCs", kTemCardCs);
        t.temporary = true;
        t.onMain = false;
    }
    // 54 KzbCardCs: journal: scanned mobile-payment codes
    {
        TableDef& t = AddTable(out, 54, u"KzbCardCs", kKzbCardCs);
        t.keys = {PrimaryKey(u"PK_KzbCardCs", {u"KzbSelt", u"KzbDate", u"KzbCmNo"})};
        t.onMain = false;
    }

    // TemChit, TemGods (main database only): every counter's held slips of the day, copies of
    // the local held slips. A row is identified by date, counter and number.
    {
        TableDef& t = AddTable(out, 0, u"TemChit", kWatChitCs);
        t.onPos = false;
        t.keys = {PrimaryKey(u"PK_TemChit", {u"WctYear", u"WctMon", u"WctDay", u"WctPosNo", u"WctChtNo"})};
    }
    {
        TableDef& t = AddTable(out, 0, u"TemGods", kTemGods);
        t.onPos = false;
        t.keys = {PrimaryKey(u"PK_TemGods", {u"WcgYear", u"WcgMon", u"WcgDay", u"WcgPosNo", u"WcgChtNo", u"WcgSeqNo"})};
    }
}

}  // namespace dbcreate
