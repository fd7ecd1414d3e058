#pragma once
// Setting the PC's clock. Needs the right to set the time (CAP_SYS_TIME); without it, or for an
// invalid time, nothing changes and the answer is false, without any message.
// The program's own idea of "now" (platform/Clock.h) is a different thing: it only reads.

#include <QDateTime>

#include <functional>

namespace platform {

// Sets the system clock (CLOCK_REALTIME) to the given time (local time unless the value says
// otherwise). True when the clock was set.
bool setSystemClock(const QDateTime& when);
// The same from a local date and time of day; false when either is invalid (a QDateTime made of
// a valid date and an invalid time would quietly stand for midnight).
bool setSystemClock(const QDate& date, const QTime& time);

// Tests: every setSystemClock() goes to setter instead of the system clock (an empty function
// returns to the real clock). The setter only ever sees valid times.
using ClockSetter = std::function<bool(const QDateTime&)>;
void setClockSetterForTests(ClockSetter setter);

// A scope that installs a clock setter and puts the previous one back on exit.
class ClockSetterScope {
public:
    explicit ClockSetterScope(ClockSetter setter);
    ~ClockSetterScope();
    ClockSetterScope(const ClockSetterScope&) = delete;
    ClockSetterScope& operator=(const ClockSetterScope&) = delete;

private:
    ClockSetter previous_;
};

}  // namespace platform
