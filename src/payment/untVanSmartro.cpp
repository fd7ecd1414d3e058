/*
 * Runs card, cash-receipt and cheque jobs against the SMARTRO agent. A job method picks the job
 * code, fills the numbered request fields from the giSetVan globals and calls sendAndWait, which
 * blocks while the client sends the request and turns the agent's answer lines into callbacks. The
 * completion handler copies response fields into the job's messages and globals and sets result_
 * to 1 for reply code "00" or 2 for another code. gsVcatReplyMark links the two sides: a handler
 * leaves its code there, and sendAndWait and the KakaoPay steps decide from it. As this state is
 * global, one job must end before the next starts.
 */
#include "payment/untVanSmartro.h"

#include "foundation/untStrings.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonValue>
#include <QThread>

#include <array>
#include <utility>

namespace {

const QString kSmartroAgent = QStringLiteral("SMARTRO");
// The agent's own time limit of every request, in seconds.
constexpr int kVcatTimeout = 30;
// Progress events taken for one request at most: an agent that keeps reporting progress ends.
constexpr int kMaxEvents = 100;

int smartroPort()
{
    // agentPort gives 0 for a missing or unusable setting, and the built-in port then takes over.
    const int port = platform::agentPort(kSmartroAgent);
    return port > 0 ? port : giSmartroAgentPort;
}

// Blank-padded or cut to n characters.
QString fixed(const QString& text, int n) { return text.leftJustified(n, u' ', true); }

// Builds field 10 of a ZeroPay request. A cancel carries the last six characters of the original
// date and the original approval number; an approval carries the bar code without dashes. For
// example "3-12-34" becomes "86025ZERO31234", while "1-12-34" becomes "86029ZEROB11234".
QString ZeroPayField10(bool cancel)
{
    if (cancel)
        return QStringLiteral("86020ZERO") + StrRight(giSetVanCardOrgCmitDate, 6) + giSetVanCardOrgCmitNo;
    QString bar = giSetVanKakaoZeroBar;
    // The "3-" test has to come before the dashes are removed; afterwards the prefix could not be
    // told from a bar code that merely starts with 3.
    const bool three = bar.startsWith(QStringLiteral("3-"));
    bar.remove(u'-');
    return (three ? QStringLiteral("86025ZERO") : QStringLiteral("86029ZEROB")) + bar;
}

}  // namespace

QString VcatErrorText(const QString& code)
{
    // The codes are kept as text because they are compared with the decimal text of the exit code:
    // -30 arrives here as "-30". The texts are UTF-8, hence fromUtf8 below.
    static const std::array<std::pair<const char*, const char*>, 15> texts{{
        {"-3", "송신 DATA 전문구성실패"},
        {"-40", "IP입력값 실패"},
        {"-30", "서버 연결 실패"},
        {"-31", "DATA 전송 실패"},
        {"-10", "NAK수신"},
        {"-11", "FF수신"},
        {"-12", "ETX Check Fail"},
        {"-13", "STX Check Fail"},
        {"-9", "TimerOut"},
        {"-99", "정의되지 않은 오류"},
        {"-98", "서버응답값 오류"},
        {"-97", "전문수신 INDEX 오류"},
        {"-96", "메모리 호출 오류"},
        {"-95", "단말기 COM, TCP 선택오류"},
        {"-94", "전문데이터 입력 오류"},
    }};
    const QString trimmed = code.trimmed();
    for (const auto& [c, text] : texts)
        if (trimmed == QLatin1String(c))
            return QString::fromUtf8(text);
    return {};
}

// ---- The agent's control ----

SmartroAgentClient::SmartroAgentClient() : link_(payment::waitForDevice) {}

// Empties the request but not the last response. A job calls it before setting fields, since a
// field left from an earlier job, such as an original approval number in 12, would otherwise be
// sent again.
void SmartroAgentClient::InitData() { request_.clear(); }

// Setting an index twice keeps the later value, and the order of the calls does not matter,
// because the map is keyed by field number.
void SmartroAgentClient::SetTRData(int iIndex, const QString& szData) { request_.insert(iIndex, szData); }

