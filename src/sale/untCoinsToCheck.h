#pragma once
// Coin payouts whose outcome is unknown (the dispenser was asked and no answer could be read),
// waiting to be checked by hand: the coins may have left, or not, and nothing asks the dispenser
// for them again. Each is a row of CoinOweCs marked kCoinsCheckByHand: a sale's coins under the
// sale's identity (untCoinsOwed), a payout typed on the entry line under the moment it was typed
// (CowWrtTime "I" and the time). The day closing shows them, so that the cashier settles each
// with the customer or the drawer.

#include <QString>

#include <vector>

// CowAsked of a row left to the cashier.
inline constexpr int kCoinsCheckByHand = 2;

struct CoinsToCheck {
    QString what;  // "판매 2026-12-12 13:00:00" or "입력 2026-12-12 13:05:00"
    int amount = 0;
};

// A payout typed on the entry line whose outcome is unknown: its row, marked to be checked by
// hand, in a commit of its own. A failure is logged.
void KeepTypedCoinsToCheck(int amount) noexcept;
// Every row waiting to be checked by hand, oldest first. Throws db::DbError.
std::vector<CoinsToCheck> CoinsToCheckByHand();
// What the closing shows of them ("" when none). Never throws (a failed look-up is logged).
QString CoinsToCheckNotice() noexcept;
