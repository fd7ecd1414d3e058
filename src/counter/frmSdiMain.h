#pragma once
// The sales screen: the sale grid, the entry line and the three line fields, the totals, the
// function-key buttons. The rules of the sale live in the counter's units; this window shows
// their state, feeds them the cashier's keys and installs the sale's hooks.

#include "foundation/frmSdiMainStub.h"
#include "platform/Currency.h"

#include <QString>
#include <Qt>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QVBoxLayout;
class SaleFieldEdit;
class SaleGridModel;
class TGdsNewFrm;
class TGdsRepeateFrm;
class TSeekPanel;
namespace platform::ui {
class FocusSink;
}

class TSdiMainFrm : public TSdiMainStub {
    Q_OBJECT
public:
    explicit TSdiMainFrm(QWidget* parent = nullptr);
    ~TSdiMainFrm() override;

    void ShowAfterLogOn() override;

    // Widgets, named as the screen names them.
    QTableView* vaSpread1;
    SaleFieldEdit* KibBarcodeTxt;
    SaleFieldEdit* KibSuTxt;
    SaleFieldEdit* KibDangaTxt;
    SaleFieldEdit* KibHabTxt;
    platform::ui::FocusSink* SetFocusBtn;
    QLabel* KibTotHabLbl;
    // The status bar: the program's status text and the start texts.
    QLabel* toolStripStatusLabel;
    QLabel* toolStripStatusLabel1;
    QLabel* toolStripStatusLabel2;
    QLabel* KibTotSuLbl;
    QLabel* KibRecvLbl;
    QLabel* KibSendLbl;
    QLabel* GdsInfoNameLbl;
    QLabel* GdsInfoJegoLbl;
    // F1 .. F12, PgUp, PgDn, Ins, Del, Home, End.
    std::array<QPushButton*, 18> KibKeyBtns{};
    QLabel* KibOnOffLbl;
    QLabel* KibPosNoTxt;
    QLabel* KibDateTxt;
    QLabel* KibYoilTxt;
    QLabel* KibTimeTxt;
    QLabel* KibClockLbl;
    QLabel* KibSaleDateLbl{};  // purple while the promotion runs
    QLabel* KibLogIdTxt;
    QLabel* KibLogNameTxt;
    SaleFieldEdit* KibCstNoTxt;
    SaleFieldEdit* KibCstNameTxt;
    QLabel* CstInfoDegreeLbl;
    SaleFieldEdit* KibTrsNoTxt;
    SaleFieldEdit* KibTrsNameTxt;
    QLabel* TrsInfoBigoLbl;
    // The held slip restored into the sale: its date and number ("[counter]" for another's).
    QLabel* WdpDateLbl{};
    QLabel* WdpChtNoLbl{};
    QPushButton* KibPrintOnBtn;
    QPushButton* KibDrawOnBtn;
    QPushButton* KibCoinOnBtn;
    QPushButton* KibSignOnBtn;
    QAction* mnuExitMenuItem;
    QAction* mnuKeyHelpItem;
    QAction* mnuAboutItem;
    QAction* mnuCodeReceiveMenuItem{};
    QAction* mnuTerminateMenuItem{};
    QAction* mnuTemWaitMenuItem{};
    QAction* mnuPanListMenuItem{};
    QAction* mnuPanChitMenuItem{};
    QAction* mnuPanGodsMenuItem{};
    QAction* mnuCstGodsMenuItem{};
    QAction* mnuPanTimeMenuItem{};
    QAction* mnuCalculateMenuItem{};
    QAction* mnuCoinCalcMenuItem{};
    QAction* mnuCalendarMenuItem{};
    QAction* mnuSetup2MenuItem{};
    QPushButton* CstInsBtn{};
    QPushButton* CstEdtBtn{};
    QPushButton* GdsInsBtn{};
    QPushButton* GdsEdtBtn{};
    QLabel* LogOnLbl{};         // shows and hides the toggles and the registration buttons
    QLabel* KibTotHabTitLbl{};  // starts the payment like Space on an empty entry line
    QTimer* Timer1;
    QTimer* Timer2;
    TGdsNewFrm* GdsNew;
    TGdsRepeateFrm* GdsRepeate;
    TSeekPanel* SeekPanel{};  // the search panel over the grid

