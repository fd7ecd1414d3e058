// The price of a new sale line: event price windows, bundle rules, partner price levels and the
// scale price rounding, judged at an injected clock.

#include "SaleTestState.h"
#include "foundation/untGetSetup5.h"
#include "records/untCdeType.h"

#include <gtest/gtest.h>

namespace {

// hhmm is a plain number, so 18:01 is 1801. Weekdays run to 7 for Sunday, with 1 for Monday. The
// default of 3 is not derived from the date, so a case that depends on the weekday must pass its
// own.
SaleClock at(int date, int hhmm, int weekday = 3) { return {date, hhmm, weekday}; }

// Clearing the buffer first keeps windows, grades and switches of an earlier case out of this one.
// The event price of 900 stays below the normal 1000; time windows are left empty for the caller
// to fill.
void eventGoods(const QString& st, const QString& ed, int salega = 900)
{
    ClearGdsCode();
    GdsCodeBuf.GcGcdKey = Currency(1);
    GdsCodeBuf.GcGcdMech = Currency(1000);
    GdsCodeBuf.GsGcdStDtSale = st;
    GdsCodeBuf.GsGcdEdDtSale = ed;
    GdsCodeBuf.GcGcdSalega = Currency(salega);
}

// The verdict is read from the goods buffer: CheckEventPrice zeroes the event price when the event
// does not apply. The check therefore consumes its input, and eventGoods must run again before the
// next one.
bool eventInForce(const SaleClock& clock)
{
    CheckEventPrice(clock);
    return !GdsCodeBuf.GcGcdSalega.isZero();
}

// The number 5 and the price 1000 must both be nonzero, or the rule would read as refused whatever
// its dates. A yoil of 0 sets no weekday limit.
void bundle(const QString& st, const QString& ed, int yoil = 0)
{
    ClearBsnCode();
    BsnCodeBuf.GiBsnNo = 5;
    BsnCodeBuf.GiBsnSu = 3;
    BsnCodeBuf.GcBsnMech = Currency(1000);
    BsnCodeBuf.GsBsnStDate = st;
    BsnCodeBuf.GsBsnEdDate = ed;
    BsnCodeBuf.GiBsnYoil = yoil;
}

// A refused rule is wiped from the buffer, so its number dropping to 0 is the verdict. Call bundle
// again before checking another clock.
bool bundleInForce(const SaleClock& clock)
{
    CheckBundleRule(clock);
    return BsnCodeBuf.GiBsnNo != 0;
}

}  // namespace

TEST(PriceLevels, EventPriceDatesAndWindows)
{
    SaleRecorder rec;
    const int day = 20260315;
    // Dates and both windows are text as the goods record holds them, while the clock's time is a
    // number; the check has to bring the two together.
    struct Case {
        const char *st, *ed, *w1s, *w1e, *w2s, *w2e;
        int hhmm;
        bool inForce;
    };
    const Case cases[] = {
        {"20260301", "20260331", "", "", "", "", 1200, true},                  // all day
        {"20260301", "20260331", "0000", "0000", "", "", 0300, true},          // all windows 0
        {"20260301", "20260331", "0900", "1800", "", "", 1800, true},          // 18:00:59 is 1800
        {"20260301", "20260331", "0900", "1800", "", "", 1801, false},         // 18:01
        {"20260301", "20260331", "0900", "1000", "1400", "1500", 1430, true},  // second window
        {"20260301", "20260331", "090000", "100000", "", "", 930, true},       // cut to four characters
        {"20260301", "20260331", "2200", "0200", "", "", 2300, false},         // across midnight never
        {"20260301", "", "", "", "", "", 1200, false},                         // no end date: never
        {"", "", "", "", "", "", 1200, false},                                 // no dates: never
        {"20260316", "20260331", "", "", "", "", 1200, false},                 // not yet
        {"20260301", "20260314", "", "", "", "", 1200, false},                 // over
    };
    for (const Case& c : cases) {
        eventGoods(QString::fromLatin1(c.st), QString::fromLatin1(c.ed));
        GdsCodeBuf.GsGcdStTmSale1 = QString::fromLatin1(c.w1s);
        GdsCodeBuf.GsGcdEdTmSale1 = QString::fromLatin1(c.w1e);
        GdsCodeBuf.GsGcdStTmSale2 = QString::fromLatin1(c.w2s);
        GdsCodeBuf.GsGcdEdTmSale2 = QString::fromLatin1(c.w2e);
        // A grade on the first window must not change the verdict: the 0900 to 1800 case at 1800
        // is still in force with it set.
        GdsCodeBuf.GiGcdSaleGbn11 = 7;
        EXPECT_EQ(eventInForce(at(day, c.hhmm)), c.inForce) << c.st << "-" << c.ed << " " << c.w1s << " " << c.hhmm;
    }
    eventGoods(QStringLiteral("20260301"), QStringLiteral("20260331"));
    // Same dates and hour as the first case of the table, which is in force, so the refusal can
    // come from the 9 alone.
    GdsCodeBuf.GiGcdSaleSel = 9;
    EXPECT_FALSE(eventInForce(at(day, 1200)));
    // Past the date and grade tests the windows are cut and the window grades cleared.
    eventGoods(QStringLiteral("20260301"), QStringLiteral("20260331"));
    GdsCodeBuf.GsGcdStTmSale1 = QStringLiteral(" 0900xx");
    GdsCodeBuf.GiGcdSaleGbn32 = 4;
    CheckEventPrice(at(day, 1200));
    // The cut comes before the trim: " 0900xx" becomes " 090", then "090". Trimming first would
    // have left "0900".
    EXPECT_EQ(GdsCodeBuf.GsGcdStTmSale1, QStringLiteral("090"));
    EXPECT_EQ(GdsCodeBuf.GiGcdSaleGbn32, 0);
}

