#pragma once
// Writes that must land in both databases (the shop's main database and the counter's own).
// Notes the online flag, begins a transaction on both connections, runs the work, commits
// main then POS. When the online flag changed while the work ran (the main connection was
// switched to the POS database), both are rolled back and the work runs once more on the new
// connections. Any error rolls back both and is rethrown.

#include "platform/db/Connection.h"

#include <functional>

namespace db {

// `main` and `pos` are the program's connection objects (they may be re-pointed while the
// work runs); `onlineFlag` reads the current online flag.
void WriteBoth(Connection& main, Connection& pos, const std::function<int()>& onlineFlag,
               const std::function<void()>& work);

}  // namespace db
