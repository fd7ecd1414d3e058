/*
 * Turns the lines in gSaleLines into the row texts in gSaleRows, and keeps totals, bundle prices,
 * repeat marks and the journal in step with them. A change is made in gSaleLines first and then
 * passed to ShowSaleLine, which compares the old row texts with the new ones to decide what to
 * journal. A quiet show stops after the row itself; a full one goes on to bundle prices, then
 * totals, then repeat marks. Screen, prompts and journal are reached through gSaleHooks.
 */
#include "sale/untSaleTotals.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "sale/untEventLog.h"
#include "sale/untSaleHooks.h"

#include <vector>

void SaleLog(int code, const QString& title, const QString& detail, int number)
{
    if (gSaleHooks.writeLineLog)
        gSaleHooks.writeLineLog(code, title, detail, number);
    else
        WritePosLog(code, title, detail, {}, 0, number);
}

namespace {

QString moneyText(Currency v) { return CurToMoneyStr(1, v); }

}  // namespace

int ScalePrefixIndex(const QString& prefix)
{
    const QString p = StrTrim(prefix);
    const QString* prefixes[] = {&gsJulPrefix1, &gsJulPrefix2, &gsJulPrefix3,
                                 &gsJulPrefix4, &gsJulPrefix5, &gsJulPrefix6};
    int found = 0;
    // The empty check keeps a blank text from matching a prefix that is not set. There is no early
    // exit, so if prefixes 2 and 5 are equal the result is 5.
    for (int i = 0; i < 6; ++i)
        if (!p.isEmpty() && p == *prefixes[i])
            found = i + 1;
    return found;
}

bool IsScaleBarcode(const QString& code)
{
    const QString c = StrTrim(code);
    return (c.size() == 13 || c.size() == 7) && ScalePrefixIndex(StrLeft(c, 2)) != 0;
}

int LineDiscountByPrice(const TSaleLine& line)
{
    // An A price of 1,000 with a unit price of 900 gives 1; equal prices, or an A price of 0, give
    // 0.
    return !line.gcLineGdsMech.isZero() && line.gcLineGdsMech > line.gcLineDanga ? 1 : 0;
}

int LineDiscountMark(const TSaleLine& line)
{
    const QString& c = line.gsLineBarcode;
    if ((c.size() == 13 || c.size() == 7) && !StrTrim(StrLeft(c, 2)).isEmpty()) {
        if (ScalePrefixIndex(StrLeft(c, 2)) != 0 || c.startsWith(u'1') || c.startsWith(u'2'))
            return 0;
    }
    return LineDiscountByPrice(line);
}

QString LineLogText(const QString& code, const QString& name, const QString& kyg, const QString& qty,
                    const QString& price, const QString& amount)
{
    QString t = qty + u' ' + price + u' ' + amount + u' ' + code + u' ' + StrTrim(name + u' ' + kyg);
    // Takes the thousands separators out of the numbers, "1,000" becoming "1000", but also any
    // comma in the goods name.
    t.remove(u',');
    return t;
}

void SaveWavSetting(const QString& name, const QString& value)
{
    if (gSaleHooks.saveWavSetting)
        gSaleHooks.saveWavSetting(name, value);
    else
        SaveSetting(QStringLiteral("KibPanme"), QStringLiteral("KibPosSet"), name, value);
}

