#pragma once
// The sales screen's launchers of the dialogs that other parts of the counter provide: each
// is set by the part that builds its dialog. An empty launcher does nothing. The screen keeps
// the busy flags and the refusals; a launcher only shows its window modally.

#include "payment/untCoinOut.h"
#include "platform/Currency.h"
#include "printing/untPrinter_Sale.h"
#include "printing/untPrinter_Slips.h"
#include "sale/untSaleHooks.h"

#include <QString>

#include <functional>
#include <memory>

struct SdiLaunchers {
    // The inline search panel opened in a mode (giSeekMode): 1 goods, 2 customers, 3 partners,
    // 4 load a slip, 5 return, 6 cash receipt, 7 credit payment, 8 receipt points, 9 delivery.
    std::function<void(int mode)> openSeekPanel;

    // The goods look-up over the goods the filter names (the notice's duplicates).
    std::function<void(const LookupFilter&)> showGdsHelp;

    // The report windows of the work menu; each keeps its own open flag.
    std::function<void()> showTerminate;  // the end-of-day closing
    std::function<void()> showTemWait;    // the closings waiting to be sent
    std::function<void()> showPanList;    // sales by slip list
    std::function<void()> showPanChit;    // sale slips
    std::function<void()> showPanGods;    // sales by goods
    std::function<void()> showCstGods;    // sales by customer
    std::function<void()> showPanTime;    // sales by hour

    // The receive of the master tables (giCodeRecvOnly set to 1 by the screen).
    std::function<void()> receiveCodes;

    // The utility windows.
    std::function<void()> showCalculate;
    std::function<void()> showCoinCalc;
    std::function<void()> showCalendar;
    std::function<void()> showSetup2;
    // Deposits and pay-outs of cash (Del on the entry line).
    std::function<void()> showDeposit;

    // Registration and edit of customers and goods; the edits act on the current one.
    std::function<void()> showCstInst;
    std::function<void()> showCstEdit;
    std::function<void()> showGdsInst;
    std::function<void()> showGdsEdit;

    // The customer and the trade-partner look-ups over the filter (Kind::None: every record);
    // each answers the key chosen, 0 when the cashier chose none.
    std::function<Currency(const LookupFilter&)> showCstHelp;
    std::function<Currency(const LookupFilter&)> showTrsHelp;
    // The search panel's button that lets the customer key a number on the signature pad.
    std::function<void()> showSeekSignButton;
    // The payment dialog for the slip in PanChitCsBuf in mode giCashMode (ShowCashFrm).
    std::function<void()> showCash;
    // An input box (title, prompt) asking for a code; the typed text, empty when cancelled.
    std::function<QString(const QString&, const QString&)> askCode;
    // A yes/no question; 1 yes.
    std::function<int(const QString&)> askYesNo;
    // The sale-slip picker (results gsPanHelpChit, giPanHelpChtNo, gsPanHelpPrtDate).
    std::function<void()> showPanHelp;
    // The held-slip picker (results gsWatHelpChit, giWatHelpPosNo, giWatHelpChtNo,
    // giWatHelpPrint, giDlvSeltDone).
    std::function<void()> showWatHelp;
    // The copies window for the kind in giPrintSuSel.
    std::function<void()> showPrintSu;
    // The receipt question ("영수증 출력 선택", sets giPrintOnOffResult) over the screen, for a sale
    // finished while no payment window (which asks its own) is open.
    std::function<void()> askPrintOnOff;
};

inline SdiLaunchers gSdiLaunchers;

// What the payment runs, the function keys and the restores show on the sales screen. Each is
// set by the screen; an empty one shows nothing.
struct SdiScreenHooks {
    std::function<void(int on)> markEditCell;  // the current cell's edit frame
    // The four total labels: total, quantity, received, change.
    std::function<void(const QString&, const QString&, const QString&, const QString&)> showTotals;
    // The restored-held-slip labels: date, number.
    std::function<void(const QString&, const QString&)> showRestoredHeld;
    // The busy cursor while the returned token lives.
    std::function<std::shared_ptr<void>()> hourglass;
    // The open field is left (its exit handler runs) before lines move or go.
    std::function<void()> parkFocus;
    // The unit-price or amount field of the current line opens.
    std::function<void()> openPriceField;
    std::function<void()> openAmountField;
    // The grid and the totals painted at once (a scan shows its line before its log row is written).
    std::function<void()> paintNow;
    // A window is open over the screen (a dialog, a question): the timer opens none of its own then.
    std::function<bool()> windowOpen;
};

inline SdiScreenHooks gSdiScreenHooks;

// The prints and the drawer the function keys and the restores use (the printing unit's and the
// payment's own by default; tests count them).
struct SdiPrintHooks {
    std::function<void(const QString&, int, int)> receipt = [](const QString& d, int n, int m) {
        PrintReceipt(d, n, m);
    };
    std::function<void(const QString&, int, int)> dlvSlip = [](const QString& d, int n, int m) {
        PrintDlvSlip(d, n, m);
    };
    std::function<void(const QString&, int, int)> prtSlip = [](const QString& d, int n, int m) {
        PrintPrtSlip(d, n, m);
    };
    std::function<void(const QString&, int, int)> watSlip = [](const QString& d, int n, int m) {
        PrintWatSlip(d, n, m);
    };
    std::function<void(const QString&, int, int)> cashReceipt = [](const QString& d, int n, int m) {
        PrintCashReceipt(d, n, m);
    };
    std::function<void(int)> drawerOpen = [](int force) { CashDrawOpen(force); };
};

inline SdiPrintHooks gSdiPrints;

// The busy cursor of the sales screen while it lives (nothing without the screen's hook).
class SdiHourglass {
public:
    SdiHourglass() : token_(gSdiScreenHooks.hourglass ? gSdiScreenHooks.hourglass() : nullptr) {}

private:
    std::shared_ptr<void> token_;
};
