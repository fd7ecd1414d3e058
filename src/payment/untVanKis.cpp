/*
 * Runs card, mobile, cash receipt and cheque jobs through a payment agent that takes one JSON line
 * and answers with one. A job sets the client's in properties from the global block, sends them,
 * and copies the out properties back into that block if the agent approved. The client object
 * lives on between jobs, so its values are cleared once a job has read its answer or failed; the
 * cheque job depends on this. A broken exchange or an unreadable result is kept apart from a
 * refusal, because the payment may have gone through.
 */
#include "payment/untVanKis.h"

#include "foundation/untStrings.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/AgentLink.h"

#include <QJsonValue>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace {

const QString kKisAgent = QStringLiteral("KIS");

using Text = QString KisAgentClient::*;

// The text properties by their names on the line.
const std::array<std::pair<const char*, Text>, 16> kIn{{
    {"inTranCode", &KisAgentClient::inTranCode},
    {"inTradeType", &KisAgentClient::inTradeType},
    {"inTranAmt", &KisAgentClient::inTranAmt},
    {"inVatAmt", &KisAgentClient::inVatAmt},
    {"inSvcAmt", &KisAgentClient::inSvcAmt},
    {"inInstallment", &KisAgentClient::inInstallment},
    {"inOrgAuthDate", &KisAgentClient::inOrgAuthDate},
    {"inOrgAuthNo", &KisAgentClient::inOrgAuthNo},
    {"inCashAuthId", &KisAgentClient::inCashAuthId},
    {"inBarCodeNumber", &KisAgentClient::inBarCodeNumber},
    {"inSignYN", &KisAgentClient::inSignYN},
    {"inSignFileName", &KisAgentClient::inSignFileName},
    {"inCheckNumber", &KisAgentClient::inCheckNumber},
    {"inCheckIssueDate", &KisAgentClient::inCheckIssueDate},
    {"inCheckType", &KisAgentClient::inCheckType},
    {"inCheckAccountNo", &KisAgentClient::inCheckAccountNo},
}};

// These two tables drive the clearing, the sending and the reading. A new text property must be
// entered here or in kIn, or it keeps its old value and does not travel. outRtn is missing because
// it is a number with checks of its own.
const std::array<std::pair<const char*, Text>, 14> kOut{{
    {"outReplyCode", &KisAgentClient::outReplyCode},
    {"outReplyMsg1", &KisAgentClient::outReplyMsg1},
    {"outReplyMsg2", &KisAgentClient::outReplyMsg2},
    {"outCatId", &KisAgentClient::outCatId},
    {"outCardNo", &KisAgentClient::outCardNo},
    {"outAuthNo", &KisAgentClient::outAuthNo},
    {"outReplyDate", &KisAgentClient::outReplyDate},
    {"outAccepterCode", &KisAgentClient::outAccepterCode},
    {"outAccepterName", &KisAgentClient::outAccepterName},
    {"outIssuerName", &KisAgentClient::outIssuerName},
    {"outMerchantRegNo", &KisAgentClient::outMerchantRegNo},
    {"outPayType", &KisAgentClient::outPayType},
    {"outPayMethod", &KisAgentClient::outPayMethod},
    {"outAddedPoint", &KisAgentClient::outAddedPoint},
}};

// An override of 0 or less counts as not set.
int kisPort()
{
    const int port = platform::agentPort(kKisAgent);
    return port > 0 ? port : giKisAgentPort;
}

}  // namespace

// ---- The agent's control ----

KisAgentClient::KisAgentClient() : link_(payment::waitForDevice) {}

// The agent's address and port are not in the tables and survive; `address` sets them again before
// a send. outRtn becomes 0, which is also the agent's success value, so it means something only
// after an Answered call.
void KisAgentClient::Init()
{
    for (const auto& [name, member] : kIn)
        (this->*member).clear();
    for (const auto& [name, member] : kOut)
        (this->*member).clear();
    outRtn = 0;
    outRtnNumeric = true;
    outRtnText.clear();
}

