#pragma once
// The approval windows "카드승인 (IC)", "현금영수승인 (IC)" and "수표조회 (IC)": small modal
// windows that run one job through the adapter of the configured network as soon as they are
// active and close themselves when it has answered. The cashier types nothing; the job block
// and its result code carry the answer back to the tender dialog.

#include "payment/untVanCommons.h"

#include <QDialog>

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

class TVanJobFrm : public QDialog {
    Q_OBJECT
public:
    QLabel* MtCardLbl;      // "마그네틱 카드를 읽혀주세요 ~" (card window)
    QLabel* MtSignLbl;      // the signature notice (card window)
    QLabel* MtSignDispLbl;  // its text
    QPushButton* KibExitBtn;
    QTimer* Timer1;

    VanJob job() const { return job_; }
    // 1 once the job has run, until the window closes.
    int done() const { return done_; }

    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void KibExitBtnClick();

protected:
    TVanJobFrm(VanJob job, const QString& name, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    // Esc leaves only through "취소" when it is shown; a running job closes the window itself.
    void reject() override;

private:
    int& resultCode() const;
    VanJob job_;
    int done_ = 0;
    bool activated_ = false;
};

class TVanCardFrm : public TVanJobFrm {
    Q_OBJECT
public:
    explicit TVanCardFrm(QWidget* parent = nullptr);
};

class TVanMoneyFrm : public TVanJobFrm {
    Q_OBJECT
public:
    explicit TVanMoneyFrm(QWidget* parent = nullptr);
};

class TVanSupyoFrm : public TVanJobFrm {
    Q_OBJECT
public:
    explicit TVanSupyoFrm(QWidget* parent = nullptr);
};

inline TVanCardFrm* VanCardFrm = nullptr;
inline TVanMoneyFrm* VanMoneyFrm = nullptr;
inline TVanSupyoFrm* VanSupyoFrm = nullptr;

// Shows the program's approval window of the job (or one made for the call) and returns the
// result code it left.
int ShowVanCardFrm(QWidget* parent);
int ShowVanMoneyFrm(QWidget* parent);
int ShowVanSupyoFrm(QWidget* parent);
