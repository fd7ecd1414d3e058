#pragma once
// Reading a goods item for a new sale line: its row, whether its timed event price and its
// bundle rule are in force now for the sale's customer, the trade partner's price, and the
// lowest applicable price into gcGdsDanga.

#include "platform/Currency.h"
#include "records/untCdeType.h"

#include <QString>

// The sales screen's start-up step: 0 before its first activation, 1 once its start-up work
// has begun, 2 after the first tick of its housekeeping timer. Goods are read only at 2.
inline int giSdiStartStep = 0;

// The moment a price rule is judged at: the work date as YYYYMMDD, HHMM and the weekday
// 1 (Monday) .. 7 (Sunday).
struct SaleClock {
    int today = 0;
    int hhmm = 0;
    int weekday = 0;
};
// The sales screen's work date and time (gsWorkDate, gsWorkTime).
SaleClock CurrentSaleClock();

// Clears GdsCodeBuf's event price when it is not in force at the clock for the sale's
// customer (CstCodeBuf); cuts the window texts and zeroes the per-window grade columns once the
// date and grade tests passed.
void CheckEventPrice(const SaleClock& clock);
void CheckEventPrice();
// Switches BsnCodeBuf's rule off (rule number, set size, set price 0) when it is not in force.
void CheckBundleRule(const SaleClock& clock);
void CheckBundleRule();

// The partner price settings that take part in the price choice.
struct PartnerPricing {
    bool attached = false;  // a trade partner is attached to the sale
    int trsSel = 0;         // giSetTrsSel: 0 not used, 1 set, 2 automatic
    int trsTps = 0;         // giSetTrsTps: 1 = the designated price competes too
    int level = 0;          // giTrsPrsNow: 0..7
};
// The price of level 0..7 (A, B, C, special A, B, C, retail, designated); 0 for another level.
Currency PriceOfLevel(const TGdsCode& goods, const TTrsPris& partner, int level);
// The lowest applicable price, starting from the A price: a candidate counts when it is not 0
// and strictly lower than the price reached so far (an A price of 0 stays 0).
Currency ChooseSalePrice(const TGdsCode& goods, const TTrsPris& partner, bool promoActive,
                         const PartnerPricing& pricing);

// Reads the goods by key (or by number when the key is 0) with its event price, bundle rule and
// partner price into the buffers and its price into gcGdsDanga. Refuses (buffers cleared,
// false) while giSdiStartStep is not 2: nothing waits inside, so no entry is ever handled
// re-entrantly. True when the goods was found.
bool AddGoodsLine(Currency key, Currency number = {});

// A scale item's price: 4 won added when PosJulRound is not 0, then cut to tens of won.
Currency RoundSalePrice(Currency price);