// Field numbers become text keys, as JSON object keys must be strings: field 3 with "1000" is sent
// as "fields":{"3":"1000"}.
QJsonObject SmartroAgentClient::requestLine(const char* op, int iTimeout) const
{
    QJsonObject fields;
    for (auto it = request_.cbegin(); it != request_.cend(); ++it)
        fields.insert(QString::number(it.key()), it.value());
    return {{QStringLiteral("op"), QLatin1String(op)},
            {QStringLiteral("timeout"), iTimeout},
            {QStringLiteral("fields"), fields}};
}

namespace {

QMap<int, QString> readFields(const QJsonObject& answer)
{
    QMap<int, QString> out;
    const QJsonObject fields = answer.value(QStringLiteral("fields")).toObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        bool ok = false;
        const int n = it.key().toInt(&ok);
        // Keys that are not whole numbers are skipped. A value that is not a JSON string reads as
        // empty text, so a reply code sent as a bare number does not count as one.
        if (ok)
            out.insert(n, VanAnswerField(kSmartroAgent, it.key(), it.value().toString()));
    }
    return out;
}

}  // namespace

VanCall SmartroAgentClient::SendToVCat(const QString&, int nPort, int iTimeout, QString& why)
{
    // Clearing both results first keeps a request that fails from showing the fields or exit code
    // of the one before.
    response_.clear();
    exitCode_ = 0;
    // One deadline for the whole answer: an agent that keeps reporting progress does not hold
    // the card window beyond its own time limit.
    QElapsedTimer clock;
    // The clock starts before the send, so time spent there also comes off the answer time.
    clock.start();
    VanCall call = VanAgentSend(link_, nPort, requestLine("SendToVCat", iTimeout), why);
    for (int events = 0; call == VanCall::Answered; ++events) {
        // Each wait gets what is left of the total: with 35000 ms allowed and 12000 ms gone, the
        // next line may take 23000 ms at most.
        const qint64 left = smartroAnswerTimeoutMs - clock.elapsed();
        if (left <= 0) {
            why = QStringLiteral("no completion within %1 ms").arg(smartroAnswerTimeoutMs);
            call = VanCall::Lost;
            break;
        }
        QJsonObject line;
        call = VanAgentReceive(link_, static_cast<int>(left), line, why);
        if (call != VanCall::Answered)
            break;
        const QString event = line.value(QStringLiteral("event")).toString();
        if (event == QStringLiteral("OnTermComplete")) {
            link_.close();
            // The fields must be stored before the callback runs, because the completion handler
            // reads them through GetResDataCount.
            response_ = readFields(line);
            if (OnTermComplete)
                OnTermComplete();
            return call;
        }
        if (event == QStringLiteral("OnTermExit")) {
            link_.close();
            // A missing or non-integer code becomes -99, which has its own text in VcatErrorText.
            exitCode_ = line.value(QStringLiteral("code")).toInt(-99);
            if (OnTermExit)
                OnTermExit();
            // An abnormal end still counts as Answered: the agent did report an outcome, and the
            // handler has put its code in gsVcatReplyMark.
            return call;
        }
        // Events 0 to 99 are passed on, so 100 progress lines are accepted and the next one ends
        // the request as Lost. Completion and exit are tested earlier and are still accepted at
        // that point.
        if (event != QStringLiteral("OnRcvState") || events >= kMaxEvents) {
            why = QStringLiteral("agent answered garbage");
            call = VanCall::Lost;
            break;
        }
        if (OnRcvState)
            OnRcvState(line.value(QStringLiteral("type")).toString());
    }
    link_.close();
    return call;
}

// Reads a single answer line and raises no callbacks, so result_, the messages and gsVcatReplyMark
// of the job being built stay as they are. An answer other than OnTermComplete counts as failure.
int SmartroAgentClient::PosToVCATSndRcv(const QString&, int nPort, int iTimeout)
{
    response_.clear();
    QString why;
    VanCall call = VanAgentSend(link_, nPort, requestLine("PosToVCATSndRcv", iTimeout), why);
    QJsonObject line;
    if (call == VanCall::Answered)
        call = VanAgentReceive(link_, smartroAnswerTimeoutMs, line, why);
    link_.close();
    if (call != VanCall::Answered || line.value(QStringLiteral("event")).toString() != QStringLiteral("OnTermComplete"))
        return 0;
    response_ = readFields(line);
    return 1;
}

// A field the agent did not send comes back as an empty string, so callers can trim it without
// checking first.
QString SmartroAgentClient::GetResDataCount(int, int iType) const { return response_.value(iType); }

