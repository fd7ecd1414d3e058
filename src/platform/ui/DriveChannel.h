#pragma once
// A channel through which a test drives the whole program as a cashier would: keys and typed
// text delivered to the control that has the focus, and read-only questions about what the
// screen shows. Opened only when the environment names it (KORVANE_DRIVE = a local socket path);
// otherwise nothing listens. One JSON object per line each way:
//   {"op":"key","key":"F10"}            a key (QKeySequence text: "Return", "Esc", "F2", "PgDown",
//                                       "Shift+F5", "Space", "Alt", "Alt+J", a letter or digit);
//                                       an open menu takes the keys
//   {"op":"text","text":"8801234"}      one key press per character
//   {"op":"state"}                      {"modal":..., "active":..., "focus":..., "windows":[...]},
//                                       with an open menu "popup" (its title) and "item" (the
//                                       highlighted command's caption)
//                                       (a window as "Class/objectName/title", a control as
//                                       "Class/objectName")
//   {"op":"read","name":"KibTotHabLbl"} {"text":...,"visible":...}: the text of the visible control of
//                                       that name (else of a hidden one); "Window/Name" looks in
//                                       the top-level window of that objectName only; a masked
//                                       field (a password) is never read: "ok" false
//   {"op":"steps","phase":"sale-write"} {"steps":N}: statements the last run of a write phase took
// Every answer carries "ok". Keys are delivered after the answer, from the event loop, so that a
// key that opens a modal window does not hold the channel: the test waits on "state" for what the
// key brought.
// With KORVANE_DRIVE_OBSERVE=1 the channel only watches (a test on a real X display sends the
// display's own keys): "key", "text" and "click" are refused and no window is activated.

#include <QString>

class QWidget;

namespace platform::ui {

// Starts listening when KORVANE_DRIVE names a socket path; false when it is set and the socket
// could not be opened. The socket is the user's alone (no other local user may connect).
bool startDriveChannel();

// The folder of the screenshot mode (KORVANE_SCREENSHOTS), which logs on and writes a sale: only
// on a test shop, one whose settings file the environment names too (KORVANE_SETTINGS, as the
// screenshot script and the tests set it); empty otherwise, with a warning in the log when the
// mode was asked for.
QString screenShotsFolder();

// One key press per character of text (to the control that has the focus, else the active modal
// window, else the fallback control), then Return when enter is true.
void typeText(const QString& text, bool enter, QWidget* fallback = nullptr);

}  // namespace platform::ui
