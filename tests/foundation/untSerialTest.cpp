/*
 * Checks the serial port functions on a pseudo-terminal: the code under test opens the slave end
 * and the test plays the device on the master end. Line settings are read back with tcgetattr, or
 * checked on a bare termios filled by serial::applyLine where a pseudo-terminal would not keep
 * them. A handle above 0 is an open port and doubles as its file descriptor; 0 means failure, and
 * the calls must accept it without effect. ComPortGuard holds a handle for the length of a scope.
 */
#include "foundation/untSerial.h"

#include "support/PtyPair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::PtyPair;

namespace {

// Works on a ComOpen handle because that is a plain descriptor. If tcgetattr fails, the test is
// marked failed but goes on with a zeroed structure.
termios lineOf(int fd)
{
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    return t;
}

// Useful only as a difference between two calls, since a descriptor used for the listing itself
// may be counted in both. QDir::System keeps entries that lead to sockets, pipes or devices, which
// would otherwise be left out.
int openDescriptorCount()
{
    return static_cast<int>(
        QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

}  // namespace

TEST(untSerial, OpenSetsTheLineAndReadsWithoutWaiting)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int h = ComOpen(pty.slave());
    ASSERT_GT(h, 0);
    ComPortGuard guard(h);

    const termios t = lineOf(h);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    // With VMIN and VTIME both 0, a read returns at once with whatever has arrived, possibly
    // nothing; the timed read below depends on it.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    // Not inherited by a started program.
    EXPECT_NE(::fcntl(h, F_GETFD) & FD_CLOEXEC, 0);

    char buf[64];
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ComRead(h, buf, sizeof buf), 0);
    EXPECT_LT(timer.elapsed(), 100);

    // Thirteen digits and a carriage return, 14 bytes. The return must arrive as it is, not turned
    // into a newline.
    const QByteArray scan = "8801234567893\r";
    ASSERT_EQ(::write(pty.master(), scan.constData(), static_cast<size_t>(scan.size())), scan.size());
    QByteArray got;
    timer.restart();
    // Reads do not wait, so the scan may come in pieces or after some empty reads; the loop
    // collects for at most one second.
    while (got.size() < scan.size() && timer.elapsed() < 1000) {
        const int n = ComRead(h, buf, sizeof buf);
        got.append(buf, n);
        if (n == 0)
            ::usleep(5000);
    }
    EXPECT_EQ(got, scan);
    EXPECT_EQ(ComRead(h, buf, 0), 0);

    // Nine bytes: the escape byte, "@" and the seven letters of "receipt". "@" is no hex digit, so
    // it ends the \x1b escape.
    EXPECT_EQ(ComWrite(h, QByteArray("\x1b@receipt")), 9);
    EXPECT_EQ(pty.readMaster(9), QByteArray("\x1b@receipt"));
}

TEST(untSerial, SecondOpenIsRefusedUntilTheFirstCloses)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    {
        // The inner scope ends the first guard, and with it the port's use, before the next open
        // is tried.
        ComPortGuard first(ComOpen(pty.slave()));
        ASSERT_GT(first.handle(), 0);
        EXPECT_EQ(ComOpen(pty.slave()), 0);
    }
    const int again = ComOpen(pty.slave());
    EXPECT_GT(again, 0);
    ComClose(again);
}

