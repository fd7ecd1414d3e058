#pragma once
// Shared test helpers: temporary databases on both engines, the PostgreSQL cluster of the
// run, and an isolated settings file and data folder for every test program.

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

class QCoreApplication;

namespace testsupport {

// The body of every test program's main: an isolated settings file and data folder, the
// application object that makeApp makes (QCoreApplication or QApplication), the run's cluster.
int runTestMain(int& argc, char** argv, const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& makeApp);

// True when the run's PostgreSQL cluster is up (started by ctest's fixture or by the test main).
bool postgresAvailable();
// host and port of the run's cluster.
QString postgresHost();
int postgresPort();
// Makes a child test program started with KORVANE_TEST_PG_DIR = folder use the run's cluster
// rather than start one of its own (writes the folder's "env" file). True when written or when
// there is no cluster to share.
bool shareClusterWith(const QString& folder);
// Connection text for an existing database on the run's cluster.
QString postgresConnectionText(const QString& database);

// A fresh, empty database on the engine, removed when this object goes.
// SQLite: a file in a temporary folder. PostgreSQL: a new database on the run's cluster.
class TempDatabase {
public:
    explicit TempDatabase(db::Engine engine);
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    db::Engine engine() const { return engine_; }
    QString connectionText() const { return text_; }
    // A new connection to this database.
    db::Connection connect(const db::ConnectOptions& options = {}) const;

private:
    db::Engine engine_;
    QString text_;
    QString pgName_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// The folder of this test program's run (settings file and data live below it).
QString runDir();

// A file of the project's source folder, by its path inside it ("tests/support/pgcluster.sh").
QString sourcePath(const QString& relative);

// Sets (or, with a null value, removes) an environment variable for the life of the object.
class EnvScope {
public:
    EnvScope(const char* name, const QString& value);
    ~EnvScope();
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Collects the warnings (and worse) that Qt's message handler sees while the object lives;
// they still reach the previous handler.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const;
    // True when a captured message contains text.
    bool contains(const QString& text) const;
};

// Name printer for engine-parameterised tests ("SQLite", "PostgreSQL").
std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

// Skips the current test when the engine is PostgreSQL and no cluster is up.
void requireEngine(db::Engine engine);

// Inserts a row of a catalogue table with the given columns; every other NOT NULL column gets 0
// or ''.
void addRow(db::Connection& c, const QString& table, const std::map<QString, QVariant>& given);

// The key lead of every header and line record: Year, Mon, Day, Date (fields 0 to 3).
template <class R>
void setSlipDate(R& r, int year, int mon, int day)
{
    const auto fields = R::fields();
    r.*std::get<int R::*>(fields[0].member) = year;
    r.*std::get<int R::*>(fields[1].member) = mon;
    r.*std::get<int R::*>(fields[2].member) = day;
    r.*std::get<QString R::*>(fields[3].member) = QStringLiteral("%1%2%3")
                                                      .arg(year, 4, 10, QChar(u'0'))
                                                      .arg(mon, 2, 10, QChar(u'0'))
                                                      .arg(day, 2, 10, QChar(u'0'));
}

}  // namespace testsupport

// Base for tests that run once per engine.
class EngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override { testsupport::requireEngine(GetParam()); }
};

#define KORVANE_INSTANTIATE_ENGINES(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),            \
                             testsupport::engineName)

// Base for tests of units that work on the main connection: goMainConn is opened on a fresh
// database of the engine with the catalogue tables a test needs, and closed after the test.
class MainDbTest : public EngineTest {
protected:
    // Call first in SetUp(); false when the engine is skipped (SetUp must then return).
    bool openMain(const QStringList& tables);
    void TearDown() override;

    std::unique_ptr<testsupport::TempDatabase> db_;
};
