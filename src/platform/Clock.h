#pragma once
// The one source of "today" and "now" for the whole program. Tests set a fixed time.

#include <QDateTime>

#include <functional>

namespace platform {

// Current local date and time, from the system clock unless a test has fixed it.
QDateTime currentDateTime();

// Fix the clock at a given time (tests). Pass an invalid QDateTime to return to the system clock.
void setFixedDateTime(const QDateTime& fixed);

// A scope that fixes the clock and restores the previous state on exit.
class FixedClockScope {
public:
    explicit FixedClockScope(const QDateTime& fixed);
    ~FixedClockScope();
    FixedClockScope(const FixedClockScope&) = delete;
    FixedClockScope& operator=(const FixedClockScope&) = delete;

private:
    QDateTime previous_;
};

}  // namespace platform
