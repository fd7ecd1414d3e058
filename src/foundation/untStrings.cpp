/*
 * Converts texts to numbers and back, and measures, cuts, pads, cleans, compares and splits texts.
 * Number reading runs in stages: the text is trimmed, reduced to its number characters, then
 * handed to a strict reader whose refusal becomes zero, so a caller cannot tell bad input from a
 * real 0. Character positions count from 1, and 0 means not found. Lengths come in two measures,
 * QString characters and display columns, and the functions ending in H use columns. Only the
 * splitter leaves its result in globals, which the next split overwrites.
 */
#include "foundation/untStrings.h"

#include <QDebug>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// A width outside this set, such as 5, turns padding off altogether: the number is neither filled
// nor cut.
bool isPadWidth(int width) { return width == 2 || width == 3 || width == 4 || width == 6 || width == 8 || width == 10; }

// Zeros in front, the rightmost width characters kept (only for the padding widths).
QString padZeros(const QString& plain, int width)
{
    if (!isPadWidth(width))
        return plain;
    // With width 3, "7" becomes "0007" and then "007", while "1234" becomes "0001234" and then
    // "234": leading digits are lost without notice when the number is too long.
    return (QString(width, u'0') + plain).right(width);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decided per UTF-16 unit: a Latin letter or digit takes one column, a Hangul syllable two.
int columnWidth(QChar c) { return c.unicode() <= 126 ? 1 : 2; }

// Takes in tab, carriage return and line feed as well as the blank; a no-break space (160) is
// kept.
bool isTrimmed(QChar c) { return c.unicode() <= 32; }

// Sign and digits as a 32-bit integer; empty when unreadable or out of range.
std::optional<int> readInt32(const QString& s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i >= s.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return std::nullopt;
        value = value * 10 + (s[i].unicode() - u'0');
        // The bound is one above the largest int so that the digits of -2147483648 pass while the
        // sign is still set aside. Stopping here also keeps a long digit run from overflowing the
        // 64-bit value.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Refuses 2147483648 without a minus sign, which the check in the loop let through.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

// Sign, digits, an optional point and decimals as money; decimals beyond the fourth are
// rounded to the nearest ten-thousandth, a tie to the even digit. Empty when unreadable.
std::optional<Currency> readMoney(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // One above the largest 64-bit value, because the most negative amount has a magnitude one
    // larger than the most positive. The final range check sorts out which sign is allowed.
    const Int128 limit = static_cast<Int128>(std::numeric_limits<std::int64_t>::max()) + 1;
    bool anyDigit = false;
    Int128 raw = 0;
    for (; i < n && isDigit(s[i]); ++i) {
        anyDigit = true;
        raw = raw * 10 + (s[i].unicode() - u'0');
        // raw still holds whole units here, so it is scaled for the comparison only. Testing after
        // each digit keeps the 128-bit value far from overflow however long the text is.
        if (raw * Currency::Scale > limit)
            return std::nullopt;
    }
    raw *= Currency::Scale;
    if (i < n && s[i] == u'.') {
        ++i;
        // Worth of the next decimal in raw units: 1000, 100, 10, 1, then 0, which sends the
        // remaining digits to the rounding branches.
        std::int64_t unit = Currency::Scale / 10;
        int roundDigit = -1;        // first digit beyond the fourth decimal
        bool stickyBeyond = false;  // any non-zero digit after that one
        for (; i < n && isDigit(s[i]); ++i) {
            anyDigit = true;
            const int d = s[i].unicode() - u'0';
            if (unit > 0) {
                raw += static_cast<Int128>(d) * unit;
                unit /= 10;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                stickyBeyond = true;
            }
        }
        // 1.00005 gives raw 10000 with a tie and stays even at 10000; 1.00015 gives 10001 and goes
        // up to 10002; 1.000051 is past the tie and becomes 10001. The sign is applied afterwards,
        // so negative amounts round the same way by magnitude.
        if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || raw % 2 != 0)))
            raw += 1;
    }
    // A lone sign or point has no digit, and any character left over, such as a second point,
    // makes the whole text unreadable.
    if (!anyDigit || i != n)
        return std::nullopt;
    if (negative)
        raw = -raw;
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

}  // namespace

// ---- Zero-padded number texts ----

QString IntToStrZ(int value, int blank, int width)
{
    // The blank flag comes before the width; a flag other than 0 or 1 with width 0 or 1 is
    // almost surely a call with the two exchanged.
    if (blank != 0 && blank != 1 && (width == 0 || width == 1))
        qWarning("IntToStrZ(%d, %d, %d): blank flag and width exchanged?", value, blank, width);
    // Tested before padding, so a zero gives an empty text with flag 1 but "000" with flag 0 and
    // width 3.
    if (blank == 1 && value == 0)
        return {};
    return padZeros(QString::number(value), width);
}

