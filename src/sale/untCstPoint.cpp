/*
 * Computes the points and amounts that the sale in the shared buffer PanChitCsBuf adds to or takes
 * from its customer, and writes them back to that buffer. CalcCstPoint is the entry and its order
 * matters: it corrects the base amount, turns it into base points, and only then calls
 * CstPointMulti and CstPointUpTier, which both work from those base points; the totals come last.
 * The base amount is reduced in place, so it must be filled afresh before another run. Rates,
 * switches and tiers come from global settings.
 */
#include "sale/untCstPoint.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "records/untCdeType_Customer.h"
#include "sale/untPanSnapshot.h"

#include <QStringList>

namespace {

// A setting of 0 counts as not set. For the rates used as divisors this also rules out a division
// by zero.
int orDefault(int v, int d) { return v == 0 ? d : v; }

// The rounding constant of fractional points: 0.9 (up), 0.5 (half up) or none.
Currency roundingAdd()
{
    // Currency holds four decimals, so raw 9000 is 0.9. Added before the fraction is cut, it turns
    // 12.3 into 13.2 and then 13, but 12.05 into 12.95 and then 12: a fraction below 0.1 is
    // dropped.
    if (KibSetCstIrt == 0)
        return Currency::fromRaw(9000);
    if (KibSetCstIrt == 1)
        return Currency::fromRaw(5000);
    return Currency();
}

Currency wholePart(Currency v) { return Currency::fromWhole(v.wholePart()); }

// The amount tiers in order: a later one that holds wins.
void applyTiers(int& m, const int (&gum)[3], const int (&mul)[3])
{
    // The total must be above the threshold, not equal to it, and a tier with a zero threshold or
    // multiplier is skipped. With thresholds 10000, 50000, 0 and multipliers 2, 3, 5, a total of
    // 60000 gives 3. If no tier holds, m keeps the caller's value.
    const Currency hab = PanChitCsBuf.GcPctHab;
    for (int i = 0; i < 3; ++i)
        if (gum[i] > 0 && mul[i] > 0 && hab > Currency(gum[i]))
            m = mul[i];
}

}  // namespace

