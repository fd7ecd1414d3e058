/*
 * Maps a port name to a device and keeps one descriptor for it, which the write and the close then
 * share. Opening strips the name to its port part, picks the kind from its prefix and takes the
 * parallel or the serial path. The kind is kept with the descriptor, because closing depends on
 * it. Failures come back as false with a text in error_.
 */
#include "printing/PrinterPort.h"

#include "foundation/untSerial.h"
#include "platform/DeviceNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace printing {
namespace {

QString portOnly(const QString& portName)
{
    // Trimmed first, so that leading blanks do not count among the three letters kindOf() looks
    // at.
    const QString trimmed = portName.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    return colon < 0 ? trimmed : trimmed.left(colon);
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

PrinterPort::Kind PrinterPort::kindOf(const QString& portName)
{
    const QString prefix = portName.left(3).toUpper();
    if (prefix == u"LPT")
        return Kind::Parallel;
    if (prefix == u"COM")
        return Kind::Serial;
    return Kind::None;
}

bool PrinterPort::open(const QString& portName)
{
    // Must come before kind_ changes: close() picks the closing call by the kind of the port still
    // open.
    close();
    error_.clear();
    const QString port = portOnly(portName);
    kind_ = kindOf(port);
    switch (kind_) {
    case Kind::Parallel: {
        path_ = platform::printerDevicePath(port);
        if (path_.isEmpty()) {
            error_ = QStringLiteral("no device for the port name");
            return false;
        }
        // Never O_CREAT: a missing device must not turn into a regular file. Appending keeps
        // every slip in a capture file; a device does not care.
        fd_ = ::open(path_.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // errno is read at once, before another call can overwrite it.
        if (fd_ < 0) {
            error_ = errnoText();
            return false;
        }
        return true;
    }
    case Kind::Serial: {
        path_ = platform::serialDevicePath(port);
        const int handle = ComOpen(port);
        // Zero counts as failure here too, and fd_ stays -1.
        if (handle <= 0) {
            error_ = QStringLiteral("the serial port cannot be opened or set up");
            return false;
        }
        fd_ = handle;
        ComSetState(fd_, 9600, 8, 0, 1, 0);
        return true;
    }
    case Kind::None:
        break;
    }
    path_.clear();
    error_ = QStringLiteral("not a printer port name");
    return false;
}

bool PrinterPort::write(const QByteArray& bytes, int timeoutMs)
{
    if (fd_ < 0) {
        error_ = QStringLiteral("the port is not open");
        return false;
    }
    const int count = static_cast<int>(bytes.size());
    const int written = serial::writeBounded(fd_, bytes.constData(), count, timeoutMs);
    if (written == count)
        return true;
    // With 300 of 500 bytes out, the text reads "300 of 500 bytes written"; the port stays open.
    error_ = QStringLiteral("%1 of %2 bytes written").arg(written).arg(count);
    return false;
}

void PrinterPort::close()
{
    if (fd_ < 0)
        return;
    if (kind_ == Kind::Serial)
        ComClose(fd_);
    else
        ::close(fd_);
    fd_ = -1;
}

}  // namespace printing
