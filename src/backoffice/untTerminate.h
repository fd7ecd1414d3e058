#pragma once
// The end-of-day closing of the logged-on cashier: the computation of the closing record from
// the cashier's open sale slips and deposits (the preview in TemDataCsBuf2), its three report
// texts (cards, credit sales, returned goods), the initial cash kept per cashier and PC, and the
// commit that stores the closing in both databases and marks the slips, deposits and held slips
// it took as closed.
//
// The computation reads only the POS database; every slip of the cashier with PctSss3 = 0
// counts, whatever its date or counter number. Card payments are totalled in memory (company
// code and name → count, sum), grouped and ordered as the card summary has always been: by
// code, then by name (cut to 50 characters, trailing blanks ignored) in code-point order.

#include "foundation/untTypedAmount.h"
#include "journal/untDbPanme.h"
#include "platform/Currency.h"
#include "sale/untCoinsToCheck.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// True when the card company code is the BC card company under the card network setting van
// (giSetVan): (1, 26), (4, 1), (5, 400), (9, 1), (10, 1).
bool IsBcCard(int van, int comNo);

// One company's card payments of a closing.
struct TemCardTotal {
    int count = 0;
    Currency sum;
};

// The card payments of a closing by company code and name.
using TemCardTotals = std::map<std::pair<int, QString>, TemCardTotal>;

// One goods line of the returned-goods text: the sums of the negative lines of one goods.
struct TemReturnLine {
    QString name;
    QString kyg;  // the goods size or pack (GdsKyg)
    Currency su;
    Currency hab;
};

// Totals one cashier's slips into a closing record. Feed every slip once (the sign of its
// total picks the plus or minus block; a total of 0 counts as plus), then finish().
class ClosingCalculator {
public:
    // record: the closing being computed (its deposit, shift and initial-cash fields are left
    // as they are); van: the card network setting for the BC split.
    ClosingCalculator(TTemDataCs& record, int van);

    void addSlip(const TPanChitCs& slip);
    // Averages, totals of both blocks, the credit text (plus lines before minus lines) and the
    // expected cash in the drawer.
    void finish();

    const TemCardTotals& cards() const { return cards_; }

private:
    TTemDataCs& t_;
    int van_;
    TemCardTotals cards_;
    QString creditPlus_;
    QString creditMinus_;
};

// GcTemMnyNowGum := initial cash + cash taken in - deposits.
void ShowNowMoney(TTemDataCs& record);

// The card summary: one 42-column line per company (code in 3, ":", name in 20, count in 7,
// sum in 11), 42 "-", then the total, BC and other-company lines. Empty without card payments.
QString CardTextOf(const TemCardTotals& cards, int van);
// The credit line of one slip: partner number in 6, ":", name in 22, amount in 13.
QString CreditLineOf(int trsNo, const QString& trsName, Currency amount);
// The returned-goods text: per goods the name (with its size or pack) in 24, quantity in 7, amount in 11.
QString BanpumTextOf(const std::vector<TemReturnLine>& lines);

// ---------------------------------------------------------------- over the databases

// The card payments of the last computation (what the card summary of the commit lists).
inline TemCardTotals gTemCards;
// The coins of unknown outcome the preview shows the cashier (their own, at most kCoinsShownMax)
// and how many more wait for a later closing: the closing stored takes those it showed.
inline std::vector<CoinsToCheck> gTemCoinsToCheck;
inline int giTemCoinsMore = 0;

// The initial cash of the logged-on cashier on this PC (machine setting "gsSetInitGum_" + the
// cashier key); 0 when missing.
Currency ReadInitGum();
void WriteInitGum(Currency amount);

// Recomputes the preview TemDataCsBuf2 of the logged-on cashier (TemDataCsBuf is cleared too)
// and gTemCards. While a closing of the cashier is still being stored (its intent, below), the
// preview is that closing as it will be stored. Database errors reach the caller; the preview
// is then incomplete.
void CalcTemData();

// The goods lines with a negative quantity or amount on the cashier's open slips, summed per
// goods number, barcode, name and size, in that order.
std::vector<TemReturnLine> ReadReturnLines();

// False when the plus and minus totals are both 0: such a preview cannot be closed.
bool TemDataHasSales(const TTemDataCs& record);

// The closing written exactly once. A closing is stored in two databases that cannot commit as
// one, so its first store attempt leaves an intent on the counter (one POS commit) before the
// main database is touched: the closing record exactly as it will be stored, as a TemDataCs row
// under the zero key (TemYear, TemMon, TemDay and TemChtNo 0, TemDate "00000000"; no real closing
// has it, the exit purge keeps it, no list or reprint reads it) with a marker in its TemSss2. The
// same commit takes the slips, deposits and held slips it counted into the closing (PctSss3 and
// TmdSss3 kClosingTaken, WctSss9 raised by kClosingTakenHeld), so that sales made afterwards
// stay open for the next closing. The closing's identity on the main database is its counter,
// cashier and write date and time (TemPosNo, TemPsnKey, TemWrtDate, TemWrtTime), fixed at the
// first attempt; the write time moves on by a second while a closing of this counter already has
// it, so that one counter never gives two closings the same identity. The commit that stores the
// closing on both databases deletes the intent in its POS transaction. A redo (the next
// "정산하기", or SettleOpenClosing) finds the intent and looks the closing up on the main database
// by its identity: found there, only the POS side is written (no second TemData row, no second
// journal row 7 or 8); not found, both.
inline constexpr int kClosingWriteBegun = 100;      // an attempt that cannot have reached the main database
inline constexpr int kClosingOutcomeUnknown = 200;  // an attempt that may have: finished only online
inline constexpr int kClosingTaken = 2;             // PctSss3 / TmdSss3 of a slip or deposit in an open intent
inline constexpr int kClosingTakenHeld = 10;        // added to WctSss9 (0 held, 2 payment copy) of a held slip in it

