/*
 * Checks the platform layer on the real system: device names looked up through a settings file,
 * locks contested between processes, companion programs started and stopped, and a clock setter
 * caught by a hook. Settings and folders reach the code under test through environment variables
 * that EnvScope sets for a scope. Where a second process takes part in a lock test, its first
 * output line says how its attempt went, and checks that depend on it run only after that line is
 * read. Helpers with killing destructors clean up even when a failed ASSERT leaves the test early.
 */
#include "platform/DeviceNames.h"
#include "platform/ProcessLauncher.h"
#include "platform/SettingsFile.h"
#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"
#include "platform/SystemTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

using platformtest::EnvScope;

namespace {

const QString kSystemApp = QStringLiteral("KibPanme");

// ---- device names ------------------------------------------------------------------------------

TEST(SystemDeviceNames, DefaultsAndOverridesFromTheSettings)
{
    // Declared before env, so the folder outlives the variable that points into it. No settings
    // file exists yet, so the two tables below see defaults only.
    QTemporaryDir dir;
    EnvScope env("KORVANE_SETTINGS", dir.filePath(QStringLiteral("settings.ini")));
    // COMn maps to ttyS(n-1): COM8 gives /dev/ttyS7. Numbers start at 1, so COM0 has no device,
    // and an empty path is the answer for any name that does not fit. Case and surrounding blanks
    // do not matter.
    const std::pair<const char*, const char*> serial[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM8", "/dev/ttyS7"},
        {"com3", "/dev/ttyS2"},
        {" COM2 ", "/dev/ttyS1"},
        {"COM0", ""},
        {"COMx", ""},
        {"COM", ""},
        {"LPT1", ""},
        {"", ""},
    };
    for (const auto& [port, path] : serial)
        EXPECT_EQ(platform::serialDevicePath(QString::fromLatin1(port)), QString::fromLatin1(path)) << port;
    // The same shift by one: LPT1 is lp0. Each lookup takes its own prefix only, so COM1 is empty
    // here just as LPT1 is empty above.
    const std::pair<const char*, const char*> printer[] = {
        {"LPT1", "/dev/usb/lp0"},
        {"lpt2", "/dev/usb/lp1"},
        {"LPT0", ""},
        {"COM1", ""},
    };
    for (const auto& [port, path] : printer)
        EXPECT_EQ(platform::printerDevicePath(QString::fromLatin1(port)), QString::fromLatin1(path)) << port;

    const QString capture = dir.filePath(QStringLiteral("receipt.prn"));
    // Saved as "com3" with blanks around the path, read back as COM3 without them: the name
    // matches in any case and the value is trimmed.
    ASSERT_TRUE(platform::SaveSettingValue(kSystemApp, QStringLiteral("Devices"), QStringLiteral("com3"),
                                           QStringLiteral(" /dev/ttyUSB0 ")));
    ASSERT_TRUE(platform::SaveSettingValue(kSystemApp, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture));
    ASSERT_TRUE(platform::SaveSettingValue(kSystemApp, QStringLiteral("Devices"), QStringLiteral("COM4"), QString()));
    EXPECT_EQ(platform::serialDevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(platform::serialDevicePath(QStringLiteral("COM4")), QStringLiteral("/dev/ttyS3"));  // empty: default
    EXPECT_EQ(platform::printerDevicePath(QStringLiteral("LPT1")), capture);
    EXPECT_EQ(platform::printerDevicePath(QStringLiteral("LPT3")), QStringLiteral("/dev/usb/lp2"));
    EXPECT_FALSE(QFile::exists(capture));  // naming a device never creates it
}

// ---- single instance ---------------------------------------------------------------------------

// The peer holding or trying a lock; its first line of output.
class LockPeer {
public:
    explicit LockPeer(const QStringList& args)
    {
        // The peer's error output goes straight to the test's own, which leaves standard output
        // for the answer line.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(platformtest::peerPath(QStringLiteral("settings_writer")), args);
    }
    ~LockPeer()
    {
        // A refused peer may have ended by itself. One still running is killed and waited for,
        // since QProcess must not be destroyed while its program runs.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QByteArray firstLine()
    {
        // A line that is already buffered must not be waited for: waitForReadyRead reports new
        // data only and could sit out its 10 s. After a timeout the result is empty or partial, so
        // the caller's comparison fails instead of hanging.
        if (!process.canReadLine())
            process.waitForReadyRead(10000);
        return process.readLine().trimmed();
    }
    QProcess process;
};

// Ends a program at the end of the scope: a test leaves nothing running.
struct KillAtEnd {
    // Must be above 0: kill() takes 0 as the caller's whole process group and -1 as every process
    // it may signal.
    qint64 pid;
    ~KillAtEnd() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
};

TEST(SystemSingleInstance, SecondInstanceIsRefusedUntilTheHolderEnds)
{
    const QString name = QStringLiteral("KorvaneTest");
    {
        platform::SingleInstance first;
        ASSERT_TRUE(first.acquire(name));
        EXPECT_EQ(first.status(), platform::SingleInstance::Status::Held);
        EXPECT_TRUE(QFile::exists(platform::SingleInstance::lockFilePath(name)));

        platform::SingleInstance again;  // a second lock in the same process is refused too
        EXPECT_FALSE(again.acquire(name));
        EXPECT_EQ(again.status(), platform::SingleInstance::Status::OtherInstance);

        LockPeer other({QStringLiteral("hold"), name});
        EXPECT_EQ(other.firstLine(), QByteArray("busy"));
        ASSERT_TRUE(other.process.waitForFinished(5000));
        EXPECT_EQ(other.process.exitCode(), 1);
    }
    // Released with its owner: the peer gets it now and keeps it.
    LockPeer holder({QStringLiteral("hold"), name});
    // Reading "held" first settles the order; without it this process could win the lock before
    // the peer tries.
    ASSERT_EQ(holder.firstLine(), QByteArray("held"));
    platform::SingleInstance mine;
    EXPECT_FALSE(mine.acquire(name));
    EXPECT_EQ(mine.status(), platform::SingleInstance::Status::OtherInstance);

    // The holder crashes: its lock goes with it.
    holder.process.kill();
    // The lock is gone only once the process has ended, so the wait comes before the next attempt.
    // That attempt uses the object refused above: a refusal does not spoil it.
    ASSERT_TRUE(holder.process.waitForFinished(5000));
    EXPECT_TRUE(mine.acquire(name));
}

TEST(SystemSingleInstance, ProgramsStartedByTheHolderDoNotKeepTheLock)
{
    const QString name = QStringLiteral("KorvaneSpawn");
    LockPeer holder({QStringLiteral("hold-spawn"), name, QStringLiteral("/bin/sleep 30")});
    const QByteArray line = holder.firstLine();
    ASSERT_TRUE(line.startsWith("held ")) << line.toStdString();
    // The holder ends while its sleep of 30 s goes on. A lock descriptor inherited by that child
    // would still keep the lock.
    ASSERT_TRUE(holder.process.waitForFinished(5000));
    // Skips the five characters of "held ", so "held 4242" gives 4242. Text that is no number
    // gives 0, which the next check stops.
    const qint64 companion = line.mid(5).toLongLong();
    ASSERT_GT(companion, 0);
    const KillAtEnd endCompanion{companion};
    // Without a living companion, the acquire below would prove nothing.
    EXPECT_TRUE(platform::processIsRunning(companion));

    platform::SingleInstance mine;
    EXPECT_TRUE(mine.acquire(name));
}

TEST(SystemSingleInstance, RuntimeFolderAndItsOwner)
{
    {
        EnvScope own("KORVANE_RUNTIME_DIR", QString());
        EnvScope xdg("XDG_RUNTIME_DIR", QStringLiteral("/run/user/1000"));
        EXPECT_EQ(platform::SingleInstance::lockFilePath(QStringLiteral("Korvane")),
                  QStringLiteral("/run/user/1000/korvane/Korvane.lock"));
        // With neither variable giving a folder, the user id goes into the name, such as
        // /tmp/korvane-1000, so users do not share one.
        EnvScope noXdg("XDG_RUNTIME_DIR", QString());
        EXPECT_EQ(platform::SingleInstance::runtimeDir(), QStringLiteral("/tmp/korvane-%1").arg(::geteuid()));
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a folder to another user";
    // A runtime folder that belongs to someone else is not trusted.
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkdir(foreign));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    EnvScope own("KORVANE_RUNTIME_DIR", foreign);
    platform::SingleInstance instance;
    EXPECT_FALSE(instance.acquire(QStringLiteral("Korvane")));
    // Failed, not OtherInstance: the caller can tell an unusable folder from a program that is
    // already running.
    EXPECT_EQ(instance.status(), platform::SingleInstance::Status::Failed);
    EXPECT_FALSE(QFile::exists(foreign + QStringLiteral("/Korvane.lock")));
}

TEST(SystemLockFile, WaitIsBoundedAndAGaveUpWaiterLetsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    platform::LockFile holder;
    ASSERT_EQ(holder.lock(path), platform::LockFile::Result::Locked);

    platform::LockFile waiter;
    EXPECT_EQ(waiter.lock(path), platform::LockFile::Result::Busy);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(waiter.lock(path, std::chrono::milliseconds(200)), platform::LockFile::Result::Busy);
    // Leaves 10 ms of slack below the 200 ms asked for.
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(waiter.isLocked());

    // The waiter that gave up must not keep the lock once the holder lets go.
    holder.unlock();
    platform::LockFile next;
    EXPECT_EQ(next.lock(path, std::chrono::milliseconds(2000)), platform::LockFile::Result::Locked);
    // Busy while next holds the lock; the waiter gets it only after the unlock below, so its
    // earlier timeouts left it usable.
    EXPECT_EQ(waiter.lock(path), platform::LockFile::Result::Busy);
    next.unlock();
    EXPECT_EQ(waiter.lock(path, std::chrono::milliseconds(2000)), platform::LockFile::Result::Locked);
    // lock() does not create the folder, and a missing one is told apart from a lock held
    // elsewhere.
    EXPECT_EQ(platform::LockFile().lock(dir.filePath(QStringLiteral("missing/x.lock"))),
              platform::LockFile::Result::Failed);
}

// ---- companion programs ------------------------------------------------------------------------

// A process started outside the launcher, killed at the end of the test.
struct Bystander {
    Bystander() { process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}); }
    ~Bystander()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
};

TEST(SystemProcessLauncher, StopsOnlyTheProgramsItStarted)
{
    Bystander other;
    ASSERT_TRUE(other.process.waitForStarted(5000));
    auto launcher = platform::makeSystemProcessLauncher();
    // Covers a failed ASSERT. After a normal run the list is already empty and this second stop
    // finds nothing.
    struct StopAtEnd {
        platform::ProcessLauncher& launcher;
        ~StopAtEnd() { launcher.stopStarted(std::chrono::milliseconds(0)); }
    } stopAtEnd{*launcher};
    ASSERT_TRUE(launcher->startDetached(QStringLiteral("/bin/sleep 30")));
    // Quotes group one argument; this one ignores SIGTERM and must be killed.
    ASSERT_TRUE(launcher->startDetached(QStringLiteral("/bin/sh -c \"trap '' TERM; exec /bin/sleep 30\"")));
    const QList<qint64> pids = launcher->startedPids();
    ASSERT_EQ(pids.size(), 2);
    // Before the trap is set, SIGTERM would end the shell and the lower time bound would fail. An
    // ignored signal stays ignored through exec, which also keeps the pid, so the listed pid is
    // the stubborn sleep.
    QTest::qWait(200);  // let the shell set its trap
    for (qint64 pid : pids)
        EXPECT_TRUE(platform::processIsRunning(pid)) << pid;

    QElapsedTimer timer;
    timer.start();
    launcher->stopStarted(std::chrono::milliseconds(300));
    const qint64 took = timer.elapsed();
    for (qint64 pid : pids)
        EXPECT_FALSE(platform::processIsRunning(pid)) << pid;
    EXPECT_GE(took, 300);  // waited for the one that ignores SIGTERM ...
    // ... but not until it ends by itself: it would sleep 30 s. The bound leaves room for a loaded
    // machine; the grace and the wait after SIGKILL come to 1.3 s.
    EXPECT_LT(took, 15000);
    EXPECT_TRUE(launcher->startedPids().isEmpty());
    // The bystander runs the same /bin/sleep, so stopping by program name would have hit it too.
    EXPECT_TRUE(platform::processIsRunning(other.process.processId()));
}

TEST(SystemProcessLauncher, BadCommandsAndProgramsThatAlreadyEnded)
{
    auto launcher = platform::makeSystemProcessLauncher();
    EXPECT_FALSE(launcher->startDetached(QString()));
    EXPECT_FALSE(launcher->startDetached(QStringLiteral("   ")));
    EXPECT_FALSE(launcher->startDetached(QStringLiteral("/nonexistent/tts")));
    EXPECT_TRUE(launcher->startedPids().isEmpty());

    ASSERT_TRUE(launcher->startDetached(QStringLiteral("/bin/true")));
    // Time for /bin/true to end, so that the stop meets a finished program. Waiting out the 10 s
    // grace would break the 5 s bound.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    launcher->stopStarted(std::chrono::milliseconds(10000));
    EXPECT_LT(timer.elapsed(), 5000);  // nothing left to wait for: the grace is not waited
    EXPECT_TRUE(launcher->startedPids().isEmpty());
}

TEST(SystemProcessLauncher, TestsCanInstallARecordingLauncher)
{
    auto recording = std::make_unique<platform::RecordingProcessLauncher>();
    // Ownership moves to the platform on the next line; this pointer is for looking at the fake
    // while it is installed, so its fields are read before the reset below.
    platform::RecordingProcessLauncher* fake = recording.get();
    platform::setProcessLauncher(std::move(recording));
    EXPECT_TRUE(platform::processLauncher().startDetached(QStringLiteral("tts")));
    EXPECT_EQ(platform::processLauncher().startedPids().size(), 1);
    platform::processLauncher().stopStarted();
    EXPECT_EQ(fake->started, QStringList{QStringLiteral("tts")});
    EXPECT_EQ(fake->stopCalls, 1);
    EXPECT_TRUE(platform::processLauncher().startedPids().isEmpty());

    // Null takes the fake out again, so later tests do not start programs into a recording.
    platform::setProcessLauncher(nullptr);
    EXPECT_EQ(dynamic_cast<platform::RecordingProcessLauncher*>(&platform::processLauncher()), nullptr);
}

// ---- clock -----------------------------------------------------------------------------------

// Only through the hook: a test never sets the machine's clock.
TEST(SystemClock, SettingGoesThroughTheHookWithValidTimesOnly)
{
    // Both variables are captured by reference and declared before the hook, so they outlive it.
    QList<QDateTime> seen;
    bool answer = true;
    platform::ClockSetterScope hook([&](const QDateTime& when) {
        seen.append(when);
        return answer;
    });
    const QDateTime when(QDate(2025, 11, 22), QTime(9, 5, 7));
    EXPECT_TRUE(platform::setSystemClock(when));
    answer = false;  // refused (no right to set the clock): false, nothing else
    EXPECT_FALSE(platform::setSystemClock(when));
    EXPECT_FALSE(platform::setSystemClock(QDateTime(QDate(2025, 0, 22), QTime(9, 5, 7))));  // month 0
    EXPECT_FALSE(platform::setSystemClock(QDate(2025, 2, 30), QTime(9, 5, 7)));
    // QDateTime turns an invalid time on a valid date into midnight, so the time has to be checked
    // before the two are joined.
    EXPECT_FALSE(platform::setSystemClock(QDate(2025, 11, 22), QTime(25, 0, 0)));  // not midnight
    EXPECT_FALSE(platform::setSystemClock(QDate(2025, 11, 22), QTime(9, 60, 0)));
    // Two entries: the accepted call and the refused one. The four invalid times never reached the
    // hook.
    EXPECT_EQ(seen, (QList<QDateTime>{when, when}));
    // The separate date and time do reach the hook when valid; false is only the hook's answer, as
    // the third entry shows.
    EXPECT_FALSE(platform::setSystemClock(when.date(), when.time()));
    EXPECT_EQ(seen.size(), 3);
    {
        // The inner hook replaces the outer one and records nothing, so seen stays at 3 until the
        // outer one is called again.
        platform::ClockSetterScope inner([](const QDateTime&) { return true; });
        EXPECT_TRUE(platform::setSystemClock(when));
    }
    EXPECT_FALSE(platform::setSystemClock(when));  // the outer hook is back
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(seen.last(), when);
}

}  // namespace
