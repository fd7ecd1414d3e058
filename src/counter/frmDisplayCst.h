#pragma once
// The customer display: a modeless window on the second monitor that repeats the sale, the
// totals, the customer and, while the payment dialog is open, its panel with the signature
// prompt. It takes no input; a 1-second timer refreshes it from the shared block
// (counter/untDisplayCst.h).

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace platform {
class SpreadGrid;
}

class TDisplayCstFrm : public QWidget {
    Q_OBJECT
public:
    explicit TDisplayCstFrm(QWidget* parent = nullptr);

    void FormShow();
    void Timer1Timer();
    void ShowOnlineState();

    QLabel* DisplayTitleLbl;
    QLabel* DisplayBottomLbl;
    QLabel* DisplayBottom1Lbl;
    QLabel* DisplayBottom2Lbl;
    std::array<QPushButton*, 18> KeyBtns{};
    QLineEdit *KibPosNoTxt, *KibCstNoTxt, *KibCstNameTxt, *KibCstCompTxt, *KibTrsNoTxt, *KibTrsNameTxt;
    QLineEdit *KibDateTxt, *KibTimeTxt, *KibYoilTxt, *KibLogIdTxt, *KibLogNameTxt;
    platform::SpreadGrid* vaSpread1;
    QLabel *KibTotHabLbl, *KibTotSuLbl, *KibRecvLbl, *KibSendLbl, *KibOnOffLbl;
    QLabel* LogoImg;
    // The customer information box, in the order of TDspMirror.
    QLabel *CstInfoNoLbl, *CstInfoCompLbl, *CstInfoNameLbl, *CstInfoDegreeLbl, *CstInfoBarcodeLbl, *CstInfoTele1Lbl,
        *CstInfoTele2Lbl, *CstInfoJusoLbl, *CstInfoBigoLbl, *CstInfoPanmeLbl, *CstInfoJumsuLbl, *CstInfoLpDateLbl;

    // The payment panel.
    QFrame* DispCashPnl;
    QLabel *KibTitleLbl, *KibChtNoLbl, *CstNameLbl, *CstBigoLbl, *TrsNameLbl, *TrsBigoLbl, *CstMoneyLbl;
    // 합계금액 .. 잔돈적립: the 13 amount fields in the payment mirror's order.
    std::array<QLineEdit*, 13> CashAmountTxt{};
    QLabel *CardCap1Lbl, *CardCap2Lbl, *MnyCapLbl;
    // Name, kind, date and approval number of card 1, card 2; kind, date, number of the cash receipt.
    std::array<QLabel*, 11> ApprovalLbl{};
    QCheckBox *MoneyChk, *PrintNotChk;
    QFrame* SignPleasePnl;
    QLabel* SignPlzLbl;

    QTimer* Timer1;

    // The designed client area, and the display fitted into a monitor smaller than it: every
    // control, type, grid column and row scaled by one factor, so that the customer sees every
    // column and row the design shows. A monitor as large or larger shows the design as it is.
    static constexpr QSize DesignSize{1008, 730};
    void FitToMonitor(const QSize& monitor);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void fillCashPanel();
};

inline TDisplayCstFrm* DisplayCstFrm = nullptr;

// Shows the display modeless at the top-left corner of the second monitor when giSetDisp is 5
// and there is more than one monitor (fitted into it when it is smaller than the design), and
// sets giDspShown to 1; otherwise it stays hidden and
// giDspShown 0. The sales screen calls it at its first activation. True when shown.
bool ShowCustomerDisplay(TDisplayCstFrm& display);