void ShowSaleLine(int line, int quiet)
{
    // SaleLineArray would throw for such a number; here it ends in an error message and nothing is
    // changed.
    if (line < 1 || line > SaleLineMax) {
        callHook(gSaleHooks.showError,
                 QStringLiteral("* 판매상품 표시라인 오류발생 [") + QString::number(line) + QStringLiteral("] !"));
        return;
    }
    TSaleLine& l = gSaleLines[line];
    TSaleRow& row = gSaleRows[line];
    l.giLineDc = LineDiscountByPrice(l);
    // Only a row that is blank both on screen and in the table is skipped. A line just cleared
    // still has its old text in the row, so it goes on to be blanked and, in a full show,
    // journaled.
    if (StrTrim(row.text[0]).isEmpty() && l.gsLineBarcode.isEmpty())
        return;
    // The old texts must be taken before the row is overwritten: they are the only record of what
    // the line was before the change.
    std::array<QString, 6> before;
    for (std::size_t c = 0; c < 6; ++c)
        before[c] = StrTrim(row.text[c]);
    row.scaleCode = IsScaleBarcode(l.gsLineBarcode);
    l.giLineDc = LineDiscountMark(l);
    row.text[0] = l.gsLineBarcode;
    row.text[1] = l.gsLineName;
    row.text[2] = l.gsLineKyg;
    row.text[3] = moneyText(l.gcLineSu);
    row.text[4] = moneyText(l.gcLineDanga);
    row.text[5] = moneyText(l.gcLineHab);
    row.text[6] = l.giLineDc == 1 ? QStringLiteral("할인") : QString();
    row.text[7] = l.gsLineBigo;
    row.repeated = false;  // a new show starts black; only a full show marks the repeat again
    // Taken before the bundles are repriced, so the journal entry shows the line as it was passed
    // in, not the repricing done below.
    std::array<QString, 6> after;
    for (std::size_t c = 0; c < 6; ++c)
        after[c] = StrTrim(row.text[c]);
    callHook(gSaleHooks.lineShown, line);
    if (quiet != 0)
        return;

    // Bundle prices come first because they change amounts that the totals add up, and unit prices
    // that the repeat marks compare.
    ApplyBundlePrices();
    ShowSaleTotals();
    MarkRepeatedLines(line);
    if (line == 1 && !l.gcLineGdsKey.isZero() && before[1].isEmpty() && before[2].isEmpty() && before[3].isEmpty() &&
        before[4].isEmpty() && before[5].isEmpty() && gSaleLines[2].gcLineGdsKey.isZero() &&
        gSaleLines[3].gcLineGdsKey.isZero() && gSaleLines[4].gcLineGdsKey.isZero()) {
        SaveWavSetting(QStringLiteral("giSetWavStart"), QStringLiteral("1"));
        SaveWavSetting(QStringLiteral("giSetWavCard"),
                       CstCodeBuf.GcCcdKey.isZero() ? QStringLiteral("1") : QStringLiteral("0"));
    }

    const auto text = [](const std::array<QString, 6>& t) { return LineLogText(t[0], t[1], t[2], t[3], t[4], t[5]); };
    // The quantity, price and amount texts decide the entry: all blank before means a sale, all
    // blank after a deletion, anything else that differs a change.
    if (before[3].isEmpty() && before[4].isEmpty() && before[5].isEmpty()) {
        if (!after[0].isEmpty())
            SaleLog(1, poslog::Sale, text(after) + poslog::LineSeparator + text(before) + u')', line);
    } else if (before == after) {
        // unchanged: nothing to journal
    } else if (!after[3].isEmpty() || !after[4].isEmpty() || !after[5].isEmpty()) {
        SaleLog(2, poslog::Change, text(after) + poslog::LineSeparator + text(before) + u')', line);
    } else {
        SaleLog(3, poslog::Delete, u'(' + text(before) + u')', line);
    }
}

void ShowAllSaleLines()
{
    // Quiet shows avoid 210 rounds of repricing and write no journal entries. Bundles are not
    // repriced here, and the repeat marks of the rows shown go out.
    for (int i = 1; i <= SaleLineMax; ++i)
        ShowSaleLine(i, 1);
    ShowSaleTotals();
}

void ShowSaleTotals()
{
    Currency hab;
    Currency su;
    for (const TSaleLine& l : gSaleLines) {
        hab += l.gcLineHab;
        su += l.gcLineSu;
    }
    gcTotHab = hab;
    gcTotSu = su;
    callHook(gSaleHooks.totalsShown);
}

void MarkRepeatedLines(int line)
{
    for (int b = line; b <= line + 1; ++b) {
        if (b <= 1 || b > SaleLineMax)
            continue;
        const TSaleLine& cur = gSaleLines[b];
        const TSaleLine& above = gSaleLines[b - 1];
        gSaleRows[b].repeated = !cur.gcLineGdsKey.isZero() && cur.gcLineGdsKey == above.gcLineGdsKey &&
                                cur.gsLineBarcode == above.gsLineBarcode && cur.gcLineDanga == above.gcLineDanga;
        callHook(gSaleHooks.lineShown, b);
    }
}

