// The sale's 210 lines: counting, the next free line, filling a line from the goods read and
// clearing.

#include "counter/SaleTestState.h"
#include "records/untCdeType.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both buffers are cleared first, so nothing from an earlier case can leak into the next line. A
// bundle number of 0 leaves set size and set price at zero; any other number means 3 for 1000.
void readGoods(qint64 key, qint64 no, const QString& barcode, int tax, int zeroTax, int bundle, int noPoints)
{
    ClearGdsCode();
    ClearBsnCode();
    GdsCodeBuf.GcGcdKey = Currency::fromWhole(key);
    GdsCodeBuf.GcGcdNo = Currency::fromWhole(no);
    GdsCodeBuf.GsGcdBarcode = barcode;
    GdsCodeBuf.GsGcdName = QStringLiteral("우유");
    GdsCodeBuf.GsGcdKyg = QStringLiteral("1L");
    GdsCodeBuf.GiGcdTax = tax;
    GdsCodeBuf.GiGcdZTax = zeroTax;
    GdsCodeBuf.GiGcdPSel3 = noPoints;
    GdsCodeBuf.GcGcdMech = Currency(2500);
    GdsCodeBuf.GoGcdSss5 = 3;
    BsnCodeBuf.GiBsnNo = bundle;
    BsnCodeBuf.GiBsnSu = bundle != 0 ? 3 : 0;
    BsnCodeBuf.GcBsnMech = bundle != 0 ? Currency(1000) : Currency();
}

}  // namespace

TEST(SaleLines, CountAndNextFreeLineFollowTheHighestLineInUse)
{
    SaleRecorder rec;
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(NextFreeLine(), 1);
    for (int i = 1; i <= 5; ++i)
        SaleRecorder::putLine(i, i, QStringLiteral("880%1").arg(i), 1, 100);
    EXPECT_EQ(CountSaleLines(), 5);
    EXPECT_EQ(NextFreeLine(), 6);

    GdsLineClear(0);
    SaleRecorder::putLine(1, 1, QStringLiteral("a"), 1, 100);
    SaleRecorder::putLine(7, 7, QStringLiteral("b"), 1, 100);
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(NextFreeLine(), 8);  // no gap search
    EXPECT_FALSE(SaleLinesFull());

    // With the last line taken there is no 211 to offer. The next free line stays at 210, so only
    // SaleLinesFull tells that this line is already in use.
    SaleRecorder::putLine(210, 9, QStringLiteral("c"), 1, 100);
    EXPECT_EQ(NextFreeLine(), 210);
    EXPECT_TRUE(SaleLinesFull());
}

TEST(SaleLines, LineNumbersOutsideTheSaleAreRefused)
{
    // Lines are numbered from 1, so subscript 0 is refused just like 211. Only GdsLineClear gives
    // 0 a meaning.
    EXPECT_THROW(gSaleLines[0], std::out_of_range);
    EXPECT_THROW(gSaleLines[211], std::out_of_range);
    EXPECT_THROW(GdsLineClear(211), std::out_of_range);
    EXPECT_NO_THROW(gSaleLines[210]);
}

TEST(SaleLines, MarksFollowTaxBundleAndPoints)
{
    struct Case {
        int tax, zeroTax, bundle, noPoints;
        const char* marks;
    };
    // The marks keep a fixed order: Z or N, then M, then X. A zero-tax flag counts only for goods
    // with tax set, so tax 0 with zeroTax 1 gives no mark, while 1, 0, 2, 1 gives NMX.
    const Case cases[] = {
        {1, 1, 4, 1, "ZMX"}, {1, 0, 0, 0, "N"}, {0, 0, 0, 0, ""},   {0, 1, 0, 0, ""},
        {1, 0, 2, 1, "NMX"}, {0, 0, 0, 1, "X"}, {1, 1, 3, 0, "ZM"},
    };
    SaleRecorder rec;
    for (const Case& c : cases) {
        readGoods(11, 1234, QStringLiteral("8801"), c.tax, c.zeroTax, c.bundle, c.noPoints);
        GdsLineAdd(3, {});
        EXPECT_EQ(gSaleLines[3].gsLineBigo, QString::fromLatin1(c.marks))
            << c.tax << c.zeroTax << c.bundle << c.noPoints;
    }
}

