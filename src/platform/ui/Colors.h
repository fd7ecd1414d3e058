#pragma once
// Windows colour numbers (0x00BBGGRR: 255 is red, 65535 yellow) and QColor, converted in
// this one place; the background and text colours of a widget, set through its palette.

#include <QColor>

class QWidget;

namespace platform::ui {

// The colour of a Windows colour number. A number with bits in its top byte (the system
// colours 0x80xxxxxx, or a negative number) names no RGB colour: invalid QColor.
QColor colorFromWin(int bgr);
// The Windows colour number of a colour (alpha is dropped); -1 for an invalid colour.
int winFromColor(const QColor& color);

// Fills the widget with the colour: its own background role (a field's base, a button's face)
// and its window colour, which the children that set none inherit.
void setBackColor(QWidget* widget, const QColor& color);
// The colour the widget fills its background with.
QColor backColor(const QWidget* widget);
// The colour of the widget's text.
void setTextColor(QWidget* widget, const QColor& color);
QColor textColor(const QWidget* widget);

// The push button of the window that has the focus is drawn framed in blue on yellow, however the
// focus came to it: a style draws its own focus mark only after Tab or a click, never after the
// window moved the focus itself, and without a window manager nothing else shows it.
// Windows a cashier works by keys take it: the payment and card windows, the list windows, the
// logon, the setup dialogs and every message box (the "already running" box among them).
void frameFocusedButtons(QWidget* window);
// The frame's colour and width.
inline constexpr QRgb kFocusFrameRgb = 0x0000C0;
inline constexpr int kFocusFrameWidth = 3;

}  // namespace platform::ui
