#pragma once
// The printed report of the customer purchase history "고객 상세 조회": its pages laid out in
// layout units (one unit is 1/25 inch on paper, 4 pixels on the preview picture) as texts
// and rules, from the list's display texts. Columns 1 to 10 of the list are printed, 45 rows a
// page; the numbers are right-aligned by padding to display columns, so the report is drawn
// with a monospaced font whose Hangul are exactly two Latin columns wide.

#include "backoffice/untExtExcel.h"
#include "platform/Currency.h"

#include <QString>

#include <vector>

// The report's parameters, set by the purchase-history window before it shows the report.
inline int giPrtViewMode = 0;  // 1 preview, 0 print at once and close
inline Currency gcPrtCstNo;
inline QString gsPrtCstName;
inline QString gsPrtDate;  // "YYYY-MM-DD" and "HH:MM:SS", taken when the report window opens
inline QString gsPrtTime;
inline int giPrtPage = 0;
inline int giPrtPreview = 0;  // 1 while drawing the preview, 0 while printing

// When set, the report is printed into this PDF file instead of to the default printer (tests).
inline QString gsPrtPdfFile;

inline constexpr int kPrtRowsPerPage = 45;
// The preview's pixels per layout unit and the printer's layout unit in inches.
inline constexpr int kPrtPreviewScale = 4;
inline constexpr double kPrtUnitInch = 24.0 / 600.0;
// The report's font (monospaced, Hangul two columns) and its sizes.
inline const QString kPrtFontFamily = QStringLiteral("NanumGothicCoding");
inline constexpr int kPrtTitleSize = 20;
inline constexpr int kPrtTextSize = 10;

struct PrtText {
    int x = 0;  // top-left corner, layout units
    int y = 0;
    QString text;
    int size = kPrtTextSize;
    friend bool operator==(const PrtText&, const PrtText&) = default;
};
struct PrtRule {
    int x1 = 0;
    int x2 = 0;
    int y = 0;
    friend bool operator==(const PrtRule&, const PrtRule&) = default;
};
struct PrtPage {
    int number = 0;
    int firstRow = 0;  // the list rows on the page, from 1
    int rowCount = 0;
    std::vector<PrtText> texts;
    std::vector<PrtRule> rules;
};

// The number of pages of a list of rows (at least 1 when there is a row).
int PrtPageCount(int rows);
// The page's frame (title, customer, rules, heads, foot) and its rows; table as SpreadTexts
// (row 0 the headers). number from 1.
PrtPage CstGodsReportPage(const SpreadTexts& table, int number);
// Every page of the report; none without rows.
std::vector<PrtPage> CstGodsReportPages(const SpreadTexts& table);

// The printer name that means "no printer" besides an empty one.
bool PrtNoPrinter(const QString& printerName);