TEST(untSerial, LineParameters)
{
    struct Case {
        int baud;
        int bits;
        int parity;
        int stop;
        int options;
        speed_t speed;
        tcflag_t size;
        tcflag_t flags;
    };
    // Parity 1 is odd, 2 even, 0 and 3 none. Stop values 2 and 3 both set CSTOPB, 0 and 1 clear
    // it. Handshake needs option bit 0x01, so 0x03 turns it on and 0x02 does not.
    const Case cases[] = {
        {19200, 7, 1, 1, 0, B19200, CS7, PARENB | PARODD},
        {9600, 8, 2, 2, 0, B9600, CS8, PARENB | CSTOPB},
        {9600, 8, 3, 0, 0x02, B9600, CS8, 0},  // parity 3: none; option bit 1 alone: no handshake
        {115200, 8, 0, 1, 0x03, B115200, CS8, CRTSCTS},
        {38400, 5, 0, 3, 0, B38400, CS5, CSTOPB},
    };
    for (const auto& c : cases) {
        // Starts from the opposite of what is wanted, so applyLine must clear old bits as well as
        // set new ones: the third case has to end with none of the four flags.
        termios t{};
        t.c_cflag = PARENB | PARODD | CSTOPB | CRTSCTS | CS6;
        t.c_iflag = INPCK | IXON | ICRNL;
        t.c_lflag = ICANON | ECHO;
        t.c_cc[VMIN] = 1;
        EXPECT_TRUE(serial::applyLine(t, c.baud, c.bits, c.parity, c.stop, c.options)) << c.baud;
        EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
        EXPECT_EQ(::cfgetispeed(&t), c.speed) << c.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.baud;
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS), c.flags) << c.baud;
        EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(t.c_iflag & (INPCK | IXON | ICRNL), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
    // Unsupported values report failure; the rest is still written.
    termios t{};
    EXPECT_FALSE(serial::applyLine(t, 12345, 8, 0, 2, 0));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_FALSE(serial::applyLine(t, 9600, 9, 0, 1, 0));
}

TEST(untSerial, SetStateReachesThePort)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ComPortGuard port(ComOpen(pty.slave()));
    ASSERT_GT(port.handle(), 0);
    // A pseudo-terminal keeps speed, stop bits, odd parity and handshake (it forces 8 bits
    // without parity, so those are checked on the description above).
    EXPECT_TRUE(ComSetState(port.handle(), 19200, 8, 1, 2, 0x01));
    termios t = lineOf(port.handle());
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB | CRTSCTS), static_cast<tcflag_t>(PARODD | CSTOPB | CRTSCTS));
    // Must clear the odd parity, second stop bit and handshake that the previous call left on the
    // port.
    EXPECT_TRUE(ComSetState(port.handle(), 9600, 8, 3, 1, 0x02));
    t = lineOf(port.handle());
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB | CRTSCTS), 0u);
    // The refused speed must not hold back the rest: CSTOPB was clear after the last call, so
    // finding it set shows that this one reached the port.
    EXPECT_FALSE(ComSetState(port.handle(), 12345, 8, 0, 2, 0));
    EXPECT_NE(lineOf(port.handle()).c_cflag & CSTOPB, 0u);
    EXPECT_FALSE(ComSetState(0, 9600, 8, 0, 1, 0));
}

TEST(untSerial, FailuresGiveZeroAndLeaveNothingOpen)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(u"not-a-port"_s);
    {
        // Closed again before the descriptors are counted.
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int before = openDescriptorCount();
    EXPECT_EQ(ComOpen(u"/dev/korvane-no-such-port"_s), 0);
    // A plain file can be opened but is no terminal, so its descriptor has to be given back on the
    // failure path.
    EXPECT_EQ(ComOpen(plainFile), 0);
    EXPECT_EQ(ComOpen(u"PRN"_s), 0);
    EXPECT_EQ(ComOpen(QString()), 0);
    EXPECT_EQ(openDescriptorCount(), before);

    char buf[4];
    EXPECT_EQ(ComRead(0, buf, 4), 0);
    EXPECT_EQ(ComWrite(0, "x", 1), 0);
    ComClose(0);
}

TEST(untSerial, WriteGivesUpAfterTheWriteTimeout)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ComPortGuard port(ComOpen(pty.slave()));
    ASSERT_GT(port.handle(), 0);
    // The timeout is shared by the whole process. It is put back before the expectations, with no
    // early exit in between, so later tests get the old value.
    const int saved = serial::writeTimeoutMs;
    serial::writeTimeoutMs = 300;
    // Nobody reads the master side: the line fills up and the write must not hang.
    const QByteArray block(4 * 1024 * 1024, 'x');
    QElapsedTimer timer;
    timer.start();
    const int written = ComWrite(port.handle(), block);
    const qint64 elapsed = timer.elapsed();
    serial::writeTimeoutMs = saved;
    EXPECT_LT(written, block.size());
    // The lower bound leaves 50 ms of slack under the 300 ms timeout; the upper one leaves room
    // for a busy machine.
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 3000);
}
