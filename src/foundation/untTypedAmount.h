#pragma once
// Amounts and quantities typed by the cashier, read strictly and within bounds: one reader for
// every amount field of the counter (payment, sale lines, deposits, the initial cash), so that
// nothing typed, scanned or pasted into a field is ever read as some other number.

#include "platform/Currency.h"

#include <QString>

#include <cstdint>

// The most of a deposit or of the initial cash in one entry: seven digits. No drawer hands over
// ten million won at once (two hundred 50,000-won notes), and an 8-digit code (EAN-8) or a
// 13-digit one scanned into the field never passes for an amount.
inline constexpr std::int64_t kCashEntryMax = 9'999'999;
// The most change one sale gives back: one million won, the largest bank cheque of a fixed amount
// a customer hands over. Cash received or vouchers that would leave more change than that are no
// customer's money for the sale (a code scanned into the field, a slip of the hand) and are refused.
inline constexpr std::int64_t kChangeMax = 1'000'000;
// The most a money text holds: twelve integer digits.
inline constexpr std::int64_t kMoneyTextMax = 999'999'999'999;

enum class AmountRefusal { None, Malformed, Negative, TooLarge };
struct TypedAmount {
    Currency value;
    AmountRefusal refusal = AmountRefusal::None;
    bool ok() const { return refusal == AmountRefusal::None; }
};

// A typed amount read strictly (whole won or pieces): blanks around it, an optional "-" first,
// then digits, plain or in groups of three joined by "," as money texts show them; an empty text
// is 0. A plain run of eight to fourteen digits with a zero in front is a barcode (EAN-8, UPC-A,
// EAN-13 or GTIN-14 as the scanner sends it), never a typed amount. Anything else is Malformed
// (never read as some other number), a "-" where negativeAllowed is false is Negative, more than
// max (either sign) is TooLarge.
TypedAmount ReadTypedAmount(const QString& text, std::int64_t max, bool negativeAllowed);
// What the cashier reads about a refused amount (quantity: about a refused quantity), in the
// house's words for a wrong amount; empty for None.
QString AmountRefusalText(AmountRefusal refusal, bool quantity = false);
