#include "platform/ui/WindowKeys.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

}  // namespace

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
