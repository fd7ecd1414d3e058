/*
 * Runs card, cash receipt and cheque jobs through the FDK agent, with one request and one answer
 * on a TCP line for each library call. RunFdkJob frames a job from Status over Init, Input and
 * Execute to Output and Term. The payment functions build its inputs from the giSetVan globals,
 * keep the answers in FdkReply and copy code and messages to the gsFdkRet globals, from which the
 * adapter fills the texts of the payment. A shared flag lets one job run at a time. An answer lost
 * during Execute is carried along as an unknown outcome, apart from a refusal, because the payment
 * may have gone through.
 */
#include "payment/untFdk.h"

#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "payment/untCoinOut.h"
#include "payment/untVanCommons.h"
#include "platform/AgentLink.h"
#include "platform/CaughtError.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>

#include <climits>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString key(const char16_t* text) { return QString::fromUtf16(text); }

std::unique_ptr<IFdkLibrary>& fdkLibrarySlot()
{
    // A function static is set up at its first use, so the slot does not depend on the order in
    // which other statics are built.
    static std::unique_ptr<IFdkLibrary> library;
    return library;
}

// True from the first call of a job to its Term. The agent keeps one job open at a time, and a
// wait of the line lets the event loop start another meanwhile: every input and output of the
// second would land in the first (each answer shifted by one call).
bool& jobOpen()
{
    static bool open = false;
    return open;
}

}  // namespace

// ---- The TCP library ----

FdkTcpLibrary::FdkTcpLibrary(platform::AgentWait wait) : link_(std::move(wait)) {}

// The library's requests pass through here. The result is the agent's own rc, kFdkNoAgent when the
// line is closed and nothing was sent, or lostCode when the exchange failed; the caller picks
// lostCode by what a lost answer means at its step. answer is filled only along with a readable
// rc, so after a failure the caller reads empty texts from it.
int FdkTcpLibrary::call(const QJsonObject& request, int timeoutMs, int lostCode, QJsonObject* answer)
{
    if (!link_.isOpen())
        return kFdkNoAgent;
    try {
        const QJsonObject reply = link_.call(request, timeoutMs);
        const std::optional<int> rc = platform::agentInt(reply.value(QStringLiteral("rc")), INT_MIN, INT_MAX);
        if (!rc) {
            // An answer without a whole-number rc cannot be matched to the request any more. With
            // the line closed, later calls return kFdkNoAgent until create or status opens it
            // again.
            link_.close();
            return lostCode;
        }
        if (answer)
            *answer = reply;
        return *rc;
    } catch (const platform::AgentError&) {
        platform::logCaughtError("FDK agent call");
        return lostCode;
    }
}

int FdkTcpLibrary::create(const QString& ip, const QString& port)
{
    // Kept before the connection is tried, so that status can open the line later even if this
    // attempt fails.
    port_ = port.toInt();
    try {
        link_.open(port_, fdkCallTimeoutMs);
    } catch (const platform::AgentError&) {
        platform::logCaughtError("FDK agent connection");
        return kFdkNoAgent;
    }
    return call({{QStringLiteral("call"), QStringLiteral("Create")},
                 {QStringLiteral("ip"), ip},
                 {QStringLiteral("port"), port}},
                fdkCallTimeoutMs, kFdkNoAgent);
}

int FdkTcpLibrary::destroy()
{
    const int rc = call({{QStringLiteral("call"), QStringLiteral("Destroy")}}, fdkCallTimeoutMs, kFdkNoAgent);
    // 0 and 1 both count as ended, as they do in FdkStop; after any other code the line stays open
    // and destroy can be called again.
    if (rc == 0 || rc == 1)
        link_.close();
    return rc;
}

int FdkTcpLibrary::status()
{
    // Status is the first call of a job, so a line lost in one job is opened again at the start of
    // the next. No Create is sent for it. Before create has stored a port there is nothing to
    // open, and call answers kFdkNoAgent.
    if (!link_.isOpen() && port_ > 0) {
        try {
            link_.open(port_, fdkCallTimeoutMs);
        } catch (const platform::AgentError&) {
            platform::logCaughtError("FDK agent connection");
            return kFdkNoAgent;
        }
    }
    return call({{QStringLiteral("call"), QStringLiteral("Status")}}, fdkCallTimeoutMs, kFdkNoAgent);
}

