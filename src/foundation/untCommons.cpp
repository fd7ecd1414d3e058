/*
 * Turns clock readings, dates and plain text into the fixed forms used by screens and statements,
 * and checks or disguises codes. GetToday and GetNowTime store a clock reading in globals that
 * keep their values until the next call, while the Today and Now functions read the clock afresh
 * and leave those globals alone. Clock and date text passes through the Ymd and Hms formatters,
 * and Str10ToDate is the way back. SqlLikeWords takes its words from the shared gsSplitB.
 * UnscrambleText undoes the steps of ScrambleText in reverse order, so the two must change
 * together.
 */
#include "foundation/untCommons.h"

#include "foundation/untDbConnect.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QList>

#include <utility>

// ---- Clock and dates ----

void GetToday()
{
    // One reading supplies all three parts, so year, month and day agree even when the call falls
    // at midnight.
    const QDate d = platform::currentDateTime().date();
    giTodayYear = d.year();
    giTodayMon = d.month();
    giTodayDay = d.day();
    gsToday = YmdToStr10(giTodayYear, giTodayMon, giTodayDay);
}

void GetNowTime()
{
    const QTime t = platform::currentDateTime().time();
    giNowHour = t.hour();
    giNowMin = t.minute();
    giNowSec = t.second();
    gsNowTime = HmsToStr8(giNowHour, giNowMin, giNowSec);
}

QString TodayStr8()
{
    const QDate d = platform::currentDateTime().date();
    return YmdToStr8(d.year(), d.month(), d.day());
}

QString TodayStr10()
{
    const QDate d = platform::currentDateTime().date();
    return YmdToStr10(d.year(), d.month(), d.day());
}

QString NowStr6()
{
    const QTime t = platform::currentDateTime().time();
    return HmsToStr6(t.hour(), t.minute(), t.second());
}

QString NowStr8()
{
    const QTime t = platform::currentDateTime().time();
    return HmsToStr8(t.hour(), t.minute(), t.second());
}

QString Date8To10(const QString& ymd8)
{
    // StrMid positions count from 1: "20240305" gives "2024-03-05".
    return StrMid(ymd8, 1, 4) + u'-' + StrMid(ymd8, 5, 2) + u'-' + StrMid(ymd8, 7, 2);
}

QString Time6To8(const QString& hms6)
{
    return StrMid(hms6, 1, 2) + u':' + StrMid(hms6, 3, 2) + u':' + StrMid(hms6, 5, 2);
}

QString YmdToStr8(int year, int mon, int day) { return IntToStr4(year, 0) + IntToStr2(mon, 0) + IntToStr2(day, 0); }

QString YmdToStr10(int year, int mon, int day)
{
    return IntToStr4(year, 0) + u'-' + IntToStr2(mon, 0) + u'-' + IntToStr2(day, 0);
}

QString HmsToStr6(int hour, int min, int sec) { return IntToStr2(hour, 0) + IntToStr2(min, 0) + IntToStr2(sec, 0); }

QString HmsToStr8(int hour, int min, int sec)
{
    return IntToStr2(hour, 0) + u':' + IntToStr2(min, 0) + u':' + IntToStr2(sec, 0);
}

QDate Str10ToDate(const QString& ymd10)
{
    // Positions 6 and 9 step over the separators, which are not themselves checked. A malformed
    // part reads as 0 and so ends in the exception below.
    const int year = StrToLng(StrMid(ymd10, 1, 4));
    const int mon = StrToLng(StrMid(ymd10, 6, 2));
    const int day = StrToLng(StrMid(ymd10, 9, 2));
    // Years 1 to 9999 only (QDate would also take years before the common era).
    const QDate d = year >= 1 && year <= 9999 ? QDate(year, mon, day) : QDate();
    if (!d.isValid())
        throw DateEncodeError(ymd10);
    return d;
}

QString DateToStr10(const QDate& date) { return YmdToStr10(date.year(), date.month(), date.day()); }

