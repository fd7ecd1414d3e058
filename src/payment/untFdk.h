#pragma once
// The FDK payment agent (giSetVan 4): its library of nine calls, the start and stop of the
// agent, the frame every job follows, the two maintenance jobs of the setup dialog and the
// payment jobs of the approval window (card, KakaoPay, ZeroPay, cash receipt, cheque).
//
// The library is an interface; the program's implementation (FdkTcpLibrary) talks to the agent
// on the loopback port giFdkAgentPort (2003) in the agents' line framing, one request and one
// answer per call (docs/agents/fdk.md). Tests install a fake library or point the port at the
// simulated agent.
//
// No job throws. A failure is a text (maintenance jobs) or a reply code with messages (payment
// jobs). A job whose run may have reached the agent without an answer coming back (the line
// dropped or timed out during the run or while the answer was read) is marked outcome-unknown:
// the agent may have approved.

#include "payment/untVanAdapter.h"
#include "platform/AgentLink.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Return code of the TCP library when the line to the agent was lost (dropped, timed out or
// answered garbage) after the request was sent.
inline constexpr int kFdkLineLost = -9000;
// Return code of the TCP library when no line to the agent is open or it cannot be opened.
inline constexpr int kFdkNoAgent = -1;

// The nine calls of the agent's library. Every call returns the agent's result code.
class IFdkLibrary {
public:
    virtual ~IFdkLibrary() = default;
    virtual int create(const QString& ip, const QString& port) = 0;  // 0 or 1: started
    virtual int destroy() = 0;                                       // 0 or 1: stopped
    virtual int status() = 0;                                        // 0: ready for a job
    virtual int mkTranId(QString& tranId) = 0;                       // 0: a new transaction id
    virtual int init(const QString& tranId, const QString& command, const QString& cert) = 0;
    virtual int input(const QString& key, const QString& value) = 0;
    virtual int execute() = 0;  // runs the job; blocks until the agent ends it
    // The job's value for key, as the agent gives it (not trimmed).
    virtual int output(const QString& key, QString& value) = 0;
    virtual int term() = 0;
};

// Longest waits of the TCP library: each short call, and the run, which waits for the customer
// at the terminal (tests shorten them).
inline int fdkCallTimeoutMs = 5000;
inline int fdkExecuteTimeoutMs = 180000;

// The library over the agents' line framing. The connection is opened by create() and closed
// by destroy(); a line lost in between is opened again by the next status().
class FdkTcpLibrary : public IFdkLibrary {
public:
    explicit FdkTcpLibrary(platform::AgentWait wait = {});
    int create(const QString& ip, const QString& port) override;
    int destroy() override;
    int status() override;
    int mkTranId(QString& tranId) override;
    int init(const QString& tranId, const QString& command, const QString& cert) override;
    int input(const QString& key, const QString& value) override;
    int execute() override;
    int output(const QString& key, QString& value) override;
    int term() override;

private:
    // One call; rc of the answer, or lostCode when the line fails.
    int call(const QJsonObject& request, int timeoutMs, int lostCode, QJsonObject* answer = nullptr);

    platform::AgentLink link_;
    int port_ = 0;
};

// The library the FDK operations use: the one installed, else a new FdkTcpLibrary.
IFdkLibrary& FdkLibrary();
// Installs the library (tests install fakes); null goes back to the TCP library.
void SetFdkLibrary(std::unique_ptr<IFdkLibrary> library);

// How a job frame ended.
struct FdkJobResult {
    bool ok = false;                  // every step up to the outputs succeeded
    int failedStep = 0;               // 1..5, the first step that failed; 0 none
    QString failureText;              // lines joined by CR LF, empty when ok
    bool outcomeUnknown = false;      // the run may have reached the agent, its answer was lost
    QHash<QString, QString> outputs;  // raw output values by key
};

// Runs one job: status, transaction id, init (command, "FDK"), the inputs in order, the run,
// the outputs in order, and term exactly once whatever happened before. A MAIN job's run also
// succeeds with -203. The failure texts are the plain form for MAIN jobs and carry the call's
// return code for the others. One job is open at a time: a job started while another is open
// (from the event loop a wait keeps running) fails at step 1 and sends nothing, not even Term.
FdkJobResult RunFdkJob(IFdkLibrary& library, const QString& command, const QList<QPair<QString, QString>>& inputs,
                       const QStringList& outputKeys);
// True while a job is open.
bool FdkJobOpen();

// ---- Agent start and stop, maintenance jobs (the setup dialog's buttons) ----
// Start and stop fail while a job is open (they would take its line away).
QString FdkStart();        // "Win4POS 구동 성공" (giFdkStarted := 1) or "Win4POS 구동 실패"
QString FdkStop();         // "Win4POS 종료 성공" (giFdkStarted := 0) or "Win4POS 종료 실패"
QString FdkDeviceSetup();  // "장치 설정 성공" or the failure text
QString FdkPosCertify();   // the certification report or the failure text

// ---- Payment jobs ----
// The reply of the last job: code and two messages, kept until the next job.
inline QString gsFdkRetCode;
inline QString gsFdkRetMsg1;
inline QString gsFdkRetMsg2;
// 1 when the last payment job's outcome is unknown (see above), else 0.
inline int giFdkOutcomeUnknown = 0;
// One trimmed text per output key read by the jobs, kept until a later job reads the key again.
inline QHash<QString, QString> FdkReply;

// The pause between the KakaoPay inquiry and the approval (2,000 ms); tests install a recorder.
// The default keeps the event loop running meanwhile.
inline std::function<void(int ms)> gfnFdkPause;

// Card, KakaoPay or ZeroPay approval or cancel on the card block; 1 approved, 0 not.
int FdkCardPay();
// The KakaoPay barcode inquiry run before a KakaoPay approval; 1 ok, 0 not.
int FdkKakaoInquiry();
// Cash-receipt issue or cancel on the cash-receipt block; 1 approved, 0 not.
int FdkCashReceipt();
// The cheque inquiry; 1 when the run succeeded, every output was read and the reply code
// approves (an empty code does not), 0 not. A line lost on the way is an unknown outcome.
int FdkChequeCheck();

// A reply code that approves a payment: digits that are all 0 ("0000", "00"), or an empty code
// (a charged card must never go unrecorded). Any other character refuses ("XX", "A000").
bool FdkCodeApproves(const QString& code);

// The FDK network behind the approval windows: result 1 when the job returned 1, else 2, and
// Msg1-3 := reply code and messages; an unknown outcome gives VanOutcomeUnknownText() and
// VanCheckTerminalText() and is journalled, but a cheque inquiry's, which charges nobody, only
// says that no answer came (VanChequeNoAnswer).
class FdkVanAdapter : public IVanAdapter {
public:
    int card(const VanJobEvents& events) override;
    int cashReceipt(const VanJobEvents& events) override;
    int cheque(const VanJobEvents& events) override;
};

// Installs the FDK adapter as network 4.
void RegisterFdkVanAdapter();