// Unused properties travel too, as empty texts, so whatever an earlier job left uncleared would
// reach the agent.
QJsonObject KisAgentClient::request(const QString& method) const
{
    QJsonObject line{{QStringLiteral("op"), method},
                     {QStringLiteral("inAgentIP"), inAgentIP},
                     {QStringLiteral("inAgentPort"), inAgentPort}};
    for (const auto& [name, member] : kIn)
        line.insert(QLatin1String(name), this->*member);
    return line;
}

void KisAgentClient::readOut(const QJsonObject& answer)
{
    // A missing result, or one that is no small integer (a text, a fraction, past 16 bits), is no
    // answer of the agent's: -1.
    const QJsonValue rtn = answer.value(QStringLiteral("outRtn"));
    // The number 0 is read as success. The text "0" is not taken as a number and gives -1, so it
    // cannot pass for an approval.
    const std::optional<int> n = platform::agentInt(rtn, -32768, 32767);
    outRtnNumeric = n.has_value();
    outRtn = n.value_or(-1);
    // Keeps what really stood there for the journal, with a word of its own for a missing field.
    outRtnText = rtn.isUndefined() ? QStringLiteral("없음")
                                   : VanAnswerField(kKisAgent, QStringLiteral("outRtn"), rtn.toVariant().toString());
    // A field that is missing or not a JSON text reads as empty, which also overwrites the value
    // of an earlier answer.
    for (const auto& [name, member] : kOut)
        this->*member = VanAnswerField(kKisAgent, QLatin1String(name), answer.value(QLatin1String(name)).toString());
}

// The port alone is handed to the link; inAgentIP just travels inside the line. Without an answer
// the out properties stay as they were, which after a repeat means the first answer's values.
VanCall KisAgentClient::exchange(const QString& method, QString& why)
{
    VanCall call = VanAgentSend(link_, inAgentPort, request(method), why);
    QJsonObject answer;
    if (call == VanCall::Answered)
        call = VanAgentReceive(link_, kisAnswerTimeoutMs, answer, why);
    // Closed on failure too, so that a late answer to this request is not read as the answer to
    // the next.
    link_.close();
    if (call == VanCall::Answered)
        readOut(answer);
    return call;
}

VanCall KisAgentClient::KIS_Approval(QString& why) { return exchange(QStringLiteral("KIS_Approval"), why); }

VanCall KisAgentClient::KIS_ICApproval(QString& why) { return exchange(QStringLiteral("KIS_ICApproval"), why); }

// ---- The adapter ----

int KisVanAdapter::card(const VanJobEvents&) { return CardCmitExecute_KiS(); }
int KisVanAdapter::cashReceipt(const VanJobEvents&) { return MoneyCmitExecute_KiS(); }
int KisVanAdapter::cheque(const VanJobEvents&) { return SupyoCmitExecute_KiS(); }

// A signature at the terminal sends "Y" with the file name, no signature "N" with an empty name,
// and any other choice "N" with the file name.
void KisVanAdapter::signature()
{
    const VanSignChoice sign = ChooseVanSignature();
    agent_.inSignYN = sign.kind == VanSignChoice::Terminal ? QStringLiteral("Y") : QStringLiteral("N");
    agent_.inSignFileName = sign.kind == VanSignChoice::None ? QString() : sign.file;
}

VanMessages KisVanAdapter::messages(Job job)
{
    return job == Job::Card ? VanCardMessages() : job == Job::Money ? VanMoneyMessages() : VanSupyoMessages();
}

// Must follow Init where a job calls it, since Init empties the transaction code.
void KisVanAdapter::address(const QString& tranCode)
{
    agent_.inAgentIP = gsKisAgentIp;
    agent_.inAgentPort = kisPort();
    agent_.inTranCode = tranCode;
}

VanCall KisVanAdapter::KisSend(const QString& tranCode, QString& why)
{
    address(tranCode);
    return agent_.KIS_Approval(why);
}

// An exchange that failed does not reach KisReadAnswer, which would find outRtn 0 from Init and
// take it for an answer.
int KisVanAdapter::sendAndRead(Job job)
{
    QString why;
    const VanCall call = KisSend(gsKisTranCode, why);
    if (call != VanCall::Answered)
        return transportFailure(job, call, why);
    return KisReadAnswer(job);
}

