#pragma once
// The note and coin count of the closing window and of the coin calculator: nine
// denominations from 100,000 to 10 won, a count of 0 to 9,999 pieces each, the amounts, three
// subtotals (notes of 10,000 won and up; 5,000 and 1,000; coins) and the total. The closing
// window keeps the counts as machine settings, where the closing report reads them.

#include "platform/Currency.h"

#include <QString>

#include <array>

inline constexpr int kCoinKinds = 9;
// The denominations in field order.
inline constexpr std::array<int, kCoinKinds> kCoinWon{100000, 50000, 10000, 5000, 1000, 500, 100, 50, 10};

struct CoinCount {
    std::array<Currency, kCoinKinds> counts{};
    std::array<Currency, kCoinKinds> amounts{};
    Currency tot1;  // 100,000 + 50,000 + 10,000
    Currency tot2;  // 5,000 + 1,000
    Currency tot3;  // 500 + 100 + 50 + 10
    Currency total;
};

// A typed count read as money (trimmed, commas ignored); below 0 or above 9,999 gives 0.
Currency CoinCountOf(const QString& text);
// Amounts, subtotals and total of the counts as typed.
CoinCount CalcCoin(const std::array<QString, kCoinKinds>& texts);
// A count or amount as the fields and labels show it: thousands commas, empty for 0.
QString CoinText(Currency value);

// The counts kept in the machine settings giSetCoin100000 .. giSetCoin10 (missing reads 0).
std::array<Currency, kCoinKinds> ReadCoinSets();
void WriteCoinSets(const std::array<Currency, kCoinKinds>& counts);