    SaleGridModel* gridModel() const { return model_; }

    // The colours: the grid's selection, and the lighter scheme when giSetKibHome is 1.
    void FormCreate();
    void FormShow();
    void FormActivate();
    // The start's steps after the logon; true when a payment left by the last run was resumed.
    // A step that fails is told (the first one only) and the others run all the same.
    bool RunStartSteps();
    void Timer1Timer();
    void Timer2Timer();
    void ShowOnOffState();
    void ShowPromoState();
    void ShowDeviceToggles();
    void mnuExitMenuItemClick();
    void mnuKeyHelpItemClick();
    void mnuAboutItemClick();
    void mnuCodeReceiveMenuItemClick();
    // The closing and the reports: refused while the sale has lines.
    void mnuTerminateMenuItemClick();
    void mnuTemWaitMenuItemClick();
    void mnuPanListMenuItemClick();
    void mnuPanChitMenuItemClick();
    void mnuPanGodsMenuItemClick();
    void mnuCstGodsMenuItemClick();
    void mnuPanTimeMenuItemClick();
    void mnuCalculateMenuItemClick();
    void mnuCoinCalcMenuItemClick();
    void mnuCalendarMenuItemClick();
    void mnuSetup2MenuItemClick();
    // Registration and edit: online and with PosGdsUpdate 0 only; the edits need a current one.
    void CstInsBtnClick();
    void CstEdtBtnClick();
    void GdsInsBtnClick();
    void GdsEdtBtnClick();
    void LogOnLblClick();
    void KibTotHabTitLblClick();

    // The grid got the focus: the panels close and the entry line takes the focus.
    void vaSpread1Enter();
    // Leaves the open field and comes back to an empty entry line.
    void FocusGrid();
    // The current cell's edit frame on (1) or off (0).
    void MarkEditCell(int on);

    void KibBarcodeTxtEnter();
    void KibBarcodeTxtKeyDown(int& Key);
    void KibBarcodeTxtKeyPress(QChar Key);
    void KibBarcodeTxtChange();
    void KibBarcodeTxtExit();
    // Field 2 quantity, 3 unit price, 4 amount.
    void FieldEnter(int field);
    void FieldKeyDown(int field, int& Key);
    void FieldKeyPress(int field, QChar Key);
    void FieldChange(int field);
    void FieldExit(int field);

    // The barcode notice; count above 1 then offers the duplicates in the goods look-up.
    void ShowBarcodeError(const QString& title, const QString& code, int count);
    // The merge prompt; 1 merges.
    int ShowGdsRepeateFrm(const QString& newCode, int line, const QString& name, const QString& kyg, Currency price);
    void ShowSaleTotalsLabels();
    void ShowCustomerInfo();
    void ShowPartnerLabels();

