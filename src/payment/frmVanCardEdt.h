#pragma once
// The hand-entered approvals: "수기-카드승인" and "수기-현금영수승인" write an approval obtained
// outside the counter into the card or cash-receipt block, where a VAN answer would stand
// (giVanCardEdtOk / giVanMoneyEdtOk 1); "카드 코드 조회" lists the card companies.

#include "payment/frmTenderDialog.h"
#include "platform/grid/LookupDialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class EntryChain;
}

class TVanCardEdtFrm : public EntryDialog {
    Q_OBJECT
public:
    explicit TVanCardEdtFrm(QWidget* parent = nullptr);

    QLineEdit* CardNoTxt;
    QLabel* CardGumLbl;
    QLineEdit* CardGumTxt;
    QLineEdit* CardGbnTxt;
    QLineEdit* CardCmitNoTxt;
    QLineEdit* CardCmitDateTxt;
    QLineEdit* CardComNoTxt;
    QLineEdit* CardComNameTxt;
    QPushButton* CardComHelpBtn;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void FormShow() override;
    void KibEnterBtnClick();
    void CardComHelpBtnClick();

protected:
    QWidget* firstField() const override;

private:
    platform::ui::EntryChain* chain_;
    bool cancel_ = false;
    bool enterGuard_ = false, helpGuard_ = false;
};

class TVanMoneyEdtFrm : public EntryDialog {
    Q_OBJECT
public:
    explicit TVanMoneyEdtFrm(QWidget* parent = nullptr);

    QLineEdit* MnyNoTxt;
    QLabel* MnyGumLbl;
    QLineEdit* MnyGumTxt;
    QLineEdit* MnyCmitNoTxt;
    QLineEdit* MnyCmitDateTxt;
    QCheckBox* MnySaupChk;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void FormShow() override;
    void KibEnterBtnClick();

protected:
    QWidget* firstField() const override;

private:
    void setSaup(bool business);
    platform::ui::EntryChain* chain_;
    bool enterGuard_ = false;
};

// "카드 코드 조회": the card companies of list 401; the choice in giExtHelpResult and
// gsExtHelpResult (payment/untCardTender.h).
class TExtHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TExtHelpFrm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

inline TVanCardEdtFrm* VanCardEdtFrm = nullptr;
inline TVanMoneyEdtFrm* VanMoneyEdtFrm = nullptr;
inline TExtHelpFrm* ExtHelpFrm = nullptr;

// Show the program's window (or one made for the call).
void ShowVanCardEdtFrm(QWidget* parent);
void ShowVanMoneyEdtFrm(QWidget* parent);
void ShowExtHelpFrm(QWidget* parent);
