// Test main: a QApplication on the offscreen platform, an isolated settings file and data
// folder per test program, and the PostgreSQL cluster of the run.

#include "journal/untDbCreate.h"
#include "platform/SystemClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace testsupport {
void initRun(const QString& dir, bool startOwnCluster);
void finishRun();
}  // namespace testsupport

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir run(QDir::tempPath() + QStringLiteral("/korvane-test-XXXXXX"));
    if (!run.isValid())
        return 2;
    // Nothing a test does may touch the user's real settings or data.
    qputenv("KORVANE_SETTINGS", QFile::encodeName(run.filePath(QStringLiteral("settings.ini"))));
    qputenv("KORVANE_DATA_DIR", QFile::encodeName(run.filePath(QStringLiteral("data"))));
    qputenv("KORVANE_RUNTIME_DIR", QFile::encodeName(run.filePath(QStringLiteral("runtime"))));
    QDir().mkpath(run.filePath(QStringLiteral("runtime")));

    QApplication app(argc, argv);
    // No test may ever change this machine's clock: setting it is always refused here; tests
    // that check clock setting install their own recording setter.
    platform::setClockSetterForTests([](const QDateTime&) { return false; });
    // As the program: the catalogue's column widths hold on every write.
    InstallColumnWidths();
    ::testing::InitGoogleMock(&argc, argv);

    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--gtest_list_tests"))
            listOnly = true;
    // A child test process started by a test uses the cluster it is given, never one of its own.
    testsupport::initRun(run.path(), !listOnly && qEnvironmentVariableIsEmpty("KORVANE_TEST_CHILD"));
    const int rc = RUN_ALL_TESTS();
    testsupport::finishRun();
    return rc;
}
