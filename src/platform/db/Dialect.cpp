/*
 * Builds the SQL fragments and bound values that differ between PostgreSQL and SQLite, from the
 * arguments alone and without kept state. Two pairs must change together: escapeLike writes the
 * backslashes that likeInsensitive's ESCAPE clause declares, and codeKey computes in C++ the key
 * that codeKeySql has the database compute. If one half drifts, look-ups miss rows without an
 * error.
 */
#include "platform/db/Dialect.h"

namespace db {

QString columnTypeSql(Engine engine, ColumnType type, int length)
{
    const bool pg = engine == Engine::PostgreSQL;
    switch (type) {
    case ColumnType::Int:
    case ColumnType::Bit:
    case ColumnType::SmallDec:
        return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case ColumnType::BigInt:
        return pg ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    case ColumnType::Money:
        // SQLite keeps NUMERIC affinity; values read back are rounded to the ten-thousandth.
        return pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case ColumnType::Char:
        // A Char without a length arrives as 0, and PostgreSQL refuses varchar(0), so it becomes
        // varchar(1).
        return pg ? QStringLiteral("varchar(%1)").arg(length > 0 ? length : 1) : QStringLiteral("TEXT");
    case ColumnType::Text:
        return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QString likeInsensitive(Engine engine, const QString& expr)
{
    return expr + (engine == Engine::PostgreSQL ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                                                : QStringLiteral(" LIKE ? ESCAPE '\\'"));
}

bool hasCasedCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return true;
            continue;
        }
        // Surrogates (characters beyond the first plane) are taken as cased: no look-up needed.
        if (c.isSurrogate() || c.isMark() || c.toLower() != c || c.toUpper() != c || c.toTitleCase() != c)
            return true;
    }
    return false;
}

QString likeInsensitive(Engine engine, const QString& expr, const QString& operand)
{
    // The operand only picks the operator; the caller still binds it. 123 gives LIKE, 12a gives
    // ILIKE.
    if (engine == Engine::PostgreSQL && !hasCasedCharacter(operand))
        return expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
    return likeInsensitive(engine, expr);
}

QString escapeLike(const QString& word)
{
    QString out;
    out.reserve(word.size() + 4);
    for (const QChar c : word) {
        // The backslash is escaped too, or it would act on the character after it: 5%_a becomes
        // 5\%\_a.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString codeKeySql(Engine engine, const QString& column)
{
    return engine == Engine::PostgreSQL ? QStringLiteral("upper(rtrim(") + column + QStringLiteral(") COLLATE \"C\")")
                                        : QStringLiteral("upper(rtrim(") + column + QStringLiteral("))");
}

QString codeKey(const QString& code)
{
    qsizetype end = code.size();
    // Only U+0020 is cut, so a trailing tab stays; a code of blanks gives an empty key.
    while (end > 0 && code[end - 1] == u' ')
        --end;
    QString key = code.left(end);
    // toUpper would also change letters such as é, which the database key leaves alone.
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(static_cast<char16_t>(c.unicode() - (u'a' - u'A')));
    return key;
}

}  // namespace db
