/*
 * Composes the text blocks that slips and reports are joined from, padding each field so that the
 * columns add up to 42, or 21 in double width. The blocks return text and send nothing; the values
 * come from the arguments, the shop record ComCodeBuf and the machine settings. Line ends and
 * width changes come from the gsPrn control strings, so those must be built first. The last
 * functions build the identification numbers that are printed as barcodes.
 */
#include "printing/untPrinter_Blocks.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "printing/untPrinter.h"
#include "records/untCdeType_Company.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

namespace {

// 20 columns left-aligned + 22 columns right-aligned, CR LF.
QString headerLine(const QString& left, const QString& right)
{
    // StrPadLeftH drops the left part of a text that is too wide, so callers with free text on the
    // right cut it to 22 with StrLeftH first and lose its end instead.
    return StrPadRightH(left, 20) + StrPadLeftH(right, 22) + gsPrnCrLf;
}

}  // namespace

bool PrnOperationAllowed(int mode, bool ignoreSwitch)
{
    if (giSetPrint != 4 && giSetPrint != 5)
        return false;
    // Only mode 0 obeys the receipt switch; a reprint goes ahead even while SelectPrintOnOff is 1.
    return mode != 0 || ignoreSwitch || SelectPrintOnOff != 1;
}

QString PrnSepLine() { return QString(42, u'-') + gsPrnCrLf; }

QString PrnSepLine2() { return QString(42, u'=') + gsPrnCrLf; }

QString PrnSlipEnd() { return gsPrnCrLf.repeated(5) + QChar(0x1B) + u'i'; }

QString PrnLabelLine(const QString& label, const QString& value)
{
    return label + StrPadLeftH(StrPrintable(value), 28) + gsPrnCrLf;
}

QString PrnMoney(Currency v) { return CurToMoneyStr(0, v); }

QString PrnMoneyFit(Currency v, int width)
{
    // With width 12, 1234567890 gives "1,234,567,890" (13 columns), so the separators go and the
    // 10 digits get two blanks in front.
    QString text = PrnMoney(v);
    if (StrLenH(text) > width)
        text = CurToStrZ(0, 0, v);
    // A text that fills or exceeds the width is returned as it is, since padding would cut its
    // leading digits; the line then grows past its planned width.
    return StrLenH(text) >= width ? text : StrPadLeftH(text, width);
}

QString PrnLine(const QString& text) { return text + gsPrnCrLf; }

QString PrnLabelMoney(const QString& label, Currency amount) { return PrnLabelLine(label, PrnMoney(amount)); }

QString PrnShopTitle()
{
    if (ComCodeBuf.GsComPrtName.isEmpty())
        ComCodeBuf.GsComPrtName = ComCodeBuf.GsComName;
    const QString name = StrPrintable(ComCodeBuf.GsComPrtName);
    const int width = StrLenH(name);
    // A name of 10 columns gets (21 - 10) / 2 = 5 blanks in front; from 21 columns on there is no
    // room to centre and the name is cut.
    const QString centred = width <= 20 ? StrSpace((21 - width) / 2) + name : StrLeftH(name, 21);
    return gsPrnWideOn + centred + gsPrnCrLf + gsPrnWideOff;
}

QString PrnShopHeader(const QString& date, const QString& time, int number)
{
    const TComCode& c = ComCodeBuf;
    return headerLine(QStringLiteral("Date: ") + Date8To10(date),
                      StrLeftH(QStringLiteral("Tel: ") + StrPrintable(c.GsComTel), 22)) +
           headerLine(QStringLiteral("Time: ") + Time6To8(time), LngToStr6(number, 0)) + StrPrintable(c.GsComAddr) +
           gsPrnCrLf + headerLine(StrPrintable(ComSaupNoText()), StrLeftH(StrPrintable(c.GsComPsn), 22)) +
           headerLine(StrPrintable(c.GsComUptae), StrLeftH(StrPrintable(c.GsComJongmok), 22));
}

QString ComSaupNoText() { return SaupNoText(ComCodeBuf.GsComSaupNo); }

QString PrnCashierIdLine(int psnNo, const QString& psnName)
{
    // The counter label takes 7 columns and its number 2, padded to 10; with the 32 of the cashier
    // part the line is full at 42.
    return StrPadRightH(QStringLiteral("계산대:") + IntToStr2(giSetPosNo, 0), 10) +
           StrPadLeftH(StrLeftH(QStringLiteral("계산원:(") + LngToStr6(psnNo, 0) + u')' + StrPrintable(psnName), 32),
                       32) +
           gsPrnCrLf;
}

