#pragma once
// Windows colour numbers (0x00BBGGRR: 255 is red, 65535 yellow) and QColor, converted in
// this one place.

#include <QColor>

namespace platform::ui {

// The colour of a Windows colour number. A number with bits in its top byte (the system
// colours 0x80xxxxxx, or a negative number) names no RGB colour: invalid QColor.
QColor colorFromWin(int bgr);
// The Windows colour number of a colour (alpha is dropped); -1 for an invalid colour.
int winFromColor(const QColor& color);

}  // namespace platform::ui
