#pragma once
// The customer and trade-partner look-ups' searches: the condition from the three search texts
// (customers: name, company, telephone; partners: name, representative, telephone) or from the
// opener's structured filter, always with bound values, and the rows they find on the main
// connection (the shop's database online, the counter's copy offline) as the grids show them.

#include "sale/untCodeHelp.h"
#include "sale/untLookupFilter.h"

#include <array>
#include <vector>

// The look-ups' results, 0 when nothing was chosen (their conditions: gsCstHelpWhere,
// gsTrsHelpWhere).
inline Currency gcCstHelpKey;
inline Currency gcTrsHelpKey;

// Customers: the condition for the three box texts (made quote-safe and trimmed). Returns the
// box a refusal focuses (0..2; all empty, a name or company narrower than 2 display columns, a
// telephone narrower than 4), -1 with cond set when the search may run. Every blank-separated
// word must occur in its column (blanks ignored); the telephone in CcdTel or CcdHp (dashes
// ignored).
int CstHelpCondition(const std::array<QString, 3>& texts, TCodeHelpCondition& cond);
// The condition of the opener's customer filter: the customer number, or the telephone or
// mobile number (dashes ignored) as the filter's phone match says; empty for another kind.
TCodeHelpCondition CstHelpFilterCondition(const LookupFilter& filter);
// The customers matching the condition (all without one): those set aside (CcdSss5 not 0) last
// and silver, then the latest purchase first, then by number. Columns: number, barcode, name,
// grade, company, telephone, mobile, address, partner number and name, last purchase, key.
std::vector<TCodeHelpRow> ReadCstHelp(const TCodeHelpCondition& cond);

// Trade partners: as the customers, over name, representative and the four telephone columns.
int TrsHelpCondition(const std::array<QString, 3>& texts, TCodeHelpCondition& cond);
// The partner number, the business number, or one of the four telephone numbers.
TCodeHelpCondition TrsHelpFilterCondition(const LookupFilter& filter);
// The partners of kind 1 matching the condition, never the two reserved partners, by number;
// those with a degree other than 0 silver. Columns: number, name, representative, business
// kind, two telephones, business number (3-2-5), mobile, contact and contact's telephone,
// address, key.
std::vector<TCodeHelpRow> ReadTrsHelp(const TCodeHelpCondition& cond);

// The grade name of a customer (0 "일반" .. 4 "VIP", else "").
QString CstDegreeName(int degree);
