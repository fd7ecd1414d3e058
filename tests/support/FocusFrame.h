#pragma once
// The focus as the cashier sees it: the window rendered (QWidget::grab) and the pixels of the
// focus frame's band around a control read back; an entry field shows it by its colour too.

#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/FocusFrame.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// Whether the control is drawn framed, or the control it stands in for (the field of a date, of a
// list box: the control whose focus goes to it) is.
inline bool framedAround(QWidget& control)
{
    QWidget* parent = control.parentWidget();
    return showsFocusFrame(control) ||
           (parent != nullptr && !control.isWindow() && parent->focusProxy() == &control && showsFocusFrame(*parent));
}

// Whether a control around this one (up to its window) is drawn framed as well: one frame shows
// where the keys are, a second one around a row of buttons or a panel only blurs it.
inline bool framedAroundToo(QWidget& control)
{
    for (QWidget* p = control.parentWidget(); p != nullptr && !control.isWindow() && !p->isWindow();
         p = p->parentWidget())
        if (showsFocusFrame(*p))
            return true;
    return false;
}

// What a walk by Tab through a window found, from the control that has the focus, once round:
// the controls reached, the ones not framed while focused or still framed after the focus left,
// the ones framed while a control around them was framed too, the entry fields not in the focus
// colour while focused.
struct FocusWalk {
    QStringList reached, unframed, framedAfterLeaving, framedTwice, uncolouredFields;
};
template <class PressTab>
FocusWalk walkFocusByTab(QWidget* (*focus)(), PressTab pressTab, int maxStops = 16)
{
    FocusWalk walk;
    QList<QWidget*> seen;
    for (int i = 0; i < maxStops; ++i) {
        QWidget* c = focus();
        if (c == nullptr || seen.contains(c))
            break;
        seen << c;
        // A date's own field is named after the date.
        const QString name = c->objectName().startsWith(u"qt_") && c->parentWidget() != nullptr
                                 ? c->parentWidget()->objectName()
                                 : c->objectName();
        walk.reached << name;
        if (!framedAround(*c))
            walk.unframed << name;
        else if (showsFocusFrame(*c) && framedAroundToo(*c))
            walk.framedTwice << name;
        if (qobject_cast<QLineEdit*>(c) != nullptr && !c->objectName().startsWith(u"qt_") &&
            platform::ui::fieldColor(c) != platform::ui::EntryChain::focusColor())
            walk.uncolouredFields << name;
        pressTab();
        if (focus() != c && framedAround(*c))
            walk.framedAfterLeaving << name;
    }
    return walk;
}

// Opens a window modally (`open` returns once it is closed) and walks it by Tab once it has the
// keys (at most five seconds); Esc closes it, or the walk does when Esc does not.
inline FocusWalk walkModalByTab(const std::function<void()>& open)
{
    FocusWalk walk;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if ((box == nullptr || QApplication::focusWidget() == nullptr) && ++polls < 500)
            return;
        poll.stop();
        if (box == nullptr)
            return;
        walk = walkFocusByTab([] { return QApplication::focusWidget(); },
                              [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (QApplication::activeModalWidget() == box)
            box->close();
    });
    poll.start(10);
    open();
    return walk;
}

}  // namespace testsupport
