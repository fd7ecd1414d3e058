/*
 * Fills the payment and approval-window hooks with functions that open the matching dialogs, so
 * that code which calls a hook needs no knowledge of the window behind it.
 */
#include "payment/frmTenderLaunch.h"

#include "payment/frmCard.h"
#include "payment/frmMoney.h"
#include "payment/frmSupyo.h"
#include "payment/frmTenderDialog.h"
#include "payment/frmVanNice.h"
#include "payment/frmVanSign.h"
#include "payment/untCash.h"
#include "payment/untVanAgents.h"
#include "payment/untVanDispatch.h"

#include <QPointer>
#include <QWidget>

void InstallTenderDialogs(QWidget* parent)
{
    // The hooks may outlive the parent window. The QPointer turns null when that window is
    // destroyed, and the dialogs then get no parent instead of a dangling one.
    const QPointer<QWidget> owner(parent);
    gPaymentHooks.showCardFrm = [owner] { ShowCardFrm(owner.data()); };
    gPaymentHooks.showMoneyFrm = [owner] { ShowMoneyFrm(owner.data()); };
    gPaymentHooks.showSupyoFrm = [owner] { ShowSupyoFrm(owner.data()); };
    gVanWindowHooks.showVanSignFrm = [owner] {
        // Reset before the window opens, so that leaving it without a result returns 0 and not the
        // code of the previous signature.
        giVanSignRet = 0;
        platform::ui::showOwnOrLocal(VanSignFrm, owner.data());
        return giVanSignRet;
    };
    gVanWindowHooks.showVanCardNiceFrm = [owner] { return ShowVanCardNiceFrm(owner.data()); };
    gVanWindowHooks.showVanMoneyNiceFrm = [owner] { return ShowVanMoneyNiceFrm(owner.data()); };
    gVanWindowHooks.showVanSupyoNiceFrm = [owner] { return ShowVanSupyoNiceFrm(owner.data()); };
    gVanWindowHooks.showVanSignNiceFrm = [owner] { return ShowVanSignNiceFrm(owner.data()); };
}
