/*
 * Moves the sale on the screen into slip buffers and from there into the journal tables, and reads
 * back which sale a held slip was kept for. Header and lines are first built in the sale layout.
 * The sale slip then adds tax buckets, discounts and points to them, while the held, screen-output
 * and delivery slips receive them by field position through CopySlipRecord. Headers take their
 * date from the slip date globals, so SetSlipDate has to run before a header is built. The buffers
 * are shared globals: the writers insert what they hold, and the log texts read the same line
 * buffers.
 */
#include "sale/untPanSlip.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBoth.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

namespace {

// The header of the screen's sale in the sale layout (chit number 0).
TPanChitCs screenHeader()
{
    // The write date and time start out as the slip date and time. When ScreenToPanChit calls
    // this, those globals already hold the sale's identity, so the header carries it without a
    // further step.
    TPanChitCs h;
    h.GiPctYear = giSlipYear;
    h.GiPctMon = giSlipMon;
    h.GiPctDay = giSlipDay;
    h.GsPctDate = gsSlipDate;
    h.GiPctPosNo = giSetPosNo;
    h.GcPctPsnKey = gcLogPsnKey;
    h.GcPctCstKey = CstCodeBuf.GcCcdKey;
    h.GcPctTrsKey = TrsCodeBuf.GcTcdKey;
    h.GcPctHab = gcTotHab;
    h.GsPctWrtDate = gsSlipDate;
    h.GsPctWrtTime = gsSlipTime;
    return h;
}

// One stored line from screen line `line`, as slip line `seq` of header h.
TPanGodsCs screenLine(const TPanChitCs& h, const TSaleLine& s, int seq)
{
    TPanGodsCs g;
    g.GiPcgYear = h.GiPctYear;
    g.GiPcgMon = h.GiPctMon;
    g.GiPcgDay = h.GiPctDay;
    g.GsPcgDate = h.GsPctDate;
    // The number the header has at this moment, which is why ScreenToPanChit sets the chit number
    // before it walks the lines.
    g.GoPcgChtNo = h.GoPctChtNo;
    g.GiPcgSeqNo = seq;
    g.GcPcgGdsKey = s.gcLineGdsKey;
    g.GcPcgGdsNo = s.gcLineGdsNo;
    g.GsPcgGdsBarcode = s.gsLineBarcode;
    g.GsPcgGdsName = s.gsLineName;
    g.GsPcgGdsKyg = s.gsLineKyg;
    g.GcPcgSu = s.gcLineSu;
    g.GcPcgDanga = s.gcLineDanga;
    g.GcPcgHab = s.gcLineHab;
    g.GcPcgPanme = s.gcLinePanme;
    g.GsPcgBigo = s.gsLineBigo;
    g.GiPcgTax = s.giLineTax;
    g.GiPcgZTax = s.giLineZTax;
    g.GiPcgGdsCstNot = s.giLineCstNot;
    g.GiPcgBsnNo = s.giLineBsnNo;
    g.GiPcgBsnSu = s.giLineBsnSu;
    g.GcPcgBsnGum = s.gcLineBsnGum;
    g.GcPcgGdsDanga = s.gcLineGdsDanga;
    g.GcPcgGdsDanga2 = s.gcLineGdsDanga2;
    g.GcPcgGdsMech = s.gcLineGdsMech;
    g.GcPcgGdsMech2 = s.gcLineGdsMech2;
    g.GiPcgSss5 = s.giLineGdsSss5;
    return g;
}

}  // namespace

