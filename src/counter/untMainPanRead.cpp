/*
 * Weighs an amount's digits into a check number and completes six-character slip dates.
 */
#include "counter/untMainPanRead.h"

#include "counter/untPanme.h"

int SlipCheckNo(Currency amount)
{
    const QString text = amount.toString();
    int sum = 0;
    int weight = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // After 9 comes 9 % 9 + 1 = 1; 1234 gives 4 + 6 + 6 + 4 = 20.
        weight = weight % 9 + 1;
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            sum += (c.unicode() - u'0') * weight;
    }
    return sum % 100;
}

QString FullDate8(const QString& date) { return date.size() == 6 ? gsWorkDate.left(2) + date : date; }
