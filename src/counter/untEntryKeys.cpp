#include "counter/untEntryKeys.h"

#include "counter/untEntryFKeys.h"
#include "counter/untPayRun.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace {

constexpr int VkReturn = 13;
constexpr int VkEscape = 27;
constexpr int VkPrior = 33;
constexpr int VkNext = 34;
constexpr int VkEnd = 35;
constexpr int VkHome = 36;
constexpr int VkUp = 38;
constexpr int VkDown = 40;
constexpr int VkInsert = 45;
constexpr int VkDelete = 46;
constexpr int VkF1 = 112;
constexpr int VkF6 = VkF1 + 5;

// The keys that change nothing of the sale on the screen, and when (nullptr: always).
struct HarmlessKey {
    ScreenKey key;
    bool (*when)();
};
constexpr HarmlessKey HarmlessKeys[] = {
    {ScreenKey::Esc, nullptr},       // to the grid
    {ScreenKey::Up, nullptr},        // the current line moves
    {ScreenKey::Down, nullptr},      // the current line moves
    {ScreenKey::F7, nullptr},        // a cash receipt for a stored sale, not this one
    {ScreenKey::F8, nullptr},        // the drawer
    {ScreenKey::F11, nullptr},       // the cheque check (nothing stored)
    {ScreenKey::PgUp, nullptr},      // a receipt reprinted
    {ScreenKey::Del, nullptr},       // the mid-day deposit
    {ScreenKey::Home, nullptr},      // the screen slip: the sale stays as it is
    {ScreenKey::FieldEsc, nullptr},  // out of a line field
    // The payment: a sale unchanged since its attempt pays under that attempt's identity.
    {ScreenKey::Space, nullptr},
    // The credit sale of an earlier attempt booked again, unchanged, under its identity.
    {ScreenKey::Ins, &CreditSaleRetriesItsAttempt},
};
// The entry line's commands that change nothing: the error sound, the payment (as Space), the
// key list, the coin payout, a scale code's check-digit notice and a refused quantity.
constexpr EntryKind HarmlessEntries[] = {EntryKind::Error,   EntryKind::EmptyEnter,      EntryKind::KeyList,
                                         EntryKind::CoinOut, EntryKind::ScaleCheckError, EntryKind::QtyTooLarge};

// The keys that neither add goods nor take a payment: they run while the screen waits for a payment
// left unfinished (LeftPaymentWaits). Every other key tries its resume again first.
constexpr ScreenKey KeysWhileLeftWaits[] = {ScreenKey::Esc, ScreenKey::Up,   ScreenKey::Down,
                                            ScreenKey::F8,  ScreenKey::F11,  ScreenKey::PgUp,
                                            ScreenKey::Del, ScreenKey::Home, ScreenKey::FieldEsc};
constexpr EntryKind EntriesWhileLeftWaits[] = {EntryKind::Error, EntryKind::KeyList, EntryKind::CoinOut,
                                               EntryKind::ScaleCheckError, EntryKind::QtyTooLarge};

// The screen waits for a payment left unfinished: the key runs its resume instead.
bool leftPaymentTook()
{
    if (!LeftPaymentTakesKey())
        return false;
    FocusSaleGrid();
    return true;
}

// A change: the sale's earlier attempt is settled first.
bool changeMayRun()
{
    if (SaleMayChange())
        return true;
    FocusSaleGrid();
    return false;
}

using Action = std::function<void()> EntryKeyActions::*;

struct MappedKey {
    ScreenKey key;
    Action action;  // nullptr for Down
};