// The mirror of screenLine: a field added to one has to be added to the other, or it is lost when
// a stored slip comes back to the screen. The slip key and the discount GcPcgDc are not carried
// over; ScreenToPanChit works the discount out again.
TSaleLine SlipLineToScreen(const TPanGodsCs& g)
{
    TSaleLine s;
    s.gcLineGdsKey = g.GcPcgGdsKey;
    s.gcLineGdsNo = g.GcPcgGdsNo;
    s.gsLineBarcode = g.GsPcgGdsBarcode;
    s.gsLineName = g.GsPcgGdsName;
    s.gsLineKyg = g.GsPcgGdsKyg;
    s.gcLineSu = g.GcPcgSu;
    s.gcLineDanga = g.GcPcgDanga;
    s.gcLineHab = g.GcPcgHab;
    s.gcLinePanme = g.GcPcgPanme;
    s.gsLineBigo = g.GsPcgBigo;
    s.giLineTax = g.GiPcgTax;
    s.giLineZTax = g.GiPcgZTax;
    s.giLineCstNot = g.GiPcgGdsCstNot;
    s.giLineBsnNo = g.GiPcgBsnNo;
    s.giLineBsnSu = g.GiPcgBsnSu;
    s.gcLineBsnGum = g.GcPcgBsnGum;
    s.gcLineGdsDanga = g.GcPcgGdsDanga;
    s.gcLineGdsDanga2 = g.GcPcgGdsDanga2;
    s.gcLineGdsMech = g.GcPcgGdsMech;
    s.gcLineGdsMech2 = g.GcPcgGdsMech2;
    s.giLineGdsSss5 = g.GiPcgSss5;
    return s;
}

namespace {

// The screen's lines with a goods key, each handed to `take` with its slip line number.
template <class F>
void forEachStoredLine(const TPanChitCs& h, F take)
{
    int seq = 0;
    for (int n = 1; n <= SaleLineMax; ++n) {
        const TSaleLine& s = gSaleLines[n];
        if (s.gcLineGdsKey.isZero())
            continue;
        ++seq;
        take(seq, screenLine(h, s, seq));
    }
}

// A scale or in-store code: 13 or 7 characters beginning with a scale prefix, "1" or "2".
bool isInStoreCode(const QString& barcode)
{
    if (barcode.size() != 13 && barcode.size() != 7)
        return false;
    if (barcode.startsWith(u'1') || barcode.startsWith(u'2'))
        return true;
    // Unset prefixes are skipped below, because a barcode starting with two blanks trims to an
    // empty lead and would match them.
    const QString lead = barcode.left(2).trimmed();
    for (const QString* p : {&gsJulPrefix1, &gsJulPrefix2, &gsJulPrefix3, &gsJulPrefix4, &gsJulPrefix5, &gsJulPrefix6})
        if (!p->isEmpty() && lead == *p)
            return true;
    return false;
}

// The screen as a slip of another kind (header and lines cleared first, chit number 0).
template <class H, class L>
void screenToSlip(H& header, SlipLines<L>& lines)
{
    SetSlipDate();
    const TPanChitCs h = screenHeader();
    db::clearRecord(header);
    for (L& l : lines)
        db::clearRecord(l);
    CopySlipRecord(header, h);
    forEachStoredLine(h, [&](int seq, const TPanGodsCs& g) { CopySlipRecord(lines[seq], g); });
}

// The detail text of a line buffer.
template <class L>
QString logText(const SlipLines<L>& lines)
{
    // The slip kinds share their line column order, so one template picks the values by position.
    // A column inserted before position 15 shifts what is logged, and std::get throws when the
    // column found there is no Currency.
    const auto f = L::fields();
    // Line layout positions: 6 goods key, 11 quantity, 14 unit price, 15 amount.
    const auto money = [&](const L& l, int pos) { return l.*std::get<Currency L::*>(f[pos].member); };
    QString text;
    for (int i = 1; i <= kSlipLines; ++i) {
        const L& l = lines[i];
        if (money(l, 6).isZero())
            continue;
        text += QString::number(i) + u',' + money(l, 6).toString() + u',' + money(l, 11).toString() + u',' +
                money(l, 14).toString() + u',' + money(l, 15).toString() + u';';
    }
    return text;
}

}  // namespace

void SetSlipDate()
{
    giSlipYear = giWorkYear;
    giSlipMon = giWorkMon;
    giSlipDay = giWorkDay;
    gsSlipDate = YmdToStr8(giWorkYear, giWorkMon, giWorkDay);
    gsSlipTime = gsWorkTime;
}

