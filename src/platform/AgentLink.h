#pragma once
// The line to an agent on this computer: a program that drives a device or a payment network
// for the counter (the coin dispenser, the card agents). One loopback TCP connection, one JSON
// object a line (UTF-8, LF) each way; every request is answered by one line.
//
// Every wait is bounded. The wait itself can be supplied (the window layer's bounded wait keeps
// windows painting); without one the link blocks on the socket for at most the time given.

#include "platform/SettingsFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTcpSocket;

namespace platform {

// The agent cannot be reached, does not answer in time, or answers something that is not a
// JSON object line.
class AgentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits until done() is true, at most timeoutMs; false when the time ran out.
using AgentWait = std::function<bool(const std::function<bool()>& done, int timeoutMs)>;

// The TCP port of the named agent, from group [Agents] of the machine settings ("COIN2=47002"):
// 0 when none is set or the value is not a port.
int agentPort(const QString& name);

// One answer line as the link reads it: the JSON object, or nothing when the line is not one.
std::optional<QJsonObject> agentLineObject(const QByteArray& line);
// A whole number of an answer, read strictly: the value when it is a JSON number without a
// fraction within [low, high]; nothing for anything else (0.5, 1e12 past the range, the text
// "0", true, a missing field), which no agent's protocol calls a result.
std::optional<int> agentInt(const QJsonValue& value, int low, int high);

class AgentLink {
public:
    explicit AgentLink(AgentWait wait = {});
    ~AgentLink();
    AgentLink(const AgentLink&) = delete;
    AgentLink& operator=(const AgentLink&) = delete;

    // Connects to the agent listening on this loopback port.
    void open(int port, int timeoutMs);
    // Sends one request and returns the agent's answer to it.
    QJsonObject call(const QJsonObject& request, int timeoutMs);
    // The two halves of call, for agents that answer a request with several lines (progress
    // events, then the answer): send writes the request, receive waits for the next line.
    void send(const QJsonObject& request);
    QJsonObject receive(int timeoutMs);
    // Without waiting: the next line when a whole one has arrived (the caller's event loop reads
    // the socket), else nothing. Throws AgentError when the line dropped or the answer is garbage.
    std::optional<QJsonObject> poll();
    void close();
    bool isOpen() const;

private:
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    QJsonObject takeLine();

    AgentWait wait_;
    std::unique_ptr<QTcpSocket> socket_;
};

}  // namespace platform
