#pragma once
// What still waits for a closing on this counter: per cashier the count and sums of the sale
// slips in the POS database that no closing has taken yet (PctSss3 = 0), of every date.

#include "platform/Currency.h"

#include <QString>

#include <array>
#include <vector>

// One group: a cashier number and name (slips whose cashier has no staff row form one group
// with number 0 and an empty name, listed first), the log-on IDs of the group's cashiers
// joined by ",", and its figures.
struct TemWaitRow {
    int psnNo = 0;
    QString psnName;
    QString logIds;
    int count = 0;
    // Totals, cash, card, credit, internal use, returns (negative totals), cash with a receipt.
    std::array<Currency, 7> sums{};
};

// The groups in cashier number and name order.
std::vector<TemWaitRow> ReadTemWait();
// The totals of the rows (count and the seven sums).
TemWaitRow TemWaitTotals(const std::vector<TemWaitRow>& rows);