    // ---- The customer and the partner of the sale.
    SaleFieldEdit* KibCstCompTxt{};
    QPushButton* KibCstHelpBtn{};  // "?"
    QPushButton* KibTrsHelpBtn{};  // "?"
    QPushButton* KibTrsHelpLbl{};  // "거래처": shows and hides the partner box
    // 고객정보; CstInfoDegreeLbl is its grade, CstInfoBigoLbl its state.
    QGroupBox* CstInfoGbx{};
    QLabel* CstInfoNoLbl{};
    QLabel* CstInfoCompLbl{};
    QLabel* CstInfoNameLbl{};
    QLabel* CstInfoBarcodeLbl{};
    QLabel* CstInfoTele1Lbl{};
    QLabel* CstInfoTele2Lbl{};
    QLabel* CstInfoJusoLbl{};
    QLabel* CstInfoBigoLbl{};
    QLabel* CstInfoPanmeLbl{};
    QLabel* CstInfoJumsuLbl{};
    QLabel* CstInfoLpDateLbl{};
    // 거래처정보, hidden at start; TrsInfoBigoLbl is its state and level.
    QGroupBox* TrsInfoGbx{};
    QLabel* TrsInfoNoLbl{};
    QLabel* TrsInfoNameLbl{};
    QLabel* TrsInfoPsnLbl{};
    QLabel* TrsInfoSaupNoLbl{};
    QLabel* TrsInfoTele1Lbl{};
    QLabel* TrsInfoTele2Lbl{};
    QLabel* TrsInfoJusoLbl{};
    QLabel* TrsInfoYMisuLbl{};
    QLabel* TrsInfoNMisuLbl{};
    std::array<QLabel*, 3> TrsPrsSeltLbls{};  // TrsPrsSelt0Lbl .. TrsPrsSelt2Lbl
    QPushButton* TrsPrsSeltBtn{};             // "가격"
    // 거래처가격, hidden at start: the level in use, the mode, the default level.
    QGroupBox* KibTrsPriceGbx{};
    std::array<QRadioButton*, 8> TrsPrsSelectOpts{};  // 적용가격
    std::array<QRadioButton*, 3> TrsSelOpts{};        // 설정
    std::array<QRadioButton*, 8> TrsPrsOpts{};        // 가격
    QCheckBox* TrsTpsChk{};                           // 지정가우선

    void KibCstNoTxtEnter();
    void KibCstNoTxtKeyPress(QChar Key);
    void KibCstNoTxtKeyDown(int& Key);
    void KibCstNoTxtExit();
    void KibCstHelpBtnClick();
    void KibTrsNoTxtEnter();
    void KibTrsNoTxtKeyPress(QChar Key);
    void KibTrsNoTxtKeyDown(int& Key);
    void KibTrsNoTxtExit();
    void KibTrsHelpBtnClick();
    void KibTrsHelpLblClick();
    void TrsPrsSeltBtnClick();
    void ShowPartnerPriceLabels();
    void ApplyPartnerPriceSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The busy flags of the launchers that keep their own.
    enum Launcher { Calculate, CoinCalc, Calendar, Setup2, CstInst, CstEdit, GdsInst, GdsEdit, Deposit, LauncherCount };
    void buildMenu();
    // Leaves the open field and parks the focus, so the field's exit handler runs first.
    void parkFocus();
    // Shows a dialog through its launcher unless its busy flag is set; the focus then returns
    // to the grid.
    void runLauncher(Launcher which, const std::function<void()>& launcher);
    // A report window: refused with the text while the sale has lines; skipped while its open
    // flag is set.
    void runReport(const int& openFlag, const std::function<void()>& launcher, const QString& refusal);
    SaleFieldEdit* field(int n) const;
    // Moves the focus to field n (1 entry line .. 4 amount), running the handlers of the
    // fields left and entered.
    void focusField(int n);
    void enterField(int n);
    void leaveField(int n);
    void setActiveCell(int line, int col);
    void installHooks();
    void runKeyButton(int index);
    // The entry line's text (Enter, the serial scanner) to the code entry (ProcessBarcodeEntry).
    void enterCode(const QString& text);
    // Tells the cashier the first failure of the start (an empty text is no failure).
    void tellStartFailure(const QString& failure);

    SaleGridModel* model_;
    int openField_ = 0;  // the field whose enter handler ran and whose exit has not
    std::array<int, 5> fieldKeyBusy_{};
    std::array<int, LauncherCount> launcherBusy_{};
    bool activated_ = false;
    bool startFailureTold_ = false;

    // The customer and partner area.
    void buildPeopleArea(QWidget* central, QVBoxLayout* right);
    void installPeopleHooks();
    // The grid took the focus: an open price box is applied, the partner box closes.
    void closePartnerBoxes();
    // The number fields' enter and exit handlers run once per visit.
    void leavePeopleFields();
    // The look-ups, one at a time, then the grid.
    void runPeopleHelp(int& busy, void (*lookUp)());
    bool cstNoOpen_ = false;
    bool trsNoOpen_ = false;
    int cstHelpBusy_ = 0;
    int trsHelpBusy_ = 0;
};

inline TSdiMainFrm* SdiMainFrm = nullptr;
