#pragma once
// Column widths on the write path: both engines refuse the same texts.
//
// PostgreSQL enforces varchar(n); SQLite keeps any length. So that the counter's own database
// never takes a text that the shop's server will refuse later, the layer checks every text
// bound in an INSERT or UPDATE against the width of its column, on both engines, before
// anything runs. The widths come from a source that the schema catalogue installs
// (setColumnWidthSource); the layer itself knows no table. Without a source nothing is checked.
//
// Which value goes to which column is read from the statement text once per prepared
// statement: INSERT [OR ...] INTO t (c1, c2, ...) VALUES (?, ?, ...)[, (...)] and
// UPDATE t SET c1 = ?, c2 = ? ...; a value that is an expression (COALESCE(?, 0), ? || 'x'),
// a WHERE value and an INSERT without a column list are not checked.
//
// The rule is PostgreSQL's own for varchar(n) and char(n): characters are counted (a pair of
// UTF-16 surrogates is one character); a text of more than n characters is refused, unless
// every character past the n-th is a blank (U+0020), and then it is cut to n characters.

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace db {

// Width of a text column in characters, 0 when the column has none (or is unknown).
// `table` may be any name the statements use (a monthly copy "PanChit2412" included).
using ColumnWidthSource = std::function<int(QStringView table, QStringView column)>;

// Installs the source (an empty function removes it). Statements prepared before pick the
// new widths up at their next run.
void setColumnWidthSource(ColumnWidthSource source);

// The width of every value of a statement, by value number; empty when nothing is checked.
struct ParameterWidth {
    int width = 0;   // 0: not checked
    QString column;  // "Table.Column", for the message
};
struct StatementWidths {
    unsigned generation = 0;  // of the source the widths were read from
    std::vector<ParameterWidth> byValue;
    int widthOf(int index) const
    {
        return index < static_cast<int>(byValue.size()) ? byValue[static_cast<std::size_t>(index)].width : 0;
    }
};

// The source's current generation: a kept statement whose widths are of another generation
// reads them again.
unsigned columnWidthGeneration() noexcept;
// Reads the widths of a statement's values from its text.
StatementWidths statementWidths(const QString& sql);
// The widths of a kept statement, read again when the source changed.
inline const StatementWidths& currentWidths(StatementWidths& kept, const QString& sql)
{
    if (kept.generation != columnWidthGeneration())
        kept = statementWidths(sql);
    return kept;
}

// Which value of the statement sits at which column (the parse alone, for tests): for each
// value number the column's table and name, or empty texts when the value is not a column's.
struct ParameterColumn {
    QString table;
    QString column;
};
std::vector<ParameterColumn> parameterColumns(const QString& sql);

// Where the statement's values stand: the offsets of its "?" placeholders in the text, in value
// order. A "?" inside a quoted text, a quoted name or a comment is none, by the same reading
// that numbers the values for their widths.
std::vector<qsizetype> placeholderOffsets(QStringView sql);

}  // namespace db