int MergeRepeatedGoods(int line)
{
    const TSaleLine& l = gSaleLines[line];
    // Here, and when no match is found, the current line stays where it is. Once a match exists,
    // every path below moves to the next free line, merged or not.
    if (giSetGdsAddNot != 0 || l.gcLineGdsKey.isZero())
        return 0;
    int other = 0;
    for (int i = 1; i <= SaleLineMax && other == 0; ++i) {
        const TSaleLine& o = gSaleLines[i];
        if (i != line && o.gcLineGdsKey == l.gcLineGdsKey && o.gsLineBarcode == l.gsLineBarcode &&
            o.gcLineDanga == l.gcLineDanga)
            other = i;
    }
    if (other == 0)
        return 0;
    // Two lines whose quantity together is beyond a line's are never offered as one: the grid and
    // the receipt would cut it ("10,0…"). They stay two lines.
    if (CurAbs(l.gcLineSu + gSaleLines[other].gcLineSu) > Currency::fromWhole(LineQtyMax)) {
        GoToFreeLine();
        return 0;
    }
    int merged = 0;
    // A call arriving while the prompt is open asks no second question. The Reset object clears
    // the flag even if the hook throws, since a flag left at 1 would block all later merges.
    if (giGdsRepeatOpen == 0) {
        int answer = 0;
        {
            giGdsRepeatOpen = 1;
            struct Reset {
                ~Reset() { giGdsRepeatOpen = 0; }
            } reset;
            if (gSaleHooks.askMergeRepeat)
                answer = gSaleHooks.askMergeRepeat(QString::number(line) + QStringLiteral(" : ") + l.gsLineBarcode,
                                                   other, l.gsLineName, l.gsLineKyg, l.gcLineDanga);
        }
        if (answer == 1) {
            // The earlier line survives whichever of the two was passed in. Quantity and amount
            // only move between lines, so the sale's totals stay the same. The shows are quiet so
            // that one merge entry is journaled instead of a change and a deletion.
            const int earlier = std::min(line, other);
            const int later = std::max(line, other);
            TSaleLine& e = gSaleLines[earlier];
            const TSaleLine& x = gSaleLines[later];
            e.gcLineSu += x.gcLineSu;
            e.gcLineHab += x.gcLineHab;
            ShowSaleLine(earlier, 1);
            GdsLineClear(later);
            ShowSaleLine(later, 1);
            MarkRepeatedLines(later);
            SaleLog(2, poslog::Merge, QString::number(later) + QStringLiteral(" -> ") + QString::number(earlier),
                    later);
            merged = earlier;
        }
    }
    GoToFreeLine();
    return merged;
}

// Prices all lines of one bundle rule together, as full sets plus a remainder at entry price. The
// calculation starts from gcLinePanme and never from an earlier bundle price, so it can be
// repeated freely, and a group that falls below the set size returns to its entry prices.
void ApplyBundlePrices()
{
    struct Candidate {
        int line = 0;
        Currency su, danga, hab, panme;
        int rule = 0;
        int setSize = 0;
        Currency setPrice;
        QString key;
        Currency newDanga, newHab;
    };
    std::vector<Candidate> cs;
    for (int i = 1; i <= SaleLineMax; ++i) {
        const TSaleLine& l = gSaleLines[i];
        // Leaving out zero quantities also ensures that the group quantity q, used as a divisor
        // below, is never zero.
        if (l.gcLineGdsKey.isZero() || l.giLineBsnNo == 0 || l.gcLineSu.isZero() || l.gcLinePanme.isZero())
            continue;
        Candidate c{
            i,  l.gcLineSu,    l.gcLineDanga, l.gcLineHab, l.gcLinePanme, l.giLineBsnNo, l.giLineBsnSu, l.gcLineBsnGum,
            {}, l.gcLineDanga, l.gcLineHab};
        // Padding to fixed widths makes the text order follow the numbers, so rule 9 sorts before
        // rule 10. Within a rule the entry price decides the order, and with it which lines supply
        // the remainder.
        c.key = QStringLiteral("%1%2").arg(c.rule, 6).arg(c.panme.toString(), 14).toUpper();
        cs.push_back(c);
    }
    // Pairwise exchange, as the counter has always ordered them (not stable).
    for (std::size_t i = 0; i + 1 < cs.size(); ++i)
        for (std::size_t j = i + 1; j < cs.size(); ++j)
            if (cs[i].key > cs[j].key)
                std::swap(cs[i], cs[j]);

    for (std::size_t k = 0; k < cs.size(); ++k) {
        if (cs[k].rule == 0)
            continue;
        const int rule = cs[k].rule;
        // Returned and sold goods form separate groups, so a line of -3 does not use up the set
        // made by a line of 3.
        const bool negative = cs[k].su < Currency();
        std::vector<std::size_t> group;
        for (std::size_t m = 0; m < cs.size(); ++m)
            if (cs[m].rule == rule && (cs[m].su < Currency()) == negative)
                group.push_back(m);
        const Currency setSize(cs[group.front()].setSize);
        const Currency setPrice = cs[group.front()].setPrice;
        Currency q;
        for (std::size_t m : group)
            q += CurAbs(cs[m].su);
        // With a set of 3 for 2,500, an entry price of 1,000 and lines of 4 and 3, q is 7: two
        // sets cost 5,000, the one left over 1,000, together 6,000.
        const Currency sets = CurDiv(1, q, setSize);
        Currency rest = q - CurMul(1, sets, setSize);
        Currency charged;
        for (std::size_t m : group) {
            if (rest <= Currency())
                break;
            const Currency take = std::min(CurAbs(cs[m].su), rest);
            charged += CurMul(1, take, cs[m].panme);
            rest -= take;
        }
        Currency total = CurMul(1, sets, setPrice) + charged;
        const Currency unit = CurDiv(1, total, q);
        Currency sum;
        for (std::size_t m : group) {
            cs[m].newDanga = unit;
            cs[m].newHab = CurMul(1, unit, cs[m].su);
            // Rule 0 marks the line as done, so the outer loop does not price its group again.
            cs[m].rule = 0;
            sum += cs[m].newHab;
        }
        // The total was built from absolute quantities, while the line amounts carry the sign of
        // the return.
        if (negative)
            total = -total;
        // The last line takes the rounding difference. In the example the unit price is 857,
        // giving 3,428 and 2,571; the second becomes 2,572 so that the group comes to 6,000.
        if (sum != total)
            cs[group.back()].newHab += total - sum;
    }

    for (const Candidate& c : cs) {
        if (c.newDanga == c.danga && c.newHab == c.hab)
            continue;
        TSaleLine& l = gSaleLines[c.line];
        l.gcLineDanga = c.newDanga;
        l.gcLineHab = c.newHab;
        l.giLineDc = LineDiscountByPrice(l);
        TSaleRow& row = gSaleRows[c.line];
        row.text[4] = moneyText(l.gcLineDanga);
        row.text[5] = moneyText(l.gcLineHab);
        row.text[6] = l.giLineDc == 1 ? QStringLiteral("할인") : QString();
        callHook(gSaleHooks.lineShown, c.line);
    }
}

