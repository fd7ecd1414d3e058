#pragma once
// Installs the tender dialogs into the payment's seams (gPaymentHooks.showCardFrm,
// showMoneyFrm, showSupyoFrm, gVanWindowHooks.showVanSignFrm): the program's windows when they
// exist, else ones made for the call under `parent`.

class QWidget;

void InstallTenderDialogs(QWidget* parent);
