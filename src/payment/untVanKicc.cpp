/*
 * Carries a card, cash receipt or cheque job to an HTTP agent and brings its answer back into the
 * job's global block. A job builds a caret-separated text from that block, posts it over a plain
 * TCP socket, splits the JSONP answer into global reply fields and copies out what the job needs.
 * Those fields are shared by the three jobs, so an answer must be used before the next one is
 * parsed. Result 1 needs both SUC "00" and RS04 "0000". A failure before the request is written
 * counts as unreachable, a later one as an unknown outcome.
 */
#include "payment/untVanKicc.h"

#include "foundation/untStrings.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/Cp949.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTcpSocket>

#include <array>

namespace {

const QString kKiccAgent = QStringLiteral("KICC");

// A field of a request, trimmed; a character that would shift the fields or break the request
// line marks the request bad.
QString field(const QString& value, QString& bad)
{
    // Blanks at the ends are dropped before the test: " 1234 " passes as "1234", while "12 34" is
    // refused.
    const QString text = value.trimmed();
    for (const QChar c : text) {
        if (c == u'^' || c == u'&' || c == u'#' || c == u'%' || c == u' ' || c.unicode() < 32 || c.unicode() == 127) {
            // The first offending value stays when a later field is bad too. It holds at least the
            // offending character, so an empty `bad` means that the fields passed; callers must
            // hand it in empty.
            if (bad.isEmpty())
                bad = text;
            break;
        }
    }
    return text;
}

// The request text is put together first and thrown away here if one of its fields was bad, so no
// caller can send a half-valid request.
std::optional<QString> checked(const QString& text, const QString& bad)
{
    if (!bad.isEmpty())
        return std::nullopt;
    return text;
}

// The reply fields by their keys.
struct Key {
    const char* key;
    QString* field;
};
// The array size must equal the number of rows: a spare entry would hold null pointers, and
// ParseKiccReply writes through `field` without a test.
const std::array<Key, 37> kKeys{{
    {"SUC:", &gsKiccSuc},   {"MSG:", &gsKiccMsg},   {"RQ01:", &gsKiccRq01}, {"RQ02:", &gsKiccRq02},
    {"RQ03:", &gsKiccRq03}, {"RQ04:", &gsKiccRq04}, {"RQ05:", &gsKiccRq05}, {"RQ06:", &gsKiccRq06},
    {"RQ07:", &gsKiccRq07}, {"RQ08:", &gsKiccRq08}, {"RQ09:", &gsKiccRq09}, {"RQ10:", &gsKiccRq10},
    {"RQ11:", &gsKiccRq11}, {"RQ12:", &gsKiccRq12}, {"RQ13:", &gsKiccRq13}, {"RQ14:", &gsKiccRq14},
    {"RQ15:", &gsKiccRq15}, {"RS01:", &gsKiccRs01}, {"RS02:", &gsKiccRs02}, {"RS03:", &gsKiccRs03},
    {"RS04:", &gsKiccRs04}, {"RS05:", &gsKiccRs05}, {"RS06:", &gsKiccRs06}, {"RS07:", &gsKiccRs07},
    {"RS08:", &gsKiccRs08}, {"RS09:", &gsKiccRs09}, {"RS10:", &gsKiccRs10}, {"RS11:", &gsKiccRs11},
    {"RS12:", &gsKiccRs12}, {"RS13:", &gsKiccRs13}, {"RS14:", &gsKiccRs14}, {"RS15:", &gsKiccRs15},
    {"RS16:", &gsKiccRs16}, {"RS17:", &gsKiccRs17}, {"RS18:", &gsKiccRs18}, {"RS19:", &gsKiccRs19},
    {"RS20:", &gsKiccRs20},
}};

// At most this many comma-separated parts of an answer are looked at.
constexpr int kMaxParts = 200;

// UTF-8 is tried first because Korean text in code page 949 is rarely valid UTF-8, so a decoding
// error is a good sign of the other encoding. Stateless makes a character cut off at the end count
// as an error too.
QString bodyText(const QByteArray& body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return platform::cp949ToText(body);
}

// Returns true once `done` holds, false on time-out. `done` is called repeatedly and may have side
// effects, as when KiccPost collects bytes in it. An installed waitForDevice takes over the whole
// wait; otherwise the socket is driven here by its blocking calls.
bool wait(QTcpSocket& socket, const std::function<bool()>& done, int timeoutMs)
{
    if (payment::waitForDevice)
        return payment::waitForDevice(done, timeoutMs);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        // Short slices let `done` be asked again often: with 120 ms left the wait is at most 50,
        // with 30 left at most 30.
        const int slice = static_cast<int>(qMin<qint64>(left, 50));
        if (socket.state() == QAbstractSocket::ConnectedState) {
            // Unsent request bytes go out before an answer is waited for.
            if (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(slice);
            else
                socket.waitForReadyRead(slice);
        } else if (socket.state() == QAbstractSocket::UnconnectedState) {
            // A closed socket makes no more progress, so `done` decides now instead of the clock
            // running down.
            return done();
        } else {
            socket.waitForConnected(slice);
        }
    }
    return true;
}

// Where the body starts and how long it is, once the header is in: -1 while it is not; the
// length is -1 without a Content-Length (the body ends with the connection).
struct Head {
    qsizetype bodyStart = -1;
    qint64 length = -1;
};

Head readHead(const QByteArray& bytes)
{
    Head head;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    // Skips the four bytes of the blank line: a header ending at offset 120 puts the body at 124.
    head.bodyStart = end + 4;
    for (const QByteArray& line : bytes.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splitting at the line feed leaves a carriage return on the line, which trimming the
        // value removes: "Content-Length: 57\r" gives 57. The name is compared in lower case
        // because HTTP header names ignore case.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qint64 n = line.mid(colon + 1).trimmed().toLongLong(&ok);
            // An unreadable or negative length is passed over, so the body then runs to the end of
            // the connection unless another such header is valid.
            if (ok && n >= 0)
                head.length = n;
        }
    }
    return head;
}