void SetQtyChangeMode(int mode)
{
    static const QString texts[] = {QStringLiteral("++"), QStringLiteral("--"), QStringLiteral("+-")};
    if (mode < 0 || mode > 2)
        return;
    // Journaled before the checks, so the choice is recorded even when no sign changes.
    SaleLog(2, poslog::Change, texts[mode], giCurLine);
    // Modes 0 and 1 turn the signs only if no line already has the wanted one; mode 2 always does.
    // Lines of 2 and -1 stay as they are in mode 0 and become -2 and 1 in mode 2.
    for (const TSaleLine& l : gSaleLines) {
        if (mode == 0 && (l.gcLineSu > Currency() || l.gcLineHab > Currency()))
            return;
        if (mode == 1 && (l.gcLineSu < Currency() || l.gcLineHab < Currency()))
            return;
    }
    for (int i = 1; i <= SaleLineMax; ++i) {
        TSaleLine& l = gSaleLines[i];
        if (l.gcLineSu.isZero() && l.gcLineHab.isZero())
            continue;
        l.gcLineSu = -l.gcLineSu;
        l.gcLineHab = -l.gcLineHab;
        // Each full show reprices the bundles while later lines still have their old sign; the
        // last one sees all of them turned.
        ShowSaleLine(i, 0);
    }
}

Currency SupplyOfTotal(Currency amount)
{
    if (amount.isZero())
        return {};
    const std::int64_t raw = amount.raw();
    // The sign is set aside so that a return mirrors its sale, and 128 bits keep the
    // multiplication by ten from overflowing. For 10,000 the steps give 9,090.9091, then 9,090.90,
    // then 9,091, which leaves 909 as tax.
    const Int128 a = raw < 0 ? -static_cast<Int128>(raw) : static_cast<Int128>(raw);
    const Int128 q4 = (a * 10 + 5) / 11;  // |amount| / 1.1 to the nearest ten-thousandth (never a tie)
    const Int128 q2 = q4 / 100 * 100;     // cut to two decimals
    const Int128 r = (q2 + Currency::Scale / 2) / Currency::Scale * Currency::Scale;
    return Currency::fromRaw(static_cast<std::int64_t>(raw > 0 ? r : -r));
}
