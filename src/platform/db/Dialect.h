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
// The same for one known operand: on PostgreSQL a plain LIKE when no character of the operand
// has a case (Hangul, Han, digits, signs and blanks only), where ILIKE would find the same rows
// but lower-cases every text it compares, which costs a third of a word search over a large
// table. Otherwise as above.
QString likeInsensitive(Engine engine, const QString& expr, const QString& operand);
// True when some character of the text has a case (a letter case folding changes) or is a
// combining mark (which case folding may add or move).
bool hasCasedCharacter(const QString& text);

// Escapes %, _ and the escape character itself in a LIKE operand (escape character '\').
QString escapeLike(const QString& word);

// Codes (barcodes) compare without regard to ASCII letter case and trailing blanks, on both
// engines alike: the column's search key is its text with the trailing blanks (U+0020) cut and
// the ASCII letters a-z upper-cased, nothing else changed. A look-up compares the key expression
// of the column with the key of the searched code ("<codeKeySql> = ?", bound codeKey(code)),
// and an index on the same expression serves it (the expression must be written exactly so).
//   SQLite      upper(rtrim(col))                upper() folds ASCII letters only
//   PostgreSQL  upper(rtrim(col) COLLATE "C")    the C collation folds ASCII letters only
QString codeKeySql(Engine engine, const QString& column);
// The search key of a code, as codeKeySql computes it in the database.
QString codeKey(const QString& code);

}  // namespace db
