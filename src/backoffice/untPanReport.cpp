/*
 * Turns one day's sale slips into rows of display text for four reports, and reprints a listed
 * slip. The slip and goods reports load the slips one by one through daySlips, while the cashier
 * and hour reports let the database group them through readGroups. The reads share goPosRs on
 * goPosConn, so one read has to be finished and copied out before the next starts. Totals are
 * added up from the amounts already read, as Currency and not from the formatted text, so they
 * need no query of their own.
 */
#include "backoffice/untPanReport.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/db/Record.h"
#include "printing/untPrinter_Goods.h"
#include "printing/untPrinter_Sale.h"
#include "sale/untEventLog.h"
#include "sale/untSaleTotals.h"

#include <algorithm>

namespace {

QString reportMoney(Currency v) { return CurToMoneyStr(0, v); }

// The six amounts of a slip row: total, cash, card, credit, internal use, cash with a receipt.
std::array<Currency, 6> slipAmounts(const ChitListRecord& r)
{
    // The sixth amount repeats the cash of a slip that has a receipt number; it is a part of the
    // second, not a further payment. A 5,000 cash slip with a receipt gives 5,000 in both places.
    return {r.hab, r.money, r.card, r.oisang, r.cSobi, r.moneyBillNo != 0 ? r.money : Currency()};
}

QString returnInfo(const ChitListRecord& r)
{
    return r.sss6 != 0 ? LngToStr6(r.sss7, 0) + u'-' + LngToStr6(r.sss6, 0) : QString();
}

std::vector<ChitListRecord> daySlips(LookupDate date)
{
    return ReadChitList(goPosConn, goPosRs, QStringLiteral("PanChitCs"), QStringLiteral("Pct"), date, {},
                        QStringLiteral(" ORDER BY A.PctChtNo"));
}

// Groups of the day's slips: key columns, then the sums; key, group and order given.
std::vector<std::pair<QVariantList, SlipSums>> readGroups(LookupDate date, const QString& keys, const QString& join,
                                                          const QString& groupOrder, int keyCount)
{
    // keys, join and groupOrder become part of the SQL text, so callers pass fixed literals; only
    // the date is bound. keyCount has to equal the number of columns in keys, because the rest is
    // found by position: with 2 keys, columns 0 and 1 are the key, 2 is the count and 3 to 9 are
    // the sums.
    const QString sql = QStringLiteral("SELECT ") + keys + QStringLiteral(", ") + SlipSumsSql() +
                        QStringLiteral(" FROM PanChitCs A") + join +
                        QStringLiteral(" WHERE A.PctYear = ? AND A.PctMon = ? AND A.PctDay = ?") + groupOrder;
    std::vector<std::pair<QVariantList, SlipSums>> out;
    DbReadRows(goPosRs, goPosConn, sql, {date.year, date.mon, date.day}, [&](const db::Recordset& r) {
        QVariantList key;
        for (int i = 0; i < keyCount; ++i)
            key << r.value(i);
        SlipSums s;
        s.count = db::fieldInt(r.value(keyCount));
        for (int i = 0; i < 7; ++i)
            s.sums[static_cast<std::size_t>(i)] = db::fieldMoney(r.value(keyCount + 1 + i));
        out.emplace_back(std::move(key), s);
    });
    return out;
}

QStringList sumCells(const SlipSums& s)
{
    QStringList out;
    for (const Currency& v : s.sums)
        out << reportMoney(v);
    return out;
}

}  // namespace

SlipSums& SlipSums::operator+=(const SlipSums& other)
{
    count += other.count;
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i] += other.sums[i];
    return *this;
}

QString SlipSumsSql()
{
    // readGroups and ReadTemWait pick these columns by position, so their order has to stay that
    // of SlipSums. Returns are already in the first sum and are summed again on their own: slips
    // of 10,000 and -3,000 give a total of 7,000 and returns of -3,000.
    return QStringLiteral("COUNT(A.PctChtNo), SUM(A.PctHab), SUM(A.PctMoney), SUM(A.PctCard), SUM(A.PctOisang), "
                          "SUM(A.PctCSobi), SUM(CASE WHEN A.PctHab < 0 THEN A.PctHab ELSE 0 END), "
                          "SUM(CASE WHEN A.PctMoneyBillNo <> 0 THEN A.PctMoney ELSE 0 END)");
}

