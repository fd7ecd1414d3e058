/*
 * Holds the rules behind the copies window: its title, the number shown at first, the correction
 * of a typed number and where the result is kept. The kind in giPrintSuSel decides the target;
 * kinds 1 and 2 go through storeCopies into the settings, kinds 3 and 4 stay in memory.
 */
#include "printing/untPrinter_Copies.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "sale/untEventLog.h"

namespace {

// A stored number of copies: kept in the settings; a change is journalled as a setting (902
// "설정", the label and the new number).
void storeCopies(int& global, const QString& name, const QString& label, int n)
{
    // Compared before the global is overwritten; the setting is saved either way, but only a real
    // change is journalled.
    const bool changed = global != n;
    global = n;
    SaveSetting(KibPanme, KibPosSet, name, QString::number(n));
    if (changed)
        WritePosLog(902, QStringLiteral("설정"), label + QString::number(n));
}

}  // namespace

QString PrintSuTitle(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("배달 전표 인쇄 매수");
    case 2:
        return QStringLiteral("외상 전표 인쇄 매수");
    case 3:
        return QStringLiteral("대기 전표 인쇄 매수");
    case 4:
        return QStringLiteral("화면 전표 인쇄 매수");
    default:
        return {};
    }
}

QString PrintSuShowValue(int kind)
{
    switch (kind) {
    case 1:
        return QString::number(giBadalPrintSu);
    case 2:
        return QString::number(giSetOiPrnSu);
    case 3:
        // Set on opening, so a 0 left by an earlier cancel does not carry over.
        giWatPrintSu = 1;
        return QString::number(giWatPrintSu);
    case 4:
        giPrtPrintSu = 1;
        return QString::number(giPrtPrintSu);
    default:
        return {};
    }
}

QString PrintSuNormalise(const QString& text)
{
    const int n = StrToLng(text);
    // A valid text is returned as typed; "0", "4" and "" all give "2".
    return n >= 1 && n <= 3 ? text : QStringLiteral("2");
}

void SavePrintSu(int cancel, const QString& text)
{
    // The number is taken without a range check here, so the text should already have passed
    // PrintSuNormalise.
    const int n = StrToLng(text);
    switch (giPrintSuSel) {
    case 1:
        storeCopies(giBadalPrintSu, QStringLiteral("giBadalPrintSu"), QStringLiteral("배달출력:"), n);
        break;
    case 2:
        storeCopies(giSetOiPrnSu, QStringLiteral("giSetOiPrnSu"), QStringLiteral("외상출력:"), n);
        break;
    case 3:
        giWatPrintSu = cancel == 1 ? 0 : n;
        break;
    case 4:
        giPrtPrintSu = cancel == 1 ? 0 : n;
        break;
    default:
        break;
    }
}