void CalcCstPoint()
{
    TPanChitCs& h = PanChitCsBuf;
    // A negative total is a return. It reverses the clamp and the rounding below, so that both
    // work away from zero just as they do for a sale.
    const bool ret = h.GcPctHab < Currency(0);
    if (PosGdsBnsPoint != 1)
        h.GcPctCstPntUpAdd = Currency();
    if (PosBnsSangpumJa == 1 && !h.GcPctJaSangpum.isZero())
        h.GcPctCstAddGdsGum -= h.GcPctJaSangpum;
    if (PosBnsSangpumTa == 1 && !h.GcPctTaSangpum.isZero())
        h.GcPctCstAddGdsGum -= h.GcPctTaSangpum;
    // The subtractions above can push the base past zero: 3000 less 5000 would be -2000, and a
    // sale would take points away. Such a value becomes 0; for a return the same holds for a
    // positive one.
    for (Currency* c : {&h.GcPctCstAddGdsGum, &h.GcPctCstPntUpAdd})
        if (ret ? *c > Currency(0) : *c < Currency(0))
            *c = Currency();
    const Currency unit(orDefault(PosCstJumsuPoint, 1));
    const Currency cashRate(orDefault(PosCstJumsu, 1000));
    const Currency cardRate(orDefault(PosCstJumsu2, 1000));
    const bool cardRateApplies = !h.GcPctCard.isZero() || (PosBnsMoneyCard == 1 && h.GoPctMoneyBillNo != 0);
    // One rate for the whole amount; a mixed payment replaces this result in the next block.
    h.GcPctCstAddGdsPnt = CurDiv(0, h.GcPctCstAddGdsGum, cardRateApplies ? cardRate : cashRate);
    // Paid partly by card: the base is split in the card's share of the total and each part gets
    // its own rate. With total and base 10000, 4000 by card, card rate 2000 and cash rate 1000,
    // the points are 4000 / 2000 + 6000 / 1000 = 8.
    if (!h.GcPctCard.isZero() && PosBnsMoneyCard == 0 && !(h.GcPctHab - h.GcPctCard).isZero()) {
        const Currency share = CurDiv(0, h.GcPctCard, h.GcPctHab);
        const Currency cardPart = CurMul(1, h.GcPctCstAddGdsGum, share);
        const Currency cashPart = h.GcPctCstAddGdsGum - cardPart;
        h.GcPctCstAddGdsPnt = CurDiv(1, cardPart, cardRate) + CurDiv(1, cashPart, cashRate);
    }
    // Rounding comes before the unit is applied, so the result is a multiple of the unit: 12.3
    // rounded half up is 12, and with a unit of 10 that makes 120.
    h.GcPctCstAddGdsPnt = wholePart(ret ? h.GcPctCstAddGdsPnt - roundingAdd() : h.GcPctCstAddGdsPnt + roundingAdd());
    h.GcPctCstAddGdsPnt = CurMul(1, h.GcPctCstAddGdsPnt, unit);
    // With this switch on, a card payment of whatever size cancels the base for the whole sale,
    // and the bonuses computed from it below fall to zero too.
    if (PosCstCard == 1 && !h.GcPctCard.isZero()) {
        h.GcPctCstAddGdsGum = Currency();
        h.GcPctCstAddGdsPnt = Currency();
    }
    if (PosBnsMoney != 0) {
        const Currency money(PosBnsMoney);
        // Converts the money back at the ratio of the settings: 500 of money at PosBnsJumsu 1000
        // and PosBnsMoney 5000 takes 500 * 1000 / 5000 = 100 points.
        h.GcPctCstMoneySubGum = CurDiv(1, CurMul(1, h.GcPctCstPntToMoney, Currency(orDefault(PosBnsGum, 1000))), money);
        h.GcPctCstMoneySubPnt =
            CurDiv(1, CurMul(1, h.GcPctCstPntToMoney, Currency(orDefault(PosBnsJumsu, 1000))), money);
    } else {
        h.GcPctCstMoneySubGum = Currency();
        h.GcPctCstMoneySubPnt = Currency();
    }
    h.GcPctCstCoinAddGum = h.GcPctCstCoinToMoney;
    const int perWon = orDefault(CurToInt(PosBnsMoneyPoint), 1);
    h.GcPctCstCoinAddPnt = CurMul(1, h.GcPctCstCoinToMoney, Currency(perWon));
    // Cleared first because CstPointMulti writes only when a multiplier applies; otherwise a value
    // from an earlier run would enter the total.
    h.GcPctCstPntUpMulti = Currency();
    if (h.GcPctHab > Currency(0))
        CstPointMulti();
    h.GcPctCstPntUpCnt = Currency();
    if (h.GcPctHab > Currency(0) && giDbOnLine == 1 && !h.GcPctCstKey.isZero())
        CstPointUpTier();
    h.GcPctCstAddGum = h.GcPctCstAddGdsGum + h.GcPctCstCoinAddGum - h.GcPctCstMoneySubGum;
    h.GcPctCstAddPnt = h.GcPctCstAddGdsPnt + h.GcPctCstCoinAddPnt - h.GcPctCstMoneySubPnt + h.GcPctCstPntUpAdd +
                       h.GcPctCstPntUpMulti + h.GcPctCstPntUpCnt;
    h.GiPctCstUp = CurToInt(h.GcPctCstAddGum);
    h.GiPctChk = CurToInt(h.GcPctCstAddPnt);
}

void CstPointMulti()
{
    TPanChitCs& h = PanChitCsBuf;
    if (PosCstJumSel != 1)
        return;
    int m = 0;
    const int d = StrToLng(h.GsPctWrtDate);
    const int t = StrToLng(h.GsPctWrtTime.left(4));
    // The first and last eight characters are the start and end dates, compared as numbers; both
    // days belong to the period.
    const bool inPeriod = !(StrToLng(PosCstJumDate.left(8)) > d || StrToLng(PosCstJumDate.right(8)) < d);
    bool dayTakesPart = false;
    if (inPeriod) {
        static const QString days = QStringLiteral("일월화수목금토");
        QString letter;
        try {
            letter = WeekdayLetter(StrToLng(StrMid(h.GsPctWrtDate, 1, 4)), StrToLng(StrMid(h.GsPctWrtDate, 5, 2)),
                                   StrToLng(StrMid(h.GsPctWrtDate, 7, 2)));
        } catch (const DateEncodeError&) {
            letter.clear();  // not a date: no weekday, no promotion
        }
        const qsizetype k = letter.isEmpty() ? -1 : days.indexOf(letter);
        // One character for each weekday, Sunday first, and 0 means the day takes part: for
        // Tuesday k is 2, so the third character decides.
        dayTakesPart = k >= 0 && StrToLng(PosCstJumYoil.mid(k, 1)) == 0;
    }
    if (inPeriod && dayTakesPart) {
        m = PosCstJumMul;
        applyTiers(m, {PosCstJumGumD1, PosCstJumGumD2, PosCstJumGumD3},
                   {PosCstJumMulD1, PosCstJumMulD2, PosCstJumMulD3});
        struct Window {
            const QString& time;
            int mul;
            int gum[3];
            int tierMul[3];
        };
        const Window windows[] = {
            {PosCstJumTime1,
             PosCstJumMul1,
             {PosCstJumGumT11, PosCstJumGumT12, PosCstJumGumT13},
             {PosCstJumMulT11, PosCstJumMulT12, PosCstJumMulT13}},
            {PosCstJumTime2,
             PosCstJumMul2,
             {PosCstJumGumT21, PosCstJumGumT22, PosCstJumGumT23},
             {PosCstJumMulT21, PosCstJumMulT22, PosCstJumMulT23}},
            {PosCstJumTime3,
             PosCstJumMul3,
             {PosCstJumGumT31, PosCstJumGumT32, PosCstJumGumT33},
             {PosCstJumMulT31, PosCstJumMulT32, PosCstJumMulT33}},
        };
        for (const Window& w : windows) {
            // Hours and minutes are compared as numbers, both ends included, so 1359 lies within
            // 1300 to 1359. A matching window replaces the day's multiplier even when its own is
            // lower, and a later matching window replaces an earlier one.
            if (StrToLng(w.time.left(4)) <= t && t <= StrToLng(w.time.right(4))) {
                m = w.mul;
                applyTiers(m, w.gum, w.tierMul);
            }
        }
    }
    // Only the extra goes in this field, as the base points are added separately in the total: 100
    // points at 3 times give 200 here. A multiplier of 0 or 1 gives nothing.
    if (m >= 2)
        h.GcPctCstPntUpMulti = CurMul(1, h.GcPctCstAddGdsPnt, Currency(m)) - h.GcPctCstAddGdsPnt;
}

