/*
 * Prices one goods item for a sale line by filling shared global buffers and then picking the
 * lowest price from them. AddGoodsLine drives it: it clears the buffers, reads the goods, lets the
 * two checks blank an event price or bundle rule that does not apply now, reads the partner's
 * price and hands the result to ChooseSalePrice. The order matters because the checks report only
 * by zeroing fields, and a zero price is later passed over. Both checks share the grade and time
 * window tests and judge against a SaleClock, so they can be run for any moment.
 */
#include "counter/untPriceLevels.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"

#include <QDate>

#include <array>

namespace {

// A customer rule (members only from grade `lowest`) admits the sale's customer.
bool gradeAdmits(int membersOnly, int lowest)
{
    // A rule not limited to members passes even with no customer on the sale.
    if (membersOnly == 0)
        return true;
    if (CstCodeBuf.GcCcdKey.isZero())
        return false;
    // A lowest grade outside 0..4 admits nobody. With lowest 2, a customer of grade 3 passes and
    // one of grade 1 does not.
    return lowest >= 0 && lowest <= 4 && CstCodeBuf.GiCcdDegree >= lowest;
}

// Cuts each window text to its first four characters, trimmed.
void cutWindows(std::array<QString*, 6> texts)
{
    // Writes back into the caller's buffer, so "143000" stays there as "1430", comparable with the
    // clock's HHMM.
    for (QString* t : texts)
        *t = StrTrim(StrLeft(*t, 4));
}

// All windows 0: all day; otherwise within one window, both bounds included.
bool inWindows(const std::array<QString*, 6>& texts, int hhmm)
{
    std::array<int, 6> v{};
    bool all0 = true;
    for (std::size_t i = 0; i < 6; ++i) {
        v[i] = NvlLng(*texts[i]);
        all0 = all0 && v[i] == 0;
    }
    if (all0)
        return true;
    // With a window of 0900 to 1100, 1100 still matches, while 1101 moves on to the next pair.
    for (std::size_t w = 0; w < 3; ++w)
        if (v[2 * w] <= hhmm && hhmm <= v[2 * w + 1])
            return true;
    return false;
}

}  // namespace

SaleClock CurrentSaleClock()
{
    SaleClock c;
    c.today = NvlLng(gsWorkDate);
    c.hhmm = NvlLng(StrLeft(gsWorkTime, 4));
    const QDate d = QDate::fromString(gsWorkDate, QStringLiteral("yyyyMMdd"));
    // Weekday 0 for an unreadable date equals no day from 1 to 7, so a bundle rule tied to a
    // weekday fails while one for every day can still pass.
    c.weekday = d.isValid() ? d.dayOfWeek() : 0;
    return c;
}

void CheckEventPrice(const SaleClock& clock)
{
    TGdsCode& g = GdsCodeBuf;
    const bool inForce = [&] {
        // Two empty dates mean no event here, whereas a bundle rule with two empty dates has no
        // date limit.
        if (g.GiGcdSaleSel == 9 || (g.GsGcdStDtSale.isEmpty() && g.GsGcdEdDtSale.isEmpty()))
            return false;
        if (clock.today < NvlLng(g.GsGcdStDtSale) || clock.today > NvlLng(g.GsGcdEdDtSale))
            return false;
        if (!gradeAdmits(g.GiGcdSaleGbn1, g.GiGcdSaleGbn2))
            return false;
        const std::array<QString*, 6> windows{&g.GsGcdStTmSale1, &g.GsGcdEdTmSale1, &g.GsGcdStTmSale2,
                                              &g.GsGcdEdTmSale2, &g.GsGcdStTmSale3, &g.GsGcdEdTmSale3};
        cutWindows(windows);
        g.GiGcdSaleGbn11 = g.GiGcdSaleGbn12 = g.GiGcdSaleGbn21 = 0;
        g.GiGcdSaleGbn22 = g.GiGcdSaleGbn31 = g.GiGcdSaleGbn32 = 0;
        return inWindows(windows, clock.hhmm);
    }();
    // Zero is the signal to ChooseSalePrice that there is no event price to offer.
    if (!inForce)
        g.GcGcdSalega = Currency();
}

void CheckEventPrice() { CheckEventPrice(CurrentSaleClock()); }

