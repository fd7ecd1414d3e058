#pragma once
// The seams between the sale's rules and the parts of the counter built on top of them: the
// sales screen (sounds, focus, dialogs, messages), the payment run and the coin dispenser.
// Every hook may be left empty: an empty hook does nothing and an empty question answers 0.
// The sales screen installs its own; tests install recording ones.

#include "platform/Currency.h"

#include <QString>

#include <functional>

// The condition the barcode notice hands to the goods look-up: one structured filter, never a
// statement text.
struct GoodsLookupFilter {
    enum class Kind {
        None,         // nothing to offer
        Barcode,      // goods whose barcode equals text
        ShortPrefix,  // goods whose 8-character barcode begins with text (the short searches)
        GoodsNo,      // goods number equal to number
    };
    Kind kind = Kind::None;
    QString text;
    Currency number;
    friend bool operator==(const GoodsLookupFilter&, const GoodsLookupFilter&) = default;
};

// Where the focus goes after an action.
enum class SaleFocus { Grid, Quantity, UnitPrice, Amount };

struct SaleHooks {
    std::function<void(int)> playWaveSound;  // sound number 1..54
    std::function<void(SaleFocus)> focus;
    // The barcode notice: title, code as shown, count (above 1 offers the duplicates found by
    // the filter).
    std::function<void(const QString&, const QString&, int, const GoodsLookupFilter&)> showBarcodeError;
    std::function<void(Currency)> selectCustomer;  // attach the customer of this key
    std::function<void()> showKeyList;             // the shortcut-key list
    std::function<Currency()> showGdsSelect;       // second-level shortcut picker; 0 = none chosen
    std::function<void()> startPayment;
    std::function<void(int, Currency)> coinOutExecute;  // (force, amount)
    // The merge prompt: (new line and code, earlier line, name, size (kyg), unit price);
    // 1 merges.
    std::function<int(const QString&, int, const QString&, const QString&, Currency)> askMergeRepeat;
    std::function<void(const QString&)> showError;                       // an error dialog with an OK button
    std::function<void(int)> lineShown;                                  // a grid row changed (line)
    std::function<void()> totalsShown;                                   // the totals changed
    std::function<void(const QString&, const QString&)> saveWavSetting;  // the voice mailbox; empty: the settings file
    std::function<void(const QString&)> showGoodsInfo;                   // the goods name box
    std::function<void(const QString&)> showGoodsStock;                  // the goods stock box
    // Journals a line change (code, title, detail, number); empty: the event log (WritePosLog).
    std::function<void(int, const QString&, const QString&, int)> writeLineLog;
};

inline SaleHooks gSaleHooks;

// Calls the hook when set.
template <class F, class... A>
void callHook(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}
