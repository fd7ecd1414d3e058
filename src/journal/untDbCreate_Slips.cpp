// Slip, ledger and log tables of the main database's layout (also kept on the POS database).
// Columns in table order; tests/journal/untDbCreateTest.cpp checks counts, keys and shared layouts.
#include "journal/untDbCreate_Tables.h"

namespace dbcreate {
namespace {
using enum db::ColumnType;

// Describes the column layouts of the slip, ledger and log tables and registers them as table
// definitions in a caller's vector. Each constant array lists one table's columns as name, type,
// length and nullability, and AddSlipTables passes it to AddTable with a table number and name.
// The TableDef that comes back is then completed with its primary key and, where needed, lookup
// indexes, the monthly flag and collation names. Keys and indexes refer to columns by text alone,
// so a renamed column must be changed in its array and in each key or index that names it.
const db::ColumnSpec kMipChit[] = {
    {u"MctYear", Int, 0, NN},      {u"MctMon", Int, 0, NN},        {u"MctIO", Int, 0, NN},
    {u"MctDay", Int, 0, NN},       {u"MctDate", Char, 8, NN},      {u"MctChtNo", Int, 0, NN},
    {u"MctGubun", Int, 0, NL},     {u"MctTax", Bit, 0, NL},        {u"MctCarBank", Bit, 0, NL},
    {u"MctPsnKey", BigInt, 0, NL}, {u"MctTrsKey", BigInt, 0, NL},  {u"MctBankKey", BigInt, 0, NL},
    {u"MctHab", Money, 0, NL},     {u"MctGum", Money, 0, NL},      {u"MctBuga", Money, 0, NL},
    {u"MctNtx", Money, 0, NL},     {u"MctZtax", Money, 0, NL},     {u"MctDc", Money, 0, NL},
    {u"MctJikup", Money, 0, NL},   {u"MctMiji", Money, 0, NL},     {u"MctBanpum", Money, 0, NL},
    {u"MctPason", Money, 0, NL},   {u"MctIik", Money, 0, NL},      {u"MctIrt1", Money, 0, NL},
    {u"MctIrt2", Money, 0, NL},    {u"MctChaek", Money, 0, NL},    {u"MctUnban", Money, 0, NL},
    {u"MctSangHa", Money, 0, NL},  {u"MctBillKey", BigInt, 0, NL}, {u"MctBill", Money, 0, NL},
    {u"MctJikupDt", Char, 8, NL},  {u"MctBigo1", Char, 30, NL},    {u"MctBigo2", Char, 30, NL},
    {u"MctWrtDate", Char, 8, NL},  {u"MctWrtTime", Char, 8, NL},   {u"MctSss1", Int, 0, NL},
    {u"MctSss2", Int, 0, NL},      {u"MctSss3", Int, 0, NL},       {u"MctSss4", Int, 0, NL},
    {u"MctSss5", Int, 0, NL},      {u"MctSss6", Int, 0, NL},       {u"MctSss7", Int, 0, NL},
    {u"MctSss8", Int, 0, NL},      {u"MctSss9", Int, 0, NL},       {u"MctSss10", Int, 0, NL},
};

// The key part, EctYear to EctChtNo, has the same shape as in kMipChit, but there are no amount
// columns here. The third field of an entry is a length and counts for Char columns; the other
// types carry 0.
const db::ColumnSpec kExtChit[] = {
    {u"EctYear", Int, 0, NN},       {u"EctMon", Int, 0, NN},         {u"EctIO", Int, 0, NN},
    {u"EctDay", Int, 0, NN},        {u"EctDate", Char, 8, NN},       {u"EctChtNo", Int, 0, NN},
    {u"EctSangha", Bit, 0, NL},     {u"EctPsnKey", BigInt, 0, NL},   {u"EctTrsKey", BigInt, 0, NL},
    {u"EctBankKey", BigInt, 0, NL}, {u"EctBank2Key", BigInt, 0, NL}, {u"EctBigo1", Char, 30, NL},
    {u"EctBigo2", Char, 30, NL},    {u"EctWrtDate", Char, 8, NL},    {u"EctWrtTime", Char, 8, NL},
    {u"EctSss1", Int, 0, NL},       {u"EctSss2", Int, 0, NL},        {u"EctSss3", Int, 0, NL},
    {u"EctSss4", Int, 0, NL},       {u"EctSss5", Int, 0, NL},        {u"EctSss6", Int, 0, NL},
    {u"EctSss7", Int, 0, NL},       {u"EctSss8", Int, 0, NL},        {u"EctSss9", Int, 0, NL},
    {u"EctSss10", Int, 0, NL},
};

// The slip columns McgYear to McgChtNo repeat the key of a kMipChit row, and McgSeq tells the
// lines of one slip apart. McgGdsKey is nullable and outside the key, so the same goods may stand
// on two lines of a slip as long as McgSeq differs.
const db::ColumnSpec kMipGods[] = {
    {u"McgYear", Int, 0, NN},     {u"McgMon", Int, 0, NN},       {u"McgIO", Int, 0, NN},
    {u"McgDay", Int, 0, NN},      {u"McgDate", Char, 8, NN},     {u"McgChtNo", Int, 0, NN},
    {u"McgSeq", Int, 0, NN},      {u"McgGdsKey", BigInt, 0, NL}, {u"McgSu", Money, 0, NL},
    {u"McgSu2", Money, 0, NL},    {u"McgDanga", Money, 0, NL},   {u"McgGDanga", Money, 0, NL},
    {u"McgHab", Money, 0, NL},    {u"McgGum", Money, 0, NL},     {u"McgBuga", Money, 0, NL},
    {u"McgNtx", Money, 0, NL},    {u"McgZTax", Money, 0, NL},    {u"McgPasonChk", Bit, 0, NL},
    {u"McgPDanga", Money, 0, NL}, {u"McgIik", Money, 0, NL},     {u"McgChaek", Money, 0, NL},
    {u"McgChaChk", Int, 0, NL},   {u"McgSss1", Int, 0, NL},      {u"McgSss2", Int, 0, NL},
    {u"McgSss3", Int, 0, NL},     {u"McgSss4", Int, 0, NL},      {u"McgSss5", Int, 0, NL},
};

// Follows kMipGods in its first ten columns, from the year to the second Su column, then goes
// straight to the five Sss columns. A line here therefore has no price, amount or tax column to
// copy from or into a kMipGods line.
const db::ColumnSpec kExtGods[] = {
    {u"EcgYear", Int, 0, NN},  {u"EcgMon", Int, 0, NN},   {u"EcgIO", Int, 0, NN},   {u"EcgDay", Int, 0, NN},
    {u"EcgDate", Char, 8, NN}, {u"EcgChtNo", Int, 0, NN}, {u"EcgSeq", Int, 0, NN},  {u"EcgGdsKey", BigInt, 0, NL},
    {u"EcgSu", Money, 0, NL},  {u"EcgSu2", Money, 0, NL}, {u"EcgSss1", Int, 0, NL}, {u"EcgSss2", Int, 0, NL},
    {u"EcgSss3", Int, 0, NL},  {u"EcgSss4", Int, 0, NL},  {u"EcgSss5", Int, 0, NL},
};

// After the five key columns come two blocks of 18 Money columns with matching names, GmsMi... and
// GmsMc..., which gives 5 + 18 + 18 = 41 columns. A column added to one block usually needs its
// partner in the other to keep them parallel. The ledger columns are nullable, so a reader that
// sums them must allow for null as well as zero.
const db::ColumnSpec kGdsMast[] = {
    {u"GmsYear", Int, 0, NN},        {u"GmsMon", Int, 0, NN},         {u"GmsGdsKey", BigInt, 0, NN},
    {u"GmsDay", Int, 0, NN},         {u"GmsDate", Char, 8, NN},       {u"GmsMiSu", Money, 0, NL},
    {u"GmsMiSuBapu", Money, 0, NL},  {u"GmsMiSuPaso", Money, 0, NL},  {u"GmsMiSu2", Money, 0, NL},
    {u"GmsMiSuBapu2", Money, 0, NL}, {u"GmsMiSuPaso2", Money, 0, NL}, {u"GmsMiDanga", Money, 0, NL},
    {u"GmsMiGDanga", Money, 0, NL},  {u"GmsMiHab", Money, 0, NL},     {u"GmsMiGum", Money, 0, NL},
    {u"GmsMiBuga", Money, 0, NL},    {u"GmsMiNtx", Money, 0, NL},     {u"GmsMiZTax", Money, 0, NL},
    {u"GmsMiBanpum", Money, 0, NL},  {u"GmsMiPason", Money, 0, NL},   {u"GmsMiIik", Money, 0, NL},
    {u"GmsMiChaek", Money, 0, NL},   {u"GmsMiAvIik", Money, 0, NL},   {u"GmsMcSu", Money, 0, NL},
    {u"GmsMcSuBapu", Money, 0, NL},  {u"GmsMcSuPaso", Money, 0, NL},  {u"GmsMcSu2", Money, 0, NL},
    {u"GmsMcSuBapu2", Money, 0, NL}, {u"GmsMcSuPaso2", Money, 0, NL}, {u"GmsMcDanga", Money, 0, NL},
    {u"GmsMcGDanga", Money, 0, NL},  {u"GmsMcHab", Money, 0, NL},     {u"GmsMcGum", Money, 0, NL},
    {u"GmsMcBuga", Money, 0, NL},    {u"GmsMcNtx", Money, 0, NL},     {u"GmsMcZTax", Money, 0, NL},
    {u"GmsMcBanpum", Money, 0, NL},  {u"GmsMcPason", Money, 0, NL},   {u"GmsMcIik", Money, 0, NL},
    {u"GmsMcChaek", Money, 0, NL},   {u"GmsMcAvIik", Money, 0, NL},
};

// Five key columns are followed by two blocks of 15 Money columns, the first starting at PmsMeip
// and the second at PmsMech: 5 + 15 + 15 = 35. The blocks differ in two places: PmsMiJikup and
// PmsMiMiji in the first stand where PmsMcSugum and PmsMcMisu stand in the second, so one name
// can't be derived from the other by swapping Mi for Mc.
const db::ColumnSpec kPsnMast[] = {
    {u"PmsYear", Int, 0, NN},      {u"PmsMon", Int, 0, NN},        {u"PmsPsnKey", BigInt, 0, NN},
    {u"PmsDay", Int, 0, NN},       {u"PmsDate", Char, 8, NN},      {u"PmsMeip", Money, 0, NL},
    {u"PmsMiGum", Money, 0, NL},   {u"PmsMiBuga", Money, 0, NL},   {u"PmsMiNtx", Money, 0, NL},
    {u"PmsMiZTax", Money, 0, NL},  {u"PmsMiDc", Money, 0, NL},     {u"PmsMiJikup", Money, 0, NL},
    {u"PmsMiMiji", Money, 0, NL},  {u"PmsMiBanpum", Money, 0, NL}, {u"PmsMiPason", Money, 0, NL},
    {u"PmsMiIik", Money, 0, NL},   {u"PmsMiChaek", Money, 0, NL},  {u"PmsMiAvIik", Money, 0, NL},
    {u"PmsMiUnban", Money, 0, NL}, {u"PmsMiSangHa", Money, 0, NL}, {u"PmsMech", Money, 0, NL},
    {u"PmsMcGum", Money, 0, NL},   {u"PmsMcBuga", Money, 0, NL},   {u"PmsMcNtx", Money, 0, NL},
    {u"PmsMcZTax", Money, 0, NL},  {u"PmsMcDc", Money, 0, NL},     {u"PmsMcSugum", Money, 0, NL},
    {u"PmsMcMisu", Money, 0, NL},  {u"PmsMcBanpum", Money, 0, NL}, {u"PmsMcPason", Money, 0, NL},
    {u"PmsMcIik", Money, 0, NL},   {u"PmsMcChaek", Money, 0, NL},  {u"PmsMcAvIik", Money, 0, NL},
    {u"PmsMcUnban", Money, 0, NL}, {u"PmsMcSangHa", Money, 0, NL},
};

// Matches kPsnMast column by column, with the prefix Tms for Pms and TmsTrsKey in place of
// PmsPsnKey. Keep the two arrays in step when either one changes; the totals are again 5 + 15 + 15
// = 35 columns.
const db::ColumnSpec kTrsMast[] = {
    {u"TmsYear", Int, 0, NN},      {u"TmsMon", Int, 0, NN},        {u"TmsTrsKey", BigInt, 0, NN},
    {u"TmsDay", Int, 0, NN},       {u"TmsDate", Char, 8, NN},      {u"TmsMeip", Money, 0, NL},
    {u"TmsMiGum", Money, 0, NL},   {u"TmsMiBuga", Money, 0, NL},   {u"TmsMiNtx", Money, 0, NL},
    {u"TmsMiZTax", Money, 0, NL},  {u"TmsMiDc", Money, 0, NL},     {u"TmsMiJikup", Money, 0, NL},
    {u"TmsMiMiji", Money, 0, NL},  {u"TmsMiBanpum", Money, 0, NL}, {u"TmsMiPason", Money, 0, NL},
    {u"TmsMiIik", Money, 0, NL},   {u"TmsMiChaek", Money, 0, NL},  {u"TmsMiAvIik", Money, 0, NL},
    {u"TmsMiUnban", Money, 0, NL}, {u"TmsMiSangHa", Money, 0, NL}, {u"TmsMech", Money, 0, NL},
    {u"TmsMcGum", Money, 0, NL},   {u"TmsMcBuga", Money, 0, NL},   {u"TmsMcNtx", Money, 0, NL},
    {u"TmsMcZTax", Money, 0, NL},  {u"TmsMcDc", Money, 0, NL},     {u"TmsMcSugum", Money, 0, NL},
    {u"TmsMcMisu", Money, 0, NL},  {u"TmsMcBanpum", Money, 0, NL}, {u"TmsMcPason", Money, 0, NL},
    {u"TmsMcIik", Money, 0, NL},   {u"TmsMcChaek", Money, 0, NL},  {u"TmsMcAvIik", Money, 0, NL},
    {u"TmsMcUnban", Money, 0, NL}, {u"TmsMcSangHa", Money, 0, NL},
};

// Six key columns come first, then 20 pairs of Money columns, each a name ending in Su followed by
// the same name ending in Su2, so 6 + 40 = 46 columns. Add or remove these columns in pairs to
// keep that pattern.
const db::ColumnSpec kBnkMast[] = {
    {u"BmsYear", Int, 0, NN},      {u"BmsMon", Int, 0, NN},      {u"BmsBankKey", BigInt, 0, NN},
    {u"BmsGdsKey", BigInt, 0, NN}, {u"BmsDay", Int, 0, NN},      {u"BmsDate", Char, 8, NN},
    {u"BmsMiSu", Money, 0, NL},    {u"BmsMiSu2", Money, 0, NL},  {u"BmsMcSu", Money, 0, NL},
    {u"BmsMcSu2", Money, 0, NL},   {u"BmsBiSu", Money, 0, NL},   {u"BmsBiSu2", Money, 0, NL},
    {u"BmsBoSu", Money, 0, NL},    {u"BmsBoSu2", Money, 0, NL},  {u"BmsSaSu", Money, 0, NL},
    {u"BmsSaSu2", Money, 0, NL},   {u"BmsHaSu", Money, 0, NL},   {u"BmsHaSu2", Money, 0, NL},
    {u"BmsMsbSu", Money, 0, NL},   {u"BmsMsbSu2", Money, 0, NL}, {u"BmsMswSu", Money, 0, NL},
    {u"BmsMswSu2", Money, 0, NL},  {u"BmsMcbSu", Money, 0, NL},  {u"BmsMcbSu2", Money, 0, NL},
    {u"BmsMcwSu", Money, 0, NL},   {u"BmsMcwSu2", Money, 0, NL}, {u"BmsCibSu", Money, 0, NL},
    {u"BmsCibSu2", Money, 0, NL},  {u"BmsCiwSu", Money, 0, NL},  {u"BmsCiwSu2", Money, 0, NL},
    {u"BmsDybSu", Money, 0, NL},   {u"BmsDybSu2", Money, 0, NL}, {u"BmsDywSu", Money, 0, NL},
    {u"BmsDywSu2", Money, 0, NL},  {u"BmsBpbSu", Money, 0, NL},  {u"BmsBpbSu2", Money, 0, NL},
    {u"BmsBpwSu", Money, 0, NL},   {u"BmsBpwSu2", Money, 0, NL}, {u"BmsPsbSu", Money, 0, NL},
    {u"BmsPsbSu2", Money, 0, NL},  {u"BmsPswSu", Money, 0, NL},  {u"BmsPswSu2", Money, 0, NL},
    {u"BmsSsbSu", Money, 0, NL},   {u"BmsSsbSu2", Money, 0, NL}, {u"BmsSswSu", Money, 0, NL},
    {u"BmsSswSu2", Money, 0, NL},
};

// Has the same key shape as kBnkMast, with CmsPsnKey in place of the bank key, but just four of
// its Su and Su2 pairs: Mi, Mc, Sa and Ha. That makes 6 + 8 = 14 columns.
const db::ColumnSpec kCarMast[] = {
    {u"CmsYear", Int, 0, NN},      {u"CmsMon", Int, 0, NN},     {u"CmsPsnKey", BigInt, 0, NN},
    {u"CmsGdsKey", BigInt, 0, NN}, {u"CmsDay", Int, 0, NN},     {u"CmsDate", Char, 8, NN},
    {u"CmsMiSu", Money, 0, NL},    {u"CmsMiSu2", Money, 0, NL}, {u"CmsMcSu", Money, 0, NL},
    {u"CmsMcSu2", Money, 0, NL},   {u"CmsSaSu", Money, 0, NL},  {u"CmsSaSu2", Money, 0, NL},
    {u"CmsHaSu", Money, 0, NL},    {u"CmsHaSu2", Money, 0, NL},
};

// EmsIO is part of the key, so one partner and goods pair can have a separate row for each EmsIO
// value on the same day. Seven key columns and two Su and Su2 pairs make 11 columns.
const db::ColumnSpec kExtMast[] = {
    {u"EmsYear", Int, 0, NN},      {u"EmsMon", Int, 0, NN},       {u"EmsIO", Int, 0, NN},
    {u"EmsTrsKey", BigInt, 0, NN}, {u"EmsGdsKey", BigInt, 0, NN}, {u"EmsDay", Int, 0, NN},
    {u"EmsDate", Char, 8, NN},     {u"EmsBaSu", Money, 0, NL},    {u"EmsBaSu2", Money, 0, NL},
    {u"EmsWaSu", Money, 0, NL},    {u"EmsWaSu2", Money, 0, NL},
};

// CwjWrtDate and CwjWrtTime are NN here, while the write date and time of the slip tables in this
// file are nullable. An insert into this table has to supply both, although neither belongs to the
// key.
const db::ColumnSpec kCstWnjg[] = {
    {u"CwjKey", BigInt, 0, NN},    {u"CwjYear", Int, 0, NN},     {u"CwjMon", Int, 0, NN},
    {u"CwjDay", Int, 0, NN},       {u"CwjDate", Char, 8, NN},    {u"CwjChtNo", Int, 0, NN},
    {u"CwjGdsKey", BigInt, 0, NL}, {u"CwjGods", Char, 30, NL},   {u"CwjPsn", Char, 30, NL},
    {u"CwjYPanme", Money, 0, NL},  {u"CwjYJumsu", Money, 0, NL}, {u"CwjRPanme", Money, 0, NL},
    {u"CwjPanme", Money, 0, NL},   {u"CwjJumsu", Money, 0, NL},  {u"CwjNPanme", Money, 0, NL},
    {u"CwjNJumsu", Money, 0, NL},  {u"CwjWrtDate", Char, 8, NN}, {u"CwjWrtTime", Char, 8, NN},
    {u"CwjBigo", Char, 30, NL},    {u"CwjSss1", Int, 0, NL},     {u"CwjSss2", Int, 0, NL},
    {u"CwjSss3", Int, 0, NL},      {u"CwjSss4", Int, 0, NL},     {u"CwjSss5", Int, 0, NL},
};

// PctPosNo and PctPsnKey are required but stay outside the primary key, so the slip number alone
// must be unique within a day, across counters. PctCdKey is Int while the person, partner and
// customer keys are BigInt, which matters when values are bound. Some text is narrower than in
// kPanCard: PctCardNo holds 16 against 40 and PctCdComNo 4 against 6, so a value that fits there
// may not fit here.
const db::ColumnSpec kPanChit[] = {
    {u"PctYear", Int, 0, NN},      {u"PctMon", Int, 0, NN},       {u"PctDay", Int, 0, NN},
    {u"PctDate", Char, 8, NN},     {u"PctChtNo", Int, 0, NN},     {u"PctPosNo", Int, 0, NN},
    {u"PctPsnKey", BigInt, 0, NN}, {u"PctTrsKey", BigInt, 0, NL}, {u"PctHab", Money, 0, NL},
    {u"PctTax", Money, 0, NL},     {u"PctGum", Money, 0, NL},     {u"PctBuga", Money, 0, NL},
    {u"PctNtx", Money, 0, NL},     {u"PctRGum", Money, 0, NL},    {u"PctCGum", Money, 0, NL},
    {u"PctMoney", Money, 0, NL},   {u"PctDc", Money, 0, NL},      {u"PctCard", Money, 0, NL},
    {u"PctOisang", Money, 0, NL},  {u"PctCSobi", Money, 0, NL},   {u"PctCdKey", Int, 0, NL},
    {u"PctCstKey", BigInt, 0, NL}, {u"PctCdComNo", Char, 4, NL},  {u"PctCdComName", Char, 50, NL},
    {u"PctGaSel", Int, 0, NL},     {u"PctHalSel", Int, 0, NL},    {u"PctCardNo", Char, 16, NL},
    {u"PctCardDate", Char, 4, NL}, {u"PctCdGubun", Char, 2, NL},  {u"PctCmitNo", Char, 15, NL},
    {u"PctCmitDate", Char, 8, NL}, {u"PctGamyNo", Char, 15, NL},  {u"PctWrtDate", Char, 8, NL},
    {u"PctWrtTime", Char, 8, NL},  {u"PctChk", Int, 0, NL},       {u"PctJunsong", Int, 0, NL},
    {u"pctSss1", Int, 0, NL},      {u"PctSss2", Int, 0, NL},      {u"PctSss3", Int, 0, NL},
    {u"PctSss4", Int, 0, NL},      {u"PctSss5", Int, 0, NL},
};

// PcgTax is an Int here, whereas PctTax in the slip header is Money, so the two can't be treated
// as the same kind of value. PcgGdsKey is required but not in the key; a line is identified by
// PcgSeqNo, and the same goods may appear on several lines of one slip.
const db::ColumnSpec kPanGods[] = {
    {u"PcgYear", Int, 0, NN},       {u"PcgMon", Int, 0, NN},       {u"PcgDay", Int, 0, NN},
    {u"PcgDate", Char, 8, NN},      {u"PcgChtNo", Int, 0, NN},     {u"PcgSeqNo", Int, 0, NN},
    {u"PcgGdsKey", BigInt, 0, NN},  {u"PcgSu", Money, 0, NL},      {u"PcgMoneySu", Money, 0, NL},
    {u"PcgCardSu", Money, 0, NL},   {u"PcgDanga", Money, 0, NL},   {u"PcgGum", Money, 0, NL},
    {u"PcgMoneyGum", Money, 0, NL}, {u"PcgCardGum", Money, 0, NL}, {u"PcgDc", Money, 0, NL},
    {u"PcgTax", Int, 0, NL},        {u"PcgGDanga", Money, 0, NL},  {u"PcgGMech", Money, 0, NL},
    {u"PcgGDanga2", Money, 0, NL},  {u"PcgGMech2", Money, 0, NL},  {u"PcgChk", Int, 0, NL},
    {u"PcgJunsong", Int, 0, NL},    {u"PcgSss1", Int, 0, NL},      {u"PcgSss2", Int, 0, NL},
    {u"PcgSss3", Int, 0, NL},       {u"PcgSss4", Int, 0, NL},      {u"PcgSss5", Int, 0, NL},
};

// One slip can have several rows, told apart by PclSel, which is why that column is NN and closes
// the key. The amounts PclGum01 to PclGum10 are ten fixed columns, so an eleventh amount needs a
// change of layout and not just another row.
const db::ColumnSpec kPanList[] = {
    {u"PclYear", Int, 0, NN},        {u"PclMon", Int, 0, NN},     {u"PclDay", Int, 0, NN},
    {u"PclDate", Char, 8, NN},       {u"PclChtNo", Int, 0, NN},   {u"PclPosNo", Int, 0, NN},
    {u"PclPsnKey", BigInt, 0, NN},   {u"PclSel", Int, 0, NN},     {u"PclJaSangPum", Money, 0, NL},
    {u"PclTaSangPum", Money, 0, NL}, {u"PclGum01", Money, 0, NL}, {u"PclGum02", Money, 0, NL},
    {u"PclGum03", Money, 0, NL},     {u"PclGum04", Money, 0, NL}, {u"PclGum05", Money, 0, NL},
    {u"PclGum06", Money, 0, NL},     {u"PclGum07", Money, 0, NL}, {u"PclGum08", Money, 0, NL},
    {u"PclGum09", Money, 0, NL},     {u"PclGum10", Money, 0, NL}, {u"PclSss1", Int, 0, NL},
    {u"PclSss2", Int, 0, NL},        {u"PclSss3", Int, 0, NL},    {u"PclSss4", Int, 0, NL},
    {u"PclSss5", Int, 0, NL},
};

// PcdSeqNo lets one slip carry more than one approval: a sale split over two cards takes two rows
// with the same PcdChtNo and different PcdSeqNo values. The card, approval and company columns are
// nullable, so a row can exist before or without them.
const db::ColumnSpec kPanCard[] = {
    {u"PcdYear", Int, 0, NN},     {u"PcdMon", Int, 0, NN},         {u"PcdDay", Int, 0, NN},
    {u"PcdDate", Char, 8, NN},    {u"PcdChtNo", Int, 0, NN},       {u"PcdPosNo", Int, 0, NN},
    {u"PcdSeqNo", Int, 0, NN},    {u"PcdCardNo", Char, 40, NL},    {u"PcdHalbu", Char, 2, NL},
    {u"PcdGubun", Char, 2, NL},   {u"PcdHabGum", Money, 0, NL},    {u"PcdCardGum", Money, 0, NL},
    {u"PcdMoney", Money, 0, NL},  {u"PcdCmitNo", Char, 15, NL},    {u"PcdCmitDate", Char, 8, NL},
    {u"PcdCdComNo", Char, 6, NL}, {u"PcdCdComName", Char, 50, NL}, {u"PcdGamyNo", Char, 15, NL},
    {u"PcdDanNo", Char, 15, NL},  {u"PcdWrtDate", Char, 8, NL},    {u"PcdWrtTime", Char, 8, NL},
    {u"PcdSss1", Int, 0, NL},     {u"PcdSss2", Int, 0, NL},        {u"PcdSss3", Int, 0, NL},
    {u"PcdSss4", Int, 0, NL},     {u"PcdSss5", Int, 0, NL},
};

// A receipt has its own number, PmoNo, in the key, while the sale number PmoChtNo is required but
// outside it, so several receipts may refer to one sale. The approval columns are sized
// differently from those in kPanCard: PmoCmitNo holds 10 against 15, and PmoCmitDate 10 against 8.
const db::ColumnSpec kPanMoney[] = {
    {u"PmoYear", Int, 0, NN},       {u"PmoMon", Int, 0, NN},       {u"PmoDay", Int, 0, NN},
    {u"PmoDate", Char, 8, NN},      {u"PmoNo", Int, 0, NN},        {u"PmoChtNo", Int, 0, NN},
    {u"PmoPosNo", Int, 0, NN},      {u"PmoPsnKey", BigInt, 0, NN}, {u"PmoHab", Money, 0, NL},
    {u"PmoTax", Money, 0, NL},      {u"PmoGum", Money, 0, NL},     {u"PmoBuga", Money, 0, NL},
    {u"PmoNtx", Money, 0, NL},      {u"PmoCardNo", Char, 40, NL},  {u"PmoCmitNo", Char, 10, NL},
    {u"PmoCmitDate", Char, 10, NL}, {u"PmoWrtDate", Char, 8, NL},  {u"PmoWrtTime", Char, 8, NL},
    {u"PmoJunsong", Int, 0, NL},    {u"PmoSss1", Int, 0, NL},      {u"PmoSss2", Int, 0, NL},
    {u"PmoSss3", Int, 0, NL},       {u"PmoSss4", Int, 0, NL},      {u"PmoSss5", Int, 0, NL},
};

// DlvNo identifies the delivery. DlvChtNo, DlvPosNo and DlvPsnKey are nullable, unlike their
// counterparts in the other sale tables, so a delivery can be stored with no sale number and a
// join on DlvChtNo must allow for null.
const db::ColumnSpec kDlvChit[] = {
    {u"DlvYear", Int, 0, NN},      {u"DlvMon", Int, 0, NN},       {u"DlvDay", Int, 0, NN},
    {u"DlvDate", Char, 8, NN},     {u"DlvNo", Int, 0, NN},        {u"DlvChtNo", Int, 0, NL},
    {u"DlvPosNo", Int, 0, NL},     {u"DlvPsnKey", BigInt, 0, NL}, {u"DlvBdlKey", BigInt, 0, NL},
    {u"DlvCstKey", BigInt, 0, NL}, {u"DlvHab", Money, 0, NL},     {u"DlvMoney", Money, 0, NL},
    {u"DlvCard", Money, 0, NL},    {u"DlvTax", Money, 0, NL},     {u"DlvGum", Money, 0, NL},
    {u"DlvBuga", Money, 0, NL},    {u"DlvNtx", Money, 0, NL},     {u"DlvZTax", Money, 0, NL},
    {u"DlvName", Char, 30, NL},    {u"DlvTele", Char, 20, NL},    {u"DlvPost", Char, 6, NL},
    {u"DlvJuso", Char, 50, NL},    {u"DlvWrtDate", Char, 8, NL},  {u"DlvWrtTime", Char, 8, NL},
    {u"DlvJunsong", Int, 0, NL},   {u"DlvSss1", Int, 0, NL},      {u"DlvSss2", Int, 0, NL},
    {u"DlvSss3", Int, 0, NL},      {u"DlvSss4", Int, 0, NL},      {u"DlvSss5", Int, 0, NL},
    {u"DlvSss6", Int, 0, NL},      {u"DlvSss7", Int, 0, NL},      {u"DlvSss8", Int, 0, NL},
    {u"DlvSss9", Int, 0, NL},      {u"DlvSss10", Int, 0, NL},
};

// The first ten columns are NN because all ten form the primary key. The three Text columns carry
// length 0, as their size is not given by a column length.
const db::ColumnSpec kPosLogs[] = {
    {u"PlgYear", Int, 0, NN},   {u"PlgMon", Int, 0, NN},       {u"PlgDay", Int, 0, NN},      {u"PlgDate", Char, 8, NN},
    {u"PlgChtNo", Int, 0, NN},  {u"PlgTime", Char, 8, NN},     {u"PlgNo", Int, 0, NN},       {u"PlgSeq", Int, 0, NN},
    {u"PlgPosNo", Int, 0, NN},  {u"PlgPsnKey", BigInt, 0, NN}, {u"PlgSel", Int, 0, NL},      {u"PlgText1", Text, 0, NL},
    {u"PlgText2", Text, 0, NL}, {u"PlgText3", Text, 0, NL},    {u"PlgSetDate", Char, 8, NL}, {u"PlgSss1", Int, 0, NL},
    {u"PlgSss2", Int, 0, NL},   {u"PlgSss3", Int, 0, NL},      {u"PlgSss4", Int, 0, NL},     {u"PlgSss5", Int, 0, NL},
};

}  // namespace

// Makes 19 AddTable calls, for tables 11 to 20, 29 and 34 to 41, in rising order. Each block keeps
// its reference t in a scope of its own, because a later addition to the vector may move its
// elements and leave an older reference dangling; finish one definition before adding the next.
// Nothing here checks for an earlier call, so a second call on the same vector would run all the
// additions again.
void AddSlipTables(std::vector<TableDef>& out)
{
    // 11 MipChit: back-office slip headers; not read or written
    {
        // No column count is passed and the arrays have no end marker, so the count follows from
        // the array itself. Adding an entry to kMipChit is enough to widen the table.
        TableDef& t = AddTable(out, 11, u"MipChit", kMipChit);
        // MctIO belongs to the key, so slip number 12 may occur twice on one day if MctIO differs.
        // Every column named in a key must be NN in its array, since a primary key can't hold
        // nulls.
        t.keys = {PrimaryKey(u"PK_mipchit", {u"MctYear", u"MctMon", u"MctIO", u"MctDay", u"MctDate", u"MctChtNo"})};
    }
    // 12 ExtChit: back-office slip headers; not read or written
    {
        TableDef& t = AddTable(out, 12, u"ExtChit", kExtChit);
        t.keys = {PrimaryKey(u"PK_extchit", {u"EctYear", u"EctMon", u"EctIO", u"EctDay", u"EctDate", u"EctChtNo"})};
    }
    // 13 MipGods: back-office slip lines; not read or written
    {
        TableDef& t = AddTable(out, 13, u"MipGods", kMipGods);
        // The header's six key columns plus McgSeq, so the lines of one slip share a key prefix
        // and can be found through it.
        t.keys = {PrimaryKey(u"PK_mipgods",
                             {u"McgYear", u"McgMon", u"McgIO", u"McgDay", u"McgDate", u"McgChtNo", u"McgSeq"})};
    }
    // 14 ExtGods: back-office slip lines; not read or written
    {
        TableDef& t = AddTable(out, 14, u"ExtGods", kExtGods);
        t.keys = {PrimaryKey(u"PK_extgods",
                             {u"EcgYear", u"EcgMon", u"EcgIO", u"EcgDay", u"EcgDate", u"EcgChtNo", u"EcgSeq"})};
    }
    // 15 GdsMast: goods ledger, read for stock; monthly on the main database
    {
        TableDef& t = AddTable(out, 15, u"GdsMast", kGdsMast);
        // The goods key stands before the day, so the rows of one item within a month lie next to
        // each other in key order. Reading its stock for the month needs just the first three
        // columns, not a pass over each day.
        t.keys = {PrimaryKey(u"PK_gdsmast", {u"GmsYear", u"GmsMon", u"GmsGdsKey", u"GmsDay", u"GmsDate"})};
        // The flag comes on top of the key and doesn't replace any of it: the year and month
        // columns stay in the table and lead its key.
        t.monthly = true;
    }
    // 16 PsnMast: staff ledger; not read or written
    {
        TableDef& t = AddTable(out, 16, u"PsnMast", kPsnMast);
        t.keys = {PrimaryKey(u"PK_psnmast", {u"PmsYear", u"PmsMon", u"PmsPsnKey", u"PmsDay", u"PmsDate"})};
    }
    // 17 TrsMast: partner ledger, read for balances; current month copied; monthly on the main database
    {
        TableDef& t = AddTable(out, 17, u"TrsMast", kTrsMast);
        // As in the goods ledger, the partner key comes before the day, so one partner's rows for
        // a month form a single range in the key. A balance lookup can give year, month and
        // TmsTrsKey and leave the day open.
        t.keys = {PrimaryKey(u"PK_Trsmast", {u"TmsYear", u"TmsMon", u"TmsTrsKey", u"TmsDay", u"TmsDate"})};
        t.monthly = true;
    }
    // 18 BnkMast: not read or written
    {
        TableDef& t = AddTable(out, 18, u"BnkMast", kBnkMast);
        t.keys = {
            PrimaryKey(u"PK_bnkmast", {u"BmsYear", u"BmsMon", u"BmsBankKey", u"BmsGdsKey", u"BmsDay", u"BmsDate"})};
    }
    // 19 CarMast: not read or written
    {
        TableDef& t = AddTable(out, 19, u"CarMast", kCarMast);
        t.keys = {
            PrimaryKey(u"PK_carmast", {u"CmsYear", u"CmsMon", u"CmsPsnKey", u"CmsGdsKey", u"CmsDay", u"CmsDate"})};
    }
    // 20 ExtMast: not read or written
    {
        TableDef& t = AddTable(out, 20, u"ExtMast", kExtMast);
        t.keys = {PrimaryKey(u"PK_extmast",
                             {u"EmsYear", u"EmsMon", u"EmsIO", u"EmsTrsKey", u"EmsGdsKey", u"EmsDay", u"EmsDate"})};
    }
    // 29 CstWnjg: customer ledger lines; committed only while online
    {
        TableDef& t = AddTable(out, 29, u"CstWnjg", kCstWnjg);
        // CwjKey leads here, ahead of the year, unlike the other keys in this function. The lines
        // of one CwjKey value therefore stay together across months and years.
        t.keys = {PrimaryKey(u"PK_CstWnjg", {u"CwjKey", u"CwjYear", u"CwjMon", u"CwjDay", u"CwjDate", u"CwjChtNo"})};
    }
    // 34 PanChit: sale slip headers; offline queue; monthly on the main database
    {
        TableDef& t = AddTable(out, 34, u"PanChit", kPanChit);
        // The date text sits between the day and the slip number. A search for slip 57 of 5 March
        // that leaves out PctDate can use this key just down to the day and must then go through
        // that day's slips; the first index below drops the date and leads directly to number 57.
        t.keys = {PrimaryKey(u"PK_PanChit", {u"PctYear", u"PctMon", u"PctDay", u"PctDate", u"PctChtNo"})};
        // Slips are found and numbered by year, month, day and number (the date text aside).
        // A sale is also found by its identity: the day, the counter and its write time.
        t.indexes = {LookupIndex(u"IX_PanChit_ChtNo", {u"PctYear", u"PctMon", u"PctDay", u"PctChtNo"}),
                     LookupIndex(u"IX_PanChit_Wrt", {u"PctYear", u"PctMon", u"PctDay", u"PctPosNo", u"PctWrtTime"})};
        // Tables 34 to 40 all set this flag, while table 41 does not, even though it is in the
        // offline queue too. Being queued and being monthly are separate properties.
        t.monthly = true;
    }
    // 35 PanGods: sale slip goods lines; offline queue; monthly
    {
        TableDef& t = AddTable(out, 35, u"PanGods", kPanGods);
        // PcgSeqNo comes last, so a slip with three lines has three keys that differ in that
        // column alone.
        t.keys = {PrimaryKey(u"PK_PanGods", {u"PcgYear", u"PcgMon", u"PcgDay", u"PcgDate", u"PcgChtNo", u"PcgSeqNo"})};
        // The send reads and removes a queued sale's lines by its number (the date text aside).
        t.indexes = {LookupIndex(u"IX_PanGods_ChtNo", {u"PcgYear", u"PcgMon", u"PcgDay", u"PcgChtNo"})};
        t.monthly = true;
    }
    // 36 PanList: sale slip breakdown; offline queue; monthly
    {
        TableDef& t = AddTable(out, 36, u"PanList", kPanList);
        // The counter and person are part of this key, although the slip header's key leaves them
        // out. Code that identifies a row by slip number and PclSel alone names less than the full
        // key.
        t.keys = {PrimaryKey(u"PK_PanList", {u"PclYear", u"PclMon", u"PclDay", u"PclDate", u"PclChtNo", u"PclPosNo",
                                             u"PclPsnKey", u"PclSel"})};
        // Stops at the slip number, so a single lookup gives all PclSel rows of a slip without
        // knowing the date text, counter or person.
        t.indexes = {LookupIndex(u"IX_PanList_ChtNo", {u"PclYear", u"PclMon", u"PclDay", u"PclChtNo"})};
        t.monthly = true;
    }
    // 37 PanCard: card approvals of a sale slip; offline queue; monthly
    {
        TableDef& t = AddTable(out, 37, u"PanCard", kPanCard);
        t.keys = {PrimaryKey(u"PK_PanCard",
                             {u"PcdYear", u"PcdMon", u"PcdDay", u"PcdDate", u"PcdChtNo", u"PcdPosNo", u"PcdSeqNo"})};
        // Leaves out PcdPosNo and PcdSeqNo on purpose of the lookup: one search by slip number
        // finds each approval of the sale, however many cards were used.
        t.indexes = {LookupIndex(u"IX_PanCard_ChtNo", {u"PcdYear", u"PcdMon", u"PcdDay", u"PcdChtNo"})};
        t.monthly = true;
    }
    // 38 PanMoney: cash-receipt approvals; offline queue; monthly
    {
        TableDef& t = AddTable(out, 38, u"PanMoney", kPanMoney);
        // PmoNo, not the sale's PmoChtNo, completes the key, so receipts are numbered on their own
        // within a day. That is why two lookup indexes follow, one for each number.
        t.keys = {PrimaryKey(u"PK_PanMoney", {u"PmoYear", u"PmoMon", u"PmoDay", u"PmoDate", u"PmoNo"})};
        // A receipt is sent by its own number and follows its sale's number.
        t.indexes = {LookupIndex(u"IX_PanMoney_No", {u"PmoYear", u"PmoMon", u"PmoDay", u"PmoNo"}),
                     LookupIndex(u"IX_PanMoney_ChtNo", {u"PmoYear", u"PmoMon", u"PmoDay", u"PmoChtNo"})};
        t.monthly = true;
    }
    // 39 DlvChit: delivery records; offline queue; monthly
    {
        TableDef& t = AddTable(out, 39, u"DlvChit", kDlvChit);
        t.keys = {PrimaryKey(u"PK_DlvChit", {u"DlvYear", u"DlvMon", u"DlvDay", u"DlvDate", u"DlvNo"})};
        // Goes by the delivery's own number. A search by the nullable DlvChtNo gets no help from
        // it beyond year, month and day.
        t.indexes = {LookupIndex(u"IX_DlvChit_No", {u"DlvYear", u"DlvMon", u"DlvDay", u"DlvNo"})};
        t.monthly = true;
    }
    // 40 PosLogs: event log; offline queue; monthly
    {
        TableDef& t = AddTable(out, 40, u"PosLogs", kPosLogs);
        // Time, number and sequence are all in the key because one slip can log many events, even
        // within the same PlgTime value. Two rows for the same slip and time still need a
        // different PlgNo, PlgSeq, PlgPosNo or PlgPsnKey.
        t.keys = {PrimaryKey(u"PK_PosLogs", {u"PlgYear", u"PlgMon", u"PlgDay", u"PlgDate", u"PlgChtNo", u"PlgTime",
                                             u"PlgNo", u"PlgSeq", u"PlgPosNo", u"PlgPsnKey"})};
        // An event-log row is sent by its slip, time and numbers.
        t.indexes = {LookupIndex(u"IX_PosLogs_ChtNo",
                                 {u"PlgYear", u"PlgMon", u"PlgDay", u"PlgChtNo", u"PlgTime", u"PlgNo", u"PlgSeq"})};
        t.monthly = true;
    }
    // 41 TemData: closing records; offline queue
    {
        // The columns come from a function and not from an array above, so the Tem names used in
        // the key, the index and the collation list below must match what TemDataColumns()
        // returns.
        TableDef& t = AddTable(out, 41, u"TemData", TemDataColumns());
        t.keys = {PrimaryKey(u"PK_TemData", {u"TemYear", u"TemMon", u"TemDay", u"TemDate", u"TemChtNo"})};
        // Same pattern as the slip tables: the key without its date text, so that a record can be
        // found by day and number.
        t.indexes = {LookupIndex(u"IX_TemData_ChtNo", {u"TemYear", u"TemMon", u"TemDay", u"TemChtNo"})};
        // Lists the columns by name, not by type or position. A further text column in
        // TemDataColumns() is not covered until its name is added here.
        t.databaseCollation = Names({u"TemText1", u"TemText2", u"TemText3", u"TemText4", u"TemText5"});
    }
}

}  // namespace dbcreate
