#pragma once
// "현금영수증승인": one cash receipt issued or cancelled. The customer's number is typed, keyed
// on the signature pad (F3) or taken from the customer's stored number (F5); the answer is
// giMoneyOk 1 with the cash-receipt block as the job left it. The job goes the route of
// untVanDispatch, like the card's.

#include "payment/frmTenderDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TMoneyFrm : public TenderDialog {
    Q_OBJECT
public:
    explicit TMoneyFrm(QWidget* parent = nullptr);

    QLineEdit* MnyNoTxt;
    QLabel* MnyNoOrgLbl;  // the previous number (F5)
    QLabel* MnyGumLbl;
    QLineEdit* MnyGumTxt;
    QLineEdit* MnyCmitNoTxt;
    QLineEdit* MnyCmitDateTxt;
    QCheckBox* MnySaupChk;
    QRadioButton* MnySelt1Opt;
    QRadioButton* MnySelt2Opt;
    QRadioButton* MnySelt3Opt;
    QLabel* CstNoLbl;
    QLabel* CstNameLbl;
    QLabel* CstBankLbl;
    QLabel* MnyCheckCodeLbl;
    QLabel* MnyCheckMsg1Lbl;
    QLabel* MnyCheckMsg2Lbl;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;
    QPushButton* MnySignBtn;

    void MoneyVanExecute();
    void MoneySignExecute();
    void KibEnterBtnClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void Timer1Timer() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void keys(QWidget* from, int& key);
    void showAnswer(int result, bool viaWindow);
    void signArrived();
    void handEntry();
    void setSaup(bool business);
    void setReason(int reason);
    bool signGuard_ = false;
};

inline TMoneyFrm* MoneyFrm = nullptr;

void ShowMoneyFrm(QWidget* parent);
