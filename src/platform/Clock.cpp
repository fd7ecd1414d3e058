/*
 * Answers with one shared fixed time while that is valid and with the system clock otherwise; a
 * scope saves the earlier value and restores it, so scopes can nest.
 */
#include "platform/Clock.h"

namespace platform {
namespace {
QDateTime& fixedTime()
{
    static QDateTime fixed;
    return fixed;
}
}  // namespace

QDateTime currentDateTime()
{
    const QDateTime& f = fixedTime();
    return f.isValid() ? f : QDateTime::currentDateTime();
}

void setFixedDateTime(const QDateTime& fixed) { fixedTime() = fixed; }

FixedClockScope::FixedClockScope(const QDateTime& fixed) : previous_(fixedTime()) { fixedTime() = fixed; }
FixedClockScope::~FixedClockScope() { fixedTime() = previous_; }

}  // namespace platform
