#pragma once
// The copies window "인쇄매수": asks for 1 to 3 copies of the kind in giPrintSuSel
// (printing/untPrinter_Copies.h). Digits only; leaving the edit turns a number outside 1 to 3
// into 2; Enter or Esc in the edit goes to "확인"; "확인" takes the number, Esc on it takes it too
// but cancels a held-slip or screen-slip print.

#include "printing/untPrinter_Copies.h"

#include <QDialog>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace platform::ui {
class EntryChain;
}

class TPrintSuFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintSuFrm(QWidget* parent = nullptr);

    QLabel* KibTitleLbl;
    QLabel* Label2;
    QLineEdit* KibSuTxt;
    QPushButton* KibExitBtn;

    void FormShow();
    void FormActivate();
    void KibSuTxtExit();
    void KibExitBtnClick();
    void KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    platform::ui::EntryChain* chain_;
    bool activated_ = false;
};

inline TPrintSuFrm* PrintSuFrm = nullptr;
