// A simulated NiCE terminal agent, for the NiCE job tests (docs/agents/nice.md).
//
//   peer_nice_agent <mode> [n]
//       listens on a free loopback TCP port, prints "port <number>" and answers requests until
//       stdin closes. Every request is reported on stdout as "auth <MsgType> <length>" or
//       "ability <text>". Replies are built on the program's own record layouts. Modes:
//         approve      reply code "0000" with the message type of the request (KakaoPay: "8042")
//         dirty        as approve, but the approval number holds a control code (U+001F) and
//                      the acquirer's name an ESC (a zero byte would end the reply)
//         viacard      as approve, but a KakaoPay is answered as charged to a card ("1010")
//         refuse       reply code "8001" "한도초과"
//         packf        a reply whose PackType_001 is "F"
//         env          result -1
//         fail         result 0, "E0000012통신장애"
//         delay <ms>   waits ms, then as approve
//         silent       never answers
//         garbage      answers a line that is not the framing's
//         drop         closes the connection instead of answering
//       A ZeroPay cancel ("8051") is answered only when it names an approval of this run by its
//       number and date and sends the barcode that approval was made with (none when the
//       terminal read the customer's code): else "8101" "원거래없음" or "8102" "바코드불일치".

#include "LinePeer.h"
#include "payment/untNice.h"
#include "payment/untVanCommons.h"
#include "platform/Cp949.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>

