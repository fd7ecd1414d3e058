/*
 * Sends each valid time either to the installed setter or, when none is installed, to
 * clock_settime, and returns whether that succeeded.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace platform {
namespace {
ClockSetter& installedSetter()
{
    static ClockSetter setter;
    return setter;
}

bool setRealClock(const QDateTime& when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // Times before 1970 leave a negative remainder, which clock_settime refuses: -1 ms gives 0 s
    // and -1000000 ns, turned here into -1 s and 999000000 ns.
    if (ts.tv_nsec < 0) {
        ts.tv_sec -= 1;
        ts.tv_nsec += 1000000000L;
    }
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}
}  // namespace

bool setSystemClock(const QDateTime& when)
{
    if (!when.isValid())
        return false;
    if (const ClockSetter& setter = installedSetter())
        return setter(when);
    return setRealClock(when);
}

bool setSystemClock(const QDate& date, const QTime& time)
{
    return date.isValid() && time.isValid() && setSystemClock(QDateTime(date, time));
}

void setClockSetterForTests(ClockSetter setter) { installedSetter() = std::move(setter); }

ClockSetterScope::ClockSetterScope(ClockSetter setter) : previous_(installedSetter())
{
    installedSetter() = std::move(setter);
}

// Nested scopes must end in reverse order, or an older setter comes back.
ClockSetterScope::~ClockSetterScope() { installedSetter() = std::move(previous_); }

}  // namespace platform
