#include "platform/db/WriteBoth.h"

namespace db {

void WriteBoth(Connection& main, Connection& pos, const std::function<int()>& onlineFlag,
               const std::function<void()>& work)
{
    for (int attempt = 0;; ++attempt) {
        const int flagBefore = onlineFlag();
        main.beginTrans();
        try {
            pos.beginTrans();
        } catch (...) {
            main.rollbackTrans();
            throw;
        }
        try {
            work();
        } catch (...) {
            main.rollbackTrans();
            pos.rollbackTrans();
            throw;
        }
        if (onlineFlag() != flagBefore && attempt == 0) {
            // The main connection was switched while the work ran: nothing of it may stand
            // half-written; run it once more on the connections as they are now.
            main.rollbackTrans();
            pos.rollbackTrans();
            continue;
        }
        try {
            main.commitTrans();
        } catch (...) {
            pos.rollbackTrans();
            throw;
        }
        pos.commitTrans();
        return;
    }
}

}  // namespace db
