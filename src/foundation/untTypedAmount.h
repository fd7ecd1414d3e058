#pragma once
// Amounts and quantities typed by the cashier, read strictly and within bounds: one reader for
// every amount field of the counter (payment, sale lines, deposits, the initial cash), so that
// nothing typed, scanned or pasted into a field is ever read as some other number.

#include "platform/Currency.h"

#include <QString>

#include <cstdint>

// The most cash (or vouchers) taken in one entry, and the most of a deposit or of the initial
// cash: eight digits, so that a scanned code (13 digits) or a slip of the hand never passes for
// an amount.
inline constexpr std::int64_t kCashEntryMax = 99'999'999;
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
// is 0. Anything else is Malformed (never read as some other number), a "-" where
// negativeAllowed is false is Negative, more than max (either sign) is TooLarge.
TypedAmount ReadTypedAmount(const QString& text, std::int64_t max, bool negativeAllowed);
// What the cashier reads about a refused amount (quantity: about a refused quantity), in the
// house's words for a wrong amount; empty for None.
QString AmountRefusalText(AmountRefusal refusal, bool quantity = false);