int FdkTcpLibrary::mkTranId(QString& tranId)
{
    QJsonObject answer;
    const int rc = call({{QStringLiteral("call"), QStringLiteral("MkTranId")}}, fdkCallTimeoutMs, kFdkNoAgent, &answer);
    // Without a readable answer this empties tranId, so a caller does not keep an older number.
    tranId = answer.value(QStringLiteral("tranId")).toString();
    return rc;
}

int FdkTcpLibrary::init(const QString& tranId, const QString& command, const QString& cert)
{
    return call({{QStringLiteral("call"), QStringLiteral("Init")},
                 {QStringLiteral("tranId"), tranId},
                 {QStringLiteral("command"), command},
                 {QStringLiteral("cert"), cert}},
                fdkCallTimeoutMs, kFdkNoAgent);
}

int FdkTcpLibrary::input(const QString& key, const QString& value)
{
    return call({{QStringLiteral("call"), QStringLiteral("Input")},
                 {QStringLiteral("key"), key},
                 {QStringLiteral("value"), value}},
                fdkCallTimeoutMs, kFdkNoAgent);
}

int FdkTcpLibrary::execute()
{
    // A lost answer gets a code of its own here: the agent may have carried the job out, which
    // kFdkNoAgent would hide. RunFdkJob turns kFdkLineLost into outcomeUnknown.
    return call({{QStringLiteral("call"), QStringLiteral("Execute")}}, fdkExecuteTimeoutMs, kFdkLineLost);
}

int FdkTcpLibrary::output(const QString& key, QString& value)
{
    QJsonObject answer;
    // Outputs are read after Execute, so an answer lost here also leaves the result of a finished
    // run in doubt, hence kFdkLineLost again.
    const int rc = call({{QStringLiteral("call"), QStringLiteral("Output")}, {QStringLiteral("key"), key}},
                        fdkCallTimeoutMs, kFdkLineLost, &answer);
    value = answer.value(QStringLiteral("value")).toString();
    return rc;
}

int FdkTcpLibrary::term()
{
    return call({{QStringLiteral("call"), QStringLiteral("Term")}}, fdkCallTimeoutMs, kFdkNoAgent);
}

IFdkLibrary& FdkLibrary()
{
    auto& library = fdkLibrarySlot();
    // waitForDevice is taken by value at the first call; a wait installed after that does not
    // reach this library object.
    if (!library)
        library = std::make_unique<FdkTcpLibrary>(payment::waitForDevice);
    return *library;
}

// Replacing the library destroys the one before it, so this must not happen while a job still
// holds a reference from FdkLibrary. After a null pointer the next FdkLibrary call builds the TCP
// library again.
void SetFdkLibrary(std::unique_ptr<IFdkLibrary> library) { fdkLibrarySlot() = std::move(library); }

// ---- The job frame ----

