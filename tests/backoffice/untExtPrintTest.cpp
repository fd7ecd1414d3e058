// The pages of the printed purchase history: 45 rows a page, the frame on every page, the rows
// of columns 1 to 10 at their places, the numbers right-aligned by display columns.

#include "backoffice/untExtPrint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

SpreadTexts tableOf(int rows)
{
    SpreadTexts t{QStringList(21, QStringLiteral("h"))};
    for (int r = 1; r <= rows; ++r) {
        QStringList row{QStringLiteral("20260302"), QString::number(r),      QStringLiteral("3"),
                        QStringLiteral("880"),      QStringLiteral("우유"),  QStringLiteral("1L"),
                        QStringLiteral("2"),        QStringLiteral("1,500"), QStringLiteral("3,000"),
                        QStringLiteral("12,000")};
        row << QStringLiteral("not printed");
        t.push_back(row);
    }
    return t;
}

bool has(const PrtPage& page, const PrtText& text)
{
    return std::find(page.texts.begin(), page.texts.end(), text) != page.texts.end();
}

}  // namespace

TEST(CstGodsReport, FortySixRowsMakeTwoPages)
{
    gcPrtCstNo = Currency(1005);
    gsPrtCstName = QStringLiteral("김고객");
    gsPrtDate = QStringLiteral("2026-03-20");
    gsPrtTime = QStringLiteral("10:11:12");
    const std::vector<PrtPage> pages = CstGodsReportPages(tableOf(46));
    ASSERT_EQ(pages.size(), 2U);
    EXPECT_EQ(pages[0].rowCount, 45);
    EXPECT_EQ(pages[1].firstRow, 46);
    EXPECT_EQ(pages[1].rowCount, 1);
    for (const PrtPage& p : pages) {
        SCOPED_TRACE(p.number);
        EXPECT_TRUE(has(p, {65, 14, QStringLiteral("고객 상세 조회"), 20}));
        EXPECT_TRUE(has(p, {0, 28, QStringLiteral("[고  객] : 1005 : 김고객")}));
        EXPECT_TRUE(has(p, {0, 278, QStringLiteral("* Page : %1").arg(p.number)}));
        EXPECT_TRUE(has(p, {160, 278, QStringLiteral("2026-03-20 10:11:12")}));
        EXPECT_TRUE(has(p, {175, 38, QStringLiteral("  판매금액")}));
        EXPECT_EQ(p.rules, (std::vector<PrtRule>{{0, 195, 35}, {0, 195, 45}, {0, 195, 275}}));
    }
    // Row 46 is the first row of page 2; row 45 the last of page 1.
    EXPECT_TRUE(has(pages[1], {16, 48, QStringLiteral("46")}));
    EXPECT_TRUE(has(pages[0], {16, 48 + 5 * 44, QStringLiteral("45")}));
    // Right-aligned cells: Seq in 4, quantity and price in 9, amounts in 10 columns.
    EXPECT_TRUE(has(pages[1], {30, 48, QStringLiteral("   3")}));
    EXPECT_TRUE(has(pages[1], {124, 48, QStringLiteral("        2")}));
    EXPECT_TRUE(has(pages[1], {141, 48, QStringLiteral("    1,500")}));
    EXPECT_TRUE(has(pages[1], {157, 48, QStringLiteral("     3,000")}));
    EXPECT_TRUE(has(pages[1], {175, 48, QStringLiteral("    12,000")}));
    // Columns past the tenth are not printed.
    for (const PrtText& t : pages[1].texts)
        EXPECT_NE(t.text, QStringLiteral("not printed"));
    // Frame texts (title, customer, 10 heads, 2 foot) and 10 cells a row.
    EXPECT_EQ(pages[1].texts.size(), 14U + 10U);
}

TEST(CstGodsReport, PageCounts)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {45, 1}, {46, 2}, {50, 2}, {90, 2}, {91, 3}};
    for (const auto& [rows, pages] : cases) {
        EXPECT_EQ(PrtPageCount(rows), pages) << rows;
        EXPECT_EQ(CstGodsReportPages(tableOf(rows)).size(), static_cast<std::size_t>(pages)) << rows;
    }
}

TEST(CstGodsReport, NoPrinterNames)
{
    EXPECT_TRUE(PrtNoPrinter(QString()));
    EXPECT_TRUE(PrtNoPrinter(QStringLiteral("<no default printer>")));
    EXPECT_FALSE(PrtNoPrinter(QStringLiteral("PDF")));
}
