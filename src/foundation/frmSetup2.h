#pragma once
// The options dialog "환경 설정 작업", opened from the sales screen's menu: three counter options
// kept in the machine settings (GiSelectPrintOnOff, GiSelectSoundOff, GiSelectCdpClear, "1" or
// "0") and, while online, the shop-wide VAT share of card and cash-receipt approvals (the
// setting PosCardTaxSelt, held in giSetVanCardTaxSelt). The share opens as the counter holds it
// and is written to the settings table only when the cashier chose another one.

#include "foundation/untLogOn.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QEvent;
namespace platform::ui {
class FocusSink;
}

class TSetup2Frm : public QDialog {
    Q_OBJECT
public:
    explicit TSetup2Frm(QWidget* parent = nullptr);

    QCheckBox* PrintOnOffChk;
    QCheckBox* SoundOffChk;
    QCheckBox* CdpClearChk;
    QGroupBox* CardTaxFme;
    QRadioButton* CardTax0Opt;
    QRadioButton* CardTax1Opt;
    QRadioButton* CardTax2Opt;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;
    platform::ui::FocusSink* SetFocusBtn;

    void FormShow();
    void FormActivate();
    void KibEnterBtnClick();
    void KibExitBtnClick();
    void KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers Shift);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Cleared by each showing; set by its first activation.
    bool activated_ = false;
};

inline TSetup2Frm* Setup2Frm = nullptr;
