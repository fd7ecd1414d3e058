// Journal tables of the POS database, and the main database's copies of held slips.
// Columns in table order; tests/journal/untDbCreateTest.cpp checks counts, keys and shared layouts.
#include "journal/untDbCreate_Columns.h"
#include "journal/untDbCreate_Tables.h"

namespace dbcreate {
namespace {
using enum db::ColumnType;

// The journal tables' column lists are written once, in untDbCreate_Columns.h, where the
// journal's records are built from them too.
const db::ColumnSpec kPanChitCs[] = {KORVANE_COLUMNS_PanChitCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kWatChitCs[] = {KORVANE_COLUMNS_WatChitCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kBdlChitCs[] = {KORVANE_COLUMNS_BdlChitCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kPrtChitCs[] = {KORVANE_COLUMNS_PrtChitCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kPanGodsCs[] = {KORVANE_COLUMNS_PanGodsCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kWatGodsCs[] = {KORVANE_COLUMNS_WatGodsCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kBdlGodsCs[] = {KORVANE_COLUMNS_BdlGodsCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kPrtGodsCs[] = {KORVANE_COLUMNS_PrtGodsCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kTemGods[] = {KORVANE_COLUMNS_TemGods(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kPanMoneyCs[] = {KORVANE_COLUMNS_PanMoneyCs(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kTemDataCs[] = {KORVANE_COLUMNS_TemData(KORVANE_COLUMN_SPEC)};
const db::ColumnSpec kTemDepsCs[] = {KORVANE_COLUMNS_TemDepsCs(KORVANE_COLUMN_SPEC)};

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

// A request to a payment terminal whose outcome the counter has not yet kept: written before the
// request leaves, gone with the park of its approval or with its refusal (payment/untVanJobRecord.h).
const db::ColumnSpec kVanJobCs[] = {
    {u"VjbNo", Int, 0, NN},    {u"VjbKind", Int, 0, NL},     {u"VjbRoute", Int, 0, NL},    {u"VjbVan", Int, 0, NL},
    {u"VjbSlot", Int, 0, NL},  {u"VjbWrtDate", Char, 8, NL}, {u"VjbWrtTime", Char, 8, NL}, {u"VjbDate", Char, 8, NL},
    {u"VjbChtNo", Int, 0, NL}, {u"VjbHab", Money, 0, NL},    {u"VjbTime", Char, 19, NL},   {u"VjbCardNo", Char, 40, NL},
};

// The returned sale (its identity, and its date and number as the return saw them) and the
// return (its counter, write date and time, and date).
const db::ColumnSpec kPanBack[] = {
    {u"PbkPosNo", Int, 0, NN},       {u"PbkWrtDate", Char, 8, NN},    {u"PbkWrtTime", Char, 8, NN},
    {u"PbkDate", Char, 8, NL},       {u"PbkChtNo", Int, 0, NL},       {u"PbkRtnPosNo", Int, 0, NL},
    {u"PbkRtnWrtDate", Char, 8, NL}, {u"PbkRtnWrtTime", Char, 8, NL}, {u"PbkRtnDate", Char, 8, NL},
};

// A held slip closed while the main database was away, its copy there still to be deleted: the
// held slip (its day, counter and number) and the sale that closed it (this counter's number, the
// sale's write date and time), so that the send deletes the copy in that sale's main transaction.
const db::ColumnSpec kWatCloseCs[] = {
    {u"WclYear", Int, 0, NN},  {u"WclMon", Int, 0, NN},   {u"WclDay", Int, 0, NN},      {u"WclWatPosNo", Int, 0, NN},
    {u"WclChtNo", Int, 0, NN}, {u"WclPosNo", Int, 0, NL}, {u"WclWrtDate", Char, 8, NL}, {u"WclWrtTime", Char, 8, NL},
};

// The coins a sale owes its customer (payment/untCoinsOwed.h): the sale's write date and time,
// the won owed, 1 once the dispenser was asked for them, and when they were recorded.
const db::ColumnSpec kCoinOweCs[] = {
    {u"CowWrtDate", Char, 8, NN}, {u"CowWrtTime", Char, 8, NN}, {u"CowAmount", Int, 0, NL},
    {u"CowAsked", Int, 0, NL},    {u"CowTime", Char, 19, NL},
};

// The cashier whose coins are to be checked by hand (sale/untCoinsToCheck.h): the key of the
// CoinOweCs row (the sale's write date and time, or the typed payout's moment) and the cashier's
// key. A row without one (kept before the cashier was noted) is every cashier's.
const db::ColumnSpec kCoinChkCs[] = {
    {u"CchWrtDate", Char, 8, NN},
    {u"CchWrtTime", Char, 8, NN},
    {u"CchPsnKey", BigInt, 0, NL},
};

// One money action of a counter (a sale, a return, a payment onto a credit slip, a cash receipt
// or points for a stored slip), by the counter and the 64-bit attempt number it drew when it was
// first committed to: the slip it landed on and the digest of the rows it wrote.
const db::ColumnSpec kPanAttempt[] = {
    {u"PatPosNo", Int, 0, NN},    {u"PatAttNo", BigInt, 0, NN}, {u"PatKind", Int, 0, NL},  {u"PatYear", Int, 0, NL},
    {u"PatMon", Int, 0, NL},      {u"PatDay", Int, 0, NL},      {u"PatChtNo", Int, 0, NL}, {u"PatDigest", Char, 64, NL},
    {u"PatWrtDate", Char, 8, NL}, {u"PatWrtTime", Char, 8, NL},
};

// Points added to a stored slip, kept from the moment they are committed to until both databases
// hold them: the attempt number and its marker, the slip (its day, the number the journal shows,
// and its identity: counter, write date and time, total), the customer, the amount and points
// added, and the texts of the ledger line and of the event line as they were made.
const db::ColumnSpec kPntAddCs[] = {
    {u"PadAttNo", BigInt, 0, NN}, {u"PadCommit", Int, 0, NL}, {u"PadYear", Int, 0, NL},
    {u"PadMon", Int, 0, NL},      {u"PadDay", Int, 0, NL},    {u"PadDate", Char, 8, NL},
    {u"PadChtNo", Int, 0, NL},    {u"PadPosNo", Int, 0, NL},  {u"PadSlpDate", Char, 8, NL},
    {u"PadSlpTime", Char, 8, NL}, {u"PadHab", Money, 0, NL},  {u"PadCstKey", BigInt, 0, NL},
    {u"PadAmount", Int, 0, NL},   {u"PadPoints", Int, 0, NL}, {u"PadGods", Char, 30, NL},
    {u"PadPsn", Char, 30, NL},    {u"PadBigo", Char, 30, NL}, {u"PadWrtDate", Char, 8, NL},
    {u"PadWrtTime", Char, 8, NL}, {u"PadLog", Char, 100, NL},
};

// A mid-day deposit, kept from the moment it is committed to until both databases hold it (or,
// offline, until the counter does and the queue of attempts holds the rest): the attempt number
// and its marker, the work day, counter, cashier and amount, the write date and time and the
// journal row's detail.
const db::ColumnSpec kDepAddCs[] = {
    {u"DadAttNo", BigInt, 0, NN}, {u"DadCommit", Int, 0, NL},    {u"DadYear", Int, 0, NL},
    {u"DadMon", Int, 0, NL},      {u"DadDay", Int, 0, NL},       {u"DadDate", Char, 8, NL},
    {u"DadPosNo", Int, 0, NL},    {u"DadPsnKey", BigInt, 0, NL}, {u"DadGum", Money, 0, NL},
    {u"DadWrtDate", Char, 8, NL}, {u"DadWrtTime", Char, 8, NL},  {u"DadLog", Char, 100, NL},
};

// The rows an attempt written offline queued for the send (the counter's own): in the order
// queued (AtqSeq), the attempt (counter, number), what the send does with the row (AtqOp: 1 a
// slip inserted, 2 a stored slip updated, 3 the cash receipt of a slip's own write, 4 a cash
// receipt issued or withdrawn for a stored slip, 5 a journal row of no slip), the queued slip (its
// day and its number in the queue; for a journal row its day and its time as HHMMSS), the queued
// row's own number beside it (a receipt's; a journal row's sequence) and the slip's number on the
// main database once an earlier attempt of the slip is done.
const db::ColumnSpec kAtqRowCs[] = {
    {u"AtqSeq", Int, 0, NN},   {u"AtqPosNo", Int, 0, NN},  {u"AtqAttNo", BigInt, 0, NN}, {u"AtqOp", Int, 0, NN},
    {u"AtqYear", Int, 0, NN},  {u"AtqMon", Int, 0, NN},    {u"AtqDay", Int, 0, NN},      {u"AtqChtNo", Int, 0, NN},
    {u"AtqRowNo", Int, 0, NN}, {u"AtqMainNo", Int, 0, NL},
};

}  // namespace

std::span<const db::ColumnSpec> TemDataColumns() { return kTemDataCs; }

void AddJournalTables(std::vector<TableDef>& out)
{
    // 42 PanChitCs: journal: sale slip headers
    {
        TableDef& t = AddTable(out, 42, u"PanChitCs", kPanChitCs);
        t.keys = {PrimaryKey(u"PK_PanChitCs", {u"PctYear", u"PctMon", u"PctDay", u"PctDate", u"PctChtNo"})};
        // The day's number look-ups (free numbers, links) name no date text.
        // A sale is also found by its identity, its write date and time (this counter's own).
        t.indexes = {LookupIndex(u"IX_PanChitCs_ChtNo", {u"PctYear", u"PctMon", u"PctDay", u"PctChtNo"}),
                     LookupIndex(u"IX_PanChitCs_Wrt", {u"PctWrtDate", u"PctWrtTime"})};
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
        t.indexes = {LookupIndex(u"IX_PanMoneyCs_No", {u"PmoYear", u"PmoMon", u"PmoDay", u"PmoNo"})};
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
    // 55 VanJobCs: the counter's own: requests to a payment terminal not yet settled
    {
        TableDef& t = AddTable(out, 55, u"VanJobCs", kVanJobCs);
        t.keys = {PrimaryKey(u"PK_VanJobCs", {u"VjbNo"})};
        t.onMain = false;
    }

    // 56 PanBack: the shop's journal of returns, one row per returned sale; on the main database
    // it is what makes a sale returnable once across the shop (its key is the returned sale's
    // identity: counter, write date and time); on the POS database it queues the rows of the
    // returns written offline, which the send takes with their return.
    {
        TableDef& t = AddTable(out, 56, u"PanBack", kPanBack);
        t.keys = {PrimaryKey(u"PK_PanBack", {u"PbkPosNo", u"PbkWrtDate", u"PbkWrtTime"})};
        t.indexes = {LookupIndex(u"IX_PanBack_Rtn", {u"PbkRtnPosNo", u"PbkRtnWrtDate", u"PbkRtnWrtTime"})};
    }
    // 57 WatCloseCs: the counter's own: held slips' main copies the send is to delete
    {
        TableDef& t = AddTable(out, 57, u"WatCloseCs", kWatCloseCs);
        t.keys = {PrimaryKey(u"PK_WatCloseCs", {u"WclYear", u"WclMon", u"WclDay", u"WclWatPosNo", u"WclChtNo"})};
        t.onMain = false;
    }
    // 58 CoinOweCs: the counter's own: coins owed by sales, until the dispenser paid them
    {
        TableDef& t = AddTable(out, 58, u"CoinOweCs", kCoinOweCs);
        t.keys = {PrimaryKey(u"PK_CoinOweCs", {u"CowWrtDate", u"CowWrtTime"})};
        t.onMain = false;
    }

    // 59 PanAttempt: the attempts of money actions, one row per attempt written; on the main
    // database its key (counter, attempt number) refuses a second copy of an attempt and answers
    // whether an attempt landed; on the POS database it queues the rows of the attempts written
    // offline, which the send takes with their slips.
    {
        TableDef& t = AddTable(out, 59, u"PanAttempt", kPanAttempt);
        t.keys = {PrimaryKey(u"PK_PanAttempt", {u"PatPosNo", u"PatAttNo"})};
        // The send removes the attempt rows an older version queued beside a slip by its day and
        // number.
        t.indexes = {LookupIndex(u"IX_PanAttempt_Slip", {u"PatYear", u"PatMon", u"PatDay", u"PatChtNo"})};
    }
    // 60 PntAddCs: the counter's own: points for stored slips whose write is not finished
    {
        TableDef& t = AddTable(out, 60, u"PntAddCs", kPntAddCs);
        t.keys = {PrimaryKey(u"PK_PntAddCs", {u"PadAttNo"})};
        t.onMain = false;
    }
    // 61 AtqRowCs: the counter's own: the queued rows of the attempts written offline
    {
        TableDef& t = AddTable(out, 61, u"AtqRowCs", kAtqRowCs);
        t.keys = {PrimaryKey(u"PK_AtqRowCs", {u"AtqSeq"})};
        t.indexes = {LookupIndex(u"IX_AtqRowCs_Att", {u"AtqPosNo", u"AtqAttNo"}),
                     LookupIndex(u"IX_AtqRowCs_Slip", {u"AtqYear", u"AtqMon", u"AtqDay", u"AtqChtNo"})};
        t.onMain = false;
    }

    // 62 DepAddCs: the counter's own: mid-day deposits whose write is not finished
    {
        TableDef& t = AddTable(out, 62, u"DepAddCs", kDepAddCs);
        t.keys = {PrimaryKey(u"PK_DepAddCs", {u"DadAttNo"})};
        t.onMain = false;
    }
    // 63 CoinChkCs: the counter's own: whose coins of unknown outcome each row is
    {
        TableDef& t = AddTable(out, 63, u"CoinChkCs", kCoinChkCs);
        t.keys = {PrimaryKey(u"PK_CoinChkCs", {u"CchWrtDate", u"CchWrtTime"})};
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