namespace {

// The approval message: approval number (12), date (6), 6 blanks, card number (12).
const QString kAuthMessage = QStringLiteral("30012345    261212      942012******");
// KakaoPay's cut: approval number (10) and date (8).
const QString kKakaoMessage = QStringLiteral("K300123456202612120000");

// A refusal of the agent's own: code and message.
struct Refusal {
    QString code, message;
};

QString reply(const QString& type, const std::string& mode, const Refusal& own = {})
{
    NiceRecord v{{QStringLiteral("MsgType_004"), type},
                 {QStringLiteral("SiteID_010"), QStringLiteral("DAN0000001")},
                 {QStringLiteral("PackType_001"), mode == "packf" ? QStringLiteral("F") : QStringLiteral("S")}};
    const bool refused = mode == "refuse" || !own.code.isEmpty();
    const QString code = !own.code.isEmpty() ? own.code : refused ? QStringLiteral("8001") : QStringLiteral("0000");
    const QString approval = mode == "dirty"
                                 ? QStringLiteral("3001") + QChar(0x1F) + kAuthMessage.mid(4, 4) + kAuthMessage.mid(9)
                                 : kAuthMessage;
    const QString message = !own.message.isEmpty() ? own.message : refused ? QStringLiteral("한도초과") : approval;
    v.insert(QStringLiteral("RepCode_004"), code);
    v.insert(QStringLiteral("RepMsg_036"), message);
    v.insert(QStringLiteral("PrintMsg1_028"), refused ? QString() : QStringLiteral("정상승인"));
    v.insert(QStringLiteral("PrintMsg2_028"), QStringLiteral("감사합니다"));
    v.insert(QStringLiteral("cr_001"), QStringLiteral("\r"));
    if (type == QStringLiteral("1010") || type == QStringLiteral("1050")) {
        v.insert(QStringLiteral("ShopNo_015"), QStringLiteral("701234567"));
        v.insert(QStringLiteral("IssName_020"), QStringLiteral("신한카드"));
        v.insert(QStringLiteral("Buycode_004"), QStringLiteral("0101"));
        v.insert(QStringLiteral("BuyName_020"), mode == "dirty"
                                                    ? QStringLiteral("신한") + QChar(0x1B) + QStringLiteral("p카드")
                                                    : QStringLiteral("신한"));
        v.insert(QStringLiteral("AddInfo2_064"), QStringLiteral("KQ01281234567890123456"));
        return NiceReplyText(CreditAuthResBody(), v);
    }
    if (type == QStringLiteral("8042")) {
        v.insert(QStringLiteral("Reply_004"), code);
        v.insert(QStringLiteral("Message_036"), refused ? message : kKakaoMessage);
        v.insert(QStringLiteral("Issuer_020"), QStringLiteral("카카오페이"));
        v.insert(QStringLiteral("AcquierCd_004"), QStringLiteral("0901"));
        v.insert(QStringLiteral("Acquier_020"), QStringLiteral("카카오"));
        v.insert(QStringLiteral("Notification_050"), QStringLiteral("카카오페이 승인"));
        v.insert(QStringLiteral("BarcodeData_037"), QStringLiteral("281234567890123456"));
        return NiceReplyText(KakaoAuthResBody(), v);
    }
    if (type.startsWith(QStringLiteral("805"))) {
        v.insert(QStringLiteral("MerchantNo_015"), QStringLiteral("ZP0001"));
        v.insert(QStringLiteral("IssuerNm_020"), QStringLiteral("제로페이"));
        v.insert(QStringLiteral("AcquierCd_004"), QStringLiteral("0701"));
        v.insert(QStringLiteral("AcquierNm_020"), QStringLiteral("제로"));
        return NiceReplyText(ZeroAuthResBody(), v);
    }
    if (type.startsWith(QStringLiteral("50"))) {
        v.insert(QStringLiteral("PrintCardNo_020"), QStringLiteral("010****5678"));
        return NiceReplyText(CashAuthResBody(), v);
    }
    if (type == QStringLiteral("6080")) {
        v.insert(QStringLiteral("RepMsg_036"), refused ? message : QStringLiteral("정상수표"));
        return NiceReplyText(CheckAuthResBody(), v);
    }
    v.insert(QStringLiteral("RepMsg_036"), refused ? message : QStringLiteral("다운로드 완료"));
    v.insert(QStringLiteral("ShopName_030"), QStringLiteral("행복마트"));
    return NiceReplyText(SiteDownResBody(), v);
}

// A request field by name: the columns after the common header (38) and the fields before it.
QString requestField(const QString& request, const QStringList& fields, const QString& name)
{
    int column = 38;
    for (const QString& f : fields) {
        const int width = NiceFieldWidth(f);
        if (f == name)
            return request.mid(column, width);
        column += width;
    }
    return {};
}

const QStringList kZeroRequest = {QStringLiteral("Wcc_001"),         QStringLiteral("Track2Data_100"),
                                  QStringLiteral("PaymentType_003"), QStringLiteral("Amount_012"),
                                  QStringLiteral("Tax_012"),         QStringLiteral("Service_012"),
                                  QStringLiteral("TransDate_006"),   QStringLiteral("Authority_012")};

// The ZeroPay approvals of this run: approval number and date -> the barcode sent ("" read at
// the terminal).
QHash<QString, QString> zeroApprovals;

// A ZeroPay request: an approval is recorded, a cancel checked against the approvals.
Refusal zeroPay(const QString& type, const QString& request)
{
    const QString barcode = requestField(request, kZeroRequest, QStringLiteral("Track2Data_100")).trimmed();
    if (type == QStringLiteral("8050")) {
        zeroApprovals.insert(kAuthMessage.left(12).trimmed() + u'/' + kAuthMessage.mid(12, 6), barcode);
        return {};
    }
    const QString original = requestField(request, kZeroRequest, QStringLiteral("Authority_012")).trimmed() + u'/' +
                             requestField(request, kZeroRequest, QStringLiteral("TransDate_006"));
    if (!zeroApprovals.contains(original))
        return {QStringLiteral("8101"), QStringLiteral("원거래없음")};
    if (zeroApprovals.value(original) != barcode)
        return {QStringLiteral("8102"), QStringLiteral("바코드불일치")};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 0;

    return peer::serve([&](const QJsonObject& request) {
        const QString call = request.value(QStringLiteral("call")).toString();
        const QByteArray bytes = QByteArray::fromBase64(request.value(QStringLiteral("request")).toString().toLatin1());
        const QString text = platform::cp949ToText(bytes);
        peer::Reply r;
        if (call == QStringLiteral("auth")) {
            peer::say("auth " + bytes.left(4) + ' ' + QByteArray::number(bytes.size()));
        } else {
            peer::say("ability " + text.trimmed().toUtf8());
        }
        if (mode == "delay")
            r.delayMs = delayMs;
        if (mode == "silent")
            r.kind = peer::Reply::Silent;
        if (mode == "garbage")
            r.kind = peer::Reply::Garbage;
        if (mode == "drop")
            r.kind = peer::Reply::Drop;
        int rc = 1;
        QString answer;
        if (mode == "env") {
            rc = -1;
        } else if (mode == "fail") {
            rc = 0;
            answer = QStringLiteral("E0000012통신장애");
        } else if (call == QStringLiteral("ability")) {
            if (text.startsWith(QStringLiteral("PC")))
                answer = QStringLiteral("PC0011") + QStringLiteral("01012345678");
            else
                answer = text.trimmed() + QStringLiteral(" OK");
        } else {
            QString type = QString::fromLatin1(bytes.left(4));
            if (type == QStringLiteral("8040") || type == QStringLiteral("8041"))
                type = mode == "viacard" ? QStringLiteral("1010") : QStringLiteral("8042");
            const Refusal own =
                type.startsWith(QStringLiteral("805")) && mode == "approve" ? zeroPay(type, text) : Refusal{};
            answer = reply(type, mode, own);
        }
        r.answer = {{QStringLiteral("rc"), rc},
                    {QStringLiteral("reply"), QString::fromLatin1(StrToAnsiFixed(answer).toBase64())}};
        return r;
    });
}
