#pragma once
// One test process plays two counters of the shop on one main database, where a sale of one
// counter meets the other (its return there): the program's globals switched to a counter as its
// own process holds them (its POS database, its number, the main connection), nothing else of the
// program's memory touched.

#include <QString>

namespace twocounters {

// The counter posNo at work on its POS database, online on the main database, no payment running.
void ActAsCounter(int posNo, const QString& posText, const QString& mainText);
// The same counter with the main database not answering: its POS database and number only.
void ActAsCounterOffline(int posNo, const QString& posText);

}  // namespace twocounters
