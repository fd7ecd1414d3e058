#pragma once
// Writes that must land in both databases (the shop's main database and the counter's own).
// Notes the online flag, begins a transaction on both connections, runs the work, commits
// main then POS. When the online flag changed while the work ran (the main connection was
// switched to the POS database), both are rolled back and the work runs once more on the
// connections as they are then (only once: a second change is committed as it stands). Any
// error rolls back both and is rethrown. The transactions begun are always the ones ended,
// even when `main` is re-pointed during the work; when the call returns or throws, neither
// connection is left with a transaction of its own open (a depth the caller had is kept,
// except after a rollback, which ends the whole transaction).
//
// Commit order: when the POS commit fails after the main one succeeded, the main database
// keeps the write (two databases cannot commit as one); the error is rethrown.
// A main commit of unknown outcome (DbError::isUnknownOutcome(): the link to the server failed
// or was cut at its deadline during the COMMIT) is rethrown as it is, after the POS side was
// rolled back: the write may be on the main database. The sale writer covers this case with the
// sale's identity.

#include "platform/db/Connection.h"

#include <functional>

namespace db {

// `main` and `pos` are the program's connection objects (they may be re-pointed while the
// work runs); `onlineFlag` reads the current online flag.
void WriteBoth(Connection& main, Connection& pos, const std::function<int()>& onlineFlag,
               const std::function<void()>& work);

}  // namespace db
