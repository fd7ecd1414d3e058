#pragma once
// The monitors of the PC, from the window system's screen list: the primary monitor first,
// then the others in the window system's order. Empty without a GUI application object.

#include <QList>
#include <QRect>

namespace platform {

// Bounds of each monitor in desktop coordinates.
QList<QRect> monitorGeometries();
int monitorCount();

}  // namespace platform
