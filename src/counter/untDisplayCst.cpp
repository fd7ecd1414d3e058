/*
 * Carries texts and state from the sales screen to the customer display. DspMirrorTick fills
 * gsDspMirror from the screen's labels, and the refresh functions turn the mirror, the sale lines
 * and the flag globals into totals, rows and panels. CollectChangedDspLines must run before
 * DspRowOf, which formats from the display's copy and not from gSaleLines. DspTotalsTick likewise
 * works on the totals of the last mirror tick.
 */
#include "counter/untDisplayCst.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "records/untCdeType_Company.h"

#include <initializer_list>

void ClearDspData()
{
    // giDspShown, giCdpClearOnce and gDspLines keep their values here; ResetDspFlags is the one
    // that zeroes giDspShown.
    gsDspMirror = TDspMirror{};
    giDspCashOn = 0;
    giDspSignPlz = 0;
    giDspSignShown = 0;
    gsDspSignText.clear();
    // The four marks are emptied together with the mirror's totals, so DspTotalsTick sees no
    // change until a tick brings new totals.
    for (QString* t :
         {&gsDspCashTitle,     &gsDspCashChtNo,     &gsDspCashCstName,   &gsDspCashCstBigo,   &gsDspCashTrsName,
          &gsDspCashTrsBigo,   &gsDspCashHab,       &gsDspCashInMoney,   &gsDspCashRecv,      &gsDspCashSend,
          &gsDspCashMoney,     &gsDspCashCard,      &gsDspCashCard2,     &gsDspCashOisang,    &gsDspCashCSobi,
          &gsDspCashJaSang,    &gsDspCashTaSang,    &gsDspCashPoint,     &gsDspCashCoin,      &gsDspCashCardName1,
          &gsDspCashCardGbn1,  &gsDspCashCardDate1, &gsDspCashCardCmit1, &gsDspCashCardName2, &gsDspCashCardGbn2,
          &gsDspCashCardDate2, &gsDspCashCardCmit2, &gsDspCashMnyGbn,    &gsDspCashMnyDate,   &gsDspCashMnyCmit,
          &gsDspCashCstMoney,  &gsCdpMark1,         &gsCdpMark2,         &gsCdpMark3,         &gsCdpMark4})
        t->clear();
    giDspCashCard1 = giDspCashCard2 = giDspCashMny = 0;
    giDspCashMoneyChk = giDspCashPrintNot = 0;
}

void ResetDspFlags()
{
    giDspCashOn = 0;
    giDspSignPlz = 0;
    giDspSignShown = 0;
    giDspShown = 0;
}

QString SdiStatusText()
{
    return QStringLiteral("Korvane 판매관리 Ver 1.0") + QString(45, u' ') + QStringLiteral("Korvane 마트 계산대");
}

void DspMirrorShow(const std::array<QString, 18>& keyCaptions)
{
    TDspMirror& m = gsDspMirror;
    m.title.clear();
    m.status = SdiStatusText();
    m.startDate = QStringLiteral("0000-00-00");
    m.startTime = QStringLiteral("00:00:00");
    m.keyCaptions = keyCaptions;
}

void DspMirrorTitle() { gsDspMirror.title = ComShopLine(); }

void DspMirrorTick(const QString& date, const QString& time, const TDspLabelTexts& labels)
{
    TDspMirror& m = gsDspMirror;
    m.date = date;
    m.time = time;
    // The order is the contract with the caller: labels[4] goes to cstNo, labels[19] to trsNo,
    // labels[31] to goodsName. A new label needs its entry here and a higher DspLabelCount; an
    // entry missing at the end would be a null pointer in the loop below.
    const std::array<QString*, DspLabelCount> entries = {
        &m.totals[0],     &m.totals[1],    &m.totals[2],   &m.totals[3],   &m.cstNo,         &m.cstName,
        &m.cstComp,       &m.cstInfoNo,    &m.cstInfoComp, &m.cstInfoName, &m.cstInfoDegree, &m.cstInfoBarcode,
        &m.cstInfoTele1,  &m.cstInfoTele2, &m.cstInfoJuso, &m.cstInfoBigo, &m.cstInfoPanme,  &m.cstInfoJumsu,
        &m.cstInfoLpDate, &m.trsNo,        &m.trsName,     &m.trsInfo[0],  &m.trsInfo[1],    &m.trsInfo[2],
        &m.trsInfo[3],    &m.trsInfo[4],   &m.trsInfo[5],  &m.trsInfo[6],  &m.trsInfo[7],    &m.trsInfo[8],
        &m.trsInfo[9],    &m.goodsName};
    for (std::size_t i = 0; i < DspLabelCount; ++i)
        *entries[i] = labels[i];
}

QString DspPromotionText()
{
    const auto marked = [](std::initializer_list<const QString*> texts) {
        QString out;
        for (const QString* t : texts)
            if (const QString v = t->trimmed(); !v.isEmpty())
                out += v + QStringLiteral(" ‡ ");
        return out;
    };
    const QString head = marked({&PosPrnHead1, &PosPrnHead2, &PosPrnHead3});
    const QString msg = marked({&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5});
    // With header texts but no footer texts, the two line feeds still end the result.
    return head.isEmpty() ? msg : head + QStringLiteral("\n\n") + msg;
}

