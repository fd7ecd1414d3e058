#pragma once
// One payment network's agent on this computer, as the approval windows use it. Every agent
// runs its jobs on the VAN job blocks (untVanCommons.h): the window fills a block's request
// fields, calls the adapter of the configured network (giSetVan) and reads the answer from the
// same block. An adapter never throws: a failure of any kind is a result code and messages in
// the block.
//
// Result codes: 1 approved (cheque: valid), 2 refused or failed, 0 nothing was done.
//
// When a request may have reached the agent and no answer came back (a time-out, a dropped
// line, a reply that cannot be read), the agent may still have approved: the adapter answers 2
// with VanOutcomeUnknownText() in its messages and journals the event. Only a connection that
// was refused, where nothing was sent, says just that the agent is unreachable.

#include <QString>

#include <functional>
#include <memory>

// What an agent reports to the window while a job runs.
struct VanJobEvents {
    // The terminal asks for a card ("마그네틱 카드를 읽혀주세요 ~"): true shows the notice, false hides it.
    std::function<void(bool shown)> cardPrompt;
    // A notice on the window's signature label ("서명안내"); empty hides it.
    std::function<void(const QString& text)> signNotice;
};

class IVanAdapter {
public:
    virtual ~IVanAdapter() = default;
    // Card, KakaoPay or ZeroPay approval or cancel on the card block (giSetVanCardExecute,
    // giSetVanKaKaoZero).
    virtual int card(const VanJobEvents& events) = 0;
    // Cash-receipt issue or cancel on the cash-receipt block (giSetVanMoneyExecute).
    virtual int cashReceipt(const VanJobEvents& events) = 0;
    // Cheque inquiry on the cheque block.
    virtual int cheque(const VanJobEvents& events) = 0;
};

using VanAdapterFactory = std::function<std::unique_ptr<IVanAdapter>()>;

// Installs the factory of network `van` (a giSetVan code), replacing any before; an empty
// factory removes it. The program installs the real agents at start; tests install fakes.
void RegisterVanAdapter(int van, VanAdapterFactory factory);
// A new adapter for network `van`, or null when none is installed (the job then does nothing).
std::unique_ptr<IVanAdapter> MakeVanAdapter(int van);

// The two message lines of a job whose outcome is unknown. Each fits the 20 display columns
// that the approval windows keep of a message.
QString VanOutcomeUnknownText();  // "* 승인결과 확인불가"
QString VanCheckTerminalText();   // "단말기 확인후 재시도"
// A cheque inquiry without an answer charges nobody: its messages say only that no answer came
// and that it may be asked again ("* 수표조회 응답없음", "다시 조회하세요", then `code`); it is
// logged with `why`, never journalled as a job of unknown outcome.
void VanChequeNoAnswer(QString& msg1, QString& msg2, QString& msg3, const QString& code, const QString& why);

// ---- The journal of the payment networks ----
// Event code of every row of a payment network's job; the title tells the case (a technician
// searches the event log by them, docs/ARCHITECTURE.md "Payment"):
//   "승인결과불명"  a job whose outcome is unknown, on any network (VanOutcomeUnknownTitle)
//   "VAN확인"       a request to check at the terminal: a repeat's answer, a request not sent
//   "승인대기중단"  a dialog left while its job waited in the IC program's mailbox
//   "늦은승인"      an approval that came after its dialog was left
inline constexpr int kVanLogCode = 120;
QString VanOutcomeUnknownTitle();  // "승인결과불명"
// One event row; a failing journal is logged and never stops the payment. True when written.
bool JournalVanEvent(const QString& title, const QString& detail);
// Journals a job whose outcome is unknown (JournalVanEvent, VanOutcomeUnknownTitle), the detail
// naming the network and the job. True when written.
bool JournalVanOutcomeUnknown(const QString& detail);
// Replaces the event log row while set (tests observe the journal through it).
inline std::function<void(const QString& detail)> gfnJournalVanOutcomeUnknown;
