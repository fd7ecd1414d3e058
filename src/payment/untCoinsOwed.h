#pragma once
// The coins a sale owes its customer: the coin part of the change that the coin dispenser pays
// once the sale is written. The amount is kept on the POS database (CoinOweCs, under the sale's
// identity) in a commit of its own before the sale's write begins, so that a sale finished by
// anything else than its payment window (the settle at start, on the timer, of the next sale) or
// whose payout a crash cut off still pays its coins, once:
// - paid: the row goes; coins short: the shortfall stays owed; the dispenser failing or absent:
//   the cashier is told, the whole amount stays owed and is paid at the next settle or start;
// - the row is marked before the dispenser is asked: a row found marked (a crash took the
//   answer), or a request the dispenser answered with nothing readable (too late, the line
//   dropped, a result that is no answer), is never asked again: the cashier is told once to check
//   whether the coins came out, and the row stays, marked to be checked by hand;
// - a sale whose attempt came to nothing (never written, its intent gone) owes nothing: its row
//   goes unpaid.

#include "platform/Currency.h"
#include "sale/untPanSnapshot.h"

// The coins the sale with that identity will owe when it is written: the coin part of its change
// when the coin dispenser is set up and the sales screen's coin switch is on, otherwise none
// (an earlier attempt's row goes). Throws db::DbError (the write does not begin then).
void RecordOwedCoins(const SaleIdentity& identity, Currency change);
// The written sale with that identity pays the coins it owes, if any: at most the coin part of its
// change as the journal holds it (an earlier attempt under the same identity may have recorded
// other change); every failure is told or logged.
void PayOwedCoins(const SaleIdentity& identity) noexcept;
// The same for the sale just written with that change (the payment window, right after its write).
void PayOwedCoins(const SaleIdentity& identity, Currency writtenChange) noexcept;
// Every row still owed: its sale written, it is paid; its sale's attempt still open, it waits;
// else it goes unpaid. At start and after the settle of parked sales.
void SettleOwedCoins() noexcept;