// Job 0 is the card, 1 the cash receipt, any other value the cheque. The messages in `m` are
// written even though `m` is const, because its members refer to the texts of the job's block.
int runJob(int job)
{
    const VanMessages m = job == 0 ? VanCardMessages() : job == 1 ? VanMoneyMessages() : VanSupyoMessages();
    QString bad;
    if (job == 1)
        giSetVanMoneyNo.clear();  // the agent reads the number itself and returns it
    const std::optional<QString> text = job == 0   ? KiccCardRequest(bad)
                                        : job == 1 ? KiccMoneyRequest(bad)
                                                   : KiccSupyoRequest(bad);
    // Nothing has been sent yet, so a plain refusal is enough. The message gets a shortened value,
    // the journal the whole one.
    if (!text) {
        m.msg1 = QStringLiteral("?");
        m.msg2 = QStringLiteral("* 요청값 오류");
        m.msg3 = StrLeftH(bad, 20);
        VanJournal(kKiccAgent + QStringLiteral(": 요청값 오류, 보내지 않음 [") + bad + u']');
        return 2;
    }
    const int configured = platform::agentPort(kKiccAgent);
    const KiccExchange answer = KiccPost(gsKiccAgentIp, configured > 0 ? configured : giKiccAgentPort, *text);
    // The request was not written in this case, so the agent cannot have carried out the job. With
    // Lost it may have, hence the different report below.
    if (answer.call == VanCall::Unreachable)
        return VanAgentUnreachable(m, kKiccAgent);
    if (answer.call == VanCall::Lost)
        return VanOutcomeUnknown(m, kKiccAgent, {}, answer.why);

    int result = 2;
    // The call also fills the gsKicc fields read below, so it must come first. A missing SUC gives
    // an empty text and ends here as well.
    if (ParseKiccReply(answer.body) != QStringLiteral("00")) {
        m.msg1 = QStringLiteral("?");
        m.msg2 = QStringLiteral("알수없는오류");
        m.msg3.clear();
        return result;
    }
    m.msg1 = gsKiccRs04;
    m.msg2 = gsKiccMsg;
    m.msg3 = gsKiccRs17;
    // The messages are already set, so a refusal shows the agent's own words while the job's other
    // values stay as they were. A cheque takes over nothing beyond these messages.
    if (gsKiccRs04 != QStringLiteral("0000"))
        return result;
    result = 1;
    if (job == 0) {
        giSetVanCardDanID = gsKiccRq02;
        giSetVanCardBalName = gsKiccRs12;
        giSetVanCardComNo = gsKiccRs05;
        giSetVanCardComName = gsKiccRs14;
        giSetVanCardNo = gsKiccRq04;
        giSetVanCardGamyNo = gsKiccRs13;
        giSetVanCardCmitNo = gsKiccRs09;
        // A reply time of 240131093015 would be kept as 240131.
        giSetVanCardCmitDate = StrLeft(gsKiccRs07, 6);
    } else if (job == 1) {
        giSetVanMoneyDanID = gsKiccRq02;
        // The number was cleared before the request, so RQ04 supplies it unless something filled
        // it during the wait.
        if (giSetVanMoneyNo.isEmpty())
            giSetVanMoneyNo = gsKiccRq04;
        giSetVanMoneyCmitNo = gsKiccRs09;
        giSetVanMoneyCmitDate = StrLeft(gsKiccRs07, 6);
    }
    return result;
}

}  // namespace

