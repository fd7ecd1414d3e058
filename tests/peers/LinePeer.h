#pragma once
// The serving loop of a simulated agent that speaks the agents' line framing: listens on a
// free loopback port, prints "port <number>", serves one connection at a time and hands every
// request line to the peer; ends when stdin closes.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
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

// Runs the loop; returns the program's exit code.
inline int serve(const std::function<Reply(const QJsonObject& request)>& handle)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 3;
    say("port " + QByteArray::number(ntohs(address.sin_port)));

    int client = -1;
    QByteArray pending;
    for (;;) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {client >= 0 ? client : listener, POLLIN, 0}};
        if (::poll(p, 2, 1000) < 0)
            return 4;
        if (p[0].revents != 0) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
        if (p[1].revents == 0)
            continue;
        if (client < 0) {
            client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            pending.clear();
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ::close(client);
            client = -1;
            continue;
        }
        pending.append(buffer, got);
        for (qsizetype eol = pending.indexOf('\n'); client >= 0 && eol >= 0; eol = pending.indexOf('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(pending.left(eol)).object();
            pending.remove(0, eol + 1);
            const Reply reply = handle(request);
            if (reply.delayMs > 0)
                ::usleep(static_cast<useconds_t>(reply.delayMs) * 1000);
            switch (reply.kind) {
            case Reply::Answer:
                send(client, QJsonDocument(reply.answer).toJson(QJsonDocument::Compact));
                break;
            case Reply::Garbage:
                send(client, "?!");
                break;
            case Reply::Drop:
                ::close(client);
                client = -1;
                break;
            case Reply::Silent:
                break;
            }
        }
    }
}

}  // namespace peer
