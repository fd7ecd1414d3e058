#pragma once
// The customer purchase history "고객 상세 조회": every sale slip of one member customer in one
// calendar month up to an end date (read from the main database's sales tables, the month's
// own tables when the shop splits them by month), each followed by its goods lines, as the 21
// columns of the list; and the reissue of a listed slip's receipt from the main database.

#include "platform/Currency.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

// The period of the history: the first of the end date's month to the end date.
struct CstGodsPeriod {
    int year = 0;
    int mon = 0;
    int startDay = 1;
    int endDay = 0;
};
CstGodsPeriod CstGodsPeriodOf(int year, int mon, int day);

// One row of the list: a slip row (seqNo 0) or one of its goods lines.
struct CstGodsRow {
    bool slip = false;
    QString date8;
    int chtNo = 0;
    int seqNo = 0;
    int posNo = 0;
    QString barcode;  // goods: the goods master's barcode
    QString gdsName;
    QString kyg;
    Currency su;
    Currency danga;
    Currency gum;      // goods: the line amount
    qint64 psnNo = 0;  // slip: the cashier
    QString psnName;
    QString cstName;  // slip: the customer and the trade partner
    QString trsName;
    Currency hab;
    Currency money;
    Currency card;
    Currency oisang;
    Currency cSobi;
    int sss5 = 0;  // the slip's cash-receipt mark
    QString wrtDate;
    QString wrtTime;
};
Q_DECLARE_METATYPE(CstGodsRow)

// The list's column count and headers ("일자" .. "비고").
inline constexpr int kCstGodsCols = 21;
QStringList CstGodsHeaders();

// The statement of the history (slips and lines of one customer in the period, ordered by
// date, chit number and line number, each slip before its lines) on the main database; the
// values to bind come back in values.
QString CstGodsSql(const CstGodsPeriod& period, QVariantList& values, Currency cstKey);
// Runs it on the main connection.
std::vector<CstGodsRow> ReadCstGodsRows(const CstGodsPeriod& period, Currency cstKey);

// The 21 cell texts of a row.
QStringList CstGodsCells(const CstGodsRow& row);
// Colours (Windows colour numbers): a slip row red on money green, a scale barcode green.
inline constexpr int kCstGodsSlipText = 255;
inline constexpr int kCstGodsSlipBack = 12639424;
inline constexpr int kCstGodsScaleText = 32768;
// A goods row whose barcode is a weighed article's (13 or 7 characters, a scale prefix).
bool CstGodsScaleBarcode(const CstGodsRow& row);

// The reissue of a slip's receipt from the main database's sale snapshot: ReadPanSlip of the
// snapshot, then, when ask answers yes to "* 영수증M을 출력할까요 ?", PrintReceipt mode 2 and
// event 903 "영수증출력M". The sale buffers are left as they were. True when printed.
bool CstGodsReprint(const QString& date8, int chtNo, const std::function<bool(const QString&)>& ask);

// The history customer: key, number, name and company name (GsCcdEmail) of a customer row.
struct CstGodsCustomer {
    Currency key;
    Currency no;
    QString name;
    QString comp;
};
// The sale's customer (CstCodeBuf).
CstGodsCustomer CstGodsSaleCustomer();
// The customer with that key (key not 0) or else that number; an empty customer when none has
// it. CstCodeBuf holds the sale's customer again afterwards, whatever happens.
CstGodsCustomer LoadCstGodsCustomer(Currency key, Currency no);

// The calls of the window into other parts, installed by the program entry.
struct CstGodsHooks {
    // The customer look-up (gsCstHelpWhere cleared first): the key chosen, 0 for none.
    std::function<Currency()> showCstHelp;
};
inline CstGodsHooks gCstGodsHooks;
