// Master, settings and code tables of both databases.
// Columns in table order; tests/journal/untDbCreateTest.cpp checks counts, keys and shared layouts.
#include "journal/untDbCreate_Tables.h"

namespace dbcreate {
namespace {
using enum db::ColumnType;

// Last purchase and sale price rows (GdsLmip, GdsLmch): one layout, two prefixes.
// P: the three-letter column prefix.
#define KORVANE_GDS_LM_COLUMNS(P)                                                                                      \
    {u"" P "Key", BigInt, 0, NN}, {u"" P "TrsKey", BigInt, 0, NN}, {u"" P "Date", Char, 8, NL},                        \
        {u"" P "ChtNo", Int, 0, NL}, {u"" P "Seq", Int, 0, NL}, {u"" P "Danga", Money, 0, NL},                         \
        {u"" P "Sss1", Int, 0, NL}, {u"" P "Sss2", Int, 0, NL}, {u"" P "Sss3", Int, 0, NL},                            \
        {u"" P "Sss4", Int, 0, NL}, {u"" P "Sss5", Int, 0, NL},

// Each column name is built by joining adjacent literals: u"" "Lmi" "Key" becomes u"LmiKey". The
// prefix therefore has to be passed as a plain literal in quotes, not as a variable. The macro
// ends in a comma, which an initializer list accepts.
const db::ColumnSpec kGdsLmip[] = {KORVANE_GDS_LM_COLUMNS("Lmi")};
// Sharing the macro keeps the two layouts equal, so a column added there lands in both tables at
// the same position. The key definitions in AddMasterTables spell out LmiKey and LmcKey by hand
// and do not follow a change of prefix.
const db::ColumnSpec kGdsLmch[] = {KORVANE_GDS_LM_COLUMNS("Lmc")};

// In these rows the third value is the width of a Char column; types without a length carry 0. The
// goods key is required here, while the kind number may be null.
const db::ColumnSpec kBarCode[] = {
    {u"BarBarcode", Char, 20, NN},
    {u"BarGubun", Int, 0, NL},
    {u"BarGdsKey", BigInt, 0, NN},
};

// ComName is the one required column; even ComNo may be null. The table gets no key below, so its
// definition does not itself hold it to a single row.
const db::ColumnSpec kComCode[] = {
    {u"ComNo", Int, 0, NL},         {u"ComName", Char, 30, NN},   {u"ComPsn", Char, 20, NL},
    {u"ComSaupNo", Char, 10, NL},   {u"ComSaupChk", Char, 2, NL}, {u"ComUptae", Char, 20, NL},
    {u"ComJongmok", Char, 30, NL},  {u"ComGubun", Char, 10, NL},  {u"ComPost", Char, 6, NL},
    {u"ComAddr", Char, 50, NL},     {u"ComTel", Char, 20, NL},    {u"ComFax", Char, 20, NL},
    {u"ComHomePage", Char, 30, NL}, {u"ComEMail", Char, 30, NL},  {u"ComHp", Char, 20, NL},
    {u"ComBank", Char, 20, NL},     {u"ComBankNo", Char, 30, NL}, {u"ComBankPsn", Char, 20, NL},
    {u"ComPrtName", Char, 30, NL},  {u"ComDay", Char, 8, NL},     {u"ComBigo1", Char, 30, NL},
    {u"ComBigo2", Char, 30, NL},
};

// Only GcdKey and GcdNo are required, and each has a key of its own below. The four barcode
// columns share one width, each with a two-character Chk column after it. BarGdsKey and BssNo2
// hold goods keys too, also as BigInt, so a change to the type of GcdKey has to reach them as
// well.
const db::ColumnSpec kGdsCode[] = {
    {u"GcdKey", BigInt, 0, NN},        {u"GcdNo", BigInt, 0, NN},         {u"GcdName", Char, 50, NL},
    {u"GcdKyg", Char, 20, NL},         {u"GcdDanwi", Char, 10, NL},       {u"GcdJung", Money, 0, NL},
    {u"GcdLabel", Char, 20, NL},       {u"GcdBarcode", Char, 20, NL},     {u"GcdBarcdChk", Char, 2, NL},
    {u"GcdBoxBarcode", Char, 20, NL},  {u"GcdBoxBarcdChk", Char, 2, NL},  {u"GcdMBoxBarcode", Char, 20, NL},
    {u"GcdMBoxBarcdChk", Char, 2, NL}, {u"GcdBBoxBarcode", Char, 20, NL}, {u"GcdBBoxBarcdChk", Char, 2, NL},
    {u"GcdBoxSu", Money, 0, NL},       {u"GcdMBoxSu", Money, 0, NL},      {u"GcdBBoxSu", Money, 0, NL},
    {u"GcdBoxChk", Bit, 0, NL},        {u"GcdMBoxChk", Bit, 0, NL},       {u"GcdBBoxChk", Bit, 0, NL},
    {u"GcdCompNo", Char, 10, NL},      {u"GcdPBoxNo", Char, 10, NL},      {u"GcdPBoxSel", Int, 0, NL},
    {u"GcdMeip", Money, 0, NL},        {u"GcdDanga", Money, 0, NL},       {u"GcdMeip2", Money, 0, NL},
    {u"GcdDanga2", Money, 0, NL},      {u"GcdMeip3", Money, 0, NL},       {u"GcdDanga3", Money, 0, NL},
    {u"GcdBoxDanga", Money, 0, NL},    {u"GcdMBoxDanga", Money, 0, NL},   {u"GcdBBoxDanga", Money, 0, NL},
    {u"GcdSaleDGSel", Int, 0, NL},     {u"GcdSaleDanga", Money, 0, NL},   {u"GcdTax", Int, 0, NL},
    {u"GcdZTax", Int, 0, NL},          {u"GcdYsIrt", Money, 0, NL},       {u"GcdMech", Money, 0, NL},
    {u"GcdMech2", Money, 0, NL},       {u"GcdMech3", Money, 0, NL},       {u"GcdBoxMech", Money, 0, NL},
    {u"GcdMBoxMech", Money, 0, NL},    {u"GcdBBoxMech", Money, 0, NL},    {u"GcdSpMech", Money, 0, NL},
    {u"GcdSpMech2", Money, 0, NL},     {u"GcdSpMech3", Money, 0, NL},     {u"GcdSome", Money, 0, NL},
    {u"GcdSome2", Money, 0, NL},       {u"GcdSel1", Int, 0, NL},          {u"GcdSel2", Int, 0, NL},
    {u"GcdSel3", Int, 0, NL},          {u"GcdPSel1", Int, 0, NL},         {u"GcdPSel2", Int, 0, NL},
    {u"GcdPSel3", Int, 0, NL},         {u"GcdPSel4", Int, 0, NL},         {u"GcdCmsSu", Int, 0, NL},
    {u"GcdMulryu", Int, 0, NL},        {u"GcdAvJego", Money, 0, NL},      {u"GcdAvBank", Money, 0, NL},
    {u"GcdAvMejang", Money, 0, NL},    {u"GcdMeipKey", BigInt, 0, NL},    {u"GcdJejoKey", BigInt, 0, NL},
    {u"GcdBmn1Key", BigInt, 0, NL},    {u"GcdBmn2Key", BigInt, 0, NL},    {u"GcdBmn3Key", BigInt, 0, NL},
    {u"GcdLocateKey", BigInt, 0, NL},  {u"GcdManageKey", BigInt, 0, NL},  {u"GcdBankKey", BigInt, 0, NL},
    {u"GcdStDate", Char, 8, NL},       {u"GcdEdDate", Char, 8, NL},       {u"GcdInDate", Char, 8, NL},
    {u"GcdUpDate", Char, 8, NL},       {u"GcdSaleSel", Int, 0, NL},       {u"GcdStDtSale", Char, 8, NL},
    {u"GcdStTmSale", Char, 8, NL},     {u"GcdEdDtSale", Char, 8, NL},     {u"GcdEdTmSale", Char, 8, NL},
    {u"GcdSaleGbn1", Int, 0, NL},      {u"GcdSaleGbn2", Int, 0, NL},      {u"GcdStTmSale1", Char, 8, NL},
    {u"GcdEdTmSale1", Char, 8, NL},    {u"GcdSaleGbn11", Int, 0, NL},     {u"GcdSaleGbn12", Int, 0, NL},
    {u"GcdStTmSale2", Char, 8, NL},    {u"GcdEdTmSale2", Char, 8, NL},    {u"GcdSaleGbn21", Int, 0, NL},
    {u"GcdSaleGbn22", Int, 0, NL},     {u"GcdStTmSale3", Char, 8, NL},    {u"GcdEdTmSale3", Char, 8, NL},
    {u"GcdSaleGbn31", Int, 0, NL},     {u"GcdSaleGbn32", Int, 0, NL},     {u"GcdSalega", Money, 0, NL},
    {u"GcdBoxSalega", Money, 0, NL},   {u"GcdMBoxSalega", Money, 0, NL},  {u"GcdBBoxSalega", Money, 0, NL},
    {u"GcdBigo1", Char, 30, NL},       {u"GcdGongBng", Money, 0, NL},     {u"GcdFirstIn", Char, 8, NL},
    {u"GcdFirstOut", Char, 8, NL},     {u"GcdLastIn", Char, 8, NL},       {u"GcdLastOut", Char, 8, NL},
    {u"GcdLastMiChg", Char, 8, NL},    {u"GcdLastMcChg", Char, 8, NL},    {u"GcdBigo2", Char, 30, NL},
    {u"GcdWrtDate", Char, 8, NL},      {u"GcdWrtTime", Char, 8, NL},      {u"GcdSss1", Int, 0, NL},
    {u"GcdSss2", Int, 0, NL},          {u"GcdSss3", Int, 0, NL},          {u"GcdSss4", Int, 0, NL},
    {u"GcdSss5", Int, 0, NL},          {u"GcdSss6", Int, 0, NL},          {u"GcdSss7", Int, 0, NL},
    {u"GcdSss8", Int, 0, NL},          {u"GcdSss9", Int, 0, NL},          {u"GcdSss10", Int, 0, NL},
};

// GabKey is both the link to the goods and the whole identity of the row; there is no separate row
// number. The other columns may be null, so a reader has to expect a row without figures.
const db::ColumnSpec kGdsAbcd[] = {
    {u"GabKey", BigInt, 0, NN}, {u"GabDegree", Char, 4, NL}, {u"GabOdr1", Money, 0, NL}, {u"GabOdr2", Money, 0, NL},
    {u"GabPSu", Money, 0, NL},  {u"GabPGum", Money, 0, NL},  {u"GabPIik", Money, 0, NL}, {u"GabSss1", Int, 0, NL},
    {u"GabSss2", Int, 0, NL},   {u"GabSss3", Int, 0, NL},    {u"GabSss4", Int, 0, NL},   {u"GabSss5", Int, 0, NL},
};

// Four names start with a small letter: pcdBuru1Key to pcdBuru3Key and pcdSss1. Take the spelling
// from this list and not from the pattern, since a case-sensitive comparison of names would tell
// PcdSss1 from pcdSss1.
const db::ColumnSpec kPsnCode[] = {
    {u"PcdKey", BigInt, 0, NN},      {u"PcdNo", BigInt, 0, NN},         {u"PcdName", Char, 30, NL},
    {u"PcdHanja", Char, 20, NL},     {u"PcdJumin", Char, 13, NL},       {u"PcdJuminChk", Char, 2, NL},
    {u"PcdEmail", Char, 30, NL},     {u"PcdBirthSel", Char, 1, NL},     {u"PcdBirth", Char, 8, NL},
    {u"PcdWife", Char, 30, NL},      {u"PcdWifeBirthSel", Char, 1, NL}, {u"PcdWifeBirth", Char, 8, NL},
    {u"PcdMarryDate", Char, 8, NL},  {u"PcdBuseo", Char, 20, NL},       {u"PcdJickcheck", Char, 20, NL},
    {u"PcdPost", Char, 6, NL},       {u"PcdJuso", Char, 50, NL},        {u"PcdOrgJuso", Char, 50, NL},
    {u"PcdTele1", Char, 20, NL},     {u"PcdTele2", Char, 20, NL},       {u"PcdMbTele", Char, 20, NL},
    {u"PcdYComp", Char, 30, NL},     {u"PcdHakryuk", Char, 20, NL},     {u"PcdJungong", Char, 20, NL},
    {u"PcdMyonho", Char, 20, NL},    {u"PcdBlood", Char, 10, NL},       {u"PcdLive", Char, 10, NL},
    {u"PcdFamily", Int, 0, NL},      {u"PcdCarNumber", Char, 20, NL},   {u"PcdSangcha", Bit, 0, NL},
    {u"PcdBank", Char, 20, NL},      {u"PcdBankNo", Char, 30, NL},      {u"PcdBankPsn", Char, 20, NL},
    {u"PcdSel1", Int, 0, NL},        {u"PcdSel2", Int, 0, NL},          {u"PcdSel3", Int, 0, NL},
    {u"PcdGrubKey", BigInt, 0, NL},  {u"pcdBuru1Key", BigInt, 0, NL},   {u"pcdBuru2Key", BigInt, 0, NL},
    {u"pcdBuru3Key", BigInt, 0, NL}, {u"PcdStDate", Char, 8, NL},       {u"PcdEdDate", Char, 8, NL},
    {u"PcdOutBigo", Char, 30, NL},   {u"PcdInDate", Char, 8, NL},       {u"PcdUpDate", Char, 8, NL},
    {u"PcdBigo1", Char, 30, NL},     {u"PcdBigo2", Char, 30, NL},       {u"PcdWrtDate", Char, 8, NL},
    {u"PcdWrtTime", Char, 8, NL},    {u"pcdSss1", Int, 0, NL},          {u"PcdSss2", Int, 0, NL},
    {u"PcdSss3", Int, 0, NL},        {u"PcdSss4", Int, 0, NL},          {u"PcdSss5", Int, 0, NL},
    {u"PcdSss6", Int, 0, NL},        {u"PcdSss7", Int, 0, NL},          {u"PcdSss8", Int, 0, NL},
    {u"PcdSss9", Int, 0, NL},        {u"PcdSss10", Int, 0, NL},
};

// TcdIO may be null and is part of neither key, so partner numbers are unique over the whole
// table: rows with TcdIO 1 and 2 cannot both have TcdNo 5. As with the staff columns, tcdBuru1Key
// to tcdBuru3Key start with a small letter.
const db::ColumnSpec kTrsCode[] = {
    {u"TcdKey", BigInt, 0, NN},       {u"TcdIO", Int, 0, NL},          {u"TcdNo", BigInt, 0, NN},
    {u"TcdName", Char, 30, NL},       {u"TcdPsn", Char, 20, NL},       {u"TcdHanja", Char, 20, NL},
    {u"TcdJumin", Char, 13, NL},      {u"TcdJuminChk", Char, 2, NL},   {u"TcdDepyo", Char, 20, NL},
    {u"TcdHomePage", Char, 30, NL},   {u"TcdEmail", Char, 30, NL},     {u"TcdUpjong", Char, 20, NL},
    {u"TcdTax", Int, 0, NL},          {u"TcdBirthSel", Char, 1, NL},   {u"TcdBirth", Char, 8, NL},
    {u"TcdSaupNo", Char, 10, NL},     {u"TcdSaupChk", Char, 2, NL},    {u"TcdUpte", Char, 20, NL},
    {u"TcdJongmok", Char, 30, NL},    {u"TcdPost", Char, 6, NL},       {u"TcdJuso", Char, 50, NL},
    {u"TcdTele1", Char, 20, NL},      {u"TcdTele2", Char, 20, NL},     {u"TcdMbTele", Char, 20, NL},
    {u"TcdFax", Char, 20, NL},        {u"TcdHPost", Char, 6, NL},      {u"TcdHJuso", Char, 50, NL},
    {u"TcdHTele1", Char, 20, NL},     {u"TcdHTele2", Char, 20, NL},    {u"TcdDamdang", Char, 20, NL},
    {u"TcdDamTele", Char, 20, NL},    {u"TcdCompNo", Char, 10, NL},    {u"TcdJangbi", Char, 30, NL},
    {u"TcdDegree", Int, 0, NL},       {u"TcdPanme", Money, 0, NL},     {u"TcdPrisKey", BigInt, 0, NL},
    {u"TcdKyoljeKey", BigInt, 0, NL}, {u"TcdBank", Char, 20, NL},      {u"TcdBankNo", Char, 30, NL},
    {u"TcdBankPsn", Char, 20, NL},    {u"TcdKyolSel", Char, 20, NL},   {u"TcdJangryo", Char, 20, NL},
    {u"TcdSugumDay", Int, 0, NL},     {u"TcdSugumDcGbn", Int, 0, NL},  {u"TcdSugumDc", Money, 0, NL},
    {u"TcdSel1", Int, 0, NL},         {u"TcdSel2", Int, 0, NL},        {u"TcdSel3", Int, 0, NL},
    {u"TcdPsnKey", BigInt, 0, NL},    {u"TcdGrubKey", BigInt, 0, NL},  {u"TcdJiyokKey", BigInt, 0, NL},
    {u"TcdUpjongKey", BigInt, 0, NL}, {u"TcdBonusKey", BigInt, 0, NL}, {u"tcdBuru1Key", BigInt, 0, NL},
    {u"tcdBuru2Key", BigInt, 0, NL},  {u"tcdBuru3Key", BigInt, 0, NL}, {u"TcdStDate", Char, 8, NL},
    {u"TcdEdDate", Char, 8, NL},      {u"TcdFirst", Char, 8, NL},      {u"TcdLast", Char, 8, NL},
    {u"TcdInDate", Char, 8, NL},      {u"TcdUpDate", Char, 8, NL},     {u"TcdBigo1", Char, 30, NL},
    {u"TcdBigo2", Char, 30, NL},      {u"TcdWrtDate", Char, 8, NL},    {u"TcdWrtTime", Char, 8, NL},
    {u"TcdSss1", Int, 0, NL},         {u"TcdSss2", Int, 0, NL},        {u"TcdSss3", Int, 0, NL},
    {u"TcdSss4", Int, 0, NL},         {u"TcdSss5", Int, 0, NL},        {u"TcdSss6", Int, 0, NL},
    {u"TcdSss7", Int, 0, NL},         {u"TcdSss8", Int, 0, NL},        {u"TcdSss9", Int, 0, NL},
    {u"TcdSss10", Int, 0, NL},
};

// EcdIO is required because it tells apart the lists that share this table, and a key or number
// means nothing without it. EcdNo may be null although it is part of the unique key, unlike the
// numbers of goods, staff, partners and customers.
const db::ColumnSpec kExtCode[] = {
    {u"EcdIO", Int, 0, NN},       {u"EcdKey", BigInt, 0, NN},   {u"EcdNo", BigInt, 0, NL}, {u"EcdName", Char, 30, NL},
    {u"EcdYsIrt", Money, 0, NL},  {u"EcdSusu", Money, 0, NL},   {u"EcdJata", Bit, 0, NL},  {u"EcdGrub", Int, 0, NL},
    {u"EcdSel1", Int, 0, NL},     {u"EcdSel2", Int, 0, NL},     {u"EcdSel3", Int, 0, NL},  {u"EcdBigo", Char, 30, NL},
    {u"EcdWrtDate", Char, 8, NL}, {u"EcdWrtTime", Char, 8, NL}, {u"EcdSss1", Int, 0, NL},  {u"EcdSss2", Int, 0, NL},
    {u"EcdSss3", Int, 0, NL},     {u"EcdSss4", Int, 0, NL},     {u"EcdSss5", Int, 0, NL},  {u"EcdSss6", Int, 0, NL},
    {u"EcdSss7", Int, 0, NL},     {u"EcdSss8", Int, 0, NL},     {u"EcdSss9", Int, 0, NL},  {u"EcdSss10", Int, 0, NL},
};

// A row is identified by the partner and goods keys together, so those two are the required
// columns. TpsBarcode has the same width as the goods' barcode columns, so a code that fits there
// fits here uncut.
const db::ColumnSpec kTrsPris[] = {
    {u"TpsTrsKey", BigInt, 0, NN}, {u"TpsGdsKey", BigInt, 0, NN}, {u"TpsMeip1", Money, 0, NL},
    {u"TpsMeip2", Money, 0, NL},   {u"TpsMipDate", Char, 8, NL},  {u"TpsMech1", Money, 0, NL},
    {u"TpsMech2", Money, 0, NL},   {u"TpsMchDate", Char, 8, NL},  {u"TpsSu", Money, 0, NL},
    {u"TpsKigan", Int, 0, NL},     {u"TpsBarcode", Char, 20, NL}, {u"TpsBarcdChk", Char, 2, NL},
    {u"TpsBigo", Char, 30, NL},    {u"TpsWrtDate", Char, 8, NL},  {u"TpsWrtTime", Char, 8, NL},
    {u"TpsSss1", Int, 0, NL},      {u"TpsSss2", Int, 0, NL},      {u"TpsSss3", Int, 0, NL},
    {u"TpsSss4", Int, 0, NL},      {u"TpsSss5", Int, 0, NL},
};

// The three required columns are exactly the primary key, in key order; the rest may be null.
const db::ColumnSpec kTrsGods[] = {
    {u"TgoIO", Int, 0, NN},   {u"TgoTrsKey", BigInt, 0, NN}, {u"TgoGdsKey", BigInt, 0, NN},
    {u"TgoSelt", Int, 0, NL}, {u"TgoSss1", Int, 0, NL},      {u"TgoSss2", Int, 0, NL},
    {u"TgoSss3", Int, 0, NL}, {u"TgoSss4", Int, 0, NL},      {u"TgoSss5", Int, 0, NL},
};

// LogID is text of at most 10 characters and is the only required column. LogPsnKey may be null,
// so a log-on row can exist without a person's key. The LogSel columns are text here, while the
// Sel columns of the staff and partner tables are numbers.
const db::ColumnSpec kLogOn[] = {
    {u"LogID", Char, 10, NN},   {u"LogPwd", Char, 10, NL},   {u"LogPsnKey", BigInt, 0, NL}, {u"LogBigo", Char, 30, NL},
    {u"LogSel1", Char, 10, NL}, {u"LogSel2", Char, 10, NL},  {u"LogSel3", Char, 10, NL},    {u"LogSel4", Char, 10, NL},
    {u"LogSel5", Char, 10, NL}, {u"LogSel6", Char, 10, NL},  {u"LogSel7", Char, 10, NL},    {u"LogSel8", Char, 10, NL},
    {u"LogSel9", Char, 10, NL}, {u"LogSel10", Char, 10, NL},
};

// MngMnuName is required but stays out of the key: a row is found by person and menu ID, and the
// name may repeat. The rights are one-character texts, not Bit columns, so they have to be
// compared as text.
const db::ColumnSpec kManage[] = {
    {u"MngPsnKey", BigInt, 0, NN}, {u"MngMnuID", Char, 15, NN},  {u"MngMnuName", Char, 30, NN},
    {u"MngMnuAll", Char, 1, NL},   {u"MngMnuView", Char, 1, NL}, {u"MngKyolje", Char, 1, NL},
    {u"MngPrint", Char, 1, NL},    {u"MngSel1", Char, 10, NL},   {u"MngSel2", Char, 10, NL},
    {u"MngSel3", Char, 10, NL},    {u"MngSel4", Char, 10, NL},   {u"MngSel5", Char, 10, NL},
    {u"MngSel6", Char, 10, NL},    {u"MngSel7", Char, 10, NL},   {u"MngSel8", Char, 10, NL},
    {u"MngSel9", Char, 10, NL},    {u"MngSel10", Char, 10, NL},
};

// From the fifth column on, the names carry the goods prefix: GcdSss1 to GcdSss10 also exist in
// GdsCode. A query that joins the two tables has to qualify these names, or they are ambiguous.
const db::ColumnSpec kKeyCode[] = {
    {u"KeySel", Int, 0, NN},       {u"KeyNo", SmallDec, 0, NN}, {u"KeyValue", SmallDec, 0, NL},
    {u"KeyGcdKey", BigInt, 0, NN}, {u"GcdSss1", Int, 0, NL},    {u"GcdSss2", Int, 0, NL},
    {u"GcdSss3", Int, 0, NL},      {u"GcdSss4", Int, 0, NL},    {u"GcdSss5", Int, 0, NL},
    {u"GcdSss6", Int, 0, NL},      {u"GcdSss7", Int, 0, NL},    {u"GcdSss8", Int, 0, NL},
    {u"GcdSss9", Int, 0, NL},      {u"GcdSss10", Int, 0, NL},
};

// This layout differs from KeyCode in its third column: Key2Pack is a required Int where KeyValue
// is a SmallDec that may be null. The trailing columns have their own prefix, so they do not clash
// with those of GdsCode in a join.
const db::ColumnSpec kKeyCode2[] = {
    {u"Key2Sel", Int, 0, NN},  {u"Key2No", SmallDec, 0, NN}, {u"Key2Pack", Int, 0, NN}, {u"Key2GcdKey", BigInt, 0, NN},
    {u"Key2Sss1", Int, 0, NL}, {u"Key2Sss2", Int, 0, NL},    {u"Key2Sss3", Int, 0, NL}, {u"Key2Sss4", Int, 0, NL},
    {u"Key2Sss5", Int, 0, NL}, {u"Key2Sss6", Int, 0, NL},    {u"Key2Sss7", Int, 0, NL}, {u"Key2Sss8", Int, 0, NL},
    {u"Key2Sss9", Int, 0, NL}, {u"Key2Sss10", Int, 0, NL},
};

// Both numbers are required because together they form the primary key; neither has to be unique
// alone.
const db::ColumnSpec kBoxCode[] = {
    {u"BoxNo", BigInt, 0, NN}, {u"BoxNo2", BigInt, 0, NN}, {u"BoxSu", Money, 0, NL}, {u"BoxSss1", Int, 0, NL},
    {u"BoxSss2", Int, 0, NL},  {u"BoxSss3", Int, 0, NL},   {u"BoxSss4", Int, 0, NL}, {u"BoxSss5", Int, 0, NL},
};

// After the general BsnSaleGbn1 and BsnSaleGbn2 come three numbered sets, each with a start time,
// an end time and two SaleGbn columns. The number of sets is fixed by the layout, so a fourth
// would need new columns here and its two time columns considered for the collation list below.
const db::ColumnSpec kBsnCode[] = {
    {u"BsnNo", Int, 0, NN},        {u"BsnSu", Int, 0, NL},        {u"BsnMech", Money, 0, NL},
    {u"BsnSaleSel", Int, 0, NL},   {u"BsnStDate", Char, 8, NL},   {u"BsnEdDate", Char, 8, NL},
    {u"BsnYoil", Int, 0, NL},      {u"BsnSaleGbn1", Int, 0, NL},  {u"BsnSaleGbn2", Int, 0, NL},
    {u"BsnStTime1", Char, 8, NL},  {u"BsnEdTime1", Char, 8, NL},  {u"BsnSaleGbn11", Int, 0, NL},
    {u"BsnSaleGbn12", Int, 0, NL}, {u"BsnStTime2", Char, 8, NL},  {u"BsnEdTime2", Char, 8, NL},
    {u"BsnSaleGbn21", Int, 0, NL}, {u"BsnSaleGbn22", Int, 0, NL}, {u"BsnStTime3", Char, 8, NL},
    {u"BsnEdTime3", Char, 8, NL},  {u"BsnSaleGbn31", Int, 0, NL}, {u"BsnSaleGbn32", Int, 0, NL},
    {u"BsnBigo", Char, 30, NL},    {u"BsnGu1", Char, 2, NL},      {u"BsnGu2", Char, 2, NL},
    {u"BsnGu3", Char, 2, NL},      {u"BsnGu4", Char, 2, NL},      {u"BsnGu5", Char, 2, NL},
};

// A pure link table: the two columns are the whole row and the whole key. One rule can take many
// goods and one item can stand under many rules, so (3, 100), (3, 101) and (4, 100) may all exist,
// while a second (3, 100) is refused.
const db::ColumnSpec kBssCode[] = {
    {u"BssNo", Int, 0, NN},
    {u"BssNo2", BigInt, 0, NN},
};

// CcdName is required here, which the names of goods, staff and partners are not, so a customer
// without a name has to be stored with some text. CcdBarcode is 13 wide against 20 for the goods'
// barcodes; a longer code does not fit a membership card.
const db::ColumnSpec kCstCode[] = {
    {u"CcdKey", BigInt, 0, NN},    {u"CcdNo", BigInt, 0, NN},     {u"CcdName", Char, 30, NN},
    {u"CcdSex", Int, 0, NL},       {u"CcdDegree", Int, 0, NL},    {u"CcdBarcode", Char, 13, NL},
    {u"CcdBarcdChk", Char, 2, NL}, {u"CcdJumin", Char, 13, NL},   {u"CcdJuminChk", Char, 2, NL},
    {u"CcdBirth", Char, 8, NL},    {u"CcdBirthSel", Char, 1, NL}, {u"CcdPost", Char, 6, NL},
    {u"CcdJuso", Char, 50, NL},    {u"CcdTel", Char, 20, NL},     {u"CcdHp", Char, 20, NL},
    {u"CcdEMail", Char, 30, NL},   {u"CcdSaupNo", Char, 10, NL},  {u"CcdSaupChk", Char, 2, NL},
    {u"CcdUpte", Char, 20, NL},    {u"CcdJongmok", Char, 30, NL}, {u"CcdBank", Char, 20, NL},
    {u"CcdBankNo", Char, 30, NL},  {u"CcdBankPsn", Char, 20, NL}, {u"CcdBruKey", BigInt, 0, NL},
    {u"CcdBruName", Char, 10, NL}, {u"CcdLpDate", Char, 8, NL},   {u"CcdTCnt", Int, 0, NL},
    {u"CcdTPanme", Money, 0, NL},  {u"CcdTJumsu", Money, 0, NL},  {u"CcdCnt", Int, 0, NL},
    {u"CcdPanme", Money, 0, NL},   {u"CcdJumsu", Money, 0, NL},   {u"CcdInDate", Char, 8, NL},
    {u"CcdUpDate", Char, 8, NL},   {u"CcdTrsKey", BigInt, 0, NL}, {u"CcdBigo", Char, 30, NL},
    {u"CcdSss1", Int, 0, NL},      {u"CcdSss2", Int, 0, NL},      {u"CcdSss3", Int, 0, NL},
    {u"CcdSss4", Int, 0, NL},      {u"CcdSss5", Int, 0, NL},
};

// Two tables are built from this list, KibKorea and KibRegistry, so a change here alters both. A
// setting can hold a number, a short text and a long text side by side; only RegKey is required,
// so a reader has to allow for null in whichever value it takes.
const db::ColumnSpec kKibKorea[] = {
    {u"RegKey", Char, 50, NN},   {u"RegInt", Int, 0, NL},  {u"RegChar", Char, 50, NL}, {u"RegText", Text, 0, NL},
    {u"RegBigo", Char, 200, NL}, {u"RegSss1", Int, 0, NL}, {u"RegSss2", Int, 0, NL},   {u"RegSss3", Int, 0, NL},
    {u"RegSss4", Int, 0, NL},    {u"RegSss5", Int, 0, NL},
};

// The third column has the same name as its table. A row is identified by user and name, and the
// value is one text of up to 1000 characters.
const db::ColumnSpec kColSize[] = {
    {u"ColUser", Char, 20, NN},
    {u"ColName", Char, 20, NN},
    {u"ColSize", Char, 1000, NL},
};

// The columns from SldSaleSel to SldSaleGbn2 follow the same order and types as BsnSaleSel to
// BsnSaleGbn2 of the bundle rules, but there are no time columns here, so a period is described by
// dates and not by hours.
const db::ColumnSpec kSleDate[] = {
    {u"SldNo", Int, 0, NN},   {u"SldSaleSel", Int, 0, NL},  {u"SldStDate", Char, 8, NL},  {u"SldEdDate", Char, 8, NL},
    {u"SldYoil", Int, 0, NL}, {u"SldSaleGbn1", Int, 0, NL}, {u"SldSaleGbn2", Int, 0, NL}, {u"SldSss1", Int, 0, NL},
    {u"SldSss2", Int, 0, NL}, {u"SldSss3", Int, 0, NL},     {u"SldSss4", Int, 0, NL},     {u"SldSss5", Int, 0, NL},
};

}  // namespace

// Appends one definition per table to out, leaving what the caller already put there. The number
// is not a position in the vector: 21 follows 10, and tables that exist only on the main database
// take 0. Each block finishes with its reference t before the next AddTable call, because a
// growing vector may move its elements and leave an older reference dangling.
void AddMasterTables(std::vector<TableDef>& out)
{
    // 1 ComCode: the company record; copied from the main database
    AddTable(out, 1, u"ComCode", kComCode);
    // 2 GdsCode: goods; copied from the main database
    {
        // Neither onMain nor onPos is switched off here, so the table belongs to both databases.
        // The tables below do the same, up to BarCode at the end.
        TableDef& t = AddTable(out, 2, u"GdsCode", kGdsCode);
        // Other tables refer to goods by GcdKey, while GcdNo gets a unique key so that two goods
        // cannot share a number. IX_gdscode is a unique key despite the IX_ prefix it shares with
        // the plain look-up indexes.
        t.keys = {PrimaryKey(u"PK_gdscode", {u"GcdKey"}), UniqueKey(u"IX_gdscode", {u"GcdNo"})};
        // Look-ups by each barcode column, on its code key (the number is served by IX_gdscode).
        t.indexes = {CodeKeyIndex(u"IX_GdsCode_BarcodeKey", {u"GcdBarcode"}),
                     CodeKeyIndex(u"IX_GdsCode_BoxBarcodeKey", {u"GcdBoxBarcode"}),
                     CodeKeyIndex(u"IX_GdsCode_MBoxBarcodeKey", {u"GcdMBoxBarcode"}),
                     CodeKeyIndex(u"IX_GdsCode_BBoxBarcodeKey", {u"GcdBBoxBarcode"})};
    }
    // 3 GdsAbcd: grade row per goods, joined to goods reads; copied
    {
        TableDef& t = AddTable(out, 3, u"GdsAbcd", kGdsAbcd);
        // The goods key as primary key allows at most one grade row per item, so joining this
        // table to a goods read cannot multiply the goods rows.
        t.keys = {PrimaryKey(u"PK_GdsAbcd", {u"GabKey"})};
    }
    // 4 PsnCode: staff; copied
    {
        TableDef& t = AddTable(out, 4, u"PsnCode", kPsnCode);
        // The pattern of the goods table: one key for references and a second, unique number.
        // Inserting a staff row fails if either value is already taken.
        t.keys = {PrimaryKey(u"PK_psncode", {u"PcdKey"}), UniqueKey(u"IX_psncode", {u"PcdNo"})};
    }
    // 5 TrsCode: trade partners; copied
    {
        TableDef& t = AddTable(out, 5, u"TrsCode", kTrsCode);
        // The unique key is on TcdNo alone, without TcdIO, so a partner can be found by number
        // without knowing its kind.
        t.keys = {PrimaryKey(u"PK_trscode", {u"TcdKey"}), UniqueKey(u"IX_trscode", {u"TcdNo"})};
    }
    // 6 ExtCode: code lists by kind (EcdIO 401: card companies); copied
    {
        TableDef& t = AddTable(out, 6, u"ExtCode", kExtCode);
        // Both keys lead with the kind, so values may repeat between lists: (401, 7) and (402, 7)
        // can both exist, while a second (401, 7) is refused. Leading with EcdIO also lets one
        // list be read as a single range of the key.
        t.keys = {PrimaryKey(u"PK_extcode", {u"EcdIO", u"EcdKey"}), UniqueKey(u"IX_extcode", {u"EcdIO", u"EcdNo"})};
    }
    // 7 TrsPris: partner prices; copied
    {
        TableDef& t = AddTable(out, 7, u"TrsPris", kTrsPris);
        // With the partner first, the key serves a look-up by partner and goods, or by partner
        // alone. A search by goods alone cannot seek on it.
        t.keys = {PrimaryKey(u"PK_trspris", {u"TpsTrsKey", u"TpsGdsKey"})};
    }
    // 8 TrsGods: not read or written
    {
        TableDef& t = AddTable(out, 8, u"TrsGods", kTrsGods);
        // TgoIO is part of the key, so the same partner and goods can appear once for each value
        // of it.
        t.keys = {PrimaryKey(u"PK_TrsGods", {u"TgoIO", u"TgoTrsKey", u"TgoGdsKey"})};
    }
    // 9 GdsLmip: not read or written
    {
        TableDef& t = AddTable(out, 9, u"GdsLmip", kGdsLmip);
        // One row per pair of LmiKey and LmiTrsKey: the date and slip columns are outside the key,
        // so a newer price for the same pair has to replace the row and cannot be added beside it.
        t.keys = {PrimaryKey(u"PK_GdsLmip", {u"LmiKey", u"LmiTrsKey"})};
    }
    // 10 GdsLmch: not read or written
    {
        TableDef& t = AddTable(out, 10, u"GdsLmch", kGdsLmch);
        // The same pair as for GdsLmip under the other prefix. These names must match what the
        // macro produces from "Lmc".
        t.keys = {PrimaryKey(u"PK_GdsLmch", {u"LmcKey", u"LmcTrsKey"})};
    }
    // 21 LogOn: log-on IDs; copied
    {
        TableDef& t = AddTable(out, 21, u"LogOn", kLogOn);
        // The ID is the whole key, so two people cannot share one, but the same LogPsnKey may
        // stand on several IDs.
        t.keys = {PrimaryKey(u"PK_LogOn", {u"LogID"})};
    }
    // 22 Manage: menu rights; copied, not read otherwise
    {
        TableDef& t = AddTable(out, 22, u"Manage", kManage);
        // One row per person and menu entry. Leading with the person lets all the rights of one
        // person be read together.
        t.keys = {PrimaryKey(u"PK_Manage", {u"MngPsnKey", u"MngMnuID"})};
    }
    // 23 KeyCode: shortcut keys; copied
    {
        TableDef& t = AddTable(out, 23, u"KeyCode", kKeyCode);
        // A unique key and not a primary key, since KeyValue may be null and a primary key does
        // not accept null columns. The goods key is part of it, so one shortcut can list several
        // goods: (1, 5, 1, 100) and (1, 5, 1, 200) may both exist.
        t.keys = {UniqueKey(u"IX_KeyCode", {u"KeySel", u"KeyNo", u"KeyValue", u"KeyGcdKey"})};
    }
    // 24 KeyCode2: shortcut key packs; copied
    {
        TableDef& t = AddTable(out, 24, u"KeyCode2", kKeyCode2);
        // Again the goods key completes the unique key, so a pack may hold several goods but not
        // the same one twice. A look-up by Key2Sel, Key2No and Key2Pack can therefore return more
        // than one row.
        t.keys = {UniqueKey(u"IX_KeyCode2", {u"Key2Sel", u"Key2No", u"Key2Pack", u"Key2GcdKey"})};
    }
    // 25 BoxCode: not read or written
    {
        TableDef& t = AddTable(out, 25, u"BoxCode", kBoxCode);
        // The order matters for look-ups: BoxNo alone can use this key, BoxNo2 alone cannot.
        t.keys = {PrimaryKey(u"PK_BoxCode", {u"BoxNo", u"BoxNo2"})};
    }
    // 26 BsnCode: bundle sales; copied
    {
        TableDef& t = AddTable(out, 26, u"BsnCode", kBsnCode);
        // The rule number is the key that the BssNo column of the link table below refers to.
        t.keys = {PrimaryKey(u"PK_BsnCode", {u"BsnNo"})};
        // Only the date and time texts are listed; BsnBigo and BsnGu1 to BsnGu5 are Char columns
        // too but stay out. The names are plain text, so a column renamed in the list above has to
        // be renamed here as well.
        t.databaseCollation = Names({u"BsnStDate", u"BsnEdDate", u"BsnStTime1", u"BsnEdTime1", u"BsnStTime2",
                                     u"BsnEdTime2", u"BsnStTime3", u"BsnEdTime3"});
    }
    // 27 BssCode: goods to bundle-rule links (BssNo2 = goods key); copied
    {
        TableDef& t = AddTable(out, 27, u"BssCode", kBssCode);
        // Led by the rule number, this key finds the goods of a rule. It does not help the
        // opposite direction, from an item to its rules, which is why the index on BssNo2 stands
        // beside it.
        t.keys = {PrimaryKey(u"PK_BssCode", {u"BssNo", u"BssNo2"})};
        // Goods reads join the rule links by goods key.
        t.indexes = {LookupIndex(u"IX_BssCode_Goods", {u"BssNo2"})};
    }
    // 28 CstCode: member customers; copied with the running totals set to 0
    {
        TableDef& t = AddTable(out, 28, u"CstCode", kCstCode);
        // CcdKey identifies the customer and CcdNo must be unique as well. The barcode has only a
        // look-up index, so the table itself does not stop two customers from having the same card
        // code.
        t.keys = {PrimaryKey(u"PK_CstCode", {u"CcdKey"}), UniqueKey(u"IX_CstCode", {u"CcdNo"})};
        // Look-up by membership card barcode, on its code key.
        t.indexes = {CodeKeyIndex(u"IX_CstCode_BarcodeKey", {u"CcdBarcode"})};
    }
    // 30 KibKorea: database settings, second table; copied
    {
        TableDef& t = AddTable(out, 30, u"KibKorea", kKibKorea);
        // One row per setting name, so a changed setting has to update its row; a second insert
        // under the same RegKey is refused.
        t.keys = {PrimaryKey(u"PK_KibKorea", {u"RegKey"})};
        // RegKey is both the primary key and in this list, so the collation decides which names
        // count as equal: under one that ignores case, two names differing only in case would
        // collide. RegChar is text too but is not listed.
        t.databaseCollation = Names({u"RegKey", u"RegText", u"RegBigo"});
    }
    // 31 KibRegistry: database settings; copied
    {
        // Built from the column list of KibKorea, so the two tables differ only in number, name
        // and key name.
        TableDef& t = AddTable(out, 31, u"KibRegistry", kKibKorea);
        t.keys = {PrimaryKey(u"PK_KibRegistry", {u"RegKey"})};
        // The same three columns as for KibKorea. Keep the two lists in step, or the same setting
        // name could compare differently in the two tables.
        t.databaseCollation = Names({u"RegKey", u"RegText", u"RegBigo"});
    }
    // 32 ColSize: not read or written
    {
        TableDef& t = AddTable(out, 32, u"ColSize", kColSize);
        // The size text is kept per user and name, so two users can each have a row for the same
        // name.
        t.keys = {PrimaryKey(u"PK_ColSize", {u"ColUser", u"ColName"})};
        // Both key columns are listed, so the collation also governs what counts as a duplicate.
        // The ColSize column itself is left out.
        t.databaseCollation = Names({u"ColUser", u"ColName"});
    }
    // 33 SleDate: sale period row (SldNo 1), also probed by the online check; copied
    {
        TableDef& t = AddTable(out, 33, u"SleDate", kSleDate);
        // The key would allow more rows than SldNo 1, so a reader has to ask for that number and
        // not take whichever row comes first.
        t.keys = {PrimaryKey(u"PK_SleDate", {u"SldNo"})};
        // Both date texts are listed, as the corresponding dates of the bundle rules are.
        t.databaseCollation = Names({u"SldStDate", u"SldEdDate"});
    }

    // BarCode (main database only): one row per barcode of a goods item. BarBarcode takes the
    // width of the goods' barcode columns (char(20)); BarGubun is a kind number (int, 0 for the
    // goods' own barcode); BarGdsKey is a goods key (decimal(10,0)). No key: the same barcode may
    // stand on two goods (the look-up then reports a duplicate). The look-up index leads with
    // the barcode's code key and carries the sort columns of the barcode search.
    {
        // Number 0, as for TemChit and TemGods, so 0 does not identify a table; tell these apart
        // by name.
        TableDef& t = AddTable(out, 0, u"BarCode", kBarCode);
        // Takes the table out of the POS database's set, so a barcode query that runs there has to
        // use the barcode columns of GdsCode.
        t.onPos = false;
        // Rows with the same barcode lie together, ordered by kind and then goods key: for one
        // code, (0, 100) comes before (0, 200), and both before (1, 50). The index does not make
        // them unique, so a look-up has to be ready for more than one row.
        t.indexes = {CodeKeyIndex(u"IX_BarCode_BarcodeKey", {u"BarBarcode", u"BarGubun", u"BarGdsKey"})};
    }
}

}  // namespace dbcreate
