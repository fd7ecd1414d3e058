#pragma once
// What the agents of the card networks share: how a job that went wrong is reported and
// journalled, where signature pictures live, the signature choice of card and mobile payments
// with the signature pad, and the names KakaoPay and ZeroPay approvals show.
//
// The signature pad is driven by its agent, reached over a loopback TCP port: the pad on COM
// port n is found at the port that group [Agents] of the machine settings gives as "SIGN<n>".
// It speaks the agents' line framing (platform/AgentLink.h; docs/agents/signpad.md).

#include "payment/untVanAdapter.h"
#include "platform/AgentLink.h"
#include "platform/Currency.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// The seams of the agents. Every hook may be left empty: the default is named with it.
struct VanAgentHooks {
    // Journals a job that needs checking at the terminal: (title, detail). Empty: the event
    // log (JournalVanEvent); a failure of the log itself is logged and swallowed.
    std::function<void(const QString&, const QString&)> journal;
    // An error dialog with an OK button. Empty: gfnShowMessage.
    std::function<void(const QString&)> showError;
    // A pause that blocks the window (the KakaoPay pause between its two steps). Empty: sleep.
    std::function<void(int ms)> pause;
};
inline VanAgentHooks gVanAgentHooks;

// The journal title of a request to check at the terminal (event code kVanLogCode): a repeat's
// answer, a request not sent. A job whose outcome is unknown has VanOutcomeUnknownTitle.
QString VanLogTitle();  // "VAN확인"

// The three message fields of a job block.
struct VanMessages {
    QString& msg1;
    QString& msg2;
    QString& msg3;
};
VanMessages VanCardMessages();
VanMessages VanMoneyMessages();
VanMessages VanSupyoMessages();

// A request may have reached the agent but no answer came back: the messages say that the
// outcome is unknown (VanOutcomeUnknownText, VanCheckTerminalText, then `code` when given) and
// the job is journalled (VanOutcomeUnknownTitle) with the agent's name and the reason; a cheque
// inquiry's messages say only that no answer came (VanChequeNoAnswer). Returns 2.
int VanOutcomeUnknown(const VanMessages& m, const QString& agent, const QString& code, const QString& reason);
// The agent could not be reached, nothing was sent: the messages say just that. Returns 2.
int VanAgentUnreachable(const VanMessages& m, const QString& agent);
// Journals without touching any block (a repeat's answer, a job ended half way).
void VanJournal(const QString& detail);
void VanShowError(const QString& text);

// How one exchange with an agent went.
enum class VanCall {
    Answered,     // the answer is in
    Unreachable,  // no connection: nothing was sent
    Lost,         // the request may have reached the agent, no answer came back
};
// Connects to the agent on this loopback port and sends the request; why says what failed.
VanCall VanAgentSend(platform::AgentLink& link, int port, const QJsonObject& request, QString& why);
// Waits for the agent's next line, at most timeoutMs.
VanCall VanAgentReceive(platform::AgentLink& link, int timeoutMs, QJsonObject& answer, QString& why);

// An amount of a request as plain decimal whole won, negated for a cancel.
QString VanWonText(Currency amount, bool negate);
// A number as two digits ("03").
QString VanTwoDigits(int value);

// Longest wait for the connection to an agent or the pad (tests shorten it).
inline int vanConnectTimeoutMs = 3000;

// The folder of the signature pictures: the program's writable data folder, unless set (tests).
inline QString gsVanSignFolder;
// Full path of a signature picture in that folder ("sign.bmp", "sign0.bmp"); the folder is made.
QString VanSignFilePath(const QString& name);

// The acquirer name of a mobile payment: prefix + "[" + name cut to 10 columns + "]".
QString VanMobileComName(const QString& prefix, const QString& acquirer);

// ---- The signature pad ----

// Longest wait for the customer at the pad (a signature, a number).
inline int vanPadTimeoutMs = 60000;

class SignaturePad {
public:
    SignaturePad();
    ~SignaturePad();
    SignaturePad(const SignaturePad&) = delete;
    SignaturePad& operator=(const SignaturePad&) = delete;

    // Connects to the agent of the pad on this COM port and sets its speed. Throws
    // platform::AgentError.
    void open(int portNo, int baudRate);
    // Shows the signature request and waits for the customer: true signed, false the pad
    // reported an error. Throws platform::AgentError.
    bool elecSign(const QString& cardInfo, const QString& tranInfo);
    // Saves the signature just made as a BMP picture at path. Throws platform::AgentError (also
    // when the picture is not a BMP or cannot be written).
    void getSignBmp(const QString& cardInfo, const QString& tranInfo, const QString& path);
    // Asks the customer to key a number; the answer is taken by custInfoEnd.
    void getCustInfo();
    // Without waiting: the number keyed once the customer has ended, else nothing. Throws
    // platform::AgentError on a pad error or a broken line.
    std::optional<QString> custInfoEnd();
    void close();

private:
    platform::AgentLink link_;
};

// The pad's texts of a card signature: card information (20 characters) and transaction
// information (46): the terminal ID cut to 16, POS number (3) + chit number (6) + "000", the
// work date's YYMMDD, the absolute amount in 12 digits; short values are filled with digits.
QString KisPadCardInfo(const QString& cardNo);
QString KisPadTranInfo(const QString& terminalId, int posNo, int chtNo, const QString& workDate, qint64 absAmount);

// The signature of a card or mobile payment, as the card block and the machine settings ask.
struct VanSignChoice {
    enum Kind {
        None,      // no signature
        Terminal,  // the terminal or its agent takes the signature itself
        Picture,   // the picture in `file` goes with the request
    };
    Kind kind = None;
    QString file;  // full path
};
// Below the signature limit: none. Pad of the terminal (giSetVanDan 0 or 1): Terminal while the
// sales screen's pad switch is on, else the stand-by picture "sign0.bmp" (giSetSign0 1) or none.
// Any other pad: driven here (pad texts above); signed -> "sign.bmp"; a pad error is shown and
// gives "sign0.bmp" (giSetSign0 1) or none.
VanSignChoice ChooseVanSignature();

// Installs the KIS (10), KICC (1) and SMARTRO (5) adapters.
void RegisterKisKiccSmartroAdapters();
