/*
 * Brings the goods lines of four slip types into one common form and prints them with their
 * totals, along with other parts that slips share, such as footnotes, footer messages and
 * refreshed customer data. A slip calls PrnGoodsOf for its lines, passes the result to
 * PrnGoodsList, which returns the text and adds up the totals, and then hands those totals to
 * PrnTaxBlock. The order matters, since the tax block prints only what the list has added.
 */
#include "printing/untPrinter_Goods.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "records/untCdeType_Customer.h"
#include "sale/untPanme.h"
#include "sale/untSaleTotals.h"

namespace {

// The four record types have the same fields under different prefixes, so P is pasted into each
// name: Pcg makes GcPcgGdsKey. Lines with a zero goods key are empty and are left out. The values
// are given by position, so their order must follow the members of PrnGoods.
#define KORVANE_PRN_GOODS_OF(Rec, P)                                                                                   \
    QList<PrnGoods> goodsOf(const SlipLines<Rec>& lines)                                                               \
    {                                                                                                                  \
        QList<PrnGoods> out;                                                                                           \
        for (const Rec& l : lines) {                                                                                   \
            if (l.Gc##P##GdsKey.isZero())                                                                              \
                continue;                                                                                              \
            out.append(PrnGoods{StrPrintable(l.Gs##P##GdsBarcode), StrPrintable(l.Gs##P##GdsName),                     \
                                StrPrintable(l.Gs##P##GdsKyg), l.Gc##P##Su, l.Gc##P##Danga, l.Gc##P##Hab,              \
                                l.Gc##P##GdsMech, l.Gi##P##Tax, l.Gi##P##ZTax, l.Gi##P##GdsCstNot});                   \
        }                                                                                                              \
        return out;                                                                                                    \
    }
KORVANE_PRN_GOODS_OF(TPanGodsCs, Pcg)
KORVANE_PRN_GOODS_OF(TWatGodsCs, Wcg)
KORVANE_PRN_GOODS_OF(TBdlGodsCs, Bcg)
KORVANE_PRN_GOODS_OF(TPrtGodsCs, Prg)
#undef KORVANE_PRN_GOODS_OF

}  // namespace

QList<PrnGoods> PrnGoodsOf(const SlipLines<TPanGodsCs>& lines) { return goodsOf(lines); }
QList<PrnGoods> PrnGoodsOf(const SlipLines<TWatGodsCs>& lines) { return goodsOf(lines); }
QList<PrnGoods> PrnGoodsOf(const SlipLines<TBdlGodsCs>& lines) { return goodsOf(lines); }
QList<PrnGoods> PrnGoodsOf(const SlipLines<TPrtGodsCs>& lines) { return goodsOf(lines); }

bool PrnInStoreBarcode(const QString& barcode)
{
    // Only codes of 13 or 7 characters can be in-store codes; any other length is refused before
    // the prefix is looked at.
    if (barcode.size() != 13 && barcode.size() != 7)
        return false;
    const QString head = barcode.left(2);
    if (head.startsWith(u'1') || head.startsWith(u'2'))
        return true;
    for (const QString* prefix :
         {&gsJulPrefix1, &gsJulPrefix2, &gsJulPrefix3, &gsJulPrefix4, &gsJulPrefix5, &gsJulPrefix6}) {
        // The configured prefix is compared with the first two characters as a whole, so only a
        // two-character prefix can match: "02" matches "0212345", while "0" never does.
        const QString p = StrTrim(*prefix);
        if (!p.isEmpty() && p == head)
            return true;
    }
    return false;
}

QString PrnDiscountLine(const PrnGoods& g)
{
    // No line is printed without a list price, when the goods were not sold below it, or for
    // in-store barcodes.
    if (g.mech.isZero() || g.mech <= g.price || PrnInStoreBarcode(g.barcode))
        return {};
    const Currency perUnit = g.mech - g.price;
    // The quantity is taken without its sign, so a return shows a positive discount: list price
    // 1,500, price 1,200 and quantity -2 give 300 per unit and 600 in all.
    const Currency total = CurMul(1, perUnit, CurAbs(g.qty));
    return QStringLiteral("     정상:") + StrPadLeftH(PrnMoney(g.mech), 7) + QStringLiteral("할인:") +
           StrPadLeftH(PrnMoney(perUnit), 6) + QStringLiteral("할인액:") + StrPadLeftH(PrnMoney(total), 7) + gsPrnCrLf;
}

QString PrnGoodsList(const QList<PrnGoods>& goods, bool discounts, PrnGoodsTotals& totals)
{
    QString text;
    // Numbering starts again at 1 for each list, and giPrnLineNo is left at the number of lines
    // printed.
    giPrnLineNo = 0;
    for (const PrnGoods& g : goods) {
        ++giPrnLineNo;
        text +=
            PrnGoodsLine(giPrnLineNo, g.tax, g.zeroTax, g.cstNot, g.name, g.kyg, g.barcode, g.qty, g.price, g.amount);
        if (discounts)
            text += PrnDiscountLine(g);
        // The totals are added to, not cleared, so the caller must pass in an object starting at
        // zero unless several lists are to be summed.
        totals.qty += g.qty;
        totals.total += g.amount;
        // The same test order as the tax mark in PrnGoodsLine, so each amount lands in the group
        // that its printed mark shows.
        if (g.tax == 0)
            totals.taxable += g.amount;
        else if (g.zeroTax == 0)
            totals.taxFree += g.amount;
        else
            totals.zeroRated += g.amount;
    }
    return text;
}

QString PrnTaxBlock(const PrnGoodsTotals& totals)
{
    // The tax is what remains after the supply value, not a separately rounded figure, so the two
    // always add up to the taxable total: 11,000 with a supply of 10,000 leaves 1,000.
    const Currency supply = SupplyOfTotal(totals.taxable);
    return PrnTaxSummary(totals.qty, totals.total, supply, totals.taxable - supply, totals.taxFree, totals.zeroRated);
}

QString PrnFootnotes()
{
    // Explains the marks "*", "x" and "@" that PrnGoodsLine sets before a name; a change of mark
    // there needs a change here.
    return PrnSepLine() + QStringLiteral("상품명 앞 *표시는 면세 상품임. x표시 영세.") + gsPrnCrLf +
           QStringLiteral("상품명 앞 @표시는 고객점수 제외 상품임.") + gsPrnCrLf;
}

QString PrnFooterTexts()
{
    QString text;
    // Empty messages take no paper; the others keep their order, one line each.
    for (const QString* msg : {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5})
        if (!msg->isEmpty())
            text += StrPrintable(*msg) + gsPrnCrLf;
    return text;
}

QString PrnDayPrefix(const QString& date, const QString& other)
{
    // The prefix shows only when the dates differ: "20240315" against another day gives "240315-",
    // the same day gives an empty text.
    return date != other ? StrMid(date, 3, 6) + u'-' : QString();
}

void PrnRefreshCustomer(Currency key, const PrnCustomerFields& fields)
{
    // The read has to come first, because the values copied below are the customer globals it
    // leaves behind; the assignments then write through fields into the caller's own record.
    ReadCstInfo(key);
    fields.no = gcCstNo;
    fields.name = gsCstName;
    fields.juso = gsCstJuso;
    fields.tel = gsCstTel;
    fields.hp = gsCstHp;
    fields.email = gsCstEmail;
}
