#pragma once
// The cash-receipt picker "현금영수 전표 조회": this counter's cash receipts of the work date or
// the day before. Only F4 returns a receipt (gsMnyHelpChit, giMnyHelpChtNo, giMnyHelpPrint 1);
// Enter, Esc and a double click close without one.

#include "platform/grid/LookupDialog.h"

class TMnyHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TMnyHelpFrm(QWidget* parent = nullptr);

    void FormShow();
    void ViewMnyHelp();
    void SelectMnyHelpRow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choosing_ = false;
};

inline TMnyHelpFrm* MnyHelpFrm = nullptr;
