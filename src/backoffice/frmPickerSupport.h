#pragma once
// The child windows the slip pickers open: the slip goods list, the shared question window and
// the copies window. Each is the program's own window when it exists, else one made for the
// call; each opens at most once at a time (a second call while it is open does nothing).

#include <QString>

class QWidget;

#include <functional>

namespace platform {
class LookupDialog;
class SpreadGrid;
}  // namespace platform

struct SlipListRow;

// The 20 columns of the slip lists (sale, held, delivery and screen-output slips) and the
// program's selection colour.
void SetSlipColumns(platform::SpreadGrid* grid);
// The program's selection colour (giGridSelColor) on a list's grid: every list window takes it
// when it is made.
void SetPickerSelColor(platform::SpreadGrid* grid);

// The goods of the slip in the delivery hand-over values (backoffice/untDlvSelt.h).
void ShowGdsListFrm(QWidget* parent);
// Asks the question in the shared question window; 1 when the cashier confirmed, else 0.
int AskYesNo(QWidget* parent, const QString& question);
// The copies window for the kind in giPrintSuSel.
void ShowPrintSuFrm(QWidget* parent);
// The delivery window: through gfnShowDlvSeltFrm when one is installed, else the program's
// delivery window.
void ShowDlvSeltFrm(QWidget* parent);

// Deletes a listed slip that is still open: asks "* 선택전표를 삭제할까요 ?" and on yes closes it
// (close: date, number) behind the busy cursor and lists again.
void AskAndCloseListedSlip(platform::LookupDialog& list, const SlipListRow& row,
                           const std::function<void(const QString&, int)>& close);
