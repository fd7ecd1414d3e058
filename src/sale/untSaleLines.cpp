/*
 * Fills, clears and counts the entries of the shared table gSaleLines and moves giCurLine through
 * it. The barcode text alone decides whether a line counts as taken. GdsLineAdd reads the goods
 * and bundle buffers, so these must be loaded first, and the grid row keeps its old texts until
 * ShowSaleLine runs for the line.
 */
#include "sale/untSaleLines.h"

#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "sale/untSaleHooks.h"

#include <algorithm>

int CountSaleLines()
{
    int n = 0;
    for (const TSaleLine& l : gSaleLines)
        if (l.inUse())
            ++n;
    return n;
}

int NextFreeLine()
{
    for (int i = SaleLineMax; i >= 1; --i)
        if (gSaleLines[i].inUse())
            return i == SaleLineMax ? SaleLineMax : i + 1;
    return 1;
}

bool SaleLinesFull() { return gSaleLines[SaleLineMax].inUse(); }

QString SaleLineMarks(int tax, int zeroTax, int bundleNo, int noPoints)
{
    QString marks;
    if (tax != 0)
        marks += zeroTax != 0 ? u'Z' : u'N';
    if (bundleNo != 0)
        marks += u'M';
    if (noPoints != 0)
        marks += u'X';
    return marks;
}

void GdsLineAdd(int line, const QString& code)
{
    const TGdsCode& g = GdsCodeBuf;
    TSaleLine& l = gSaleLines[line];
    l.gcLineGdsKey = g.GcGcdKey;
    l.gcLineGdsNo = g.GcGcdNo;
    l.gsLineBarcode = g.GsGcdBarcode;
    // Goods without a barcode still need a text here, or the line would count as free and be
    // overwritten.
    if (l.gsLineBarcode.isEmpty() && !g.GcGcdKey.isZero())
        l.gsLineBarcode = CurToStr10(0, g.GcGcdNo);
    if (!code.isEmpty())
        l.gsLineBarcode = code;
    l.gsLineName = g.GsGcdName;
    l.gsLineKyg = g.GsGcdKyg;
    l.gcLineSu = Currency(1);
    l.gcLineDanga = gcGdsDanga;
    l.gcLineHab = CurMul(1, l.gcLineDanga, l.gcLineSu);
    l.giLineDc = 0;
    l.gsLineBigo = SaleLineMarks(g.GiGcdTax, g.GiGcdZTax, BsnCodeBuf.GiBsnNo, g.GiGcdPSel3);
    l.giLineTax = g.GiGcdTax;
    l.giLineZTax = g.GiGcdZTax;
    l.giLineCstNot = g.GiGcdPSel3;
    l.gcLineGdsDanga = g.GcGcdDanga;
    l.gcLineGdsDanga2 = g.GcGcdDanga2;
    l.gcLineGdsMech = g.GcGcdMech;
    l.gcLineGdsMech2 = g.GcGcdMech2;
    // ApplyBundlePrices later overwrites gcLineDanga but calculates from this entry price, so it
    // must stay unchanged.
    l.gcLinePanme = gcGdsDanga;
    l.giLineGdsSss5 = g.GoGcdSss5;
    l.giLineBsnNo = BsnCodeBuf.GiBsnNo;
    l.giLineBsnSu = BsnCodeBuf.GiBsnSu;
    l.gcLineBsnGum = BsnCodeBuf.GcBsnMech;
}

void GdsLineClear(int line)
{
    if (line == 0) {
        for (TSaleLine& l : gSaleLines)
            l = TSaleLine{};
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        return;
    }
    gSaleLines[line] = TSaleLine{};
}

void DspLinesClear()
{
    for (TDspLine& d : gDspLines)
        d = TDspLine{};
}

void GoToFreeLine()
{
    giCurLine = NextFreeLine();
    FocusSaleGrid();
}

void MoveLineDown()
{
    giCurLine = std::min(giCurLine + 1, SaleLineMax);
    FocusSaleGrid();
}
