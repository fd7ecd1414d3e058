/*
 * Counts the statements and commits run inside named phases and, at one armed step, kills the
 * process, throws, or tells the caller which commit outcome to fake. A Phase pushes an entry on a
 * stack, step() advances the entries on it, and the destructor files the counts and pops. All
 * share one State without a lock, so use must stay on one thread at a time.
 */
#include "platform/db/FaultPoint.h"

#include "platform/db/Connection.h"

#include <QHash>
#include <QStringList>

#include <unistd.h>

#include <csignal>
#include <vector>

namespace db::fault {

namespace {

struct Open {
    QString name;
    int steps = 0;
    QList<int> commits;
};

struct State {
    bool envRead = false;
    QString armedPhase;
    int armedStep = 0;
    Action armedAction = Action::None;
    std::vector<Open> open;  // the open phases, outermost first
    QHash<QString, int> lastSteps;
    QHash<QString, PhaseRun> lastCommitted;
};

State& state()
{
    static State s;
    return s;
}

void readEnvironment(State& s)
{
    // Set before parsing, so a missing or malformed variable is not read again at the next phase.
    s.envRead = true;
    const QStringList parts = qEnvironmentVariable("KORVANE_FAULT").split(u':');
    if (parts.size() < 2)
        return;
    bool ok = false;
    const int n = parts.at(1).toInt(&ok);
    if (!ok || n < 1)
        return;
    Action a = Action::Kill;
    if (parts.size() > 2 && parts.at(2) == u"fail")
        a = Action::Fail;
    else if (parts.size() > 2 && parts.at(2) == u"unknown")
        a = Action::UnknownOutcome;
    else if (parts.size() > 2 && parts.at(2) == u"unknown-lost")
        a = Action::UnknownLost;
    s.armedPhase = parts.at(0);
    s.armedStep = n;
    s.armedAction = a;
}

}  // namespace

void arm(const QString& phase, int step, Action action)
{
    State& s = state();
    // Keeps the first Phase from overwriting this arming with the environment's.
    s.envRead = true;
    s.armedPhase = phase;
    s.armedStep = step;
    s.armedAction = action;
}

void disarm()
{
    State& s = state();
    s.envRead = true;
    s.armedPhase.clear();
    s.armedStep = 0;
    s.armedAction = Action::None;
}

Phase::Phase(const QString& name)
{
    State& s = state();
    if (!s.envRead)
        readEnvironment(s);
    s.open.push_back({name, 0, {}});
    s.lastSteps.insert(name, 0);
}

Phase::~Phase()
{
    State& s = state();
    // Relies on phases closing in reverse order of opening; the entry is copied out before
    // pop_back destroys it.
    const Open& o = s.open.back();
    // A run without commits leaves the earlier record in place. Two statements and a commit file
    // steps 3 and commits {3}.
    if (!o.commits.isEmpty())
        s.lastCommitted.insert(o.name, PhaseRun{o.steps, o.commits});
    s.open.pop_back();
}

PhaseRun lastCommittedRunOf(const QString& phase) { return state().lastCommitted.value(phase); }

int stepsOf(const QString& phase) { return state().lastSteps.value(phase); }

Action step(bool commit)
{
    State& s = state();
    bool hit = false;
    int at = 0;
    for (Open& o : s.open) {
        ++o.steps;
        if (commit)
            o.commits.push_back(o.steps);
        s.lastSteps.insert(o.name, o.steps);
        // Equality fires once per run, but the point stays armed, so a later run of the phase hits
        // it again.
        if (s.armedAction != Action::None && o.name == s.armedPhase && o.steps == s.armedStep) {
            hit = true;
            at = o.steps;
        }
    }
    if (!hit)
        return Action::None;
    switch (s.armedAction) {
    case Action::Kill:
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);  // not reached
    case Action::UnknownOutcome:
    case Action::UnknownLost:
        // A plain statement has no commit outcome to fake, so it falls through and throws.
        if (commit)
            return s.armedAction;
        [[fallthrough]];
    case Action::Fail:
        throw DbError(QStringLiteral("injected failure at step %1 of %2").arg(at).arg(s.armedPhase));
    case Action::None:
        break;
    }
    return Action::None;
}

}  // namespace db::fault
