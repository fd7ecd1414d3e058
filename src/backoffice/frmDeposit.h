#pragma once
// The mid-day deposit window "중간입금": the logged-on cashier's open deposits of every date,
// an amount field and "확인" that stores a deposit (behind the shop's deposit password when
// one is set), and the password prompt "비밀번호변경".

#include "platform/Currency.h"
#include "platform/grid/LookupDialog.h"

#include <QDialog>
#include <QString>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace platform::ui {
class EntryChain;
}

// The prompt's answer: the typed text with ' and " turned into ` (empty when cancelled).
inline QString gsPassWordText;

class TPassWordFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPassWordFrm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* KibPassTxt;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    // The text as typed at the last "확인" (empty when cancelled).
    QString typed() const { return typed_; }

    void FormShow();
    void FormActivate();
    void KibEnterBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    platform::ui::EntryChain* chain_;
    QString typed_;
    bool activated_ = false;
};

class TDepositFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TDepositFrm(QWidget* parent = nullptr);

    QPushButton* KibSeek0Btn;
    QLineEdit* KibTextTxt;
    QPushButton* KibEnterBtn;
    QPushButton* KibExitBtn;

    void FormShow();
    void FormActivate();
    void RefreshDepositList();
    void LoadDepositList();
    void KibTextTxtExit();
    void KibEnterBtnClick();

public Q_SLOTS:
    // Esc and "닫기" close the window; an amount typed and not recorded is told first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The typed password matches the stored one; asks with the prompt.
    bool AskDepositPassword();

    platform::ui::EntryChain* chain_;
    Currency amount_;
    // The amount as typed when "확인" was told "확인불가" (the deposit waits, listed).
    QString unconfirmedText_;
    QString password_;
    bool activated_ = false;
    bool passOpen_ = false;
    bool enterRunning_ = false;
};

// The sales screen's Del key and button: shows the deposit window modally, once at a time.
void ShowDepositFrm(QWidget* parent);
