#pragma once
// The focus as the cashier sees it: the window rendered (QWidget::grab) and the pixels of the
// button frame's band around a control read back; an entry field shows it by its colour.

#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// True when the control is drawn inside the focus frame: the pixels one in from each of its four
// edges, over the middle half of each side, are all of the frame's colour.
inline bool showsFocusFrame(QWidget& control)
{
    QWidget* window = control.window();
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRect r(control.mapTo(window, QPoint(0, 0)), control.size());
    const QColor frame = QColor::fromRgb(platform::ui::kFocusFrameRgb);
    const auto framed = [&](int x, int y) {
        return image.pixelColor(QPoint(static_cast<int>(x * scale), static_cast<int>(y * scale))) == frame;
    };
    for (int x = r.left() + r.width() / 4; x <= r.right() - r.width() / 4; ++x)
        if (!framed(x, r.top() + 1) || !framed(x, r.bottom() - 1))
            return false;
    for (int y = r.top() + r.height() / 4; y <= r.bottom() - r.height() / 4; ++y)
        if (!framed(r.left() + 1, y) || !framed(r.right() - 1, y))
            return false;
    return true;
}

// What a walk by Tab through a window found, from the control that has the focus, once round:
// the controls reached, the buttons not framed while focused or still framed after the focus
// left, the entry fields not in the focus colour while focused.
struct FocusWalk {
    QStringList reached, unframedButtons, framedAfterLeaving, uncolouredFields;
};
template <class PressTab>
FocusWalk walkFocusByTab(QWidget* (*focus)(), PressTab pressTab, int maxStops = 16)
{
    FocusWalk walk;
    for (int i = 0; i < maxStops; ++i) {
        QWidget* c = focus();
        if (c == nullptr || walk.reached.contains(c->objectName()))
            break;
        walk.reached << c->objectName();
        auto* button = qobject_cast<QPushButton*>(c);
        if (button != nullptr && !showsFocusFrame(*c))
            walk.unframedButtons << c->objectName();
        if (qobject_cast<QLineEdit*>(c) != nullptr &&
            platform::ui::fieldColor(c) != platform::ui::EntryChain::focusColor())
            walk.uncolouredFields << c->objectName();
        pressTab();
        if (button != nullptr && focus() != c && showsFocusFrame(*c))
            walk.framedAfterLeaving << c->objectName();
    }
    return walk;
}

}  // namespace testsupport