TEST(PriceLevels, MembersOnlyRulesAdmitGradesFromTheLowest)
{
    SaleRecorder rec;
    struct Case {
        qint64 customer;
        int grade, lowest;
        bool inForce;
    };
    // A customer passes when the key is nonzero and the grade is at least the lowest admitted. A
    // lowest of 0 therefore admits a customer of grade 0.
    const Case cases[] = {
        {0, 4, 2, false},  // no customer
        {7, 1, 2, false},  // 우대 below 특별
        {7, 4, 2, true},   // VIP
        {7, 2, 2, true},   // the lowest itself
        {7, 4, 5, false},  // no such grade: nobody
        {7, 0, 0, true},
    };
    for (const Case& c : cases) {
        ClearCstCode();
        CstCodeBuf.GcCcdKey = Currency::fromWhole(c.customer);
        CstCodeBuf.GiCcdDegree = c.grade;
        eventGoods(QStringLiteral("20260301"), QStringLiteral("20260331"));
        // The 1 turns the members-only test on, and the second field carries the lowest grade
        // admitted.
        GdsCodeBuf.GiGcdSaleGbn1 = 1;
        GdsCodeBuf.GiGcdSaleGbn2 = c.lowest;
        EXPECT_EQ(eventInForce(at(20260315, 1200)), c.inForce) << "event " << c.customer << c.grade << c.lowest;
        // Empty dates put a bundle rule in force every day, so the grade decides alone here. An
        // event without dates would never apply.
        bundle({}, {});
        BsnCodeBuf.GiBsnSaleGbn1 = 1;
        BsnCodeBuf.GiBsnSaleGbn2 = c.lowest;
        EXPECT_EQ(bundleInForce(at(20260315, 1200)), c.inForce) << "bundle " << c.customer << c.grade << c.lowest;
    }
}

TEST(PriceLevels, BundleRuleDatesWeekdaysAndSwitches)
{
    SaleRecorder rec;
    const SaleClock sunday = at(20260315, 1200, 7);
    bundle({}, {});
    EXPECT_TRUE(bundleInForce(sunday));  // no dates: every day
    bundle(QStringLiteral("20260301"), {});
    EXPECT_FALSE(bundleInForce(sunday));  // only a start date: the end counts as 0
    bundle(QStringLiteral("20260301"), QStringLiteral("20260331"));
    EXPECT_TRUE(bundleInForce(sunday));
    bundle({}, {}, 7);
    EXPECT_TRUE(bundleInForce(sunday));
    bundle({}, {}, 7);
    // 16 March 2026 is a Monday, so a rule for weekday 7 is refused.
    EXPECT_FALSE(bundleInForce(at(20260316, 1200, 1)));
    // No weekday has the number 8, so the rule matches no day. The two checks after it show that
    // the quantity 3 and the price 1000 are wiped along with the rule's number.
    bundle({}, {}, 8);
    EXPECT_FALSE(bundleInForce(sunday));
    EXPECT_EQ(BsnCodeBuf.GiBsnSu, 0);
    EXPECT_TRUE(BsnCodeBuf.GcBsnMech.isZero());
    bundle({}, {});
    BsnCodeBuf.GiBsnSaleSel = 9;
    EXPECT_FALSE(bundleInForce(sunday));
    bundle({}, {});
    // A rule without a price is refused even though its dates and weekday would pass.
    BsnCodeBuf.GcBsnMech = Currency();
    EXPECT_FALSE(bundleInForce(sunday));
    bundle({}, {});
    // Noon lies outside 0900 to 1000, so the time window refuses a rule that has no date limit.
    BsnCodeBuf.GsBsnStTime1 = QStringLiteral("0900");
    BsnCodeBuf.GsBsnEdTime1 = QStringLiteral("1000");
    EXPECT_FALSE(bundleInForce(sunday));
}