enum class ClosingResult {
    NothingToClose,    // the preview's plus and minus totals are both 0: nothing stored
    Stored,            // stored in both databases, journalled and printed
    StoredNotPrinted,  // stored and journalled; the report failed (logged): the closing counts as done
    PreviewChanged,    // the cashier's open slips are not those of the preview: nothing stored, recompute
    DepositsChanged,   // the cashier's open deposits are not those of the preview: nothing stored, recompute
};

// What the cashier is told of a result ("" for Stored).
QString ClosingMessage(ClosingResult result);
// What the cashier is told of the error being handled by a failed store (call inside a catch).
QString ClosingErrorMessage();

// Test seam: runs after each step of the store, inside both transactions, with the step's
// name ("TemDataCs", "TemData", "CloseChitCs", "DeleteWatChits", "DeleteTemChit", "Intent").
struct ClosingHooks {
    std::function<void(const QString& step)> afterStep;
};
inline ClosingHooks gClosingHooks;

// True when this counter has a closing whose store has not finished (any cashier's).
bool ClosingIntentOpen();

// What the cashier is told of an unfinished closing that CommitClosing (another cashier's) or
// SettleOpenClosing finished and printed on the way; "" when none. Reading it empties it.
QString TakeSettledClosingNotice();
// PaymentWaitingText while a payment holding an approval or a cash receipt waits to be finished
// (PaymentsToResume), "" otherwise: what the cashier is told at start and when the closing
// window opens. Never throws (a failed look-up is logged and gives "").
QString WaitingPaymentsNotice() noexcept;
// What the closing window tells of the coins of unknown outcome its preview read ("" when none).
QString ClosingCoinsNotice();

// Stores a closing. An unfinished closing of this counter is finished first, exactly as its
// intent holds it and under its own identity (offline too, also when its main commit may have
// happened: queued, the send looks it up on the main database first); when it was the logged-on
// cashier's, that is the closing stored; another cashier's is printed and told
// (TakeSettledClosingNotice) and this cashier's closing follows. Otherwise the previewed
// closing: its key is filled from the work date and time (the identity above), the counter and
// the cashier, the card and returned-goods texts are appended, the intent is committed, and in
// one transaction on each connection (rerun once when the online flag changes meanwhile) it is
// inserted into TemDataCs and TemData, the slips and deposits it counted are marked closed, its
// held slips journalled (7) and closed, this counter's held-slip copies removed from the main
// database while online, the closing journalled (8) and the intent deleted. The preview is spent
// (cleared) once the store has committed; the report is printed afterwards, and a failing print
// is logged (StoredNotPrinted). An error of the store rolls both databases back and reaches the
// caller: the closing then counts as not done, its intent stays for the redo (a main commit of
// unknown outcome is marked in it).
ClosingResult CommitClosing();

// Finishes an unfinished closing of this counter while the main database answers (online):
// found on the main database by its identity, only the POS side is written; otherwise both. The
// closing is printed and told (TakeSettledClosingNotice), as every stored closing is. Never throws (errors are logged
// and the intent stays). 1 when it finished one, else 0 (none open, offline, or an error).
int SettleOpenClosing();

// The held-slip goods text of the journal: per line "n,key,qty,price,amount;".
QString WatGodsText(const QString& date8, int chtNo);

// ---------------------------------------------------------------- the window's other work

// One closing of the list: number, shift start, closing time, total, cashier, date.
struct TemDataRow {
    int chtNo = 0;
    QString stDate, stTime, wrtDate, wrtTime;
    Currency hab;
    int psnNo = 0;
    QString psnName;
    QString date;  // YYYYMMDD
};
// The logged-on cashier's closings of the day, in number order.
std::vector<TemDataRow> ReadTemDataList(int year, int mon, int day);

// Reprints a stored closing (read back from the journal) and journals it (903 "정산출력").
void ReprintClosing(const QString& date8, int chtNo);

// The initial cash as typed, read strictly: digits only, at most kCashEntryMax (the field shows
// the largest with its commas).
TypedAmount ReadInitGumAmount(const QString& text);
// A typed initial cash above 0 becomes the cashier's initial cash: stored, put into the
// preview with the expected cash (not into a closing under way, which is stored as counted),
// journalled (906 "초기잔액"). 0 or less, or more than kCashEntryMax, changes nothing and
// answers false.
bool EnterInitGum(Currency amount);

// The report's nine print options (machine settings PosSalePrn1 .. PosSalePrn9, 1 = ticked).
std::array<int, 9> ReadPrtSets();
void WritePrtSets(const std::array<int, 9>& options);
