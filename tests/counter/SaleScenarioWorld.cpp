/*
 * Injects database faults into a scenario and answers its card jobs. World hangs one hook on the
 * database layer; observe() refuses calls once the process is dead, then lets count() follow the
 * armed phase, and count() throws a DbError where the fault is due. Arming has to come before the
 * run, since the step and commit counters start from zero there. The agent's half fills the
 * payment globals with approvals numbered from a counter kept in Agent.
 */
#include "counter/SaleScenarioWorld.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "payment/untVanCommons.h"
#include "platform/db/FaultPoint.h"

namespace scenario {

int pick(Rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

bool chance(Rng& r, int percent) { return pick(r, 1, 100) <= percent; }

namespace {

// Once the main connection has become an alias of the POS one, its calls count as POS here, so an
// outage no longer refuses them.
bool isMain(const db::Connection& c) { return !c.isAliasOf(goPosConn); }

const QString kGone = QStringLiteral("the process is gone");

}  // namespace

// ---------------------------------------------------------------- the database layer

World::World()
{
    // The hook holds this, which is why a World can't be copied and why the destructor takes the
    // hook away.
    db::setFaultHook(
        [this](const db::Connection& c, db::FaultStep step, const QString& sql) { observe(c, step, sql); });
}

World::~World() { db::setFaultHook({}); }

void World::arm(const Fault& f)
{
    // Set before resetCount(), which resets the count of the phase named in fault_. The dead,
    // outage and passive flags are left as they are.
    fault_ = f;
    fired_ = false;
    firedLost_ = false;
    firedAfterMainCommit_ = false;
    firedText_.clear();
    commits_ = 0;
    mainCommits_ = 0;
    runSteps_ = 0;
    open_ = false;
    resetCount();
}

QString World::runText() const
{
    if (!fault_)
        return {};
    return QStringLiteral("%1 ran %2 steps, %3 commits").arg(fault_->phase).arg(runSteps_).arg(commits_);
}

void World::fireSwitch()
{
    // Throws nothing: count() has no branch for a Switch fault, so the caller picks the moment and
    // makes the switch itself.
    fired_ = true;
    firedAfterMainCommit_ = false;
    firedText_ = QStringLiteral("the main database went away before the sale writer's commits");
}

void World::killNow()
{
    // Leaves fired_ alone, so an armed fault that has not gone off still counts as armed after
    // revive().
    dead_ = true;
    firedText_ = QStringLiteral("switched off by the cashier");
}

void World::resetCount()
{
    if (fault_) {
        const db::fault::Phase reset(fault_->phase);  // the phase's last count back to 0
    }
    seen_ = 0;
}

void World::die(const QString& where)
{
    dead_ = true;
    fired_ = true;
    // For a kill after a commit, count() has already added that commit to mainCommits_, so a main
    // commit counts as its own predecessor here.
    firedAfterMainCommit_ = mainCommits_ > 0;
    firedText_ = QStringLiteral("killed %1").arg(where);
    throw db::DbError(kGone);
}

void World::observe(const db::Connection& c, db::FaultStep step, const QString& sql)
{
    // The order of the checks matters: the harness's own reads pass even when the process is dead,
    // and a dead process moves no counters.
    if (passive)
        return;
    if (dead_)
        throw db::DbError(kGone);
    if (fault_ && !fired_)
        count(c, step);
    // Committed is let through because that commit has already landed; refusing it would report a
    // failure that did not happen.
    if (outage && isMain(c) && step != db::FaultStep::Committed)
        throw db::DbError(QStringLiteral("the main database does not answer: ") + sql.left(40));
}

void World::count(const db::Connection& c, db::FaultStep step)
{
    const Fault& f = *fault_;
    const int now = db::fault::stepsOf(f.phase);
    const QString side = isMain(c) ? QStringLiteral("main") : QStringLiteral("POS");
    // For Fail and Kill, f.at is a step number, commits included; for the other kinds handled
    // below it is the number of a commit within the run.
    const bool before = f.kind == FaultKind::Fail || f.kind == FaultKind::Kill;
    switch (step) {
    case db::FaultStep::Statement:
        // With seen_ at 2, a count of 3 means this statement belongs to the phase; a count still
        // at 2 means it ran outside, and the count starts over.
        open_ = now != seen_;
        if (!open_) {
            resetCount();
            return;
        }
        if (seen_ == 0) {  // a new run of the phase
            runSteps_ = 0;
            commits_ = 0;
            mainCommits_ = 0;
        }
        seen_ = now;
        runSteps_ = now;
        if (before && now == f.at) {
            if (f.kind == FaultKind::Kill)
                die(QStringLiteral("before statement %1 of %2").arg(now).arg(f.phase));
            fired_ = true;
            firedAfterMainCommit_ = mainCommits_ > 0;
            firedText_ = QStringLiteral("failed statement %1 of %2").arg(now).arg(f.phase);
            throw db::DbError(QStringLiteral("injected: ") + firedText_);
        }
        return;
    case db::FaultStep::Commit:
        // Kept so that the Committed call can tell whether the phase counted this commit.
        commitBase_ = now;
        // commits_ holds the finished commits, so the one about to start is commits_ + 1. Throwing
        // before it runs keeps it off the server, while the error kind leaves the caller unsure.
        if (open_ && f.kind == FaultKind::UnknownLost && commits_ + 1 == f.at) {
            fired_ = true;
            firedLost_ = true;
            firedAfterMainCommit_ = mainCommits_ > 0;
            firedText_ = QStringLiteral("commit %1 (%2, step %3) of %4 rolled back, outcome reported unknown")
                             .arg(f.at)
                             .arg(side)
                             .arg(now + 1)
                             .arg(f.phase);
            throw db::DbError(QStringLiteral("injected: link lost before COMMIT reached the server"), {},
                              db::DbError::Kind::UnknownOutcome);
        }
        // The commit is not in the count yet, hence now + 1: after two statements it is step 3,
        // and a fault with at = 3 fires here.
        if (open_ && before && now + 1 == f.at) {
            const QString where = QStringLiteral("step %1 (a %2 commit) of %3").arg(now + 1).arg(side, f.phase);
            if (f.kind == FaultKind::Kill)
                die(QStringLiteral("before ") + where);
            fired_ = true;
            firedAfterMainCommit_ = mainCommits_ > 0;
            firedText_ = QStringLiteral("failed ") + where;
            throw db::DbError(QStringLiteral("injected: ") + firedText_);
        }
        return;
    case db::FaultStep::Committed:
        // Updated even for a commit outside the phase, so that the next statement is compared with
        // the count as it stands now.
        seen_ = now;
        open_ = now == commitBase_ + 1;
        if (!open_)
            return;
        runSteps_ = now;
        if (isMain(c))
            ++mainCommits_;
        // Counts the commit whatever the fault's kind. Fail and Kill can pass this test too, but
        // match neither branch below.
        if (++commits_ != f.at)
            return;
        if (f.kind == FaultKind::KillAfterCommit)
            die(QStringLiteral("after commit %1 (%2, step %3) of %4").arg(f.at).arg(side).arg(now).arg(f.phase));
        if (f.kind == FaultKind::Unknown) {
            fired_ = true;
            firedAfterMainCommit_ = mainCommits_ > 0;
            firedText_ = QStringLiteral("commit %1 (%2, step %3) of %4 done, outcome reported unknown")
                             .arg(f.at)
                             .arg(side)
                             .arg(now)
                             .arg(f.phase);
            throw db::DbError(QStringLiteral("injected: link lost during COMMIT"), {},
                              db::DbError::Kind::UnknownOutcome);
        }
        return;
    }
}

// ---------------------------------------------------------------- the card network's agent

int AgentAdapter::card(const VanJobEvents&)
{
    ++agent_.jobs;
    // Only an amount above zero gets a new card number, such as 9410-61**-0001 for job 1;
    // otherwise the number already in the global stays.
    if (giSetVanCardHab > Currency())
        giSetVanCardNo = QStringLiteral("9410-61**-%1").arg(agent_.jobs, 4, 10, QChar(u'0'));
    giSetVanCardComNo = QStringLiteral("0012");
    giSetVanCardComName = QStringLiteral("국민카드");
    giSetVanCardGamyNo = QStringLiteral("G77");
    giSetVanCardDanID = QStringLiteral("T1");
    giSetVanCardCmitNo = QStringLiteral("C%1").arg(agent_.jobs);
    // Has to follow the line that sets the approval number, since that global is what gets stored.
    if (giSetVanCardHab > Currency())
        agent_.cards.push_back(giSetVanCardCmitNo);
    giSetVanCardCmitDate = gsWorkDate;
    giSetVanCardMsg1 = QStringLiteral("0000");
    giSetVanCardMsg2 = QStringLiteral("정상승인");
    return 1;
}

int AgentAdapter::cashReceipt(const VanJobEvents&)
{
    // Shares its counter with card(): a card job followed by a receipt gives C1 and R2.
    ++agent_.jobs;
    giSetVanMoneyDanID = QStringLiteral("T1");
    giSetVanMoneyCmitNo = QStringLiteral("R%1").arg(agent_.jobs);
    giSetVanMoneyCmitDate = gsWorkDate;
    giSetVanMoneyMsg1 = QStringLiteral("0000");
    agent_.receipts.push_back(giSetVanMoneyCmitNo);
    return 1;
}

}  // namespace scenario
