#pragma once
// Which window has the keys. A window manager gives the keys to each window that opens and, when
// one closes, to the window under it; a counter started straight on its X display has none, and
// there the keys stayed with no window of the program (the screen's menus did not open by keys,
// a prompt took none) until a click. So the program does it itself: each time one of its windows
// is shown or hidden, the keys go to the window that should have them, as the X input focus.

class QWidget;

namespace platform::ui {

// The window that should have the keys: the modal window on top, else the main window shown,
// else the one other window shown that takes keys (the logon window). Never a window shown
// without activating (the customer display), a popup or a disabled window; none when no window
// qualifies.
QWidget* windowForKeys();
// Gives the keys to windowForKeys() unless it has them or a popup (an open menu) has them.
void giveKeysToTopWindow();
// From now on, once a window of the program has been shown or hidden, giveKeysToTopWindow()
// runs; on X, keys the display sends to a window a modal window blocks (typed while that window
// was opening) are held and sent again, in the order typed, to the window that has the keys.
// Once per program; later calls do nothing.
void keepKeysWithTopWindow();

// A window at work that lets messages through (its handler processes pending messages) takes no
// keys while a guard of it lives: what the display sends to it meanwhile is held with the keys
// typed ahead of windows and goes, in the order typed, to the window that has the keys once the
// work is over (the payment window writing the sale, whose "취소" took the next customer's code
// scanned with the Enter on "기록"). Windows it opens meanwhile take keys as usual.
class KeysWaitFor {
public:
    explicit KeysWaitFor(const QWidget& window);
    ~KeysWaitFor();
    KeysWaitFor(const KeysWaitFor&) = delete;
    KeysWaitFor& operator=(const KeysWaitFor&) = delete;

private:
    const QWidget* window_;
};

// Another program's window may have had the keys when this one started (a second copy started
// over the running counter, which only shows its message and ends): without a window manager
// they stayed nowhere once this program's windows had gone. rememberKeysOwner() notes the window
// that has the X input focus (call it before any window shows); handKeysBack() gives the focus
// back to it when no window has it now. Both do nothing off X.
void rememberKeysOwner();
void handKeysBack();

}  // namespace platform::ui
