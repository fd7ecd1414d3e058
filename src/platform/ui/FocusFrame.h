#pragma once
// The focus as a cashier sees it. In the windows a cashier works by keys (the payment and card
// windows, the list windows, the logon, the setup dialogs and every message box, the "already
// running" box among them) the control that has the focus is drawn inside one clear frame, blue,
// three pixels wide, however the focus came to it: a style draws its own focus mark only after Tab
// or a click, never after the window moved the focus itself, shows an entry field's or a radio
// button's focus by a shade at most, and without a window manager nothing else shows it. A push
// button is framed by its style sheet (on yellow); every other control (an entry field, a radio
// button, a date, a list) by a frame laid over it, which takes no click and no key.

#include <QColor>

class QWidget;

namespace platform::ui {

// Frames the focused control of that window from now on.
void frameFocus(QWidget* window);

// The frame's colour and width.
inline constexpr QRgb kFocusFrameRgb = 0x0000C0;
inline constexpr int kFocusFrameWidth = 3;

}  // namespace platform::ui
