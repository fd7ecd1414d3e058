/*
 * Finds out which "?" of an INSERT, REPLACE or UPDATE goes straight into which column, and asks an
 * installed source how wide that column is. tokens() cuts the text into a flat list, mapInsert()
 * or mapUpdate() walks it and fills one entry per value, and statementWidths() turns the entries
 * into widths. A form the parse does not follow raises no error: its values keep empty entries and
 * go unchecked. The source and a generation counter are shared by all statements; each new source
 * raises the counter, which marks widths read earlier as old.
 */
#include "platform/db/ColumnWidths.h"

#include <QStringList>

#include <atomic>

namespace db {

namespace {

ColumnWidthSource& source()
{
    static ColumnWidthSource s;
    return s;
}

std::atomic<unsigned> g_generation{0};

// The statement's text as the few tokens the parse needs. Quoted texts and comments are
// skipped whole (a "?" inside them is no value); quoted identifiers lose their quotes.
struct Token {
    // Word covers keywords, names and numbers alike. A whole quoted text becomes one Other, so an
    // item that contains one is never taken for a lone value.
    enum Kind { Word, Value, Open, Close, Comma, Equals, Other } kind;
    // A view into the statement text, usable only while that text lives; empty for a quoted text.
    QStringView text;
};

std::vector<Token> tokens(QStringView s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            // 'it''s' is one text.
            ++i;
            while (i < n) {
                if (s.at(i) == u'\'') {
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            out.push_back({Token::Other, {}});
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype start = i + 1;
            qsizetype end = s.indexOf(close, start);
            // An unclosed name runs to the end of the text; i then becomes n + 1, which ends the
            // loop as well.
            if (end < 0)
                end = n;
            out.push_back({Token::Word, s.sliced(start, end - start)});
            i = end + 1;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            // Dots are part of the word, so main.Goods is read in one piece and cut to Goods
            // below, while the number 1.5 stays whole.
            const qsizetype start = i;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'_' || s.at(i) == u'$' || s.at(i) == u'.'))
                ++i;
            QStringView word = s.sliced(start, i - start);
            // schema.table: the table's own name counts.
            if (const qsizetype dot = word.lastIndexOf(u'.'); dot >= 0 && dot + 1 < word.size() && !c.isDigit())
                word = word.sliced(dot + 1);
            out.push_back({Token::Word, word});
        } else {
            const Token::Kind kind = c == u'?'   ? Token::Value
                                     : c == u'(' ? Token::Open
                                     : c == u')' ? Token::Close
                                     : c == u',' ? Token::Comma
                                     : c == u'=' ? Token::Equals
                                                 : Token::Other;
            out.push_back({kind, s.sliced(i, 1)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, QStringView word)
{
    return t.kind == Token::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Value numbers of the "?" tokens, in order.
std::vector<int> valueNumbers(const std::vector<Token>& t)
{
    // -1 marks tokens that are no value; the callers check the kind before they use a number as an
    // index.
    std::vector<int> out(t.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].kind == Token::Value)
            out[i] = next++;
    return out;
}

// Maps the values that stand alone in their item. In INSERT INTO t (a, b, c) VALUES (?,
// COALESCE(?, 0), ?) value 0 goes to a and value 2 to c; value 1 keeps its empty entry because its
// item has more than one token. On entry i is the token after the first keyword.
void mapInsert(const std::vector<Token>& t, std::size_t i, std::vector<ParameterColumn>& out)
{
    // INSERT [OR word] INTO table ( columns ) VALUES ( values ) [, ( values )]...
    // REPLACE INTO table ...
    if (i < t.size() && isWord(t[i], u"OR"))
        i += 2;
    if (i >= t.size() || !isWord(t[i], u"INTO"))
        return;
    ++i;
    if (i >= t.size() || t[i].kind != Token::Word)
        return;
    const QString table = t[i].text.toString();
    ++i;
    if (i < t.size() && isWord(t[i], u"AS"))
        i += 2;
    if (i >= t.size() || t[i].kind != Token::Open)
        return;
    QStringList columns;
    for (++i; i < t.size() && t[i].kind != Token::Close; ++i) {
        if (t[i].kind == Token::Word)
            columns.push_back(t[i].text.toString());
        else if (t[i].kind != Token::Comma)
            return;
    }
    if (++i >= t.size() || !isWord(t[i], u"VALUES"))
        return;
    const std::vector<int> numbers = valueNumbers(t);
    ++i;
    // Each row: items at depth 1 separated by commas; an item that is a lone "?" is its column's.
    while (i < t.size() && t[i].kind == Token::Open) {
        int depth = 1;
        // Starts at 0 again in each row while the value numbers run on: with two columns and only
        // lone values, value 2 is the first column of the second row.
        qsizetype item = 0;
        std::size_t itemStart = i + 1;
        for (++i; i < t.size() && depth > 0; ++i) {
            const Token::Kind k = t[i].kind;
            if (k == Token::Open) {
                ++depth;
            } else if (k == Token::Close || (k == Token::Comma && depth == 1)) {
                // A closing bracket of an inner call only lowers the depth. The row's own bracket
                // brings it to 0, which ends the last item and then the loop, with i already past
                // the bracket.
                if (k == Token::Close && --depth > 0)
                    continue;
                // The comparison with the column count keeps a row that has more items than
                // columns from reading past the list.
                if (i == itemStart + 1 && t[itemStart].kind == Token::Value && item < columns.size())
                    out[static_cast<std::size_t>(numbers[itemStart])] = {table, columns.at(item)};
                ++item;
                itemStart = i + 1;
            }
        }
        if (i < t.size() && t[i].kind == Token::Comma)
            ++i;
        else
            break;
    }
}

// Maps only assignments of exactly three tokens. In UPDATE t SET a = ?, b = b + ?, c = ? WHERE id
// = ? value 0 goes to a and value 2 to c; values 1 and 3 keep empty entries.
void mapUpdate(const std::vector<Token>& t, std::size_t i, std::vector<ParameterColumn>& out)
{
    // UPDATE [OR word] table SET column = ?, column = expr ... [FROM | WHERE | RETURNING ...]
    if (i < t.size() && isWord(t[i], u"OR"))
        i += 2;
    if (i >= t.size() || t[i].kind != Token::Word)
        return;
    const QString table = t[i].text.toString();
    ++i;
    if (i < t.size() && t[i].kind == Token::Word && !isWord(t[i], u"SET"))
        ++i;  // an alias
    if (i >= t.size() || !isWord(t[i], u"SET"))
        return;
    const std::vector<int> numbers = valueNumbers(t);
    int depth = 0;
    std::size_t itemStart = i + 1;
    // Runs one step past the last token, so that an assignment at the very end of the text is
    // closed too. The size is tested before t[i] is read.
    for (++i; i <= t.size(); ++i) {
        const bool end =
            i == t.size() ||
            (depth == 0 && (isWord(t[i], u"WHERE") || isWord(t[i], u"FROM") || isWord(t[i], u"RETURNING")));
        if (!end) {
            if (t[i].kind == Token::Open)
                ++depth;
            else if (t[i].kind == Token::Close)
                --depth;
            if (!(t[i].kind == Token::Comma && depth == 0))
                continue;
        }
        // column = ? exactly
        if (i == itemStart + 3 && t[itemStart].kind == Token::Word && t[itemStart + 1].kind == Token::Equals &&
            t[itemStart + 2].kind == Token::Value)
            out[static_cast<std::size_t>(numbers[itemStart + 2])] = {table, t[itemStart].text.toString()};
        if (end)
            break;
        itemStart = i + 1;
    }
}

}  // namespace

void setColumnWidthSource(ColumnWidthSource s)
{
    source() = std::move(s);
    // Widths kept with the old number are read again by currentWidths(). The first source moves
    // the counter away from 0, the number a default StatementWidths carries.
    ++g_generation;
}

unsigned columnWidthGeneration() noexcept { return g_generation.load(std::memory_order_relaxed); }

std::vector<qsizetype> placeholderOffsets(QStringView sql)
{
    std::vector<qsizetype> out;
    // Each "?" token points into sql itself, so the distance between the two pointers is the
    // offset: a = ? AND b = ? gives 4 and 14.
    for (const Token& t : tokens(sql))
        if (t.kind == Token::Value)
            out.push_back(t.text.data() - sql.data());
    return out;
}

std::vector<ParameterColumn> parameterColumns(const QString& sql)
{
    const std::vector<Token> t = tokens(sql);
    std::vector<ParameterColumn> out;
    // One empty entry per value comes first, so the mapping can write by value number and a SELECT
    // still gets a list of the right length.
    for (const Token& k : t)
        if (k.kind == Token::Value)
            out.emplace_back();
    if (out.empty() || t.empty())
        return out;
    if (isWord(t[0], u"INSERT"))
        mapInsert(t, 1, out);
    else if (isWord(t[0], u"REPLACE"))
        mapInsert(t, 1, out);
    else if (isWord(t[0], u"UPDATE"))
        mapUpdate(t, 1, out);
    return out;
}

StatementWidths statementWidths(const QString& sql)
{
    StatementWidths w;
    // Set even when nothing is checked, so that a kept statement is not parsed again at every run.
    w.generation = columnWidthGeneration();
    const ColumnWidthSource& s = source();
    // Looking at the first word spares other statements the full parse.
    const QStringView head = QStringView(sql).trimmed();
    if (!s || !(head.startsWith(u"INSERT", Qt::CaseInsensitive) || head.startsWith(u"UPDATE", Qt::CaseInsensitive) ||
                head.startsWith(u"REPLACE", Qt::CaseInsensitive)))
        return w;
    const std::vector<ParameterColumn> columns = parameterColumns(sql);
    bool any = false;
    std::vector<ParameterWidth> byValue(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].column.isEmpty())
            continue;
        const int width = s(columns[i].table, columns[i].column);
        if (width <= 0)
            continue;
        byValue[i] = {width, columns[i].table + u'.' + columns[i].column};
        any = true;
    }
    // Without any width the list stays empty, and widthOf() then answers 0.
    if (any)
        w.byValue = std::move(byValue);
    return w;
}

}  // namespace db
