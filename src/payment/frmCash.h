#pragma once
// The payment dialog "계산하기": a sale (giCashMode 0), a return (-1) or a credit deposit (-2)
// paid in cash, by the two card slots, as internal use, with vouchers and points. The sales
// screen fills the slip and giCashMode and shows the dialog modally; giCashMode is 1 afterwards
// when the sale was written. The rules live in payment/untCash.h; this window shows them and
// takes the cashier's keys. After a card approval only "기록" leaves the dialog.

#include "payment/untCash.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTimer;
class TPrintOnOffFrm;

class TCashFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCashFrm(QWidget* parent = nullptr);
    ~TCashFrm() override;

    QLabel *KibTitleLbl, *KibChtNoLbl, *CstNameLbl, *CstBigoLbl, *TrsNameLbl, *TrsBigoLbl, *CstMoneyLbl;
    QLineEdit *KibHabTxt, *KibInMoneyTxt, *KibRecvTxt, *KibSendTxt, *KibMoneyTxt, *KibCardTxt, *KibCard2Txt,
        *KibOisangTxt, *KibCSobiTxt, *KibJaSangTxt, *KibTaSangTxt, *KibPointTxt, *KibCoinTxt;
    QPushButton *KibHabBtn, *KibInMoneyBtn, *KibRecvBtn, *KibSendBtn, *KibMoneyBtn, *KibCardBtn, *KibCard2Btn,
        *KibOisangBtn, *KibCSobiBtn, *KibJaSangBtn, *KibTaSangBtn, *KibPointBtn, *KibCoinBtn;
    QCheckBox *KibMoneyChk, *KibPrintNotChk;
    QPushButton *KibWriteBtn, *KibExitBtn;
    QLabel *CardTitle1Lbl, *CardTitle2Lbl, *MnyTitleLbl;
    QLabel *CardName1Lbl, *CardGbn1Lbl, *CardDate1Lbl, *CardCmit1Lbl;
    QLabel *CardName2Lbl, *CardGbn2Lbl, *CardDate2Lbl, *CardCmit2Lbl;
    QLabel *MnyGbnLbl, *MnyDateLbl, *MnyCmitLbl;
    QTimer* Timer1;
    TPrintOnOffFrm* PrintOnOff;

    void FormShow();
    void FormActivate();
    void CashDispMoney();
    void CashDispTitles();
    void CashDispStatus();
    // The tender fields, card slots, receipt box and coin key enabled as the payment allows
    // (none while it is frozen).
    void CashDispTenders();
    void CashDispCstSave();
    void CashCardRun(int slot);
    void CashSupyoExecute();
    void KibWriteBtnClick();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Placed where the goods being paid for stay in sight.
    void placeBesideTheGoods();
    void fieldEntered(QLineEdit* field);
    // false when the field's text was refused (the field keeps the focus).
    bool fieldLeft(QLineEdit* field);
    QLineEdit* tenderField(CashField field) const;
    // The tender the field holds; Received for a field that is none.
    CashField tenderOf(const QLineEdit* field) const;
    void tenderKey(QWidget* from, int& key);
    bool typedKey(QLineEdit* field, QKeyEvent* event);
    // A digit or "-" typed on "기록" or "취소" goes into the received amount (true when it went).
    bool amountTypedOnButton(QKeyEvent* event);
    void focusIfEnabled(QWidget* w);
    void toggleCheck(QCheckBox* box, const char* checkedColor);
    bool isCard(const QWidget* w) const;
    // A card or cheque window of this payment is still on the stack (its wait lets keys reach
    // this window): the sale is neither written nor left until it has returned.
    bool tenderJobRunning() const;

    bool activated_ = false;
    bool ownsPrintHook_ = false;
    bool ownsWaitHook_ = false;  // the coin dispenser's wait
    bool writeGuard_ = false, writeClickGuard_ = false, cardExitGuard_[2] = {false, false}, cardJobGuard_ = false,
         supyoGuard_ = false;
    // While a field's text is refused and it takes the focus back: the control the focus was
    // going to never had it, and its leaving is none.
    bool refusing_ = false;
};

inline TCashFrm* CashFrm = nullptr;

// Shows the payment dialog for the slip in PanChitCsBuf in mode giCashMode (as the sales screen
// opens it); giCashMode is 1 afterwards when the sale was written.
void ShowCashFrm();