PanReport ReadPanChitReport(LookupDate date)
{
    PanReport report;
    std::array<Currency, 6> totals{};
    for (const ChitListRecord& r : daySlips(date)) {
        PanReportRow row;
        row.chtNo = r.chtNo;
        // Three cells here, six amounts and seven closing cells make the 16 columns, the last one
        // empty. The totals row is padded to the same width.
        row.cells << QString::number(r.chtNo) << r.cstName << r.trsName;
        const std::array<Currency, 6> amounts = slipAmounts(r);
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            row.cells << reportMoney(amounts[i]);
            totals[i] += amounts[i];
        }
        row.cells << LookupMark(r.bdlPrintCnt) << returnInfo(r) << Date8To10(r.wrtDate) << Time6To8(r.wrtTime)
                  << QString::number(r.psnNo) << r.psnName << QString();
        report.rows.push_back(std::move(row));
    }
    if (!report.rows.empty()) {
        report.totals << QString::number(report.rows.size()) << QStringLiteral("[ 합계 금액 ]") << QString();
        for (const Currency& v : totals)
            report.totals << reportMoney(v);
        for (int i = 0; i < 7; ++i)
            report.totals << QString();
    }
    return report;
}

std::vector<PanReportRow> ReadPanGodsReport(LookupDate date)
{
    std::vector<PanReportRow> rows;
    std::vector<int> seq;  // line number of each row, 0 for a header
    for (const ChitListRecord& r : daySlips(date)) {
        PanReportRow row;
        row.header = true;
        row.chtNo = r.chtNo;
        // Header and goods rows both have to come to 22 cells: 4 + 4 blank + 6 + 8 for a header, 8
        // + 14 blank for a goods line.
        row.cells << QString::number(r.chtNo) << QStringLiteral("전표  ") << r.trsName << r.cstName;
        for (int i = 0; i < 4; ++i)
            row.cells << QString();
        for (const Currency& v : slipAmounts(r))
            row.cells << reportMoney(v);
        row.cells << LookupMark(r.bdlPrintCnt) << r.cstName << r.trsName << Date8To10(r.wrtDate) << Time6To8(r.wrtTime)
                  << QString::number(r.psnNo) << r.psnName << QString();
        rows.push_back(std::move(row));
        seq.push_back(0);
    }
    // The outer join keeps a goods line whose key has no GdsCode row; it then lacks only the two
    // GdsCode columns.
    const QString sql = QStringLiteral(
        "SELECT A.PcgChtNo, A.PcgSeqNo, A.PcgGdsBarcode, B.GcdName, B.GcdKyg, A.PcgSu, A.PcgDanga, A.PcgHab "
        "FROM PanGodsCs A LEFT OUTER JOIN GdsCode B ON A.PcgGdsKey = B.GcdKey "
        "WHERE A.PcgYear = ? AND A.PcgMon = ? AND A.PcgDay = ? ORDER BY A.PcgChtNo, A.PcgSeqNo");
    DbReadRows(goPosRs, goPosConn, sql, {date.year, date.mon, date.day}, [&](const db::Recordset& r) {
        PanReportRow row;
        row.chtNo = db::fieldInt(r.value(0));
        const QString barcode = FieldStr(r.value(2));
        row.scaleBarcode = IsScaleBarcode(barcode);
        row.cells << QString::number(row.chtNo) << QString::number(db::fieldInt(r.value(1))) << barcode
                  << FieldStr(r.value(3)) << FieldStr(r.value(4)) << reportMoney(db::fieldMoney(r.value(5)))
                  << reportMoney(db::fieldMoney(r.value(6))) << reportMoney(db::fieldMoney(r.value(7)));
        for (int i = 0; i < 14; ++i)
            row.cells << QString();
        // A line number of 0 would tie with its header, so the sort key is at least 1. The cell
        // still shows the number as read.
        seq.push_back(std::max(1, db::fieldInt(r.value(1))));
        rows.push_back(std::move(row));
    });
    // Slip number, then the header (line 0) before its lines.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted instead of the rows because seq is matched to rows by position. Headers
    // were read first, then goods lines: (3,0), (5,0), (3,1), (5,1) gives the order 0, 2, 1, 3.
    // Equal pairs stay in reading order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(rows[a].chtNo, seq[a]) < std::pair(rows[b].chtNo, seq[b]);
    });
    std::vector<PanReportRow> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    return sorted;
}

