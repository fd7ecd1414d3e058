#pragma once
// The NiCE terminal agent (giSetVan 9): its fixed-width request and reply records, its two
// library calls, the setup dialog's maintenance operations and the three payment jobs of the
// NiCE approval windows.
//
// Records are texts of fixed-width fields without separators; a field's width is in display
// columns, which equal code page 949 bytes, and is the number at the end of the field's name
// (MsgType_004 is 4 wide). Every text field is blank-padded on the right or cut to its width,
// never splitting a two-column character. A number that does not fit its field refuses the job
// (NiceFieldTooWide): it is never sent cut.
//
// The library is an interface; the program's implementation (NiceTcpLibrary) carries the
// records byte for byte to the agent on the loopback port of "NICE" in group [Agents] of the
// machine settings, in the agents' line framing (docs/agents/nice.md).

#include "payment/untVanAdapter.h"
#include "platform/AgentLink.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// ---- Records ----
// A record's fields by name (values as cut, not trimmed).
using NiceRecord = QHash<QString, QString>;

// A number too wide for its field: the request is not built.
class NiceFieldTooWide : public std::runtime_error {
public:
    explicit NiceFieldTooWide(const QString& field);
    QString field;
};

// The width of a field from its name ("MsgType_004" -> 4).
int NiceFieldWidth(const QString& name);

// Reply layouts: the fields of the common header (after 4 skipped columns) and of each body
// (from column 101), in order.
const QStringList& NiceReplyHeader();
const QStringList& CreditAuthResBody();
const QStringList& KakaoAuthResBody();
const QStringList& ZeroAuthResBody();
const QStringList& CashAuthResBody();
const QStringList& CheckAuthResBody();
const QStringList& SiteDownResBody();

// A reply text from field values (blank where none is given): the 4 leading columns, the
// header and the body. The simulated agent builds its replies with it.
QString NiceReplyText(const QStringList& body, const NiceRecord& values, const QString& lead = QStringLiteral("0000"));

// The job date (YYYYMMDD) and time (HHMMSS) of the record headers.
inline QString gsNiceJobDate;
inline QString gsNiceJobTime;
// Reads the job date and time from the clock (once per job).
void NiceReadJobClock();

// Request records, built from the job blocks (untVanCommons.h) and the settings. They throw
// NiceFieldTooWide.
QString MakeCreditAuthReq();  // 517 columns
QString MakeKakaoAuthReq();   // 657
QString MakeZeroAuthReq();    // 397
QString MakeCashAuthReq();    // 382
QString MakeCheckAuthReq();   // 92
QString MakeSiteDownReq();    // 67

// The approval cuts of the last approving reply.
inline QString gsNiceAuthNo;
inline QString gsNiceAuthDate;
inline QString gsNiceCardNo;
// The field list of the last successful merchant download, empty after any other outcome.
inline QString gsNiceSiteDownText;

// Reply parsers: fill the record from the reply text and return the reply code (empty when
// PackType_001 is not "S"). The credit, KakaoPay, ZeroPay and cash-receipt parsers empty the
// approval cuts first and cut them from the message on "0000".
QString ParseCreditAuthRes(const QString& reply, NiceRecord& record);
QString ParseKakaoAuthRes(const QString& reply, NiceRecord& record);
QString ParseZeroAuthRes(const QString& reply, NiceRecord& record);
QString ParseCashAuthRes(const QString& reply, NiceRecord& record);
QString ParseCheckAuthRes(const QString& reply, NiceRecord& record);
QString ParseSiteDownRes(const QString& reply, NiceRecord& record);

// ---- The library ----
// Result of the TCP library when the line was lost after the request was sent (no answer in
// time, a dropped line, an answer that cannot be read).
inline constexpr int kNiceLineLost = -9000;
// Result of the TCP library when the call was cancelled (NiceCancelCall) while it waited.
inline constexpr int kNiceCancelled = -9001;

class INiceLibrary {
public:
    virtual ~INiceLibrary() = default;
    // A payment or download request: 1 the reply record stands in reply; -1 the agent's
    // environment is wrong; other: reply holds a code (8 columns) and a message.
    virtual int authReq(const QByteArray& request, QByteArray& reply) = 0;
    // A pad or agent request: 1 done and reply holds the agent's text; other: a failure text.
    virtual int ability(const QByteArray& request, QByteArray& reply) = 0;
};

// Longest wait for an answer: the terminal may wait for the customer (tests shorten it).
inline int niceCallTimeoutMs = 180000;
// Longest wait for the connection.
inline int niceConnectTimeoutMs = 3000;

// One connection per call. An agent that cannot be reached answers 0 with "NOAGENT " and a
// message: nothing was sent. A line lost after the request went out answers kNiceLineLost with
// "NOREPLY " and a message. A call cancelled while it waits answers kNiceCancelled.
class NiceTcpLibrary : public INiceLibrary {
public:
    explicit NiceTcpLibrary(platform::AgentWait wait = {});
    int authReq(const QByteArray& request, QByteArray& reply) override;
    int ability(const QByteArray& request, QByteArray& reply) override;

private:
    int call(const QString& name, const QByteArray& request, QByteArray& reply);
    platform::AgentWait wait_;
};

INiceLibrary& NiceLibrary();
void SetNiceLibrary(std::unique_ptr<INiceLibrary> library);
// Ends the wait of the TCP library's call in progress (the customer-number window's "취소"):
// the connection is dropped, whatever the agent answers later goes nowhere, and the call
// answers kNiceCancelled with "CANCEL ". Nothing when no call waits.
void NiceCancelCall();

// The reply bytes as text, up to the first zero byte, not trimmed.
QString NiceReplyToText(const QByteArray& reply);

// ---- Maintenance (the setup dialog's buttons) ----
QString NiceInputSno();      // "#" + reply (255 bytes at most), or "Req(" code ")" + text
QString NiceKeyChange();     // the same form
QString NiceDaemonStatus();  // "#확인" + reply, or "Req(" code ")" + text
QString NiceSiteDown();      // the result line; sets gsNiceSiteDownText last

// ---- Payment jobs (the NiCE approval windows) ----
// The barcode kind sent with a KakaoPay or ZeroPay request ("B", "Q" or empty) and the kind of
// a KakaoPay reply (1 credit record, 8 KakaoPay record, 0 neither).
inline QString NiceBarcodeKind;
inline int NiceReplyKind = 0;

// The barcode that lets the terminal read the customer's code itself ("#"): sent as no barcode.
// A ZeroPay approved on a code read at the terminal ("ZN" + its card number) leaves it in
// giSetVanKakaoZeroBar, so that the approval's KzbCardCs row makes its cancel read again too.
QString NiceTerminalReads();

// Run one job on its block and set its result (giVanCardRet, giVanMoneyRet, giVanSupyoRet):
// 1 approved, 2 once the agent was called (or the request was refused), Msg1-3 as the reply
// says. Never throw.
void CardCmitExecute_NiCE();
void MoneyCmitExecute_NiCE();
void SupyoCmitExecute_NiCE();

// The customer number in a "#" text of NiceInputSno: the length in display columns 6-7 and
// that many columns from column 8. False when the text does not begin with "#".
bool NiceSignNumber(const QString& text, QString& number);
