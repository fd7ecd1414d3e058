#pragma once
// Wires the shortcut-key dialogs into the sale's seams (gSaleHooks.showGdsSelect and
// showKeyList); the sales screen calls it once with itself as the dialogs' owner. The goods
// registration, edit and look-up launchers (ShowGdsInstFrm, ShowGdsEditFrm, ShowGdsHelpFrm) are
// called by the sales screen's own buttons and keys.

class QWidget;

void InstallGoodsDialogs(QWidget& salesScreen);
