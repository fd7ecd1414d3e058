#pragma once
// The delivery-slip picker "배달 전표 조회" and the screen-output slip picker "화면출력 전표 조회":
// this counter's slips of the work date or the day before. Enter chooses the slip (the screen
// picker in purpose 9 makes a delivery slip from it; the delivery picker in purpose 9 refuses a
// delivery slip made from another slip), F2 its goods, F4 a reprint or goods print, Del closes
// it. Results in gsBdlHelpChit / gsPrtHelpChit and their siblings.

#include "platform/grid/LookupDialog.h"

class TBdlHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TBdlHelpFrm(QWidget* parent = nullptr);

    void FormShow();
    bool SelectBdlHelpRow();
    void ShowBdlHelpGoods();
    void PrintBdlHelpSlip();
    void DeleteBdlSlip();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choosing_ = false;
    bool deleting_ = false;
};

class TPrtHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TPrtHelpFrm(QWidget* parent = nullptr);

    void FormShow();
    bool SelectPrtHelpRow(bool delivery);
    void ShowPrtHelpGoods();
    void PrintPrtHelpGoods();
    void DeletePrtChit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool delivery_ = false;
    bool choosing_ = false;
    bool deleting_ = false;
    bool printing_ = false;
};

inline TBdlHelpFrm* BdlHelpFrm = nullptr;
inline TPrtHelpFrm* PrtHelpFrm = nullptr;
