#pragma once
// The print question "영수증 출력 선택" at the end of a payment: the caller sets
// giPrintOnOffResult (payment/untCash.h), shows the window modally and reads it afterwards.
// "영수증 출력 안함" has the focus; closing the window otherwise keeps the caller's value.

#include <QDialog>

class QEvent;
class QPushButton;
class QShowEvent;

class TPrintOnOffFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintOnOffFrm(QWidget* parent = nullptr);

    QPushButton* PrintOnBtn;
    QPushButton* PrintOffBtn;

    void FormShow();
    void FormActivate();
    void PrintOnBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void PrintOffBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void answer(int result);
    bool activated_ = false;
};

inline TPrintOnOffFrm* PrintOnOffFrm = nullptr;
