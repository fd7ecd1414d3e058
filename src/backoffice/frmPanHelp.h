#pragma once
// The sale-slip picker "판매 전표 조회": this counter's sale slips of the work date or the day
// before, under the filter of the sales screen's purpose. Enter chooses for the purpose (9:
// makes a delivery slip), F2 shows the goods, F3 reissues with an issue date, F4 reissues, F5
// (purpose 0, online) reprints any slip by date and number. Results in gsPanHelpChit and its
// siblings.

#include "platform/grid/LookupDialog.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class EntryChain;
}

class TPanHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TPanHelpFrm(QWidget* parent = nullptr);

    // The reprint panel "전표출력(Main)" and the issue-date panel.
    QFrame* LptChitPnl;
    QLineEdit* LptDateTxt;
    QLineEdit* LptChitTxt;
    QPushButton* LptEnterBtn;
    QPushButton* LptExitBtn;
    QFrame* PrtDatePnl;
    QLineEdit* PrtDateTxt;
    QPushButton* PrtEnterBtn;
    QPushButton* PrtExitBtn;

    void FormShow();
    void ViewPanHelp();
    // Returns whether the window closes.
    bool SelectPanHelpRow(bool delivery);
    void ShowPanHelpGoods();
    void ShowPrtDatePanel();
    void ReissueReceipt();
    void ShowReprintPanel();
    void LptEnterBtnClick();
    void PrtEnterBtnClick();
    void HidePanels();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selectRow(bool delivery);
    void gridKeys(int& key);
    void placePanels();

    bool delivery_ = false;
    bool reprintAllowed_ = false;
    bool choosing_ = false;  // shared by the choice and the two panels' confirm buttons
    platform::ui::EntryChain* lptChain_;
    platform::ui::EntryChain* prtChain_;
};

inline TPanHelpFrm* PanHelpFrm = nullptr;
