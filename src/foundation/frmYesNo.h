#pragma once
// The shared question window "선택하기": the caller puts the question into gsYesNoText,
// shows the window modally and reads giYesNoAnswer (1 when "확인" was pressed, else 0).

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QEvent;
class QShowEvent;

// The question shown by the next showing.
inline QString gsYesNoText;
// 0 when the window opens; 1 when "확인" was pressed.
inline int giYesNoAnswer = 0;

class TYesNoFrm : public QDialog {
    Q_OBJECT
public:
    explicit TYesNoFrm(QWidget* parent = nullptr);

    QLabel* KibTitleLbl;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void FormShow();
    void FormActivate();
    void KibEnterBtnClick();
    void KibExitBtnClick();
    void KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Cleared by each showing; set by its first activation.
    bool activated_ = false;
};

inline TYesNoFrm* YesNoFrm = nullptr;