QString KiccPathPrefix() { return QStringLiteral("/?callback=jsonp12345678983543344&REQ="); }

// Approval and cancellation keep the same field positions. Counted from 0, the amount is field 2,
// the instalment 3, the "30" 11 and the VAT 12. A cancellation fills 4 and 5 with the original
// date and number, which an approval leaves empty, so the carets before `tail` must stay at five
// in both.
std::optional<QString> KiccCardRequest(QString& bad)
{
    const bool cancel = giSetVanCardExecute != 0;
    const QString amount = VanWonText(giSetVanCardHab, cancel);
    const QString vat = VanWonText(giSetVanCardBuga, cancel);
    const QString halbu = VanTwoDigits(giSetVanCardHalbu);
    const QString tail = QStringLiteral("^^^30^M") + vat + QStringLiteral("^^");
    if (!cancel)
        return checked(QStringLiteral("D1^^") + amount + u'^' + halbu + QStringLiteral("^^^^^") + tail, bad);
    // Trimming comes first so that trailing blanks do not use up the six characters: "20240131 "
    // gives "240131".
    const QString date = field(StrRight(giSetVanCardOrgCmitDate.trimmed(), 6), bad);
    const QString no = field(giSetVanCardOrgCmitNo, bad);
    return checked(
        QStringLiteral("D4^^") + amount + u'^' + halbu + u'^' + date + u'^' + no + QStringLiteral("^^^") + tail, bad);
}

// Six carets stand between the amount and `tail` in both forms, which keeps "30" in field 11 and
// puts a cancellation's date and number in 4 and 5.
std::optional<QString> KiccMoneyRequest(QString& bad)
{
    const bool cancel = giSetVanMoneyExecute != 0;
    const QString kind = VanTwoDigits(giSetVanMoneySaupChk);
    const QString amount = VanWonText(giSetVanMoneyHab, cancel);
    const QString tail = QStringLiteral("^^^30^M") + VanWonText(giSetVanMoneyBuga, cancel);
    if (!cancel)
        return checked(QStringLiteral("B1^") + kind + u'^' + amount + QStringLiteral("^^^^^^") + tail, bad);
    const QString date = field(StrRight(giSetVanMoneyOrgCmitDate.trimmed(), 6), bad);
    const QString no = field(giSetVanMoneyOrgCmitNo, bad);
    return checked(QStringLiteral("B2^") + kind + u'^' + amount + QStringLiteral("^^") + date + u'^' + no +
                       QStringLiteral("^^^") + tail,
                   bad);
}

std::optional<QString> KiccSupyoRequest(QString& bad)
{
    static const std::array<std::pair<const char*, const char*>, 4> kinds{
        {{"100000", "13"}, {"300000", "14"}, {"500000", "15"}, {"1000000", "16"}}};
    // Guards the index below. Kind 3 gives "500000" and "15"; a kind outside 1 to 4 leaves both
    // fields empty but keeps their carets, so the later fields do not move.
    const bool known = giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4;
    const QString face = known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].first) : QString();
    const QString code = known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].second) : QString();
    const QString date = field(giSetVanSupyoDate, bad);
    const QString no = field(giSetVanSupyoNo, bad);
    // The fifteen carets put the cheque number in field 19, counted from 0, with the date in 4.
    return checked(QStringLiteral("C1^^") + face + u'^' + code + u'^' + date + QString(15, u'^') + no, bad);
}

