#include "platform/ui/ErrorBoundary.h"

#include "platform/CaughtError.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>

#include <exception>
#include <vector>

namespace platform::ui {
namespace {

struct Hook {
    int id;
    std::function<void()> run;
};

std::vector<Hook>& hooks()
{
    static std::vector<Hook> list;
    return list;
}

int nextHookId = 1;

void runRollbackHooks() noexcept
{
    // A hook may add or remove hooks: run over a copy.
    const std::vector<Hook> list = hooks();
    for (const Hook& hook : list) {
        try {
            hook.run();
        } catch (...) {
            // The remaining hooks still run; the first error is the one shown, this one is logged.
            logCaughtError("rollback after an error");
        }
    }
}

}  // namespace

int addRollbackHook(std::function<void()> hook)
{
    const int id = nextHookId++;
    hooks().push_back({id, std::move(hook)});
    return id;
}

void removeRollbackHook(int id)
{
    std::erase_if(hooks(), [id](const Hook& h) { return h.id == id; });
}

QString currentErrorText() { return cashierErrorText(); }

bool guarded(QWidget* parent, const std::function<void()>& work) noexcept
{
    QString text;
    try {
        work();
        return true;
    } catch (...) {
        // The error's own text (a driver's message, its statement) goes to the log only; the
        // cashier reads what failed and what to do.
        logCaughtError("a window's handler");
        try {
            text = currentErrorText();
        } catch (...) {
            // No text for the error (out of memory): the box shows none, the log has why.
            logCaughtError("error text");
        }
    }
    runRollbackHooks();
    resetBusyCursor();
    try {
        messageBox(text, QCoreApplication::applicationName(), MessageKind::Error, parent);
    } catch (...) {
        // Nothing more can be shown; the handler has ended and its work is rolled back.
        qWarning("the error could not be shown: %s", qUtf8Printable(text));
        logCaughtError("error message box");
    }
    return false;
}

}  // namespace platform::ui
