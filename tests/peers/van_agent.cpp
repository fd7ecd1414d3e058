// A simulated card-network agent or signature pad, for the VAN adapter tests.
//
//   peer_van_agent <kind> <mode> [arg]
//       listens on a free loopback TCP port (the port in KORVANE_PEER_PORT when set), prints
//       "port <number>" and serves requests until stdin closes, one connection at a time. Every
//       request is reported on stdout as "req <request>" (the JSON line, or for kicc the request
//       text after "REQ="). Kinds:
//         kis      the KIS POS agent (docs/agents/kis.md)
//         kicc     the KICC HTTP agent (docs/agents/kicc.md)
//         smartro  the SMARTRO VCAT agent (docs/agents/smartro.md)
//         pad      the signature pad (docs/agents/signpad.md)
//       Modes (every kind):
//         approve      approves; arg picks a variant: kis ZRP (ZeroPay answer to "EP", else
//                      KakaoPay), kicc bare (no JSONP wrapper) or cp949 (body in code page
//                      949), smartro M (KakaoPay method letter M, else C), pad the number keyed;
//                      kis, kicc and smartro dirty: the approval number holds U+0000, the
//                      acquirer's name an ESC and the merchant number is 30 digits
//         refuse       refuses (kicc: SUC 00, RS04 8035; kicc arg fail: SUC 99)
//         delay <ms>   approves after ms
//         silent       never answers
//         garbage      answers something that is not the protocol's
//         drop         closes the connection instead of answering
//         half         sends half of the answer, then closes
//       Kind-specific modes:
//         kis 77fb          answers "77FB" to the request and arg (default 0000) to its "RI" repeat
//         kis rtn           answers outRtn -5
//         kis rtntext       approves, but outRtn comes as the text "0" (arg missing: no outRtn at all;
//                           arg a number: that JSON number, "0.5", "70000")
//         kis noresult      answers a line with neither outRtn nor any reply or approval field
//         kicc empty        an HTTP answer with an empty body
//         smartro exit <n>  ends every request abnormally with code n
//         smartro nocode    completes without a reply code
//         smartro nokey     approves, but the working-key answer has no key
//         smartro chatty <ms>  reports progress every ms (default 100) and never completes
//         smartro noenc     approves, but the signature encryption fails
//         pad error         the pad reports an error for every request

#include "LinePeer.h"
#include "platform/Cp949.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

using peer::say;

std::string kind, mode, arg;
peer::Connection* client = nullptr;  // the connection being served

void sendRaw(const QByteArray& bytes) { client->sendRaw(bytes); }

void closeClient() { client->close(); }

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Sends an answer the way the mode says. False when the connection is gone.
bool answer(const QByteArray& bytes)
{
    if (mode == "silent")
        return true;
    if (mode == "drop") {
        closeClient();
        return false;
    }
    if (mode == "garbage") {
        sendRaw(kind == "kicc" ? QByteArray("?!garbage") : QByteArray("?!garbage\n"));
        if (kind == "kicc")
            closeClient();
        return client->open();
    }
    if (mode == "half") {
        sendRaw(bytes.left(bytes.size() / 2));
        closeClient();
        return false;
    }
    if (mode == "delay")
        ::usleep(static_cast<useconds_t>(std::atoi(arg.c_str())) * 1000);
    sendRaw(bytes);
    return true;
}

bool answerLine(const QJsonObject& o) { return answer(json(o) + '\n'); }

// The "approve dirty" fields: what no database keeps, a printer command, a field too wide.
const QString kDirtyAuthNo = QStringLiteral("3001") + QChar(0) + QStringLiteral("2345");
const QString kDirtyName = QStringLiteral("신한") + QChar(0x1B) + QStringLiteral("p카드");
const QString kLongMerchantNo = QString(30, u'7');

// ---- KIS ----

