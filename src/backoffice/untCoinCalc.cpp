/*
 * Turns typed note and coin counts into amounts, subtotals and a total, and keeps the counts as
 * settings. Typed and stored counts pass the same range check in CoinCountOf.
 */
#include "backoffice/untCoinCalc.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"

namespace {

QString settingName(int won) { return QStringLiteral("giSetCoin") + QString::number(won); }

}  // namespace

Currency CoinCountOf(const QString& text)
{
    const Currency count = StrToCur(StrTrim(text));
    // Out of range becomes 0 rather than the nearest limit: 12000 counts as none, not 9999.
    return count < Currency() || count > Currency(9999) ? Currency() : count;
}

CoinCount CalcCoin(const std::array<QString, kCoinKinds>& texts)
{
    CoinCount c;
    for (int i = 0; i < kCoinKinds; ++i) {
        c.counts[i] = CoinCountOf(texts[i]);
        c.amounts[i] = CurMul(1, c.counts[i], Currency(kCoinWon[i]));
    }
    // The subtotals rely on the order of kCoinWon. Three 50,000 notes and two 1,000 notes give
    // tot1 150,000, tot2 2,000 and total 152,000.
    c.tot1 = c.amounts[0] + c.amounts[1] + c.amounts[2];
    c.tot2 = c.amounts[3] + c.amounts[4];
    c.tot3 = c.amounts[5] + c.amounts[6] + c.amounts[7] + c.amounts[8];
    c.total = c.tot1 + c.tot2 + c.tot3;
    return c;
}

QString CoinText(Currency value) { return CurToMoneyStr(1, value); }

std::array<Currency, kCoinKinds> ReadCoinSets()
{
    std::array<Currency, kCoinKinds> counts{};
    for (int i = 0; i < kCoinKinds; ++i)
        counts[i] = CoinCountOf(GetSetting(KibPanme, KibPosSet, settingName(kCoinWon[i])));
    return counts;
}

void WriteCoinSets(const std::array<Currency, kCoinKinds>& counts)
{
    for (int i = 0; i < kCoinKinds; ++i)
        SaveSetting(KibPanme, KibPosSet, settingName(kCoinWon[i]), counts[i].toString());
}
