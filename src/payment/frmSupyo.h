#pragma once
// "수표조회": a cheque inquiry. The cashier types the cheque's number, date and, for a personal
// cheque, account, amount and resident number; the verdict "정상" or "오류" only informs (nothing
// is stored or handed back). With FDK the terminal reads the cheque and the inquiry runs at once.

#include "payment/frmTenderDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSupyoFrm : public TenderDialog {
    Q_OBJECT
public:
    explicit TSupyoFrm(QWidget* parent = nullptr);

    QRadioButton* SuSel1Opt;  // 자기앞수표
    QRadioButton* SuSel2Opt;  // 가계수표
    QRadioButton* SuSelt1Opt;
    QRadioButton* SuSelt2Opt;
    QRadioButton* SuSelt3Opt;
    QRadioButton* SuSelt4Opt;
    QLineEdit* SuNoTxt;
    QLineEdit* SuDateTxt;
    QLineEdit* SuAccNoTxt;
    QLineEdit* SuGumTxt;
    QLineEdit* SuJumin1Txt;
    QLineEdit* SuJumin2Txt;
    QLabel* SuCheckRetLbl;
    QLabel* SuCheckCodeLbl;
    QLabel* SuCheckMsg1Lbl;
    QLabel* SuCheckMsg2Lbl;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void KibEnterBtnClick();
    void SupyoVanExecute();

protected:
    void FormShow() override;
    void FormActivate() override;
    void Timer1Timer() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldKey(QLineEdit* field, int& key);
    void fieldLeft(QLineEdit* field);
    void showVerdict(int result);
    int denomination() const;
};

inline TSupyoFrm* SupyoFrm = nullptr;

void ShowSupyoFrm(QWidget* parent);