bool serveKis(const QJsonObject& request)
{
    const QString tranCode = request.value(QStringLiteral("inTranCode")).toString();
    QJsonObject out{{QStringLiteral("outRtn"), 0},
                    {QStringLiteral("outReplyCode"), QStringLiteral("0000")},
                    {QStringLiteral("outReplyMsg1"), QStringLiteral(" 정상승인 ")},
                    {QStringLiteral("outReplyMsg2"), QStringLiteral("감사합니다")},
                    {QStringLiteral("outCatId"), QStringLiteral("1234567890")},
                    {QStringLiteral("outCardNo"), QStringLiteral("94101234****5678")},
                    {QStringLiteral("outAuthNo"), QStringLiteral("30012345")},
                    {QStringLiteral("outReplyDate"), QStringLiteral("20261212103045")},
                    {QStringLiteral("outAccepterCode"), QStringLiteral("0101")},
                    {QStringLiteral("outAccepterName"), QStringLiteral("신한카드")},
                    {QStringLiteral("outIssuerName"), QStringLiteral("신한")},
                    {QStringLiteral("outMerchantRegNo"), QStringLiteral("998877")}};
    if (tranCode == QStringLiteral("CC") || tranCode == QStringLiteral("CR"))
        out.insert(QStringLiteral("outCardNo"), QStringLiteral("01012345678"));
    if (tranCode == QStringLiteral("EP")) {
        const bool zero = arg == "ZRP";
        out.insert(QStringLiteral("event"), QStringLiteral("OnApprovalEnd"));
        out.insert(QStringLiteral("outPayType"), zero ? QStringLiteral("ZRP") : QStringLiteral("KKO"));
        out.insert(QStringLiteral("outAccepterName"), zero ? QStringLiteral("제로페이") : QStringLiteral("카카오페이"));
        out.insert(QStringLiteral("outPayMethod"), QStringLiteral("C1"));
        out.insert(QStringLiteral("outAddedPoint"), QStringLiteral("500"));
    }
    if (mode == "approve" && arg == "dirty") {
        out.insert(QStringLiteral("outAuthNo"), kDirtyAuthNo);
        out.insert(QStringLiteral("outAccepterName"), kDirtyName);
        out.insert(QStringLiteral("outMerchantRegNo"), kLongMerchantNo);
    }
    if (mode == "refuse") {
        out.insert(QStringLiteral("outReplyCode"), QStringLiteral("8035"));
        out.insert(QStringLiteral("outReplyMsg1"), QStringLiteral("한도초과"));
    } else if (mode == "rtn") {
        out.insert(QStringLiteral("outRtn"), -5);
    } else if (mode == "noresult") {
        out = QJsonObject{{QStringLiteral("outReplyMsg1"), QStringLiteral("?")}};
    } else if (mode == "rtntext") {
        if (arg == "missing")
            out.remove(QStringLiteral("outRtn"));
        else if (!arg.empty())
            out.insert(QStringLiteral("outRtn"), std::strtod(arg.c_str(), nullptr));
        else
            out.insert(QStringLiteral("outRtn"), QStringLiteral("0"));
    } else if (mode == "77fb") {
        const bool repeat = tranCode == QStringLiteral("RI");
        out.insert(QStringLiteral("outReplyCode"),
                   repeat ? QString::fromStdString(arg.empty() ? "0000" : arg) : QStringLiteral("77FB"));
        out.insert(QStringLiteral("outReplyMsg1"),
                   repeat ? QStringLiteral("재조회응답") : QStringLiteral("재조회요망"));
    }
    return answerLine(out);
}

// ---- SMARTRO ----

