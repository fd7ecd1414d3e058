/*
 * Runs a widget's key presses through a handler, and for buttons an Enter click, before the widget
 * gets them. onKeyDown and clickOnEnter both reach the widget through KeyFilter::of, so one event
 * filter holds both settings, whichever is set first. The filter turns a press into a virtual-key
 * number, runs the handler, and then looks at what the handler left in that number.
 */
#include "platform/ui/KeyHandlers.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace platform::ui {
namespace {

// One filter per control holds both its key-down handler and its Enter click.
class KeyFilter : public QObject {
public:
    explicit KeyFilter(QWidget* widget) : QObject(widget), widget_(widget)
    {
        setObjectName(QStringLiteral("platform_ui_keyfilter"));
        widget->installEventFilter(this);
    }

    // KeyFilter declares no Q_OBJECT, so the object name set in the constructor is what finds it
    // among the widget's children; both strings must stay the same.
    static KeyFilter* of(QWidget* widget)
    {
        auto* filter =
            widget->findChild<KeyFilter*>(QStringLiteral("platform_ui_keyfilter"), Qt::FindDirectChildrenOnly);
        return filter ? filter : new KeyFilter(widget);
    }

    KeyDownHandler handler;
    bool clickOnEnter = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_ || event->type() != QEvent::KeyPress)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = vkFromQtKey(keyEvent->key(), keyEvent->modifiers());
        if (key == 0)
            return false;
        if (handler) {
            const KeyDownHandler run = handler;  // the handler may replace itself
            guarded(widget_->window(), [&] { run(key, keyEvent->modifiers()); });
            // A handler that changes key to another number affects only the Enter check below: the
            // widget still receives the original event.
            if (key == 0)
                return true;
        }
        if (clickOnEnter && key == vk::Return) {
            if (auto* button = qobject_cast<QPushButton*>(widget_); button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* widget_;
};

}  // namespace

void onKeyDown(QWidget* widget, KeyDownHandler handler) { KeyFilter::of(widget)->handler = std::move(handler); }

void clickOnEnter(QPushButton* button) { KeyFilter::of(button)->clickOnEnter = true; }

void clickOnEnterAll(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>())
        clickOnEnter(button);
}

}  // namespace platform::ui
