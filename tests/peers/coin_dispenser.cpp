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
//         slow <ms>  answers 0 (paid) after ms milliseconds
//         garbage    answers a line that is not the protocol's
//         result <v> answers the JSON number v as the result ("0.5", "1e12", "-7")
//         drop       closes the connection instead of answering

#include "LinePeer.h"

#include <QJsonObject>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int n = argc > 2 ? std::atoi(argv[2]) : 0;

    return peer::serve([&](const QJsonObject& request) {
        peer::say("out " + QByteArray::number(request.value(QStringLiteral("amount")).toInt()));
        peer::Reply reply;
        if (mode == "silent")
            reply.kind = peer::Reply::Silent;
        else if (mode == "garbage")
            reply.kind = peer::Reply::Garbage;
        else if (mode == "drop")
            reply.kind = peer::Reply::Drop;
        if (mode == "slow")
            reply.delayMs = n;
        int result = 0;
        if (mode == "busy" && n > 0) {
            --n;
            result = -1;
        } else if (mode == "short") {
            result = n;
        }
        reply.answer.insert(QStringLiteral("result"), result);
        if (mode == "result" && argc > 2)
            reply.answer.insert(QStringLiteral("result"), std::strtod(argv[2], nullptr));
        return reply;
    });
}
