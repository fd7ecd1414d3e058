/*
 * Gives card network jobs a common way to talk to an agent, to report a job that went wrong and to
 * get a signature. A request goes out through VanAgentSend and its reply comes in through
 * VanAgentReceive; VanAgentUnreachable and VanOutcomeUnknown turn a failure into messages, written
 * straight into the globals of the job block. ChooseVanSignature reads the card block and the
 * settings, and may drive SignaturePad to leave a picture on disk. gVanAgentHooks can redirect the
 * journal and the error dialog.
 */
#include "payment/untVanAgents.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "journal/untDbPanme.h"
#include "payment/untCoinOut.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanKicc.h"
#include "payment/untVanKis.h"
#include "payment/untVanSmartro.h"
#include "platform/CaughtError.h"
#include "sale/untEventLog.h"
#include "sale/untPanme.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Digits that fill the pad's short fields.
const QString kPadFiller = QStringLiteral("0000000000000000000000000000000000000000");
}  // namespace

QString VanLogTitle() { return QStringLiteral("VAN확인"); }

VanMessages VanCardMessages() { return {giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3}; }
VanMessages VanMoneyMessages() { return {giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3}; }
VanMessages VanSupyoMessages() { return {giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3}; }

namespace {

void journal(const QString& title, const QString& detail)
{
    if (!gVanAgentHooks.journal) {
        JournalVanEvent(title, detail);
        return;
    }
    // A hook may throw anything, and the caller must still get to return its result code, so the
    // exception is logged and dropped.
    try {
        gVanAgentHooks.journal(title, detail);
    } catch (...) {
        platform::logCaughtError("card job journal");
    }
}

}  // namespace

void VanJournal(const QString& detail) { journal(VanLogTitle(), detail); }

void VanShowError(const QString& text)
{
    if (gVanAgentHooks.showError)
        gVanAgentHooks.showError(text);
    else if (gfnShowMessage)
        gfnShowMessage(text);
}

int VanOutcomeUnknown(const VanMessages& m, const QString& agent, const QString& code, const QString& reason)
{
    // VanMessages holds references, so this compares the address of the cheque block's own string,
    // not its text. It recognises a cheque only when m refers to the block itself; messages kept
    // in other strings would be reported and journalled as a payment.
    if (&m.msg1 == &giSetVanSupyoMsg1) {
        VanChequeNoAnswer(m.msg1, m.msg2, m.msg3, code, agent + u' ' + reason);
        return 2;
    }
    m.msg1 = VanOutcomeUnknownText();
    m.msg2 = VanCheckTerminalText();
    m.msg3 = code;
    journal(VanOutcomeUnknownTitle(), agent + QStringLiteral(": 결과 확인불가 (") + reason + u')');
    return 2;
}

int VanAgentUnreachable(const VanMessages& m, const QString& agent)
{
    m.msg1 = QStringLiteral("* 에이전트 연결실패");
    m.msg2 = agent;
    m.msg3.clear();
    return 2;
}

VanCall VanAgentSend(platform::AgentLink& link, int port, const QJsonObject& request, QString& why)
{
    // Opening and sending are caught apart because they mean different things for the money: a
    // failed open sent nothing, while a failed send may have delivered the request and must count
    // as Lost.
    try {
        link.open(port, vanConnectTimeoutMs);
    } catch (const platform::AgentError& e) {
        why = QString::fromUtf8(e.what());
        return VanCall::Unreachable;
    }
    try {
        link.send(request);
    } catch (const platform::AgentError& e) {
        why = QString::fromUtf8(e.what());
        return VanCall::Lost;
    }
    // Here Answered means only that the request went out; the reply is still to be fetched with
    // VanAgentReceive.
    return VanCall::Answered;
}

VanCall VanAgentReceive(platform::AgentLink& link, int timeoutMs, QJsonObject& answer, QString& why)
{
    try {
        answer = link.receive(timeoutMs);
        return VanCall::Answered;
    } catch (const platform::AgentError& e) {
        why = QString::fromUtf8(e.what());
        return VanCall::Lost;
    }
}

QString VanWonText(Currency amount, bool negate)
{
    // Only whole won are sent. With negate, 15000 becomes "-15000", and an amount that is already
    // negative turns positive.
    const qint64 won = amount.wholePart();
    return QString::number(negate ? -won : won);
}

// The width is a minimum: 3 gives "03", while 123 stays "123".
QString VanTwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0')); }

