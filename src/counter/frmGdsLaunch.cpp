/*
 * Fills two gSaleHooks callbacks so the sale can open the shortcut-key dialogs; both test a
 * QPointer, so once the sales screen is destroyed they return 0 or do nothing.
 */
#include "counter/frmGdsLaunch.h"

#include "counter/frmGdsSelect.h"
#include "counter/frmKeyList.h"
#include "counter/untCodeEntry.h"
#include "sale/untSaleHooks.h"

#include <QPointer>
#include <QWidget>

void InstallGoodsDialogs(QWidget& salesScreen)
{
    QPointer<QWidget> screen(&salesScreen);
    gSaleHooks.showGdsSelect = [screen]() -> Currency { return screen ? ShowGdsSelectFrm(*screen) : Currency(); };
    gSaleHooks.showKeyList = [screen] {
        if (!screen)
            return;
        const Currency key = ShowKeyListFrm(*screen);
        if (!key.isZero())
            AddGoodsByKey(key);
    };
}
