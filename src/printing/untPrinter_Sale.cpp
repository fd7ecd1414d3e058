/*
 * Builds the sale receipt as one string from the global sale buffers and sends it to the printer.
 * PrintReceipt runs the gate, reloads the slip for mode 1, refreshes the customer and partner
 * fields, looks for a return, and only then has PrnSaleReceiptText lay out the text, so that order
 * decides what is printed. The layout goes into gsPrnText, while the card and points blocks are
 * also kept in gsPrnCardText and gsPrnPointText, because the slips that follow in the same send
 * repeat them. An issue date changes the header date and drops the linked references, the card
 * blocks and the following slips.
 */
#include "printing/untPrinter_Sale.h"

#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "printing/untPrinter_Goods.h"
#include "records/untCdeType_Partner.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <array>

namespace {

// A zero amount gives an empty string, so a payment kind that was not used takes no line; negative
// amounts of a return still print.
QString labelIfSet(const QString& l, Currency v) { return v.isZero() ? QString() : PrnLabelMoney(l, v); }

// Empties gsPanHelpPrtDate when the print ends, however it ends.
struct IssueDateConsumed {
    IssueDateConsumed() = default;
    IssueDateConsumed(const IssueDateConsumed&) = delete;
    IssueDateConsumed& operator=(const IssueDateConsumed&) = delete;
    ~IssueDateConsumed() { gsPanHelpPrtDate.clear(); }
};

// One of the three numbered card field sets of a slip header, brought into a common shape so that
// cardBlocks can loop over them.
struct CardSlot {
    Currency amount;
    QString cardNo, gubun, cmitNo, cmitDate, comName, gamyNo, danNo, msg2, msg3;
};

std::array<CardSlot, 3> cardSlots(const TPanChitCs& c)
{
    // The values are matched to CardSlot by position, so the order here must follow its member
    // order; all but the first are QString, and a swapped pair would still compile.
    return {{{c.GcPctCard1, c.GsPctCardNo1, c.GsPctCdGubun1, c.GsPctCmitNo1, c.GsPctCmitDate1, c.GsPctCdComName1,
              c.GsPctGamyNo1, c.GsPctDanNo1, c.GsPctCard1Msg2, c.GsPctCard1Msg3},
             {c.GcPctCard2, c.GsPctCardNo2, c.GsPctCdGubun2, c.GsPctCmitNo2, c.GsPctCmitDate2, c.GsPctCdComName2,
              c.GsPctGamyNo2, c.GsPctDanNo2, c.GsPctCard2Msg2, c.GsPctCard2Msg3},
             {c.GcPctCard3, c.GsPctCardNo3, c.GsPctCdGubun3, c.GsPctCmitNo3, c.GsPctCmitDate3, c.GsPctCdComName3,
              c.GsPctGamyNo3, c.GsPctDanNo3, c.GsPctCard3Msg2, c.GsPctCard3Msg3}}};
}

// The card approval blocks; keyIn tells whether one of them was entered by hand.
QString cardBlocks(const TPanChitCs& c, bool& keyIn)
{
    QString text;
    for (const CardSlot& s : cardSlots(c)) {
        // The amount alone decides whether a slot was used. A negative amount is not zero and
        // keeps its block.
        if (s.amount.isZero())
            continue;
        // keyIn is only ever set to true here, so the caller has to start it at false; one such
        // slot among the three is enough.
        if (s.gamyNo == QStringLiteral("KeyIn"))
            keyIn = true;
        // The instalment field "00" prints as a single payment; another value is taken as it
        // stands, so "03" prints as "03개월".
        text += PrnSepLine() + PrnLabelLine(QStringLiteral("밴 사 제 출 : "), VanNameText()) +
                PrnLabelLine(QStringLiteral("단말기 번호 : "), s.danNo) +
                PrnLabelLine(QStringLiteral("승 인 카 드 : "), s.comName) +
                PrnLabelLine(QStringLiteral("카 드 번 호 : "), s.cardNo) +
                PrnLabelLine(QStringLiteral("거 래 구 분 : "), s.gubun == QStringLiteral("00")
                                                                   ? QStringLiteral("일시불")
                                                                   : s.gubun + QStringLiteral("개월")) +
                PrnLabelLine(QStringLiteral("승 인 일 자 : "), s.cmitDate) +
                PrnLabelLine(QStringLiteral("승 인 번 호 : "), s.cmitNo) +
                PrnLabelLine(QStringLiteral("가맹점 번호 : "), s.gamyNo) +
                PrnLabelMoney(QStringLiteral("승 인 금 액 : "), s.amount);
        // The extra separator appears only when at least one message has text, and an empty
        // message leaves no blank line.
        if (!(s.msg2 + s.msg3).isEmpty()) {
            text += PrnSepLine();
            for (const QString& m : {s.msg2, s.msg3})
                if (!m.isEmpty())
                    text += PrnLine(StrPrintable(m));
        }
    }
    return text;
}

QString pointsBlock(const TPanChitCs& c)
{
    // The previous and current points depend on this flag being 1. The previous figure is not
    // stored but derived: with 1,200 points now and 200 added, it prints 1,000.
    const bool online = c.GiPctOnLineChk == 1;
    QString text = PrnSepLine() + PrnLabelLine(QStringLiteral("고 객 번 호 : "), CurToStrZ(0, 0, c.GcPctCstNo)) +
                   PrnLabelLine(QStringLiteral("고 객 성 명 : "), StrLeftH(c.GsPctCstName, 28));
    if (online)
        text += PrnLabelMoney(QStringLiteral("이 전 점 수 : "), c.GcPctCstNPnt - c.GcPctCstAddPnt);
    text += PrnLabelMoney(QStringLiteral("추 가 점 수 : "), c.GcPctCstAddPnt);
    // Appends a line to text, captured by reference, when last is not zero. The value string is
    // already built by then, so last must be the figure that decides, not the formatted text.
    const auto bracketed = [&](const QString& l, const QString& value, Currency last) {
        if (!last.isZero())
            text += PrnLabelLine(l, value);
    };
    bracketed(QStringLiteral("판매점수(+) : "), u'(' + PrnMoney(c.GcPctCstAddGdsPnt) + u')', c.GcPctCstAddGdsPnt);
    // The points used decide whether the line prints, while the won amount comes first: 500 points
    // worth 500 won print as "￦500 (500)".
    bracketed(QStringLiteral("사용점수(-) : "),
              QStringLiteral("￦") + PrnMoney(c.GcPctCstPntToMoney) + u' ' + u'(' + PrnMoney(c.GcPctCstMoneySubPnt) +
                  u')',
              c.GcPctCstMoneySubPnt);
    bracketed(QStringLiteral("잔돈점수(+) : "),
              QStringLiteral("￦") + PrnMoney(c.GcPctCstCoinToMoney) + QStringLiteral(" (") +
                  PrnMoney(c.GcPctCstCoinAddPnt) + u')',
              c.GcPctCstCoinAddPnt);
    bracketed(QStringLiteral("상품점수{+} : "), u'{' + PrnMoney(c.GcPctCstPntUpAdd) + u'}', c.GcPctCstPntUpAdd);
    bracketed(QStringLiteral("판매할증{+} : "), u'{' + PrnMoney(c.GcPctCstPntUpMulti) + u'}', c.GcPctCstPntUpMulti);
    bracketed(QStringLiteral("추가점수{+} : "), u'{' + PrnMoney(c.GcPctCstPntUpCnt) + u'}', c.GcPctCstPntUpCnt);
    if (online) {
        text += PrnLabelMoney(QStringLiteral("현 재 점 수 : "), c.GcPctCstNPnt);
        if (!c.GcPctCstUseAblePntWon.isZero())
            text += PrnLabelLine(QStringLiteral("사용 가능액 : "),
                                 QStringLiteral("￦") + PrnMoney(c.GcPctCstUseAblePntWon));
    }
    return text;
}

QString partnerBlock(const TPanChitCs& c)
{
    // The partner's number and name are those PrintReceipt has just put into the header; called on
    // other terms, this prints whatever the buffer holds.
    QString text = PrnSepLine() + PrnLabelLine(QStringLiteral("거래처 번호 : "), QString::number(c.GoPctTrsNo)) +
                   PrnLabelLine(QStringLiteral("거 래 처 명 : "), StrLeftH(c.GsPctTrsName, 28)) +
                   PrnLabelMoney(QStringLiteral("전 일 잔 액 : "), c.GcPctTrsYMisu);
    if (c.GiPctOnLineChk == 1)
        text += PrnLabelMoney(QStringLiteral("이 전 잔 액 : "), c.GcPctTrsCMisu) +
                PrnLabelMoney(QStringLiteral("현 재 잔 액 : "), c.GcPctTrsNMisu);
    return text;
}

QString references(const TPanChitCs& c)
{
    QString text;
    if (c.GiPctSss6 != 0) {
        // The linked slip's date is held as an integer and becomes eight digits again, the form
        // PrnDayPrefix compares with the work date. 20240305 printed on a later day gives the
        // prefix "240305-".
        const QString linkedDate = QStringLiteral("%1").arg(c.GiPctSss7, 8, 10, QChar(u'0'));
        // The sign of the total picks the label: a total of zero or more is a sale, so the linked
        // slip is its return; a negative one is a return, so the link is the sale.
        text += PrnSepLine() + PrnLine((c.GcPctHab >= Currency() ? QStringLiteral("반 품 전 표 : ")
                                                                 : QStringLiteral("판 매 전 표 : ")) +
                                       PrnDayPrefix(linkedDate, gsWorkDate) + QString::number(c.GiPctSss6));
    }
    // Only the first seven characters of the identifying number are printed, followed by four
    // asterisks. The field is the same one cardSlots reads as the third card's terminal number.
    if (c.GoPctMoneyBillNo != 0)
        text +=
            PrnSepLine() + PrnLine(QStringLiteral("현 금 영 수 : ") + PrnDayPrefix(c.GsPctMoneyBillDate, c.GsPctDate) +
                                   QString::number(c.GoPctMoneyBillNo) + QStringLiteral(" - ") +
                                   StrPrintable(c.GsPctDanNo3.left(7)) + QStringLiteral("****"));
    return text;
}

// A slip that follows the receipt in the same send: the card-sale slip or the points-use slip.
QString followingSlip(const TPanChitCs& c, int mode, const QString& title, const QString& body)
{
    // The body is expected to open with its own separator, as the card and points blocks do. The
    // header takes the slip's own date, which fits because these slips are added only when there
    // is no issue date.
    return gsPrnWideOn + title + gsPrnCrLf + gsPrnWideOff + PrnShopTitle() +
           PrnShopHeader(c.GsPctDate, c.GsPctWrtTime, c.GoPctChtNo) + body + PrnSepLine() +
           PrnLine(QStringLiteral("판 매 전 표 : ") + QString::number(c.GoPctChtNo)) + PrnSepLine() +
           PrnCashierLine(mode, {}) + PrnSlipEnd();
}

}  // namespace