// The identity is taken before the buffer is touched, which keeps PanChitCsBuf unchanged on false;
// the slip date globals have moved to the work date all the same. Unlike ScreenToPanChit, this
// does not remember the identity in gsSaleWrtDate and gsSaleWrtTime, so a second call asks for
// another one.
bool CopySlipDate()
{
    SetSlipDate();
    const std::optional<SaleIdentity> id = TakeSaleIdentity(gsSlipDate, gsSlipTime);
    if (!id)
        return false;
    PanChitCsBuf.GsPctWrtDate = id->date;
    PanChitCsBuf.GsPctWrtTime = id->time;
    PanChitCsBuf.GcPctPsnKey = gcLogPsnKey;
    return true;
}

// Can run repeatedly for one sale: TakeSaleIdentity is asked only while gsSaleWrtTime is empty, so
// a later payment attempt rebuilds the buffers with the same write time and, derived from it, the
// same first chit number.
bool ScreenToPanChit()
{
    SetSlipDate();
    // The sale keeps the identity of its first payment attempt: its slip date, time and number.
    if (gsSaleWrtTime.isEmpty()) {
        const std::optional<SaleIdentity> id = TakeSaleIdentity(gsSlipDate, gsSlipTime);
        if (!id)
            return false;
        gsSaleWrtDate = id->date;
        gsSaleWrtTime = id->time;
    }
    // The date is taken back out of the identity, since the work date set above may have moved on
    // since the first attempt.
    giSlipYear = StrToLng(StrMid(gsSaleWrtDate, 1, 4));
    giSlipMon = StrToLng(StrMid(gsSaleWrtDate, 5, 2));
    giSlipDay = StrToLng(StrMid(gsSaleWrtDate, 7, 2));
    gsSlipDate = gsSaleWrtDate;
    gsSlipTime = gsSaleWrtTime;
    ClearPanChitCs();
    ClearPanGodsCs();
    TPanChitCs& h = PanChitCsBuf;
    h = screenHeader();
    // Set before the line walk, because screenLine copies it into each line. Time 143025 at
    // counter 3 gives 1430, 3 and 0, so 143030.
    h.GoPctChtNo = ChitNoFromTime(gsSlipTime);
    forEachStoredLine(h, [&](int seq, TPanGodsCs g) {
        // A line falls into one bucket: tax mark 0 is taxable whatever GiPcgZTax says, and
        // GiPcgZTax decides between the other two. The buckets sum line amounts, while the header
        // total stays gcTotHab.
        if (g.GiPcgTax == 0)
            h.GcPctTax += g.GcPcgHab;
        else if (g.GiPcgZTax == 0)
            h.GcPctNTax += g.GcPcgHab;
        else
            h.GcPctZTax += g.GcPcgHab;
        if (g.GiPcgGdsCstNot == 0)
            h.GcPctCstAddGdsGum += g.GcPcgHab;
        // A discount needs a GcPcgGdsMech above the price charged: 1000 against 800 at quantity 3
        // gives 200 × 3 = 600, and a quantity of -3 gives -600. Scale and in-store codes get none.
        if (!g.GcPcgGdsMech.isZero() && g.GcPcgGdsMech > g.GcPcgDanga && !isInStoreCode(g.GsPcgGdsBarcode)) {
            g.GcPcgDc = CurMul(1, g.GcPcgGdsMech - g.GcPcgDanga, g.GcPcgSu);
            h.GcPctDc += g.GcPcgDc;
        }
        // Added for lines outside the points base too: a GiPcgSss5 of 5 at quantity 2 adds 10.
        h.GcPctCstPntUpAdd += CurMul(1, Currency(g.GiPcgSss5), g.GcPcgSu);
        PanGodsCsBuf[seq] = g;
    });
    // Has to follow the line walk, which sums the taxable total. The VAT is what the supply part
    // leaves, so the two add up to GcPctTax however SupplyOfTotal rounds: a supply of 909 out of
    // 1000 leaves 91.
    h.GcPctGum = SupplyOfTotal(h.GcPctTax);
    h.GcPctBuga = h.GcPctTax - h.GcPctGum;
    return true;
}

