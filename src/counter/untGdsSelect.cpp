/*
 * Turns the goods loaded for one shortcut key, and the rows of the KeyCode table, into the texts
 * two choosers display. KeySlotOf takes a slot's goods from the shared buffers, which must be
 * filled beforehand, and passes them through FormatKeyName and KeySlotPrice. ReadKeyList queries
 * one keyboard layout and labels its keys through KeyNoToKeyCap; both go by giSetKey. Slots count
 * from 1, and nothing here writes to the database.
 */
#include "counter/untGdsSelect.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "sale/untSaleTotals.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString FormatKeyName(const QString& name, const QString& size)
{
    if (size.isEmpty())
        return StrTrim(StrLeftH(name, 30));
    const QString cutSize = StrTrim(StrLeftH(size, 10));
    // Measured after trimming, so blanks cut off the size go back to the name.
    const int w = StrLenH(cutSize);
    // One of the 30 columns is the blank: a size 4 wide leaves 25 for the name, 25 + 1 + 4 = 30.
    return StrTrim(StrTrim(StrLeftH(name, 29 - w)) + u' ' + cutSize);
}

int KeySlotPrev(int pos) { return pos <= 1 ? KeySlotCount : pos - 1; }
int KeySlotNext(int pos) { return pos >= KeySlotCount ? 1 : pos + 1; }
int KeySlotGroupStart(int group) { return (group - 1) * 10 + 1; }

int KeySlotDigit(int pos, int digit)
{
    // Subtracting 1 first keeps the tenth slot in its own group: pos 20 gives 19 / 10 * 10 = 10,
    // so digit 3 is slot 13 and digit 0 slot 20.
    const int base = (pos - 1) / 10 * 10;
    return base + (digit == 0 ? 10 : digit);
}

QString KeySlotPrice(Currency price, Currency secondPrice, bool& second)
{
    // Set on each call, whatever the caller passed in; equal prices leave it false.
    second = giPromoActive == 1 && !secondPrice.isZero() && secondPrice < price;
    return CurToMoneyStr(1, second ? secondPrice : price);
}

TKeySlot KeySlotOf(int slot)
{
    TKeySlot s;
    QString name;
    QString kyg;
    Currency price;
    Currency second;
    if (slot == 1) {
        s.key = KeyCodeBuf.GcKeyGcdKey;
        name = KeyCodeBuf.GsGdsName;
        kyg = KeyCodeBuf.GsGdsKyg;
        price = KeyCodeBuf.GcGdsMech;
        second = KeyCodeBuf.GcGdsMech2;
    } else if (slot >= 2 && slot <= KeySlotCount) {
        // The slot number is the index itself; a slot outside 1..60 matches neither branch and
        // stays empty.
        const TKeyCode2& k = KeyCode2Buf[static_cast<std::size_t>(slot)];
        s.key = k.GcKey2GcdKey;
        name = k.GsGdsName;
        kyg = k.GsGdsKyg;
        price = k.GcGdsMech;
        second = k.GcGdsMech2;
    }
    s.caption = FormatKeyName(name, kyg);
    s.price = KeySlotPrice(price, second, s.secondPrice);
    return s;
}

