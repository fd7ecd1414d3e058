#pragma once
// The NiCE approval windows (giSetVan 9): each runs one job of its block by itself on its first
// activation and closes; the opener reads the block and the result afterwards.
//   TVanCardNiceFrm   "카드승인 (IC) - NiCE"     card, KakaoPay, ZeroPay (giVanCardRet)
//   TVanMoneyNiceFrm  "현금영수승인 (IC) - NiCE" cash receipt (giVanMoneyRet)
//   TVanSupyoNiceFrm  "수표조회 (IC) - NiCE"     cheque inquiry (giVanSupyoRet)
//   TVanSignNiceFrm   "고객정보 - NiCE"          the customer's number from the pad (giVanSignRet)
// The job cannot be interrupted: "취소" is hidden in the three job windows while giSetVan is
// 9, and the window cannot be closed while its job runs. Every agent call is bounded (untNice.h).

#include <QDialog>

class QCloseEvent;
class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

// 1 from the end of a window's job until the window closes.
inline int giVanCardNiceDone = 0;
inline int giVanMoneyNiceDone = 0;
inline int giVanSupyoNiceDone = 0;

// What the three job windows share: the hidden cancel button, the 100 ms timer that closes the
// window once the job is done, the first-activation start.
class TVanNiceJobFrm : public QDialog {
    Q_OBJECT
public:
    QPushButton* KibExitBtn;
    QTimer* Timer1;

    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void KibExitBtnClick();
    // Esc: closes through the cancel button only when it is shown and no job runs.
    void reject() override;

protected:
    TVanNiceJobFrm(QWidget* parent, const QString& caption, int& done, bool cutMessages);
    // The window's own parts of the show, the job and the close.
    virtual void showExtras() {}
    virtual void runJob() = 0;
    virtual void closeExtras() {}
    // The three messages of the window's block.
    virtual void cutMessagesTo20() = 0;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();
    int& done_;
    bool cutMessages_;
    bool activated_ = false;
    bool running_ = false;
};

class TVanCardNiceFrm : public TVanNiceJobFrm {
    Q_OBJECT
public:
    explicit TVanCardNiceFrm(QWidget* parent = nullptr);
    QFrame* MtSignLbl;
    QLabel* MtSignDispLbl;
    QLabel* MtCardLbl;
    void CardNiceStart();

protected:
    void showExtras() override;
    void runJob() override { CardNiceStart(); }
    void closeExtras() override;
    void cutMessagesTo20() override;
};

class TVanMoneyNiceFrm : public TVanNiceJobFrm {
    Q_OBJECT
public:
    explicit TVanMoneyNiceFrm(QWidget* parent = nullptr);
    void MoneyNiceStart();

protected:
    void showExtras() override;
    void runJob() override { MoneyNiceStart(); }
    void cutMessagesTo20() override;
};

class TVanSupyoNiceFrm : public TVanNiceJobFrm {
    Q_OBJECT
public:
    explicit TVanSupyoNiceFrm(QWidget* parent = nullptr);
    void SupyoNiceStart();

protected:
    void showExtras() override;
    void runJob() override { SupyoNiceStart(); }
    void cutMessagesTo20() override {}
};

class TVanSignNiceFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVanSignNiceFrm(QWidget* parent = nullptr);
    QPushButton* KibExitBtn;
    QLabel* MsgLbl;

    void FormShow();
    void SignNiceStart();
    // Closing while the pad is asked ("취소", Esc) ends the wait: giVanSignRet stays 0 and a
    // number the customer keys afterwards is not taken.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void endWait();
    bool activated_ = false;
    bool waiting_ = false;    // the pad is being asked
    bool cancelled_ = false;  // the cashier left while it was
};

inline TVanCardNiceFrm* VanCardNiceFrm = nullptr;
inline TVanMoneyNiceFrm* VanMoneyNiceFrm = nullptr;
inline TVanSupyoNiceFrm* VanSupyoNiceFrm = nullptr;
inline TVanSignNiceFrm* VanSignNiceFrm = nullptr;

// Show the window modally (made under parent the first time) and return its result code.
int ShowVanCardNiceFrm(QWidget* parent);
int ShowVanMoneyNiceFrm(QWidget* parent);
int ShowVanSupyoNiceFrm(QWidget* parent);
int ShowVanSignNiceFrm(QWidget* parent);
