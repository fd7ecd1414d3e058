#pragma once
// The merge prompt "상품 중복 합치기": a goods line just added repeats an earlier line of the
// same goods, code and unit price. "확인" answers 1 (merge); "취소" or Esc keep both lines.

#include "foundation/frmQuestionDialog.h"
#include "platform/Currency.h"

#include <QString>

class QLabel;

// Set before the showing (gsGdsNewCode of frmGdsNew.h holds "line : code").
inline int giGdsRepeatLine = 0;   // the earlier line
inline QString gsGdsRepeatText1;  // goods name
inline QString gsGdsRepeatText2;  // size (kyg)
inline Currency gcGdsRepeatDanga;
// 0 at every showing; 1 when "확인" was pressed.
inline int giGdsRepeatAnswer = 0;

class TGdsRepeateFrm : public QuestionDialog {
    Q_OBJECT
public:
    explicit TGdsRepeateFrm(QWidget* parent = nullptr);

    QLabel* GdsTitleLbl;
    QLabel* GdsBarcodeLbl;
    QLabel* GdsLineLbl;
    QLabel* GdsNameLbl;
    QLabel* GdsKygLbl;
    QLabel* GdsPriceLbl;

protected:
    void showQuestion() override;
    // The notice sound once the prompt has the focus.
    void firstActivation() override;
};

inline TGdsRepeateFrm* GdsRepeateFrm = nullptr;
