#pragma once
// The held-slip picker "대기 전표 조회": this counter's held slips of the work date or the day
// before, or (F5, online only) every counter's parked on the main database. Enter recalls the
// slip (purpose 0) or makes a delivery slip from it (purpose 9); F2 its goods, F3 a delivery
// slip, F4 a goods print, Del closes it. Results in gsWatHelpChit and its siblings.

#include "platform/grid/LookupDialog.h"

class TWatHelpFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TWatHelpFrm(QWidget* parent = nullptr);

    void FormShow();
    void ViewWatHelp();
    // Returns whether the window closes.
    bool SelectWatHelpRow(bool delivery);
    void ShowAllWatHelp();
    void ShowWatHelpGoods();
    void DeliverWatSlip();
    void PrintWatHelpGoods();
    void DeleteWatSlip();

    bool allCounters() const { return allCounters_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void gridKeys(int& key);

    bool allCounters_ = false;
    bool delivery_ = false;
    bool choosing_ = false;
    bool deleting_ = false;
    bool printing_ = false;
};

inline TWatHelpFrm* WatHelpFrm = nullptr;
