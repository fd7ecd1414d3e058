#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {

LockFile::~LockFile() { unlock(); }

LockFile::LockFile(LockFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

LockFile& LockFile::operator=(LockFile&& other) noexcept
{
    if (this != &other) {
        unlock();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

namespace {
// Two locks on one lock file: the lock itself is a flock() of the whole file (what any other
// program needs to honour); the turn is a byte-range lock (open-file-description lock) on its
// first byte, which the kernel keeps apart from flock(). A waiting writer first takes the turn,
// then the lock, then gives the turn back: a writer that lets go and comes straight back finds
// the turn taken by the one that waited and cannot take the lock before it, so two busy
// writers alternate instead of one starving.
enum class Kind { Turn, Lock };

int lockOnce(int fd, Kind kind)
{
    int rc = 0;
    do {
        if (kind == Kind::Lock) {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } else {
            struct flock range {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            range.l_start = 0;
            range.l_len = 1;
            rc = ::fcntl(fd, F_OFD_SETLK, &range);
        }
    } while (rc < 0 && errno == EINTR);
    return rc;
}

void releaseTurn(int fd)
{
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &range);
}

// Takes the lock of kind, trying again after short pauses until the wait runs out. Anything but
// Locked leaves fd closed.
LockFile::Result takeLock(int fd, Kind kind, std::chrono::steady_clock::time_point deadline)
{
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (lockOnce(fd, kind) == 0)
            return LockFile::Result::Locked;
        const int err = errno;
        const bool busy = err == EWOULDBLOCK || err == EAGAIN || err == EACCES;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return busy ? LockFile::Result::Busy : LockFile::Result::Failed;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
}
}  // namespace

LockFile::Result LockFile::lock(const QString& path, std::chrono::milliseconds wait)
{
    unlock();
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Result::Failed;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (wait.count() > 0) {
        const Result turn = takeLock(fd, Kind::Turn, deadline);
        if (turn != Result::Locked)
            return turn;
    }
    const Result result = takeLock(fd, Kind::Lock, deadline);
    if (result != Result::Locked)
        return result;
    if (wait.count() > 0)
        releaseTurn(fd);
    fd_ = fd;
    return Result::Locked;
}

void LockFile::unlock()
{
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor releases the flock
        fd_ = -1;
    }
}

QString fileSafeName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            c = u'_';
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(u'_');
    return safe;
}

namespace {
// The folder exists (created 0700 when missing) and belongs to this user.
bool ensurePrivateDir(const QString& dir, bool refuseSymlink)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    if ((refuseSymlink ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st)) != 0) {
        if (errno != ENOENT)
            return false;
        if (refuseSymlink) {
            if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
                return false;
        } else if (!QDir().mkpath(dir)) {
            return false;
        }
        if ((refuseSymlink ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st)) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}
}  // namespace

QString SingleInstance::runtimeDir()
{
    const QString own = qEnvironmentVariable("KORVANE_RUNTIME_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return xdg + QStringLiteral("/korvane");
    return QStringLiteral("/tmp/korvane-%1").arg(::geteuid());
}

QString SingleInstance::lockFilePath(const QString& name)
{
    return runtimeDir() + u'/' + fileSafeName(name) + QStringLiteral(".lock");
}

bool SingleInstance::acquire(const QString& name)
{
    release();
    const QString dir = runtimeDir();
    // Only the shared /tmp fallback can be prepared by someone else: refuse a link there.
    const bool sharedTmp =
        qEnvironmentVariableIsEmpty("KORVANE_RUNTIME_DIR") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    if (!ensurePrivateDir(dir, sharedTmp)) {
        status_ = Status::Failed;
        return false;
    }
    switch (lock_.lock(lockFilePath(name))) {
    case LockFile::Result::Locked:
        status_ = Status::Held;
        return true;
    case LockFile::Result::Busy:
        status_ = Status::OtherInstance;
        return false;
    case LockFile::Result::Failed:
        break;
    }
    status_ = Status::Failed;
    return false;
}

void SingleInstance::release()
{
    lock_.unlock();
    status_ = Status::NotTried;
}

}  // namespace platform
