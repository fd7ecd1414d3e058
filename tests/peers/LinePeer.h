#pragma once
// The serving loop of a simulated agent: listens on a free loopback port, prints
// "port <number>", serves one connection at a time and hands what arrives to the peer (for the
// agents' line framing, every request line); ends when stdin closes.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace peer {

inline void say(const QByteArray& text)
{
    std::fputs((text + '\n').constData(), stdout);
    std::fflush(stdout);
}

// What the peer does with a request.
struct Reply {
    enum Kind { Answer, Silent, Garbage, Drop } kind = Answer;
    QJsonObject answer;
    int delayMs = 0;  // waits this long before acting
};

inline void send(int fd, const QByteArray& line)
{
    const QByteArray bytes = line + '\n';
    (void)!::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
}

// The connection being served: its socket (-1 once closed) and what arrived of it that no
// request has taken yet.
struct Connection {
    int fd = -1;
    QByteArray pending;

    bool open() const { return fd >= 0; }
    void sendRaw(const QByteArray& bytes) const
    {
        (void)!::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    }
    void close()
    {
        ::close(fd);
        fd = -1;
    }
};

// Runs the loop, handing the connection to take after every read (take removes from pending
// what it served, and may close the connection); returns the program's exit code.
inline int serveStream(const std::function<void(Connection& connection)>& take)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A fixed port (KORVANE_PEER_PORT, e.g. the demo counter's agent port) may be asked for; it
    // is taken again at once after an earlier run.
    const char* fixed = ::getenv("KORVANE_PEER_PORT");
    const int wanted = fixed != nullptr ? ::atoi(fixed) : 0;
    if (wanted < 0 || wanted > 65535)
        return 2;
    const int reuse = 1;
    if (wanted > 0 && listener >= 0)
        (void)::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 3;
    say("port " + QByteArray::number(ntohs(address.sin_port)));

    Connection client;
    for (;;) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {client.open() ? client.fd : listener, POLLIN, 0}};
        if (::poll(p, 2, 1000) < 0)
            return 4;
        if (p[0].revents != 0) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
        if (p[1].revents == 0)
            continue;
        if (!client.open()) {
            client.fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            client.pending.clear();
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            client.close();
            continue;
        }
        client.pending.append(buffer, got);
        take(client);
    }
}

// Takes the next whole line of the connection's pending bytes into line; false when none is
// there or the connection is closed.
inline bool nextLine(Connection& connection, QByteArray& line)
{
    const qsizetype eol = connection.pending.indexOf('\n');
    if (!connection.open() || eol < 0)
        return false;
    line = connection.pending.left(eol);
    connection.pending.remove(0, eol + 1);
    return true;
}

// The loop for peers that answer every request line with one reply.
inline int serve(const std::function<Reply(const QJsonObject& request)>& handle)
{
    return serveStream([&handle](Connection& client) {
        for (QByteArray line; nextLine(client, line);) {
            const Reply reply = handle(QJsonDocument::fromJson(line).object());
            if (reply.delayMs > 0)
                ::usleep(static_cast<useconds_t>(reply.delayMs) * 1000);
            switch (reply.kind) {
            case Reply::Answer:
                send(client.fd, QJsonDocument(reply.answer).toJson(QJsonDocument::Compact));
                break;
            case Reply::Garbage:
                send(client.fd, "?!");
                break;
            case Reply::Drop:
                client.close();
                break;
            case Reply::Silent:
                break;
            }
        }
    });
}

}  // namespace peer