std::optional<SaleReturnSeen> ReissueReturn(const std::function<std::optional<SaleReturnSeen>()>& lookUp)
{
    try {
        // The optional is passed through unchanged: empty means that the look-up ran and found no
        // return.
        return lookUp();
    } catch (const std::exception&) {
        platform::logCaughtError("looking for a return of the sale whose slip is reissued");
        // A failed look-up must not come back as an empty optional, since that would read as "not
        // returned"; the engaged value makes PrnReturnReference print its unknown line.
        return SaleReturnSeen{};
    }
}

QString PrnReturnReference(int salePosNo, const SaleReturnSeen& r)
{
    // Counter 0 marks the failed look-up, so this test comes before the other fields are used.
    if (r.posNo == 0)
        return PrnSepLine() + PrnLine(ReissueReturnUnknownLine);
    const QString slip =
        r.chtNo != 0 ? PrnDayPrefix(r.date, gsWorkDate) + QString::number(r.chtNo) : StrMid(r.date, 3, 6);
    // The counter is named only when it differs from the sale's: a sale of counter 1 returned at
    // counter 3 gets " [3번 계산대]", one returned at counter 1 gets nothing.
    const QString counter = r.posNo != salePosNo ? QStringLiteral(" [%1번 계산대]").arg(r.posNo) : QString();
    return PrnSepLine() + PrnLine(QStringLiteral("반 품 전 표 : ") + slip + counter);
}

