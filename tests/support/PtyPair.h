#pragma once
// A pseudo-terminal pair for serial port tests: the program under test opens the slave side
// as its port, the test plays the device on the master side.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace testsupport {

class PtyPair {
public:
    PtyPair()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            char name[128] = {};
            if (::ptsname_r(master_, name, sizeof name) == 0)
                slave_ = QString::fromLocal8Bit(name);
        }
        // Keep the slave side alive between the port's opens (a pty hangs up when its last
        // slave descriptor closes): a holder descriptor without exclusivity.
        if (!slave_.isEmpty())
            holder_ = ::open(slave_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyPair()
    {
        if (holder_ >= 0)
            ::close(holder_);
        if (master_ >= 0)
            ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && holder_ >= 0; }
    int master() const { return master_; }
    const QString& slave() const { return slave_; }

    // Reads on the master side until count bytes came or waitMs passed.
    QByteArray readMaster(int count, int waitMs = 1000) const
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < count && t.elapsed() < waitMs) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[4096];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0)
                    out.append(buf, n);
            }
        }
        return out;
    }

private:
    int master_ = -1;
    int holder_ = -1;
    QString slave_;
};

}  // namespace testsupport
