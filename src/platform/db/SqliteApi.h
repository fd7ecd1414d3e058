#pragma once
// The SQLite C API of the library that the Qt SQLite driver itself uses.
//
// The database layer opens SQLite databases through Qt SQL (so Qt code can share the
// connection by its name) but runs its own statements straight on the driver's sqlite3
// handle: the Qt statement path costs more than the whole keyed read it wraps. The functions
// are looked up in the driver plugin's own link scope, so they come from the very library
// instance that owns the handle, never from a second copy of SQLite.

#include <sqlite3.h>

class QSqlDriver;

namespace db {

struct SqliteApi {
    decltype(&::sqlite3_prepare_v3) prepare_v3;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_double) bind_double;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_bind_blob) bind_blob;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_name) column_name;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_double) column_double;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_blob) column_blob;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_changes) changes;
    decltype(&::sqlite3_total_changes) total_changes;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_extended_errcode) extended_errcode;
    decltype(&::sqlite3_get_autocommit) get_autocommit;
    decltype(&::sqlite3_stmt_status) stmt_status;
};

// The API behind an open Qt SQLite driver, or nullptr when it cannot be reached (a driver
// that is not the SQLite plugin, or a plugin that hides its SQLite).
const SqliteApi* sqliteApiOf(const QSqlDriver* driver);

// The driver's sqlite3 handle, or nullptr.
sqlite3* sqliteHandleOf(const QSqlDriver* driver);

}  // namespace db
