#pragma once
// The two database connections and the online/offline mode.

#include "foundation/untValues.h"
#include "platform/db/Connection.h"

// The main database while online; the POS database (same session) while offline.
inline db::Connection goMainConn;
// Always the counter's own POS database.
inline db::Connection goPosConn;

// Connection argument of the record routines: 0 the main connection, any other the POS one.
inline db::Connection& ConnOf(int conn) { return conn == 0 ? goMainConn : goPosConn; }