QString PrnCashierLine(int kind, const QString& date)
{
    QString text = PrnCashierIdLine(giPcdNo, gsPcdName);
    // Only kind 1 adds the reissue line; the time in it is the current work time even when a date
    // is passed in.
    if (kind == 1)
        text += QStringLiteral("재발행됨  Date: ") + Date8To10(date.isEmpty() ? gsWorkDate : date) +
                QStringLiteral("  Time: ") + Time6To8(gsWorkTime) + gsPrnCrLf;
    return text;
}

QString PrnBarcodeBlock(const QString& data, const QString& label)
{
    const QChar gs(0x1D);
    QString text = QStringLiteral("식별번호: ") + StrPrintable(label.isEmpty() ? data : label) + gsPrnCrLf;
    text += gs + u'h' + QChar(0x3C);  // height 60 dots
    text += gs + u'w' + QChar(0x02);  // module width 2
    text += gs + u'H' + QChar(0x00);  // no human-readable text
    // The byte after the barcode type tells the printer how many data bytes follow. StrLenH counts
    // columns, which equals bytes as long as data holds only one-byte characters such as digits:
    // 14 for a sale slip number.
    text += gs + u'k' + QChar(giSetPrnBarcode == 0 ? 0x48 : 0x49) + QChar(StrLenH(data)) + data + gsPrnCrLf;
    return text;
}

QString PrnGoodsLine(int lineNo, int taxKind, int zeroRated, int pointExcluded, const QString& name, const QString& kyg,
                     const QString& code, Currency qty, Currency price, Currency amount)
{
    // zeroRated counts only when taxKind is not 0; a line with taxKind 0 gets ":" whatever
    // zeroRated says.
    const QChar taxMark = taxKind == 0 ? u':' : (zeroRated == 0 ? u'*' : u'x');
    const QChar pointMark = pointExcluded != 0 ? u'@' : u' ';
    const QString s = StrTrim(StrLeftH(StrPrintable(kyg), 10));
    const QString printable = StrPrintable(name);
    // The name part is 37 columns at most, which with number 3 and two marks makes 42. A size of
    // "500ml" takes 5, so the name is cut to 31 and one blank stands between them.
    const QString namePart = s.isEmpty() ? StrLeftH(printable, 37) : StrLeftH(printable, 36 - StrLenH(s)) + u' ' + s;
    return StrPadLeftH(QString::number(lineNo), 3) + taxMark + pointMark + namePart + gsPrnCrLf +
           StrPadRightH(StrPrintable(code), 13) + StrPadLeftH(PrnMoney(qty), 6) + StrPadLeftH(PrnMoney(price), 10) +
           StrPadLeftH(PrnMoney(amount), 13) + gsPrnCrLf;
}

QString PrnTaxSummary(Currency qty, Currency total, Currency supply, Currency tax, Currency taxFree, Currency zeroRated)
{
    // The tax line is 7 + 9 + 4 + 9 + 4 + 8 + 1 = 42 columns. In the total line the double-width
    // label takes 10, the quantity 6 and the double-width total 26, again 42, so a CR LF there
    // would add an empty line.
    return QStringLiteral("[공급가") + PrnMoneyFit(supply + zeroRated, 9) + QStringLiteral("세액") +
           PrnMoneyFit(tax, 9) + QStringLiteral("면세") + PrnMoneyFit(taxFree, 8) + u']' + gsPrnCrLf + gsPrnWideOn +
           QStringLiteral("총액:") + gsPrnWideOff + StrPadLeftH(PrnMoney(qty), 6) + gsPrnWideOn +
           StrPadLeftH(PrnMoney(total), 13) + gsPrnWideOff;
}

QString VanNameText()
{
    switch (giSetVan) {
    case 10:
        return QStringLiteral("KiS");
    case 1:
        return QStringLiteral("KiCC");
    case 4:
        return QStringLiteral("FDK");
    case 5:
        return QStringLiteral("SMARTRO");
    case 9:
        return QStringLiteral("NiCE");
    default:
        return {};
    }
}

QString SaleSlipIdNo(const QString& date, int number, Currency total)
{
    // StrMid counts from 1: "20240315" gives "240315", and slip 123 adds "000123" before the two
    // check digits.
    return StrMid(date, 3, 6) + LngToStr6(number, 0) + IntToStr2(SlipCheckNo(total), 0);
}

QString SlipIdNo13(const QString& date, int number, PrnSlipKind kind)
{
    // Counter 2, slip 12345 and kind 3 on 20240315 give 240315 + 02 + 2345 + 3 = "2403150223453";
    // only the last four digits of the slip number survive.
    return StrMid(date, 3, 6) + IntToStr2(giSetPosNo, 0) + IntToStr4(number, 0) + QString::number(kind);
}
