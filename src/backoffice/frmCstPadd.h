#pragma once
// "고객 점수 추가": one finished sale slip and the current customer, the customer's sales amount
// and points before, the slip's share and the sums after; "확인" credits the slip to the
// customer once (backoffice/untCstPadd.h), "취소" closes. Every message is an error box.

#include <QDialog>

class QLabel;
class QPushButton;

class TCstPaddFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCstPaddFrm(QWidget* parent = nullptr);

    QLabel *PanDateLbl, *PanChtNoLbl, *PanHabLbl, *PanMoneyLbl, *PanMoneyBillLbl, *PanCardLbl;
    QLabel *CstYGumLbl, *CstUpGumLbl, *CstNGumLbl, *CstYPointLbl, *CstUpPointLbl, *CstNPointLbl;
    QPushButton* KibEnterBtn;  // "확인"
    QPushButton* KibExitBtn;   // "취소"

    void KibEnterBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormActivate();

    bool activated_ = false;
    int saving_ = 0;
};

inline TCstPaddFrm* CstPaddFrm = nullptr;

// The sales screen's launcher, after it loaded the slip into PanChitCsBuf (online, with a
// customer): shows the window modally (made on first use, owned by parent, when the program has
// not made it).
void ShowCstPaddFrm(QWidget& parent);