TEST(PriceLevels, TheWorkClockGivesDateTimeAndWeekday)
{
    SaleRecorder rec;
    gsWorkDate = QStringLiteral("20260315");
    // The seconds are dropped, not rounded: 180059 gives 1800, which keeps a sale at 18:00:59
    // inside a window ending at 1800.
    gsWorkTime = QStringLiteral("180059");
    const SaleClock c = CurrentSaleClock();
    EXPECT_EQ(c.today, 20260315);
    EXPECT_EQ(c.hhmm, 1800);
    EXPECT_EQ(c.weekday, 7);  // a Sunday
    // The work clock is global, so it is emptied again for the tests that follow.
    gsWorkDate.clear();
    gsWorkTime.clear();
}

TEST(PriceLevels, TheLowestApplicablePriceWins)
{
    // Each candidate price differs, so the result shows which one won. The 950 competes when promo
    // is true, and 1200 lies above the base of 1000 to show that a higher candidate never raises
    // the price.
    TGdsCode g;
    g.GcGcdMech = Currency(1000);
    g.GcGcdMech2 = Currency(950);
    g.GcGcdMech3 = Currency(800);
    g.GcGcdSpMech = Currency(700);
    g.GcGcdSome = Currency(1200);
    g.GcGcdSalega = Currency(900);
    TTrsPris p;
    p.GcTpsMech1 = Currency(850);
    const PartnerPricing none{};
    struct Case {
        bool promo;
        Currency salega;
        PartnerPricing pricing;
        int expected;
    };
    // The first case compares 1000, 950 and 900 and takes 900. With promo false the 950 drops out
    // and 1000 remains. In the pricing braces the last number is the partner level and the third
    // selects the designated price.
    const Case cases[] = {
        {true, Currency(900), none, 900},
        {false, Currency(), none, 1000},
        {true, Currency(), none, 950},
        {true, Currency(950), none, 950},             // equal changes nothing
        {false, Currency(), {true, 0, 1, 2}, 1000},   // partner prices not used
        {false, Currency(), {true, 1, 1, 0}, 850},    // designated price competes
        {false, Currency(), {true, 2, 0, 2}, 800},    // level C
        {false, Currency(), {true, 1, 0, 3}, 700},    // special A
        {false, Currency(), {true, 1, 0, 6}, 1000},   // retail is higher
        {false, Currency(), {true, 1, 1, 7}, 850},    // designated twice
        {false, Currency(), {false, 1, 1, 3}, 1000},  // no partner attached
        {true, Currency(900), {true, 1, 0, 4}, 900},  // special B is 0: ignored
    };
    for (const Case& c : cases) {
        g.GcGcdSalega = c.salega;
        EXPECT_EQ(ChooseSalePrice(g, p, c.promo, c.pricing), Currency(c.expected))
            << c.promo << " " << c.pricing.trsSel << " level " << c.pricing.level;
    }
    g.GcGcdMech = Currency();  // an A price of 0 stays 0
    // A candidate of 0 is ignored, but a base of 0 ends the choice: neither the special price of
    // 700 nor the designated 850 replaces it.
    EXPECT_TRUE(ChooseSalePrice(g, p, true, {true, 1, 1, 3}).isZero());
    EXPECT_TRUE(ChooseSalePrice(g, TTrsPris{}, false, {true, 1, 0, 7}).isZero());
}

TEST(PriceLevels, ScalePricesAreCutToTensWithOptionalRounding)
{
    SaleRecorder rec;
    // With rounding on, a last digit of 5 still goes down and 6 goes up: 12345 gives 12340, 12346
    // gives 12350. With it off, the last digit is simply dropped, so 5678 gives 5670.
    const std::tuple<int, int, int> cases[] = {
        {0, 12345, 12340}, {1, 12345, 12340}, {1, 12346, 12350}, {0, 5678, 5670}, {1, 5678, 5680}, {1, 0, 0},
    };
    for (const auto& [round, price, expected] : cases) {
        PosJulRound = round;
        EXPECT_EQ(RoundSalePrice(Currency(price)), Currency(expected)) << round << " " << price;
    }
}

TEST(PriceLevels, NoGoodsAreReadBeforeTheStartUpCompletes)
{
    SaleRecorder rec;
    giSdiStartStep = 1;
    // Leftovers of an earlier line are planted in the buffer and the price, so the test can tell a
    // refusal that clears them from one that merely returns false.
    GdsCodeBuf.GcGcdKey = Currency(5);
    gcGdsDanga = Currency(100);
    EXPECT_FALSE(AddGoodsLine(Currency(5)));  // returns at once: no database is open here
    EXPECT_TRUE(GdsCodeBuf.GcGcdKey.isZero());
    EXPECT_TRUE(gcGdsDanga.isZero());
}
