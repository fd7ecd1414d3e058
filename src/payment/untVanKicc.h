#pragma once
// The KICC card network (giSetVan 1): its payment agent on this computer answers HTTP. A job is
// one POST whose request text travels in the query string exactly as built, carets and all
// (docs/agents/kicc.md); the answer is one JSONP text. Address gsKiccAgentIp, port
// giKiccAgentPort (80); group [Agents] "KICC=" of the machine settings overrides the port.

#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"

#include <QString>

#include <optional>

// The reply fields of the last answer (keys SUC, MSG, RQ01..RQ15, RS01..RS20), cleared by
// every parse.
inline QString gsKiccSuc;
inline QString gsKiccMsg;
inline QString gsKiccRq01;
inline QString gsKiccRq02;
inline QString gsKiccRq03;
inline QString gsKiccRq04;
inline QString gsKiccRq05;
inline QString gsKiccRq06;
inline QString gsKiccRq07;
inline QString gsKiccRq08;
inline QString gsKiccRq09;
inline QString gsKiccRq10;
inline QString gsKiccRq11;
inline QString gsKiccRq12;
inline QString gsKiccRq13;
inline QString gsKiccRq14;
inline QString gsKiccRq15;
inline QString gsKiccRs01;
inline QString gsKiccRs02;
inline QString gsKiccRs03;
inline QString gsKiccRs04;
inline QString gsKiccRs05;
inline QString gsKiccRs06;
inline QString gsKiccRs07;
inline QString gsKiccRs08;
inline QString gsKiccRs09;
inline QString gsKiccRs10;
inline QString gsKiccRs11;
inline QString gsKiccRs12;
inline QString gsKiccRs13;
inline QString gsKiccRs14;
inline QString gsKiccRs15;
inline QString gsKiccRs16;
inline QString gsKiccRs17;
inline QString gsKiccRs18;
inline QString gsKiccRs19;
inline QString gsKiccRs20;

// Longest wait for each of the connection, the sending and the answer (tests shorten it).
inline int kiccTimeoutMs = 60000;

// The fixed part of the address before the request text.
QString KiccPathPrefix();  // "/?callback=jsonp12345678983543344&REQ="

// The request texts of the jobs from the blocks; nothing when a field holds a character that
// would shift the fields or break the request line (^ & # % an inner blank, a control
// character): `bad` then names the field's value.
std::optional<QString> KiccCardRequest(QString& bad);
std::optional<QString> KiccMoneyRequest(QString& bad);
std::optional<QString> KiccSupyoRequest(QString& bad);

// Fills the reply fields from an answer and returns SUC (empty when the text holds no field).
QString ParseKiccReply(const QString& reply);

// One POST of a request text to the agent; the answer's body as text (UTF-8 when it is valid
// UTF-8, else code page 949).
struct KiccExchange {
    VanCall call = VanCall::Answered;
    QString body;
    QString why;
};
KiccExchange KiccPost(const QString& host, int port, const QString& requestText);

class KiccVanAdapter : public IVanAdapter {
public:
    int card(const VanJobEvents& events) override;
    int cashReceipt(const VanJobEvents& events) override;
    int cheque(const VanJobEvents& events) override;

    static int CardCmitExecute_KiCC();
    static int MoneyCmitExecute_KiCC();
    static int SupyoCmitExecute_KiCC();
};
