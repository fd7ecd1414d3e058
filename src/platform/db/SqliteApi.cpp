#include "platform/db/SqliteApi.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>

#include <mutex>

namespace db {
namespace {

template <class F>
bool resolve(void* lib, const char* name, F& out)
{
    out = reinterpret_cast<F>(::dlsym(lib, name));
    return out != nullptr;
}

// Looks the functions up in the link scope of the shared object that holds the driver's code.
bool load(const QSqlDriver* driver, SqliteApi& api)
{
    Dl_info info{};
    if (::dladdr(static_cast<const void*>(driver->metaObject()), &info) == 0 || info.dli_fname == nullptr)
        return false;
    // The plugin is loaded already; RTLD_NOLOAD only hands out a reference to it (kept: the
    // plugin stays loaded for the whole run anyway).
    void* lib = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        return false;
    // Every function must come from the one library the driver uses.
    return resolve(lib, "sqlite3_prepare_v3", api.prepare_v3) && resolve(lib, "sqlite3_step", api.step) &&
           resolve(lib, "sqlite3_reset", api.reset) && resolve(lib, "sqlite3_finalize", api.finalize) &&
           resolve(lib, "sqlite3_bind_parameter_count", api.bind_parameter_count) &&
           resolve(lib, "sqlite3_bind_null", api.bind_null) && resolve(lib, "sqlite3_bind_int64", api.bind_int64) &&
           resolve(lib, "sqlite3_bind_double", api.bind_double) && resolve(lib, "sqlite3_bind_text", api.bind_text) &&
           resolve(lib, "sqlite3_bind_blob", api.bind_blob) && resolve(lib, "sqlite3_column_count", api.column_count) &&
           resolve(lib, "sqlite3_column_name", api.column_name) &&
           resolve(lib, "sqlite3_column_type", api.column_type) &&
           resolve(lib, "sqlite3_column_int64", api.column_int64) &&
           resolve(lib, "sqlite3_column_double", api.column_double) &&
           resolve(lib, "sqlite3_column_text", api.column_text) &&
           resolve(lib, "sqlite3_column_blob", api.column_blob) &&
           resolve(lib, "sqlite3_column_bytes", api.column_bytes) && resolve(lib, "sqlite3_changes", api.changes) &&
           resolve(lib, "sqlite3_total_changes", api.total_changes) && resolve(lib, "sqlite3_errmsg", api.errmsg) &&
           resolve(lib, "sqlite3_extended_errcode", api.extended_errcode) &&
           resolve(lib, "sqlite3_get_autocommit", api.get_autocommit) &&
           resolve(lib, "sqlite3_stmt_status", api.stmt_status);
}

}  // namespace

const SqliteApi* sqliteApiOf(const QSqlDriver* driver)
{
    if (driver == nullptr || sqliteHandleOf(driver) == nullptr)
        return nullptr;
    // One SQLite plugin serves the whole run: resolved once.
    static std::once_flag once;
    static SqliteApi api{};
    static bool ok = false;
    std::call_once(once, [&] { ok = load(driver, api); });
    return ok ? &api : nullptr;
}

sqlite3* sqliteHandleOf(const QSqlDriver* driver)
{
    if (driver == nullptr)
        return nullptr;
    const QVariant v = driver->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

}  // namespace db