// Flips signs in place, so a second call would turn the return back into a sale. Quantity and
// amount change sign together while the price stays, which keeps a line consistent: 2 × 1500 =
// 3000 becomes -2 × 1500 = -3000.
void NegateSale()
{
    TPanChitCs& h = PanChitCsBuf;
    for (Currency* c : {&h.GcPctHab,
                        &h.GcPctTax,
                        &h.GcPctGum,
                        &h.GcPctBuga,
                        &h.GcPctNTax,
                        &h.GcPctZTax,
                        &h.GcPctRGum,
                        &h.GcPctCGum,
                        &h.GcPctMoney,
                        &h.GcPctDc,
                        &h.GcPctCard,
                        &h.GcPctOisang,
                        &h.GcPctCSobi,
                        &h.GcPctJaSangpum,
                        &h.GcPctTaSangpum,
                        &h.GcPctCstAddGum,
                        &h.GcPctCstAddPnt,
                        &h.GcPctCstAddGdsGum,
                        &h.GcPctCstAddGdsPnt,
                        &h.GcPctCstPntToMoney,
                        &h.GcPctCstMoneySubGum,
                        &h.GcPctCstMoneySubPnt,
                        &h.GcPctCstCoinToMoney,
                        &h.GcPctCstCoinAddGum,
                        &h.GcPctCstCoinAddPnt,
                        &h.GcPctCstPntUpMulti,
                        &h.GcPctCstPntUpAdd,
                        &h.GcPctCstPntUpCnt,
                        &h.GcPctCard1,
                        &h.GcPctCard2,
                        &h.GcPctCard3})
        *c = -*c;
    h.GiPctCstUp = -h.GiPctCstUp;
    h.GiPctChk = -h.GiPctChk;
    for (TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        for (Currency* c :
             {&g.GcPcgSu, &g.GcPcgMoneySu, &g.GcPcgCardSu, &g.GcPcgHab, &g.GcPcgMoneyGum, &g.GcPcgCardGum, &g.GcPcgDc})
            *c = -*c;
    }
}

void SaveWatSlip(int flag)
{
    screenToSlip(WatChitCsBuf, WatGodsCsBuf);
    // The stored mark is not the flag: a payment copy is 2, the value PaymentCopyIdentity,
    // HeldSlipsOf and RemovePaymentCopiesOf look for.
    WatChitCsBuf.GiWctSss9 = flag == 0 ? 0 : 2;
    // A held slip and a payment copy name the sale they were kept for: recalled, it is that sale
    // (its card job left in the IC program, its attempts, its payment copies are all its own).
    if (!gsSaleWrtTime.isEmpty()) {
        // Stored as numbers, so the time 093005 becomes 93005; namedIdentity pads it again.
        WatChitCsBuf.GiWctSss5 = StrToLng(gsSaleWrtDate);
        WatChitCsBuf.GiWctSss6 = StrToLng(gsSaleWrtTime);
    }
    // The main copy is written and committed while the local transaction is still open, so a
    // failure on main also rolls back the local slip.
    db::Transaction pos(goPosConn);
    InsertWatChitCs();
    InsertWatGodsCs();
    if (giDbOnLine == 1 && flag == 0) {
        db::Transaction main(goMainConn);
        InsertTemChit();
        InsertTemGods();
        main.commit();
    }
    pos.commit();
}

void RemoveWatSlip(const QString& date, int chtNo)
{
    const int year = StrToLng(StrMid(date, 1, 4));
    const int mon = StrToLng(StrMid(date, 5, 2));
    const int day = StrToLng(StrMid(date, 7, 2));
    // One transaction for both deletes, so a failure between them leaves the slip whole.
    db::Transaction pos(goPosConn);
    DeleteWatChitCs(year, mon, day, chtNo);
    DeleteWatGodsCs(year, mon, day, chtNo);
    pos.commit();
}

