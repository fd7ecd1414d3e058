#pragma once
// The closing-wait list "마감 대기 조회": per cashier what waits for a closing on this counter,
// with a totals row. Read-only; nothing is listed until "조회하기".

#include "platform/grid/LookupDialog.h"

class QDateEdit;
class QEvent;
class QPushButton;
class QShowEvent;

class TTemWaitFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TTemWaitFrm(QWidget* parent = nullptr);

    QPushButton* KibViewBtn;
    QDateEdit* DateTimePicker1;  // shown only: the list covers every date
    QPushButton* KibExitBtn;
    QPushButton* KibHomeBtn;
    QPushButton* KibPgUpBtn;
    QPushButton* KibUpBtn;
    QPushButton* KibDnBtn;
    QPushButton* KibPgDnBtn;
    QPushButton* KibEndBtn;

    void FormShow();
    void FormActivate();
    void ViewTemWait();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    bool activated_ = false;
};

// The sales screen's menu command "마감 대기 조회": shows the list modally under giTemWaitOpen.
void ShowTemWaitFrm(QWidget* parent);
