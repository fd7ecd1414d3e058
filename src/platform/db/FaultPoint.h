#pragma once
// A fault-injection point for tests of writers that must survive a crash or an error at any
// moment. Code that writes arms a named phase around its work (db::fault::Phase, e.g.
// "sale-write"); every statement and every outermost commit on any connection inside the
// phase is one step, counted from 1. When the point is armed for that phase and step, the
// configured action happens just before the step runs:
//   Kill           the process ends at once with SIGKILL (nothing is flushed, nothing rolls back);
//   Fail           the step throws db::DbError instead of running;
//   UnknownOutcome the step runs; a commit then throws DbError with isUnknownOutcome() (a commit
//                  that happened while the client lost its link); a statement throws like Fail.
//   UnknownLost    a commit is rolled back instead and then throws DbError with isUnknownOutcome()
//                  (the link was lost before the COMMIT reached the server: nothing was written,
//                  and the client cannot tell); a statement throws like Fail.
// Counting is per run of the phase, so N names the same statement in every run whatever else
// (timers) runs outside the phase.
//
// Arming: by arm() in a test, or once at the first step from the environment variable
// KORVANE_FAULT = "phase:N" (kill), "phase:N:fail", "phase:N:unknown" or "phase:N:unknown-lost".
// Unarmed, a step costs one branch.

#include <QList>
#include <QString>

namespace db::fault {

enum class Action { None, Kill, Fail, UnknownOutcome, UnknownLost };

void arm(const QString& phase, int step, Action action);
void disarm();

// Scope of a named phase. Phases nest: a step counts for every open phase, so a phase armed
// around a whole payment also counts the statements of the writers it calls.
class Phase {
public:
    explicit Phase(const QString& name);
    ~Phase();
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;
};

// Steps the last finished (or current) run of the named phase took: a test runs a phase once
// to learn how many points it has to try.
int stepsOf(const QString& phase);

// The last run of the named phase that committed anything: its steps and which of them were
// commits (a phase that also runs idle, like a timer's send, is measured by the run that worked).
struct PhaseRun {
    int steps = 0;
    QList<int> commits;
};
PhaseRun lastCommittedRunOf(const QString& phase);

// Called by the connection before every statement (commit false) and every outermost commit.
// Kills or throws as armed; returns UnknownOutcome when the commit is to run and then report
// an unknown outcome, UnknownLost when it is to be rolled back and then reported so, else None.
Action step(bool commit);

}  // namespace db::fault
