/*
 * Lists the screens' rectangles with the primary one moved to the front, and counts them from that
 * same list.
 */
#include "platform/ui/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

QList<QRect> monitorGeometries()
{
    QList<QRect> result;
    // The cast gives null both without an application object and with a plain QCoreApplication,
    // which has no screens.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        result.append(primary->geometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            result.append(screen->geometry());
    return result;
}

int monitorCount() { return static_cast<int>(monitorGeometries().size()); }

}  // namespace platform
