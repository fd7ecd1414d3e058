#pragma once
// Slip numbers as the counter prints and reads them back: the check number of a sale's
// identification number and the 8-digit form of a slip date.

#include "platform/Currency.h"

#include <QString>

// Check number (0..99) of an amount: the characters of its plain decimal text, taken from the
// right, weighted 1, 2, .., 9, 1, 2, ..; digit × weight summed (a "-" or "." uses up its weight
// and counts 0); the sum's last two digits.
int SlipCheckNo(Currency amount);
// A six-character date YYMMDD gets the century of the work date (the first two characters of
// gsWorkDate) in front; any other text is returned as it is.
QString FullDate8(const QString& date);
