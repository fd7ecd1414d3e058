/*
 * Scoped helpers for handlers that run inside the Qt event loop: they disable a widget, stack busy
 * cursors, pump queued events and wait in a nested loop. Busy guards share a generation and a
 * depth, which a reset changes to cut off guards still alive.
 */
#include "platform/ui/Guards.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace platform::ui {
namespace {
// Each reset starts a new generation; guards of an older one no longer restore.
unsigned busyGeneration = 0;
int busyDepth = 0;
}  // namespace

DisabledWhile::DisabledWhile(QWidget* widget) : widget_(widget) { widget_->setEnabled(false); }

DisabledWhile::~DisabledWhile() { widget_->setEnabled(true); }

BusyCursor::BusyCursor() : generation_(busyGeneration)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth;
}

BusyCursor::~BusyCursor()
{
    // With two guards alive, a reset makes the depth 0 and moves the generation on; both then
    // leave alone a cursor set by a newer guard.
    if (generation_ != busyGeneration || busyDepth == 0)
        return;
    --busyDepth;
    QGuiApplication::restoreOverrideCursor();
}

void resetBusyCursor()
{
    ++busyGeneration;
    busyDepth = 0;
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

bool busyCursorShown()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c != nullptr && c->shape() == Qt::WaitCursor;
}

void processPendingMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

PendingMessages::PendingMessages() : uncaught_(std::uncaught_exceptions()) { processPendingMessages(); }

PendingMessages::~PendingMessages()
{
    // Comparing counts lets a guard created during unwinding still process messages when its own
    // scope ends normally.
    if (std::uncaught_exceptions() == uncaught_)
        processPendingMessages();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    if (done())
        return true;
    // Clamped because -1 would make a deadline that never expires.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    if (deadline.hasExpired())
        return false;

    QEventLoop loop;
    bool result = false;
    std::exception_ptr error;
    QTimer poll;
    // A 5 ms time-out with a 10 ms poll asks after 5 ms.
    poll.setInterval(std::clamp(pollMs, 1, std::max(timeoutMs, 1)));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        try {
            result = done();
        } catch (...) {
            // Kept until exec() has returned, since exceptions must not pass through Qt's event
            // loop.
            error = std::current_exception();
            loop.quit();
            return;
        }
        if (result || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    poll.stop();
    if (error)
        std::rethrow_exception(error);
    return result;
}

}  // namespace platform::ui