namespace {

// Undoes the number form SaveWatSlip stores: 93005 becomes "093005", the six-character form
// identities are compared in. Date 0 means the slip names no sale; time 0 cannot serve as that
// test, because it is midnight.
SaleIdentity namedIdentity(int date, int time)
{
    if (date == 0)
        return {};
    return {QString::number(date), QStringLiteral("%1").arg(time, 6, 10, QChar(u'0'))};
}

// A slip that does not exist and one that names no sale both give an empty identity, so a caller
// cannot tell them apart.
SaleIdentity heldIdentity(const QString& date8, int chtNo, bool paymentCopy)
{
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT WctSss5, WctSss6 FROM WatChitCs WHERE WctDate = ? AND WctChtNo = ?") +
                            (paymentCopy ? QStringLiteral(" AND WctSss9 = 2") : QString()),
                        {date8, chtNo});
    if (rs.Eof())
        return {};
    const QVariantList& r = rs.rows().front();
    return namedIdentity(db::fieldInt(r.value(0)), db::fieldInt(r.value(1)));
}

}  // namespace

SaleIdentity PaymentCopyIdentity(const QString& date8, int chtNo) { return heldIdentity(date8, chtNo, true); }

SaleIdentity HeldSlipIdentity(const QString& date8, int chtNo) { return heldIdentity(date8, chtNo, false); }

std::vector<HeldSlipKey> HeldSlipsOf(const SaleIdentity& identity)
{
    std::vector<HeldSlipKey> out;
    // An empty identity names no sale, and date 0 stands for just that in the stored slips, so it
    // is answered without a query.
    if (identity.empty())
        return out;
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT WctDate, WctChtNo, WctSss9 FROM WatChitCs WHERE WctYear <> 0 AND (WctSss9 = 0 OR "
                       "WctSss9 = 2) AND WctSss5 = ? AND WctSss6 = ? ORDER BY WctChtNo"),
        {StrToLng(identity.date), StrToLng(identity.time)});
    for (const QVariantList& r : rs.rows())
        out.push_back({db::fieldText(r.value(0)).trimmed(), db::fieldInt(r.value(1)), db::fieldInt(r.value(2)) == 2});
    return out;
}

void RemovePaymentCopiesOf(const SaleIdentity& identity)
{
    if (identity.empty())
        return;
    const QVariantList named{StrToLng(identity.date), StrToLng(identity.time)};
    db::Transaction pos(goPosConn);
    // Lines go first: they are recognised as a copy's through its header, and with the header gone
    // nothing would find them.
    goPosConn.execute(QStringLiteral("DELETE FROM WatGodsCs WHERE EXISTS (SELECT 1 FROM WatChitCs C WHERE C.WctSss9 = "
                                     "2 AND C.WctSss5 = ? AND C.WctSss6 = ? AND C.WctYear = WcgYear AND C.WctMon = "
                                     "WcgMon AND C.WctDay = WcgDay AND C.WctChtNo = WcgChtNo)"),
                      named);
    goPosConn.execute(QStringLiteral("DELETE FROM WatChitCs WHERE WctSss9 = 2 AND WctSss5 = ? AND WctSss6 = ?"), named);
    pos.commit();
}

void SavePrtSlip()
{
    screenToSlip(PrtChitCsBuf, PrtGodsCsBuf);
    db::Transaction pos(goPosConn);
    InsertPrtChitCs();
    InsertPrtGodsCs();
    pos.commit();
}

void SaveBdlSlip()
{
    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [] {
            // Filled inside the callback, so a repeated run builds the slip anew from the screen
            // instead of inserting what the previous run left in the buffers.
            screenToSlip(BdlChitCsBuf, BdlGodsCsBuf);
            InsertBdlChitCs();
            InsertBdlGodsCs();
            WriteDlvChit();
            callHook(gSlipStoreHooks.afterDeliveryWrite);
        });
}

QString PanGodsLogText() { return logText(PanGodsCsBuf); }
QString WatGodsLogText() { return logText(WatGodsCsBuf); }
QString BdlGodsLogText() { return logText(BdlGodsCsBuf); }
QString PrtGodsLogText() { return logText(PrtGodsCsBuf); }
