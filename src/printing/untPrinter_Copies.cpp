#include "printing/untPrinter_Copies.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"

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
    return n >= 1 && n <= 3 ? text : QStringLiteral("2");
}

void SavePrintSu(int cancel, const QString& text)
{
    const int n = StrToLng(text);
    switch (giPrintSuSel) {
    case 1:
        giBadalPrintSu = n;
        SaveSetting(KibPanme, KibPosSet, QStringLiteral("giBadalPrintSu"), QString::number(n));
        break;
    case 2:
        giSetOiPrnSu = n;
        SaveSetting(KibPanme, KibPosSet, QStringLiteral("giSetOiPrnSu"), QString::number(n));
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
