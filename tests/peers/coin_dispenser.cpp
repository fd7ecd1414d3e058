// A simulated coin dispenser on a pseudo-terminal, for the coin payout tests.
//
//   peer_coin_dispenser <mode> [n]
//       opens a pseudo-terminal, prints "port <device path>" and serves the device protocol of
//       payment/untCoinOut.h on it until stdin closes. Every request is reported as
//       "out <amount>" on stdout. Modes:
//         pay        answers 0 (paid)
//         busy <n>   answers -1 (busy) to the first n requests, then 0
//         short <n>  answers n (n won could not be paid)
//         silent     never answers
//         garbage    answers a line that is not the protocol's

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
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
    (void)!::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int n = argc > 2 ? std::atoi(argv[2]) : 0;

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0)
        return 3;
    // Keep the slave side open so that the line survives the program's opens and closes, and
    // make it raw: the protocol's bytes pass unchanged.
    const int holder = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (holder < 0 || ::tcgetattr(holder, &t) != 0)
        return 3;
    ::cfmakeraw(&t);
    ::tcsetattr(holder, TCSANOW, &t);
    say(std::string("port ") + name);

    QByteArray pending;
    for (;;) {
        pollfd p[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(p, 2, 1000) < 0)
            return 4;
        if (p[1].revents != 0) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
        if ((p[0].revents & POLLIN) == 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        pending.append(buffer, got);
        for (qsizetype eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(pending.left(eol)).object();
            pending.remove(0, eol + 1);
            const int amount = request.value(QStringLiteral("amount")).toInt();
            say("out " + std::to_string(amount));
            int result = 0;
            if (mode == "silent")
                continue;
            if (mode == "garbage") {
                answer(master, "?!");
                continue;
            }
            if (mode == "busy" && n > 0) {
                --n;
                result = -1;
            } else if (mode == "short") {
                result = n;
            }
            answer(master,
                   QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact));
        }
    }
}
