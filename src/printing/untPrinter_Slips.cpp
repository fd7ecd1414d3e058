/*
 * Lays out and sends the cash receipt, the points slip, the delivery slips and the goods prints of
 * screen and held slips. The print functions share one course: the gate first, then for mode 1 a
 * reload into the global buffers of that slip kind, a refresh of the customer fields, and the text
 * built in gsPrnText and passed to PrnSend. The points slip and the blank customer delivery slip
 * skip the reload and print what the buffers already hold. A delivery slip may also read the slip
 * it was made from, and does so under a guard that restores that kind's buffers.
 */
#include "printing/untPrinter_Slips.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "printing/untPrinter_Goods.h"
#include "printing/untPrinter_Sale.h"
#include "records/untCdeType_Company.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

namespace {

// The day prefix appears only when the sale's date differs from the other date given, so a slip of
// the same day prints its bare number.
QString slipRef(const QString& date, const QString& other, int number)
{
    return PrnLine(QStringLiteral("판 매 전 표 : ") + PrnDayPrefix(date, other) + QString::number(number));
}

// ---------------------------------------------------------------- delivery slips

const QString& copyTitle(int copy)
{
    static const QString titles[] = {QStringLiteral("배 달 전 표 (배송용)"), QStringLiteral("배 달 전 표 (접수증)"),
                                     QStringLiteral("배 달 전 표 (보관용)")};
    static const QString none;
    // The copy count comes from a setting, so a copy outside 1 to 3 gets an empty title rather
    // than an index past the array.
    return copy >= 1 && copy <= 3 ? titles[copy - 1] : none;
}

// Common shape for a customer taken either from a delivery slip header or from the customer
// record, so dlvHead serves both prints.
struct DlvCustomer {
    Currency no;
    QString name, email, tel, hp, juso;
};

// Frame steps 1 to 5 of one copy: title, date and time, slip number, customer, total lines.
QString dlvHead(int copy, int year, int mon, int day, const QString& time8, const QString& slipNo,
                const DlvCustomer& given, const QString& total)
{
    // The texts are cleaned once here, and everything below uses cst, not given; the number needs
    // no cleaning.
    const DlvCustomer cst{given.no,
                          StrPrintable(given.name),
                          StrPrintable(given.email),
                          StrPrintable(given.tel),
                          StrPrintable(given.hp),
                          StrPrintable(given.juso)};
    // Month and day are not padded: 5 March 2024 prints as "2024년 3월 5일".
    const QString date = QStringLiteral("%1년 %2월 %3일").arg(year).arg(mon).arg(day);
    // Date and time take 21 columns each and fill the 42 of a line. Each wide-on is matched by a
    // wide-off before normal text follows, or the rest of the slip would print wide.
    return gsPrnWideOn + copyTitle(copy) + gsPrnCrLf + gsPrnWideOff + PrnSepLine() +
           StrPadRightH(StrLeftH(date, 21), 21) + StrPadLeftH(time8, 21) + gsPrnCrLf + PrnSepLine() +
           PrnLine(QStringLiteral("전 표 번 호: ") + slipNo) +
           PrnLine(QStringLiteral("고 객 번 호: ") + CurToStrZ(1, 0, cst.no)) +
           PrnLine(QStringLiteral("성명 (상호): ") + cst.name +
                   (cst.email.isEmpty() ? QString() : u'(' + cst.email + u')')) +
           PrnLine(QStringLiteral("전 화 번 호: ") + cst.tel) + PrnLine(QStringLiteral("핸  드   폰: ") + cst.hp) +
           PrnLine(QStringLiteral("주       소: ") + gsPrnWideOn + cst.juso + gsPrnWideOff) + gsPrnWideOn +
           QStringLiteral("합 계: ") + StrPadLeftH(total, 12) + u'원' + gsPrnCrLf + gsPrnWideOff +
           PrnLine(QStringLiteral("지 불 여 부: 완불,미불") + StrSpace(18) + u'원');
}

// Frame step 7: the shop line and sep.
QString dlvShopLine()
{
    // Each half is cut to 21 columns before it is padded, because a long shop name or phone number
    // would otherwise push the line past 42.
    return StrPadRightH(StrLeftH(StrPrintable(ComCodeBuf.GsComName), 21), 21) +
           StrPadLeftH(StrLeftH(QStringLiteral("Tel. ") + StrPrintable(ComCodeBuf.GsComTel), 21), 21) + gsPrnCrLf +
           PrnSepLine();
}

QString dlvContents(int copy, const QList<PrnGoods>& goods, bool heldSource)
{
    // The remark after the heading is printed only for a slip made from a held slip, source kind 2
    // in PrnDlvSlipText.
    QString text = PrnSepLine() + gsPrnWideOn + QStringLiteral("내용: ") +
                   (heldSource ? QStringLiteral("카드미수") : QString()) + gsPrnCrLf + gsPrnWideOff;
    // Each goods item takes two wide lines: the name in 21 columns, then the size in 10 and the
    // quantity in 11, again 21.
    for (const PrnGoods& g : goods)
        text += gsPrnWideOn + StrPadRightH(StrLeftH(g.name, 21), 21) + gsPrnCrLf +
                StrPadRightH(StrTrim(StrLeftH(g.kyg, 10)), 10) + StrPadLeftH(PrnMoney(g.qty), 11) + gsPrnCrLf +
                gsPrnWideOff;
    // Fills the section up to the height of six items at two lines each: four items leave 2 × (6 −
    // 4) = 4 blank lines, none leave 12. The second copy is not filled, and longer lists are not
    // cut.
    if (copy != 2 && goods.size() < 6)
        text += gsPrnCrLf.repeated(2 * (6 - goods.size()));
    return text;
}

// The goods of the slip a delivery slip was made from, read without disturbing the buffers of
// that kind (empty when it is not found).
QList<PrnGoods> dlvSourceGoods(const TBdlChitCs& b)
{
    // Kind 0 has no source slip, so the delivery slip's own goods are returned without a read or a
    // guard.
    switch (b.GiBctBdlSelt) {
    case 0:
        return PrnGoodsOf(BdlGodsCsBuf);
    case 1: {
        // The list is built from the freshly read buffer before keep is destroyed and puts the old
        // contents back, so the result must be a list of its own and not refer to the buffer. The
        // counts are kept with the buffers so that they still agree afterwards.
        const PrnBufferKeep keep(PanChitCsBuf, PanGodsCsBuf, PanChitCsCount, PanGodsCsCount);
        return ReadPanSlip(b.GsBctBdlDate, b.GoBctBdlChtNo, PanSlipJournal, PanChitCsFilter::All) == 1
                   ? PrnGoodsOf(PanGodsCsBuf)
                   : QList<PrnGoods>();
    }
    case 2: {
        const PrnBufferKeep keep(WatChitCsBuf, WatGodsCsBuf, WatChitCsCount, WatGodsCsCount);
        return ReadWatSlip(b.GsBctBdlDate, b.GoBctBdlChtNo) == 1 ? PrnGoodsOf(WatGodsCsBuf) : QList<PrnGoods>();
    }
    case 3: {
        const PrnBufferKeep keep(PrtChitCsBuf, PrtGodsCsBuf, PrtChitCsCount, PrtGodsCsCount);
        return ReadPrtSlip(b.GsBctBdlDate, b.GoBctBdlChtNo) == 1 ? PrnGoodsOf(PrtGodsCsBuf) : QList<PrnGoods>();
    }
    default:
        return {};
    }
}

QString dlvSourceList(const QList<PrnGoods>& goods)
{
    QString text;
    for (const PrnGoods& g : goods) {
        const QString kyg = StrTrim(StrLeftH(g.kyg, 10));
        // Name and size share 21 columns: a size of 4 columns leaves the name 20 − 4 = 16, plus
        // one space. The size is limited to 10, so at least 10 columns remain for the name.
        const QString name = kyg.isEmpty() ? StrLeftH(g.name, 21) : StrLeftH(g.name, 20 - StrLenH(kyg)) + u' ' + kyg;
        // The columns are 21 + 5 + 7 + 9 = 42, a full line.
        text += StrPadRightH(name, 21) + StrPadLeftH(PrnMoney(g.qty), 5) + StrPadLeftH(PrnMoney(g.price), 7) +
                StrPadLeftH(PrnMoney(g.amount), 9) + gsPrnCrLf;
    }
    return text;
}

QString dlvSourceBarcode(const TBdlChitCs& b)
{
    // The kind in the number must match the source slip, or the barcode would point to another
    // kind's slip. A sale's number also takes the total, here that of the delivery slip.
    switch (b.GiBctBdlSelt) {
    case 1:
        return PrnBarcodeBlock(SaleSlipIdNo(b.GsBctBdlDate, b.GoBctBdlChtNo, b.GcBctHab), {});
    case 2:
        return PrnBarcodeBlock(SlipIdNo13(b.GsBctBdlDate, b.GoBctBdlChtNo, PrnKindHeld), {});
    case 3:
        return PrnBarcodeBlock(SlipIdNo13(b.GsBctBdlDate, b.GoBctBdlChtNo, PrnKindScreen), {});
    default:
        return {};
    }
}

// ---------------------------------------------------------------- screen and held goods prints

struct GoodsSlip {
    QString title;
    // Goes into the barcode number and tells screen and held slips with the same date and number
    // apart.
    PrnSlipKind kind;
    QString date;
    QString time;
    int number = 0;
    QList<PrnGoods> goods;
};

QString goodsSlipText(const GoodsSlip& s, int mode)
{
    // gsPrnText is rebuilt from scratch, and t refers to it, so the text stays in the global after
    // the call.
    gsPrnText.clear();
    QString& t = gsPrnText;
    t += PrnLine(s.title) + PrnShopTitle() + PrnShopHeader(s.date, s.time, s.number) + PrnSepLine();
    PrnGoodsTotals totals;
    // Called without discount lines, since the regular price is filled for sale slips only. It
    // also sums totals, which the tax block in the next statement needs.
    t += PrnGoodsList(s.goods, false, totals);
    t += PrnSepLine() + PrnTaxBlock(totals) + PrnFootnotes() + PrnCashierLine(mode, {});
    t += PrnSepLine() + PrnFooterTexts() + gsPrnCrLf;
    // The bar globals are set for this slip too, and the label is cleared so that none is left
    // over from an earlier sale receipt.
    gsPrnBarId = SlipIdNo13(s.date, s.number, s.kind);
    gsPrnBarLabel.clear();
    t += PrnBarcodeBlock(gsPrnBarId, {}) + PrnSlipEnd();
    return t;
}

}  // namespace

