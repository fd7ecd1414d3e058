#pragma once
// The counter's own slip journal in the POS database: the records of the journal tables, the
// process-wide buffers in which the counter builds, reads and hands over slips, the counts the
// readers leave, and the routines that clear, read, load, number, insert, update, close and
// delete journal rows (sale slips with their lines and cash receipts, held slips with their
// main-database copies, delivery and screen-output slips, closings and deposits).
//
// Records: one field per table column in table order ("G" + kind letter + column, built from
// the catalogue's lists in journal/untDbCreate_Columns.h), then display fields that only the
// readers fill from the joined staff, customer and partner rows. The four slip headers share one
// layout and the four line records another.
//
// Conventions of every routine here:
// - Connection: goPosConn, except the main-database copies of held slips (TemChit, TemGods),
//   which go through goMainConn.
// - Values travel as bound parameters; gsCsSql keeps the last statement built (for the log).
// - Readers never clear their target: a read that finds no row sets its count to 0 and leaves
//   the buffer as it was; of several header rows the last one stays. Lines land at the position
//   their SeqNo names (1..210); rows with another SeqNo are skipped.
// - Writers open no transaction (except DeleteTemChitWithGods): they run inside the caller's,
//   and an error goes up to the caller, whose transaction guard rolls back.
// - Dates: a line slot or a close whose year, month or day is 0 is skipped without a word (an
//   empty line slot is the normal case). A header, cash-receipt, closing or deposit row with a
//   zero date part is refused with db::DbError before anything is sent: such a row would be
//   lost while the caller reported it stored. Only the flag-1 writes of the sale in progress
//   store the all-zero key on purpose.

#include "journal/untDbCreate_Columns.h"
#include "platform/Currency.h"
#include "platform/db/Record.h"
#include "records/untChtType_Closing.h"

#include <QString>

#include <array>
#include <stdexcept>

// ---------------------------------------------------------------- record types