// The outer join keeps slips whose cashier has no staff row, so the totals cover the whole day.
// Groups go by number and name, not by staff key: staff rows sharing both are added together, and
// one number under two names gives two rows.
PanReport ReadPanListReport(LookupDate date)
{
    // Slips without a staff row come first (NULL orders differently per engine).
    const auto groups = readGroups(
        date, QStringLiteral("B.PcdNo, B.PcdName"),
        QStringLiteral(" LEFT OUTER JOIN PsnCode B ON A.PctPsnKey = B.PcdKey"),
        QStringLiteral(" GROUP BY B.PcdNo, B.PcdName ORDER BY CASE WHEN B.PcdNo IS NULL THEN 0 ELSE 1 END, B.PcdNo, "
                       "B.PcdName"),
        2);
    PanReport report;
    SlipSums total;
    for (const auto& [key, sums] : groups) {
        PanReportRow row;
        row.cells << QString::number(db::fieldMoney(key.at(0)).wholePart()) << FieldStr(key.at(1))
                  << reportMoney(Currency(sums.count)) << sumCells(sums) << QString();
        total += sums;
        report.rows.push_back(std::move(row));
    }
    if (!report.rows.empty())
        report.totals << QStringLiteral("합 계") << QStringLiteral("[ 합계 금액 ]")
                      << reportMoney(Currency(total.count)) << sumCells(total) << QString();
    return report;
}

PanReport ReadPanTimeReport(LookupDate date)
{
    const auto groups =
        readGroups(date, QStringLiteral("substr(A.PctWrtTime, 1, 2)"), {},
                   QStringLiteral(" GROUP BY substr(A.PctWrtTime, 1, 2) ORDER BY substr(A.PctWrtTime, 1, 2)"), 1);
    // The divisor is never zero: a group exists only if it has a slip, and the total is averaged
    // only when there are rows. Returns lower the sum but raise the count, so 10,000 and -4,000
    // average 3,000.
    const auto average = [](const SlipSums& s) { return reportMoney(CurDiv(1, s.sums[0], Currency(s.count))); };
    PanReport report;
    SlipSums total;
    for (const auto& [key, sums] : groups) {
        const QString hh = FieldStr(key.at(0));
        PanReportRow row;
        row.cells << hh + QStringLiteral(":00~") + hh + QStringLiteral(":59") << reportMoney(Currency(sums.count))
                  << average(sums) << sumCells(sums) << QString();
        // The day's average comes from these sums, not from the hourly averages: one slip of 9,000
        // and three making 3,000 give 12,000 / 4 = 3,000.
        total += sums;
        report.rows.push_back(std::move(row));
    }
    if (!report.rows.empty())
        report.totals << QStringLiteral("[ 합계금액 ]") << reportMoney(Currency(total.count)) << average(total)
                      << sumCells(total) << QString();
    return report;
}

void ReprintReportSlip(const QString& date8, int chtNo)
{
    {
        // The inner block ends the guard's life before the event is logged, and also when printing
        // throws, so the current sale gets its buffers back either way.
        PrnBufferKeep keep(PanChitCsBuf, PanGodsCsBuf, PanChitCsCount, PanGodsCsCount);
        PrintReceipt(date8, chtNo, 1);
    }
    // Reached only when PrintReceipt returns; a print that throws leaves no event.
    WritePosLog(903, QStringLiteral("영수증출력"), QStringLiteral("전표번호:") + date8 + u'-' + QString::number(chtNo));
}