// Expects a cleared client: for an approval the original number and date are not touched here and
// have to be empty already. The width decides the date's form: "20240131" goes out as "240131"
// with 6 and whole with 8.
void KisVanAdapter::cardRequest(bool cancel, int dateWidth)
{
    agent_.inTranAmt = VanWonText(giSetVanCardHab, cancel);
    agent_.inVatAmt = VanWonText(giSetVanCardBuga, cancel);
    if (cancel) {
        agent_.inOrgAuthNo = giSetVanCardOrgCmitNo;
        agent_.inOrgAuthDate = StrRight(giSetVanCardOrgCmitDate, dateWidth);
    }
    agent_.inInstallment = VanTwoDigits(giSetVanCardHalbu);
    agent_.inSvcAmt = QStringLiteral("0");
    signature();
}

// Clearing the client loses nothing needed here, as the messages belong to the global block and
// the cause is in `why`. The next cheque job then finds it empty.
int KisVanAdapter::transportFailure(Job job, VanCall call, const QString& why)
{
    const VanMessages m = messages(job);
    agent_.Init();
    if (call == VanCall::Unreachable)
        return VanAgentUnreachable(m, kKisAgent);
    // The request may have reached the agent, so the outcome is reported as unknown, with the
    // transaction code to help find it.
    return VanOutcomeUnknown(m, kKisAgent, {}, gsKisTranCode + u' ' + why);
}

int KisVanAdapter::CardCmitExecute_KiS()
{
    // A non-zero flag chooses the barcode payment. The same variable is set again from the answer
    // to tell which service paid.
    if (giSetVanKaKaoZero != 0)
        return mobile();
    agent_.Init();
    const bool cancel = giSetVanCardExecute != 0;
    gsKisTranCode = cancel ? QStringLiteral("D2") : QStringLiteral("D1");
    cardRequest(cancel, 6);
    return sendAndRead(Job::Card);
}

// Approval and cancellation share the code "EP" and differ in inTradeType. The original date goes
// out with eight characters, where a card job sends six.
int KisVanAdapter::mobile()
{
    agent_.Init();
    const bool cancel = giSetVanCardExecute != 0;
    gsKisTranCode = QStringLiteral("EP");
    address(gsKisTranCode);
    agent_.inTradeType = cancel ? QStringLiteral("RR") : QStringLiteral("AC");
    agent_.inBarCodeNumber = giSetVanKakaoZeroBar;
    cardRequest(cancel, 8);
    // Cleared before the call and set after an answer, so during the wait and after a failure the
    // mark is empty.
    gsKisAnswerMark.clear();
    QString why;
    const VanCall call = agent_.KIS_ICApproval(why);
    if (call != VanCall::Answered)
        return transportFailure(Job::Card, call, why);
    gsKisAnswerMark = QStringLiteral("응답");
    return KisReadMobileAnswer();
}

int KisVanAdapter::MoneyCmitExecute_KiS()
{
    agent_.Init();
    const bool cancel = giSetVanMoneyExecute != 0;
    gsKisTranCode = cancel ? QStringLiteral("CR") : QStringLiteral("CC");
    agent_.inTranAmt = VanWonText(giSetVanMoneyHab, cancel);
    agent_.inVatAmt = VanWonText(giSetVanMoneyBuga, cancel);
    if (cancel) {
        agent_.inOrgAuthNo = giSetVanMoneyOrgCmitNo;
        agent_.inOrgAuthDate = StrRight(giSetVanMoneyOrgCmitDate, 6);
    }
    // May be empty; the number is then taken from the answer.
    agent_.inCashAuthId = giSetVanMoneyNo;
    // A cash receipt has no instalments; the field carries the kind of receipt, "00" for 0 and
    // "01" for any other value.
    agent_.inInstallment = giSetVanMoneySaupChk == 0 ? QStringLiteral("00") : QStringLiteral("01");
    agent_.inSvcAmt = QStringLiteral("0");
    agent_.inSignYN = QStringLiteral("N");
    return sendAndRead(Job::Money);
}