QString LngToStrZ(int value, int blank, int width) { return IntToStrZ(value, blank, width); }

// The value comes last here, whereas IntToStrZ takes it first.
QString CurToStrZ(int blank, int width, Currency value)
{
    if (blank == 1 && value.isZero())
        return {};
    return padZeros(value.toString(), width);
}

// ---- Conversions ----

QString StrChr(int code) { return QString(QChar(static_cast<char16_t>(code))); }

// An empty text counts as code 0, which StrCharBetween relies on when it compares first
// characters.
int StrAsc(const QString& text) { return text.isEmpty() ? 0 : text[0].unicode(); }

// Cuts at the first point without rounding: "12.9" gives "12", and ".5" gives "0" rather than an
// empty text.
QString StrIntPart(const QString& text)
{
    const qsizetype p = text.indexOf(u'.');
    if (p < 0)
        return text;
    if (p == 0)
        return QStringLiteral("0");
    return text.left(p);
}

// Drops what is not part of a number, so "1,234" becomes "1234" and "1.2.3" becomes "1.23". A sign
// counts only as the very first character, so callers trim first or a minus behind a blank is
// lost.
QString StrNumOnly(const QString& text, int pointFlag)
{
    QString out;
    out.reserve(text.size());
    bool pointKept = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == u'+' || c == u'-') && i == 0)
            out += c;
        else if (isDigit(c))
            out += c;
        else if (c == u'.' && pointFlag == 0 && !pointKept) {
            out += c;
            pointKept = true;
        }
    }
    if (out.startsWith(u'.'))
        out.prepend(u'0');
    return out;
}

int StrToLng(const QString& text)
{
    // The fraction has to go before StrNumOnly runs with flag 1, which drops points but keeps the
    // digits behind them: "12.5" would otherwise read as 125. " 1,234.9 " passes through "1,234"
    // and "1234" to 1234.
    const QString t = StrIntPart(StrTrim(text));
    if (t.isEmpty())
        return 0;
    const QString upper = StrUCase(t);
    if (upper == u"FALSE")
        return 0;
    if (upper == u"TRUE")
        return 1;
    // A number beyond 32 bits, such as "2147483648", gives 0 and is not clamped to the largest
    // int.
    return readInt32(StrNumOnly(t, 1)).value_or(0);
}

int StrToInt0(const QString& text) { return StrToLng(text); }

// A value outside 0 to 999999 becomes 0 instead of the nearest limit: 1000000 gives 0.
int StrToIntRange(const QString& text)
{
    const int v = StrToLng(text);
    return v < 0 || v > 999999 ? 0 : v;
}

Currency StrToCur(const QString& text)
{
    const QString t = StrTrim(text);
    if (t.isEmpty())
        return {};
    const QString upper = StrUCase(t);
    if (upper == u"FALSE")
        return {};
    if (upper == u"TRUE")
        return Currency(1);
    // Flag 0 keeps the first point, so "1,234.56" is read as 1234.56; an unreadable or too large
    // amount falls back to a default Currency.
    return readMoney(StrNumOnly(t, 0)).value_or(Currency());
}

// Only trims: the word NULL stays in the text, unlike in the numeric variants below, which read it
// as zero.
QString NvlStr(const QString& text) { return StrTrim(text); }

int NvlLng(const QString& text) { return StrUCase(text) == u"NULL" ? 0 : StrToLng(text); }

int NvlInt(const QString& text) { return StrUCase(text) == u"NULL" ? 0 : StrToInt0(text); }

Currency NvlCur(const QString& text) { return StrUCase(text) == u"NULL" ? Currency() : StrToCur(text); }

// ---- Characters, cutting and padding by characters ----

int StrLen(const QString& text) { return static_cast<int>(text.size()); }

