// Customer points of a sale.

#include "sale/untCstPoint.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every point setting 0 (as a shop that set none), the slip cleared.
void resetPointSettings()
{
#define KORVANE_TEST_RESET(kind, key) key = KORVANE_SETUP5_TYPE_##kind{};
    KORVANE_POS_SETUP_KEYS(KORVANE_TEST_RESET)
    KORVANE_PRN_POINT_KEYS(KORVANE_TEST_RESET)
#undef KORVANE_TEST_RESET
    ResetJournal();
    giDbOnLine = 0;
    giPntCstDegree = 0;
}

// A sale of `total` won paid with `card` by card, at that date and time.
void sale(int total, int card = 0, const QString& date = QStringLiteral("20240311"),
          const QString& time = QStringLiteral("100000"))
{
    ClearPanChitCs();
    PanChitCsBuf.GcPctHab = Currency(total);
    PanChitCsBuf.GcPctCstAddGdsGum = Currency(total);
    PanChitCsBuf.GcPctCard = Currency(card);
    PanChitCsBuf.GsPctWrtDate = date;
    PanChitCsBuf.GsPctWrtTime = time;
}

class CstPoint : public ::testing::Test {
protected:
    void SetUp() override { resetPointSettings(); }
    void TearDown() override { resetPointSettings(); }
};

}  // namespace

TEST_F(CstPoint, RoundingOfTheEarnedPoints)
{
    const std::pair<int, int> cases[] = {{0, 13}, {1, 12}, {2, 12}};  // KibSetCstIrt, points of 12,345 won
    for (const auto& [rounding, points] : cases) {
        KibSetCstIrt = rounding;
        sale(12345);
        CalcCstPoint();
        EXPECT_EQ(PanChitCsBuf.GiPctChk, points) << rounding;
        EXPECT_EQ(PanChitCsBuf.GiPctCstUp, 12345);
    }
}

TEST_F(CstPoint, CardAndCashPartsAndTheCardSwitch)
{
    PosCstJumsu = 1000;
    PosCstJumsu2 = 2000;
    sale(12345, 10000);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GiPctChk, 6);  // 4 + 2, +0.9, cut

    PosCstCard = 1;
    PosGdsBnsPoint = 1;
    sale(12345, 10000);
    PanChitCsBuf.GcPctCstPntUpAdd = Currency(5);
    PanChitCsBuf.GcPctCstCoinToMoney = Currency(30);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GcPctCstAddGdsGum, Currency(0));
    EXPECT_EQ(PanChitCsBuf.GcPctCstAddGdsPnt, Currency(0));
    EXPECT_EQ(PanChitCsBuf.GiPctChk, 5 + 30);  // bonus points and change to points still count
}

TEST_F(CstPoint, ReturnsVouchersAndRedemption)
{
    sale(-12345);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GiPctChk, -13);  // away from zero by the same constant

    PosBnsSangpumJa = 1;
    sale(5000);
    PanChitCsBuf.GcPctJaSangpum = Currency(8000);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GcPctCstAddGdsGum, Currency(0));
    EXPECT_EQ(PanChitCsBuf.GiPctChk, 0);

    PosBnsMoney = 1000;
    PosBnsJumsu = 100;
    sale(10000);
    PanChitCsBuf.GcPctCstPntToMoney = Currency(2000);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GcPctCstMoneySubGum, Currency(2000));  // PosBnsGum 0 counts as 1000
    EXPECT_EQ(PanChitCsBuf.GcPctCstMoneySubPnt, Currency(200));
    EXPECT_EQ(PanChitCsBuf.GiPctChk, 10 - 200);
}

TEST_F(CstPoint, PromotionByWeekdayAndTimeWindow)
{
    PosCstJumSel = 1;
    PosCstJumMul = 2;
    PosCstJumDate = QStringLiteral("2024030120240331");
    PosCstJumYoil = QStringLiteral("1000000");  // Sunday excluded
    struct Case {
        const char* date;
        const char* time;
        int extra;
    };
    const Case plain[] = {{"20240310", "100000", 0}, {"20240311", "100000", 10}, {"20240401", "100000", 0}};
    for (const Case& c : plain) {
        sale(10000, 0, QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        CalcCstPoint();
        EXPECT_EQ(PanChitCsBuf.GcPctCstPntUpMulti, Currency(c.extra)) << c.date;
    }
    // Window 1: 09:00 to 12:00 ×3, both ends in, seconds not looked at; window 2 left empty
    // covers 00:00 with no multiplier of its own.
    PosCstJumTime1 = QStringLiteral("09001200");
    PosCstJumMul1 = 3;
    const Case windows[] = {
        {"20240311", "115959", 20}, {"20240311", "120030", 20}, {"20240311", "120100", 10}, {"20240311", "000010", 0}};
    for (const Case& c : windows) {
        sale(10000, 0, QString::fromLatin1(c.date), QString::fromLatin1(c.time));
        CalcCstPoint();
        EXPECT_EQ(PanChitCsBuf.GcPctCstPntUpMulti, Currency(c.extra)) << c.time;
    }
    PosCstJumMul = 1;
    PosCstJumTime1.clear();
    PosCstJumTime2 = QStringLiteral("23592359");
    sale(10000);
    CalcCstPoint();
    EXPECT_EQ(PanChitCsBuf.GcPctCstPntUpMulti, Currency(0));  // a multiplier of 1 adds nothing
}

class CstPointTier : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({QStringLiteral("CstCode")}))
            return;
        resetPointSettings();
        testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                            {{QStringLiteral("CcdKey"), 55}, {QStringLiteral("CcdNo"), 55}});
    }
    void TearDown() override
    {
        resetPointSettings();
        MainDbTest::TearDown();
    }
};

TEST_P(CstPointTier, HighestTierAtOrBelowTheGradeWithItsDailyLimit)
{
    PosCstPointUpSelt00 = 1;
    PosCstPointUpAdd00 = 1;
    PosCstPointUpSelt02 = 1;
    PosCstPointUpMulti02 = 50;
    PosCstPointUpAdd02 = 3;
    PosCstPointUpCnt02 = 1;
    PosCstPointUpSelt04 = 1;
    PosCstPointUpAdd04 = 100;
    giPntCstDegree = 3;
    const auto earn = [](int online, const QString& time) {
        giDbOnLine = online;
        sale(10000, 0, QStringLiteral("20240311"), time);
        PanChitCsBuf.GcPctCstKey = Currency(55);
        CalcCstPoint();
        return PanChitCsBuf.GcPctCstPntUpCnt;
    };
    EXPECT_EQ(earn(1, QStringLiteral("100000")), Currency(5 + 3));  // tier 2: 50 % of 10 points, plus 3
    // The same sale computed again (its payment retried) keeps its bonus and charges the day once.
    EXPECT_EQ(earn(1, QStringLiteral("100000")), Currency(5 + 3));
    EXPECT_EQ(earn(1, QStringLiteral("100500")), Currency(0));  // another sale: once a day
    EXPECT_EQ(earn(2, QStringLiteral("101000")), Currency(0));  // offline: no grade bonus
}

KORVANE_INSTANTIATE_ENGINES(CstPointTier);