void CstPointUpTier()
{
    TPanChitCs& h = PanChitCsBuf;
    const int selt[] = {PosCstPointUpSelt00, PosCstPointUpSelt01, PosCstPointUpSelt02, PosCstPointUpSelt03,
                        PosCstPointUpSelt04};
    const int multi[] = {PosCstPointUpMulti00, PosCstPointUpMulti01, PosCstPointUpMulti02, PosCstPointUpMulti03,
                         PosCstPointUpMulti04};
    const int add[] = {PosCstPointUpAdd00, PosCstPointUpAdd01, PosCstPointUpAdd02, PosCstPointUpAdd03,
                       PosCstPointUpAdd04};
    const int cnt[] = {PosCstPointUpCnt00, PosCstPointUpCnt01, PosCstPointUpCnt02, PosCstPointUpCnt03,
                       PosCstPointUpCnt04};
    int percent = 0;
    int plus = 0;
    int count = 0;
    for (int n = 0; n < 5; ++n) {
        // The highest selected tier not above the customer's degree wins: degree 3 with tiers 0
        // and 2 selected takes tier 2. All three values come from that one tier.
        if (giPntCstDegree >= n && selt[n] == 1) {
            percent = multi[n];
            plus = add[n];
            count = cnt[n];
        }
    }
    Currency bonus;
    if (percent > 0) {
        // 250 base points at 5 percent are 12.5, rounded half up to 13; a plus of 10 then makes
        // 23.
        bonus = CurDiv(0, CurMul(1, h.GcPctCstAddGdsPnt, Currency(percent)), Currency(100));
        bonus = wholePart(bonus + roundingAdd());
    }
    if (plus > 0)
        bonus += Currency(plus);
    // Leaving here, before the count is touched, keeps a sale without a bonus from using up one of
    // the customer's counts.
    if (bonus.isZero())
        return;
    // One sale charges the customer's count of the period once, however often its points are
    // computed again (a payment retried in the dialog or from the screen, after a restart or an
    // offline switch): the answer the count gave the first time holds for the same sale. Its
    // intent keeps that answer once its write began; the last answer is also kept here.
    struct Charge {
        QString shop, date, time;
        Currency key;
        bool granted = false;
    };
    static Charge last;
    bool granted = true;
    if (count != 0) {
        const QString shop = goMainConn.qtConnectionName();
        // All four values must match. An empty sale time matches nothing, because two sales
        // without a time could not be told apart.
        if (last.shop == shop && last.date == h.GsPctWrtDate && last.time == h.GsPctWrtTime &&
            last.key == h.GcPctCstKey && !h.GsPctWrtTime.isEmpty()) {
            granted = last.granted;
        } else {
            const std::optional<bool> held = h.GsPctWrtTime.isEmpty() || !goPosConn.isOpen()
                                                 ? std::nullopt
                                                 : IntentPeriodCharge(IdentityOf(h), h.GcPctCstKey);
            // IncCstPeriodCount is the last resort, reached only when neither the remembered
            // charge nor the intent has an answer. It gets month and day only, "1225" for 25
            // December. A refusal is remembered like a grant, so a retry gets the same answer.
            granted = held ? *held : IncCstPeriodCount(h.GsPctWrtDate.right(4), count, h.GcPctCstKey);
            last = {shop, h.GsPctWrtDate, h.GsPctWrtTime, h.GcPctCstKey, granted};
        }
    }
    if (granted)
        h.GcPctCstPntUpCnt = bonus;
}
