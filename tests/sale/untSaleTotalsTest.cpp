// What the grid shows of the sale: totals, the journal of line changes, the discount mark,
// repeated lines, merging and bundle prices.

#include "counter/SaleTestState.h"
#include "records/untCdeType.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void bundleLine(int line, qint64 key, int rule, int setSize, int setPrice, int qty, int price)
{
    SaleRecorder::putLine(line, key, QStringLiteral("88%1").arg(key), qty, price);
    TSaleLine& l = gSaleLines[line];
    l.giLineBsnNo = rule;
    l.giLineBsnSu = setSize;
    l.gcLineBsnGum = Currency(setPrice);
}

Currency danga(int line) { return gSaleLines[line].gcLineDanga; }
Currency hab(int line) { return gSaleLines[line].gcLineHab; }

}  // namespace

TEST(SaleTotals, BundleExamples)
{
    SaleRecorder rec;
    // 3 for 1000, two lines of 2 at 400: one set and one unit at 400.
    bundleLine(1, 1, 7, 3, 1000, 2, 400);
    bundleLine(2, 2, 7, 3, 1000, 2, 400);
    ApplyBundlePrices();
    EXPECT_EQ(danga(1), Currency(350));
    EXPECT_EQ(hab(1), Currency(700));
    EXPECT_EQ(hab(2), Currency(700));

    // One line of 3: U 333 and the remainder on the last member.
    GdsLineClear(0);
    bundleLine(1, 1, 7, 3, 1000, 3, 400);
    ApplyBundlePrices();
    EXPECT_EQ(danga(1), Currency(333));
    EXPECT_EQ(hab(1), Currency(1000));

    // 2 for 1500 with 3 at 1000, sold and returned.
    GdsLineClear(0);
    bundleLine(1, 1, 8, 2, 1500, 3, 1000);
    bundleLine(2, 1, 8, 2, 1500, -3, 1000);
    ApplyBundlePrices();
    EXPECT_EQ(danga(1), Currency(833));
    EXPECT_EQ(hab(1), Currency(2500));
    EXPECT_EQ(danga(2), Currency(833));
    EXPECT_EQ(hab(2), Currency(-2500));
}

TEST(SaleTotals, BundleRestIsChargedInEntryPriceOrderAndRulesArePricedApart)
{
    SaleRecorder rec;
    // Rule 3 (2 for 900): 1 at 600 and 2 at 500 -> Q 3, one set, rest 1 charged at the lower
    // entry price (500, sorted first): T 1400, U 466, amounts 466 + 932, remainder +2 on the
    // member visited last (the 600 line).
    bundleLine(1, 1, 3, 2, 900, 1, 600);
    bundleLine(2, 2, 3, 2, 900, 2, 500);
    // Rule 4 apart: 2 for 100 with one unit: no set, charged at its entry price.
    bundleLine(3, 3, 4, 2, 100, 1, 80);
    // Set size 0: the whole quantity at entry prices.
    bundleLine(4, 4, 9, 0, 100, 2, 70);
    ApplyBundlePrices();
    EXPECT_EQ(danga(1), Currency(466));
    EXPECT_EQ(danga(2), Currency(466));
    EXPECT_EQ(hab(2), Currency(932));
    EXPECT_EQ(hab(1), Currency(468));
    EXPECT_EQ(hab(1) + hab(2), Currency(1400));
    EXPECT_EQ(hab(3), Currency(80));
    EXPECT_EQ(danga(4), Currency(70));
    EXPECT_EQ(hab(4), Currency(140));
    // Lines of the shown grid follow.
    EXPECT_EQ(gSaleRows[2].text[5], QStringLiteral("932"));
}

TEST(SaleTotals, NewChangedAndDeletedLinesAreJournalled)
{
    SaleRecorder rec;
    SaleRecorder::putLine(1, 5, QStringLiteral("8801"), 2, 1500);
    gSaleLines[1].gsLineKyg = QStringLiteral("500g");
    ShowSaleLine(1, 0);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0],
              (LoggedLine{1, QStringLiteral("판매"), QStringLiteral("2 1500 3000 8801 상품5 500g ‡ (    )"), 1}));
    EXPECT_EQ(gcTotHab, Currency(3000));
    EXPECT_EQ(gcTotSu, Currency(2));
    // The first line of a new sale tells the voice companion (no customer: card "1").
    const std::vector<std::pair<QString, QString>> newSale{{u"giSetWavStart"_s, u"1"_s}, {u"giSetWavCard"_s, u"1"_s}};
    EXPECT_EQ(rec.wav, newSale);

    ShowSaleLine(1, 0);  // unchanged: nothing
    EXPECT_EQ(rec.log.size(), 1u);

    gSaleLines[1].gcLineSu = Currency(1000);
    gSaleLines[1].gcLineHab = Currency(1500000);
    ShowSaleLine(1, 0);
    EXPECT_EQ(rec.wav, newSale);  // not a new sale any more
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[1].code, 2);
    EXPECT_EQ(rec.log[1].detail, QStringLiteral("1000 1500 1500000 8801 상품5 500g ‡ (2 1500 3000 8801 상품5 500g)"));

    GdsLineClear(1);
    ShowSaleLine(1, 0);
    ASSERT_EQ(rec.log.size(), 3u);
    EXPECT_EQ(rec.log[2],
              (LoggedLine{3, QStringLiteral("삭제"), QStringLiteral("(1000 1500 1500000 8801 상품5 500g)"), 1}));
    EXPECT_TRUE(gcTotHab.isZero());

    ShowSaleLine(1, 0);  // an empty row that stays empty
    EXPECT_EQ(rec.log.size(), 3u);
    ShowSaleLine(211, 0);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], QStringLiteral("* 판매상품 표시라인 오류발생 [211] !"));
}