int KisVanAdapter::SupyoCmitExecute_KiS()
{
    // No Init: the previous answer reading ended with one (a fresh control is empty).
    gsKisTranCode = QStringLiteral("C1");
    agent_.inCheckNumber = giSetVanSupyoNo;
    agent_.inCheckIssueDate = giSetVanSupyoDate;
    // Kind 1 has fixed amounts: giSetVanSupyoKwn 2 sends "14" with "300000", and a value outside 1
    // to 4 sends both empty. Other kinds go as "19" with the amount from the block.
    if (giSetVanSupyoGbn == 1) {
        static const std::array<std::pair<const char*, const char*>, 4> kinds{
            {{"13", "100000"}, {"14", "300000"}, {"15", "500000"}, {"16", "1000000"}}};
        const bool known = giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4;
        agent_.inCheckType = known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].first) : QString();
        agent_.inTranAmt = known ? QLatin1String(kinds[giSetVanSupyoKwn - 1].second) : QString();
    } else {
        agent_.inCheckType = QStringLiteral("19");
        agent_.inTranAmt = VanWonText(giSetVanSupyoHab, false);
    }
    agent_.inCheckAccountNo = giSetVanSupyoKyeja;
    return sendAndRead(Job::Supyo);
}

// With a non-zero outRtn the first message shows that number, the other two stay as they were and
// `code` is not set. With 0 the reply code replaces the number.
bool KisVanAdapter::readReply(const VanMessages& m, QString& code) const
{
    m.msg1 = QString::number(agent_.outRtn);
    if (agent_.outRtn != 0)
        return false;
    code = agent_.outReplyCode.trimmed();
    m.msg1 = code;
    m.msg2 = agent_.outReplyMsg1.trimmed();
    m.msg3 = agent_.outReplyMsg2.trimmed();
    return true;
}

// Overwrites the card block, so it must run after an approval and before the mobile branch puts
// its own names and numbers on top.
void KisVanAdapter::takeCardAnswer(const QString& cmitDate)
{
    giSetVanCardDanID = agent_.outCatId.trimmed();
    giSetVanCardBalName = agent_.outIssuerName.trimmed();
    giSetVanCardComNo = agent_.outAccepterCode.trimmed();
    giSetVanCardComName = agent_.outAccepterName.trimmed();
    giSetVanCardNo = agent_.outCardNo.trimmed();
    giSetVanCardGamyNo = agent_.outMerchantRegNo.trimmed();
    giSetVanCardCmitNo = agent_.outAuthNo.trimmed();
    giSetVanCardCmitDate = cmitDate;
}

// A return of 0 means that the answer can be read, not that it was approved. Callers must ask this
// first, as readReply would show an unreadable result as an ordinary refusal with -1.
int KisVanAdapter::unreadableAnswer(Job job)
{
    // Not the agent's protocol, whatever else it carries (an approval or nothing at all): the
    // card may have been charged.
    if (agent_.outRtnNumeric)
        return 0;
    const QString code = agent_.outReplyCode.trimmed();
    const QString authNo = agent_.outAuthNo.trimmed();
    const Currency amount = job == Job::Money ? giSetVanMoneyHab : giSetVanCardHab;
    const QString read = QStringLiteral("%1 outRtn:%2 응답:%3 승인번호:%4 승인일시:%5 카드:%6 금액:%7")
                             .arg(gsKisTranCode, agent_.outRtnText, code, authNo, agent_.outReplyDate.trimmed(),
                                  agent_.outCardNo.trimmed(), VanWonText(amount, false));
    // The journal text is complete by now; clearing earlier would empty the values it quotes.
    agent_.Init();
    return VanOutcomeUnknown(messages(job), kKisAgent, {}, read);
}