// ---------------------------------------------------------------- cash receipt and points

QString PrnCashReceiptText(int mode, const std::optional<SaleReturnSeen>& returned)
{
    const TPanMoneyCs& m = PanMoneyCsBuf;
    // The whole text is one expression assigned to gsPrnText, so nothing has to be cleared first.
    // The sale reference gets a day prefix when the sale's date differs from the receipt's, and a
    // return line, if there is one, follows it directly.
    gsPrnText =
        u' ' + gsPrnWideOn +
        (m.GiPmoSaupChk == 0 ? QStringLiteral("[소비자용현금영수증]") : QStringLiteral("[사업자용현금영수증]")) +
        gsPrnCrLf + gsPrnWideOff + PrnShopTitle() + PrnShopHeader(m.GsPmoDate, m.GsPmoWrtTime, m.GoPmoNo) +
        PrnSepLine() + PrnLabelLine(QStringLiteral("밴 사 제 출 : "), VanNameText()) +
        PrnLabelLine(QStringLiteral("단말기 번호 : "), m.GsPmoDanNo) +
        PrnLabelLine(QStringLiteral("회 원 번 호 : "), m.GsPmoCardNo) +
        PrnLabelLine(QStringLiteral("거 래 일 자 : "), m.GsPmoCmitDate) +
        PrnLabelLine(QStringLiteral("승 인 번 호 : "), m.GsPmoCmitNo) +
        PrnLabelMoney(QStringLiteral("승 인 금 액 : "), m.GcPmoMoney) + PrnSepLine() +
        slipRef(m.GsPmoChtDate, m.GsPmoDate, m.GoPmoChtNo) +
        (returned ? PrnReturnReference(giSetPosNo, *returned) : QString()) + PrnSepLine() + PrnCashierLine(mode, {}) +
        PrnSlipEnd();
    return gsPrnText;
}

