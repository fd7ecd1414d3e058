#pragma once
// Lock files: one program instance per user ("Korvane"), and the short exclusive locks that
// guard writers of shared files.
//
// Both use flock() on a lock file opened close-on-exec: the kernel drops the lock when the
// holder ends in any way (a crashed run leaves no stale lock), and a program we start never
// inherits it. A lock file is never removed (removing it would let two holders lock two
// different files of one name). Writers that wait for a lock take turns (see LockFile::lock):
// a writer that saves in a loop cannot starve another.
//
// Runtime folder of the instance locks: $KORVANE_RUNTIME_DIR, else $XDG_RUNTIME_DIR/korvane,
// else /tmp/korvane-<uid>. The folder is created (0700) when missing and must be a folder of the
// current user; otherwise the lock cannot be taken (status Failed).

#include <QString>

#include <chrono>

namespace platform {

// name as one file-name component: '/', '\\' and control characters become '_', and a leading
// '.' (or an empty name) gets a '_' in front.
QString fileSafeName(const QString& name);

// An exclusive lock on a lock file, held while the object lives (or until unlock()).
class LockFile {
public:
    enum class Result { Locked, Busy, Failed };

    LockFile() = default;
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Opens (creating it 0600 when missing) and locks path. Busy: another holder kept it for the
    // whole wait (0: no wait). Failed: the file cannot be opened or locked.
    // With a wait, the writer first queues on a byte-range lock of the file's first byte (kept
    // apart from flock() by the kernel) and gives it back once it holds the lock, so waiting
    // writers alternate. Another program only needs flock() to stay out of our way.
    Result lock(const QString& path, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The single-instance lock of the program, held until the object goes (normally for the life
// of the process).
class SingleInstance {
public:
    enum class Status { NotTried, Held, OtherInstance, Failed };

    SingleInstance() = default;
    // True when this process now holds the lock of name. False when another process holds it
    // (status OtherInstance) or when the lock file cannot be made (status Failed).
    bool acquire(const QString& name);
    void release();
    Status status() const { return status_; }

    // The folder of the lock files, and the lock file of a name (no file is created by these).
    static QString runtimeDir();
    static QString lockFilePath(const QString& name);

private:
    LockFile lock_;
    Status status_ = Status::NotTried;
};

}  // namespace platform
