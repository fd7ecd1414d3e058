/*
 * Attaches a customer and a trade partner to the sale, or drops them, and works out the price
 * level that goes with the partner. The number fields and the look-ups both end in SelectCustomer
 * or SelectTradePartner, which compare the request with the attached record, ask SaleMayChange
 * about a different one, clear and reread the code buffer, then refresh the screen and journal. A
 * customer whose record holds a partner key pulls that partner in as well. ShowPartnerInfo derives
 * the balances and giTrsPrsNow from TrsCodeBuf, so it has to run after that buffer changes.
 */
#include "counter/untCustomerSel.h"

#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untEventLog.h"
#include "sale/untSaleHooks.h"

#include <array>

bool SelectCustomer(Currency key, Currency no)
{
    // The customer shown again (after an edit of its record) is no change of the sale.
    const bool same = key.isZero() ? no == CstCodeBuf.GcCcdNo : key == CstCodeBuf.GcCcdKey;
    // Key 0 and number 0 with nobody attached count as the same, so leaving an empty field empty
    // asks nothing. A refusal returns before the buffer is cleared; the hook still runs so that
    // the screen goes back to the attached customer.
    if (!same && !SaleMayChange()) {
        callHook(gCustomerHooks.customerShown);
        return false;
    }
    ClearCstCode();
    if (!key.isZero() || !no.isZero())
        ReadCstCode(key, no);
    callHook(gCustomerHooks.customerShown);
    // The buffer is tested, not the arguments, so dropping the customer writes no 101 line here.
    if (!CstCodeBuf.GcCcdNo.isZero())
        WritePosLog(101, QStringLiteral("고객"), CurToStrZ(0, 0, CstCodeBuf.GcCcdNo) + u':' + CstCodeBuf.GsCcdName);
    // The partner's result is not passed on: true speaks for the customer alone, even when the
    // partner was refused.
    if (!CstCodeBuf.GcCcdTrsKey.isZero())
        SelectTradePartner(0, CstCodeBuf.GcCcdTrsKey);
    return true;
}

bool SelectTradePartner(int no, Currency key)
{
    const bool same = key.isZero() ? no == TrsCodeBuf.GoTcdNo : key == TrsCodeBuf.GcTcdKey;
    if (!same && !SaleMayChange()) {
        ShowPartnerInfo();
        return false;
    }
    ClearTrsCode();
    if (!key.isZero() || no != 0)
        ReadTrsCode(key, no);
    ShowPartnerInfo();
    if (TrsCodeBuf.GoTcdNo != 0) {
        WritePosLog(103, QStringLiteral("거래"), QString::number(TrsCodeBuf.GoTcdNo) + u':' + TrsCodeBuf.GsTcdName);
        WritePosLog(902, QStringLiteral("설정자동"), GetTrsPriceText());
    }
    return true;
}

void ShowPartnerInfo()
{
    // Zeroed first because GetTrsBalance runs only with a partner; otherwise the previous
    // partner's balances would stay and reach the next credit slip.
    gcTmsCarry = Currency();
    gcTmsNow = Currency();
    if (TrsCodeBuf.GoTcdNo != 0)
        GetTrsBalance(giWorkYear, giWorkMon, giWorkDay, TrsCodeBuf.GcTcdKey);
    giTrsPrsNow = giSetTrsPrs;
    // With mode 2, a GiTcdSel2 of 3 gives level 2, while 0 or 8 keeps giSetTrsPrs. A level set by
    // ApplyPartnerPriceSettings is replaced here on the next call.
    if (giSetTrsSel == 2 && TrsCodeBuf.GiTcdSel2 >= 1 && TrsCodeBuf.GiTcdSel2 <= 7)
        giTrsPrsNow = TrsCodeBuf.GiTcdSel2 - 1;
    callHook(gCustomerHooks.partnerShown);
}

void ShowSaleParties()
{
    callHook(gCustomerHooks.customerShown);
    ShowPartnerInfo();
}

