#pragma once
// The sales screen's launchers of the dialogs that other parts of the counter provide: each
// is set by the part that builds its dialog. An empty launcher does nothing. The screen keeps
// the busy flags and the refusals; a launcher only shows its window modally.

#include "counter/untSaleHooks.h"
#include "platform/Currency.h"

#include <functional>

struct SdiLaunchers {
    // The sales screen's search panel in a mode (1..9).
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
};

inline SdiLaunchers gSdiLaunchers;