void PrintCashReceipt(const QString& date, int number, int mode)
{
    if (!PrnOperationAllowed(mode))
        return;
    // Only mode 1 reads the journal; in other modes the caller must have loaded PanMoneyCsBuf.
    if (mode == 1 && ReadPanMoneySlip(date, number, 0) != 1)
        return;
    TPanMoneyCs& m = PanMoneyCsBuf;
    PrnRefreshCustomer(m.GcPmoCstKey,
                       {m.GcPmoCstNo, m.GsPmoCstName, m.GsPmoCstJuso, m.GsPmoCstTel, m.GsPmoCstHp, m.GsPmoCstEmail});
    // A reissued receipt of a sale returned at any counter names that return: the return cancelled it.
    std::optional<SaleReturnSeen> returned;
    // Only a reissue with a positive amount and a linked sale number is looked up; a cancelling
    // receipt with a negative amount is not. A failed look-up still prints the receipt, with the
    // unknown line.
    if (mode == 1 && m.GcPmoMoney > Currency() && m.GoPmoChtNo != 0)
        returned = ReissueReturn([&m] { return ReturnOfJournalSale(m.GsPmoChtDate, m.GoPmoChtNo); });
    PrnSend(PrnCashReceiptText(mode, returned));
}

void PrintPointSlip(Currency previous, Currency added, Currency current)
{
    if (!PrnOperationAllowed(0))
        return;
    // Customer and sale number come from CstCodeBuf and PanChitCsBuf, which the caller must have
    // filled. The three point figures are printed as given and not checked against each other.
    gsPrnText = u' ' + gsPrnWideOn + QStringLiteral("[고객점수추가영수증]") + gsPrnCrLf + gsPrnWideOff +
                PrnShopTitle() + PrnSepLine() +
                PrnLabelLine(QStringLiteral("고 객 번 호 : "), CurToStrZ(0, 0, CstCodeBuf.GcCcdNo)) +
                PrnLabelLine(QStringLiteral("고 객 성 명 : "), StrLeftH(CstCodeBuf.GsCcdName, 28)) +
                PrnLabelMoney(QStringLiteral("이 전 점 수 : "), previous) +
                PrnLabelMoney(QStringLiteral("추 가 점 수 : "), added) +
                PrnLabelMoney(QStringLiteral("현 재 점 수 : "), current) + PrnSepLine() +
                slipRef(PanChitCsBuf.GsPctDate, gsWorkDate, PanChitCsBuf.GoPctChtNo) + PrnSepLine() +
                PrnCashierLine(0, {}) + PrnSlipEnd();
    PrnSend(gsPrnText);
}

