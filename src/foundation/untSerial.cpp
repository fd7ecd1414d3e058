/*
 * Opens, configures, reads and writes serial lines through non-blocking POSIX descriptors. Opening
 * takes the port exclusively and then sends the fresh descriptor through the same setup path that
 * later changes of line use, so a handle is returned only once the line has been set. The
 * conversion into terminal flags is kept apart from the device calls and works on a plain termios.
 * Writing loops between write and poll until the block is out or the time is up, while reading is
 * a single call. No state is kept here beyond the descriptor, which the caller must close.
 */
#include "foundation/untSerial.h"

#include "platform/DeviceNames.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// An unknown speed still yields a valid constant, B9600, with known set to false, so the caller
// can finish the settings and report the failure afterwards.
speed_t speedOf(int baud, bool& known)
{
    known = true;
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        known = false;
        return B9600;
    }
}

tcflag_t sizeOf(int dataBits, bool& known)
{
    known = true;
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    case 8:
        return CS8;
    default:
        known = false;
        return CS8;
    }
}

}  // namespace

int ComOpen(const QString& portName)
{
    // Only a leading slash marks a device path; any other text goes through the name mapping, and
    // an empty mapping ends in 0.
    const QString path = portName.startsWith(u'/') ? portName : platform::serialDevicePath(portName);
    if (path.isEmpty())
        return 0;
    // Not inherited by started programs: a companion must never keep the port busy.
    int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    if (fd == 0) {
        // 0 means "no port": move the descriptor elsewhere.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (moved < 0)
            return 0;
        fd = moved;
    }
    // No sharing: other openers are refused by the terminal (TIOCEXCL) and, since that does
    // not hold for privileged programs, by an exclusive lock on the device as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return 0;
    }
    // The handle is already locked here, so a failed setup has to go through ComClose to give the
    // port back.
    if (!ComSetup(fd, 9600, 8, 0, 1, 0)) {
        ComClose(fd);
        return 0;
    }
    return fd;
}

bool serial::applyLine(termios& t, int baud, int dataBits, int parity, int stopBits, int options)
{
    bool ok = true;
    ::cfmakeraw(&t);
    bool known = false;
    // known is overwritten by each lookup, so it is folded into ok before sizeOf uses it again.
    const speed_t speed = speedOf(baud, known);
    ok = ok && known;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    const tcflag_t size = sizeOf(dataBits, known);
    ok = ok && known;
    // The old size, parity, stop and handshake bits must be cleared first: the new ones are only
    // ORed in, and a leftover PARODD would turn even parity into odd.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, and CREAD switches the receiver on.
    t.c_cflag |= size | CREAD | CLOCAL;
    if (parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (parity == 2)
        t.c_cflag |= PARENB;
    if (stopBits > 1)
        t.c_cflag |= CSTOPB;
    if ((options & 0x01) != 0)
        t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);  // no parity checking, no XON/XOFF
    // A read returns at once with whatever has arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ok;
}

bool ComSetup(int handle, int baud, int dataBits, int parity, int stopBits, int options)
{
    if (handle <= 0)
        return false;
    termios t{};
    if (::tcgetattr(handle, &t) != 0)
        return false;
    bool ok = serial::applyLine(t, baud, dataBits, parity, stopBits, options);
    // The settings are applied even when applyLine refused a value: a baud of 14400 leaves the
    // line at 9600 and returns false.
    if (::tcsetattr(handle, TCSANOW, &t) != 0)
        ok = false;
    return ok;
}

bool ComSetState(int handle, int baud, int dataBits, int parity, int stopBits, int options)
{
    return ComSetup(handle, baud, dataBits, parity, stopBits, options);
}

int ComRead(int handle, char* buffer, int size)
{
    if (handle <= 0 || buffer == nullptr || size <= 0)
        return 0;
    const ssize_t n = ::read(handle, buffer, static_cast<size_t>(size));
    return n > 0 ? static_cast<int>(n) : 0;
}

int serial::writeBounded(int fd, const char* buffer, int count, int timeoutMs)
{
    if (fd < 0 || buffer == nullptr || count <= 0)
        return 0;
    using clock = std::chrono::steady_clock;
    // One deadline covers the whole block, so partial writes do not extend the waiting time.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd, buffer + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        // A full output queue or an interrupting signal is no failure; both go on to the wait
        // below.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        // The wait is limited to the time left, and an interrupted poll goes round again with a
        // smaller remainder.
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r == 0 || (r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0))
            break;
    }
    return written;
}

int ComWrite(int handle, const char* buffer, int count)
{
    if (handle <= 0)
        return 0;
    return serial::writeBounded(handle, buffer, count, serial::writeTimeoutMs);
}

int ComWrite(int handle, const QByteArray& data)
{
    return ComWrite(handle, data.constData(), static_cast<int>(data.size()));
}

void ComClose(int handle)
{
    if (handle <= 0)
        return;
    ::ioctl(handle, TIOCNXCL);
    ::close(handle);
}
