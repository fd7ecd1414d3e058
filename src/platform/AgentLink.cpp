/*
 * Carries JSON lines to and from an agent over one loopback TCP connection. open connects, send
 * writes a request, and receive or poll hands back the next line as an object; call joins send and
 * receive. Waiting goes through waitFor, which uses the supplied wait or blocks on the socket.
 * Failures are thrown as AgentError, and most of them close the line, so the caller must open it
 * again.
 */
#include "platform/AgentLink.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTcpSocket>

#include <cmath>

namespace platform {

namespace {
// Longest answer line taken; a longer one is garbage.
constexpr qint64 kMaxLine = 64 * 1024;
}  // namespace

int agentPort(const QString& name)
{
    bool ok = false;
    const int port = GetSettingValue(QStringLiteral("KibPanme"), QStringLiteral("Agents"), name).trimmed().toInt(&ok);
    // " 47002 " gives 47002; "70000", "abc" and an unset value give 0.
    return ok && port > 0 && port <= 65535 ? port : 0;
}

AgentLink::AgentLink(AgentWait wait) : wait_(std::move(wait)) {}

AgentLink::~AgentLink() { close(); }

bool AgentLink::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

// done is tested before the clock, so a condition already met succeeds even with no time left.
// Without a supplied wait, 120 ms is spent in slices of at most 50, 50 and 20 ms.
bool AgentLink::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (wait_)
        return wait_(done, timeoutMs);
    // No event loop to lean on: block on the socket in short slices until done or the time is up.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        const int slice = static_cast<int>(qMin<qint64>(left, 50));
        if (socket_->state() == QAbstractSocket::ConnectedState)
            socket_->waitForReadyRead(slice);
        else if (socket_->state() == QAbstractSocket::UnconnectedState)
            return done();
        else
            socket_->waitForConnected(slice);
    }
    return true;
}

void AgentLink::open(int port, int timeoutMs)
{
    close();
    if (port <= 0 || port > 65535)
        throw AgentError("no agent port set");
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port));
    QTcpSocket& s = *socket_;
    // A refused connection also counts as settled, so it is reported at once instead of after the
    // full timeout.
    const bool settled = waitFor(
        [&s] { return s.state() == QAbstractSocket::ConnectedState || s.state() == QAbstractSocket::UnconnectedState; },
        timeoutMs);
    if (!settled || s.state() != QAbstractSocket::ConnectedState) {
        // The text is copied first because close destroys the socket that s refers to.
        const std::string why = s.errorString().toStdString();
        close();
        throw AgentError(settled ? "agent unreachable: " + why : "agent does not accept the connection in time");
    }
}

QJsonObject AgentLink::call(const QJsonObject& request, int timeoutMs)
{
    send(request);
    return receive(timeoutMs);
}

void AgentLink::send(const QJsonObject& request)
{
    if (!isOpen())
        throw AgentError("agent line not open");
    QTcpSocket& s = *socket_;
    // Whatever an earlier, timed-out request left unanswered is not this request's answer.
    s.readAll();
    // Compact output has no line breaks, so the added LF is the one that ends the request.
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
    if (s.write(line) != line.size())
        throw AgentError("agent line write failed");
    s.flush();
}

QJsonObject AgentLink::receive(int timeoutMs)
{
    // Tests for a socket rather than a live connection: a line that arrived before the agent hung
    // up can still be read.
    if (!socket_)
        throw AgentError("agent line not open");
    QTcpSocket& s = *socket_;
    const bool arrived = waitFor(
        [&s] {
            return s.canReadLine() || s.bytesAvailable() > kMaxLine || s.state() != QAbstractSocket::ConnectedState;
        },
        timeoutMs);
    // Decides by the buffer, not by arrived, so a line that came in at the last moment still
    // counts.
    if (!s.canReadLine()) {
        const bool dropped = s.state() != QAbstractSocket::ConnectedState;
        close();
        throw AgentError(!arrived ? "agent does not answer in time"
                                  : (dropped ? "agent dropped the line" : "agent answer too long"));
    }
    return takeLine();
}

std::optional<QJsonObject> AgentLink::poll()
{
    if (!socket_)
        throw AgentError("agent line not open");
    QTcpSocket& s = *socket_;
    // A whole line is taken before the drop test, so the agent's last answer survives its
    // disconnect.
    if (s.canReadLine())
        return takeLine();
    if (s.bytesAvailable() > kMaxLine) {
        close();
        throw AgentError("agent answer too long");
    }
    if (s.state() != QAbstractSocket::ConnectedState) {
        close();
        throw AgentError("agent dropped the line");
    }
    return std::nullopt;
}

QJsonObject AgentLink::takeLine()
{
    // One byte beyond kMaxLine leaves room for the LF. A longer line is cut here and then fails to
    // parse as JSON.
    std::optional<QJsonObject> answer = agentLineObject(socket_->readLine(kMaxLine + 1).trimmed());
    if (!answer)
        throw AgentError("agent answered garbage");
    return *std::move(answer);
}

std::optional<QJsonObject> agentLineObject(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<int> agentInt(const QJsonValue& value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // NaN fails the range test as well.
    if (!(d >= low && d <= high) || std::floor(d) != d)
        return std::nullopt;
    // The range test must come first, as converting a double that does not fit an int is
    // undefined.
    return static_cast<int>(d);
}

// Can be called repeatedly. abort drops the connection at once and discards unsent data instead of
// waiting for it.
void AgentLink::close()
{
    if (!socket_)
        return;
    socket_->abort();
    socket_.reset();
}

}  // namespace platform
