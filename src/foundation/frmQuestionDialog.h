#pragma once
// What the two-button questions share: "확인" answers 1 and closes, "취소" or Esc close with the
// answer 0; every showing clears the answer and fills the question in (showQuestion), and the
// first activation after it puts the focus on "확인".

#include <QDialog>

class QEvent;
class QPushButton;
class QShowEvent;

class QuestionDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* KibEnterBtn;  // "확인"
    QPushButton* KibExitBtn;   // "취소"

    void FormShow();
    void FormActivate();
    void KibEnterBtnClick();
    void KibExitBtnClick();
    void KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    // answer: the caller's answer variable, set while the dialog shows.
    QuestionDialog(int& answer, QWidget* parent);
    // The question's own texts at every showing.
    virtual void showQuestion() = 0;
    // After "확인" took the focus at the first activation of a showing.
    virtual void firstActivation() {}
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int& answer_;
    // Cleared by each showing; set by its first activation.
    bool activated_ = false;
};
