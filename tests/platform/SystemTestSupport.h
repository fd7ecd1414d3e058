#pragma once
// Helpers of the settings file and system service tests: environment variables set for a scope,
// and the path of a simulated peer program.

#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace platformtest {

using testsupport::EnvScope;

// A simulated peer program (tests/peers/<name>.cpp).
inline QString peerPath(const QString& name)
{
    QString dir = qEnvironmentVariable("KORVANE_TEST_PEERS");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return dir + QStringLiteral("/peer_") + name;
}

// Whether another program on this machine holds that loopback port: a simulated agent that must
// listen on a fixed port (a demo counter's) cannot then, which says nothing about the project
// (the test skips, naming the port).
inline bool portHeldByAnotherProgram(int port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port)) &&
           probe.serverError() == QAbstractSocket::AddressInUseError;
}

// A simulated agent (a peer that prints "port <number>" first) started for the scope: its port,
// and the lines it reports on stdout afterwards. Ended by closing its stdin.
class AgentPeer {
public:
    AgentPeer(const QString& name, const QStringList& args)
    {
        process_.start(peerPath(name), args);
        if (!process_.waitForStarted(testsupport::kEventWaitMs) ||
            !process_.waitForReadyRead(testsupport::kEventWaitMs))
            return;
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("port ")))
            port_ = line.mid(5).toInt();
    }
    ~AgentPeer()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    AgentPeer(const AgentPeer&) = delete;
    AgentPeer& operator=(const AgentPeer&) = delete;

    // 0 when the peer did not start.
    int port() const { return port_; }
    bool ready() const { return port_ > 0; }
    // Every line reported so far (waits briefly for more).
    QStringList lines()
    {
        process_.waitForReadyRead(200);
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return lines_;
    }

private:
    QProcess process_;
    int port_ = 0;
    QStringList lines_;
};

}  // namespace platformtest
