#include "platform/ui/WindowKeys.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform::ui {
namespace {

bool showsForKeys(const QWidget* w)
{
    if (!w->isWindow() || !w->isVisible() || !w->isEnabled() || w->testAttribute(Qt::WA_DontShowOnScreen) ||
        w->testAttribute(Qt::WA_ShowWithoutActivating) || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
        return false;
    default:
        return true;
    }
}

// Watches the program's windows appear and go; once the change has been handled (the window
// mapped, the closed one's focus gone), the keys go to the window that should have them.
class KeysKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                giveKeysToTopWindow();
            });
        }
        return false;
    }

private:
    bool pending_ = false;
};

xcb_connection_t* xConnection()
{
    const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window that has the X input focus (none, the pointer root or the root when none has it).
xcb_window_t xFocus(xcb_connection_t* c)
{
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
}

bool nobodysFocus(xcb_connection_t* c, xcb_window_t w)
{
    return w == XCB_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT ||
           w == xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_window_t keysOwnerAtStart = XCB_NONE;

}  // namespace

void rememberKeysOwner()
{
    if (xcb_connection_t* c = xConnection())
        keysOwnerAtStart = xFocus(c);
}

void handKeysBack()
{
    xcb_connection_t* c = xConnection();
    if (c == nullptr || nobodysFocus(c, keysOwnerAtStart) || !nobodysFocus(c, xFocus(c)))
        return;
    // That window may be gone by now: the error is read here and dropped.
    std::free(xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, keysOwnerAtStart, XCB_CURRENT_TIME)));
    xcb_flush(c);
}

QWidget* windowForKeys()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && showsForKeys(modal))
        return modal;
    QWidget* other = nullptr;
    int others = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!showsForKeys(top))
            continue;
        if (qobject_cast<QMainWindow*>(top) != nullptr)
            return top;
        other = top;
        ++others;
    }
    return others == 1 ? other : nullptr;
}

void giveKeysToTopWindow()
{
    if (QApplication::activePopupWidget() != nullptr)
        return;
    QWidget* want = windowForKeys();
    if (want != nullptr && QApplication::activeWindow() != want)
        want->activateWindow();
}

void keepKeysWithTopWindow()
{
    static QPointer<KeysKeeper> keeper;
    if (keeper != nullptr)
        return;
    keeper = new KeysKeeper(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace platform::ui
