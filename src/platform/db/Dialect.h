#pragma once
// The few places where the two engines' SQL differs. Statements are otherwise written once
// in SQL that both run (LIMIT, COALESCE, ||, typed values instead of casts to text).

#include "platform/db/Connection.h"

#include <QString>

namespace db {

enum class ColumnType {
    Int,       // 32-bit integer
    BigInt,    // decimal(10,0) keys and numbers: 64-bit
    SmallDec,  // decimal(5,0)
    Money,     // money / smallmoney: four decimals
    Bit,
    Char,  // char(n): text of at most n characters
    Text   // unbounded text
};

// DDL type of a column on the engine (length used by Char).
QString columnTypeSql(Engine engine, ColumnType type, int length = 0);

// A case-insensitive LIKE: "<expr> LIKE ? ESCAPE '\'" on SQLite (ASCII case-folding),
// "<expr> ILIKE ? ESCAPE '\'" on PostgreSQL.
QString likeInsensitive(Engine engine, const QString& expr);

// Escapes %, _ and the escape character itself in a LIKE operand (escape character '\').
QString escapeLike(const QString& word);

}  // namespace db
