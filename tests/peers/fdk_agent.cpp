// A simulated FDK payment agent, for the FDK job tests (docs/agents/fdk.md).
//
//   peer_fdk_agent <mode> [key=value ...]
//       listens on a free loopback TCP port, prints "port <number>" and answers the library's
//       calls until stdin closes. Every call is reported on stdout: "Create <ip> <port>",
//       "Status", "MkTranId", "Init <command> <cert>", "Input <key>=<value>", "Execute",
//       "Output <key>", "Term", "Destroy". The key=value arguments set output values over the
//       approving defaults ("\\0" in a value stands for U+0000). Modes (they act on Execute;
//       every other call answers 0):
//         approve       the run succeeds, reply code "0000"
//         refuse        the run succeeds, reply code "8001" "한도초과"
//         fail          the run answers -5, MSG_RET_STR "단말기 오류 "
//         delay <ms>    waits ms, then as approve
//         silent        never answers the run
//         garbage       answers the run with a line that is not the framing's
//         drop          closes the connection instead of answering the run
//         dropout <key> the run succeeds, but the connection is closed instead of answering the
//                       output of key (default: the first output asked for)

#include "LinePeer.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    int delayMs = 0;
    int first = 2;
    if (mode == "delay" && argc > 2) {
        delayMs = std::atoi(argv[2]);
        first = 3;
    }
    QString dropKey;
    if (mode == "dropout" && argc > 2 && std::string(argv[2]).find('=') == std::string::npos) {
        dropKey = QString::fromUtf8(argv[2]);
        first = 3;
    }
    QHash<QString, QString> outputs = {
        {QStringLiteral("응답코드"), mode == "refuse" ? QStringLiteral("8001") : QStringLiteral("0000")},
        {QStringLiteral("응답메시지1"), mode == "refuse" ? QStringLiteral("한도초과") : QStringLiteral("정상승인")},
        {QStringLiteral("응답메시지2"), QStringLiteral("감사합니다")},
        {QStringLiteral("승인번호"), QStringLiteral("30012345")},
        {QStringLiteral("승인일자"), QStringLiteral("20261212153000")},
        {QStringLiteral("가맹점번호"), QStringLiteral("701234567")},
        {QStringLiteral("발급사명"), QStringLiteral("신한카드")},
        {QStringLiteral("매입사코드"), QStringLiteral("0101")},
        {QStringLiteral("매입사명"), QStringLiteral("신한")},
        {QStringLiteral("마스킹카드번호"), QStringLiteral("942012******3456")},
        {QStringLiteral("할부"), QStringLiteral("00")},
        {QStringLiteral("거래고유번호"), QStringLiteral("TX9876543210987")},
        {QStringLiteral("카카오구분"), QStringLiteral("D")},
        {QStringLiteral("할인금액"), QStringLiteral("500")},
        {QStringLiteral("MSG_RET_STR"), QStringLiteral("단말기 오류 ")},
    };
    for (int i = first; i < argc; ++i) {
        const QString arg = QString::fromUtf8(argv[i]);
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0)
            outputs.insert(arg.left(eq), arg.mid(eq + 1).replace(QStringLiteral("\\0"), QString(QChar(0))));
    }

    return peer::serve([&](const QJsonObject& request) {
        const QString call = request.value(QStringLiteral("call")).toString();
        const auto field = [&request](const char* name) { return request.value(QLatin1String(name)).toString(); };
        QString report = call;
        if (call == QStringLiteral("Create"))
            report += u' ' + field("ip") + u' ' + field("port");
        else if (call == QStringLiteral("Init"))
            report += u' ' + field("command") + u' ' + field("cert");
        else if (call == QStringLiteral("Input"))
            report += u' ' + field("key") + u'=' + field("value");
        else if (call == QStringLiteral("Output"))
            report += u' ' + field("key");
        peer::say(report.toUtf8());

        peer::Reply reply;
        reply.answer.insert(QStringLiteral("rc"), 0);
        if (call == QStringLiteral("MkTranId"))
            reply.answer.insert(QStringLiteral("tranId"), QStringLiteral("T0001"));
        else if (call == QStringLiteral("Output") && mode == "dropout" &&
                 (dropKey.isEmpty() || dropKey == field("key")))
            reply.kind = peer::Reply::Drop;
        else if (call == QStringLiteral("Output"))
            reply.answer.insert(QStringLiteral("value"), outputs.value(field("key")));
        else if (call == QStringLiteral("Execute")) {
            if (mode == "fail")
                reply.answer.insert(QStringLiteral("rc"), -5);
            else if (mode == "delay")
                reply.delayMs = delayMs;
            else if (mode == "silent")
                reply.kind = peer::Reply::Silent;
            else if (mode == "garbage")
                reply.kind = peer::Reply::Garbage;
            else if (mode == "drop")
                reply.kind = peer::Reply::Drop;
        }
        return reply;
    });
}
