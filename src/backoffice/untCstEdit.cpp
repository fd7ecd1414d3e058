/*
 * Holds the rules behind customer registration and editing, apart from the windows themselves.
 * Entry texts are cleaned per field, CstMissingField checks the edit buffer, and the save steps
 * write that buffer to the customer master. An edit first fills the buffer through CstEditLoad.
 */
#include "backoffice/untCstEdit.h"

#include "foundation/untCommons.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"

int CstFieldCols(CstField f)
{
    switch (f) {
    case CstField::Name:
    case CstField::Comp:
        return 30;
    case CstField::Barcode:
        return 13;
    case CstField::Tel:
    case CstField::Hp:
        return 20;
    case CstField::Juso:
        return 50;
    case CstField::Confirm:
        break;
    }
    return 0;
}

QString CstEntryText(CstField f, const QString& text) { return StrSqlSafeH(text, CstFieldCols(f)); }

QString CstCheckNewBarcode(const QString& text)
{
    const QString code = CstEntryText(CstField::Barcode, text);
    const int width = StrLenH(code);
    // The width is tested before the lookup, so a code of another width never reaches the customer
    // search, whose hit count comes back in giFoundCount.
    if (width != 8 && width != 13)
        return {};
    FindCstKeyByBarcode(code);
    return giFoundCount > 0 ? QString() : code;
}

CstField CstNextField(CstField from, CstMove move, bool edit)
{
    using F = CstField;
    // The edit window skips the barcode in both directions: Comp goes down to Tel, and Tel goes up
    // to Comp. Name stays put on Up, and Confirm stays on either move.
    const bool up = move == CstMove::Up;
    switch (from) {
    case F::Name:
        return up ? F::Name : F::Comp;
    case F::Comp:
        return up ? F::Name : (edit ? F::Tel : F::Barcode);
    case F::Barcode:
        return up ? F::Comp : F::Tel;
    case F::Tel:
        return up ? (edit ? F::Comp : F::Barcode) : F::Hp;
    case F::Hp:
        return up ? F::Tel : F::Juso;
    case F::Juso:
        return up ? F::Hp : F::Confirm;
    case F::Confirm:
        break;
    }
    return from;
}

CstField CstMissingField()
{
    // Company, barcode and telephone may be empty; they do not hold up a save.
    const TCstCode& b = CstCodeEdBuf;
    if (b.GsCcdName.isEmpty())
        return CstField::Name;
    if (b.GsCcdHp.isEmpty())
        return CstField::Hp;
    if (b.GsCcdJuso.isEmpty())
        return CstField::Juso;
    return CstField::Confirm;
}

void CstEditLoad()
{
    const TCstCode& c = CstCodeBuf;
    TCstCode& b = CstCodeEdBuf;
    b.GcCcdKey = c.GcCcdKey;
    b.GcCcdNo = c.GcCcdNo;
    b.GsCcdName = c.GsCcdName;
    b.GsCcdEmail = c.GsCcdEmail;
    b.GsCcdBarcode = c.GsCcdBarcode;
    b.GsCcdTel = c.GsCcdTel;
    b.GsCcdHp = c.GsCcdHp;
    b.GsCcdJuso = c.GsCcdJuso;
    b.GcCcdJumsu = c.GcCcdJumsu;
    b.GsCcdLpDate = c.GsCcdLpDate;
    b.GiCcdSss5 = c.GiCcdSss5;
}

QString CstLpDateText(const QString& date8)
{
    // StrMid counts from 1, so "20240315" is cut at 1, 5 and 7 into "2024-03-15".
    return StrMid(date8, 1, 4) + u'-' + StrMid(date8, 5, 2) + u'-' + StrMid(date8, 7, 2);
}

int SaveCstInst()
{
    if (giDbOnLine != 1)
        return 0;
    // Replaces any number in the buffer, such as one CstEditLoad copied, before the insert.
    CstCodeEdBuf.GcCcdNo = Currency::fromWhole(CstNoFirst);
    return InsertCstCode() ? 1 : 0;
}

int SaveCstEdit()
{
    if (giDbOnLine != 1)
        return 0;
    // Stamped after the online check, so an offline attempt leaves the buffer as it was.
    CstCodeEdBuf.GsCcdUpDate = gsWorkDate;
    return UpdateCstCode() ? 1 : 0;
}
