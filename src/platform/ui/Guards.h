#pragma once
// Scope guards of the window layer: busy cursor, processing pending messages, re-entry
// flags, and the one bounded wait.

#include "platform/ReentryGuard.h"

#include <functional>

class QWidget;

namespace platform::ui {

// Disables a control while it lives (a button while its handler runs) and enables it again
// when it goes, also when it goes by an exception.
class DisabledWhile {
public:
    explicit DisabledWhile(QWidget* widget);
    ~DisabledWhile();
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QWidget* widget_;
};

// Shows the busy (hourglass) cursor while it lives. Guards nest; the cursor is restored when
// the guard goes, also when it goes by an exception. After resetBusyCursor() a guard that
// was alive restores nothing more.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    unsigned generation_;
};

// Takes every busy cursor down at once (the error boundary uses it).
void resetBusyCursor();
// True while a busy cursor is shown.
bool busyCursorShown();

// Lets the window system paint and deliver what is queued (user input included, which is
// why working handlers have re-entry flags).
void processPendingMessages();

// Processes pending messages when it starts and again when it ends (not while an exception
// is unwinding it).
class PendingMessages {
public:
    PendingMessages();
    ~PendingMessages();
    PendingMessages(const PendingMessages&) = delete;
    PendingMessages& operator=(const PendingMessages&) = delete;

private:
    int uncaught_;
};

using platform::ReentryGuard;

// Waits until done() is true, at most timeoutMs, asking every pollMs, while the event loop
// runs (a nested loop: windows keep painting and timers keep running). Returns done()'s last
// answer; false means the time ran out. An exception thrown by done() ends the wait and
// leaves through this call. No wait is endless: a negative time-out counts as 0.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 10);

}  // namespace platform::ui
