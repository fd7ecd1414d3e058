/*
 * Points and sales amount of a stored slip are credited to a customer chosen afterwards. The slip
 * is taken from PanChitCsBuf and the customer from CstCodeBuf, so both must be loaded before the
 * view or the save is used. CstPaddSave does not call CstPaddSlipFree itself; its result goes to
 * CstPaddMessage for the text to show.
 */
#include "backoffice/untCstPadd.h"

#include "foundation/untCommons.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "printing/untPrinter_Slips.h"
#include "records/untCdeType.h"
#include "sale/untEventLog.h"
#include "sale/untKzbCard.h"
#include "sale/untSlipPoints.h"

namespace {

QString amount(Currency v) { return CurToMoneyStr(1, v); }

}  // namespace

TCstPaddView CstPaddView()
{
    const TPanChitCs& s = PanChitCsBuf;
    const TCstCode& c = CstCodeBuf;
    const Currency up(s.GiPctCstUp);
    const Currency chk(s.GiPctChk);
    TCstPaddView v;
    v.date = Date8To10(s.GsPctDate);
    v.chtNo = s.GoPctChtNo != 0 ? QString::number(s.GoPctChtNo) : QString();
    v.hab = amount(s.GcPctHab);
    v.money = amount(s.GcPctMoney);
    v.moneyBill = s.GoPctMoneyBillNo != 0 ? QStringLiteral("현금영수") : QString();
    v.card = amount(s.GcPctCard);
    v.yGum = amount(c.GcCcdPanme);
    v.upGum = amount(up);
    // A preview computed here without changing the customer: 150000 before and 12000 from the slip
    // show as "162,000".
    v.nGum = amount(c.GcCcdPanme + up);
    v.yPoint = amount(c.GcCcdJumsu);
    v.upPoint = amount(chk);
    v.nPoint = amount(c.GcCcdJumsu + chk);
    return v;
}

bool CstPaddSlipFree()
{
    // Settled before the count, because an unfinished earlier attempt may still give this slip its
    // customer.
    SettleSlipPoints();
    return CountPanChitNoCst(PanChitCsBuf) == 1;
}

CstPaddResult CstPaddSave()
{
    if (giDbOnLine != 1)
        return CstPaddResult::Offline;
    const TPanChitCs& s = PanChitCsBuf;
    const int up = s.GiPctCstUp;
    const int chk = s.GiPctChk;
    // Either one alone is enough to go on; a slip with an amount but 0 points is still credited.
    if (up == 0 && chk == 0)
        return CstPaddResult::NothingToAdd;
    // The slip shows the points as the customer had them when chosen.
    const Currency before = CstCodeBuf.GcCcdJumsu;
    // For customer 12 with amount 12000 and 120 points the line ends in "(12000/120)".
    const QString log = QStringLiteral("고객:") + QString::number(CstCodeBuf.GcCcdNo.wholePart()) + u':' +
                        CstCodeBuf.GsCcdName + QStringLiteral(" (") + QString::number(up) + u'/' +
                        QString::number(chk) + u')';
    try {
        if (!AddCstToPanChit(s, up, CstCodeBuf.GcCcdKey, chk, log))
            return CstPaddResult::Refused;
    } catch (const db::DbError& e) {
        platform::logCaughtError("adding points to a stored slip");
        // The lost answer is recognised by its message text alone, so the writer must throw
        // exactly UnconfirmedSlipPointsText.
        return e.message() == UnconfirmedSlipPointsText ? CstPaddResult::Unconfirmed : CstPaddResult::Refused;
    }
    // Outside the try block, so a printing error cannot be reported as a refused credit.
    PrintPointSlip(before, Currency(chk), before + Currency(chk));
    return CstPaddResult::Added;
}

QString CstPaddMessage(CstPaddResult result)
{
    switch (result) {
    case CstPaddResult::Offline:
        return QStringLiteral("* 고객점수 추가시 오류발생 [오프라인] !");
    case CstPaddResult::NothingToAdd:
        return QStringLiteral("* 고객점수 추가취소 (추가할 점수 없음) !");
    case CstPaddResult::Added:
        return QStringLiteral("* 고객점수 추가완료 !");
    case CstPaddResult::Unconfirmed:
        return UnconfirmedSlipPointsText;
    case CstPaddResult::Refused:
        break;
    }
    // Reached by Refused through its break.
    return QStringLiteral("* 네트워크 오류발생으로 작업취소 !");
}

QString CstPaddTakenText() { return QStringLiteral("* 이미 고객점수가 반영 된 전표입니다 !"); }