std::optional<MappedKey> keyOf(int vk)
{
    static constexpr MappedKey fKeys[12] = {
        {ScreenKey::F1, &EntryKeyActions::SearchGoods},       {ScreenKey::F2, &EntryKeyActions::SearchCustomer},
        {ScreenKey::F3, &EntryKeyActions::SearchPartner},     {ScreenKey::F4, &EntryKeyActions::SaveDeliverySlip},
        {ScreenKey::F5, &EntryKeyActions::AddReceiptPoints},  {ScreenKey::F6, &EntryKeyActions::EditLinePrice},
        {ScreenKey::F7, &EntryKeyActions::SearchCashReceipt}, {ScreenKey::F8, &EntryKeyActions::OpenDrawerKey},
        {ScreenKey::F9, &EntryKeyActions::DeleteCurrentLine}, {ScreenKey::F10, &EntryKeyActions::DeleteLineAbove},
        {ScreenKey::F11, &EntryKeyActions::VerifyCheque},     {ScreenKey::F12, &EntryKeyActions::StartReturn},
    };
    if (vk >= VkF1 && vk < VkF1 + 12)
        return fKeys[vk - VkF1];
    switch (vk) {
    case VkEscape:
        return MappedKey{ScreenKey::Esc, &EntryKeyActions::LeaveEntryLine};
    case VkUp:
        return MappedKey{ScreenKey::Up, &EntryKeyActions::MoveLineUp};
    case VkDown:
        return MappedKey{ScreenKey::Down, nullptr};
    case VkPrior:
        return MappedKey{ScreenKey::PgUp, &EntryKeyActions::ReprintReceipt};
    case VkNext:
        return MappedKey{ScreenKey::PgDn, &EntryKeyActions::HoldOrRecallSale};
    case VkInsert:
        return MappedKey{ScreenKey::Ins, &EntryKeyActions::CreditSale};
    case VkDelete:
        return MappedKey{ScreenKey::Del, &EntryKeyActions::CashDeposit};
    case VkHome:
        return MappedKey{ScreenKey::Home, &EntryKeyActions::PrintScreenSlip};
    case VkEnd:
        return MappedKey{ScreenKey::End, &EntryKeyActions::LoadSlip};
    default:
        return std::nullopt;
    }
}

}  // namespace

bool ScreenKeyMayRun(ScreenKey key)
{
    if (std::find(std::begin(KeysWhileLeftWaits), std::end(KeysWhileLeftWaits), key) == std::end(KeysWhileLeftWaits) &&
        leftPaymentTook())
        return false;
    const auto* harmless = std::find_if(std::begin(HarmlessKeys), std::end(HarmlessKeys),
                                        [key](const HarmlessKey& h) { return h.key == key; });
    if (harmless != std::end(HarmlessKeys) && (harmless->when == nullptr || harmless->when()))
        return true;
    return changeMayRun();
}

bool ScreenEntryMayRun(EntryKind kind)
{
    if (std::find(std::begin(EntriesWhileLeftWaits), std::end(EntriesWhileLeftWaits), kind) ==
            std::end(EntriesWhileLeftWaits) &&
        leftPaymentTook())
        return false;
    if (std::find(std::begin(HarmlessEntries), std::end(HarmlessEntries), kind) != std::end(HarmlessEntries))
        return true;
    return changeMayRun();
}

bool RunEntryLineKey(int vk)
{
    const std::optional<MappedKey> mapped = keyOf(vk);
    if (!mapped)
        return false;
    if (!ScreenKeyMayRun(mapped->key))
        return true;
    if (!mapped->action) {
        MoveLineDown();
        return true;
    }
    // A copy: the action may replace the table's entries.
    const std::function<void()> run = gEntryKeyActions.*(mapped->action);
    callHook(run);
    return true;
}

bool RunLineFieldKey(int field, int vk, const QString& text)
{
    switch (vk) {
    case VkReturn:
    case VkDown: {
        if (!ScreenKeyMayRun(ScreenKey::FieldValue))
            return true;
        const int down = vk == VkDown ? 1 : 0;
        if (field == 2)
            ApplyLineQty(down, text);
        else if (field == 3)
            ApplyLinePrice(down, text);
        else
            ApplyLineAmount(down, text);
        return true;
    }
    case VkEscape:
        if (ScreenKeyMayRun(ScreenKey::FieldEsc)) {
            callHook(field == 2   ? gEntryKeyActions.CancelLineQty
                     : field == 3 ? gEntryKeyActions.CancelLinePrice
                                  : gEntryKeyActions.CancelLineAmount);
        }
        return true;
    case VkF6:
        if (field != 3)
            return false;
        if (ScreenKeyMayRun(ScreenKey::FieldF6))
            callHook(gEntryKeyActions.EditLineAmount);
        return true;
    default:
        return false;
    }
}