QString StrTrim(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isTrimmed(text[b]))
        ++b;
    // The bound is b, not 0, so a text of blanks only ends with both indexes equal and gives an
    // empty result.
    while (e > b && isTrimmed(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Each control character is replaced by one blank, not removed, so the character count and later
// positions stay the same.
QString StrPrintable(const QString& text)
{
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString out = text;
    for (QChar& c : out)
        if (isControl(c))
            c = u' ';
    return out;
}

// Changes a to z only, independent of locale; accented letters and Hangul pass through, and the
// length never changes.
QString StrUCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(static_cast<char16_t>(c.unicode() - (u'a' - u'A')));
    return out;
}

QString StrLeft(const QString& text, int n)
{
    // QString::left returns the whole text for a negative count, so this test is what makes such a
    // count give an empty result.
    if (text.isEmpty() || n <= 0)
        return {};
    return text.left(n);
}

QString StrRight(const QString& text, int n)
{
    if (text.isEmpty() || n <= 0)
        return {};
    return text.right(n);
}

QString StrMid(const QString& text, int start, int length)
{
    if (text.isEmpty() || start <= 0 || start > text.size() || length < 0)
        return {};
    // Length 0 means up to the end here, while StrCopy treats a count of 0 as nothing: from
    // "ABCDE", start 2 with length 0 gives "BCDE".
    if (length == 0)
        return text.mid(start - 1);
    return StrCopy(text, start, length);
}

QString StrCopy(const QString& text, int start, int count)
{
    if (text.isEmpty() || start <= 0 || count <= 0 || start > text.size())
        return {};
    // The count is limited to what remains: "ABCDE" from 4 for 10 takes min(10, 2) characters,
    // "DE".
    return text.mid(start - 1, std::min<qsizetype>(count, text.size() - start + 1));
}

int StrInStr(const QString& text, const QString& part)
{
    if (text.isEmpty() || part.isEmpty())
        return 0;
    // indexOf gives -1 when the part is missing, so adding 1 yields both the position from 1 and
    // the 0 for not found.
    return static_cast<int>(text.indexOf(part, 0, Qt::CaseSensitive)) + 1;
}

QString StrReplaceAll(const QString& text, const QString& pattern, const QString& replacement)
{
    // An empty pattern gives an empty text, not the unchanged one.
    if (text.isEmpty() || pattern.isEmpty())
        return {};
    QString out = text;
    return out.replace(pattern, replacement, Qt::CaseSensitive);
}

QString StrRepeat(const QString& text, int n) { return n <= 0 ? QString() : text.repeated(n); }

// Keeps the first max digits, or all of them when max is 0 or less: "02-1234-5678" with 6 gives
// "021234".
QString StrDigits(const QString& text, int max)
{
    QString out;
    for (const QChar c : text) {
        if (max > 0 && out.size() >= max)
            break;
        if (isDigit(c))
            out += c;
    }
    return out;
}

QString StrSpace(int n) { return n <= 0 ? QString() : QString(n, u' '); }

QString StrCrLf() { return QStringLiteral("\r\n"); }

// Width 0 means leave the text alone, neither cut nor filled. Otherwise the result has exactly n
// characters: with 5, "AB" gains three blanks and "ABCDEFG" is cut to "ABCDE".
QString StrPadRight(const QString& text, int n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    return text.left(n).leftJustified(n, u' ');
}

// Cuts from the front, so the end of the text survives: "ABCDEFG" with 5 gives "CDEFG".
QString StrPadLeft(const QString& text, int n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    return text.right(n).rightJustified(n, u' ');
}

// ---- Display columns ----

bool StrIsHalfWidth(const QString& text) { return text.isEmpty() || columnWidth(text[0]) == 1; }

bool StrIsFullWidth(const QString& text) { return !StrIsHalfWidth(text); }

bool StrCharBetween(const QString& text, const QString& low, const QString& high)
{
    const int c = StrAsc(text);
    return c >= StrAsc(low) && c <= StrAsc(high);
}

int StrLenH(const QString& text)
{
    int w = 0;
    for (const QChar c : text)
        w += columnWidth(c);
    return w;
}

QString StrLeftH(const QString& text, int n)
{
    if (text.isEmpty() || n <= 0)
        return {};
    int cols = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        cols += columnWidth(text[i]);
        // A two-column character that would cross the limit is left out whole, so the result can
        // be one column short: "A가B" with 2 gives "A".
        if (cols > n)
            break;
    }
    return text.left(i);
}

QString StrRightH(const QString& text, int n)
{
    if (text.isEmpty() || n <= 0)
        return {};
    int cols = 0;
    qsizetype i = text.size();
    for (; i > 0; --i) {
        cols += columnWidth(text[i - 1]);
        if (cols > n)
            break;
    }
    return text.mid(i);
}

QString StrMidH(const QString& text, int start, int length)
{
    if (text.isEmpty() || start <= 0)
        return {};
    // Computed in 64 bits so that a very large length cannot overflow the sum.
    const std::int64_t last = static_cast<std::int64_t>(start) + length - 1;
    QString out;
    std::int64_t col = 1;  // column where the current character begins
    for (const QChar c : text) {
        const int w = columnWidth(c);
        const std::int64_t end = col + w - 1;
        // A wide character is kept only when it lies wholly inside the range. In "A가B" the middle
        // one fills columns 2 and 3, so start 3 with length 2 gives just "B". Length 0 removes the
        // right limit.
        if (col >= start && (length == 0 || end <= last))
            out += c;
        col += w;
    }
    return out;
}

