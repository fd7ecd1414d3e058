#pragma once
// The sales screen's launchers of the dialogs that other parts of the counter provide: each
// is set by the part that builds its dialog. An empty launcher does nothing.

#include "counter/untSaleHooks.h"

#include <functional>

struct SdiLaunchers {
    // The goods look-up over the goods the filter names (the notice's duplicates).
    std::function<void(const GoodsLookupFilter&)> showGdsHelp;
};

inline SdiLaunchers gSdiLaunchers;
