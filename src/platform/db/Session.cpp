#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDriver>
#include <QSqlRecord>

#include <exception>
#include <mutex>

namespace db {

// ---------------------------------------------------------------- statements and values

StatementKind kindOf(const QString& sql)
{
    QStringView s = QStringView(sql).trimmed();
    qsizetype n = 0;
    while (n < s.size() && s.at(n).isLetter())
        ++n;
    const QStringView word = s.left(n);
    const auto is = [word](QStringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; };
    if (is(u"SELECT") || is(u"INSERT") || is(u"UPDATE") || is(u"DELETE") || is(u"WITH") || is(u"VALUES") ||
        is(u"REPLACE"))
        return StatementKind::Data;
    if (is(u"CREATE") || is(u"ALTER") || is(u"DROP"))
        return StatementKind::Schema;
    return StatementKind::Other;
}

bool startsWithWords(const QString& sql, QStringView words)
{
    return QStringView(sql).trimmed().startsWith(words, Qt::CaseInsensitive);
}

QString withStatement(const QString& message, const QString& sql)
{
    return (message.trimmed().isEmpty() ? QStringLiteral("database error") : message.trimmed()) + QStringLiteral(" [") +
           sql.left(200) + QStringLiteral("]");
}

QStringList namesOf(const QSqlRecord& rec)
{
    QStringList names;
    names.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        names.push_back(rec.fieldName(i));
    return names;
}

namespace {

[[noreturn]] void refuseText(const QString& why, int index, const QString& sql)
{
    throw DbError(withStatement(QStringLiteral("value %1 is a text %2").arg(index + 1).arg(why), sql), {},
                  DbError::Kind::RefusedValue);
}

// Checks the text in one pass: U+0000 and lone surrogates are refused; returns the number of
// characters (a surrogate pair counts one) and where the character after the first `width`
// characters begins (the text's size when it has no more). With `utf8`, the text's UTF-8 encoding
// is appended to it in the same pass and `utf8Cut` is its size where `cut` is.
qsizetype scanText(const QString& s, int index, const QString& sql, int width, qsizetype& cut, std::string* utf8,
                   std::size_t& utf8Cut)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype chars = 0;
    cut = n;
    // The encoding is written through `o` into room for three bytes per UTF-16 unit (a pair takes
    // four for its two), and the string cut to what was written at the end.
    std::size_t base = 0;
    char* o = nullptr;
    if (utf8) {
        base = utf8->size();
        utf8->resize(base + static_cast<std::size_t>(n) * 3);
        o = utf8->data() + base;
    }
    char* const start = o;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c == 0)
                refuseText(QStringLiteral("holding the character U+0000, which the database cannot keep"), index, sql);
            if (o)
                *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            if (o) {
                *o++ = static_cast<char>(0xC0 | (c >> 6));
                *o++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        } else if (c < 0xD800 || c > 0xDFFF) {
            if (o) {
                *o++ = static_cast<char>(0xE0 | (c >> 12));
                *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        } else if (c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;
            if (o) {
                const char32_t u = QChar::surrogateToUcs4(c, p[i]);
                *o++ = static_cast<char>(0xF0 | (u >> 18));
                *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *o++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        } else {
            refuseText(QStringLiteral("holding a lone UTF-16 surrogate (U+%1 at position %2), which is no "
                                      "character")
                           .arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0'))
                           .arg(i + 1),
                       index, sql);
        }
        if (++chars == width) {
            cut = i + 1;
            utf8Cut = base + static_cast<std::size_t>(o - start);
        }
    }
    if (utf8)
        utf8->resize(base + static_cast<std::size_t>(o - start));
    return chars;
}

// PostgreSQL's rule for varchar(n): a text of `chars` characters, more than the width, keeps its
// first `width` (up to `cut`) when only blanks follow them; anything else is refused.
void holdToWidth(const QString& s, qsizetype chars, qsizetype cut, int index, const QString& sql,
                 const StatementWidths& widths)
{
    const int width = widths.widthOf(index);
    for (qsizetype i = cut; i < s.size(); ++i)
        if (s.at(i) != u' ')
            throw DbError(withStatement(QStringLiteral("value %1 is too long for %2: %3 characters, at most %4")
                                            .arg(index + 1)
                                            .arg(widths.byValue[static_cast<std::size_t>(index)].column)
                                            .arg(chars)
                                            .arg(width),
                                        sql),
                          {}, DbError::Kind::RefusedValue);
}

}  // namespace

