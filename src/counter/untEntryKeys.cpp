#include "counter/untEntryKeys.h"

#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"

#include <functional>

namespace {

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

using Action = std::function<void()> EntryKeyActions::*;

Action actionOf(int vk)
{
    static constexpr Action fKeys[12] = {
        &EntryKeyActions::SearchGoods,       &EntryKeyActions::SearchCustomer,   &EntryKeyActions::SearchPartner,
        &EntryKeyActions::SaveDeliverySlip,  &EntryKeyActions::AddReceiptPoints, &EntryKeyActions::EditLinePrice,
        &EntryKeyActions::SearchCashReceipt, &EntryKeyActions::OpenDrawerKey,    &EntryKeyActions::DeleteCurrentLine,
        &EntryKeyActions::DeleteLineAbove,   &EntryKeyActions::VerifyCheque,     &EntryKeyActions::StartReturn,
    };
    if (vk >= VkF1 && vk < VkF1 + 12)
        return fKeys[vk - VkF1];
    switch (vk) {
    case VkEscape:
        return &EntryKeyActions::LeaveEntryLine;
    case VkUp:
        return &EntryKeyActions::MoveLineUp;
    case VkPrior:
        return &EntryKeyActions::ReprintReceipt;
    case VkNext:
        return &EntryKeyActions::HoldOrRecallSale;
    case VkInsert:
        return &EntryKeyActions::CreditSale;
    case VkDelete:
        return &EntryKeyActions::CashDeposit;
    case VkHome:
        return &EntryKeyActions::PrintScreenSlip;
    case VkEnd:
        return &EntryKeyActions::LoadSlip;
    default:
        return nullptr;
    }
}

}  // namespace

bool RunEntryLineKey(int vk)
{
    if (vk == VkDown) {
        MoveLineDown();
        return true;
    }
    const Action action = actionOf(vk);
    if (!action)
        return false;
    // A copy: the action may replace the table's entries.
    const std::function<void()> run = gEntryKeyActions.*action;
    callHook(run);
    return true;
}
