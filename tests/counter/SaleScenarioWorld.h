#pragma once
// The world around the counter in a played day (SaleScenario.h): chance, the database layer seen
// through its fault hook (the armed fault, the main database that does not answer, the process
// that died) and the card network's agent.

#include "counter/SaleScenario.h"
#include "payment/untVanAdapter.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace scenario {

// ---------------------------------------------------------------- chance

using Rng = std::mt19937;

int pick(Rng& r, int lo, int hi);
bool chance(Rng& r, int percent);

template <class T>
T weighted(Rng& r, const std::vector<std::pair<T, int>>& choices)
{
    int total = 0;
    for (const auto& c : choices)
        total += c.second;
    int n = pick(r, 1, total);
    for (const auto& c : choices) {
        n -= c.second;
        if (n <= 0)
            return c.first;
    }
    return choices.back().first;
}

// ---------------------------------------------------------------- the database layer

// The second the process stops existing: every later statement and commit fails, nothing more
// reaches a database, and the harness drops the program's memory and starts it again.
struct ProcessKilled : std::runtime_error {
    ProcessKilled() : std::runtime_error("the process was killed") {}
};

// Observes every statement and commit through the database layer's hook (db::setFaultHook):
// the armed fault of a step, the main database that does not answer, and the process that died.
// Steps of a phase are counted as the fault point counts them (db::fault::stepsOf), one run of
// the phase at a time: a statement that moves the phase's count is inside the phase, one that
// does not is outside it (the count is then set back to 0, so that the next run starts from 1),
// and a commit is inside when the count moved between its two hook calls.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The fault fires once, at the first run of its phase that reaches it.
    void arm(const Fault& f);
    void disarm() { fault_.reset(); }
    // Nothing armed, and nothing fired.
    void forget()
    {
        disarm();
        fired_ = false;
        firedLost_ = false;
        firedAfterMainCommit_ = false;
    }
    bool armed() const { return fault_.has_value() && !fired_; }
    bool fired() const { return fired_; }
    // The fault fired after a commit on the main database in the same run of its phase (an
    // unknown outcome of that commit included): what that run wrote there may have landed.
    bool firedAfterMainCommit() const { return fired_ && firedAfterMainCommit_; }
    // The fault was a commit reported unknown that never reached the server.
    bool firedLost() const { return fired_ && firedLost_; }
    QString firedText() const { return firedText_; }
    // Steps and commits of the armed phase's last run.
    QString runText() const;
    bool switchArmed() const { return armed() && fault_->kind == FaultKind::Switch; }
    void fireSwitch();

    bool dead() const { return dead_; }
    void revive() { dead_ = false; }
    // The cashier switches the counter off.
    void killNow();

    bool outage = false;   // the main database does not answer
    bool passive = false;  // the harness reads for itself: nothing is counted or refused

private:
    void resetCount();
    [[noreturn]] void die(const QString& where);
    void observe(const db::Connection& c, db::FaultStep step, const QString& sql);
    void count(const db::Connection& c, db::FaultStep step);

    std::optional<Fault> fault_;
    bool fired_ = false;
    bool firedLost_ = false;
    QString firedText_;
    bool dead_ = false;
    int seen_ = 0;         // the phase's count at the last statement or commit seen
    bool open_ = false;    // the phase was open at the last statement or commit seen
    int commitBase_ = 0;   // the phase's count when the current commit began
    int commits_ = 0;      // commits of the phase's current run
    int runSteps_ = 0;     // steps of the phase's current run so far
    int mainCommits_ = 0;  // commits on the main database in the phase's current run
    bool firedAfterMainCommit_ = false;
};

// ---------------------------------------------------------------- the card network's agent

// Approves every card job and cash receipt (approvals and cancels) with numbers of its own; the
// agent lives outside the counter, so its numbers go on across restarts.
struct Agent {
    int jobs = 0;
    std::vector<QString> receipts;  // approval numbers of the cash receipts issued or cancelled
    std::vector<QString> cards;     // approval numbers of the card payments approved (not cancels)
};

class AgentAdapter : public IVanAdapter {
public:
    explicit AgentAdapter(Agent& agent) : agent_(agent) {}
    int card(const VanJobEvents&) override;
    int cashReceipt(const VanJobEvents&) override;
    int cheque(const VanJobEvents&) override { return 0; }

private:
    Agent& agent_;
};

}  // namespace scenario