// Sends its own kind of request and leaves request_ and response_ alone, so it can run while a
// card request is half built. The output strings are written once an answer has arrived; an
// unreadable file, a failed exchange or an answer without a count returns 0.
int SmartroAgentClient::BmpToEncSign(const QString& ucaWorkKey, const QString& ucIndex, QString& ucpEncSignData,
                                     QString& ucpHashData, const QString& ucaBmpPath)
{
    QFile file(ucaBmpPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bmp = file.readAll();
    QString why;
    VanCall call = VanAgentSend(link_, smartroPort(),
                                QJsonObject{{QStringLiteral("op"), QStringLiteral("BmpToEncSign")},
                                            {QStringLiteral("workKey"), ucaWorkKey},
                                            {QStringLiteral("index"), ucIndex},
                                            {QStringLiteral("bmp"), QString::fromLatin1(bmp.toBase64())}},
                                why);
    QJsonObject answer;
    if (call == VanCall::Answered)
        call = VanAgentReceive(link_, smartroAnswerTimeoutMs, answer, why);
    link_.close();
    if (call != VanCall::Answered)
        return 0;
    ucpEncSignData = answer.value(QStringLiteral("encData")).toString();
    ucpHashData = answer.value(QStringLiteral("hash")).toString();
    return answer.value(QStringLiteral("count")).toInt(0);
}

// ---- The adapter ----

SmartroVanAdapter::SmartroVanAdapter()
{
    // The callbacks hold this. That stays valid because agent_ is a member and its AgentLink
    // cannot be copied, which also keeps the adapter from being copied or moved.
    agent_.OnRcvState = [this](const QString& type) { SmtSndRcvVCAT1RcvState(type); };
    agent_.OnTermComplete = [this] { SmtSndRcvVCAT1TermComplete(); };
    agent_.OnTermExit = [this] { SmtSndRcvVCAT1TermExit(); };
}

int SmartroVanAdapter::card(const VanJobEvents& events)
{
    // Stored before the job starts, since the progress handler uses these callbacks while the job
    // is still waiting inside sendAndWait.
    events_ = events;
    return CardCmitExecute_SMARTRO();
}

int SmartroVanAdapter::cashReceipt(const VanJobEvents& events)
{
    events_ = events;
    return MoneyCmitExecute_SMARTRO();
}

int SmartroVanAdapter::cheque(const VanJobEvents& events)
{
    events_ = events;
    return SupyoCmitExecute_SMARTRO();
}

// Follows job_, so a job has to set job_ before it sends; otherwise replies and errors would land
// in the messages of the previous kind of job.
VanMessages SmartroVanAdapter::messages() const
{
    return job_ == Job::Card ? VanCardMessages() : job_ == Job::Money ? VanMoneyMessages() : VanSupyoMessages();
}

// Sends the built request and makes sure that result_ and gsVcatReplyMark describe an outcome on
// return. When a handler has left a code, both stay as the handler set them; the other cases are
// filled in here.
void SmartroVanAdapter::sendAndWait()
{
    // Without this, a "00" left by the previous request would hide a completion that carries no
    // reply code.
    gsVcatReplyMark.clear();
    QString why;
    const VanCall call = agent_.SendToVCat(gsSmartroAgentIp, smartroPort(), kVcatTimeout, why);
    if (call == VanCall::Unreachable) {
        result_ = VanAgentUnreachable(messages(), kSmartroAgent);
        gsVcatReplyMark = QStringLiteral("-30");
    } else if (call == VanCall::Lost) {
        result_ = VanOutcomeUnknown(messages(), kSmartroAgent, QStringLiteral("-9"), gsVcatJobCode + u' ' + why);
        gsVcatReplyMark = QStringLiteral("-9");
    } else if (gsVcatReplyMark.isEmpty()) {
        // A completion without a reply code: the agent may have approved.
        result_ = VanOutcomeUnknown(messages(), kSmartroAgent, agent_.GetResDataCount(1, 18).trimmed(),
                                    gsVcatJobCode + QStringLiteral(" completion without a reply code"));
        gsVcatReplyMark = QStringLiteral("E");
    }
}

void SmartroVanAdapter::VcatFetchWorkKey()
{
    // The working key is asked for while a card request is being built: that request is kept.
    const QMap<int, QString> pending = agent_.fields();
    // pending is a copy, whereas fields() returns a reference to the live map; held as a reference
    // it would be emptied here.
    agent_.InitData();
    agent_.SetTRData(1, QStringLiteral("5201"));
    if (agent_.PosToVCATSndRcv(gsSmartroAgentIp, smartroPort(), kVcatTimeout) == 1) {
        const QString field25 = agent_.GetResDataCount(1, 25);
        // The two pieces adjoin: the key takes 16 characters from position 43, and 43 + 16 = 59 is
        // where the two-character index starts.
        gsVcatWorkKey = StrMidH(field25, 43, 16).trimmed();
        gsVcatKeyIndex = StrMidH(field25, 59, 2).trimmed();
    } else {
        // Emptying both parts makes a failed fetch visible to signatureFields, which tests for
        // empty values.
        gsVcatWorkKey.clear();
        gsVcatKeyIndex.clear();
    }
    agent_.setFields(pending);
}

// Called after the other fields are set and before the send. On false nothing has been sent for
// this step and the caller returns result_ as it stands: 0 in a plain card job, 2 after the first
// KakaoPay step.
bool SmartroVanAdapter::signatureFields()
{
    const VanSignChoice sign = ChooseVanSignature();
    if (sign.kind == VanSignChoice::None) {
        agent_.SetTRData(9, QStringLiteral("1"));
        return true;
    }
    if (sign.kind == VanSignChoice::Terminal) {
        agent_.SetTRData(9, QStringLiteral("2"));
        return true;
    }
    // A key pair fetched earlier is used again, also by later jobs, as long as neither part is
    // empty. The second test below catches a fetch that failed.
    if (gsVcatWorkKey.isEmpty() || gsVcatKeyIndex.isEmpty())
        VcatFetchWorkKey();
    if (gsVcatWorkKey.isEmpty() || gsVcatKeyIndex.isEmpty()) {
        VanShowError(QStringLiteral("* 워킹키&인덱스받기 오류 발생 !"));
        VanJournal(kSmartroAgent + QStringLiteral(": ") + gsVcatJobCode + QStringLiteral(" 워킹키 없음, 보내지 않음"));
        return false;
    }
    QString encrypted, hash;
    if (agent_.BmpToEncSign(gsVcatWorkKey, gsVcatKeyIndex, encrypted, hash, sign.file) < 1) {
        VanShowError(QStringLiteral("* 서명 암호화 오류 발생 !"));
        VanJournal(kSmartroAgent + QStringLiteral(": ") + gsVcatJobCode +
                   QStringLiteral(" 서명 암호화 실패, 보내지 않음"));
        return false;
    }
    agent_.SetTRData(9, QStringLiteral("4"));
    agent_.SetTRData(68, encrypted);
    agent_.SetTRData(69, hash);
    return true;
}

// Handles approvals and cancels of plain cards and ZeroPay, and KakaoPay cancels, each with one
// request. A KakaoPay approval needs two and goes to kakaoApproval. The result stays 0 if the job
// stops before sending.
int SmartroVanAdapter::CardCmitExecute_SMARTRO()
{
    job_ = Job::Card;
    result_ = 0;
    const bool cancel = giSetVanCardExecute != 0;
    if (giSetVanKaKaoZero == 1 && !cancel)
        return kakaoApproval();
    gsVcatJobCode = cancel ? QStringLiteral("210101") : QStringLiteral("010101");
    agent_.InitData();
    if (giSetVanKaKaoZero == 1) {
        agent_.SetTRData(1, QStringLiteral("4201"));
        agent_.SetTRData(2, QStringLiteral("02"));
        agent_.SetTRData(3, VanWonText(giSetVanCardHab, true));
        agent_.SetTRData(4, VanWonText(giSetVanCardBuga, true));
        agent_.SetTRData(12, giSetVanCardOrgCmitNo);
        agent_.SetTRData(13, StrRight(giSetVanCardOrgCmitDate, 8));
        agent_.SetTRData(70, u'B' + giSetVanKakaoZeroBar);
        agent_.SetTRData(10, QStringLiteral("84012KAKAOREQ004") + giSetVanKakaoZeroSelt);
    } else {
        agent_.SetTRData(1, cancel ? QStringLiteral("2101") : QStringLiteral("0101"));
        if (giSetVanKaKaoZero == 2) {
            agent_.SetTRData(2, QStringLiteral("55"));
            agent_.SetTRData(10, ZeroPayField10(cancel));
        } else {
            agent_.SetTRData(2, QStringLiteral("01"));
        }
        agent_.SetTRData(3, VanWonText(giSetVanCardHab, cancel));
        agent_.SetTRData(4, VanWonText(giSetVanCardBuga, cancel));
        // An approval sends fields 12 and 13 as empty text rather than leaving them out.
        agent_.SetTRData(12, cancel ? giSetVanCardOrgCmitNo : QString());
        agent_.SetTRData(13, cancel ? StrRight(giSetVanCardOrgCmitDate, 8) : QString());
    }
    agent_.SetTRData(6, VanTwoDigits(giSetVanCardHalbu));
    agent_.SetTRData(5, QStringLiteral("0"));
    if (!signatureFields())
        return result_;
    sendAndWait();
    return result_;
}

// Approves in two requests. The first sends the bar code and amount; its field 20 returns the
// payment kind, the discount and data that the second request must send back, together with the
// first approval number. The signature belongs to the second request.
int SmartroVanAdapter::kakaoApproval()
{
    gsVcatJobCode = QStringLiteral("010101");
    agent_.InitData();
    agent_.SetTRData(1, QStringLiteral("4101"));
    agent_.SetTRData(2, QStringLiteral("02"));
    agent_.SetTRData(6, VanTwoDigits(giSetVanCardHalbu));
    agent_.SetTRData(3, VanWonText(giSetVanCardHab, false));
    agent_.SetTRData(4, VanWonText(giSetVanCardBuga, false));
    agent_.SetTRData(5, QStringLiteral("0"));
    agent_.SetTRData(70, u'B' + giSetVanKakaoZeroBar);
    // The three digits after 84 equal the length of what follows them: KAKAOREQ001 has 11
    // characters and the zero-padded amount 12, giving 023. An amount of 5000 is written
    // 000000005000.
    agent_.SetTRData(10, QStringLiteral("84023KAKAOREQ001") +
                             QStringLiteral("%1").arg(giSetVanCardHab.wholePart(), 12, 10, QChar(u'0')));
    sendAndWait();
    // The completion handler sets 1 for a "00" here as well, but the payment is not complete until
    // the second step, so the result goes back to 2 until then.
    result_ = 2;
    if (gsVcatReplyMark != QStringLiteral("00"))
        return result_;

    // A pause hook, when set, replaces the sleep; without one this thread blocks for the whole
    // pause.
    if (gVanAgentHooks.pause)
        gVanAgentHooks.pause(smartroKakaoPauseMs);
    else
        QThread::msleep(static_cast<unsigned long>(smartroKakaoPauseMs));
    giSetVanCardCmitNo = gsVcatCmitNo;
    giSetVanCardMsg3 = gsVcatMsg3;
    // The pieces of field 20 lie end to end: 12 + 1 = 13, 13 + 12 = 25, 25 + 37 = 62. Changing one
    // width means moving every start after it. They are taken now because the second completion
    // overwrites gsVcatMsg3.
    giSetVanKakaoZeroSelt = StrMid(gsVcatMsg3, 12, 1);
    giSetVanKakaoZeroDc = StrToCur(StrMid(gsVcatMsg3, 13, 12));
    gsVcatKakaoData1 = StrMid(gsVcatMsg3, 25, 37);
    gsVcatKakaoData2 = StrMid(gsVcatMsg3, 62, 16);

    gsVcatJobCode = QStringLiteral("010101");
    agent_.InitData();
    agent_.SetTRData(1, QStringLiteral("4101"));
    agent_.SetTRData(2, QStringLiteral("02"));
    agent_.SetTRData(3, VanWonText(giSetVanCardHab, false));
    agent_.SetTRData(4, VanWonText(giSetVanCardBuga, false));
    agent_.SetTRData(70, u'B' + giSetVanKakaoZeroBar);
    // Field 20 was trimmed on arrival, so its last piece may have lost trailing blanks; fixed
    // restores the widths that the declared length counts on. For "C" that is 11 + 12 + 37 + 16 +
    // 12 = 88, for "M" 11 + 12 + 12 + 12 = 47.
    if (giSetVanKakaoZeroSelt == QStringLiteral("C"))
        agent_.SetTRData(10, QStringLiteral("84088KAKAOREQ002000000000000") + fixed(gsVcatKakaoData1, 37) +
                                 fixed(gsVcatKakaoData2, 16) + fixed(giSetVanCardCmitNo, 12));
    else if (giSetVanKakaoZeroSelt == QStringLiteral("M"))
        agent_.SetTRData(10, QStringLiteral("84047KAKAOREQ003000000000000") + fixed(giSetVanCardCmitNo, 12) +
                                 QStringLiteral("000000000000"));
    agent_.SetTRData(6, VanTwoDigits(giSetVanCardHalbu));
    agent_.SetTRData(5, QStringLiteral("0"));
    if (!signatureFields()) {
        // The first step is already approved at this point, so its approval number is written to
        // the journal.
        VanJournal(kSmartroAgent + QStringLiteral(": 카카오 1단계 승인 ") + giSetVanCardCmitNo +
                   QStringLiteral(" 후 2단계 보내지 않음"));
        return result_;
    }
    sendAndWait();
    return result_;
}

int SmartroVanAdapter::MoneyCmitExecute_SMARTRO()
{
    job_ = Job::Money;
    result_ = 0;
    const bool cancel = giSetVanMoneyExecute != 0;
    gsVcatJobCode = cancel ? QStringLiteral("210102") : QStringLiteral("010102");
    agent_.InitData();
    // With a number already entered, the request carries it in field 68 and uses codes 0111 or
    // 2111. Without one, 0101 or 2101 is sent, and the completion handler takes the number from
    // response field 3.
    if (!giSetVanMoneyNo.isEmpty()) {
        agent_.SetTRData(1, cancel ? QStringLiteral("2111") : QStringLiteral("0111"));
        agent_.SetTRData(2, QStringLiteral("02"));
        agent_.SetTRData(9, QStringLiteral("3"));
        agent_.SetTRData(68, giSetVanMoneyNo);
    } else {
        agent_.SetTRData(1, cancel ? QStringLiteral("2101") : QStringLiteral("0101"));
        agent_.SetTRData(2, QStringLiteral("02"));
        agent_.SetTRData(9, QStringLiteral("1"));
    }
    agent_.SetTRData(3, VanWonText(giSetVanMoneyHab, cancel));
    agent_.SetTRData(4, VanWonText(giSetVanMoneyBuga, cancel));
    if (cancel) {
        // The cancel reason is counted from 0 in the global and from 1 in the request, so 0 is
        // sent as "1".
        agent_.SetTRData(14, QString::number(giSetVanMoneyCancelChk + 1));
        agent_.SetTRData(12, giSetVanMoneyOrgCmitNo);
        agent_.SetTRData(13, StrRight(giSetVanMoneyOrgCmitDate, 8));
    }
    agent_.SetTRData(6, giSetVanMoneySaupChk == 0 ? QStringLiteral("03") : QStringLiteral("13"));
    sendAndWait();
    return result_;
}

int SmartroVanAdapter::SupyoCmitExecute_SMARTRO()
{
    job_ = Job::Supyo;
    result_ = 0;
    gsVcatJobCode = QStringLiteral("0401");
    agent_.InitData();
    agent_.SetTRData(1, QStringLiteral("0401"));
    agent_.SetTRData(56, QStringLiteral("00"));
    agent_.SetTRData(57, giSetVanSupyoNo + fixed(giSetVanSupyoKyeja, 6));
    agent_.SetTRData(58, giSetVanSupyoDate);
    static const std::array<std::pair<const char*, const char*>, 4> kinds{
        {{"13", "100000"}, {"14", "300000"}, {"15", "500000"}, {"16", "1000000"}}};
    // Guards the array index: kinds 1 to 4 map to entries 0 to 3, so 3 sends "15" and "500000".
    // Another value sends both fields empty.
    const bool known = giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4;
    agent_.SetTRData(59, known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].first) : QString());
    agent_.SetTRData(60, known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].second) : QString());
    sendAndWait();
    return result_;
}

