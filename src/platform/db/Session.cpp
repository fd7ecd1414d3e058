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
    throw DbError(withStatement(QStringLiteral("value %1 is a text %2").arg(index + 1).arg(why), sql));
}

// Checks the text in one pass: U+0000 and lone surrogates are refused; returns the number of
// characters (a surrogate pair counts one) and where the character after the first `width`
// characters begins (the text's size when it has no more).
qsizetype checkText(const QString& s, int index, const QString& sql, int width, qsizetype& cut)
{
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    qsizetype chars = 0;
    cut = n;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c == 0)
            refuseText(QStringLiteral("holding the character U+0000, which the database cannot keep"), index, sql);
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < n && p[i + 1].unicode() >= 0xDC00 && p[i + 1].unicode() <= 0xDFFF) {
                ++i;
            } else {
                refuseText(QStringLiteral("holding a lone UTF-16 surrogate (U+%1 at position %2), which is no "
                                          "character")
                               .arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0'))
                               .arg(i + 1),
                           index, sql);
            }
        }
        if (++chars == width)
            cut = i + 1;
    }
    return chars;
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
        const qsizetype chars = checkText(*s, index, sql, width, cut);
        if (width > 0 && chars > width) {
            // PostgreSQL's rule for varchar(n): blanks past the width are cut, anything else refused.
            for (qsizetype i = cut; i < s->size(); ++i)
                if (s->at(i) != u' ')
                    throw DbError(withStatement(QStringLiteral("value %1 is too long for %2: %3 characters, at most "
                                                               "%4")
                                                    .arg(index + 1)
                                                    .arg(widths.byValue[static_cast<std::size_t>(index)].column)
                                                    .arg(chars)
                                                    .arg(width),
                                                sql));
            return QVariant(s->left(cut));
        }
    }
    return v;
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
