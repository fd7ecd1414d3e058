#include "platform/ui/Colors.h"

namespace platform::ui {

QColor colorFromWin(int bgr)
{
    const auto value = static_cast<unsigned>(bgr);
    if ((value & 0xFF000000u) != 0)
        return {};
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

}  // namespace platform::ui
