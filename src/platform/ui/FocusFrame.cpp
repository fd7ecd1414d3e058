#include "platform/ui/FocusFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform::ui {
namespace {

constexpr const char* kFramesFocus = "korvaneFramesFocus";

QString overlayName() { return QStringLiteral("FocusFrame"); }

// The frame laid over a control: a child of the control's window, above every other child.
class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* window) : QWidget(window)
    {
        setObjectName(overlayName());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter p(this);
        const QColor colour = QColor::fromRgb(kFocusFrameRgb);
        const int w = kFocusFrameWidth;
        p.fillRect(0, 0, width(), w, colour);
        p.fillRect(0, height() - w, width(), w, colour);
        p.fillRect(0, 0, w, height(), colour);
        p.fillRect(width() - w, 0, w, height(), colour);
    }
};

Overlay* overlayOf(QWidget* window, bool make)
{
    auto* o = window->findChild<Overlay*>(overlayName(), Qt::FindDirectChildrenOnly);
    if (o == nullptr && make)
        o = new Overlay(window);
    return o;
}

// The control the cashier sees focused: a date's or a list box's own field is the date or the box.
// A button is always its own control: a row of buttons (a message box's) hands its focus to its
// first button, and framing the row too drew a second frame around its empty part.
QWidget* shownControl(QWidget* focused)
{
    QWidget* c = focused;
    while (qobject_cast<QAbstractButton*>(c) == nullptr && !c->isWindow() && c->parentWidget() != nullptr &&
           c->parentWidget()->focusProxy() == c)
        c = c->parentWidget();
    return c;
}

bool framedByOverlay(const QWidget* control)
{
    // Buttons have their style sheet's frame; a 1 by 1 focus sink shows nothing.
    return qobject_cast<const QPushButton*>(control) == nullptr && control->width() > 2 && control->height() > 2 &&
           control->isVisible() && control->window()->property(kFramesFocus).toBool();
}

// Follows the focus: the frame goes over the control that has it, in a window that frames its
// focus, and goes away from the window the focus left; it follows the control's moves.
class Framer : public QObject {
public:
    explicit Framer(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) { follow(now); });
    }

    void follow(QWidget* focused)
    {
        QWidget* control = focused != nullptr ? shownControl(focused) : nullptr;
        if (QWidget* was = control_.data(); was != nullptr && was != control) {
            was->removeEventFilter(this);
            if (Overlay* o = overlayOf(was->window(), false); o != nullptr)
                o->hide();
        }
        control_ = control != nullptr && framedByOverlay(control) ? control : nullptr;
        if (control_.isNull())
            return;
        control->installEventFilter(this);
        place(*control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* control = control_.data();
        if (control == nullptr || watched != control)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            place(*control);
            break;
        case QEvent::Hide:
            if (Overlay* o = overlayOf(control->window(), false); o != nullptr)
                o->hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void place(QWidget& control)
    {
        QWidget* window = control.window();
        Overlay* o = overlayOf(window, true);
        o->setGeometry(QRect(control.mapTo(window, QPoint(0, 0)), control.size()));
        o->raise();
        o->show();
        o->update();
    }

    QPointer<QWidget> control_;
};

void addStyleRule(QWidget* window, const QString& rule)
{
    if (!window->styleSheet().contains(rule))
        window->setStyleSheet(window->styleSheet() + rule);
}

}  // namespace

void frameFocus(QWidget* window)
{
    static QPointer<Framer> made;
    Framer* framer = made.data();
    if (framer == nullptr) {
        framer = new Framer(qApp);
        made = framer;
    }
    window->setProperty(kFramesFocus, true);
    addStyleRule(window, QStringLiteral("QPushButton:focus { border: %1px solid #%2; background-color: #FFFFC0; }")
                             .arg(kFocusFrameWidth)
                             .arg(kFocusFrameRgb & 0xFFFFFF, 6, 16, QChar(u'0')));
    // The control focused before the window asked for the frame.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == window)
        framer->follow(focused);
}

}  // namespace platform::ui
