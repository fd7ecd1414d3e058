#include "foundation/untValues.h"

QString MonthTableSuffix(int conn, int year, int mon)
{
    if (conn != 0 || giDbOnLine != 1 || giKibMultiTable != 1)
        return {};
    // Built from integers only: a table name never carries anything else.
    return QStringLiteral("%1%2").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0')).arg(((mon % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}