// Runs inside the wait of SendToVCat, once for each progress line. "1M" shows the card prompt,
// "1S" replaces it with the signature notice, and other types clear both. The callbacks are
// optional; calling an empty std::function would throw, hence the tests.
void SmartroVanAdapter::SmtSndRcvVCAT1RcvState(const QString& szType)
{
    if (job_ != Job::Card)
        return;
    const auto prompt = [this](bool shown) {
        if (events_.cardPrompt)
            events_.cardPrompt(shown);
    };
    const auto notice = [this](const QString& text) {
        if (events_.signNotice)
            events_.signNotice(text);
    };
    if (szType == QStringLiteral("1M")) {
        prompt(true);
        notice({});
    } else if (szType == QStringLiteral("1S")) {
        notice(QStringLiteral("서명안내"));
        prompt(false);
    } else {
        prompt(false);
        notice({});
    }
}

// Starts from 2 and raises the result to 1 for reply code "00" alone. With another code the
// messages are replaced, while the approval globals of the job keep their earlier values.
void SmartroVanAdapter::SmtSndRcvVCAT1TermComplete()
{
    result_ = 2;
    const QString code = agent_.GetResDataCount(1, 17).trimmed();
    const QString f3 = agent_.GetResDataCount(1, 3).trimmed();
    const QString f18 = agent_.GetResDataCount(1, 18).trimmed();
    if (gsVcatJobCode == QStringLiteral("5201"))
        return;
    const VanMessages m = messages();
    const auto field = [this](int n) { return agent_.GetResDataCount(1, n).trimmed(); };
    if (code != QStringLiteral("00")) {
        m.msg1 = code;
        m.msg2 = f18;
        m.msg3.clear();
    } else {
        result_ = 1;
        m.msg1 = code;
        m.msg2 = f18;
        m.msg3 = field(20);
        if (job_ == Job::Card) {
            // Fields 14 and 15 are cut by position before trimming: the first four characters of
            // 15 are the number and the name starts at 5. Trimming first could shift both.
            const QString f15 = agent_.GetResDataCount(1, 15);
            giSetVanCardDanID = field(13);
            giSetVanCardBalName = StrMid(agent_.GetResDataCount(1, 14), 5, 0).trimmed();
            giSetVanCardComNo = StrLeft(f15, 4).trimmed();
            giSetVanCardComName = StrMid(f15, 5, 0).trimmed();
            giSetVanCardNo = f3;
            giSetVanCardGamyNo = field(12);
            giSetVanCardCmitNo = field(8);
            giSetVanCardCmitDate = field(9);
            // The wallet branches overwrite what was just stored and reuse the company name from
            // field 15, so they must come after it. A KakaoPay name ends in the kind and discount,
            // or in "(C:?)" for a cancel of kind "C".
            if (giSetVanKaKaoZero == 1) {
                giSetVanCardComNo = QStringLiteral("3900");
                giSetVanCardComName =
                    VanMobileComName(QStringLiteral("카카오"), giSetVanCardComName) + u'(' + giSetVanKakaoZeroSelt +
                    (giSetVanCardExecute != 0 ? QStringLiteral(":?") : u':' + CurToStrZ(0, 0, giSetVanKakaoZeroDc)) +
                    u')';
                giSetVanCardNo = u'K' + giSetVanKakaoZeroSelt + StrLeft(giSetVanKakaoZeroBar, 12);
            } else if (giSetVanKaKaoZero == 2) {
                giSetVanCardComNo = QStringLiteral("7700");
                giSetVanCardComName = VanMobileComName(QStringLiteral("제로"), giSetVanCardComName);
                giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
            }
        } else if (job_ == Job::Money) {
            giSetVanMoneyDanID = field(13);
            if (giSetVanMoneyNo.isEmpty())
                giSetVanMoneyNo = f3;
            giSetVanMoneyCmitNo = field(8);
            giSetVanMoneyCmitDate = field(9);
        }
    }
    // Done for refusals as well; kakaoApproval reads both values after checking the reply code.
    if (job_ == Job::Card) {
        gsVcatCmitNo = field(8);
        gsVcatMsg3 = field(20);
    }
    // An empty code leaves the mark empty, which sendAndWait then treats as an unknown outcome,
    // replacing the 2 set above.
    gsVcatReplyMark = code;
}

// The code is turned into text, so the mark is never empty here, even for 0, and sendAndWait keeps
// this result and these messages.
void SmartroVanAdapter::SmtSndRcvVCAT1TermExit()
{
    const QString code = QString::number(agent_.GetExitErrorCode());
    result_ = 2;
    const VanMessages m = messages();
    m.msg1 = code;
    m.msg2 = VcatErrorText(code);
    m.msg3.clear();
    gsVcatReplyMark = code;
}