int DaysInMonth(int year, int mon)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table is indexed with mon - 1.
    if (mon < 1 || mon > 12)
        return 0;
    // Century years are leap years only when divisible by 400: February has 29 days in 2000 and 28
    // in 1900.
    if (mon == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return days[mon - 1];
}

QString WeekdayLetter(int year, int mon, int day)
{
    // An unset date returns empty here; further down, Str10ToDate would throw on it.
    if (year == 0 || mon == 0 || day == 0)
        return {};
    // Starts with Monday because QDate::dayOfWeek gives 1 for Monday to 7 for Sunday.
    static const char16_t* const letters[7] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    return QString::fromUtf16(letters[Str10ToDate(YmdToStr10(year, mon, day)).dayOfWeek() - 1]);
}

// ---- Statement text and small helpers ----

QString SqlQuote(const QString& sql)
{
    QString out = sql;
    for (QChar& c : out)
        if (c == u'『' || c == u'』')
            c = u'\'';
    return out;
}

// Unlike the ?: operator, these calls evaluate both a and b before choosing, so neither argument
// may depend on flag being right for it.
int IIfInt(bool flag, int a, int b) { return flag ? a : b; }
int IIfLng(bool flag, int a, int b) { return flag ? a : b; }
QString IIfStr(bool flag, const QString& a, const QString& b) { return flag ? a : b; }

void SwapLng(int& a, int& b) { std::swap(a, b); }
void SwapCur(Currency& a, Currency& b) { std::swap(a, b); }

QString SqlLikeWords(const QString& column, const QString& text, int dashFlag, QVariantList& values, db::Engine engine)
{
    // Only one kind of character is removed from the column, dashes or blanks, not both.
    const QString ignored = dashFlag != 0 ? QStringLiteral("-") : QStringLiteral(" ");
    const QString expr = QStringLiteral("Replace(") + column + QStringLiteral(",'") + ignored + QStringLiteral("','')");

    // Words split into gsSplitB, as every look-up split does; an empty text is one empty word.
    const int count = StrSplit(text, QStringLiteral(" "), 1);
    const int words = count > 0 ? count : 1;
    QString out = QStringLiteral("(");
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            out += QStringLiteral(" And ");
        // The next StrSplit may replace gsSplitB, so the words are used up within this loop. Empty
        // text yields the pattern "%%", which matches every value that is not null.
        const QString word = count > 0 ? gsSplitB[static_cast<std::size_t>(i)] : text;
        out += db::likeInsensitive(engine, expr, word);
        // Appended in the same round as its condition, which keeps values and placeholders in
        // step.
        values.append(QString(u'%' + db::escapeLike(word) + u'%'));
    }
    out += u')';
    return out;
}

QString SqlLikeWords(const QString& column, const QString& text, int dashFlag, QVariantList& values)
{
    const db::Engine engine = goMainConn.isOpen() ? goMainConn.engine() : db::Engine::SQLite;
    return SqlLikeWords(column, text, dashFlag, values, engine);
}

// ---- Checks, masking, scrambling ----

namespace {
// A character read as a digit: its value 0 to 9, anything else 0.
int digitAt(const QString& text, qsizetype i)
{
    // The index must lie within the text; callers check the length or loop up to it.
    const QChar c = text[i];
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}
}  // namespace

QString EanCheckDigit(const QString& code)
{
    const QString t = StrTrim(code);
    int sum = 0;
    // A 13th digit, like an 8th below, is the check digit already present and stays out of the
    // sum.
    if (t.size() == 12 || t.size() == 13) {
        for (qsizetype i = 0; i < 12; ++i)
            sum += digitAt(t, i) * (i % 2 == 0 ? 1 : 3);
    } else if (t.size() == 7 || t.size() == 8) {
        for (qsizetype i = 0; i < 7; ++i)
            sum += digitAt(t, i) * (i % 2 == 0 ? 3 : 1);
    } else {
        return QStringLiteral("X");
    }
    // The outer remainder turns 10 into 0: a sum of 89 gives 1, a sum of 90 gives 0.
    return QString::number((10 - sum % 10) % 10);
}