QString StrPadRightH(const QString& text, int n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    const QString cut = StrLeftH(text, n);
    // Fills by the columns really used, which also makes up for a wide character dropped at the
    // edge: "A가B" with 2 gives "A" and one blank.
    return cut + StrSpace(n - StrLenH(cut));
}

QString StrPadLeftH(const QString& text, int n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    const QString cut = StrRightH(text, n);
    return StrSpace(n - StrLenH(cut)) + cut;
}

// ---- Free text for statements ----

namespace {
// Replaces one character by one, so a length limit applied afterwards counts the same characters
// as in the typed text.
QString replaceQuotes(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == u'\'' || c == u'"')
            c = u'`';
    return out;
}
}  // namespace

QString StrSqlSafe(const QString& text, int n)
{
    const QString s = replaceQuotes(text);
    return n > 0 ? StrLeft(s, n) : s;
}

QString StrSqlSafeTrim(const QString& text, int n)
{
    QString s = StrTrim(replaceQuotes(text));
    // The cut can expose a blank at the new end, so it is trimmed again: "AB CD" with 3 gives "AB
    // " and then "AB".
    if (n > 0)
        s = StrTrim(StrLeft(s, n));
    return s;
}

QString StrSqlSafeH(const QString& text, int n)
{
    // Cutting to n characters first loses nothing the column cut would keep, since a character
    // takes at least one column. "가나다" with 4 passes here whole and is then cut to "가나".
    const QString s = StrSqlSafeTrim(text, n);
    // A width of 0 or less means no limit, as for the rest of the family (never an empty text).
    return n > 0 ? StrTrim(StrLeftH(s, n)) : s;
}

// ---- Tests, comparison, split ----

bool StrIsNumeric(const QString& text, int emptyFlag)
{
    if (text.isEmpty())
        return emptyFlag == 1;
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c) || c == u',')
            continue;
        if (c == u'.') {
            if (++points > 1)
                return false;
            continue;
        }
        // Only the shape is tested: "-" alone passes, and a leading plus is refused although
        // StrNumOnly would keep it.
        if (c == u'-' && i == 0)
            continue;
        return false;
    }
    return true;
}

// Orders by character code, not by language rules; when one text begins with the other, the
// shorter comes first. Flag 1 ignores case for a to z only.
int StrCompare(const QString& a, const QString& b, int caseFlag)
{
    const QString x = caseFlag == 1 ? StrUCase(a) : a;
    const QString y = caseFlag == 1 ? StrUCase(b) : b;
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i].unicode() != y[i].unicode())
            return x[i].unicode() < y[i].unicode() ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

int StrSplit(const QString& text, const QString& delimiter, int selector)
{
    // Both target arrays share this count, so a split into one array replaces the count of the
    // other. Array entries past the count are not cleared and may hold fields of an earlier split.
    giSplitCount = 0;
    if (text.isEmpty())
        return 0;
    QString* const target = selector == 1 ? gsSplitB.data() : gsSplitA.data();
    const qsizetype capacity =
        selector == 1 ? static_cast<qsizetype>(gsSplitB.size()) : static_cast<qsizetype>(gsSplitA.size());
    // Without a delimiter the whole text is one field.
    const bool haveDelim = !delimiter.isEmpty();
    // Only the first character of the delimiter text separates fields.
    const QChar d = haveDelim ? delimiter[0] : QChar();

    qsizetype count = 0;
    // Fields beyond the array's capacity are counted but not stored; the count is brought back to
    // the capacity at the end.
    auto store = [&](const QString& field) {
        if (count < capacity)
            target[count] = field;
        ++count;
    };

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        // A quote mark has its special meaning only at the start of a field; in a"b,c it stays an
        // ordinary character. The text a,"b,""c""",d gives the three fields a, then b,"c" and then
        // d.
        if (i < n && text[i] == u'"') {
            // Quoted field: ends at the next single quote mark; "" stands for one.
            ++i;
            QString field;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text[i++];
            }
            store(field);
            // A quote never closed has taken the rest of the text, delimiters included, as the
            // last field.
            if (!closed || i >= n)
                break;
            if (haveDelim && text[i] == d) {
                ++i;
                continue;
            }
            // Characters after the closing quote up to the next delimiter: a field of their own.
        }
        const qsizetype j = haveDelim ? text.indexOf(d, i) : -1;
        if (j < 0) {
            // After a trailing delimiter i equals the text size, so an empty last field is stored:
            // "a,b," gives three fields.
            store(text.mid(i));
            break;
        }
        store(text.mid(i, j - i));
        i = j + 1;
    }
    giSplitCount = static_cast<int>(std::min(count, capacity));
    return giSplitCount;
}
