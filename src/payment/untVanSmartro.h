#pragma once
// The SMARTRO card network (giSetVan 5): its VCAT agent on this computer, reached over the
// loopback port giSmartroAgentPort (13855; group [Agents] "SMARTRO=" of the machine settings
// overrides it). A request is a numbered field list; the agent answers with progress events and
// then a completion (a numbered field list) or an abnormal end (a code), one JSON line each
// (docs/agents/smartro.md).

#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"
#include "platform/AgentLink.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>

// Window values of the SMARTRO jobs.
inline QString gsVcatJobCode;     // "010101" card or mobile approval, "210101" cancel, "010102" / "210102"
                                  // cash-receipt issue / cancel, "0401" cheque, "5201" working key
inline QString gsVcatReplyMark;   // set by the completion or the abnormal end of a request
inline QString gsVcatCmitNo;      // approval number of the last completion (card jobs)
inline QString gsVcatMsg3;        // field 20 of the last completion (card jobs)
inline QString gsVcatWorkKey;     // working key of the signature encryption
inline QString gsVcatKeyIndex;    // its key index
inline QString gsVcatKakaoData1;  // KakaoPay data of the first step (37 characters)
inline QString gsVcatKakaoData2;  // (16 characters)

// Longest wait for the whole answer of a request, progress lines and all: the agent's own time
// limit (30 s) and a margin (tests shorten it). Running out leaves the outcome unknown ("-9").
inline int smartroAnswerTimeoutMs = 35000;
// The pause between the two steps of a KakaoPay approval.
inline int smartroKakaoPauseMs = 2000;

// The text of an abnormal end's code (trimmed first); empty for a code outside the table.
QString VcatErrorText(const QString& code);

// The agent's control as the jobs use it.
class SmartroAgentClient {
public:
    SmartroAgentClient();

    void InitData();
    void SetTRData(int iIndex, const QString& szData);
    // Sends the request and delivers the agent's events until the completion or the abnormal
    // end, within smartroAnswerTimeoutMs for all of them. Unreachable and Lost (no completion in
    // time, a dropped line, garbage) are returned without an event; why says what went wrong.
    VanCall SendToVCat(const QString& szIP, int nPort, int iTimeout, QString& why);
    // Sends and waits for the completion: 1 when it arrived (no events).
    int PosToVCATSndRcv(const QString& szIP, int nPort, int iTimeout);
    // Response field iType of the last completion.
    QString GetResDataCount(int iCount, int iType) const;
    // Encrypts a signature picture: the count of encrypted bytes, below 1 a failure.
    int BmpToEncSign(const QString& ucaWorkKey, const QString& ucIndex, QString& ucpEncSignData, QString& ucpHashData,
                     const QString& ucaBmpPath);
    int GetExitErrorCode() const { return exitCode_; }

    std::function<void(const QString& szType)> OnRcvState;
    std::function<void()> OnTermComplete;
    std::function<void()> OnTermExit;

    // The request fields set since InitData.
    const QMap<int, QString>& fields() const { return request_; }
    void setFields(const QMap<int, QString>& fields) { request_ = fields; }

private:
    QJsonObject requestLine(const char* op, int iTimeout) const;

    platform::AgentLink link_;
    QMap<int, QString> request_;
    QMap<int, QString> response_;
    int exitCode_ = 0;
};

class SmartroVanAdapter : public IVanAdapter {
public:
    SmartroVanAdapter();
    int card(const VanJobEvents& events) override;
    int cashReceipt(const VanJobEvents& events) override;
    int cheque(const VanJobEvents& events) override;

    int CardCmitExecute_SMARTRO();
    int MoneyCmitExecute_SMARTRO();
    int SupyoCmitExecute_SMARTRO();
    // Fetches gsVcatWorkKey and gsVcatKeyIndex; the request being built is kept.
    void VcatFetchWorkKey();

    // The event handlers.
    void SmtSndRcvVCAT1RcvState(const QString& szType);
    void SmtSndRcvVCAT1TermComplete();
    void SmtSndRcvVCAT1TermExit();

    // The control, for tests that look at the request.
    SmartroAgentClient& agent() { return agent_; }

private:
    enum class Job { Card, Money, Supyo };
    VanMessages messages() const;
    void sendAndWait();
    // Sets fields 9, 68 and 69; false when the job ends here (no working key, no encryption).
    bool signatureFields();
    int kakaoApproval();

    SmartroAgentClient agent_;
    Job job_ = Job::Card;
    int result_ = 0;
    VanJobEvents events_;
};
