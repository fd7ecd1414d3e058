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

}  // namespace platform::ui
