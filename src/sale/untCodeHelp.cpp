#include "sale/untCodeHelp.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/db/Dialect.h"

int CodeHelpTexts(std::array<QString, 3>& texts)
{
    for (QString& t : texts)
        t = StrSqlSafeTrim(t, 0);
    if (texts[0].isEmpty() && texts[1].isEmpty() && texts[2].isEmpty())
        return 0;
    static constexpr int kMinCols[3] = {2, 2, 4};
    for (int box = 0; box < 3; ++box) {
        const QString& t = texts[static_cast<std::size_t>(box)];
        if (!t.isEmpty() && StrLenH(t) < kMinCols[box])
            return box;
    }
    return -1;
}

QString CodeHelpWords(std::initializer_list<const char*> columns, const QString& text, bool dashes,
                      QVariantList& values)
{
    // PostgreSQL folds case for ILIKE through the database's collation, which costs five times
    // the scan on a large table; the C collation folds ASCII letters only, as SQLite's LIKE does,
    // so both engines find the same rows and the word search stays quick.
    const bool pg = goMainConn.isOpen() && goMainConn.engine() == db::Engine::PostgreSQL;
    QString out;
    for (const char* c : columns) {
        const QString column = QString::fromLatin1(c);
        if (!out.isEmpty())
            out += QStringLiteral(" OR ");
        out += SqlLikeWords(pg ? column + QStringLiteral(" COLLATE \"C\"") : column, text, dashes ? 1 : 0, values);
    }
    return u'(' + out + u')';
}

Currency CodeHelpRowKey(const QString& keyText) { return StrToCur(keyText); }

int CodeHelpHotkeyRow(QChar digit, int rowCount)
{
    if (digit < u'0' || digit > u'9')
        return 0;
    const int row = digit == u'0' ? 10 : digit.unicode() - u'0';
    return row <= rowCount ? row : 0;
}