QString KeyNoToKeyCap(int n)
{
    static const QHash<int, QString> pc = [] {
        QHash<int, QString> h{{4, u"`"_s},  {16, u"="_s}, {17, u"\\"_s}, {28, u"["_s}, {29, u"]"_s},
                              {39, u";"_s}, {40, u"'"_s}, {48, u","_s},  {49, u"."_s}, {50, u"/"_s}};
        // The letters run from Q = 18 to P = 27, A = 30 to L = 38 and Z = 41 to M = 47; the
        // punctuation above takes numbers around them.
        const QString row1 = u"QWERTYUIOP"_s, row2 = u"ASDFGHJKL"_s, row3 = u"ZXCVBNM"_s;
        for (int i = 0; i < row1.size(); ++i)
            h.insert(18 + i, row1.mid(i, 1));
        for (int i = 0; i < row2.size(); ++i)
            h.insert(30 + i, row2.mid(i, 1));
        for (int i = 0; i < row3.size(); ++i)
            h.insert(41 + i, row3.mid(i, 1));
        return h;
    }();
    static const QHash<int, QString> pos = {
        {3, u"'"_s},   {4, u"\""_s}, {5, u"!"_s},  {6, u"@"_s},  {7, u"#"_s},  {8, u"$"_s},  {9, u"%"_s},  {10, u"&"_s},
        {11, u"\\"_s}, {14, u"^"_s}, {15, u"<"_s}, {16, u"*"_s}, {17, u"?"_s}, {18, u">"_s}, {19, u","_s}, {20, u"_"_s},
        {21, u":"_s},  {22, u"|"_s}, {25, u"A"_s}, {26, u"B"_s}, {27, u"C"_s}, {28, u"D"_s}, {29, u"E"_s}, {30, u"F"_s},
        {31, u"G"_s},  {32, u"H"_s}, {33, u"I"_s}, {36, u"J"_s}, {37, u"K"_s}, {38, u"L"_s}, {39, u"M"_s}, {40, u"N"_s},
        {41, u"O"_s},  {42, u"P"_s}, {43, u"Q"_s}, {44, u"R"_s}, {47, u"S"_s}, {48, u"T"_s}, {49, u"U"_s}, {50, u"V"_s},
        {51, u"W"_s},  {52, u"X"_s}, {53, u"Y"_s}, {54, u"Z"_s}, {55, u"/"_s}, {58, u"("_s}, {59, u")"_s}, {60, u"~"_s},
        {61, u"}"_s},  {62, u"["_s}, {63, u"]"_s}, {64, u";"_s}, {65, u"."_s}, {66, u"="_s}};
    if (giSetKey == 0)
        return pc.value(n);
    if (giSetKey == 2)
        return pos.value(n);
    return {};
}

std::vector<TKeyListRow> ReadKeyList()
{
    // The rows are read by position below, so this column order must be kept. The outer join also
    // returns keys without goods; their null GcdKey counts as zero and is skipped.
    const db::Recordset rs = goMainConn.query(
        QStringLiteral("SELECT A.KeyNo, A.GcdSss2, B.GcdKey, B.GcdNo, B.GcdBarcode, B.GcdName, B.GcdKyg, B.GcdMech, "
                       "B.GcdMech2 FROM KeyCode A LEFT OUTER JOIN GdsCode B ON A.KeyGcdKey = B.GcdKey "
                       "WHERE A.KeySel = ? ORDER BY A.KeyNo"),
        {giSetKey});
    std::vector<TKeyListRow> rows;
    for (const QVariantList& r : rs.rows()) {
        const Currency key = FieldCur(r.at(2));
        if (key.isZero())
            continue;
        const int keyNo = FieldLng(r.at(0));
        TKeyListRow row;
        auto& t = row.text;
        t[0] = IntToStr4(1000 + keyNo, 0);
        t[1] = KeyNoToKeyCap(keyNo);
        t[2] = FieldLng(r.at(1)) == 1 ? QStringLiteral("○") : QString();
        t[3] = CurToStr10(0, FieldCur(r.at(3)));
        t[4] = FieldStr(r.at(4));
        t[5] = FieldStr(r.at(5));
        t[6] = FieldStr(r.at(6));
        t[7] = CurToMoneyStr(0, FieldCur(r.at(7)));
        // Mode 1 leaves a zero second price blank.
        t[8] = CurToMoneyStr(1, FieldCur(r.at(8)));
        t[9] = CurToStr10(0, key);
        row.scaleCode = IsScaleBarcode(t[4]);
        rows.push_back(std::move(row));
    }
    return rows;
}
