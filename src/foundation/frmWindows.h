#pragma once
// The program's windows: created once at start, in a fixed order with the logon window first,
// and kept (hidden unless shown) until the program ends; and the request to end the program.
//
// The order is the system's; windows that are not part of the program yet keep their place in
// the list without a maker. Once an end has been requested (a second instance, a missing
// driver, cancel) no further window is created, and the entry does not run the event loop.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Set by RequestAppEnd: the program is to end.
inline bool gbAppEndRequested = false;
// What ending does besides setting the flag (default: QCoreApplication::quit(), which ends the
// event loop when it runs). Tests install their own.
inline std::function<void()> gfnAppQuit;

// Asks the program to end: before the event loop runs, the entry sees the flag and does not
// start it; while it runs, the loop ends.
void RequestAppEnd();

class TWindows {
public:
    struct Slot {
        QString className;
        std::function<std::unique_ptr<QWidget>()> make;  // empty: not part of the program yet
        std::function<void()> forget;                    // clears the window's global pointer
    };
    // The slot of a window class whose window variable is global.
    template <typename Window>
    static Slot slot(const QString& className, Window*& global)
    {
        return {className,
                [&global] {
                    auto window = std::make_unique<Window>();
                    global = window.get();
                    return std::unique_ptr<QWidget>(std::move(window));
                },
                [&global] { global = nullptr; }};
    }

    TWindows();
    // Destroys the windows in reverse order of creation (the logon window last).
    ~TWindows();
    TWindows(const TWindows&) = delete;
    TWindows& operator=(const TWindows&) = delete;

    // The 59 places of the creation order, with the makers of the windows that exist.
    static std::vector<Slot> creationOrder();

    // Creates the windows of slots in order, each once, until an end is requested.
    void createAll(const std::vector<Slot>& slots = creationOrder());
    // Class names of the windows created, in order.
    QStringList created() const;
    // The window of that class name, or nullptr.
    QWidget* find(const QString& className) const;

private:
    struct Created {
        QString className;
        std::unique_ptr<QWidget> window;
        std::function<void()> forget;
    };
    std::vector<Created> windows_;
};