FdkJobResult RunFdkJob(IFdkLibrary& library, const QString& command, const QList<QPair<QString, QString>>& inputs,
                       const QStringList& outputKeys)
{
    // A MAIN job differs in two ways: its failure texts leave out the return codes, and -203 from
    // Execute counts as success.
    const bool mainForm = command == QStringLiteral("MAIN");
    const auto code = [mainForm](int rc) { return mainForm ? QString() : u'(' + QString::number(rc) + u')'; };
    FdkJobResult result;
    // Steps are numbered in call order, 1 for Status up to 5 for Execute. keepReply relies on 5 to
    // choose its reply code.
    const auto fail = [&result](int step, const QStringList& lines) {
        result.failedStep = step;
        result.failureText = lines.join(kCrLf);
    };

    if (jobOpen()) {
        // Nothing is sent, and no Term: it would end the job that is open.
        fail(1,
             {QStringLiteral("Call Dll :: FDK_WIN4POS_Status()"), QStringLiteral("결과 : 실패 (다른 작업 진행 중)")});
        return result;
    }
    // Declared before Term and therefore destroyed after it: the flag falls once the Term call has
    // returned. The other way round, a job started by the event loop during Term's wait would get
    // in before this one had ended.
    struct Open {
        Open() { jobOpen() = true; }
        ~Open() { jobOpen() = false; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    } open;
    // Sends Term on every return below, including the one after a failed Status, so that the agent
    // is not left with an open job.
    struct Term {
        IFdkLibrary& library;
        ~Term() { library.term(); }
    } term{library};

    if (const int rc = library.status(); rc != 0) {
        fail(1, {QStringLiteral("Call Dll :: FDK_WIN4POS_Status()"), QStringLiteral("결과 : 실패") + code(rc)});
        return result;
    }
    QString id;
    if (const int rc = library.mkTranId(id); rc != 0) {
        fail(2,
             {QStringLiteral("Call Dll :: FDK_WIN4POS_MkTranId()"), QStringLiteral("결과 : [") + id + u']' + code(rc)});
        return result;
    }
    const QString cert = QStringLiteral("FDK");
    if (const int rc = library.init(id, command, cert); rc != 0) {
        fail(3, {QStringLiteral("Call Dll :: FDK_WIN4POS_Init()"), QStringLiteral("TranID  : [") + id + u']',
                 QStringLiteral("MsgCmd  : [") + command + u']', QStringLiteral("MsgCert : [") + cert + u']',
                 QStringLiteral("결과    : 실패") + code(rc)});
        return result;
    }
    // Inputs go out in list order and the first refusal ends the job. Execute has not been called
    // yet, so these failures leave outcomeUnknown alone.
    for (const auto& [k, v] : inputs) {
        if (const int rc = library.input(k, v); rc != 0) {
            fail(4, {QStringLiteral("Call Dll :: FDK_WIN4POS_Input()"), QStringLiteral("Key   : [") + k + u']',
                     QStringLiteral("Value : [") + v + u']', QStringLiteral("결과  : 실패") + code(rc)});
            return result;
        }
    }
    const int rc = library.execute();
    if (rc != 0 && !(mainForm && rc == -203)) {
        result.outcomeUnknown = rc == kFdkLineLost;
        QString message;
        // Has to be read before the return, which sends Term. The code of this read is ignored,
        // since a failure costs no more than the message text.
        library.output(QStringLiteral("MSG_RET_STR"), message);
        fail(5, {QStringLiteral("Call Dll :: FDK_WIN4POS_Execute()"),
                 mainForm ? QStringLiteral("결과  : ") + message.trimmed()
                          : QStringLiteral("결과[") + QString::number(rc) + QStringLiteral("] : ") + message});
        return result;
    }
    for (const QString& k : outputKeys) {
        QString value;
        // A lost answer does not end the loop: the remaining keys are still asked and each gets an
        // entry, if an empty one. The result then has both ok and outcomeUnknown set, so a caller
        // has to test the two together.
        if (library.output(k, value) == kFdkLineLost)
            result.outcomeUnknown = true;
        result.outputs.insert(k, value);
    }
    // ok says that the frame ran to its end, not that a payment was approved; that is read from
    // the reply code among the outputs.
    result.ok = true;
    return result;
}

// ---- Start, stop, maintenance ----

bool FdkJobOpen() { return jobOpen(); }

QString FdkStart()
{
    // Create would open the line anew beneath the running job, which is still waiting for an
    // answer on it.
    if (jobOpen())
        return QStringLiteral("Win4POS 구동 실패");
    const int rc = FdkLibrary().create(gsFdkAgentIp, QString::number(giFdkAgentPort));
    // 0 and 1 both count as started; giFdkStarted is set for either.
    if (rc != 0 && rc != 1)
        return QStringLiteral("Win4POS 구동 실패");
    giFdkStarted = 1;
    return QStringLiteral("Win4POS 구동 성공");
}

QString FdkStop()
{
    // Destroy closes the line, and a job in the middle of Execute would lose its answer.
    if (jobOpen())
        return QStringLiteral("Win4POS 종료 실패");
    const int rc = FdkLibrary().destroy();
    if (rc != 0 && rc != 1)
        return QStringLiteral("Win4POS 종료 실패");
    giFdkStarted = 0;
    return QStringLiteral("Win4POS 종료 성공");
}

QString FdkDeviceSetup()
{
    // No outputs are asked for, so the result rests on the steps of the frame alone.
    const FdkJobResult job =
        RunFdkJob(FdkLibrary(), QStringLiteral("MAIN"), {{key(u"화면구분"), QStringLiteral("ENV")}}, {});
    return job.ok ? QStringLiteral("장치 설정 성공") : job.failureText;
}

QString FdkPosCertify()
{
    // Each row pairs an output key with its label. The one table gives both the keys to ask for
    // and the order of the report's lines, so a new row needs no other change.
    static const QList<QPair<QString, QString>> kReport = {
        {QStringLiteral("CATID"), QStringLiteral("단말기 번호 :")},
        {key(u"프린터출력유무"), QStringLiteral("프린터출력유무 :")},
        {key(u"응답코드"), QStringLiteral("응답코드 :")},
        {key(u"응답메시지1"), QStringLiteral("응답메시지1 :")},
        {key(u"응답메시지2"), QStringLiteral("응답메시지2 :")},
        {key(u"제품일련번호"), QStringLiteral("제품일련번호 :")},
        {key(u"대표자명"), QStringLiteral("대표자명 :")},
        {key(u"가맹점명"), QStringLiteral("가맹점명 :")},
        {key(u"가맹점주소"), QStringLiteral("가맹점주소 :")},
        {key(u"대리점전화번호"), QStringLiteral("대리점전화번호 :")},
        {QStringLiteral("TMSAddress"), QStringLiteral("TMSAddress :")},
        {QStringLiteral("TMSDownPort"), QStringLiteral("TMSDownPort :")},
        {QStringLiteral("TMSUploadPort"), QStringLiteral("TMSUploadPort :")},
        {QStringLiteral("TMSDownDomain"), QStringLiteral("TMSDownDomain :")},
        {QStringLiteral("TMSUpDomain"), QStringLiteral("TMSUpDomain :")},
    };
    QStringList keys;
    for (const auto& row : kReport)
        keys << row.first;
    const FdkJobResult job = RunFdkJob(
        FdkLibrary(), QStringLiteral("MAIN"),
        {{key(u"화면구분"), QStringLiteral("PDN")}, {key(u"사업자번호"), gsSaupNo}, {key(u"제품일련번호"), gsSetDanId}},
        keys);
    if (!job.ok)
        return job.failureText;
    QString report = QStringLiteral("포스인증 완료") + kCrLf + kCrLf;
    for (const auto& [k, label] : kReport)
        report += label + job.outputs.value(k).trimmed() + kCrLf;
    return report;
}

// ---- Payment jobs ----

namespace {

QString amountText(Currency value) { return CurToStrZ(0, 0, value); }

// The last 6 characters of an approval date, blank-padded on the left to 6.
QString origDate6(const QString& date) { return StrPadLeft(StrRight(date, 6), 6); }

// Stores the job's outputs, read as every agent's answer and trimmed, into FdkReply; the failure of the frame as
// "9998"/"9999".
void keepReply(const FdkJobResult& job, const QStringList& keys)
{
    // Set on success and failure alike, so the value of an earlier job does not carry over to
    // adapterResult.
    giFdkOutcomeUnknown = job.outcomeUnknown ? 1 : 0;
    if (job.ok) {
        for (const QString& k : keys)
            FdkReply.insert(k, VanAnswerField(QStringLiteral("FDK"), k, job.outputs.value(k)).trimmed());
        return;
    }
    // 9999 stands for a failure at Execute, 9998 for one at an earlier step. Neither consists of
    // zeros, so FdkCodeApproves refuses both.
    FdkReply.insert(key(u"응답코드"), job.failedStep == 5 ? QStringLiteral("9999") : QStringLiteral("9998"));
    FdkReply.insert(key(u"응답메시지1"), job.failureText);
    FdkReply.insert(key(u"응답메시지2"), QString());
}

void copyReplyTexts()
{
    // Reads what keepReply has stored, so it has to run after it. Refusals are copied too, which
    // is how their code and messages reach the adapter.
    gsFdkRetCode = FdkReply.value(key(u"응답코드"));
    gsFdkRetMsg1 = FdkReply.value(key(u"응답메시지1"));
    gsFdkRetMsg2 = FdkReply.value(key(u"응답메시지2"));
}

void clearReplyTexts()
{
    gsFdkRetCode.clear();
    gsFdkRetMsg1.clear();
    gsFdkRetMsg2.clear();
}

// A reply that was only partly read approves nothing: its outcome is unknown.
bool approved(const FdkJobResult& job)
{
    // The outcomeUnknown test is needed beside the code: a reply code lost on the line is read as
    // an empty text, and FdkCodeApproves accepts an empty code.
    return job.ok && !job.outcomeUnknown && FdkCodeApproves(FdkReply.value(key(u"응답코드")));
}

const QStringList& payOutputs()
{
    static const QStringList keys = {
        key(u"프린터출력유무"),    key(u"응답코드"),    key(u"승인번호"),    key(u"승인일자"),    key(u"가맹점번호"),
        QStringLiteral("DDCFlag"), key(u"DDC전표번호"), key(u"응답메시지1"), key(u"응답메시지2"), key(u"카드명"),
        key(u"발급사코드"),        key(u"발급사명"),    key(u"매입사코드"),  key(u"매입사명"),    key(u"잔액"),
        QStringLiteral("Notice"),  key(u"알림1"),       key(u"알림2"),       key(u"알림3"),       key(u"알림4"),
        key(u"마스킹카드번호")};
    return keys;
}

void pause(int ms)
{
    if (gfnFdkPause) {
        gfnFdkPause(ms);
        return;
    }
    // A nested event loop instead of a sleep, so windows and timers go on working during the
    // pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool FdkCodeApproves(const QString& code)
{
    // Digits only, all of them 0 ("0000", "00"), or no code at all. Anything else ("XX",
    // "A000") refuses, even where the tolerant number conversion would read it as 0.
    const QString c = code.trimmed();
    for (const QChar ch : c)
        if (ch != u'0')
            return false;
    return true;
}

int FdkKakaoInquiry()
{
    const QStringList outputs = {key(u"응답코드"),   key(u"거래고유번호"), key(u"응답메시지1"), key(u"응답메시지2"),
                                 key(u"알림1"),      key(u"알림2"),        key(u"알림3"),       key(u"알림4"),
                                 key(u"카카오구분"), key(u"할인금액")};
    const FdkJobResult job = RunFdkJob(FdkLibrary(), QStringLiteral("PAY"),
                                       {{key(u"거래구분"), QStringLiteral("KAO")},
                                        {key(u"업무구분"), QStringLiteral("I")},
                                        {key(u"사업자번호"), gsSaupNo},
                                        {key(u"제품일련번호"), gsSetDanId},
                                        {key(u"요청금액"), amountText(giSetVanCardHab)},
                                        {key(u"바코드번호"), giSetVanKakaoZeroBar}},
                                       outputs);
    // Must come before the next line, because keepReply sets giFdkOutcomeUnknown from the job.
    keepReply(job, outputs);
    giFdkOutcomeUnknown = 0;  // an inquiry charges nothing
    const bool ok = approved(job);
    if (ok) {
        // The global that held the barcode now holds the transaction number of the inquiry.
        // FdkCardPay sends it under 거래고유번호, so the barcode is gone after a successful inquiry.
        giSetVanKakaoZeroBar = FdkReply.value(key(u"거래고유번호"));
        giSetVanKakaoZeroSelt = FdkReply.value(key(u"카카오구분"));
        // A discount is taken over from the inquiry for the code C; under any other code it is
        // zero.
        giSetVanKakaoZeroDc =
            giSetVanKakaoZeroSelt == QStringLiteral("C") ? StrToCur(FdkReply.value(key(u"할인금액"))) : Currency();
    }
    copyReplyTexts();
    return ok ? 1 : 0;
}

// Pays or cancels by card (kind 0) or by the two barcode kinds, 1 as KAO and 2 as ZRO. Returns 1
// when approved and 0 otherwise; giFdkOutcomeUnknown then tells a refusal from an answer that was
// lost.
int FdkCardPay()
{
    clearReplyTexts();
    const bool cancel = giSetVanCardExecute == 1;
    const int kind = giSetVanKaKaoZero;
    // A payment of kind 1 needs the transaction number that the inquiry brings. If the inquiry is
    // refused, the function ends with the inquiry's code and messages still in the gsFdkRet
    // globals.
    if (!cancel && kind == 1) {
        if (FdkKakaoInquiry() != 1)
            return 0;
        // The inquiry's texts are cleared so that they do not pass for the payment's during the
        // pause.
        clearReplyTexts();
        pause(2000);
    }
    QList<QPair<QString, QString>> inputs;
    inputs << qMakePair(key(u"거래구분"), kind == 1   ? QStringLiteral("KAO")
                                          : kind == 2 ? QStringLiteral("ZRO")
                                                      : QStringLiteral("CRD"));
    // The cancel mark goes under a different key for each group: 취소구분 for a card, 업무구분 for the
    // barcode kinds, the key under which the inquiry sends I.
    if (cancel)
        inputs << qMakePair(kind == 0 ? key(u"취소구분") : key(u"업무구분"), QStringLiteral("Y"));
    // A cancel turns the sign of both amounts: -5000 in giSetVanCardHab is sent as 5000.
    const Currency amount = cancel ? -giSetVanCardHab : giSetVanCardHab;
    const Currency tax = cancel ? -giSetVanCardBuga : giSetVanCardBuga;
    inputs << qMakePair(key(u"사업자번호"), gsSaupNo) << qMakePair(key(u"제품일련번호"), gsSetDanId)
           << qMakePair(key(u"요청금액"), amountText(amount)) << qMakePair(key(u"봉사료"), QStringLiteral("0"))
           << qMakePair(key(u"세금"), amountText(tax)) << qMakePair(key(u"할부"), IntToStr2(giSetVanCardHalbu, 0));
    // The original date goes out as its last six characters, 20261212 as 261212; a shorter one is
    // padded with blanks on the left.
    if (cancel)
        inputs << qMakePair(key(u"원거래일자"), origDate6(giSetVanCardOrgCmitDate))
               << qMakePair(key(u"원승인번호"), giSetVanCardOrgCmitNo);
    // For a payment of kind 1 the inquiry has just put the transaction number here. A cancel runs
    // no inquiry, so the global must already hold that number when this function is called.
    if (kind == 1)
        inputs << qMakePair(key(u"거래고유번호"), giSetVanKakaoZeroBar);
    else if (kind == 2)
        inputs << qMakePair(key(u"바코드번호"), giSetVanKakaoZeroBar);

    // A copy, so the keys added below do not pile up in the static list that payOutputs shares
    // between calls.
    QStringList outputs = payOutputs();
    if (kind == 0)
        outputs << key(u"할부");
    else
        outputs << key(u"카카오구분") << key(u"할인금액");
    const FdkJobResult job = RunFdkJob(FdkLibrary(), QStringLiteral("PAY"), inputs, outputs);
    keepReply(job, outputs);
    // The instalment key was asked for kind 0 alone; for the other kinds it is filled from the
    // request, so that FdkReply has it either way. This follows keepReply, whose stored discount
    // is rewritten below.
    if (job.ok && kind != 0) {
        FdkReply.insert(key(u"할부"), IntToStr2(giSetVanCardHalbu, 0));
        if (kind == 1) {
            // A cancel keeps the answered discount. A payment keeps it under the code D; under C,
            // for example, it becomes 0, and that 0 later replaces the figure the inquiry left in
            // giSetVanKakaoZeroDc.
            const bool keepDiscount = cancel || FdkReply.value(key(u"카카오구분")) == QStringLiteral("D");
            FdkReply.insert(key(u"할인금액"), keepDiscount ? amountText(StrToCur(FdkReply.value(key(u"할인금액"))))
                                                           : QStringLiteral("0"));
        }
    }
    const bool ok = approved(job);
    // The result globals are written on approval only; after a refusal they still hold what they
    // held before.
    if (ok) {
        giSetVanCardDanID = gsSetDanId.trimmed();
        giSetVanCardBalName = FdkReply.value(key(u"발급사명"));
        giSetVanCardComNo = FdkReply.value(key(u"매입사코드"));
        giSetVanCardComName = FdkReply.value(key(u"매입사명"));
        giSetVanCardNo = FdkReply.value(key(u"마스킹카드번호"));
        giSetVanCardGamyNo = FdkReply.value(key(u"가맹점번호"));
        giSetVanCardCmitNo = FdkReply.value(key(u"승인번호"));
        // Cut to the first eight characters: 20261212130000 would be kept as 20261212.
        giSetVanCardCmitDate = StrLeft(FdkReply.value(key(u"승인일자")), 8);
        if (kind == 1) {
            giSetVanKakaoZeroSelt = cancel ? QStringLiteral("?") : FdkReply.value(key(u"카카오구분"));
            giSetVanKakaoZeroDc = StrToCur(FdkReply.value(key(u"할인금액")));
            // Built from the code and discount set just above, so it has to follow them. A cancel
            // shows a question mark in place of the code.
            giSetVanCardComName += u'(' + giSetVanKakaoZeroSelt + u':' + amountText(giSetVanKakaoZeroDc) + u')';
            // Replaces the masked number stored above with K and the first 12 characters of the
            // global. After a payment these come from the inquiry's transaction number, not from
            // the barcode.
            giSetVanCardNo = u'K' + StrLeft(giSetVanKakaoZeroBar, 12);
        } else if (kind == 2) {
            giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
        }
    }
    copyReplyTexts();
    return ok ? 1 : 0;
}

int FdkCashReceipt()
{
    clearReplyTexts();
    const bool cancel = giSetVanMoneyExecute == 1;
    // Noted before the job, because an approval may fill giSetVanMoneyNo from the answer.
    const bool numberGiven = !giSetVanMoneyNo.isEmpty();
    const bool business = giSetVanMoneySaupChk != 0;
    // The sign is turned for a cancel as in FdkCardPay.
    const Currency amount = cancel ? -giSetVanMoneyHab : giSetVanMoneyHab;
    const Currency tax = cancel ? -giSetVanMoneyBuga : giSetVanMoneyBuga;
    QList<QPair<QString, QString>> inputs;
    inputs << qMakePair(key(u"거래구분"), QStringLiteral("CSH"));
    if (cancel)
        inputs << qMakePair(key(u"취소구분"), QStringLiteral("Y"));
    inputs << qMakePair(key(u"사업자번호"), gsSaupNo) << qMakePair(key(u"제품일련번호"), gsSetDanId)
           << qMakePair(key(u"요청금액"), amountText(amount)) << qMakePair(key(u"봉사료"), QStringLiteral("0"))
           << qMakePair(key(u"세금"), amountText(tax));
    if (cancel)
        inputs << qMakePair(key(u"원거래일자"), origDate6(giSetVanMoneyOrgCmitDate))
               << qMakePair(key(u"원승인번호"), giSetVanMoneyOrgCmitNo);
    // The usage code and the number depend on each other: with a number, 98 or 97 is sent along
    // with at most 13 characters of it; without one, 01 or 00 is sent and 식별번호 is left out.
    if (numberGiven)
        inputs << qMakePair(key(u"사용구분"), business ? QStringLiteral("98") : QStringLiteral("97"))
               << qMakePair(key(u"식별번호"), StrLeft(giSetVanMoneyNo, 13).trimmed());
    else
        inputs << qMakePair(key(u"사용구분"), business ? QStringLiteral("01") : QStringLiteral("00"));

    const QStringList outputs = {
        key(u"프린터출력유무"), key(u"응답코드"),    key(u"승인번호"),         key(u"승인일자"), key(u"가맹점번호"),
        key(u"응답메시지1"),    key(u"응답메시지2"), QStringLiteral("Notice"), key(u"알림1"),    key(u"알림2"),
        key(u"알림3"),          key(u"알림4"),       key(u"마스킹카드번호")};
    const FdkJobResult job = RunFdkJob(FdkLibrary(), QStringLiteral("PAY"), inputs, outputs);
    keepReply(job, outputs);
    const bool ok = approved(job);
    if (ok) {
        giSetVanMoneyDanID = gsSetDanId.trimmed();
        // With no number entered, the masked one from the answer is kept for the sale; an entered
        // number stays as it was typed.
        if (!numberGiven)
            giSetVanMoneyNo = FdkReply.value(key(u"마스킹카드번호"));
        giSetVanMoneyCmitNo = FdkReply.value(key(u"승인번호"));
        // Kept at full length, unlike the card's date, which is cut to eight characters.
        giSetVanMoneyCmitDate = FdkReply.value(key(u"승인일자"));
    }
    copyReplyTexts();
    return ok ? 1 : 0;
}

int FdkChequeCheck()
{
    // These texts stand when the job fails: the early return below leaves them in place, and
    // adapterResult passes them on as the messages.
    gsFdkRetCode = QStringLiteral("?");
    gsFdkRetMsg1 = QStringLiteral("알수없는오류");
    gsFdkRetMsg2.clear();
    const QStringList outputs = {key(u"프린터출력유무"), key(u"응답코드"), key(u"응답일시"), key(u"응답메시지1"),
                                 key(u"응답메시지2")};
    const FdkJobResult job = RunFdkJob(FdkLibrary(), QStringLiteral("CHK"), {}, outputs);
    // A line lost during the run or while the outputs were read leaves the verdict unknown: the
    // codes read so far (an empty one among them) say nothing about the cheque.
    giFdkOutcomeUnknown = job.outcomeUnknown ? 1 : 0;
    if (!job.ok || job.outcomeUnknown)
        return 0;
    // Reached after a complete run, so a failed or partly read check leaves FdkReply untouched.
    for (const QString& k : outputs)
        FdkReply.insert(k, job.outputs.value(k).trimmed());
    gsFdkRetCode = FdkReply.value(key(u"응답코드"));
    gsFdkRetMsg1 = FdkReply.value(key(u"응답메시지1"));
    gsFdkRetMsg2 = FdkReply.value(key(u"응답메시지2"));
    // A cheque is valid only when the agent's reply code says so, never on the run alone nor on
    // an empty code.
    return !gsFdkRetCode.isEmpty() && FdkCodeApproves(gsFdkRetCode) ? 1 : 0;
}

// ---- The adapter ----

namespace {

// The callers run the job as the first argument, so it has finished before this body reads the
// giFdk and gsFdk globals it left. Returns 1 for an approval and 2 for everything else; an unknown
// outcome differs from a refusal by its messages.
int adapterResult(int jobResult, const QString& job, QString& msg1, QString& msg2, QString& msg3)
{
    // A cheque inquiry charges nobody: one without an answer only says so, like every network's.
    if (giFdkOutcomeUnknown == 1 && &msg1 == &giSetVanSupyoMsg1) {
        // This branch has to come before the general one, which would report and journal a lost
        // inquiry as a payment of unknown outcome. The cheque job is recognised by the global it
        // passes as msg1, so cheque must go on passing giSetVanSupyoMsg1 itself.
        VanChequeNoAnswer(msg1, msg2, msg3, gsFdkRetCode, QStringLiteral("FDK ") + job);
        return 2;
    }
    if (giFdkOutcomeUnknown == 1) {
        msg1 = VanOutcomeUnknownText();
        msg2 = VanCheckTerminalText();
        // The reply code moves to the third message, since the first two carry the fixed texts for
        // an unknown outcome; a line lost in Execute shows 9999 here.
        msg3 = gsFdkRetCode;
        JournalVanOutcomeUnknown(QStringLiteral("FDK ") + job);
        return 2;
    }
    // A refusal and an approval use the same layout: the code first, then the agent's two
    // messages.
    msg1 = gsFdkRetCode;
    msg2 = gsFdkRetMsg1;
    msg3 = gsFdkRetMsg2;
    return jobResult == 1 ? 1 : 2;
}

}  // namespace

int FdkVanAdapter::card(const VanJobEvents&)
{
    return adapterResult(FdkCardPay(), QStringLiteral("카드"), giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3);
}

int FdkVanAdapter::cashReceipt(const VanJobEvents&)
{
    return adapterResult(FdkCashReceipt(), QStringLiteral("현금영수"), giSetVanMoneyMsg1, giSetVanMoneyMsg2,
                         giSetVanMoneyMsg3);
}

int FdkVanAdapter::cheque(const VanJobEvents&)
{
    return adapterResult(FdkChequeCheck(), QStringLiteral("수표조회"), giSetVanSupyoMsg1, giSetVanSupyoMsg2,
                         giSetVanSupyoMsg3);
}

void RegisterFdkVanAdapter()
{
    // The factory makes a new adapter on each call; what a job leaves for its caller is in the
    // globals, not in the adapter methods.
    RegisterVanAdapter(4, [] { return std::unique_ptr<IVanAdapter>(std::make_unique<FdkVanAdapter>()); });
}