// The display fields of a slip header and of a cash-receipt row: the cashier's number and name,
// the customer's number, name, address, telephone, mobile and e-mail, the partner's number and
// name. `column` is the name the readers select them under.
#define KORVANE_DISPLAY_ChitCs(X, P)                                                                                   \
    X(o, Go##P##PsnNo, PsnNo, BigInt, 0, 0)                                                                            \
    X(s, Gs##P##PsnName, PsnName, Char, 30, 0)                                                                         \
    X(c, Gc##P##CstNo, CstNo, BigInt, 0, 0)                                                                            \
    X(s, Gs##P##CstName, CstName, Char, 30, 0)                                                                         \
    X(s, Gs##P##CstJuso, CstJuso, Char, 50, 0)                                                                         \
    X(s, Gs##P##CstTel, CstTel, Char, 20, 0)                                                                           \
    X(s, Gs##P##CstHp, CstHp, Char, 20, 0)                                                                             \
    X(s, Gs##P##CstEmail, CstEmail, Char, 30, 0)                                                                       \
    X(o, Go##P##TrsNo, TrsNo, BigInt, 0, 0)                                                                            \
    X(s, Gs##P##TrsName, TrsName, Char, 30, 0)

#define KORVANE_DISPLAY_PanChitCs(X) KORVANE_DISPLAY_ChitCs(X, Pct)
#define KORVANE_DISPLAY_WatChitCs(X) KORVANE_DISPLAY_ChitCs(X, Wct)
#define KORVANE_DISPLAY_BdlChitCs(X) KORVANE_DISPLAY_ChitCs(X, Bct)
#define KORVANE_DISPLAY_PrtChitCs(X) KORVANE_DISPLAY_ChitCs(X, Prt)
#define KORVANE_DISPLAY_PanMoneyCs(X) KORVANE_DISPLAY_ChitCs(X, Pmo)
#define KORVANE_DISPLAY_TemDepsCs(X)                                                                                   \
    X(o, GoTmdPsnNo, PsnNo, BigInt, 0, 0)                                                                              \
    X(s, GsTmdPsnName, PsnName, Char, 30, 0)

// Slip headers (120 columns + 10 display fields). TWatChitCs also holds TemChit rows.
KORVANE_RECORD_DISPLAY(TPanChitCs, KORVANE_COLUMNS_PanChitCs, KORVANE_DISPLAY_PanChitCs)
KORVANE_RECORD_DISPLAY(TWatChitCs, KORVANE_COLUMNS_WatChitCs, KORVANE_DISPLAY_WatChitCs)
KORVANE_RECORD_DISPLAY(TBdlChitCs, KORVANE_COLUMNS_BdlChitCs, KORVANE_DISPLAY_BdlChitCs)
KORVANE_RECORD_DISPLAY(TPrtChitCs, KORVANE_COLUMNS_PrtChitCs, KORVANE_DISPLAY_PrtChitCs)
// Slip lines (44 columns). TWatGodsCs also holds TemGods rows (without their WcgPosNo).
KORVANE_RECORD(TPanGodsCs, KORVANE_COLUMNS_PanGodsCs)
KORVANE_RECORD(TWatGodsCs, KORVANE_COLUMNS_WatGodsCs)
KORVANE_RECORD(TBdlGodsCs, KORVANE_COLUMNS_BdlGodsCs)
KORVANE_RECORD(TPrtGodsCs, KORVANE_COLUMNS_PrtGodsCs)
// Cash-receipt approvals (60 columns + 10 display fields) and deposits (21 + 2). The closing
// record TTemDataCs (130 + 2) is records/untChtType_Closing.h's.
KORVANE_RECORD_DISPLAY(TPanMoneyCs, KORVANE_COLUMNS_PanMoneyCs, KORVANE_DISPLAY_PanMoneyCs)
KORVANE_RECORD_DISPLAY(TTemDepsCs, KORVANE_COLUMNS_TemDepsCs, KORVANE_DISPLAY_TemDepsCs)

// ---------------------------------------------------------------- buffers

inline constexpr int kSlipLines = 210;

// The 210 lines of a slip, numbered 1 to 210 (there is no line 0). A number outside throws
// std::out_of_range.
template <class R>
class SlipLines {
public:
    R& operator[](int line) { return lines_.at(index(line)); }
    const R& operator[](int line) const { return lines_.at(index(line)); }
    auto begin() { return lines_.begin(); }
    auto end() { return lines_.end(); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }
    static constexpr int size() { return kSlipLines; }

private:
    static std::size_t index(int line)
    {
        if (line < 1 || line > kSlipLines)
            throw std::out_of_range("slip line outside 1..210");
        return static_cast<std::size_t>(line - 1);
    }
    std::array<R, kSlipLines> lines_{};
};

// Every buffer, count and the statement text of the journal in one place, so that a test can
// start from a clean journal (ResetJournal). The globals below are names for its members.
struct JournalContext {
    TPanChitCs PanChitCsBuf;   // the current sale slip header (built, paid, written, read)
    TPanChitCs PanChitCsBuf2;  // the header while the sale in progress is stored under zero keys
    TPanChitCs PanChitCsBuf3;  // copy taken when payment opens; in a return the returned slip
    SlipLines<TPanGodsCs> PanGodsCsBuf;
    TPanMoneyCs PanMoneyCsBuf;
    TWatChitCs WatChitCsBuf;  // a held slip, local or parked on the main database
    SlipLines<TWatGodsCs> WatGodsCsBuf;
    TBdlChitCs BdlChitCsBuf;  // a delivery slip
    SlipLines<TBdlGodsCs> BdlGodsCsBuf;
    TPrtChitCs PrtChitCsBuf;  // a screen-output slip
    SlipLines<TPrtGodsCs> PrtGodsCsBuf;
    TTemDataCs TemDataCsBuf;   // a closing as read from or inserted into TemDataCs
    TTemDataCs TemDataCsBuf2;  // the closing being computed
    TTemDepsCs TemDepsCsBuf;   // a deposit before its insert

    // Rows found by the last read of each kind (0 = not found).
    int PanChitCsCount = 0;
    int PanGodsCsCount = 0;
    int PanMoneyCsCount = 0;
    int WatChitCsCount = 0;
    int WatGodsCsCount = 0;
    int BdlChitCsCount = 0;
    int BdlGodsCsCount = 0;
    int PrtChitCsCount = 0;
    int PrtGodsCsCount = 0;
    int TemDataCsCount = 0;

    // The last statement built by a routine of this unit (with its "?" placeholders).
    QString gsCsSql;
};

inline JournalContext gJournal;

inline TPanChitCs& PanChitCsBuf = gJournal.PanChitCsBuf;
inline TPanChitCs& PanChitCsBuf2 = gJournal.PanChitCsBuf2;
inline TPanChitCs& PanChitCsBuf3 = gJournal.PanChitCsBuf3;
inline SlipLines<TPanGodsCs>& PanGodsCsBuf = gJournal.PanGodsCsBuf;
inline TPanMoneyCs& PanMoneyCsBuf = gJournal.PanMoneyCsBuf;
inline TWatChitCs& WatChitCsBuf = gJournal.WatChitCsBuf;
inline SlipLines<TWatGodsCs>& WatGodsCsBuf = gJournal.WatGodsCsBuf;
inline TBdlChitCs& BdlChitCsBuf = gJournal.BdlChitCsBuf;
inline SlipLines<TBdlGodsCs>& BdlGodsCsBuf = gJournal.BdlGodsCsBuf;
inline TPrtChitCs& PrtChitCsBuf = gJournal.PrtChitCsBuf;
inline SlipLines<TPrtGodsCs>& PrtGodsCsBuf = gJournal.PrtGodsCsBuf;
inline TTemDataCs& TemDataCsBuf = gJournal.TemDataCsBuf;
inline TTemDataCs& TemDataCsBuf2 = gJournal.TemDataCsBuf2;
inline TTemDepsCs& TemDepsCsBuf = gJournal.TemDepsCsBuf;

inline int& PanChitCsCount = gJournal.PanChitCsCount;
inline int& PanGodsCsCount = gJournal.PanGodsCsCount;
inline int& PanMoneyCsCount = gJournal.PanMoneyCsCount;
inline int& WatChitCsCount = gJournal.WatChitCsCount;
inline int& WatGodsCsCount = gJournal.WatGodsCsCount;
inline int& BdlChitCsCount = gJournal.BdlChitCsCount;
inline int& BdlGodsCsCount = gJournal.BdlGodsCsCount;
inline int& PrtChitCsCount = gJournal.PrtChitCsCount;
inline int& PrtGodsCsCount = gJournal.PrtGodsCsCount;
inline int& TemDataCsCount = gJournal.TemDataCsCount;

inline QString& gsCsSql = gJournal.gsCsSql;

// Every buffer cleared, every count 0, the statement text empty.
void ResetJournal();

// ---------------------------------------------------------------- clear routines
// Every field, display fields included, 0 or empty; the line buffers for all 210 lines.
// PanChitCsBuf2, PanChitCsBuf3 and TemDataCsBuf2 have none: whole records are copied over them.

void ClearPanChitCs();
void ClearPanGodsCs();
void ClearPanMoneyCs();
void ClearWatChitCs();
void ClearWatGodsCs();
void ClearBdlChitCs();
void ClearBdlGodsCs();
void ClearPrtChitCs();
void ClearPrtGodsCs();
void ClearTemDataCs();
void ClearTemDepsCs();

// ---------------------------------------------------------------- readers and loaders

// The sale-slip searches' conditions (the numbers of the sale-slip picker's filter selector).
enum class PanChitCsFilter {
    All = 0,              // every slip
    Returnable = 1,       // total >= 0, not returned yet
    OpenCredit = 2,       // total > 0, not returned, with a credit part, not closed yet
    NoCustomer = 3,       // without a customer
    CashNoReceipt = 4,    // cash paid, no cash receipt issued
    CashWithReceipt = 5,  // cash paid, cash receipt issued
};
// The filter of a selector number; any number outside 1..5 gives All.
PanChitCsFilter PanChitCsFilterOf(int selector);
// The fixed condition of a filter on the header alias A (" AND A.Pct..."; empty for All). No value
// of a caller's reaches the statement.
QString PanChitCsFilterCondition(PanChitCsFilter filter);

// One slip of one table into its buffer, with its count. Headers are joined with the staff,
// customer and partner rows of their keys (left joins) for the display fields.
void ReadPanChitCs(int year, int mon, int day, int chtNo, PanChitCsFilter filter = PanChitCsFilter::All);
void ReadPanGodsCs(int year, int mon, int day, int chtNo);
// mode 0: the row with that number (PmoNo) of the date; any other mode: the rows of the sale
// slip with that date and chit number (PmoChtDate, PmoChtNo), the last one staying.
void ReadPanMoneyCs(int year, int mon, int day, int no, int mode);
void ReadWatChitCs(int year, int mon, int day, int chtNo);
void ReadWatGodsCs(int year, int mon, int day, int chtNo);
// The held slips parked on the main database (every counter's), into WatChitCsBuf and
// WatGodsCsBuf. While not online (giDbOnLine != 1) nothing is read and the count is 0: the
// main database then is the POS database, which has no such tables.
void ReadTemChit(int year, int mon, int day, int posNo, int chtNo);
void ReadTemGods(int year, int mon, int day, int posNo, int chtNo);
void ReadBdlChitCs(int year, int mon, int day, int chtNo);
void ReadBdlGodsCs(int year, int mon, int day, int chtNo);
void ReadPrtChitCs(int year, int mon, int day, int chtNo);
void ReadPrtGodsCs(int year, int mon, int day, int chtNo);
// Joined with the cashier's staff row only.
void ReadTemDataCs(int year, int mon, int day, int chtNo);

// Loaders: a row of a recordset whose columns carry the table's names (key columns may be
// "x" + name) into the buffer; display columns that the recordset lacks read 0 or empty, a
// missing table column raises db::DbError. Header loaders copy the current row and do not
// move; line loaders walk from the current row to the end.
void LoadPanChitCs(const db::Recordset& rs);
void LoadPanGodsCs(db::Recordset& rs);
void LoadPanMoneyCs(const db::Recordset& rs);
void LoadWatChitCs(const db::Recordset& rs);
void LoadWatGodsCs(db::Recordset& rs);
void LoadBdlChitCs(const db::Recordset& rs);
void LoadBdlGodsCs(db::Recordset& rs);
void LoadPrtChitCs(const db::Recordset& rs);
void LoadPrtGodsCs(db::Recordset& rs);
void LoadTemDataCs(const db::Recordset& rs);

// The kinds of slip a delivery slip can be made from.
enum class ChitKind { Sale = 1, Held = 2, ScreenOutput = 3 };

// 1 when the stored slip's total, customer key or partner key differs from the values given
// (a missing slip counts as zeros), else 0. Sets PanChitCsCount for every kind.
int ChitKeysChanged(ChitKind kind, const QString& date8, int chtNo, Currency hab, Currency cstKey, Currency trsKey);

// TemDataCsBuf2's StDate/StTime := the write date and time of the logged-on cashier's newest
// stored closing ("00000000"/"000000" when none; a closing still being stored, the zero-key row,
// does not count).
void ReadLastClosingTime();
// TemDataCsBuf2's deposit fields from the logged-on cashier's deposits not yet closed, in key
// order: their sum, the first five in the slots, the sum of the sixth and later apart.
// GcTemMnyNowGum is not touched.
void ReadOpenDeposits();

// ---------------------------------------------------------------- sale journal writers

// Raises PanChitCsBuf.GoPctChtNo to the first number, from the one there, that no PanChitCs
// row of the buffer's day holds.
void NextFreePanChtNo();
// NextFreePanChtNo, then inserts PanChitCsBuf. flag 0: a finished sale slip (a zero date part
// is refused); any other flag: the sale in progress under the zero key, always written.
void InsertPanChitCs(int flag);
// Rewrites every column of the PanChitCs row with the buffer's key (a zero date part is refused).
void UpdatePanChitCs();
// Gives all 210 line slots the header's chit number, then inserts each slot: with flag 0 those
// with a date, with any other flag those with a goods key. Lines are not renumbered.
void InsertPanGodsCs(int flag);
// PctDanNo3, PctMoneyBillNo and PctMoneyBillDate of one sale slip.
void UpdatePanChitCsMoneyBill(const QString& date8, int chtNo, const QString& billDate, int billNo,
                              const QString& identity);
// Points a cash-receipt row at its sale slip (PmoChtNo, PmoChtDate).
void LinkPanMoneyCs(const QString& rowDate8, int rowNo, const QString& slipDate8, int slipNo);
// PctSss6 := the other slip's number, PctSss7 := its date as the integer YYYYMMDD.
void LinkReturnPanChitCs(const QString& date8, int chtNo, const QString& otherDate8, int otherNo);
// PanMoneyCsBuf.GoPmoNo := the day's highest PmoNo + 1 (1 for the first).
void NextPanMoneyCsNo();
// NextPanMoneyCsNo, then inserts PanMoneyCsBuf (a zero date part is refused).
void InsertPanMoneyCs();

// ---------------------------------------------------------------- held-slip store

// WatChitCsBuf.GoWctChtNo := the day's highest WctChtNo (open and closed) + 1.
void NextWatChitCsNo();
// NextWatChitCsNo, then inserts WatChitCsBuf.
void InsertWatChitCs();
// Numbers all 210 slots with the header's number and inserts those with a date.
void InsertWatGodsCs();
// The main database's copies (goMainConn), after the local insert numbered the slip.
void InsertTemChit();
// As InsertWatGodsCs into TemGods, with WcgPosNo = WatChitCsBuf.GiWctPosNo.
void InsertTemGods();
// When the date parts are all non-zero: WctSss9 := 1; then, while online, deletes this
// counter's (giSetPosNo) main-database copy.
void CloseWatChitCs(int year, int mon, int day, int chtNo);
// Deletes the TemChit row and TemGods lines with that key, in a transaction of its own on
// goMainConn that is rolled back on any error.
void DeleteTemChitWithGods(int year, int mon, int day, int posNo, int chtNo);
void DeleteTemChitByKey(int year, int mon, int day, int posNo, int chtNo);
void DeleteTemGodsByKey(int year, int mon, int day, int posNo, int chtNo);
// Offline: the copy of that held slip of counter posNo is deleted from the main database by the
// send, in the main transaction of this counter's sale written at saleWrtDate and saleWrtTime
// (or, when that sale is not queued, with the first send after). On goPosConn, inside the
// caller's transaction.
void QueueTemChitDelete(int year, int mon, int day, int posNo, int chtNo, const QString& saleWrtDate,
                        const QString& saleWrtTime);
void DeleteWatChitCs(int year, int mon, int day, int chtNo);
void DeleteWatGodsCs(int year, int mon, int day, int chtNo);

// ---------------------------------------------------------------- delivery, screen-output, closing, deposit

void NextBdlChitCsNo();
void InsertBdlChitCs();
void InsertBdlGodsCs();
// When the date parts are all non-zero: BctSss9 := 1 (the lines stay).
void CloseBdlChitCs(int year, int mon, int day, int chtNo);
void NextPrtChitCsNo();
void InsertPrtChitCs();
void InsertPrtGodsCs();
void ClosePrtChitCs(int year, int mon, int day, int chtNo);
void NextTemDataCsNo();
void InsertTemDataCs();
void NextTemDepsCsNo();
void InsertTemDepsCs();
// On the source slip: BdlPrintCnt + 1, BdlChtNo := delivery number, BdlDate := delivery date.
void MarkPanChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo);
void MarkWatChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo);
void MarkPrtChitCsDelivered(const QString& srcDate8, int srcNo, const QString& dlvDate8, int dlvNo);

// ---------------------------------------------------------------- a sale of this counter on the main database

// Told when a statement for a sale of this counter's journal would reach the main database, but
// the main database holds no sale of this counter with its identity (the statement would land
// on another counter's sale under the same number): nothing was changed.
inline const QString SaleNotOnMainText =
    QStringLiteral("* 메인DB에서 이 계산대의 판매전표를 찾을 수 없습니다 : 작업을 취소합니다 !");
// The number under which the main connection (online the main database, offline the queue)
// holds the sale that this counter's journal holds under its own key (day and number): found by
// the sale's identity (day, counter, write date and time, total), as the send looks a queued sale
// up, since the send gives a sale the next free number where another counter took its own. A
// journal row without a write time (older data) is found under its own number, and only while
// that row is this counter's. 0 when the journal or the main connection holds no such sale.
int MainChtNoOfJournalSale(int year, int mon, int day, int chtNo);
// As MainChtNoOfJournalSale; none is a db::DbError with SaleNotOnMainText.
int RequireMainChtNoOfJournalSale(int year, int mon, int day, int chtNo);
// Marks the returned sale's journal row as returned (PctSss6 := the return's number, PctSss7 :=
// its date as YYYYMMDD): the row of the returned slip's key and counter, so that a slip of
// another counter (read from its snapshot) never marks this counter's sale of the same number.
// (The returned slip's copy carries the return's write time, not its own: the counter tells.)
void LinkReturnedPanChitCs(const TPanChitCs& returned, const QString& returnDate8, int returnNo);

// ---------------------------------------------------------------- customer assignment, exit purge

// CstWnjgBuf.GoCwjChtNo := the highest CwjChtNo of CstWnjg (main connection) for the buffer's
// customer key, year, month and day, plus 1 (1 for the first).
void NextCstWnjgChtNo();
// The date text up to which PurgeOldCsChits deletes: day 31 of the third month before the work
// month (giWorkYear, giWorkMon), YYYYMMDD.
QString PurgeCutoffDate();
// Deletes the journal rows (and KzbCardCs rows) dated up to PurgeCutoffDate, keeping the
// zero-key rows, in one POS transaction; while online also the held-slip copies of every
// counter on the main database (TemChit, TemGods) in one main transaction. An error rolls the
// failing transaction back, is logged (with its statement) and the cashier is shown
// PurgeFailedText (gfnShowMessage), and the call returns: the exit goes on, and the purge runs
// again at the next exit. True when everything was purged.
bool PurgeOldCsChits();
inline const QString PurgeFailedText =
    QStringLiteral("* 지난 자료 정리 중 오류가 발생했습니다 : 다음 종료 때 다시 정리하니 그대로 종료하세요 !");