TEST(SaleLines, GdsLineAddFillsTheLineAndTheBarcodeRule)
{
    SaleRecorder rec;
    // There is no barcode here, so the line takes the goods number padded with zeros to ten
    // digits: 1234 becomes 0000001234.
    readGoods(11, 1234, QString(), 0, 0, 4, 0);
    gcGdsDanga = Currency::fromRaw(12345678);  // 1,234.5678: the amount is cut to whole won
    GdsLineAdd(2, {});
    const TSaleLine& l = gSaleLines[2];
    EXPECT_EQ(l.gsLineBarcode, QStringLiteral("0000001234"));
    EXPECT_EQ(l.gcLineSu, Currency(1));
    EXPECT_EQ(l.gcLineDanga, Currency::fromRaw(12345678));
    EXPECT_EQ(l.gcLineHab, Currency(1234));
    EXPECT_EQ(l.gcLinePanme, l.gcLineDanga);
    EXPECT_EQ(l.gcLineGdsMech, Currency(2500));
    EXPECT_EQ(l.giLineGdsSss5, 3);
    EXPECT_EQ(l.giLineBsnNo, 4);
    EXPECT_EQ(l.giLineBsnSu, 3);
    EXPECT_EQ(l.gcLineBsnGum, Currency(1000));
    EXPECT_EQ(l.gsLineName, QStringLiteral("우유"));

    readGoods(12, 99, QStringLiteral("8801234567893"), 0, 0, 0, 0);
    GdsLineAdd(3, {});
    EXPECT_EQ(gSaleLines[3].gsLineBarcode, QStringLiteral("8801234567893"));
    GdsLineAdd(4, QStringLiteral("2801234056782"));  // the caller's code wins
    EXPECT_EQ(gSaleLines[4].gsLineBarcode, QStringLiteral("2801234056782"));
    readGoods(0, 99, QString(), 0, 0, 0, 0);  // no key: no goods number either
    GdsLineAdd(5, {});
    EXPECT_TRUE(gSaleLines[5].gsLineBarcode.isEmpty());
}

TEST(SaleLines, ClearingOneOrAllLinesLeavesOtherStateAlone)
{
    SaleRecorder rec;
    SaleRecorder::putLine(1, 1, QStringLiteral("a"), 2, 100);
    SaleRecorder::putLine(2, 2, QStringLiteral("b"), 3, 100);
    gSaleLines[2].giLineDc = 1;
    gDspLines[2].gsDspLineName = QStringLiteral("b");
    // The current line and the total get values that do not follow from the lines, so a clear that
    // reset or recomputed them would show up below.
    giCurLine = 3;
    gcTotHab = Currency(500);
    GdsLineClear(1);
    EXPECT_FALSE(gSaleLines[1].inUse());
    EXPECT_EQ(gSaleLines[2].gcLineSu, Currency(3));
    GdsLineClear(0);
    for (int i = 1; i <= SaleLineMax; ++i) {
        const TSaleLine& l = gSaleLines[i];
        EXPECT_TRUE(l.gsLineBarcode.isEmpty() && l.gcLineSu.isZero() && l.giLineDc == 0 && l.gcLineGdsKey.isZero())
            << i;
    }
    EXPECT_EQ(giCurLine, 3);
    EXPECT_EQ(gcTotHab, Currency(500));
    EXPECT_EQ(gDspLines[2].gsDspLineName, QStringLiteral("b"));
    // The display lines survive both calls of GdsLineClear and are emptied by their own call.
    DspLinesClear();
    EXPECT_TRUE(gDspLines[2].gsDspLineName.isEmpty());
}
