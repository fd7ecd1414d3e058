#pragma once
// What the slip layouts share beyond the building blocks: the goods lines of any slip kind with
// their totals and the sale receipt's discount lines, the tax block, the two footnotes, the
// footer texts, the refreshed customer copy fields of a slip header, and a guard that keeps a
// slip kind's buffers while another slip of that kind is read for a print.

#include "journal/untDbPanme.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>

#include <tuple>
#include <utility>

// One goods line of a slip, whatever the slip kind.
struct PrnGoods {
    QString barcode;
    QString name;
    QString kyg;
    Currency qty;
    Currency price;  // unit price charged
    Currency amount;
    Currency mech;    // the goods' regular price (sale slips only)
    int tax = 0;      // 0 taxable, otherwise tax-free or zero-rated
    int zeroTax = 0;  // with tax not 0: 1 zero-rated
    int cstNot = 0;   // 1 earns no customer points
};

// The lines with a goods key, in line order (gaps in the buffer closed).
QList<PrnGoods> PrnGoodsOf(const SlipLines<TPanGodsCs>& lines);
QList<PrnGoods> PrnGoodsOf(const SlipLines<TWatGodsCs>& lines);
QList<PrnGoods> PrnGoodsOf(const SlipLines<TBdlGodsCs>& lines);
QList<PrnGoods> PrnGoodsOf(const SlipLines<TPrtGodsCs>& lines);

// Totals of the printed lines: quantity, amount, and the amount by tax kind.
struct PrnGoodsTotals {
    Currency qty;
    Currency total;
    Currency taxable;
    Currency taxFree;
    Currency zeroRated;
};

// An in-store (scale) barcode: 13 or 7 characters whose first two are one of the prefixes
// gsJulPrefix1..6 (trimmed, not empty) or begin with "1" or "2".
bool PrnInStoreBarcode(const QString& barcode);
// The discount line under a goods line charged below its regular price: "     정상:" + regular
// price in 7 + "할인:" + discount per unit in 6 + "할인액:" + discount × |quantity| in whole won
// in 7 (42 columns). Empty when the line shows no discount (no regular price, not below it, or
// an in-store barcode).
QString PrnDiscountLine(const PrnGoods& g);
// The goods lines numbered from 1 in giPrnLineNo (PrnGoodsLine), each followed by its discount
// line when discounts is true, summed into totals.
QString PrnGoodsList(const QList<PrnGoods>& goods, bool discounts, PrnGoodsTotals& totals);
// PrnTaxSummary of the totals: supply = SupplyOfTotal(taxable), tax = taxable − supply.
QString PrnTaxBlock(const PrnGoodsTotals& totals);
// sep and the two footnotes on the tax and points marks.
QString PrnFootnotes();
// Each non-empty footer text PosPrnMsg1..5 as a line of its own.
QString PrnFooterTexts();
// "YYMMDD-" of date when it differs from other, else empty: the day prefix of a slip reference.
QString PrnDayPrefix(const QString& date, const QString& other);

// The customer copy fields of a slip header from the customer with that key (ReadCstInfo).
struct PrnCustomerFields {
    Currency& no;
    QString& name;
    QString& juso;
    QString& tel;
    QString& hp;
    QString& email;
};
void PrnRefreshCustomer(Currency key, const PrnCustomerFields& fields);

// Keeps the values given and puts them back when it ends: a print that reads another slip into
// shared buffers leaves them as it found them.
template <class... T>
class PrnBufferKeep {
public:
    explicit PrnBufferKeep(T&... targets) : targets_(targets...), saved_(targets...) {}
    ~PrnBufferKeep() { targets_ = std::move(saved_); }
    PrnBufferKeep(const PrnBufferKeep&) = delete;
    PrnBufferKeep& operator=(const PrnBufferKeep&) = delete;

private:
    std::tuple<T&...> targets_;
    std::tuple<T...> saved_;
};
