#pragma once
// The closing window "마감 정산 작업": the logged-on cashier's closing preview, the list of
// the cashier's closings of a chosen date, the commit "정산하기", the reprint "출력작업", and
// three side panels: the initial cash, the note and coin count, and the report's print options.

#include "platform/Currency.h"
#include "platform/grid/LookupDialog.h"

#include <QString>

#include <array>

class CoinCountPanel;
class QCheckBox;
class QDateEdit;
class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTimer;

namespace platform::ui {
class EntryChain;
}

class TTerminateFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TTerminateFrm(QWidget* parent = nullptr);

    QLabel* KibStDateTimeLbl;
    QLabel* KibNowDateTimeLbl;
    QLabel* KibPsnNoLbl;
    QLabel* KibPsnNameLbl;
    QLabel* KibInitMoneyLbl;
    QLabel* KibHabLbl;
    QLabel* KibMoneyLbl;
    QLabel* KibInMoneyLbl;
    QLabel* KibJaSangpumLbl;
    QLabel* KibTaSangpumLbl;
    QLabel* KibCoinAddLbl;
    QLabel* KibPointSubLbl;
    QLabel* KibCardLbl;
    QLabel* KibOisangLbl;
    QLabel* KibCSobiLbl;
    QLabel* KibOutMoneyLbl;
    QLabel* KibNowMoneyLbl;
    // Beside each figure, in the order above (the cashier's number and name count as one): its
    // caption button and its small "C" button, drawn without an action.
    std::array<QPushButton*, 16> figureCaptionBtn{};
    std::array<QPushButton*, 16> figureClsBtn{};

    QPushButton* KibViewBtn;
    QDateEdit* DateTimePicker1;
    QPushButton* KibExitBtn;
    QPushButton* KibInitGumBtn;
    QPushButton* KibDepositBtn;
    QPushButton* KibCoinBtn;
    QPushButton* KibPrintBtn;
    QPushButton* KibSetsBtn;

    QFrame* KibInitPnl;
    QLineEdit* KibInitTxt;
    QPushButton* KibInitEnterBtn;
    QPushButton* KibInitExitBtn;

    QFrame* KibCoinSetPnl;
    CoinCountPanel* coinPanel;
    QPushButton* KibCoinClsBtn;
    QPushButton* KibCoinExitBtn;

    QFrame* KibPrtSetPnl;
    std::array<QCheckBox*, 9> KibPrtSetChk;
    QPushButton* KibPrtEntBtn;
    QPushButton* KibPrtExitBtn;

    QTimer* Timer1;

    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void ViewTemDate();
    void ViewTemData();
    void CalcTemData();
    void ShowTemLabels();
    void ShowNowMoney();
    void KibDepositBtnClick();
    void KibPrintBtnClick();
    void KibInitGumBtnClick();
    void KibInitTxtExit();
    void KibInitEnterBtnClick();
    void KibCoinBtnClick();
    void KibSetsBtnClick();
    void KibPrtEntBtnClick();
    void ReadPrtSets();
    void WritePrtSets();
    void ReadCoinSets();
    void HidePanels();
    // The shared question window; 0 while it is already open.
    int AskYesNo(const QString& question);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    // Entering the grid hides the side panels.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc closes the window from whatever has the focus (the list, a button, the date); inside an
    // open side panel it closes that panel first.
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::ui::EntryChain* initChain_;
    Currency initAmount_;
    std::array<int, 9> prtSets_{};
    bool activated_ = false;
    bool depositRunning_ = false;
    bool initRunning_ = false;
    bool askOpen_ = false;
};

// The sales screen's menu command "마감 정산 작업" (the sales screen refuses it while the sale
// has lines): shows the window modally under giTerminateOpen.
void ShowTerminateFrm(QWidget* parent);