// ---------------------------------------------------------------- delivery slips

QString PrnDlvSlipText(int mode)
{
    const TBdlChitCs& b = BdlChitCsBuf;
    gsPrnText.clear();
    // With no copies set the text is empty, and gsPrnText has already been cleared, so no earlier
    // slip is left in it.
    if (giBadalPrintSu <= 0)
        return gsPrnText;
    QString slipNo = LngToStr6(b.GoBctChtNo, 0);
    // The range test protects the array index below. Delivery slip 7 made from held slip 12 of the
    // same day gets " (대기:12)" after its number; other kinds add nothing.
    if (b.GiBctBdlSelt >= 1 && b.GiBctBdlSelt <= 3) {
        static const QString sources[] = {QStringLiteral(" (판매:"), QStringLiteral(" (대기:"),
                                          QStringLiteral(" (화면:")};
        slipNo += sources[b.GiBctBdlSelt - 1] + PrnDayPrefix(b.GsBctBdlDate, b.GsBctDate) +
                  QString::number(b.GoBctBdlChtNo) + u')';
    }
    const DlvCustomer cst{b.GcBctCstNo, b.GsBctCstName, b.GsBctCstEmail, b.GsBctCstTel, b.GsBctCstHp, b.GsBctCstJuso};
    // Taken once ahead of the loop, as the goods are the same on every copy.
    const QList<PrnGoods> goods = PrnGoodsOf(BdlGodsCsBuf);
    for (int copy = 1; copy <= giBadalPrintSu; ++copy) {
        QString& t = gsPrnText;
        t += dlvHead(copy, b.GiBctYear, b.GiBctMon, b.GiBctDay, Time6To8(b.GsBctWrtTime), slipNo, cst,
                     PrnMoney(b.GcBctHab));
        t += dlvContents(copy, goods, b.GiBctBdlSelt == 2) + PrnSepLine() + dlvShopLine() + PrnCashierLine(mode, {});
        // The source goods are listed on the first copy only, so the source slip is read once per
        // print.
        if (copy == 1)
            t += gsPrnCrLf + dlvSourceList(dlvSourceGoods(b));
        t += gsPrnCrLf;
        // The barcodes belong to the third copy: the delivery slip's own, then the source slip's
        // if it has one. With fewer than three copies set, none is printed.
        if (copy == 3)
            t += PrnBarcodeBlock(SlipIdNo13(b.GsBctDate, b.GoBctChtNo, PrnKindDelivery), {}) + dlvSourceBarcode(b);
        else
            t += gsPrnCrLf;
        t += PrnSlipEnd();
    }
    return gsPrnText;
}

