// The tape calculator's evaluation and the months of the year calendar.

#include "backoffice/untCalculate.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The totals are compared exactly, so the three blanks after each figure belong to the expected
// text.
struct TapeCase {
    const char* name;
    const char* tape;
    const char* total;
    const char* rebuilt;
};

}  // namespace

TEST(CalcTape, EvaluatesAndRebuildsTheTape)
{
    // Each line works on the running total: 100 then 10% adds 10 and gives 110.00, while 10 / 3 is
    // cut to 3.33 before the times 3, hence 9.99 and not 10.00. A line with /0 or *0 sets the
    // total to zero and is dropped from the rebuilt tape, so a following 5 gives 5.00. A minus
    // typed behind the digits does not subtract: 50- counts as plus 50.
    const TapeCase cases[] = {
        {"percent added", "100\n10%", "110.00   ", "100.00\n10.00%\n"},
        {"percent taken off", "100\n-10%", "90.00   ", "100.00\n-10.00%\n"},
        {"division by zero", "100\n/0", "0.00   ", "100.00\n"},
        {"sign after the digits", "100\n50-", "150.00   ", "100.00\n50.00\n"},
        {"sign before the digits", "100\n-50", "50.00   ", "100.00\n-50.00\n"},
        {"cut to two decimals", "10\n/3\n*3", "9.99   ", "10.00\n/   3.00\n*   3.00\n"},
        {"thousands and operator line", "1,200.00\n*3", "3,600.00   ", "1,200.00\n*   3.00\n"},
        {"multiplication by zero", "100\n*0\n5", "5.00   ", "100.00\n5.00\n"},
        {"typed equals and blank lines", "  7\n\n\r\n=\n3  ", "10.00   ", "7.00\n3.00\n"},
        {"operator line read again", "1,200.00\n*   3.00\n", "3,600.00   ", "1,200.00\n*   3.00\n"},
    };
    for (const TapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcTapeResult r = CalcTapeEvaluate(QString::fromUtf8(c.tape));
        EXPECT_TRUE(r.evaluated);
        EXPECT_EQ(r.totalText, QString::fromUtf8(c.total));
        EXPECT_EQ(r.tape, QString::fromUtf8(c.rebuilt));
    }
}

TEST(CalcTape, AnEmptyTapeIsNotEvaluated) { EXPECT_FALSE(CalcTapeEvaluate(QStringLiteral(" \n ")).evaluated); }

// Of 250 lines of 1 the first 200 count, so the total and the rebuilt tape's line breaks must
// agree on the limit.
TEST(CalcTape, KeepsTheFirstTwoHundredLines)
{
    QStringList lines;
    for (int i = 0; i < 250; ++i)
        lines << QStringLiteral("1");
    const CalcTapeResult r = CalcTapeEvaluate(lines.join(u'\n'));
    EXPECT_EQ(r.tape.count(u'\n'), kCalcTapeLines);
    EXPECT_EQ(r.totalText, QStringLiteral("200.00   "));
}

TEST(CalendarMonths, RollsOverIntoTheNextYear)
{
    const std::array<QDate, 12> m = CalendarMonths(QDate(2026, 11, 17));
    EXPECT_EQ(m[0], QDate(2026, 11, 1));
    EXPECT_EQ(m[1], QDate(2026, 12, 1));
    EXPECT_EQ(m[2], QDate(2027, 1, 1));
    EXPECT_EQ(m[11], QDate(2027, 10, 1));
    // Starting on the 31st shows that the day is replaced by the 1st, so short months cannot shift
    // the list.
    const std::array<QDate, 12> jan = CalendarMonths(QDate(2026, 1, 31));
    EXPECT_EQ(jan[11], QDate(2026, 12, 1));
}
