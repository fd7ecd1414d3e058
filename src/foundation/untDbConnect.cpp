#include "foundation/untDbConnect.h"

#include "foundation/untStrings.h"
#include "platform/CaughtError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Record.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// What each global connection was opened on by DbOpenConnection: the connection text and the
// session (its Qt connection name), so that a connection to the same database can share it.
struct OpenedOn {
    QString text;
    QString session;
};
OpenedOn g_main;
OpenedOn g_pos;
// The last DbOpenConnection failed on a damaged database file.
bool g_openDamaged = false;
// Why the last DbConnect went offline when the main database was asked for (empty: it did not,
// or for a reason told elsewhere).
QString g_mainLeftText;

// SQLite's answer for a damaged file: SQLITE_CORRUPT (11, "database disk image is malformed")
// or SQLITE_NOTADB (26, "file is not a database"), in any of their extended codes.
// Both texts name the same database: same engine, same server and the same database part.
bool sameDatabase(const QString& a, const QString& b)
{
    const db::ConnectionText x = db::ConnectionText::parse(a);
    const db::ConnectionText y = db::ConnectionText::parse(b);
    if (x.database.isEmpty() || x.database != y.database)
        return false;
    if (x.isSQLite() && y.isSQLite())
        return true;
    return x.isPostgreSQL() && y.isPostgreSQL() && x.server.compare(y.server, Qt::CaseInsensitive) == 0;
}

// The other global is open on the database of text, through the session DbOpenConnection made.
bool openOn(const db::Connection& conn, const OpenedOn& opened, const QString& text)
{
    return conn.isOpen() && conn.qtConnectionName() == opened.session && sameDatabase(opened.text, text);
}

void openInto(db::Connection& conn, OpenedOn& opened, const QString& text, const db::Connection& other,
              const OpenedOn& otherOpened)
{
    conn.close();
    opened = {};
    if (openOn(other, otherOpened, text)) {
        conn.aliasOf(other);
    } else {
        db::ConnectOptions options;
        options.connectTimeoutSec = 10;
        options.statementTimeoutMs = 0;
        options.statementDeadlineMs = giMainStatementDeadlineMs;
        conn.open(text, options);
    }
    opened = {text, conn.qtConnectionName()};
}

void showMessage(const QString& text)
{
    if (gfnShowMessage)
        gfnShowMessage(text);
    else
        qWarning().noquote() << text;
}

void requestQuit()
{
    if (gfnRequestQuit) {
        gfnRequestQuit();
        return;
    }
    qWarning("the program is asked to end");
    QCoreApplication::quit();
}

// Texts go through the tolerant readers; every other value converts exactly.
bool isText(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The probe found an answer although it failed: PostgreSQL refuses statements inside a
// transaction that an earlier error aborted; the server is there.
bool serverAnswered(const db::DbError& e) { return e.nativeCode() == u"25P02"; }

void runProbe()
{
    static const QString probe = QStringLiteral("SELECT SldSaleSel FROM SleDate WHERE SldNo = 1 ORDER BY SldNo");
    // One statement under the probe's deadline, enforced by the client (a server-side
    // statement_timeout is never enforced by a hung server); the usual deadline after it.
    struct Deadline {
        int usual = goMainConn.clientDeadline();
        Deadline() { goMainConn.setClientDeadline(kOnlineProbeTimeoutMs); }
        ~Deadline()
        {
            if (goMainConn.isOpen())
                goMainConn.setClientDeadline(usual);
        }
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;
    } deadline;
    DbReadRows(goRs5, goMainConn, probe, {}, [](const db::Recordset&) {});
}

}  // namespace

int DbOpenConnection(int which, int usePos)
{
    g_openDamaged = false;
    g_mainLeftText.clear();
    try {
        if (which == 0)
            openInto(goMainConn, g_main, usePos != 0 ? gsSetPosDB : gsSetMainDB, goPosConn, g_pos);
        else
            openInto(goPosConn, g_pos, gsSetPosDB, goMainConn, g_main);
        return 0;
    } catch (const std::exception& e) {
        // The caller reports the failure (the logon's message, the switch to offline).
        platform::logCaughtError(which == 0 ? "main connection" : "POS connection");
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        g_openDamaged = dbError != nullptr && platform::isDatabaseDamaged(*dbError);
        if (which == 0 && usePos == 0) {
            if (dbError != nullptr && platform::isDatabaseBusy(*dbError))
                g_mainLeftText = DbMainBusyText;
            else if (g_openDamaged)
                g_mainLeftText = DbMainDamagedText;
            else if (dbError != nullptr && platform::isDatabaseSilent(*dbError))
                g_mainLeftText = DbMainSilentText;
            else
                g_mainLeftText = DbMainUnreachableText;  // refused, or out of reach in any other way
        }
        return 1;
    }
}