void PrintDlvSlip(const QString& date, int number, int mode)
{
    if (!PrnOperationAllowed(mode))
        return;
    if (mode == 1 && ReadBdlSlip(date, number) != 1)
        return;
    TBdlChitCs& b = BdlChitCsBuf;
    // Must come after the reload and before the layout, because PrnDlvSlipText reads the customer
    // from this same buffer.
    PrnRefreshCustomer(b.GcBctCstKey,
                       {b.GcBctCstNo, b.GsBctCstName, b.GsBctCstJuso, b.GsBctCstTel, b.GsBctCstHp, b.GsBctCstEmail});
    PrnSend(PrnDlvSlipText(mode));
}

void PrintCstDlvSlip()
{
    if (!PrnOperationAllowed(0, true))
        return;
    gsPrnText.clear();
    const TCstCode& c = CstCodeBuf;
    const DlvCustomer cst{c.GcCcdNo, c.GsCcdName, c.GsCcdEmail, c.GsCcdTel, c.GsCcdHp, c.GsCcdJuso};
    for (int copy = 1; copy <= giBadalPrintSu; ++copy) {
        QString& t = gsPrnText;
        // Slip number and total are passed empty, so their labels print with no value; date and
        // time are the working ones, as no slip exists here.
        t += dlvHead(copy, giWorkYear, giWorkMon, giWorkDay, Time6To8(gsWorkTime), {}, cst, {});
        // The second copy has no contents section at all. The others get 12 blank lines, the same
        // room dlvContents gives an empty list.
        if (copy != 2)
            t += PrnSepLine() + gsPrnWideOn + QStringLiteral("내용: ") + gsPrnCrLf + gsPrnWideOff +
                 gsPrnCrLf.repeated(12);
        t += PrnSepLine() + dlvShopLine() + PrnCashierLine(0, {}) + PrnSlipEnd();
    }
    PrnSend(gsPrnText);
}

// ---------------------------------------------------------------- screen and held goods prints

void PrintPrtSlip(const QString& date, int number, int mode)
{
    if (!PrnOperationAllowed(mode))
        return;
    if (mode == 1 && ReadPrtSlip(date, number) != 1)
        return;
    TPrtChitCs& h = PrtChitCsBuf;
    // Updates the shared header only: goodsSlipText is not given the customer fields and prints
    // none.
    PrnRefreshCustomer(h.GcPrtCstKey,
                       {h.GcPrtCstNo, h.GsPrtCstName, h.GsPrtCstJuso, h.GsPrtCstTel, h.GsPrtCstHp, h.GsPrtCstEmail});
    PrnSend(goodsSlipText({QStringLiteral("[화 면 상 품 인 쇄]"), PrnKindScreen, h.GsPrtDate, h.GsPrtWrtTime,
                           h.GoPrtChtNo, PrnGoodsOf(PrtGodsCsBuf)},
                          mode));
}

void PrintWatSlip(const QString& date, int number, int mode)
{
    if (!PrnOperationAllowed(mode))
        return;
    if (mode == 1 && ReadWatSlip(date, number) != 1)
        return;
    TWatChitCs& h = WatChitCsBuf;
    PrnRefreshCustomer(h.GcWctCstKey,
                       {h.GcWctCstNo, h.GsWctCstName, h.GsWctCstJuso, h.GsWctCstTel, h.GsWctCstHp, h.GsWctCstEmail});
    // Same layout as the screen print; the title, the kind and the source of the goods make the
    // difference. The goods list is copied out of the buffer when the argument is built.
    PrnSend(goodsSlipText({QStringLiteral("[대 기 상 품 인 쇄]"), PrnKindHeld, h.GsWctDate, h.GsWctWrtTime,
                           h.GoWctChtNo, PrnGoodsOf(WatGodsCsBuf)},
                          mode));
}
