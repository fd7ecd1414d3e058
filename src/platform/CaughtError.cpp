#include "platform/CaughtError.h"

#include <QtGlobal>

#include <exception>

namespace platform {

void logCaughtError(const char* where) noexcept
{
    if (!std::current_exception()) {
        qWarning("%s: logCaughtError called outside a catch block", where);
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: an error of unknown kind", where);
    }
}

}  // namespace platform
