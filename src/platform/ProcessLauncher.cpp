/*
 * Starts detached programs, remembers them, and ends them on request. Each start is recorded as a
 * process id with the start time read from /proc, and that pair is compared again before any
 * signal is sent. Stopping goes from SIGTERM through a polled wait to SIGKILL. One launcher is
 * shared by the whole process, made on first use and replaceable; the recording one only keeps
 * count and starts nothing.
 */
#include "platform/ProcessLauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct ProcessStat {
    char state = '?';
    quint64 startTime = 0;  // clock ticks after boot: with the pid, names one process for good
};

// Empty when the process is gone or its line can't be split as expected, which callers treat as
// not running.
std::optional<ProcessStat> readStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // "pid (name) state ppid ...": the name may hold blanks and ')', so split after the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Skipping two characters passes the ")" and the blank after it. Index 0 is then field 3, so
    // index 19 is field 22.
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is field 3 (state); the start time is field 22.
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    ProcessStat stat;
    stat.state = fields[0].at(0);
    stat.startTime = fields[19].toULongLong();
    return stat;
}

struct Started {
    qint64 pid = 0;
    quint64 startTime = 0;
};

// Still the very process we started, and not yet ended.
bool stillOurs(const Started& s)
{
    const auto stat = readStat(s.pid);
    // A zombie (Z) or dead (X) process can still have its entry in /proc although it has ended, so
    // the state is checked as well as the start time.
    return stat && stat->state != 'Z' && stat->state != 'X' && stat->startTime == s.startTime;
}

// Polls every 10 ms. The list is checked before the clock, so an empty one returns at once even
// with a long limit.
void waitUntilEnded(const std::vector<Started>& list, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const bool anyLeft = std::any_of(list.begin(), list.end(), stillOurs);
        if (!anyLeft || timer.elapsed() >= limit.count())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class SystemProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& commandLine, const QString& workingDir) override
    {
        // The first word becomes the program and the rest its arguments; a blank command line
        // yields no words and is refused.
        QStringList args = QProcess::splitCommand(commandLine);
        if (args.isEmpty())
            return false;
        QProcess process;
        process.setProgram(args.takeFirst());
        process.setArguments(args);
        if (!workingDir.isEmpty())
            process.setWorkingDirectory(workingDir);
        qint64 pid = 0;
        if (!process.startDetached(&pid) || pid <= 0)
            return false;
        // A program that ended at once has no start time left: there is nothing to stop then.
        if (const auto stat = readStat(pid))
            started_.push_back(Started{pid, stat->startTime});
        return true;
    }

    void stopStarted(std::chrono::milliseconds grace) override
    {
        std::vector<Started> running;
        // Only programs that were still ours and took the SIGTERM go on to the wait and the second
        // round.
        for (const Started& s : started_)
            if (stillOurs(s) && ::kill(static_cast<pid_t>(s.pid), SIGTERM) == 0)
                running.push_back(s);
        // Forgetting the records here means that a second call signals nothing again and
        // startedPids() is empty afterwards.
        started_.clear();
        waitUntilEnded(running, grace);
        bool killed = false;
        // Identity is checked again because an id may have been reused during the grace time. The
        // kill stands left of the || so that it runs for each remaining program, even once killed
        // is true.
        for (const Started& s : running)
            if (stillOurs(s))
                killed = ::kill(static_cast<pid_t>(s.pid), SIGKILL) == 0 || killed;
        // SIGKILL does not take effect at once, so the end is awaited for up to one more second.
        if (killed)
            waitUntilEnded(running, std::chrono::milliseconds(1000));
    }

    QList<qint64> startedPids() const override
    {
        QList<qint64> pids;
        for (const Started& s : started_)
            pids.append(s.pid);
        return pids;
    }

private:
    std::vector<Started> started_;
};

std::unique_ptr<ProcessLauncher>& installed()
{
    static std::unique_ptr<ProcessLauncher> launcher;
    return launcher;
}

}  // namespace

std::unique_ptr<ProcessLauncher> makeSystemProcessLauncher() { return std::make_unique<SystemProcessLauncher>(); }

bool RecordingProcessLauncher::startDetached(const QString& commandLine, const QString&)
{
    // The command line is recorded even when startResult makes the call answer false.
    started.append(commandLine);
    if (startResult)
        ++running_;
    return startResult;
}

void RecordingProcessLauncher::stopStarted(std::chrono::milliseconds)
{
    ++stopCalls;
    running_ = 0;
}

// Gives one 0 for each pretended start since the last stop.
QList<qint64> RecordingProcessLauncher::startedPids() const { return QList<qint64>(running_, 0); }

ProcessLauncher& processLauncher()
{
    auto& launcher = installed();
    if (!launcher)
        launcher = makeSystemProcessLauncher();
    return *launcher;
}

// Replacing the launcher destroys the one before, so references from processLauncher() must not be
// kept across this call; the old one's record of started programs goes with it.
void setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher) { installed() = std::move(launcher); }

bool processIsRunning(qint64 pid)
{
    const auto stat = readStat(pid);
    return stat && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace platform
