/*
 * Builds the rows of the held-slip list and closes a slip chosen from it. Rows come from TemChit
 * on the main database for all counters, or from WatChitCs on the POS database, and both sources
 * go through the same conversion to list rows.
 */
#include "backoffice/untWatHelp.h"

#include "foundation/untDbConnect.h"
#include "journal/untDbPanme.h"

namespace {

const QString kClosedMark = QStringLiteral("○");
const QString kLocalOnlyMark = QStringLiteral("※");

}  // namespace

std::vector<SlipListRow> ReadWatHelpRows(LookupDate date, bool allSlips, bool allCounters)
{
    // A held slip taken into an unfinished closing has its WctSss9 raised by 10 (0 becomes 10, 2
    // becomes 12), so this filter drops it just as it drops a 1.
    const QString condition = allSlips ? QString() : QStringLiteral(" AND (A.WctSss9 = 0 OR A.WctSss9 = 2)");
    const std::vector<ChitListRecord> records =
        allCounters
            ? ReadChitList(goMainConn, goMainRs, QStringLiteral("TemChit"), QStringLiteral("Wct"), date, condition,
                           QStringLiteral(" ORDER BY A.WctWrtDate, A.WctWrtTime, A.WctPosNo, A.WctChtNo"))
            : ReadChitList(goPosConn, goPosRs, QStringLiteral("WatChitCs"), QStringLiteral("Wct"), date, condition,
                           QStringLiteral(" ORDER BY A.WctYear, A.WctMon, A.WctDay, A.WctChtNo"));
    std::vector<SlipListRow> rows;
    rows.reserve(records.size());
    for (const ChitListRecord& r : records) {
        // Slip numbers can repeat across counters, so the counter is appended: slip 12 of counter
        // 3 gives "    12/3".
        const QString number =
            allCounters ? QStringLiteral("%1/%2").arg(r.chtNo, 6).arg(r.posNo) : QString::number(r.chtNo);
        const QString mark = r.sss9 == 1 ? kClosedMark : r.sss9 == 2 ? kLocalOnlyMark : QString();
        const int color = r.sss9 == 1 ? kLookupSilverText : r.sss9 == 2 ? kLookupRedText : -1;
        // Counter 0 marks a row read from the POS database.
        rows.push_back(ChitListRow(r, ChitListCells(r, number, mark), color, allCounters ? r.posNo : 0));
    }
    return rows;
}

void CloseWatHelpSlip(const QString& date8, int chtNo)
{
    CloseListedSlip(date8, chtNo, &CloseWatChitCs, QStringLiteral("대기삭제"));
}
