/*
 * Moves one cash receipt through the shared giSetVanMoney globals. MoneyTenderOpen turns them into
 * the dialog's view and sets issue or cancel. The approval is then put into the same globals by a
 * VAN job or by MoneyKeyInWrite, MoneyTenderAccept marks the receipt as good, and
 * MoneyTenderToReceipt copies the result into the journal record. That copy reads the globals as
 * they stand at that moment, so it has to run before another receipt reuses them.
 */
#include "payment/untMoneyTender.h"

#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/untVanCommons.h"
#include "platform/CaughtError.h"
#include "records/untCdeType_Customer.h"

#include <exception>

MoneyOpenView MoneyTenderOpen()
{
    MoneyOpenView v;
    giMoneyOk = 0;
    if (giSetVanMoneyHab > Currency()) {
        giSetVanMoneyExecute = 0;
    } else {
        // Only an amount above 0 issues, so 0 lands here as a cancel just like -5000 does.
        giSetVanMoneyExecute = 1;
        v.cancel = true;
        v.cmitNo = giSetVanMoneyOrgCmitNo;
        v.cmitDate = giSetVanMoneyOrgCmitDate;
        // A stored reason outside 0 to 2 is shown as 0, which keeps the value in the range
        // NextCancelReason cycles through.
        v.reason = giSetVanMoneyCancelChk >= 0 && giSetVanMoneyCancelChk <= 2 ? giSetVanMoneyCancelChk : 0;
        v.business = giSetVanMoneySaupChk == 1;
    }
    if (!gcVanMoneyCstKey.isZero()) {
        ReadCstInfo(gcVanMoneyCstKey);
        v.customer = true;
        v.cstNo = CurToStrZ(1, 0, gcCstNo);
        v.cstName = gsCstName;
        v.cstBank = gsCstBank;
    }
    return v;
}

QString MoneyPrevNumber(const QString& label)
{
    const QString n = label.trimmed();
    return !n.isEmpty() && StrDigits(n, 0) == n ? n : QString();
}

QString MoneyNumberText(const QString& typed) { return StrLeftH(StrSqlSafeTrim(typed, 0), 13); }

int NextCancelReason(int reason) { return (reason + 1) % 3; }

void MoneyTenderAccept(bool viaWindow)
{
    giMoneyOk = 1;
    // Ten characters is the shortest number stored, and without a customer key there is no record
    // to store it under.
    if (!viaWindow || gcVanMoneyCstKey.isZero() || giSetVanMoneyNo.size() <= 9)
        return;
    try {
        UpdateCstBank(giSetVanMoneyNo, gcVanMoneyCstKey);
    } catch (const std::exception&) {
        platform::logCaughtError("keeping the customer's cash-receipt number");
    }
}

QString VanApprovalDate(const QString& answer) { return StrLeftH(answer.trimmed(), 8); }

void MoneyTenderToReceipt(TPanMoneyCs& m, Currency amount)
{
    m.GsPmoDanNo = StrLeftH(giSetVanMoneyDanID, 15);
    m.GsPmoCardNo = StrLeftH(giSetVanMoneyNo, 40);
    m.GcPmoMoney = amount;
    // The tax is the sum of its two parts: 100 and 900 give 1000.
    m.GcPmoTax = giSetVanMoneyGum + giSetVanMoneyBuga;
    m.GcPmoGum = giSetVanMoneyGum;
    m.GcPmoBuga = giSetVanMoneyBuga;
    m.GcPmoNTax = gcVanMoneyNTax;
    m.GcPmoZTax = gcVanMoneyZTax;
    m.GiPmoSaupChk = giSetVanMoneySaupChk;
    m.GsPmoCmitNo = StrLeftH(giSetVanMoneyCmitNo, 10);
    m.GsPmoCmitDate = VanApprovalDate(giSetVanMoneyCmitDate);
    m.GsPmoCardMsg1 = StrLeftH(giSetVanMoneyMsg1, 20);
    m.GsPmoCardMsg2 = StrLeftH(giSetVanMoneyMsg2, 20);
    m.GsPmoCardMsg3 = StrLeftH(giSetVanMoneyMsg3, 20);
}

MoneyKeyInMissing MoneyKeyInWrite(const MoneyKeyIn& e)
{
    if (e.no.isEmpty())
        return MoneyKeyInMissing::No;
    if (e.cmitNo.isEmpty())
        return MoneyKeyInMissing::CmitNo;
    if (e.cmitDate.isEmpty())
        return MoneyKeyInMissing::CmitDate;
    const QString keyIn = QStringLiteral("KeyIn");
    giSetVanMoneyNo = e.no;
    giSetVanMoneySaupChk = e.saupChk;
    giSetVanMoneyCmitNo = e.cmitNo;
    giSetVanMoneyCmitDate = e.cmitDate;
    giSetVanMoneyDanID = keyIn;
    giSetVanMoneyMsg1 = keyIn;
    giSetVanMoneyMsg2 = keyIn;
    giSetVanMoneyMsg3.clear();
    giVanMoneyEdtOk = 1;
    return MoneyKeyInMissing::None;
}