QJsonObject completion(const QJsonObject& request)
{
    const QJsonObject fields = request.value(QStringLiteral("fields")).toObject();
    const QString code = fields.value(QStringLiteral("1")).toString();
    if (code == QStringLiteral("5201")) {
        const QString key = mode == "nokey" ? QString() : QStringLiteral("ABCDEF0123456789") + QStringLiteral("07");
        return {{QStringLiteral("event"), QStringLiteral("OnTermComplete")},
                {QStringLiteral("fields"), QJsonObject{{QStringLiteral("17"), QStringLiteral("00")},
                                                       {QStringLiteral("25"), QString(42, u'0') + key}}}};
    }
    const bool dirty = mode == "approve" && arg == "dirty";
    QString field20 = QStringLiteral("추가메시지");
    if (fields.value(QStringLiteral("10")).toString().startsWith(QStringLiteral("84023KAKAOREQ001"))) {
        // The first KakaoPay step: method letter at 12, the discount at 13..24, then the data.
        field20 = QStringLiteral("KAKAOPAY001") + QString::fromStdString(arg == "M" ? "M" : "C") +
                  QStringLiteral("000000000500") + QString(37, u'D') + QString(16, u'E');
    }
    const QString reply = mode == "refuse" ? QStringLiteral("05") : mode == "nocode" ? QString() : QStringLiteral("00");
    return {{QStringLiteral("event"), QStringLiteral("OnTermComplete")},
            {QStringLiteral("fields"),
             QJsonObject{
                 {QStringLiteral("17"), reply},
                 {QStringLiteral("18"), mode == "refuse" ? QStringLiteral("거절") : QStringLiteral("정상승인")},
                 {QStringLiteral("3"), QStringLiteral("94101234****5678")},
                 {QStringLiteral("8"), dirty ? kDirtyAuthNo : QStringLiteral(" 12345678 ")},
                 {QStringLiteral("9"), QStringLiteral("261212")},
                 {QStringLiteral("12"), dirty ? kLongMerchantNo : QStringLiteral("M123")},
                 {QStringLiteral("13"), QStringLiteral("T987")},
                 {QStringLiteral("14"), QStringLiteral("0000신한카드")},
                 {QStringLiteral("15"), QStringLiteral("0101") + (dirty ? kDirtyName : QStringLiteral("카카오페이"))},
                 {QStringLiteral("20"), field20}}}};
}

bool serveSmartro(const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (op == QStringLiteral("BmpToEncSign")) {
        const bool ok =
            mode != "noenc" &&
            QByteArray::fromBase64(request.value(QStringLiteral("bmp")).toString().toLatin1()).startsWith("BM");
        return answerLine(
            {{QStringLiteral("count"), ok ? 16 : 0},
             {QStringLiteral("encData"), QStringLiteral("ENC-") + request.value(QStringLiteral("workKey")).toString()},
             {QStringLiteral("hash"), QStringLiteral("HASH-") + request.value(QStringLiteral("index")).toString()}});
    }
    if (op == QStringLiteral("PosToVCATSndRcv"))
        return answerLine(completion(request));
    if (mode == "exit")
        return answerLine({{QStringLiteral("event"), QStringLiteral("OnTermExit")},
                           {QStringLiteral("code"), std::atoi(arg.c_str())}});
    if (mode == "chatty") {
        // Progress until the counter hangs up (a send then fails), at most 10 minutes.
        const int every = arg.empty() ? 100 : std::atoi(arg.c_str());
        const QByteArray line = json({{QStringLiteral("event"), QStringLiteral("OnRcvState")},
                                      {QStringLiteral("type"), QStringLiteral("1M")}}) +
                                '\n';
        for (int waited = 0; client->open() && waited < 600000; waited += every) {
            if (::send(client->fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL) < 0) {
                closeClient();
                return false;
            }
            ::usleep(static_cast<useconds_t>(every) * 1000);
        }
        return false;
    }
    if (mode == "approve" || mode == "refuse" || mode == "nocode" || mode == "nokey" || mode == "noenc" ||
        mode == "delay") {
        sendRaw(json({{QStringLiteral("event"), QStringLiteral("OnRcvState")},
                      {QStringLiteral("type"), QStringLiteral("1M")}}) +
                '\n');
        sendRaw(json({{QStringLiteral("event"), QStringLiteral("OnRcvState")},
                      {QStringLiteral("type"), QStringLiteral("1S")}}) +
                '\n');
    }
    return answerLine(completion(request));
}

// ---- The signature pad ----

QByteArray tinyBmp()
{
    // A 1x1 white picture, 24 bits.
    QByteArray bmp("BM", 2);
    const auto le32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto le16 = [&bmp](quint16 v) {
        bmp.append(static_cast<char>(v & 0xff));
        bmp.append(static_cast<char>(v >> 8));
    };
    le32(58), le32(0), le32(54), le32(40), le32(1), le32(1);
    le16(1), le16(24), le32(0), le32(4), le32(2835), le32(2835), le32(0), le32(0);
    bmp.append("\xff\xff\xff\x00", 4);
    return bmp;
}

