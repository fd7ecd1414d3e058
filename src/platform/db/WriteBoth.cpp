#include "platform/db/WriteBoth.h"

namespace db {

void WriteBoth(Connection& main, Connection& pos, const std::function<int()>& onlineFlag,
               const std::function<void()>& work)
{
    for (int attempt = 0;; ++attempt) {
        const int flagBefore = onlineFlag();
        // The sessions this attempt begins on. The work may re-point `main` (a switch to
        // offline makes it an alias of the POS connection); the transaction begun on the
        // session it left is still ours to end, and these keep hold of it.
        Connection mainBegun;
        mainBegun.aliasOf(main);
        Connection posBegun;
        posBegun.aliasOf(pos);
        const auto rollbackBoth = [&]() noexcept {
            mainBegun.rollbackTrans();
            posBegun.rollbackTrans();
        };
        mainBegun.beginTrans();
        try {
            posBegun.beginTrans();
        } catch (...) {
            mainBegun.rollbackTrans();
            throw;
        }
        bool changed = false;
        try {
            work();
            changed = onlineFlag() != flagBefore;
        } catch (...) {
            rollbackBoth();
            throw;
        }
        if (changed && attempt == 0) {
            // The main connection was switched while the work ran: nothing of it may stand
            // half-written; run it once more on the connections as they are now.
            rollbackBoth();
            continue;
        }
        try {
            mainBegun.commitTrans();
        } catch (...) {
            posBegun.rollbackTrans();
            throw;
        }
        posBegun.commitTrans();
        return;
    }
}

}  // namespace db
