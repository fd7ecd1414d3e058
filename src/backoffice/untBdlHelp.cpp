/*
 * Reads one day's delivery slips or screen-output slips into picker rows, and closes slips in
 * either table. Both lists share readDay, which differs only by table and column prefix, and the
 * common row builders. The delivery list adds the kind of slip each one was made from, as a name
 * and a colour; the same name decides whether loading is refused.
 */
#include "backoffice/untBdlHelp.h"

#include "foundation/untDbConnect.h"
#include "journal/untDbPanme.h"

namespace {

const QString kClosedMark = QStringLiteral("○");

// An unknown source gives an empty name, which BdlHelpLoadRefusal takes as permission to load.
QString sourceName(int source)
{
    switch (source) {
    case 1:
        return QStringLiteral("판매");
    case 2:
        return QStringLiteral("대기");
    case 3:
        return QStringLiteral("화면");
    default:
        return {};
    }
}

// Colours hold red in the lowest byte and blue in the highest: 128 is 0x000080, a dark red, and
// 16711680 is 0xFF0000, blue. -1 means no colour of its own.
int sourceColor(int source)
{
    switch (source) {
    case 1:
        return 16711935;  // fuchsia
    case 2:
        return 128;  // maroon
    case 3:
        return 16711680;  // blue
    default:
        return -1;
    }
}

// The prefix p completes the column names: with "Bct" the filter becomes " AND A.BctSss9 = 0" and
// the order starts " ORDER BY A.BctYear, A.BctMon,". The filter is appended to existing
// conditions, hence its leading AND.
std::vector<ChitListRecord> readDay(const QString& table, const QString& p, LookupDate date, bool allSlips)
{
    const QString a = QStringLiteral(" A.") + p;
    return ReadChitList(goPosConn, goPosRs, table, p, date,
                        allSlips ? QString() : QStringLiteral(" AND") + a + QStringLiteral("Sss9 = 0"),
                        QStringLiteral(" ORDER BY") + a + QStringLiteral("Year,") + a + QStringLiteral("Mon,") + a +
                            QStringLiteral("Day,") + a + QStringLiteral("ChtNo"));
}

}  // namespace

std::vector<SlipListRow> ReadBdlHelpRows(LookupDate date, bool allSlips)
{
    std::vector<SlipListRow> rows;
    for (const ChitListRecord& r : readDay(QStringLiteral("BdlChitCs"), QStringLiteral("Bct"), date, allSlips)) {
        QStringList cells = ChitListCells(r, QString::number(r.chtNo), LookupMark(r.sss9));
        // Index 9 is the tenth column; the source name replaces what ChitListCells put there.
        // Closed slips turn silver whatever their source.
        cells[9] = sourceName(r.bdlSelt);
        rows.push_back(ChitListRow(r, std::move(cells), r.sss9 != 0 ? kLookupSilverText : sourceColor(r.bdlSelt), 0));
    }
    return rows;
}

std::vector<SlipListRow> ReadPrtHelpRows(LookupDate date, bool allSlips)
{
    std::vector<SlipListRow> rows;
    for (const ChitListRecord& r : readDay(QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), date, allSlips))
        rows.push_back(ChitListRow(r, ChitListCells(r, QString::number(r.chtNo), LookupMark(r.sss9)),
                                   r.sss9 != 0 ? kLookupSilverText : -1, 0));
    return rows;
}

QString BdlHelpLoadRefusal(int source)
{
    // Source 2, for example, gives "* 배달전표 불러오기 금지 [대기전표있음] !".
    const QString name = sourceName(source);
    return name.isEmpty() ? QString()
                          : QStringLiteral("* 배달전표 불러오기 금지 [") + name + QStringLiteral("전표있음] !");
}

void CloseBdlHelpSlip(const QString& date8, int chtNo)
{
    CloseListedSlip(date8, chtNo, &CloseBdlChitCs, QStringLiteral("배달삭제"));
}

void ClosePrtHelpSlip(const QString& date8, int chtNo)
{
    CloseListedSlip(date8, chtNo, &ClosePrtChitCs, QStringLiteral("화면삭제"));
}