bool servePad(const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (op == QStringLiteral("open"))
        return answerLine({{QStringLiteral("result"), 0}});
    if (mode == "error")
        return answerLine({{QStringLiteral("event"), QStringLiteral("OnPadError")}});
    if (op == QStringLiteral("elecSign"))
        return answerLine({{QStringLiteral("event"), QStringLiteral("OnSignEnd")}});
    if (op == QStringLiteral("getSignBmp"))
        return answerLine(
            {{QStringLiteral("result"), 0}, {QStringLiteral("bmp"), QString::fromLatin1(tinyBmp().toBase64())}});
    if (op == QStringLiteral("getCustInfo"))
        return answerLine({{QStringLiteral("event"), QStringLiteral("OnCustInfoEnd")},
                           {QStringLiteral("strCustInfoData"), QString::fromStdString(arg)}});
    return answerLine({{QStringLiteral("result"), -1}});
}

// ---- KICC ----

void serveKicc(const QByteArray& head)
{
    const QByteArray line = head.left(head.indexOf("\r\n"));
    const qsizetype at = line.indexOf("REQ=");
    say("req " + line.mid(at + 4, line.lastIndexOf(' ') - at - 4));
    QByteArray body;
    if (mode == "empty") {
        body.clear();
    } else if (mode == "refuse" && arg == "fail") {
        body = "jsonp12345678983543344({SUC:'99',MSG:'오류'})";
    } else {
        const QString code = mode == "refuse" ? QStringLiteral("8035") : QStringLiteral("0000");
        QString fields = QStringLiteral("SUC:'00',MSG:'정상승인',RQ02:'T1234',RQ04:'01012345678',RS04:'") + code +
                         QStringLiteral("',RS05:'026',RS07:'2612121030',RS09:'123456789',RS12:'신한카드',RS13:"
                                        "'99887766',RS14:'신한',RS17:'감사합니다'");
        if (mode == "approve" && arg == "dirty")
            fields = QStringLiteral("SUC:'00',MSG:'정상승인',RQ02:'T1234',RQ04:'01012345678',RS04:'0000',RS05:'026',"
                                    "RS07:'2612121030',RS09:'") +
                     kDirtyAuthNo + QStringLiteral("',RS12:'신한카드',RS13:'") + kLongMerchantNo +
                     QStringLiteral("',RS14:'") + kDirtyName + QStringLiteral("',RS17:'감사합니다'");
        const QString text =
            arg == "bare" ? fields : QStringLiteral("jsonp12345678983543344({") + fields + QStringLiteral("})");
        if (arg == "cp949") {
            platform::Cp949Codec codec;
            for (const QChar c : text) {
                const unsigned code949 = c.unicode() < 128 ? 0 : codec.encodeUnit(c.unicode());
                if (code949 == 0) {
                    body.append(static_cast<char>(c.unicode()));
                } else {
                    body.append(static_cast<char>(code949 >> 8));
                    body.append(static_cast<char>(code949 & 0xff));
                }
            }
        } else {
            body = text.toUtf8();
        }
    }
    const QByteArray reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\n\r\n" + body;
    if (answer(reply) && mode != "silent")
        closeClient();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    kind = argv[1];
    mode = argv[2];
    arg = argc > 3 ? argv[3] : "";

    return peer::serveStream([](peer::Connection& connection) {
        client = &connection;
        if (kind == "kicc") {
            const qsizetype end = connection.pending.indexOf("\r\n\r\n");
            if (end >= 0) {
                serveKicc(connection.pending.left(end + 4));
                connection.pending.clear();
            }
            return;
        }
        for (QByteArray line; peer::nextLine(connection, line);) {
            say("req " + line);
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (kind == "kis")
                serveKis(request);
            else if (kind == "smartro")
                serveSmartro(request);
            else
                servePad(request);
        }
    });
}
