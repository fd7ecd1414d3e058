#pragma once
// The cash drawer and the coin dispenser, called by the payment's completion and by the sales
// screen's drawer command and coin-payout entry.
//
// The coin dispenser is driven by its agent, a program on this computer reached over a loopback
// TCP port: the dispenser numbered giSetCoinPortNo is found at the port that group [Agents] of
// the machine settings gives as "COIN<n>" (COIN2=47002). The agent speaks the agents' line
// framing (platform/AgentLink.h); every request is answered by one line:
//     {"op":"out","amount":660}   ->  {"result":0}    paid
//                                     {"result":-1}   busy, ask again
//                                     {"result":N}    N > 0: N won could not be paid (coins short)
// No port set or an agent that cannot be reached: nothing was asked, the port-open error is told.
// A request sent without a readable answer (none within coinReplyTimeoutMs, the line dropped, a
// line that does not parse, a result that is no whole number from -1 to the amount asked: 0.5,
// 1e12, -7): the coins may have left, or not. That outcome is unknown: nothing counts as paid,
// the cashier is told to check by hand, and the program never asks for those coins again.

#include "platform/AgentLink.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace payment {

// A failure of the coin dispenser before it was asked anything: its agent cannot be reached.
class CoinDispenserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The dispenser was asked and no answer could be read: whether the coins left is unknown.
class CoinOutcomeUnknown : public CoinDispenserError {
public:
    using CoinDispenserError::CoinDispenserError;
};

// The three calls the payout makes. open and out throw CoinDispenserError on failure; out throws
// CoinOutcomeUnknown once its request went out.
class CoinDispenser {
public:
    virtual ~CoinDispenser() = default;
    virtual void open(int portNo) = 0;
    // -1 busy, above 0 the amount short, anything else done.
    virtual int out(int amount) = 0;
    virtual void close() = 0;
};

// Longest wait for the connection and for each answer of the dispenser (tests shorten it).
inline int coinReplyTimeoutMs = 3000;

// How the payment's agents (the coin dispenser, the card networks' agents, the signature pad) wait
// for their answers: until done() is true, at most timeoutMs; false when the time ran out. The window layer installs
// its bounded wait (a nested event loop: windows keep painting meanwhile); while none is installed the wait blocks on
// the connection.
inline platform::AgentWait waitForDevice;

// The settings name of the agent of the dispenser numbered portNo ("COIN2").
QString coinAgentName(int portNo);

// The dispenser behind its agent.
class AgentCoinDispenser : public CoinDispenser {
public:
    void open(int portNo) override;
    int out(int amount) override;
    void close() override;

private:
    std::unique_ptr<platform::AgentLink> link_;
};

// Makes the dispenser that CoinOutExecute uses (tests install a recording one).
inline std::function<std::unique_ptr<CoinDispenser>()> makeCoinDispenser = [] {
    return std::unique_ptr<CoinDispenser>(std::make_unique<AgentCoinDispenser>());
};

}  // namespace payment

// Opens the cash drawer when it hangs on the receipt printer (giSetDraw 2, giSetPrint 4 or 5)
// and force is 1 or the sales screen's drawer switch is on. True when the pulse was sent.
bool CashDrawOpen(int force);

// CoinOutExecute's answer when the dispenser was asked and no answer could be read.
inline constexpr int kCoinOutUnknown = -3;

// Pays amount (rounded, cut to tens) out of the coin dispenser when one is configured
// (giSetCoin 2) and force is 1 or the coin switch is on. An amount outside 10..990, a port that
// does not open, coins short and an unknown outcome are told to the cashier (gfnShowMessage; the
// unknown outcome's text names what, "판매 2026-12-12 13:00:00", when given). Asks again up to
// 10 times while the dispenser is busy, never after a request went unanswered. Returns the last
// answer of the dispenser, -2 when nothing was asked of it, or kCoinOutUnknown.
int CoinOutExecute(int force, Currency amount, const QString& what = {});

// What the cashier reads when coins were asked of the dispenser and whether they left is unknown.
QString CoinsUnknownText(int coins, const QString& what);
// The event log's title (code 6, the coin events) of a payout whose outcome is unknown.
inline const QString CoinsUnknownTitle = QStringLiteral("동전지급불명");
// Journals such a payout (the coins and what they were for, "입력" for one typed on the entry
// line); a failure is logged. CoinOutExecute does it for every unknown answer.
void JournalCoinsUnknown(int coins, const QString& what) noexcept;

// The won that left the dispenser when CoinOutExecute(force, amount) gave answer: the whole
// amount asked (cut to tens) for 0, what was paid before the coins ran short for an amount short
// above 0, nothing for any other answer (an unknown outcome counts as nothing paid).
int CoinsPaidOut(Currency amount, int answer);
