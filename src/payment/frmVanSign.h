#pragma once
// "고객정보": the customer keys a number on the signature pad (the cash receipt's identification
// number, a number for the customer search). The caller shows the window modally and reads
// giVanSignRet (1: a number arrived) and giSetVanSignNo. Nothing is asked of the pad with no card
// network (giSetVan 3) or the pad switched off; "취소" (or Esc on it) closes the window.

#include "payment/untVanAgents.h"

#include <QDialog>

#include <memory>

class QEvent;
class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

class TVanSignFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVanSignFrm(QWidget* parent = nullptr);
    ~TVanSignFrm() override;

    QLabel* MsgLbl;
    QPushButton* KibExitBtn;
    QTimer* PadTimer;  // takes the pad's answer while the window waits

    void FormShow();
    void FormActivate();
    void KisvanMS31CustInfoEnd(const QString& strCustInfoData);
    void KibExitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pollPad();
    void padFailed();

    bool activated_ = false;
    std::unique_ptr<SignaturePad> pad_;
};

inline TVanSignFrm* VanSignFrm = nullptr;
