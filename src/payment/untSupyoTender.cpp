/*
 * Turns what was typed in the cheque dialog into the shared cheque block and says which field is
 * still missing. SupyoFillBlock copies the entry into the giSetVanSupyo globals, from which a
 * cheque job takes its request. The digit and length helpers work on plain text and do not touch
 * the block.
 */
#include "payment/untSupyoTender.h"

#include "foundation/untCommons.h"
#include "foundation/untStrings.h"
#include "payment/untVanCommons.h"

QString SupyoDigits(const QString& text, int length) { return StrDigits(text, length); }

bool SupyoLengthOk(const QString& digits, int length) { return digits.isEmpty() || digits.size() == length; }

bool SupyoJuminOk(const QString& part1, const QString& part2)
{
    // Both sizes are tested apart because a joined length of 13 would also accept 7 and 6 digits.
    return part1.size() == 6 && part2.size() == 7 && IsValidRrn(part1 + part2);
}

SupyoMissing SupyoFillBlock(const SupyoEntry& e)
{
    // The block is filled before anything is checked, so it holds this entry even when a missing
    // field is returned.
    giSetVanSupyoGbn = e.gbn;
    giSetVanSupyoKwn = e.kwn;
    giSetVanSupyoNo = e.no;
    giSetVanSupyoKyeja = e.accNo;
    giSetVanSupyoDate = e.date;
    giSetVanSupyoHab = StrToCur(e.gum);
    giSetVanSupyoJumin = e.jumin1 + e.jumin2;
    giSetVanSupyoMsg1.clear();
    giSetVanSupyoMsg2.clear();
    giSetVanSupyoMsg3.clear();
    if (giSetVanSupyoNo.isEmpty())
        return SupyoMissing::No;
    if (giSetVanSupyoDate.isEmpty())
        return SupyoMissing::Date;
    if (e.gbn == 2) {
        if (giSetVanSupyoKyeja.isEmpty())
            return SupyoMissing::AccNo;
        if (giSetVanSupyoHab.isZero())
            return SupyoMissing::Gum;
        if (giSetVanSupyoJumin.isEmpty())
            return SupyoMissing::Jumin;
    }
    return SupyoMissing::None;
}

void SupyoClearBlock()
{
    giSetVanSupyoGbn = 0;
    giSetVanSupyoKwn = 0;
    giSetVanSupyoNo.clear();
    giSetVanSupyoKyeja.clear();
    giSetVanSupyoDate.clear();
    giSetVanSupyoHab = Currency();
    giSetVanSupyoJumin.clear();
    giSetVanSupyoMsg1.clear();
    giSetVanSupyoMsg2.clear();
    giSetVanSupyoMsg3.clear();
}