QVariant bindable(const QVariant& v, int index, const QString& sql, const StatementWidths& widths)
{
    if (v.isNull())
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return toDb(v.value<Currency>());
    if (v.metaType().id() == QMetaType::QString) {
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->isNull())
            return QVariant(QStringLiteral(""));
        const int width = widths.widthOf(index);
        qsizetype cut = 0;
        std::size_t unused = 0;
        const qsizetype chars = scanText(*s, index, sql, width, cut, nullptr, unused);
        if (width > 0 && chars > width) {
            holdToWidth(*s, chars, cut, index, sql, widths);
            return QVariant(s->left(cut));
        }
    }
    return v;
}

void appendBindableUtf8(const QString& s, int index, const QString& sql, const StatementWidths& widths,
                        std::string& out)
{
    const int width = widths.widthOf(index);
    qsizetype cut = 0;
    std::size_t utf8Cut = 0;
    const qsizetype chars = scanText(s, index, sql, width, cut, &out, utf8Cut);
    if (width > 0 && chars > width) {
        holdToWidth(s, chars, cut, index, sql, widths);
        out.resize(utf8Cut);
    }
}

// ---------------------------------------------------------------- Session

int Session::execute(const QString& sql, const QVariantList& values)
{
    const StatementKind kind = kindOf(sql);
    const int n = executeStatement(sql, values, kind);
    if (kind == StatementKind::Schema)
        forgetStatements();
    else if (kind == StatementKind::Other && startsWithWords(sql, u"ROLLBACK TO"))
        transactionFailed_ = false;  // back at a savepoint taken while the transaction was sound
    return n;
}

int Session::forEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk)
{
    // A cursor lives inside a transaction: the caller's, or one of the read's own.
    const bool own = depth_ == 0;
    if (own) {
        runPlain(beginSql());
        depth_ = 1;
    }
    const QString cursor = QStringLiteral("korvane_rows_%1").arg(++cursorCounter_);
    bool declared = false;
    try {
        execute(QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql, values);
        declared = true;
        const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM ").arg(chunk) + cursor;
        int handed = 0;
        bool more = true;
        while (more) {
            Recordset rows = query(fetch, {});
            more = rows.RecordCount() == chunk;
            for (; !rows.Eof(); rows.MoveNext()) {
                ++handed;
                if (!visit(rows)) {
                    more = false;
                    break;
                }
            }
        }
        declared = false;
        execute(QStringLiteral("CLOSE ") + cursor, {});
        if (own) {
            commit();
            transactionEnded();
        }
        return handed;
    } catch (...) {
        if (own) {
            rollbackOnClose();
        } else if (declared && !transactionFailed_ && depth_ > 0) {
            // The caller's transaction goes on: the cursor must not stay behind in it.
            try {
                execute(QStringLiteral("CLOSE ") + cursor, {});
            } catch (const std::exception& e) {
                qWarning("closing the cursor of a row-by-row read failed: %s", e.what());
            }
        }
        throw;
    }
}

void Session::transactionEnded()
{
    depth_ = 0;
    transactionFailed_ = false;
}

void Session::setStatementTimeout(int) {}

void Session::setClientDeadline(int) {}

QStringList Session::tables() { return database().tables(QSql::Tables); }

QSqlRecord Session::record(const QString& table) { return database().record(table); }

void Session::rollbackOnClose() noexcept
{
    if (depth_ == 0)
        return;
    try {
        runPlain(QStringLiteral("ROLLBACK"));
    } catch (const std::exception& e) {
        // The session goes anyway; its server rolls back what it held when the link ends.
        qWarning("closing a database session: its rollback failed: %s", e.what());
    }
    transactionEnded();
}

void Session::shutDown() noexcept
{
    if (shutDown_)
        return;
    shutDown_ = true;
    rollbackOnClose();
    release();
}

namespace {

std::mutex g_liveMutex;
std::vector<std::weak_ptr<Session>> g_live;
bool g_postRoutinePending = false;

void shutDownLiveSessions()
{
    std::vector<std::weak_ptr<Session>> live;
    {
        const std::lock_guard lock(g_liveMutex);
        live.swap(g_live);
        g_postRoutinePending = false;
    }
    for (const auto& w : live)
        if (const std::shared_ptr<Session> s = w.lock())
            s->shutDown();
}

}  // namespace

void closeSessionsAtExit(const std::shared_ptr<Session>& session)
{
    const std::lock_guard lock(g_liveMutex);
    std::erase_if(g_live, [](const std::weak_ptr<Session>& w) { return w.expired(); });
    g_live.push_back(session);
    if (!g_postRoutinePending) {
        // Called by the application object's destructor, once; added again for the next one.
        qAddPostRoutine(shutDownLiveSessions);
        g_postRoutinePending = true;
    }
}

void Session::closeQtConnection() noexcept
{
    {
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        if (d.isValid())
            d.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

}  // namespace db