QString DbConnectFailedText() { return g_openDamaged ? DbFileDamagedText : DbConnectSettingsText; }

int DbConnect()
{
    bool mainOpen = false;
    QString left;
    if (giDbOnLine == 1) {
        if (DbOpenConnection(0, 0) == 0) {
            mainOpen = true;
        } else {
            giDbOnLine = 2;
            left = g_mainLeftText;
        }
    }
    if (!mainOpen && DbOpenConnection(0, 1) != 0)
        return 1;
    const int result = DbOpenConnection(1, 1);
    g_mainLeftText = left;
    return result;
}

QString DbMainLeftText() { return g_mainLeftText; }

int CheckLogOn(const QString& id, const QString& password)
{
    // The ID matches without regard to the case of its letters (and to trailing blanks), as the
    // shop's cashiers have always typed it; the password matches exactly. Where two IDs differ only
    // in case, the one typed exactly as stored is the cashier; typed otherwise it names neither.
    const QString sql = QStringLiteral("SELECT A.LogID, A.LogPwd, B.PcdNo, A.LogPsnKey, B.PcdName, B.PcdMbTele "
                                       "FROM LogOn A LEFT OUTER JOIN PsnCode B ON A.LogPsnKey = B.PcdKey "
                                       "WHERE %1 = ? AND A.LogPwd = ?")
                            .arg(db::codeKeySql(goMainConn.engine(), QStringLiteral("A.LogID")));
    struct Row {
        QString id, pwd, name, tele;
        int no = 0;
        Currency key;
    };
    std::vector<Row> rows;
    DbReadRows(goMainRs, goMainConn, sql, {db::codeKey(id), password}, [&rows](const db::Recordset& rs) {
        rows.push_back({FieldStr(rs.value(u"LogID")), FieldStr(rs.value(u"LogPwd")), FieldStr(rs.value(u"PcdName")),
                        FieldStr(rs.value(u"PcdMbTele")), FieldInt(rs.value(u"PcdNo")),
                        FieldCur(rs.value(u"LogPsnKey"))});
    });
    if (rows.empty())
        return 1;
    const QString typed = StrTrim(id);
    const auto exact = std::find_if(rows.rbegin(), rows.rend(), [&typed](const Row& r) { return r.id == typed; });
    const bool oneId = std::all_of(rows.begin(), rows.end(), [&rows](const Row& r) { return r.id == rows.front().id; });
    if (exact == rows.rend() && !oneId)
        return 2;
    // With several rows of the one ID, the last one's values stay, as they always did.
    const Row& r = exact != rows.rend() ? *exact : rows.back();
    gsLogID = r.id;
    gsLogPwd = r.pwd;
    giPcdNo = r.no;
    gcLogPsnKey = r.key;
    gsPcdName = r.name;
    gsPcdMbTele = r.tele;
    giLogPosNo = giSetPosNo;
    return 0;
}

int CheckMainOnline()
{
    try {
        runProbe();
        return 0;
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        if (dbError != nullptr && serverAnswered(*dbError))
            return 0;
        platform::logCaughtError("the main database does not answer; going offline");
    }
    return SwitchMainOffline();
}

int SwitchMainOffline()
{
    // The main database is left: its session goes (rolling back what it held).
    goMainConn.close();
    g_main = {};
    giDbOnLine = 2;
    // The counter's own database open: the main connection becomes its session, as opening it again
    // by its settings would make it.
    if (goPosConn.isOpen()) {
        goMainConn.aliasOf(goPosConn);
        g_main = g_pos;
        return 1;
    }
    if (DbOpenConnection(0, 1) != 0) {
        showMessage(QStringLiteral("* 오프라인 전환 중 오류발생 !"));
        requestQuit();
        return 0;
    }
    return 1;
}

void DbRollbackAll() noexcept
{
    goMainConn.rollbackTrans();
    goPosConn.rollbackTrans();
}

QString FieldStr(const QVariant& value) { return db::fieldText(value); }

int FieldLng(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    if (isText(value))
        return NvlLng(StrTrim(value.toString()));
    return db::fieldInt(value);
}

int FieldInt(const QVariant& value) { return FieldLng(value); }

Currency FieldCur(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isText(value))
        return NvlCur(StrTrim(value.toString()));
    return db::fieldMoney(value);
}

int DbReadRows(db::Recordset& ref, db::Connection& conn, const QString& sql, const QVariantList& values,
               const std::function<void(const db::Recordset&)>& perRow)
{
    struct Release {
        db::Recordset& r;
        ~Release() { r = db::Recordset(); }
    } release{ref};
    ref = conn.query(sql, values);
    const int count = ref.RecordCount();
    for (; !ref.Eof(); ref.MoveNext())
        perRow(ref);
    return count;
}