TEST(SaleTotals, DiscountMarkAndScaleColour)
{
    SaleRecorder rec;
    gsJulPrefix2 = QStringLiteral("28");
    struct Case {
        const char* code;
        int price, aPrice, mark;
        bool green;
    };
    const Case cases[] = {
        {"8801234567893", 900, 1000, 1, false},                                        // below its A price
        {"8801234567893", 1000, 1000, 0, false}, {"8801234567893", 900, 0, 0, false},  // no A price
        {"2801234056782", 900, 1000, 0, true},                                         // scale code
        {"2012345678901", 900, 1000, 0, false},                                        // 13 characters beginning "2"
        {"1234567", 900, 1000, 0, false},                                              // 7 characters beginning "1"
        {"12345678", 900, 1000, 1, false},                                             // 8 characters: no exception
        {"2801234", 900, 1000, 0, true},
    };
    for (const Case& c : cases) {
        GdsLineClear(1);
        SaleRecorder::putLine(1, 1, QString::fromLatin1(c.code), 1, c.price, c.aPrice);
        ShowSaleLine(1, 1);
        EXPECT_EQ(gSaleLines[1].giLineDc, c.mark) << c.code;
        EXPECT_EQ(gSaleRows[1].text[6], c.mark ? QStringLiteral("할인") : QString()) << c.code;
        EXPECT_EQ(gSaleRows[1].scaleCode, c.green) << c.code;
    }
    EXPECT_TRUE(rec.log.empty());  // quiet: no journal
}

TEST(SaleTotals, RepeatedLinesTurnRed)
{
    SaleRecorder rec;
    SaleRecorder::putLine(1, 1, QStringLiteral("a"), 1, 100);
    SaleRecorder::putLine(2, 1, QStringLiteral("a"), 1, 100);
    SaleRecorder::putLine(3, 1, QStringLiteral("a"), 1, 90);
    MarkRepeatedLines(2);
    EXPECT_TRUE(gSaleRows[2].repeated);
    EXPECT_FALSE(gSaleRows[3].repeated);
}

TEST(SaleTotals, MergeAnswersAndTheSwitch)
{
    SaleRecorder rec;
    SaleRecorder::putLine(3, 4, QStringLiteral("8801"), 2, 500);
    SaleRecorder::putLine(5, 9, QStringLiteral("8809"), 1, 500);
    SaleRecorder::putLine(7, 4, QStringLiteral("8801"), 3, 500);
    rec.mergeAnswer = 0;
    MergeRepeatedGoods(7);
    EXPECT_EQ(rec.mergeAsked, 1);
    EXPECT_TRUE(gSaleLines[7].inUse());
    EXPECT_EQ(giCurLine, 8);  // the next free line whatever the answer

    rec.mergeAnswer = 1;
    MergeRepeatedGoods(7);
    EXPECT_EQ(gSaleLines[3].gcLineSu, Currency(5));
    EXPECT_EQ(gSaleLines[3].gcLineHab, Currency(2500));
    EXPECT_FALSE(gSaleLines[7].inUse());
    EXPECT_TRUE(gSaleLines[5].inUse());  // lines in between stay
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0], (LoggedLine{2, QStringLiteral("합체"), QStringLiteral("7 -> 3"), 7}));
    EXPECT_EQ(giCurLine, 6);

    SaleRecorder::putLine(8, 9, QStringLiteral("8809"), 1, 500);
    giSetGdsAddNot = 1;
    MergeRepeatedGoods(8);
    EXPECT_EQ(rec.mergeAsked, 2);
    EXPECT_TRUE(gSaleLines[8].inUse());
}

TEST(SaleTotals, SignModesJournalFirstAndFlipOnlyWhenAllowed)
{
    SaleRecorder rec;
    SaleRecorder::putLine(1, 1, QStringLiteral("a"), 2, 100);
    ShowSaleLine(1, 0);
    rec.log.clear();
    giCurLine = 2;
    SetQtyChangeMode(0);  // "++" with a positive line: only the journal
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0], (LoggedLine{2, QStringLiteral("변경"), QStringLiteral("++"), 2}));
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(2));

    SetQtyChangeMode(1);  // "--" turns the sale into a return
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(-2));
    EXPECT_EQ(gSaleLines[1].gcLineHab, Currency(-200));
    EXPECT_EQ(gcTotHab, Currency(-200));
    ASSERT_EQ(rec.log.size(), 3u);
    EXPECT_EQ(rec.log[2].title, QStringLiteral("변경"));

    SetQtyChangeMode(2);  // "+-" always flips
    EXPECT_EQ(gSaleLines[1].gcLineSu, Currency(2));
}
