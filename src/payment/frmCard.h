#pragma once
// "카드승인": one card slot of the payment through its approval or, in a return, its cancel:
// card, KakaoPay (F5) or ZeroPay (F6, with the customer's barcode scanned in "QR바코드스캔"),
// or an approval entered by hand (Ins). The answer is giCardOk 1 with the card block as the job
// left it. The job goes the route of untVanDispatch: the IC program's mailbox, the NiCE window
// or the approval window.

#include "payment/frmTenderDialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TCardFrm : public TenderDialog {
    Q_OBJECT
public:
    explicit TCardFrm(QWidget* parent = nullptr);

    QLineEdit* CardGbnTxt;  // 할부개월: the only field that takes input
    QLineEdit* CardNoTxt;
    QLabel* CardGumLbl;  // "승인금액" / "취소금액"
    QLineEdit* CardGumTxt;
    QLineEdit* CardCmitNoTxt;
    QLineEdit* CardCmitDateTxt;
    QLabel* CardCheckCodeLbl;
    QLabel* CardCheckMsg1Lbl;
    QLabel* CardCheckMsg2Lbl;
    QCheckBox* CardSignNotChk;
    QLabel* KzTitleLbl;
    QLabel* KzMsgLbl;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void CardVanExecute();
    void KibEnterBtnClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void Timer1Timer() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keys(bool field, int& key);
    void enterPressed();
    void showAnswer(int result);
    void acceptCard();
    void handEntry();
    void toggleSignNot();
    void setKind(int kind);
    bool cancel_ = false;
    bool scanGuard_ = false;
};

// "QR바코드스캔": the customer's KakaoPay or ZeroPay barcode into giSetVanKakaoZeroBar (left empty
// when the cashier leaves).
class TKzScanFrm : public EntryDialog {
    Q_OBJECT
public:
    explicit TKzScanFrm(QWidget* parent = nullptr);

    QLabel* KibTitleLbl;
    QLineEdit* BarScanTxt;
    QLabel* BarDispLbl;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void FormShow() override;
    void KibEnterBtnClick();

protected:
    QWidget* firstField() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

inline TCardFrm* CardFrm = nullptr;
inline TKzScanFrm* KzScanFrm = nullptr;

// Shows the program's window (or one made for the call).
void ShowCardFrm(QWidget* parent);
void ShowKzScanFrm(QWidget* parent);
