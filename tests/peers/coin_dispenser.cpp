// A simulated coin dispenser agent, for the coin payout tests.
//
//   peer_coin_dispenser <mode> [n]
//       listens on a free loopback TCP port, prints "port <number>" and serves the dispenser's
//       requests (payment/untCoinOut.h) until stdin closes, one connection at a time. Every
//       request is reported as "out <amount>" on stdout. Modes:
//         pay        answers 0 (paid)
//         busy <n>   answers -1 (busy) to the first n requests, then 0
//         short <n>  answers n (n won could not be paid)
//         silent     never answers
//         garbage    answers a line that is not the protocol's
//         drop       closes the connection instead of answering

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void say(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void answer(int fd, const QByteArray& line)
{
    const QByteArray bytes = line + '\n';
    (void)!::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int n = argc > 2 ? std::atoi(argv[2]) : 0;

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 3;
    say("port " + std::to_string(ntohs(address.sin_port)));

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
        char buffer[256];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {  // the payout closed its connection
            ::close(client);
            client = -1;
            continue;
        }
        pending.append(buffer, got);
        for (qsizetype eol = pending.indexOf('\n'); client >= 0 && eol >= 0; eol = pending.indexOf('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(pending.left(eol)).object();
            pending.remove(0, eol + 1);
            say("out " + std::to_string(request.value(QStringLiteral("amount")).toInt()));
            if (mode == "silent")
                continue;
            if (mode == "garbage") {
                answer(client, "?!");
                continue;
            }
            if (mode == "drop") {
                ::close(client);
                client = -1;
                continue;
            }
            int result = 0;
            if (mode == "busy" && n > 0) {
                --n;
                result = -1;
            } else if (mode == "short") {
                result = n;
            }
            answer(client,
                   QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact));
        }
    }
}