QString ParseKiccReply(const QString& reply)
{
    // Clearing comes before any return, so an empty or partial answer cannot show values of the
    // previous job.
    for (const Key& k : kKeys)
        k.field->clear();
    QString text = reply;
    // For x({SUC:'00',RS04:'0000'}) the two cuts leave SUC:'00',RS04:'0000'. The callback name is
    // not compared, and a text without the wrapper is split as it stands.
    const qsizetype open = text.indexOf(QStringLiteral("({"));
    if (open >= 0)
        text = text.mid(open + 2);
    if (text.endsWith(QStringLiteral("})")))
        text.chop(2);
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(u',');
    if (parts.size() > kMaxParts)
        parts.resize(kMaxParts);
    for (QString part : parts) {
        // Quotes go before the search, so that 'SUC':'00' becomes SUC:00 and matches the key with
        // its colon.
        part.remove(u'\'');
        for (const Key& k : kKeys) {
            const QString key = QLatin1String(k.key);
            // The key may stand anywhere in the part, so blanks before it do no harm. If a key
            // comes twice, the later value replaces the earlier one.
            const qsizetype at = part.indexOf(key);
            if (at >= 0)
                *k.field = VanAnswerField(kKiccAgent, key.chopped(1), part.mid(at + key.size())).trimmed();
        }
    }
    return gsKiccSuc;
}

KiccExchange KiccPost(const QString& host, int port, const QString& requestText)
{
    KiccExchange out;
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    // Either state ends the wait: after connectToHost, being unconnected means that the attempt
    // has failed.
    const bool settled = wait(
        socket,
        [&socket] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        },
        kiccTimeoutMs);
    if (!settled || socket.state() != QAbstractSocket::ConnectedState) {
        out.call = VanCall::Unreachable;
        out.why = settled ? socket.errorString() : QStringLiteral("connection time-out");
        socket.abort();
        return out;
    }
    // The request text goes as it is: the agent reads the carets literally.
    const QByteArray request = "POST " + KiccPathPrefix().toLatin1() + requestText.toUtf8() +
                               " HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port) +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // From here on the agent may act on the job, so a failure is reported as Lost and no longer as
    // Unreachable.
    socket.write(request);
    QByteArray bytes;
    Head head;
    const auto complete = [&] {
        bytes += socket.readAll();
        if (head.bodyStart < 0)
            head = readHead(bytes);
        // With a body starting at 124 and a length of 57, the answer is complete at 181 bytes.
        // Without a length, the closing of the connection ends it.
        if (head.bodyStart >= 0 && head.length >= 0 && bytes.size() - head.bodyStart >= head.length)
            return true;
        return socket.state() == QAbstractSocket::UnconnectedState;
    };
    const bool arrived = wait(socket, complete, kiccTimeoutMs);
    // Picks up bytes that came after the last look, then tries the header again if it was still
    // open.
    bytes += socket.readAll();
    socket.abort();
    if (head.bodyStart < 0)
        head = readHead(bytes);
    // An answer counts when it came in time, has a whole HTTP header and is not shorter than its
    // stated length.
    if (!arrived || head.bodyStart < 0 || !bytes.startsWith("HTTP/") ||
        (head.length >= 0 && bytes.size() - head.bodyStart < head.length)) {
        out.call = VanCall::Lost;
        out.why = !arrived ? QStringLiteral("no answer in time") : QStringLiteral("answer cut off");
        return out;
    }
    QByteArray body = bytes.mid(head.bodyStart);
    // Bytes past the stated length do not belong to the answer.
    if (head.length >= 0)
        body.truncate(head.length);
    out.body = bodyText(body);
    return out;
}

// The events go unused: a job takes its input from the global block and its waiting goes through
// `wait`.
int KiccVanAdapter::card(const VanJobEvents&) { return CardCmitExecute_KiCC(); }
int KiccVanAdapter::cashReceipt(const VanJobEvents&) { return MoneyCmitExecute_KiCC(); }
int KiccVanAdapter::cheque(const VanJobEvents&) { return SupyoCmitExecute_KiCC(); }

int KiccVanAdapter::CardCmitExecute_KiCC() { return runJob(0); }
int KiccVanAdapter::MoneyCmitExecute_KiCC() { return runJob(1); }
int KiccVanAdapter::SupyoCmitExecute_KiCC() { return runJob(2); }
