// The test run shared by every test program's main: an isolated settings file and data folder
// per program, the application object its main makes, and the PostgreSQL cluster of the run.

#include "journal/untDbCreate.h"
#include "platform/SystemClock.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

void initRun(const QString& dir, bool startOwnCluster);
void finishRun();

namespace {

// A run given a share of the tests (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) has chosen its share
// when the environments are set up: the child test processes that tests start must not inherit
// the share, or they would run none or the wrong tests.
class ForgetShareForChildren : public ::testing::Environment {
public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
        qunsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

}  // namespace

int runTestMain(int& argc, char** argv, const std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& makeApp)
{
    // Windows are made on the offscreen platform whatever the shell says (also when ctest lists
    // the tests); KORVANE_TEST_PLATFORM=xcb shows them, to watch a test by hand.
    const QByteArray platformName = qgetenv("KORVANE_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platformName.isEmpty() ? QByteArray("offscreen") : platformName);
    QTemporaryDir run(QDir::tempPath() + QStringLiteral("/korvane-test-XXXXXX"));
    if (!run.isValid())
        return 2;
    // Nothing a test does may touch the user's real settings or data.
    qputenv("KORVANE_SETTINGS", QFile::encodeName(run.filePath(QStringLiteral("settings.ini"))));
    qputenv("KORVANE_DATA_DIR", QFile::encodeName(run.filePath(QStringLiteral("data"))));
    qputenv("KORVANE_RUNTIME_DIR", QFile::encodeName(run.filePath(QStringLiteral("runtime"))));
    QDir().mkpath(run.filePath(QStringLiteral("runtime")));

    const std::unique_ptr<QCoreApplication> app = makeApp(argc, argv);
    // No test may ever change this machine's clock: setting it is always refused here; tests
    // that check clock setting install their own recording setter.
    platform::setClockSetterForTests([](const QDateTime&) { return false; });
    // As the program: the catalogue's column widths hold on every write.
    InstallColumnWidths();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ForgetShareForChildren);  // owned by googletest

    // Listing the tests (CTest's discovery when it starts) needs no cluster, and a child test
    // process started by a test uses the cluster it is given, never one of its own.
    initRun(run.path(), !GTEST_FLAG_GET(list_tests) && qEnvironmentVariableIsEmpty("KORVANE_TEST_CHILD"));
    const int rc = RUN_ALL_TESTS();
    finishRun();
    return rc;
}

}  // namespace testsupport
