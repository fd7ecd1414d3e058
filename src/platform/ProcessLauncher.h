#pragma once
// Companion programs (the voice program, the IC card program, ...): started detached from a
// command line, and ended at exit only when this process started them.
//
// The command line is split like a shell would without expanding anything
// (QProcess::splitCommand: blanks separate, double quotes group, """ is a quote). The real
// launcher remembers each started program by process id and start time, so that stopStarted()
// never signals a process that merely reuses the id of a program that has already ended.
// stopStarted() sends SIGTERM, waits at most the grace time for the programs to end, then sends
// SIGKILL to those still running.
//
// Tests install a RecordingProcessLauncher (or their own) with setProcessLauncher().

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace platform {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts the program of the command line detached from this process. True when it started.
    virtual bool startDetached(const QString& commandLine, const QString& workingDir = {}) = 0;
    // Ends every program started through this launcher that is still running.
    virtual void stopStarted(std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) = 0;
    // Process ids of the started programs not yet stopped (0 for programs of a fake launcher).
    virtual QList<qint64> startedPids() const = 0;
};

// The launcher that starts real processes.
std::unique_ptr<ProcessLauncher> makeSystemProcessLauncher();

// Records the command lines it is given and starts nothing.
class RecordingProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& commandLine, const QString& workingDir = {}) override;
    void stopStarted(std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) override;
    QList<qint64> startedPids() const override;

    QStringList started;      // every command line given, in order
    int stopCalls = 0;        // how often stopStarted() ran
    bool startResult = true;  // what startDetached() answers
private:
    int running_ = 0;
};

// The launcher in use (the real one unless a test installed another).
ProcessLauncher& processLauncher();
// Installs a launcher; nullptr returns to the real one.
void setProcessLauncher(std::unique_ptr<ProcessLauncher> launcher);

// True when the process of pid exists and is not a zombie.
bool processIsRunning(qint64 pid);

}  // namespace platform
