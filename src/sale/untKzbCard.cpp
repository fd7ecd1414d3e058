/*
 * Keeps the barcodes of approved mobile payments on the POS database and counts stored slips
 * without a customer over the main connection. Both barcode functions build their key from kind,
 * date and number with the same cut, so what one stores the other finds. The slip count is
 * independent of them.
 */
#include "sale/untKzbCard.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "platform/db/Record.h"

namespace {

// Writing and reading must cut alike: a 24-digit number is stored as its first 20 digits, and the
// uncut text would match no row.
QString keyText(const QString& text) { return StrLeftH(text, 20); }

}  // namespace

void InsertKzbCard(int kind, const QString& date, const QString& number, const QString& barcode)
{
    if (barcode.isEmpty())
        return;
    const QVariantList key{kind, keyText(date), keyText(number)};
    const QString bars = StrLeftH(barcode, 30);
    try {
        const int changed = goPosConn.execute(
            QStringLiteral("UPDATE KzbCardCs SET KzbBars = ? WHERE KzbSelt = ? AND KzbDate = ? AND KzbCmNo = ?"),
            QVariantList{bars} + key);
        // The insert runs only when the update touched no row; the count kept is that of the
        // statement that took effect.
        giDbExecCount = changed > 0 ? changed
                                    : goPosConn.execute(QStringLiteral("INSERT INTO KzbCardCs (KzbSelt, KzbDate, "
                                                                       "KzbCmNo, KzbBars, KzbSss1, KzbSss2, KzbSss3) "
                                                                       "VALUES (?, ?, ?, ?, 0, 0, 0)"),
                                                        key + QVariantList{bars});
        gvExecCount = giDbExecCount;
    } catch (const std::exception&) {
        platform::logCaughtError("recording the barcode of an approved mobile payment");
    }
}

QString ReadKzbBars(int kind, const QString& date, const QString& number)
{
    // A database error goes up from here, unlike in InsertKzbCard, so it is not mistaken for a
    // missing row.
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT KzbBars FROM KzbCardCs WHERE KzbSelt = ? AND KzbDate = ? AND KzbCmNo = ?"),
        {kind, keyText(date), keyText(number)});
    return v.isValid() ? db::fieldText(v).trimmed() : QStringLiteral("?");
}

int CountPanChitNoCst(const TPanChitCs& slip)
{
    if (slip.GsPctWrtTime.isEmpty())
        return 0;
    // The parts select the month's table as well as the day: 20240307 gives 2024, 3 and 7.
    const int year = StrToLng(StrMid(slip.GsPctDate, 1, 4));
    const int mon = StrToLng(StrMid(slip.GsPctDate, 5, 2));
    const int day = StrToLng(StrMid(slip.GsPctDate, 7, 2));
    const QVariant v = goMainConn.scalar(
        QStringLiteral(
            "SELECT COUNT(*) FROM PanChit%1 WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
            "PctPosNo = ? AND PctWrtDate = ? AND PctWrtTime = ? AND PctHab = ? AND COALESCE(PctCstKey, 0) = 0")
            .arg(MonthTableSuffix(0, year, mon)),
        {year, mon, day, slip.GiPctPosNo, slip.GsPctWrtDate, slip.GsPctWrtTime, db::toDb(slip.GcPctHab)});
    return db::fieldInt(v);
}
