/*
 * Unpacks and packs colour numbers byte by byte, and sets and reads widget colours through palette
 * roles, each getter using the role its setter wrote.
 */
#include "platform/ui/Colors.h"

#include <QPalette>
#include <QWidget>

namespace platform::ui {

QColor colorFromWin(int bgr)
{
    const auto value = static_cast<unsigned>(bgr);
    if ((value & 0xFF000000u) != 0)
        return {};
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

int winFromColor(const QColor& color)
{
    if (!color.isValid())
        return -1;
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

void setBackColor(QWidget* widget, const QColor& color)
{
    // Without this flag a plain child widget does not paint its palette background, and the colour
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(widget->backgroundRole(), color);
    widget->setPalette(p);
}

QColor backColor(const QWidget* widget) { return widget->palette().color(widget->backgroundRole()); }

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(widget->foregroundRole(), color);
    widget->setPalette(p);
}

QColor textColor(const QWidget* widget) { return widget->palette().color(widget->foregroundRole()); }

}  // namespace platform::ui
