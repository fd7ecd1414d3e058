#pragma once
// What every list window shares beside its grid: the query date of the day toggle, the cell
// texts (money, marks, short dates, keys, names of keys without a row) and the row colours, and
// one typed row of a slip list. A slip list keeps, per row, the values a choice needs (date,
// counter, number, amounts, keys) beside the texts it shows: a choice reads those values, never
// the display text back.

#include "platform/Currency.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <vector>

// The day a list shows: the work date, or with previousDay the calendar day before it.
struct LookupDate {
    int year = 0;
    int mon = 0;
    int day = 0;
    // YYYYMMDD.
    QString date8() const;
    friend bool operator==(const LookupDate&, const LookupDate&) = default;
};
LookupDate PreviousDay(LookupDate date);
LookupDate LookupQueryDate(bool previousDay);

// Row colours (Windows colour numbers): rows no longer normal, rows held only on this counter,
// the totals row of a report (red text on yellow).
inline constexpr int kLookupSilverText = 12632256;
inline constexpr int kLookupRedText = 255;
inline constexpr int kLookupYellowBack = 65535;

// "○" when flag is not 0, else "".
QString LookupMark(qint64 flag);
// "YY-MM-DD" of an 8-digit date (the long form from its third character).
QString LookupShortDate(const QString& date8);
// A key as its last ten digits, zero-padded; "" for 0.
QString LookupKey10(Currency key);
// The name of a key's row; "*신규*" when the key is set but no row gave a name.
QString LookupKeyName(const QString& name, Currency key);
// A number, "" when 0.
QString LookupNumber(qint64 value);

// One row of a slip list.
struct SlipListRow {
    QStringList cells;   // the texts of columns 1..n
    int foreColor = -1;  // text colour of every column, -1 the grid's own
    QString date8;       // the slip's date YYYYMMDD
    int posNo = 0;       // the counter of a slip of the all-counter list, else 0
    int chtNo = 0;       // the slip's number
    int state = 0;       // the slip's close state (Sss9)
    int source = 0;      // a delivery slip's source kind (BdlSelt: 1 sale, 2 held, 3 screen)
    Currency hab;        // total
    Currency card;       // card part
    Currency cstKey;     // customer key
    Currency trsKey;     // trade-partner key
};
Q_DECLARE_METATYPE(SlipListRow)

namespace db {
class Connection;
class Recordset;
}  // namespace db

// One slip header as the slip lists show it (sale, held, delivery and screen-output slips share
// the layout), with the names of its cashier, customer and trade partner.
struct ChitListRecord {
    QString date;
    int chtNo = 0;
    Currency cstKey;
    Currency trsKey;
    Currency hab;
    Currency money;
    qint64 moneyBillNo = 0;
    Currency card;
    Currency oisang;
    int bdlPrintCnt = 0;
    int bdlSelt = 0;
    qint64 bdlChtNo = 0;
    Currency cSobi;
    int sss6 = 0;  // the linked slip's number (a return and its sale)
    int sss7 = 0;  // the linked slip's date, YYYYMMDD as a number
    int sss9 = 0;
    QString wrtDate;
    QString wrtTime;
    int posNo = 0;
    qint64 psnNo = 0;
    QString psnName;
    QString cstName;
    QString trsName;
};

// The headers of one day of a slip table (prefix P: Pct, Wct, Bct, Prt), joined with the
// cashier, customer and partner rows, with a further fixed condition on alias A (no values of
// its own) and the order given. Runs on conn through its shared recordset.
std::vector<ChitListRecord> ReadChitList(db::Connection& conn, db::Recordset& shared, const QString& table,
                                         const QString& prefix, LookupDate date, const QString& condition,
                                         const QString& order);

// The 20 columns of a slip list: date, number (numberCell), customer, partner, total, cash,
// receipt mark, card, credit, delivery mark, delivery number, internal use, mark13, write date,
// write time, counter, cashier number and name, customer and partner keys.
QStringList ChitListCells(const ChitListRecord& r, const QString& numberCell, const QString& mark13);
// The typed row of a record: values from the record, cells and colour as given.
SlipListRow ChitListRow(const ChitListRecord& r, QStringList cells, int foreColor, int posNo);

// Closes a listed slip (close: the journal's close routine of its kind, called with year, month,
// day and number) and journals event 10 with the title and the title + "(Del)", both in one
// write on both databases.
void CloseListedSlip(const QString& date8, int chtNo, void (*close)(int, int, int, int), const QString& title);
