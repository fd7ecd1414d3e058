/*
 * Serves the sale-slip picker in two ways: by listing a day's slips and by reprinting one slip
 * from typed texts. The list adds the filter's condition to the shared slip query and colours the
 * rows; a separate function picks the window's captions. The reprint checks both texts before it
 * touches any data, then reads the slip into the shared sale buffers, prints it and logs it. The
 * counter's journal is tried first, and the main database follows only when online.
 */
#include "backoffice/untPanHelp.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "printing/untPrinter_Goods.h"
#include "printing/untPrinter_Sale.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"

#include <QDate>

// The filter sets the caption suffix and the purpose sets the button, each in its own switch.
// Purpose 6 is the exception: filter 5 turns its button from issuing a cash receipt to cancelling
// one.
PanHelpPurpose PanHelpPurposeOf(int seekMode, int selt)
{
    PanHelpPurpose p;
    switch (selt) {
    case 1:
        p.captionSuffix = QStringLiteral(" (+)");
        break;
    case 2:
        p.captionSuffix = QStringLiteral(" (+,외상,미정산)");
        break;
    case 3:
        p.captionSuffix = QStringLiteral(" (고객없음)");
        break;
    case 4:
        p.captionSuffix = QStringLiteral(" (+,현금영수X)");
        break;
    case 5:
        p.captionSuffix = QStringLiteral(" (+,현금영수O)");
        break;
    default:
        break;
    }
    switch (seekMode) {
    case 0:
        p.enterCaption = QStringLiteral("Ent : 영수증");
        break;
    case 4:
        p.enterCaption = QStringLiteral("Ent : 불러오기");
        break;
    case 5:
        p.enterCaption = QStringLiteral("Ent : 반품작업");
        break;
    case 6:
        p.enterCaption = selt == 5 ? QStringLiteral("Ent : 영수취소") : QStringLiteral("Ent : 현금영수");
        break;
    case 7:
        p.enterCaption = QStringLiteral("Ent : 입금작업");
        break;
    case 8:
        p.enterCaption = QStringLiteral("Ent : 점수추가");
        break;
    case 9:
        p.enterCaption = QStringLiteral("Ent : 배달출력");
        p.delivery = true;
        break;
    default:
        break;
    }
    return p;
}

std::vector<SlipListRow> ReadPanHelpRows(LookupDate date, bool allSlips, PanChitCsFilter filter)
{
    QString condition = PanChitCsFilterCondition(filter);
    // Added behind the filter's condition with its own " AND ", since the shared query appends the
    // text right after the date test.
    if (!allSlips)
        condition += QStringLiteral(" AND A.PctSss9 = 0");
    const std::vector<ChitListRecord> records =
        ReadChitList(goPosConn, goPosRs, QStringLiteral("PanChitCs"), QStringLiteral("Pct"), date, condition,
                     QStringLiteral(" ORDER BY A.PctYear, A.PctMon, A.PctDay, A.PctChtNo"));
    std::vector<SlipListRow> rows;
    rows.reserve(records.size());
    for (const ChitListRecord& r : records) {
        // The total's sign matters because a negative slip can carry a linked number too. A total
        // of 10000 with link 12 turns silver; -10000 with link 12 keeps the normal colour, though
        // both show the mark.
        const bool returned = r.hab >= Currency() && r.sss6 != 0;
        rows.push_back(ChitListRow(r, ChitListCells(r, QString::number(r.chtNo), LookupMark(r.sss6)),
                                   returned ? kLookupSilverText : -1, 0));
    }
    return rows;
}

bool IsCalendarDate8(const QString& text)
{
    if (text.size() != 8)
        return false;
    // isDigit also accepts digits of other scripts, so the upper bound at '9' leaves just 0 to 9.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > u'9')
            return false;
    // The calendar check refuses texts such as "20230229", which have the right form but name no
    // day.
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt()).isValid();
}

PanReprint PanHelpReprint(const QString& dateText, const QString& numberText)
{
    const QString dateField = StrTrim(dateText);
    const QString numberField = StrTrim(numberText);
    // An empty date field means the current work date, which skips the checks below.
    QString date = gsWorkDate;
    if (!dateField.isEmpty()) {
        if (dateField.size() != 6)
            return PanReprint::BadDate;
        // "240315" with century "20" becomes "20240315". The calendar test needs the full year,
        // because 29 February depends on it.
        date = CenturyOfYy(dateField) + dateField;
        if (!IsCalendarDate8(date))
            return PanReprint::BadDate;
    }
    if (numberField.isEmpty() || numberField.size() > 6 || StrToInt0(numberField) == 0)
        return PanReprint::BadNumber;
    const int number = StrToInt0(numberField);
    const QString detail = QStringLiteral("전표번호:") + date + u'-' + QString::number(number);

    // Must stand before the first read, which overwrites the sale buffers. It lives to the end of
    // the function, so the buffers still hold the slip while it prints and are put back on every
    // return below.
    PrnBufferKeep keep(PanChitCsBuf, PanGodsCsBuf, PanChitCsCount, PanGodsCsCount);
    if (ReadPanSlip(date, number, PanSlipJournal, PanChitCsFilter::All) == 1) {
        PrintReceipt(date, number, 1);
        WritePosLog(903, QStringLiteral("영수증출력"), detail);
        return PanReprint::Printed;
    }
    // Reached when the journal did not give the slip. The print mode 2 and the log title ending in
    // M tell this reprint from one made from the journal.
    if (giDbOnLine == 1 && ReadPanSlip(date, number, PanSlipSnapshot, PanChitCsFilter::All) == 1) {
        PrintReceipt(date, number, 2);
        WritePosLog(903, QStringLiteral("영수증출력M"), detail);
        return PanReprint::PrintedMain;
    }
    return PanReprint::NotFound;
}
