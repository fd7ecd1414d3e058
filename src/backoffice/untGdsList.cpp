/*
 * Reads the goods lines of one slip through the program's shared line buffers and returns them as
 * display rows. The slip kind picks a buffer, its clear routine and its read routine, and one
 * macro does the rest for every kind. The macro puts a keeper on the buffer first, then clears,
 * reads and copies the lines out, and the keeper restores the former content when the block ends.
 * The caption texts use the same kind numbers.
 */
#include "backoffice/untGdsList.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "printing/untPrinter_Goods.h"
#include "sale/untSaleTotals.h"

namespace {

QString amountText(Currency v) { return CurToMoneyStr(1, v); }

// Reads the slip into the shared buffer of its kind, takes the lines out and puts the buffer
// and its count back as they were.
#define KORVANE_GDS_LIST_READ(BUF, COUNT, P, READ)                                                                     \
    [&] {                                                                                                              \
        GdsListLines out;                                                                                              \
        PrnBufferKeep keep(BUF, COUNT);                                                                                \
        READ;                                                                                                          \
        out.count = COUNT;                                                                                             \
        for (const auto& line : BUF) {                                                                                 \
            if (line.Gc##P##GdsKey.isZero())                                                                           \
                continue;                                                                                              \
            out.rows.push_back(                                                                                        \
                {{line.Gs##P##GdsBarcode, line.Gs##P##GdsName, line.Gs##P##GdsKyg, amountText(line.Gc##P##Su),         \
                  amountText(line.Gc##P##Danga), amountText(line.Gc##P##Hab), line.Gs##P##Bigo},                       \
                 IsScaleBarcode(line.Gs##P##GdsBarcode)});                                                             \
        }                                                                                                              \
        return out;                                                                                                    \
    }()

}  // namespace

// Another kind gives an empty suffix, so a caption built with it stays as it was.
QString GdsListCaptionSuffix(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral(" (판매)");
    case 2:
        return QStringLiteral(" (대기)");
    case 3:
        return QStringLiteral(" (배달)");
    case 4:
        return QStringLiteral(" (화면)");
    case 5:
        return QStringLiteral(" (전체대기)");
    default:
        return {};
    }
}

// Picks the shared buffer for the kind and lets the macro run the read under a keeper. The
// returned count is taken from the buffer's own count, while lines with a zero goods key are
// skipped in the rows: 5 stored lines with one such key give count 5 and 4 rows.
GdsListLines ReadGdsListLines(int kind, const QString& date8, int chtNo, int posNo)
{
    // Positions count from 1: "20240315" is cut into 2024, 3 and 15.
    const int y = StrToInt0(StrMid(date8, 1, 4));
    const int m = StrToInt0(StrMid(date8, 5, 2));
    const int d = StrToInt0(StrMid(date8, 7, 2));
    switch (kind) {
    case 1:
        // The third argument is pasted into the field names, so Pcg selects GcPcgGdsKey,
        // GsPcgGdsName and so on; it must match the buffer's line type. The outer parentheses make
        // the clear and the read one macro argument, run in that order. Without them the
        // preprocessor would split at the comma between the two calls.
        return KORVANE_GDS_LIST_READ(PanGodsCsBuf, PanGodsCsCount, Pcg,
                                     (ClearPanGodsCs(), ReadPanGodsCs(y, m, d, chtNo)));
    case 2:
        return KORVANE_GDS_LIST_READ(WatGodsCsBuf, WatGodsCsCount, Wcg,
                                     (ClearWatGodsCs(), ReadWatGodsCs(y, m, d, chtNo)));
    case 3:
        return KORVANE_GDS_LIST_READ(BdlGodsCsBuf, BdlGodsCsCount, Bcg,
                                     (ClearBdlGodsCs(), ReadBdlGodsCs(y, m, d, chtNo)));
    case 4:
        return KORVANE_GDS_LIST_READ(PrtGodsCsBuf, PrtGodsCsCount, Prg,
                                     (ClearPrtGodsCs(), ReadPrtGodsCs(y, m, d, chtNo)));
    case 5:
        // Shares the buffer and field names of kind 2, and differs in the read routine. This is
        // the one kind that uses posNo, and it goes before the slip number in the call.
        return KORVANE_GDS_LIST_READ(WatGodsCsBuf, WatGodsCsCount, Wcg,
                                     (ClearWatGodsCs(), ReadTemGods(y, m, d, posNo, chtNo)));
    // An unknown kind leaves the shared buffers alone and returns count 0 with no rows.
    default:
        return {};
    }
}
