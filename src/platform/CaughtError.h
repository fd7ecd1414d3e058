#pragma once
// For a catch block that deliberately goes on after an error: logs what it caught, so that no
// error is ever swallowed without a trace.

namespace platform {

// Logs the exception being handled with qWarning: "<where>: <what()>" for a std::exception,
// "<where>: an error of unknown kind" for anything else. Call it only inside a catch block
// (outside one it logs that there was nothing to log).
void logCaughtError(const char* where) noexcept;

}  // namespace platform