QString CstDegreeText(int degree)
{
    static const std::array<const char16_t*, 5> texts = {u"일반", u"우대", u"특별", u"우수", u"VIP"};
    // The range test guards the array index; a degree outside 0 to 4 gives an empty text.
    return degree >= 0 && degree <= 4 ? QString::fromUtf16(texts[static_cast<std::size_t>(degree)]) : QString();
}

QString CstStateText(int state)
{
    static const std::array<const char16_t*, 4> texts = {u"정상", u"삭제", u"중지", u"보류"};
    return state >= 0 && state <= 3 ? QString::fromUtf16(texts[static_cast<std::size_t>(state)]) : QString();
}

QString CustomerStateLine()
{
    if (CstCodeBuf.GcCcdNo.isZero())
        return {};
    return CstStateText(CstCodeBuf.GiCcdSss5) +
           (CstCodeBuf.GcCcdTrsKey.isZero() ? QString() : QStringLiteral(" 거래처연동"));
}

QString PartnerStateLine()
{
    if (TrsCodeBuf.GoTcdNo == 0)
        return {};
    return TrsDegreeText(TrsCodeBuf.GiTcdDegree) + TrsPriceLevelText(TrsCodeBuf.GiTcdSel2);
}

void CustomerNoEntered(const QString& onEnter, const QString& typed)
{
    const Currency no = StrToCur(typed);
    // SelectCustomer runs first, so a refused removal journals nothing. "12" on entry and "0" on
    // leaving writes the line; "0" and "0" does not.
    if (SelectCustomer(Currency(), no) && !StrToCur(onEnter).isZero() && no.isZero())
        WritePosLog(101, QStringLiteral("고객삭제"), QString());
}

void PartnerNoEntered(const QString& onEnter, const QString& typed)
{
    const int no = StrToIntRange(typed);
    if (SelectTradePartner(no, Currency()) && StrToIntRange(onEnter) != 0 && no == 0)
        WritePosLog(103, QStringLiteral("거래삭제"), QString());
}

void ShowCstHelpFrm(const LookupFilter& filter)
{
    gsCstHelpWhere = filter;
    const Currency key = gSdiLaunchers.showCstHelp ? gSdiLaunchers.showCstHelp(filter) : Currency();
    // Key 0 means nothing was chosen or no launcher is set. Passing it on would make both
    // arguments 0 and drop the attached customer.
    if (!key.isZero())
        SelectCustomer(key, Currency());
}

void ShowCstHelpAll() { ShowCstHelpFrm(LookupFilter{}); }

void ShowTrsHelpFrm(const LookupFilter& filter)
{
    gsTrsHelpWhere = filter;
    const Currency key = gSdiLaunchers.showTrsHelp ? gSdiLaunchers.showTrsHelp(filter) : Currency();
    if (!key.isZero())
        SelectTradePartner(0, key);
}

void ShowTrsHelpAll() { ShowTrsHelpFrm(LookupFilter{}); }

std::array<QString, 3> PartnerPriceLabelTexts()
{
    std::array<QString, 3> texts;
    texts[0] = giSetTrsSel == 1   ? QStringLiteral("설정")
               : giSetTrsSel == 2 ? QStringLiteral("자동")
                                  : QStringLiteral("기본");
    if (giSetTrsSel != 1 && giSetTrsSel != 2)
        return texts;
    if (giSetTrsTps == 1)
        texts[1] = QStringLiteral("지정가우선");
    texts[2] = TrsPrsLevelText(giTrsPrsNow);
    return texts;
}

void ApplyPartnerPriceSettings(int prsNow, int sel, int prs, int tps)
{
    giTrsPrsNow = prsNow;
    giSetTrsSel = sel;
    giSetTrsPrs = prs;
    // Values other than 1 are stored as 0, so a 2 is also saved as 0.
    giSetTrsTps = tps == 1 ? 1 : 0;
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("giSetTrsSel"), QString::number(giSetTrsSel));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("giSetTrsTps"), QString::number(giSetTrsTps));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("giSetTrsPrs"), QString::number(giSetTrsPrs));
    WritePosLog(902, QStringLiteral("설정"), GetTrsPriceText());
}
