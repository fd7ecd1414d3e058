#pragma once
// The seams between the sale's rules and the parts of the counter built on top of them: the
// sales screen (sounds, focus, dialogs, messages), the payment run and the coin dispenser.
// Every hook may be left empty: an empty hook does nothing and an empty question answers 0.
// The sales screen installs its own; tests install recording ones.

#include "platform/Currency.h"
#include "sale/untLookupFilter.h"

#include <QString>

#include <functional>

// Where the focus goes after an action.
enum class SaleFocus { Grid, Quantity, UnitPrice, Amount };

struct SaleHooks {
    std::function<void(int)> playWaveSound;  // sound number 1..54
    // A sound file by its path from the program folder ("eMedal.wav", "Wave/23_Notify.wav").
    std::function<void(const QString&)> playSoundFile;
    std::function<void(SaleFocus)> focus;
    // The barcode notice: title, code as shown, count (above 1 offers the duplicates found by
    // the filter).
    std::function<void(const QString&, const QString&, int, const LookupFilter&)> showBarcodeError;
    std::function<void(Currency)> selectCustomer;  // attach the customer of this key
    std::function<void()> showKeyList;             // the shortcut-key list
    std::function<Currency()> showGdsSelect;       // second-level shortcut picker; 0 = none chosen
    std::function<void()> startPayment;
    // Pays (force, amount) out of the coin dispenser: 0 when paid, else the dispenser's refusal.
    std::function<int(int, Currency)> coinOutExecute;
    // The merge prompt: (new line and code, earlier line, name, size (kyg), unit price);
    // 1 merges.
    std::function<int(const QString&, int, const QString&, const QString&, Currency)> askMergeRepeat;
    std::function<void(const QString&)> showError;                       // an error dialog with an OK button
    // The notices still open close (OK; never a question): a sale finished meanwhile made what they
    // said out of date.
    std::function<void()> closePrompts;
    std::function<void(int)> lineShown;                                  // a grid row changed (line)
    std::function<void()> totalsShown;                                   // the totals changed
    std::function<void(const QString&, const QString&)> saveWavSetting;  // the voice mailbox; empty: the settings file
    std::function<void(const QString&)> showGoodsInfo;                   // the goods name box
    std::function<void(const QString&)> showGoodsStock;                  // the goods stock box
    // Journals a line change (code, title, detail, number); empty: the event log (WritePosLog).
    std::function<void(int, const QString&, const QString&, int)> writeLineLog;
    // The grid took the focus: the search panels, the sign-pad button and the partner boxes
    // close (an open partner-price box applies its choice) before the entry line is focused.
    std::function<void()> gridEntered;
};

inline SaleHooks gSaleHooks;

// Calls the hook when set.
template <class F, class... A>
void callHook(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}

// Puts the focus back on the sales grid.
inline void FocusSaleGrid() { callHook(gSaleHooks.focus, SaleFocus::Grid); }

// The actions of the entry line's keys and of the screen's function buttons, and the Esc and
// F6 of the line fields. An empty action does nothing; MoveLineDown is the sale's own.
struct EntryKeyActions {
    std::function<void()> LeaveEntryLine;     // Esc
    std::function<void()> MoveLineUp;         // Up
    std::function<void()> SearchGoods;        // F1
    std::function<void()> SearchCustomer;     // F2
    std::function<void()> SearchPartner;      // F3
    std::function<void()> SaveDeliverySlip;   // F4
    std::function<void()> AddReceiptPoints;   // F5
    std::function<void()> EditLinePrice;      // F6
    std::function<void()> SearchCashReceipt;  // F7
    std::function<void()> OpenDrawerKey;      // F8
    std::function<void()> DeleteCurrentLine;  // F9
    std::function<void()> DeleteLineAbove;    // F10
    std::function<void()> VerifyCheque;       // F11
    std::function<void()> StartReturn;        // F12
    std::function<void()> ReprintReceipt;     // PgUp
    std::function<void()> HoldOrRecallSale;   // PgDn
    std::function<void()> CreditSale;         // Ins
    std::function<void()> CashDeposit;        // Del
    std::function<void()> PrintScreenSlip;    // Home
    std::function<void()> LoadSlip;           // End
    std::function<void()> SpaceOnEntryLine;   // Space on an empty entry line
    std::function<void()> CancelLineQty;      // Esc in the quantity field
    std::function<void()> CancelLinePrice;    // Esc in the unit-price field
    std::function<void()> CancelLineAmount;   // Esc in the amount field
    std::function<void()> EditLineAmount;     // F6 in the unit-price field
};

inline EntryKeyActions gEntryKeyActions;
