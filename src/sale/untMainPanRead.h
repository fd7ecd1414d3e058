#pragma once
// Slip numbers as the counter prints and reads them back (the check number of a sale's
// identification number, the 8-digit form of a slip date) and the slip readers: one stored slip,
// given its date and number, loaded into the journal's buffers (journal/untDbPanme.h).
//
// Dates: a six-character date YYMMDD is made 8 digits with FullDate8; year, month and day are the
// numbers in characters 1-4, 5-6 and 7-8. A date of another length is used as it is and
// normally finds nothing.

#include "journal/untDbPanme.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>

// Check number (0..99) of an amount: the characters of its plain decimal text, taken from the
// right, weighted 1, 2, .., 9, 1, 2, ..; digit × weight summed (a "-" or "." uses up its weight
// and counts 0); the sum's last two digits.
int SlipCheckNo(Currency amount);
// A six-character date YYMMDD gets the century of the work date (the first two characters of
// gsWorkDate) in front; any other text is returned as it is.
QString FullDate8(const QString& date);

// The century (two digits) to put in front of a text whose first two characters are a two-digit
// year: the work date's, or the one before when that year is later than the work date's year.
QString CenturyOfYy(const QString& yymmdd);
// First chit number of a new sale from a time text HHMMSS: HHMM, the last digit of the counter
// number (giSetPosNo, two digits), then "0" for counters 1..10 or "5" above; 0 becomes 1.
int ChitNoFromTime(const QString& hhmmss);

// ---- Sale-slip filter ----
// The filter number the sale-slip searches set before they search (1..5, see PanChitCsFilter;
// any other number: every slip).
inline int giPanHelpSelt = 0;
// The filter of the current giPanHelpSelt, for the searches that narrow by it.
PanChitCsFilter PanChitFilter();

// ---- Readers: 1 found, 0 not ----
// Where a sale slip is read from: the counter's own journal, or the sale snapshot that the event
// log keeps for every completed sale (main database).
enum PanSlipSource { PanSlipJournal = 0, PanSlipSnapshot = 1 };

// The sale slip into PanChitCsBuf and PanGodsCsBuf (both cleared first). Found when exactly one
// header passes the filter, it has at least one line (journal source) and its lines with a goods
// key add up to its total; a slip whose lines do not add up stays in the buffers but gives 0.
// The filter is the caller's to choose: a reprint or a load reads with PanChitCsFilter::All, a
// search passes PanChitFilter() (an earlier search's filter never narrows a reprint).
int ReadPanSlip(const QString& date, int chtNo, int source, PanChitCsFilter filter);

// A sale slip named by its receipt's identification number: its date and number and the check
// number of its total (SlipCheckNo). The candidates are every sale of that date and number the
// sources hold: this counter's journal (`journal`) and the snapshots of the main database
// (`snapshot`: each counter's sale of that number; a sale renumbered on main by the send keeps
// its printed number there), one per sale (a sale in the journal and on main is one candidate).
// The one whose check number matches is loaded into PanChitCsBuf and its lines; `source` says
// from where.
enum class CheckedSlip {
    Found,     // loaded, and it passes the filter
    None,      // no candidate has that check number
    Several,   // more than one has it: the number cannot tell them apart
    Excluded,  // loaded, but the filter excludes it
};
struct CheckedPanSlip {
    CheckedSlip result = CheckedSlip::None;
    int source = PanSlipJournal;
};
// A main database that does not answer counts as one without snapshots (logged).
CheckedPanSlip ReadPanSlipChecked(const QString& date, int chtNo, int check, bool journal, bool snapshot,
                                  PanChitCsFilter filter);

// The snapshot reader behind source PanSlipSnapshot: fills PanChitCsBuf, its lines and
// PanChitCsCount / PanGodsCsCount as the journal readers do. Empty (the normal case): the event
// log's snapshot on the main connection (LoadPanSlipSnapshot, sale/untPanSnapshot.h); tests
// may put another source in.
using PanSlipSnapshotReader = std::function<void(int year, int mon, int day, int chtNo, PanChitCsFilter filter)>;
inline PanSlipSnapshotReader TextToPanChit;

// A held, delivery or screen-output slip into its header and line buffers (cleared first):
// found when exactly one header was read; its lines may be none. No filter, no total check.
int ReadWatSlip(const QString& date, int chtNo);
int ReadBdlSlip(const QString& date, int chtNo);
int ReadPrtSlip(const QString& date, int chtNo);
// Cash-receipt rows into PanMoneyCsBuf (cleared first): mode 0 the row with that number of the
// date, mode 1 the rows of the sale slip with that date and chit number (the last one stays).
// 1 when at least one row was read.
int ReadPanMoneySlip(const QString& date, int no, int mode);
// The closing with that date and number into TemDataCsBuf (cleared first); 1 when exactly one.
int ReadTemDataSlip(const QString& date, int chtNo);