QString VanSignFilePath(const QString& name)
{
    QString folder = gsVanSignFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

QString VanMobileComName(const QString& prefix, const QString& acquirer)
{
    return prefix + u'[' + StrLeftH(acquirer, 10) + u']';
}

// ---- The signature pad ----

SignaturePad::SignaturePad() : link_(payment::waitForDevice) {}

SignaturePad::~SignaturePad() = default;

void SignaturePad::open(int portNo, int baudRate)
{
    // The port number first picks the agent's entry, such as SIGN3 for 3, and then goes to that
    // agent in the open request.
    link_.open(platform::agentPort(QStringLiteral("SIGN%1").arg(portNo)), vanConnectTimeoutMs);
    const QJsonObject answer = link_.call(QJsonObject{{QStringLiteral("op"), QStringLiteral("open")},
                                                      {QStringLiteral("port"), portNo},
                                                      {QStringLiteral("baud"), baudRate}},
                                          vanConnectTimeoutMs);
    // A reply without a numeric result reads as -1, so only an explicit 0 counts as opened.
    if (answer.value(QStringLiteral("result")).toInt(-1) != 0)
        throw platform::AgentError("the pad does not open");
}

bool SignaturePad::elecSign(const QString& cardInfo, const QString& tranInfo)
{
    const QJsonObject answer = link_.call(QJsonObject{{QStringLiteral("op"), QStringLiteral("elecSign")},
                                                      {QStringLiteral("cardInfo"), cardInfo},
                                                      {QStringLiteral("tranInfo"), tranInfo}},
                                          vanPadTimeoutMs);
    // Any other event, or a reply without one, counts as not signed.
    return answer.value(QStringLiteral("event")).toString() == QStringLiteral("OnSignEnd");
}

void SignaturePad::getSignBmp(const QString& cardInfo, const QString& tranInfo, const QString& path)
{
    const QJsonObject answer = link_.call(QJsonObject{{QStringLiteral("op"), QStringLiteral("getSignBmp")},
                                                      {QStringLiteral("cardInfo"), cardInfo},
                                                      {QStringLiteral("tranInfo"), tranInfo}},
                                          vanConnectTimeoutMs);
    const QByteArray bmp = QByteArray::fromBase64(answer.value(QStringLiteral("bmp")).toString().toLatin1());
    // Missing picture data decodes to empty bytes and fails here, before the file at path is
    // touched.
    if (!bmp.startsWith("BM"))
        throw platform::AgentError("the pad sent no BMP picture");
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves an earlier picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size() || !file.commit())
        throw platform::AgentError("the signature picture cannot be written");
}

// Only sends, without waiting for the customer; the reply is collected later by polling
// custInfoEnd.
void SignaturePad::getCustInfo() { link_.send(QJsonObject{{QStringLiteral("op"), QStringLiteral("getCustInfo")}}); }

std::optional<QString> SignaturePad::custInfoEnd()
{
    const std::optional<QJsonObject> answer = link_.poll();
    if (!answer)
        return std::nullopt;
    if (answer->value(QStringLiteral("event")).toString() != QStringLiteral("OnCustInfoEnd"))
        throw platform::AgentError("the pad reported an error");
    return answer->value(QStringLiteral("strCustInfoData")).toString();
}

void SignaturePad::close() { link_.close(); }

// A 16-digit number gets four zeros to reach 20 characters; a longer value is cut.
QString KisPadCardInfo(const QString& cardNo) { return (cardNo + kPadFiller).left(20); }

QString KisPadTranInfo(const QString& terminalId, int posNo, int chtNo, const QString& workDate, qint64 absAmount)
{
    // The width only pads, so right(6) is what cuts a long chit number: 1234 gives 001234 and
    // 1234567 gives 234567.
    const QString chit = QStringLiteral("%1").arg(chtNo, 6, 10, QChar(u'0')).right(6);
    // The fields are found by position: 16 + 3 + 6 + 3 + 6 + 12 = 46 characters. POS 1005 is sent
    // as 005 and 15000 won as 000000015000. The total holds only while workDate has at least six
    // characters and absAmount is not negative and has at most 12 digits.
    return (terminalId + kPadFiller).left(16) + QStringLiteral("%1").arg(posNo % 1000, 3, 10, QChar(u'0')) + chit +
           QStringLiteral("000") + workDate.right(6) + QStringLiteral("%1").arg(absAmount, 12, 10, QChar(u'0'));
}

namespace {

VanSignChoice standBy()
{
    if (giSetSign0 == 1)
        return {VanSignChoice::Picture, VanSignFilePath(QStringLiteral("sign0.bmp"))};
    return {};
}

}  // namespace

VanSignChoice ChooseVanSignature()
{
    if (giDspSignPlz != 1)
        return {};
    // Tested before the kind of pad, so a non-zero switch rules out the separate pad below as well
    // as the terminal.
    if (SelectSignOnOff != 0)
        return standBy();
    if (giSetVanDan == 0 || giSetVanDan == 1)
        return {VanSignChoice::Terminal, VanSignFilePath(QStringLiteral("sign.bmp"))};
    // Both pad requests below use these same texts, so the picture is asked for with the same card
    // and transaction as the signature.
    const QString cardInfo = KisPadCardInfo(giSetVanCardNo);
    const QString tranInfo =
        KisPadTranInfo(giSetVanCardDanID, giSetPosNo, PanChitCsBuf.GoPctChtNo, gsWorkDate,
                       giSetVanCardHab.wholePart() < 0 ? -giSetVanCardHab.wholePart() : giSetVanCardHab.wholePart());
    const QString path = VanSignFilePath(QStringLiteral("sign.bmp"));
    try {
        // The pad lives inside the try block, so it is destroyed before the error dialog opens.
        SignaturePad pad;
        pad.open(giSetSignPortNo, 57600);
        if (pad.elecSign(cardInfo, tranInfo)) {
            pad.getSignBmp(cardInfo, tranInfo, path);
            return {VanSignChoice::Picture, path};
        }
    } catch (const platform::AgentError&) {
        // Handled as the pad's own error below: the request goes on without a fresh signature.
    }
    // Reached both by a thrown error and by a pad that answered without a signature.
    VanShowError(QStringLiteral("* 사인패드 오류 발생 [%1] !").arg(giSetSignPortNo));
    return standBy();
}

void RegisterKisKiccSmartroAdapters()
{
    // MakeVanAdapter finds these codes only after this has run. Each factory call creates a new
    // adapter object.
    RegisterVanAdapter(10, [] { return std::unique_ptr<IVanAdapter>(std::make_unique<KisVanAdapter>()); });
    RegisterVanAdapter(1, [] { return std::unique_ptr<IVanAdapter>(std::make_unique<KiccVanAdapter>()); });
    RegisterVanAdapter(5, [] { return std::unique_ptr<IVanAdapter>(std::make_unique<SmartroVanAdapter>()); });
}