// Approval needs outRtn 0 and the code "0000", and the codes "ST" and "RI" do not count as
// approvals even then. A cheque takes over the messages and the result alone.
int KisVanAdapter::KisReadAnswer(Job job)
{
    if (unreadableAnswer(job) != 0)
        return 2;
    const VanMessages m = messages(job);
    const QString tranCode = agent_.inTranCode;
    int result = 2;
    if (QString code; readReply(m, code)) {
        if (code == QStringLiteral("0000") && tranCode != QStringLiteral("ST") && tranCode != QStringLiteral("RI")) {
            result = 1;
            if (job == Job::Card) {
                takeCardAnswer(agent_.outReplyDate.trimmed());
            } else if (job == Job::Money) {
                giSetVanMoneyDanID = agent_.outCatId.trimmed();
                // A number entered for the job is kept; the answer's number fills the gap when
                // none was given.
                if (giSetVanMoneyNo.isEmpty())
                    giSetVanMoneyNo = agent_.outCardNo.trimmed();
                giSetVanMoneyCmitNo = agent_.outAuthNo.trimmed();
                giSetVanMoneyCmitDate = agent_.outReplyDate.trimmed();
            }
        } else if (code == QStringLiteral("77FB") && tranCode != QStringLiteral("RI")) {
            // The result stays 2 whatever the repeat brings, and the messages have already been
            // copied, so the second answer cannot change them.
            repeatWithRi();
        }
    }
    // Comes last because the branches above still read the client, and a repeat sends the first
    // request's values again.
    agent_.Init();
    return result;
}

void KisVanAdapter::repeatWithRi()
{
    // The job stays refused with the first answer's messages; what the repeat answers is
    // journalled for the check at the terminal. Sent once: its own "77FB" is not repeated.
    QString why;
    // Nothing has been cleared since the first send, so the repeat carries the same amounts and
    // differs in its transaction code. gsKisTranCode keeps the first code, which the journal
    // names.
    const VanCall call = KisSend(QStringLiteral("RI"), why);
    if (call == VanCall::Answered)
        VanJournal(QStringLiteral("KIS: %1 77FB, RI 응답 %2 %3 %4")
                       .arg(gsKisTranCode, QString::number(agent_.outRtn), agent_.outReplyCode.trimmed(),
                            agent_.outReplyMsg1.trimmed()));
    else
        VanJournal(QStringLiteral("KIS: %1 77FB, RI 응답없음 (%2)").arg(gsKisTranCode, why));
}

// Reads like a card answer but without the "77FB" repeat. A pay type other than the two below
// keeps the card fields as the agent sent them and leaves giSetVanKaKaoZero as it was.
int KisVanAdapter::KisReadMobileAnswer()
{
    if (unreadableAnswer(Job::Card) != 0)
        return 2;
    int result = 2;
    if (QString code; readReply(VanCardMessages(), code)) {
        if (code == QStringLiteral("0000")) {
            result = 1;
            // Keeps the date part: 20240131093015 becomes 20240131, the width that a mobile
            // cancellation sends back.
            takeCardAnswer(StrLeft(agent_.outReplyDate.trimmed(), 8));
            const QString payType = agent_.outPayType.trimmed();
            if (payType == QStringLiteral("KKO")) {
                giSetVanKaKaoZero = 1;
                giSetVanCardComNo = QStringLiteral("3900");
                // Uses the name that takeCardAnswer has just stored, so the two calls cannot
                // change places.
                giSetVanCardComName = VanMobileComName(QStringLiteral("카카오"), giSetVanCardComName);
                giSetVanKakaoZeroSelt = StrLeft(agent_.outPayMethod, 1);
                giSetVanKakaoZeroDc = StrToCur(agent_.outAddedPoint.trimmed());
                // Adds the pay method's first character and the points amount to the name, in
                // brackets with a colon between them.
                giSetVanCardComName +=
                    u'(' + giSetVanKakaoZeroSelt + u':' + CurToStrZ(0, 0, giSetVanKakaoZeroDc) + u')';
                // Replaces the agent's card number with "K", the method character and up to twelve
                // characters of the barcode, at most 14 in all.
                giSetVanCardNo = u'K' + giSetVanKakaoZeroSelt + StrLeft(giSetVanKakaoZeroBar, 12);
            } else if (payType == QStringLiteral("ZRP")) {
                giSetVanKaKaoZero = 2;
                giSetVanCardComNo = QStringLiteral("7700");
                giSetVanCardComName = VanMobileComName(QStringLiteral("제로"), giSetVanCardComName);
                // There is no method character here, so the number has at most 13 characters.
                giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
            }
        }
    }
    // The pay method and points are read from the client above, so it is cleared after them.
    agent_.Init();
    return result;
}
