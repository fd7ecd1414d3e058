#pragma once
// The day's sales of this counter (the journal's sale slips of one day, returns included): by
// slip, by slip and goods line, by cashier and by hour, as the four report windows show them,
// and the reissue of a listed slip's receipt.

#include "backoffice/untLookupList.h"
#include "platform/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A slip count and the seven sums of the cashier and hour reports: total (returns negative),
// cash, card, credit, internal use, returns (totals below 0), cash with a cash receipt.
struct SlipSums {
    int count = 0;
    std::array<Currency, 7> sums{};
    SlipSums& operator+=(const SlipSums& other);
};
// The select list of a SlipSums over the sale slips (alias A): count and the seven sums.
QString SlipSumsSql();

// One row of a report: its cells; a slip header row of the goods report; a scale barcode in
// column 3 of a goods line; the slip number the row belongs to (0 for a group).
struct PanReportRow {
    QStringList cells;
    bool header = false;
    bool scaleBarcode = false;
    int chtNo = 0;
};
// A report's rows and its totals row (empty when there are no rows).
struct PanReport {
    std::vector<PanReportRow> rows;
    QStringList totals;
};

// "판매 전표 조회": one row per slip in number order, 16 columns; totals: the number of slips,
// "[ 합계 금액 ]" and the six amount sums.
PanReport ReadPanChitReport(LookupDate date);
// "판매 상세 조회": each slip's header row, then its goods lines, by slip and line number, 22
// columns; lines whose header is missing still stand under their slip number. No totals.
std::vector<PanReportRow> ReadPanGodsReport(LookupDate date);
// "판매 조회 작업": per cashier (slips without a cashier row first, as number 0 with an empty
// name), 11 columns; totals "합 계", "[ 합계 금액 ]".
PanReport ReadPanListReport(LookupDate date);
// "시간 판매 조회": per hour of the write time ("HH:00~HH:59"), only hours with slips, with the
// average per slip in whole won, 11 columns; totals "[ 합계금액 ]".
PanReport ReadPanTimeReport(LookupDate date);

// Reissues the receipt of a listed slip from the journal, unfiltered (event 903 "영수증출력"),
// leaving the sale buffers as they were.
void ReprintReportSlip(const QString& date8, int chtNo);