QString PrnSaleReceiptText(int mode, const QString& issueDate, const std::optional<SaleReturnSeen>& returned)
{
    const TPanChitCs& c = PanChitCsBuf;
    const bool issued = !issueDate.isEmpty();
    gsPrnText.clear();
    gsPrnCardText.clear();
    gsPrnPointText.clear();
    // t is the global itself, so each append below changes gsPrnText, and nothing called on the
    // way may clear it. The caller gets a copy of the finished text.
    QString& t = gsPrnText;

    if (mode == 1)
        t += PrnLine(QStringLiteral("[재 발 행 영 수 증]"));
    // The credit sale title wins over the credit deposit title, so at most one of the two is
    // printed; the cash receipt titles below exclude each other in the same way.
    if (!c.GcPctOisang.isZero())
        t += PrnLine(QStringLiteral("[외 상 판 매 전 표]"));
    else if (c.GiPctSss10 == 1)
        t += PrnLine(QStringLiteral("[외 상 입 금 전 표]"));
    if (c.GoPctMoneyBillNo != 0)
        t += PrnLine(QStringLiteral("[현 금 영 수 전 표]"));
    else if (c.GiPctSss8 != 0)
        t += PrnLine(QStringLiteral("[현 금 영 수 취 소]:") + QString::number(c.GiPctSss8));
    t += PrnShopTitle();
    t += PrnShopHeader(issued ? issueDate : c.GsPctDate, c.GsPctWrtTime, c.GoPctChtNo);
    if (!(PosPrnHead1 + PosPrnHead2 + PosPrnHead3).isEmpty()) {
        t += PrnSepLine() + gsPrnWideOn;
        for (const QString* head : {&PosPrnHead1, &PosPrnHead2, &PosPrnHead3})
            if (!head->isEmpty())
                t += PrnLine(StrPrintable(*head));
        t += gsPrnWideOff;
    }
    t += PrnSepLine();

    PrnGoodsTotals totals;
    // PrnGoodsList fills totals while it builds the lines, so it has to run in a statement before
    // PrnTaxBlock reads them.
    t += PrnGoodsList(PrnGoodsOf(PanGodsCsBuf), true, totals);
    t += PrnSepLine() + PrnTaxBlock(totals);

    t += labelIfSet(QStringLiteral("현 금 금 액 : "), c.GcPctMoney) +
         labelIfSet(QStringLiteral(">자사상품권 : "), c.GcPctJaSangpum) +
         labelIfSet(QStringLiteral(">타사상품권 : "), c.GcPctTaSangpum) +
         labelIfSet(QStringLiteral("카 드 금 액 : "), c.GcPctCard) +
         labelIfSet(QStringLiteral("외 상 판 매 : "), c.GcPctOisang) +
         labelIfSet(QStringLiteral("사 내 소 비 : "), c.GcPctCSobi);
    // Both lines print when either amount is set, so a sale paid with the exact sum still shows
    // its change as 0.
    if (!c.GcPctRGum.isZero() || !c.GcPctCGum.isZero())
        t += PrnSepLine() + PrnLabelMoney(QStringLiteral("받 은 금 액 : "), c.GcPctRGum) +
             PrnLabelMoney(QStringLiteral("거 스 름 돈 : "), c.GcPctCGum);
    if (!c.GcPctCstKey.isZero()) {
        gsPrnPointText = pointsBlock(c);
        t += gsPrnPointText;
    }
    if (!c.GcPctTrsKey.isZero())
        t += partnerBlock(c);

    bool keyIn = false;
    // Placed outside the test on the issue date, so the return is named even where references() is
    // left out.
    if (returned)
        t += PrnReturnReference(c.GiPctPosNo, *returned);
    // Under an issue date gsPrnCardText stays empty and keyIn stays false.
    if (!issued) {
        t += references(c);
        gsPrnCardText = cardBlocks(c, keyIn);
        t += gsPrnCardText;
    }

    t += PrnFootnotes();
    t += PrnCashierLine(mode, issueDate);
    if (c.GiPctOnLineChk == 2)
        t += PrnLine(QStringLiteral("오프라인에서 계산한 영수증"));
    if (c.GiPctPosNo != giSetPosNo)
        t += PrnLine(QStringLiteral("전표기록 계산대 번호 : ") + QString::number(c.GiPctPosNo));
    if (const QString footers = PrnFooterTexts(); !footers.isEmpty())
        t += PrnSepLine() + footers;
    t += gsPrnCrLf;

    // The barcode carries the slip's own date even under an issue date, so it still identifies the
    // recorded slip. The label then shows the number formed with the issue date, marked with "*".
    gsPrnBarId = SaleSlipIdNo(c.GsPctDate, c.GoPctChtNo, c.GcPctHab);
    gsPrnBarLabel = issued ? SaleSlipIdNo(issueDate, c.GoPctChtNo, c.GcPctHab) + u'*' : QString();
    t += PrnBarcodeBlock(gsPrnBarId, gsPrnBarLabel) + PrnSlipEnd();

    if (!issued) {
        // The card slip needs a card amount and either PosCardCnt at 0 or an approval marked
        // "KeyIn"; otherwise the blocks in the receipt are the only card text.
        if (!c.GcPctCard.isZero() && (PosCardCnt == 0 || keyIn))
            t += followingSlip(c, mode, QStringLiteral("  [카드 매출 전표]"), gsPrnCardText);
        if (!c.GcPctCstMoneySubPnt.isZero())
            t += followingSlip(c, mode, QStringLiteral("  [고객 점수 사용]"), gsPrnPointText);
    }
    return t;
}

