#pragma once
// Coin payouts whose outcome is unknown (the dispenser was asked and no answer could be read),
// waiting to be checked by hand: the coins may have left, or not, and nothing asks the dispenser
// for them again. Each is a row of CoinOweCs marked kCoinsCheckByHand: a sale's coins under the
// sale's identity (untCoinsOwed), a payout typed on the entry line under the moment it was typed
// (CowWrtTime "I" and the time), with its cashier beside it (CoinChkCs: the sale's, or the one
// who typed it). The cashier's day closing shows the cashier's own (and those of no known
// cashier, kept before the cashier was noted), at most kCoinsShownMax of them, so that the
// cashier settles each with the customer or the drawer; the closing stored takes the rows it
// showed, and the next closing shows the rest.

#include "platform/Currency.h"

#include <QString>

#include <vector>

// CowAsked of a row left to the cashier.
inline constexpr int kCoinsCheckByHand = 2;
// The most rows one closing shows (and takes): its notice fits the smallest screen.
inline constexpr int kCoinsShownMax = 10;

struct CoinsToCheck {
    QString wrtDate;  // the row's key
    QString wrtTime;
    QString what;  // "판매 2026-12-12 13:00:00" or "입력 2026-12-12 13:05:00"
    int amount = 0;
};

// A payout typed on the entry line whose outcome is unknown: its row, marked to be checked by
// hand, and its cashier (the logged-on one), in a commit of its own. A failure is logged.
void KeepTypedCoinsToCheck(int amount) noexcept;
// Notes the cashier of the row with that key (a sale's, just marked to be checked by hand).
// Throws db::DbError.
void NoteCoinsToCheckCashier(const QString& wrtDate, const QString& wrtTime, Currency psnKey);
// The rows waiting to be checked by hand that the cashier's closing shows: the cashier's own and
// those of no known cashier, oldest first, at most kCoinsShownMax. Throws db::DbError.
std::vector<CoinsToCheck> CoinsToCheckOf(Currency psnKey);
// How many more of the cashier's wait beyond those (shown by a later closing). Throws db::DbError.
int CoinsToCheckBeyondShown(Currency psnKey);
// What the closing shows of those rows ("" when none); `more` rows wait beyond them.
QString CoinsToCheckNotice(const std::vector<CoinsToCheck>& rows, int more = 0);
// The closing that showed the rows is stored: they are checked, and go (with their cashier's
// note) in one commit. Throws db::DbError.
void TakeCheckedCoins(const std::vector<CoinsToCheck>& rows);
