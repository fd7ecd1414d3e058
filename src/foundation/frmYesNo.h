#pragma once
// The shared question window "선택하기": the caller puts the question into gsYesNoText,
// shows the window modally and reads giYesNoAnswer (1 when "확인" was pressed, else 0).

#include "foundation/frmQuestionDialog.h"

#include <QString>

class QLabel;

// The question shown by the next showing.
inline QString gsYesNoText;
// 0 when the window opens; 1 when "확인" was pressed.
inline int giYesNoAnswer = 0;

class TYesNoFrm : public QuestionDialog {
    Q_OBJECT
public:
    explicit TYesNoFrm(QWidget* parent = nullptr);

    QLabel* KibTitleLbl;

protected:
    void showQuestion() override;
};

inline TYesNoFrm* YesNoFrm = nullptr;
