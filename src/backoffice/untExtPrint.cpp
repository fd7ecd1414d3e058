/*
 * Lays out the report as data: texts and rules placed in layout units, with no drawing done here.
 * The page count comes from the table's rows, and the pages are then built one by one from number
 * 1. Building a page also reads the customer number and name and the print date and time from the
 * shared report variables, so these must be set first. The printer-name test stands apart from the
 * layout.
 */
#include "backoffice/untExtPrint.h"

#include "foundation/untStrings.h"

#include <array>

namespace {

constexpr int kRuleLeft = 0;
constexpr int kRuleRight = 195;
constexpr int kFirstRowY = 48;
constexpr int kRowStep = 5;

// Columns 1..10: x and the width of right-aligned cells in display columns (0: as it is).
struct PrtColumn {
    // Left edge of the column in layout units; padding shifts the digits to the right but leaves
    // this start unchanged.
    int x;
    int rowWidth;
    int headWidth;
};
constexpr std::array<PrtColumn, 10> kColumns{{
    {0, 0, 0},
    {16, 0, 0},
    {30, 4, 0},
    {40, 0, 0},
    {70, 0, 0},
    {110, 0, 0},
    {124, 9, 9},
    {141, 9, 9},
    {157, 10, 10},
    {175, 10, 10},
}};

const std::array<QString, 10> kHeads{QStringLiteral("일자"),    QStringLiteral("번호"),   QStringLiteral("Seq"),
                                     QStringLiteral("바코드"),  QStringLiteral("상품명"), QStringLiteral("규격"),
                                     QStringLiteral("수량"),    QStringLiteral("단가"),   QStringLiteral("금액"),
                                     QStringLiteral("판매금액")};

// Width 0 passes the text through untouched, which keeps names and barcodes left-aligned.
QString cellText(const QString& text, int width) { return width > 0 ? StrPadLeftH(text, width) : text; }

}  // namespace

// Rounds up: 45 rows give (45 + 44) / 45 = 1 page, 46 rows give 2.
int PrtPageCount(int rows) { return rows <= 0 ? 0 : (rows + kPrtRowsPerPage - 1) / kPrtRowsPerPage; }

PrtPage CstGodsReportPage(const SpreadTexts& table, int number)
{
    const int rows = table.empty() ? 0 : static_cast<int>(table.size()) - 1;
    PrtPage page;
    page.number = number;
    page.firstRow = (number - 1) * kPrtRowsPerPage + 1;
    // With 100 rows, page 3 starts at row 91 and takes min(45, 10) = 10. A number past the end
    // gives a negative remainder, which the max turns into 0, so the page has its frame but no
    // rows.
    page.rowCount = std::max(0, std::min(kPrtRowsPerPage, rows - page.firstRow + 1));

    page.texts.push_back({65, 14, QStringLiteral("고객 상세 조회"), kPrtTitleSize});
    page.texts.push_back(
        {0, 28, QStringLiteral("[고  객] : ") + gcPrtCstNo.toString() + QStringLiteral(" : ") + gsPrtCstName});
    page.rules.push_back({kRuleLeft, kRuleRight, 35});
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        page.texts.push_back({kColumns[c].x, 38, cellText(kHeads[c], kColumns[c].headWidth)});
    page.rules.push_back({kRuleLeft, kRuleRight, 45});
    for (int i = 0; i < page.rowCount; ++i) {
        // Row 0 holds the headers, so a list row's number is also its index in the table. The last
        // of 45 rows lands at y 48 + 5 * 44 = 268, above the closing rule at 275.
        const QStringList& row = table[static_cast<std::size_t>(page.firstRow + i)];
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            page.texts.push_back({kColumns[c].x, kFirstRowY + kRowStep * i,
                                  cellText(row.value(static_cast<qsizetype>(c)), kColumns[c].rowWidth)});
    }
    page.rules.push_back({kRuleLeft, kRuleRight, 275});
    page.texts.push_back({0, 278, QStringLiteral("* Page : ") + QString::number(number)});
    page.texts.push_back({160, 278, gsPrtDate + u' ' + gsPrtTime});
    return page;
}

std::vector<PrtPage> CstGodsReportPages(const SpreadTexts& table)
{
    std::vector<PrtPage> pages;
    const int count = PrtPageCount(table.empty() ? 0 : static_cast<int>(table.size()) - 1);
    for (int n = 1; n <= count; ++n)
        pages.push_back(CstGodsReportPage(table, n));
    return pages;
}

bool PrtNoPrinter(const QString& printerName)
{
    return printerName.isEmpty() || printerName == QStringLiteral("<no default printer>");
}