void PrintReceipt(const QString& date, int number, int mode)
{
    // Declared ahead of the first return, so a refused print or a slip not found also uses up the
    // issue date; the copy below keeps the value for this call.
    const IssueDateConsumed consumed;
    const QString issueDate = gsPanHelpPrtDate;
    if (!PrnOperationAllowed(mode))
        return;
    if (mode == 1 && ReadPanSlip(date, number, PanSlipJournal, PanChitCsFilter::All) != 1)
        return;
    TPanChitCs& c = PanChitCsBuf;
    // Overwrites the customer fields in the shared header buffer, so it must follow the reload and
    // precede the layout.
    PrnRefreshCustomer(c.GcPctCstKey,
                       {c.GcPctCstNo, c.GsPctCstName, c.GsPctCstJuso, c.GsPctCstTel, c.GsPctCstHp, c.GsPctCstEmail});
    ReadTrsName(c.GcPctTrsKey);
    c.GoPctTrsNo = giTrsNo;
    c.GsPctTrsName = gsTrsName;
    // Mode 2 turns into 1 only here, after the gate has seen the real mode and the reload has been
    // skipped. From here on both count as a reissue.
    if (mode == 2)
        mode = 1;
    // A reissue of a sale whose slip does not link its return asks whether it was returned at any
    // counter: such a sale's receipt says so.
    std::optional<SaleReturnSeen> returned;
    // A linked return needs no look-up, as its number and date are in the slip. Without an issue
    // date nothing is set here, because references() already prints that link and it would appear
    // twice.
    if (mode == 1 && c.GcPctHab >= Currency() && c.GiPctSss6 != 0 && !issueDate.isEmpty()) {
        // Under an issue date the slip's references are left out: its return is told all the same.
        returned = SaleReturnSeen{c.GiPctPosNo, QStringLiteral("%1").arg(c.GiPctSss7, 8, 10, QChar(u'0')), c.GiPctSss6};
    } else if (mode == 1 && c.GcPctHab >= Currency() && c.GiPctSss6 == 0) {
        returned = ReissueReturn([&c] { return ReturnOfSaleAnywhere(c); });
    }

    const QString text = PrnSaleReceiptText(mode, issueDate, returned);
    PrnSend(text);
    // The extra copies send the same text again, so they match the first and ask for no second
    // look-up. Any non-zero credit amount counts, also a negative one.
    if (!c.GcPctOisang.isZero()) {
        const int extra = giSetOiPrnSu == 2 ? 1 : (giSetOiPrnSu == 3 ? 2 : 0);
        for (int i = 0; i < extra; ++i)
            PrnSend(text);
    }
}
