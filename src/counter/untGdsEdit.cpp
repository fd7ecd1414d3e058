/*
 * Turns typed text into field values for the goods dialogs, turns record values back into shown
 * text and radio choices, and picks the next field. GdsEditLoad fills GdsCodeEdBuf from
 * GdsCodeBuf, and the two saves write from that buffer. Both saves return before touching it
 * unless giDbOnLine is 1.
 */
#include "counter/untGdsEdit.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"

QString GdsEntryText(const QString& text, int cols) { return StrSqlSafeH(text, cols); }

Currency GdsEntryQty2(const QString& text) { return CurAbs(MoneyStrToCur2(text)); }
QString GdsQty2Text(Currency v) { return CurToMoneyStr2(0, v); }
Currency GdsEntryWon(const QString& text) { return CurAbs(MoneyStrToCur(text)); }
QString GdsWonText(Currency v) { return CurToMoneyStr(0, v); }

QString GdsEntryDate(const QString& text)
{
    const QString digits = StrDigits(text, 8);
    if (StrToLng(digits) == 0)
        return {};
    // Short input is filled from the left and gets no century: "240105" becomes "00240105".
    return QString(8 - digits.size(), u'0') + digits;
}

QString GdsNoText(Currency no)
{
    const QString d = CurToStr10(0, no);
    return d.left(3) + u'-' + d.mid(3, 3) + u'-' + d.mid(6, 4);
}

QString GdsDangaShown(const QString& text) { return PosGdsDangaNot == 1 ? QString(text.size(), u'*') : text; }

// Choice 2 sets both flags, and GdsTaxChoice reads 1 and 1 back as 2. The none choice -1 gives 0
// and 0, which reads back as 0.
void GdsTaxOfChoice(int choice, int& tax, int& zeroTax)
{
    tax = choice == 1 || choice == 2 ? 1 : 0;
    zeroTax = choice == 2 ? 1 : 0;
}

int GdsTaxChoice(int tax, int zeroTax)
{
    if (tax == 0)
        return 0;
    return zeroTax == 0 ? 1 : 2;
}

int GdsSaleSelOfChoice(int choice)
{
    switch (choice) {
    case 1:
        return 1;
    case 2:
        return 9;
    default:
        return 0;
    }
}

int GdsSaleSelChoice(int saleSel)
{
    switch (saleSel) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 9:
        return 2;
    default:
        return -1;
    }
}

QString GdsCheckNewBarcode(const QString& text)
{
    const QString code = GdsEntryText(text, GdsBarcodeCols);
    const int width = StrLenH(code);
    if (width != 7 && width != 8 && width != 12 && width != 13)
        return {};
    // The lookup reports through the shared giFoundCount, so no other lookup may come between it
    // and the test below.
    FindGdsKeyByBarcode(code, 0);
    return giFoundCount > 0 ? QString() : code;
}

GdsField GdsNextField(GdsField from, GdsMove move, bool edit)
{
    using F = GdsField;
    const bool enter = move == GdsMove::Enter;
    const bool up = move == GdsMove::Up;
    switch (from) {
    case F::Barcode:
        return up ? F::Barcode : F::Name;
    case F::Name:
        return up ? (edit ? F::Name : F::Barcode) : F::Kyg;
    case F::Kyg:
        return up ? F::Name : F::Box;
    case F::Box:
        return up ? F::Kyg : (edit ? F::Mech : F::Danga);
    case F::Danga:
        return up ? F::Box : F::Mech;
    case F::Mech:
        return up ? (edit ? F::Box : F::Danga) : F::Mech2;
    case F::Mech2:
        if (up)
            return F::Mech;
        // In the edit dialog Enter passes over the event fields, while Down still leads into them.
        return enter && edit ? F::Confirm : F::StDate;
    case F::StDate:
        // Only Enter reaches the end date; Down passes over it, and Up from Sale returns here as
        // well.
        return up ? F::Mech2 : (enter ? F::EdDate : F::Sale);
    case F::EdDate:
        return up ? F::StDate : F::Sale;
    case F::Sale:
        return up ? F::StDate : F::Confirm;
    case F::Confirm:
        return F::Confirm;
    }
    return from;
}

void GdsEditLoad()
{
    // Copied field by field, because assigning the whole record would also overwrite the write
    // date and time that SaveGdsEdit stamps.
    const TGdsCode& s = GdsCodeBuf;
    TGdsCode& d = GdsCodeEdBuf;
    d.GcGcdKey = s.GcGcdKey;
    d.GcGcdNo = s.GcGcdNo;
    d.GsGcdBarcode = s.GsGcdBarcode;
    d.GsGcdName = s.GsGcdName;
    d.GsGcdKyg = s.GsGcdKyg;
    d.GcGcdBoxSu = s.GcGcdBoxSu;
    d.GiGcdTax = s.GiGcdTax;
    d.GiGcdZTax = s.GiGcdZTax;
    d.GcGcdDanga = s.GcGcdDanga;
    d.GcGcdMech = s.GcGcdMech;
    d.GcGcdMech2 = s.GcGcdMech2;
    d.GiGcdSaleSel = s.GiGcdSaleSel;
    d.GsGcdStDtSale = s.GsGcdStDtSale;
    d.GsGcdEdDtSale = s.GsGcdEdDtSale;
    d.GcGcdSalega = s.GcGcdSalega;
}

int SaveGdsEdit()
{
    if (giDbOnLine != 1)
        return 0;
    // Stamped before the update, which writes from this buffer. A failed update returns 0, just as
    // offline does.
    GdsCodeEdBuf.GsGcdWrtDate = gsWorkDate;
    GdsCodeEdBuf.GsGcdWrtTime = gsWorkTime;
    return UpdateGdsCode() ? 1 : 0;
}

bool SaveGdsInst()
{
    if (giDbOnLine != 1)
        return false;
    // Replaces a number left by GdsEditLoad, and the buffer keeps the new one even when
    // InsertGdsCode refuses.
    GdsCodeEdBuf.GcGcdNo = Currency::fromWhole(GdsNoFirst);
    return InsertGdsCode();
}