std::vector<int> CollectChangedDspLines()
{
    std::vector<int> changed;
    for (int i = 1; i <= SaleLineMax; ++i) {
        const TSaleLine& l = gSaleLines[i];
        TDspLine& d = gDspLines[i];
        // A field left out of this test could change without its row being redrawn. A line cleared
        // in the sale differs from its copy as well, so its row is reported and goes blank.
        if (l.gsLineBarcode == d.gsDspLineBarcode && l.gsLineName == d.gsDspLineName && l.gsLineKyg == d.gsDspLineKyg &&
            l.gcLineSu == d.gcDspLineSu && l.gcLineDanga == d.gcDspLineDanga && l.gcLineHab == d.gcDspLineHab &&
            l.giLineDc == d.giDspLineDc && l.gsLineBigo == d.gsDspLineBigo)
            continue;
        // The values are matched to TDspLine by position, so their order must follow its members.
        // Each field compared above must be copied here, or the line would be reported as changed
        // on every call.
        d = TDspLine{l.gsLineBarcode, l.gsLineName, l.gsLineKyg, l.gcLineSu,
                     l.gcLineDanga,   l.gcLineHab,  l.giLineDc,  l.gsLineBigo};
        changed.push_back(i);
    }
    return changed;
}

TSaleRow DspRowOf(int line)
{
    const TDspLine& d = gDspLines[line];
    TSaleRow row;
    row.text[0] = d.gsDspLineBarcode;
    row.text[1] = d.gsDspLineName;
    row.text[2] = d.gsDspLineKyg;
    row.text[3] = CurToMoneyStr(1, d.gcDspLineSu);
    row.text[4] = CurToMoneyStr(1, d.gcDspLineDanga);
    row.text[5] = CurToMoneyStr(1, d.gcDspLineHab);
    row.text[6] = d.giDspLineDc == 1 ? QStringLiteral("할인") : QString();
    row.text[7] = d.gsDspLineBigo;
    row.scaleCode = IsScaleBarcode(d.gsDspLineBarcode);
    return row;
}

void DspTotalsTick(std::array<QString, 4>& shown)
{
    const std::array<QString, 4>& now = gsDspMirror.totals;
    // The marks are not updated on this path, so once the setting is on, the first comparison is
    // with whatever they held before.
    if (GiSelectCdpClear == 0) {
        shown = now;
        return;
    }
    const std::array<QString*, 4> marks = {&gsCdpMark1, &gsCdpMark2, &gsCdpMark3, &gsCdpMark4};
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i)
        same = same && now[i] == *marks[i];
    // Unchanged totals leave the labels alone, which is what keeps blanked labels blank between
    // changes.
    if (same)
        return;
    // With giCdpClearOnce 1 and a total going from "5,000" to "0", the labels go blank and the
    // flag drops to 0. The next tick finds "0" equal to its mark and leaves them blank; a later
    // "3,000" is shown normally.
    if (giCdpClearOnce == 0) {
        shown = now;
    } else {
        giCdpClearOnce = 0;
        shown = {};
    }
    // Marks are taken over after blanking too. Without that, the next tick would still see a
    // difference, find the flag at 0 and fill the labels again.
    for (std::size_t i = 0; i < 4; ++i)
        *marks[i] = now[i];
}

QString DspCstText(const QString& text, int kind) { return PosCstDisplayNot == 0 ? text : MaskText(text, kind); }

TDspPanels DspPanelsTick(QString& signText)
{
    TDspPanels p;
    if (giDspCashOn == 0) {
        giDspSignShown = 0;
        return p;
    }
    p.cash = true;
    // A signature request counts only while the payment panel is on. Both early returns zero
    // giDspSignShown, so the flag never outlasts the panel.
    if (giDspSignPlz == 0) {
        giDspSignShown = 0;
        return p;
    }
    // Another nonzero value still opens the panel, with signText as the caller passed it.
    if (giDspSignPlz == 1)
        signText = DspSignFixedText;
    else if (giDspSignPlz == 2)
        signText = gsDspSignText;
    p.sign = true;
    giDspSignShown = 1;
    return p;
}

QString DspWorkDate10()
{
    // Only the length is checked: eight characters are cut 4, 2 and 2, whether or not they form a
    // real date.
    if (gsWorkDate.size() != 8)
        return {};
    return gsWorkDate.left(4) + u'-' + gsWorkDate.mid(4, 2) + u'-' + gsWorkDate.mid(6, 2);
}

QString DspWorkYoil()
{
    if (gsWorkDate.size() != 8)
        return {};
    // Eight characters can still be no date, such as month 13. The error is logged and the weekday
    // stays empty, so it does not reach the caller.
    try {
        return WeekdayLetter(StrToLng(gsWorkDate.left(4)), StrToLng(gsWorkDate.mid(4, 2)),
                             StrToLng(gsWorkDate.mid(6, 2)));
    } catch (const DateEncodeError&) {
        platform::logCaughtError("customer display weekday");
        return {};
    }
}

QString DspWorkTime5()
{
    // Four characters are enough and later ones are ignored: "090500" gives "09:05".
    if (gsWorkTime.size() < 4)
        return {};
    return gsWorkTime.left(2) + u':' + gsWorkTime.mid(2, 2);
}