bool IsValidRrn(const QString& rrn)
{
    if (rrn.size() != 13)
        return false;
    static constexpr int weights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (qsizetype i = 0; i < 12; ++i)
        sum += digitAt(rrn, i) * weights[i];
    // The final remainder folds two-digit results: sum % 11 of 0 gives 11 and so 1, and 1 gives 10
    // and so 0.
    const int check = (11 - sum % 11) % 10;
    return check == digitAt(rrn, 12);
}

QString MaskText(const QString& text, int kind)
{
    if (text.isEmpty())
        return {};
    switch (kind) {
    case 0: {
        QString out = text;
        int wide = 0;
        for (QChar& c : out) {
            // The counter advances only on characters above code 126, so "홍길동" becomes "홍*동" and
            // ASCII letters stay.
            if (c.unicode() > 126 && ++wide % 2 == 0)
                c = u'*';
        }
        return out;
    }
    case 1: {
        QString out = text;
        for (QChar& c : out)
            if (c >= u'0' && c <= u'9')
                c = u'*';
        return out;
    }
    case 2:
        // "02-1234-5678" becomes "02-1***-5678" and "010-1234-5678" becomes "010-1***-5678".
        return StrLeft(text, text.startsWith(QStringLiteral("02")) ? 4 : 5) + QStringLiteral("***-") +
               StrRight(text, 4);
    default:
        return {};
    }
}

QString ScrambleText(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    QString work;
    work.reserve(plain.size() * 6);
    for (const QChar c : plain) {
        // Each UTF-16 unit becomes six digits, a fixed 1 and the code padded to five: "A" (65)
        // gives "100065", reordered to "500160" and shifted by 1 to 6 into "623516".
        const QString d = QStringLiteral("1") + QString::number(c.unicode()).rightJustified(5, u'0');
        const QChar order[6] = {d[5], d[1], d[3], d[0], d[4], d[2]};
        for (int j = 0; j < 6; ++j)
            work += QChar(static_cast<char16_t>(u'0' + (order[j].unicode() - u'0' + j + 1) % 10));
    }
    // This second shift depends on the position in the whole text, so it must precede the
    // rotation: "623516" becomes "746962", then "696274".
    for (qsizetype i = 0; i < work.size(); ++i)
        work[i] = QChar(static_cast<char16_t>(u'0' + (work[i].unicode() - u'0' + (i + 1) % 10) % 10));
    // The first two digits moved to the end, once per plain character.
    const qsizetype shift = (2 * plain.size()) % work.size();
    return work.mid(shift) + work.left(shift);
}

QString UnscrambleText(const QString& digits)
{
    if (digits.isEmpty())
        return {};
    // Only whole groups of six are decoded; left-over digits yield no character.
    const qsizetype n = digits.size() / 6;
    QString work = digits;
    // The last two characters moved to the front, n times.
    if (work.size() > 0) {
        const qsizetype shift = (2 * n) % work.size();
        work = work.right(shift) + work.left(work.size() - shift);
    }
    // The rotation is already undone, so positions match those of the second shift. Adding 10
    // keeps the difference from going negative: 2 - 6 + 10 gives 6.
    QList<int> d(work.size());
    for (qsizetype i = 0; i < work.size(); ++i)
        d[i] = (digitAt(work, i) - static_cast<int>((i + 1) % 10) + 10) % 10;
    QString out;
    out.reserve(n);
    for (qsizetype b = 0; b < n; ++b) {
        int e[6];
        for (int j = 0; j < 6; ++j)
            e[j] = (d[b * 6 + j] - (j + 1) + 10) % 10;
        // Rearranged e1..e6 back to d1..d6 = e4 e2 e6 e3 e5 e1.
        const int first = e[3];
        // For "A", e holds 5 0 0 1 6 0, which gives 60 + 5 = 65.
        int code = e[1] * 10000 + e[5] * 1000 + e[2] * 100 + e[4] * 10 + e[0];
        if (first != 1)
            code = -code;
        out += QChar(static_cast<char16_t>(static_cast<unsigned>(code) & 0xFFFFu));
    }
    return out;
}
