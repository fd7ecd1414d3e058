#pragma once
// The tape calculator "계산기" and the year calendar "달력" of the sales screen's tools: the
// tape's evaluation (one entry per line, recomputed whole with the money arithmetic, two
// decimals cut toward zero) and the months the twelve calendars show.

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <array>

// A tape holds at most this many lines; the rest vanish at an evaluation.
inline constexpr int kCalcTapeLines = 200;

struct CalcTapeResult {
    bool evaluated = false;  // false: the tape had no line, nothing changes but the result field
    Currency total;
    QString tape;       // the rebuilt tape, one line per entry of nonzero value, each ending "\n"
    QString totalText;  // the result as shown: CurToMoneyStr2 and three blanks
};

// Evaluates a tape. Each line: its operator is its first character, its value the line read by
// MoneyStrToCur2, a percent line ends with "%". "*" multiplies, "/" divides (0 for a division by
// 0), a percent line adds its percentage of the running total, any other line adds its value.
CalcTapeResult CalcTapeEvaluate(const QString& tape);

// The first days of the twelve months shown from the month of first on, December rolling over
// to January of the next year.
std::array<QDate, 12> CalendarMonths(const QDate& first);
