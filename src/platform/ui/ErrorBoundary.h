#pragma once
// The error boundary: no exception crosses the Qt event loop.
//
// Every event handler that works runs inside guarded(): an error ends the handler, is logged
// with its own text (the driver's message and statement), rolls back what the registered hooks
// roll back (the open database transactions), takes the busy cursor down and shows the cashier
// a Korean message through the message point: what failed and what to do
// (platform::cashierErrorText), never the error's own text. Re-entry flags are cleared by their
// own guards while the exception leaves the handler.

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace platform::ui {

// Registers work to run after any error caught by the boundary, in registration order.
// Returns an id for removeRollbackHook. A hook that fails does not stop the others.
int addRollbackHook(std::function<void()> hook);
void removeRollbackHook(int id);

// Removes its hook when it goes.
class RollbackHook {
public:
    explicit RollbackHook(std::function<void()> hook) : id_(addRollbackHook(std::move(hook))) {}
    ~RollbackHook() { removeRollbackHook(id_); }
    RollbackHook(const RollbackHook&) = delete;
    RollbackHook& operator=(const RollbackHook&) = delete;

private:
    int id_;
};

// The text shown for the exception being handled (call inside a catch block):
// platform::cashierErrorText.
QString currentErrorText();

// Runs work; on any exception runs the error path above. True when work ended normally.
bool guarded(QWidget* parent, const std::function<void()>& work) noexcept;

// A slot that runs a handler inside the boundary:
//     connect(btn, &QPushButton::clicked, this, guard(this, &TMyFrm::KibEnterBtnClick));
template <typename Window>
auto guard(Window* window, void (Window::*handler)())
{
    return [window, handler] { guarded(window, [&] { (window->*handler)(); }); };
}

inline auto guard(QWidget* parent, std::function<void()> handler)
{
    return [parent, handler = std::move(handler)] { guarded(parent, handler); };
}

}  // namespace platform::ui