void CheckBundleRule(const SaleClock& clock)
{
    TBsnCode& b = BsnCodeBuf;
    const bool inForce = [&] {
        if (b.GiBsnSaleSel == 9 || b.GiBsnSu == 0 || b.GcBsnMech.isZero())
            return false;
        if (!b.GsBsnStDate.isEmpty() || !b.GsBsnEdDate.isEmpty())
            if (clock.today < NvlLng(b.GsBsnStDate) || clock.today > NvlLng(b.GsBsnEdDate))
                return false;
        if (!gradeAdmits(b.GiBsnSaleGbn1, b.GiBsnSaleGbn2))
            return false;
        if (b.GiBsnYoil < 0 || b.GiBsnYoil > 7 || (b.GiBsnYoil != 0 && b.GiBsnYoil != clock.weekday))
            return false;
        // Must stay below the grade test, which reads the first two of these columns.
        b.GiBsnSaleGbn1 = b.GiBsnSaleGbn2 = 0;
        b.GiBsnSaleGbn11 = b.GiBsnSaleGbn12 = b.GiBsnSaleGbn21 = 0;
        b.GiBsnSaleGbn22 = b.GiBsnSaleGbn31 = b.GiBsnSaleGbn32 = 0;
        const std::array<QString*, 6> windows{&b.GsBsnStTime1, &b.GsBsnEdTime1, &b.GsBsnStTime2,
                                              &b.GsBsnEdTime2, &b.GsBsnStTime3, &b.GsBsnEdTime3};
        cutWindows(windows);
        return inWindows(windows, clock.hhmm);
    }();
    if (!inForce) {
        b.GiBsnNo = 0;
        b.GiBsnSu = 0;
        b.GcBsnMech = Currency();
    }
}

void CheckBundleRule() { CheckBundleRule(CurrentSaleClock()); }

Currency PriceOfLevel(const TGdsCode& goods, const TTrsPris& partner, int level)
{
    switch (level) {
    case 0:
        return goods.GcGcdMech;
    case 1:
        return goods.GcGcdMech2;
    case 2:
        return goods.GcGcdMech3;
    case 3:
        return goods.GcGcdSpMech;
    case 4:
        return goods.GcGcdSpMech2;
    case 5:
        return goods.GcGcdSpMech3;
    case 6:
        return goods.GcGcdSome;
    case 7:
        return partner.GcTpsMech1;
    default:
        return {};
    }
}

Currency ChooseSalePrice(const TGdsCode& goods, const TTrsPris& partner, bool promoActive,
                         const PartnerPricing& pricing)
{
    Currency price = goods.GcGcdMech;
    // With an A price of 1000, an event price of 900 and a partner price of 950, 900 wins: 950 is
    // not below the price already reached. The order of the offers does not change the result.
    const auto offer = [&](Currency candidate) {
        if (!candidate.isZero() && candidate < price)
            price = candidate;
    };
    if (promoActive)
        offer(goods.GcGcdMech2);
    offer(goods.GcGcdSalega);
    if (pricing.attached && (pricing.trsSel == 1 || pricing.trsSel == 2)) {
        if (pricing.trsTps == 1)
            offer(partner.GcTpsMech1);
        // Level 7 may offer the designated price a second time, and level 0 the A price again;
        // neither changes the result, since a candidate must be strictly lower.
        offer(PriceOfLevel(goods, partner, pricing.level));
    }
    return price;
}

bool AddGoodsLine(Currency key, Currency number)
{
    // Cleared before the start-up test, so a refused call leaves nothing of the previous goods
    // behind.
    ClearGdsCode();
    ClearGdsAbcd();
    ClearBsnCode();
    ClearBssNo();
    ClearTrsPris();
    gcGdsDanga = Currency();
    if (giSdiStartStep != 2)
        return false;
    const bool found = key.isZero() ? ReadGdsCode(Currency(), number) : ReadGdsCode(key, Currency());
    if (found) {
        // Has to run before ChooseSalePrice, which takes any non-zero event price as valid.
        CheckEventPrice();
        if (giBssNo != 0) {
            ReadBsnCode(giBssNo);
            CheckBundleRule();
        }
        if (!TrsCodeBuf.GcTcdKey.isZero())
            ReadTrsPris(TrsCodeBuf.GcTcdKey, GdsCodeBuf.GcGcdKey);
    }
    const PartnerPricing pricing{!TrsCodeBuf.GcTcdKey.isZero(), giSetTrsSel, giSetTrsTps, giTrsPrsNow};
    // Also runs when the goods was not found, so gcGdsDanga and the goods display are renewed on a
    // miss too.
    gcGdsDanga = ChooseSalePrice(GdsCodeBuf, TrsPrisBuf, giPromoActive == 1, pricing);
    callHook(gSaleHooks.showGoodsInfo, GdsCodeBuf.GsGcdName);
    // Stock is looked up only online and for goods that were found; otherwise an empty text
    // replaces the figure shown before.
    if (gSaleHooks.showGoodsStock)
        gSaleHooks.showGoodsStock(giDbOnLine == 1 && found ? CurToMoneyStr(0, GetGdsStock(GdsCodeBuf.GcGcdKey))
                                                           : QString());
    return found && !GdsCodeBuf.GcGcdKey.isZero();
}

Currency RoundSalePrice(Currency price)
{
    // With the setting on, 1236 becomes 1240 and is kept, while 1235 becomes 1239 and is cut to
    // 1230. With it off, both end at 1230.
    if (PosJulRound != 0)
        price = CurAdd(1, price, Currency(4));
    return CurMul(1, CurDiv(1, price, Currency(10)), Currency(10));
}
