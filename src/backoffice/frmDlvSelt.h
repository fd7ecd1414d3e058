#pragma once
// The delivery window "배달 상품 선택": the goods lines of the slip in the delivery hand-over
// values; F1 marks or unmarks the active line, F2 marks all, F3 none; Enter or a double click
// stores the delivery slip of the marked lines (giDlvSeltDone 1) and closes; Esc closes without.

#include "backoffice/untDlvSelt.h"
#include "platform/grid/LookupDialog.h"

#include <vector>

class QLabel;

class TDlvSeltFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TDlvSeltFrm(QWidget* parent = nullptr);

    QLabel* DspMsg1Lbl;
    QLabel* DspMsg2Lbl;
    // KibEnterBtn, KibF01Btn .. KibF03Btn and KibExitBtn are the base's button members.

    void FormShow();
    void LoadSlipLines();
    void ToggleSlipLine();
    void MarkAllSlipLines();
    void ClearAllSlipLines();
    void PrintDelivery();
    bool marked(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setMark(int row, bool on);

    std::vector<DlvSeltLine> lines_;
    bool busy_ = false;
};

inline TDlvSeltFrm* DlvSeltFrm = nullptr;
