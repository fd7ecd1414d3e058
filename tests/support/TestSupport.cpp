/*
 * Keeps the state of one test run and provides temporary databases, environment changes and log
 * captures that are undone when their objects go. initRun() must come first: it records the run
 * folder and finds or starts the PostgreSQL cluster, whose host and port the connection texts and
 * TempDatabase then take from one shared PgInfo. finishRun() stops only a cluster that initRun()
 * tried to start. MainDbTest builds on TempDatabase and opens goMainConn on a fresh database for
 * one test.
 */
#include "support/TestSupport.h"

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <atomic>

namespace testsupport {
namespace {

struct PgInfo {
    bool available = false;
    QString host;
    int port = 0;
};

PgInfo& pgInfo()
{
    static PgInfo info;
    return info;
}

QString& runDirPath()
{
    static QString path;
    return path;
}

// Splits each line at its first '=': "PGPORT=5433" gives the key PGPORT and the value 5433; lines
// without '=' and other keys are passed over. Once the file opens, its result replaces the stored
// one, even when host or port is missing and available is false.
bool readPgEnv(const QString& dir)
{
    QFile f(dir + QStringLiteral("/env"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    PgInfo info;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const auto eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == u"PGHOST")
            info.host = value;
        else if (key == u"PGPORT")
            info.port = value.toInt();
    }
    info.available = !info.host.isEmpty() && info.port > 0;
    pgInfo() = info;
    return info.available;
}

std::atomic<int> g_dbCounter{0};

}  // namespace

// Called by the test main.
void initRun(const QString& dir, bool startOwnCluster);
void finishRun();

namespace {
QString g_ownCluster;
}

void initRun(const QString& dir, bool startOwnCluster)
{
    runDirPath() = dir;
    const QByteArray fixtureDir = qgetenv("KORVANE_TEST_PG_DIR");
    // A given folder without a usable env file does not end the search: a cluster may still be
    // started below.
    if (!fixtureDir.isEmpty() && readPgEnv(QString::fromLocal8Bit(fixtureDir)))
        return;
    if (!startOwnCluster || QDir(QStringLiteral("/usr/lib/postgresql")).isEmpty())
        return;
    // Started outside ctest: bring up a cluster of our own for this program's run. The folder
    // named here is only the cluster's handle; the cluster itself lives where its server user
    // can reach it (pgcluster.sh).
    g_ownCluster = QDir::tempPath() + QStringLiteral("/korvane-pg-%1").arg(QCoreApplication::applicationPid());
    const int rc =
        QProcess::execute(QStringLiteral("bash"), {sourcePath(QStringLiteral("tests/support/pgcluster.sh")),
                                                   QStringLiteral("start"), g_ownCluster, QStringLiteral("--owner"),
                                                   QString::number(QCoreApplication::applicationPid())});
    if (rc == 0)
        readPgEnv(g_ownCluster);
}

void finishRun()
{
    if (!g_ownCluster.isEmpty()) {
        QProcess::execute(QStringLiteral("bash"), {sourcePath(QStringLiteral("tests/support/pgcluster.sh")),
                                                   QStringLiteral("stop"), g_ownCluster});
        g_ownCluster.clear();
    }
}

bool postgresAvailable() { return pgInfo().available; }
QString postgresHost() { return pgInfo().host; }
int postgresPort() { return pgInfo().port; }

bool shareClusterWith(const QString& folder)
{
    if (!postgresAvailable())
        return true;
    QFile env(QDir(folder).filePath(QStringLiteral("env")));
    if (!env.open(QIODevice::WriteOnly))
        return false;
    return env.write(QStringLiteral("PGHOST=%1\nPGPORT=%2\n").arg(postgresHost()).arg(postgresPort()).toUtf8()) > 0;
}

QString postgresConnectionText(const QString& database)
{
    db::ConnectionText t;
    t.server = QStringLiteral("%1:%2").arg(pgInfo().host).arg(pgInfo().port);
    t.driver = QStringLiteral("{PostgreSQL}");
    t.uid = QStringLiteral("postgres");
    t.pwd = QStringLiteral("test");
    t.database = database;
    return t.toString();
}

QString runDir() { return runDirPath(); }

TempDatabase::TempDatabase(db::Engine engine) : engine_(engine)
{
    const int n = ++g_dbCounter;
    if (engine == db::Engine::SQLite) {
        dir_ = std::make_unique<QTemporaryDir>(runDir() + QStringLiteral("/db-XXXXXX"));
        db::ConnectionText t;
        t.driver = QStringLiteral("{SQLite}");
        t.database = dir_->filePath(QStringLiteral("test%1.db").arg(n));
        text_ = t.toString();
        db::ConnectOptions create;
        create.createIfMissing = true;
        db::Connection c;
        c.open(text_, create);
        return;
    }
    if (!postgresAvailable())
        throw std::runtime_error("PostgreSQL cluster not available");
    // The process id keeps programs that share a cluster apart, and n the databases within one
    // program: process 4120 with n at 3 gives t_4120_3.
    pgName_ = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    db::Connection admin;
    admin.open(postgresConnectionText(QStringLiteral("postgres")));
    // From version 15 the server copies a database block by block through its log unless told to
    // copy the files, which costs the test cluster (no fsync) much less.
    static const bool copyFiles = admin.scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
    // template0 allows an encoding other than that of template1. STRATEGY is added only from
    // 150000 (version 15.0; 14.9 reports 140009), as older servers reject the option; the static
    // asks the server once per program.
    admin.execute(QStringLiteral("CREATE DATABASE ") + pgName_ + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'") +
                  (copyFiles ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
    text_ = postgresConnectionText(pgName_);
}

TempDatabase::~TempDatabase()
{
    if (pgName_.isEmpty())
        return;
    // An exception that left a destructor would end the test program, so a failed drop is only
    // logged.
    try {
        db::Connection admin;
        admin.open(postgresConnectionText(QStringLiteral("postgres")));
        // FORCE ends sessions that a test left open, which would otherwise make the drop fail.
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName_ + QStringLiteral(" WITH (FORCE)"));
    } catch (const std::exception& e) {
        // The cluster is removed at the end of the run anyway.
        qWarning("temporary database %s not dropped: %s", qUtf8Printable(pgName_), e.what());
    }
}

db::Connection TempDatabase::connect(const db::ConnectOptions& options) const
{
    db::Connection c;
    c.open(text_, options);
    return c;
}

// The old value is read in the initialisers, before the body changes it. had_ tells a variable
// that was set but empty from one that was not set. Only the pointer to the name is kept, so its
// text must outlive the object, as a literal does.
EnvScope::EnvScope(const char* name, const QString& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

EnvScope::~EnvScope()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

namespace {

// Shared by all LogCapture objects, which have no fields of their own; depth counts those alive,
// and mutex guards the rest, as messages may come from several threads.
struct LogCaptureState {
    QMutex mutex;
    QStringList messages;
    QtMessageHandler previous = nullptr;
    int depth = 0;
};

LogCaptureState& logCapture()
{
    static LogCaptureState state;
    return state;
}

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    LogCaptureState& state = logCapture();
    QtMessageHandler previous = nullptr;
    {
        const QMutexLocker lock(&state.mutex);
        if (type != QtDebugMsg && type != QtInfoMsg)
            state.messages.append(text);
        // Copied under the lock but called after its release, so that no other handler's code runs
        // while the mutex is held. Debug and info messages are passed on too, though not
        // collected.
        previous = state.previous;
    }
    if (previous != nullptr)
        previous(type, context, text);
}

}  // namespace

LogCapture::LogCapture()
{
    LogCaptureState& state = logCapture();
    const QMutexLocker lock(&state.mutex);
    // Only the outermost capture clears the list and installs the handler; a nested one shares the
    // list and sees what came before it.
    if (state.depth++ == 0) {
        state.messages.clear();
        state.previous = qInstallMessageHandler(captureMessage);
    }
}

LogCapture::~LogCapture()
{
    LogCaptureState& state = logCapture();
    const QMutexLocker lock(&state.mutex);
    if (--state.depth == 0)
        qInstallMessageHandler(state.previous);
}

QStringList LogCapture::messages() const
{
    LogCaptureState& state = logCapture();
    const QMutexLocker lock(&state.mutex);
    return state.messages;
}

bool LogCapture::contains(const QString& text) const
{
    const QStringList all = messages();
    return std::any_of(all.begin(), all.end(), [&](const QString& m) { return m.contains(text); });
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// GTEST_SKIP returns from this function alone, so a caller that goes on to use the engine must
// check IsSkipped() first, as openMain() does.
void requireEngine(db::Engine engine)
{
    if (engine == db::Engine::PostgreSQL && !postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL cluster in this run";
}

void addRow(db::Connection& c, const QString& table, const std::map<QString, QVariant>& given)
{
    const TableDef* def = FindTableDef(table);
    // A failed ASSERT records the failure and leaves only addRow(); the calling test goes on.
    ASSERT_NE(def, nullptr) << table.toStdString();
    QStringList cols;
    QVariantList values;
    // Goes through the catalogue's columns, not through given: cols and values grow in step, so
    // value i belongs to column i. A nullable column not given is left out of the INSERT, and a
    // name in given that no column has is ignored.
    for (const auto& col : def->columns) {
        const QString name = col.qname();
        auto it = given.find(name);
        if (it != given.end()) {
            cols << name;
            values << it->second;
        } else if (col.notNull) {
            cols << name;
            values << ((col.type == db::ColumnType::Char || col.type == db::ColumnType::Text) ? QVariant(QString())
                                                                                              : QVariant(0));
        }
    }
    c.execute(db::insertSql(table, cols), values);
}

}  // namespace testsupport

bool MainDbTest::openMain(const QStringList& tables)
{
    EngineTest::SetUp();
    if (IsSkipped())
        return false;
    db_ = std::make_unique<testsupport::TempDatabase>(GetParam());
    goMainConn = db_->connect();
    for (const QString& t : tables) {
        const TableDef* def = FindTableDef(t);
        // Thrown rather than returned, because false tells SetUp() that the engine was skipped.
        if (def == nullptr)
            throw std::runtime_error("no such table in the catalogue: " + t.toStdString());
        CreateTable(goMainConn, *def);
    }
    return true;
}

// Runs after a skipped SetUp() too. It closes the connection before db_ goes with the test object
// and drops or deletes the database.
void MainDbTest::TearDown() { goMainConn.close(); }
