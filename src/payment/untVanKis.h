#pragma once
// The KIS card network (giSetVan 10): its POS agent on this computer, reached over the loopback
// port giKisAgentPort (1515; group [Agents] "KIS=" of the machine settings overrides it). The
// agent's properties travel as JSON fields of one request line; its answer line carries the out
// properties (docs/agents/kis.md).

#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"
#include "platform/AgentLink.h"

#include <QJsonObject>
#include <QString>

// Window values of the KIS jobs: the transaction code of the job in progress and the mark set
// when the agent's approval-end answer of a mobile payment arrived ("응답").
inline QString gsKisTranCode;
inline QString gsKisAnswerMark;

// Longest wait for the agent's answer: the customer reads the card or shows the barcode
// meanwhile (tests shorten it).
inline int kisAnswerTimeoutMs = 100000;

// The agent's control as the jobs use it: set the in properties, call a method, read the out
// properties. Init clears both.
class KisAgentClient {
public:
    KisAgentClient();

    // In properties.
    QString inAgentIP;
    int inAgentPort = 0;
    QString inTranCode, inTradeType, inTranAmt, inVatAmt, inSvcAmt, inInstallment, inOrgAuthDate, inOrgAuthNo,
        inCashAuthId, inBarCodeNumber, inSignYN, inSignFileName, inCheckNumber, inCheckIssueDate, inCheckType,
        inCheckAccountNo;
    // Out properties. outRtn reads -1 when the answer carries no small integer there (missing,
    // sent as text, a fraction, past 16 bits); outRtnText is what stood there, outRtnNumeric
    // whether it was one.
    int outRtn = 0;
    bool outRtnNumeric = true;
    QString outRtnText;
    QString outReplyCode, outReplyMsg1, outReplyMsg2, outCatId, outCardNo, outAuthNo, outReplyDate, outAccepterCode,
        outAccepterName, outIssuerName, outMerchantRegNo, outPayType, outPayMethod, outAddedPoint;

    void Init();
    // Sends the request and waits for its answer. On anything but Answered, why says what went
    // wrong and the out properties are as Init left them.
    VanCall KIS_Approval(QString& why);
    // A mobile payment: the answer comes as the approval-end event.
    VanCall KIS_ICApproval(QString& why);

    // The request line of a method (exposed for the framing's documentation and tests).
    QJsonObject request(const QString& method) const;

private:
    VanCall exchange(const QString& method, QString& why);
    void readOut(const QJsonObject& answer);

    platform::AgentLink link_;
};

class KisVanAdapter : public IVanAdapter {
public:
    int card(const VanJobEvents& events) override;
    int cashReceipt(const VanJobEvents& events) override;
    int cheque(const VanJobEvents& events) override;

    int CardCmitExecute_KiS();
    int MoneyCmitExecute_KiS();
    int SupyoCmitExecute_KiS();

private:
    enum class Job { Card, Money, Supyo };
    static VanMessages messages(Job job);
    int mobile();
    // The card block's amounts, original approval (its date's last dateWidth characters),
    // instalment and signature on the request.
    void cardRequest(bool cancel, int dateWidth);
    // The agent's address and the transaction code on the request.
    void address(const QString& tranCode);
    // Sends with this transaction code; Unreachable and Lost are reported on the job's block.
    VanCall KisSend(const QString& tranCode, QString& why);
    // Sends gsKisTranCode and reads the answer into the job's block.
    int sendAndRead(Job job);
    // The result and reply onto the messages; true (and the trimmed reply code) when the agent
    // answered with result 0.
    bool readReply(const VanMessages& m, QString& code) const;
    // An approved card's answer into the card block, approved on cmitDate.
    void takeCardAnswer(const QString& cmitDate);
    int KisReadAnswer(Job job);
    int KisReadMobileAnswer();
    // An answer that is not the protocol's (no numeric outRtn), with an approval in it or none:
    // its outcome is unknown; journalled with what was read. Returns 2, or 0 for an answer of
    // the protocol.
    int unreadableAnswer(Job job);
    int transportFailure(Job job, VanCall call, const QString& why);
    void repeatWithRi();
    void signature();

    KisAgentClient agent_;
};
