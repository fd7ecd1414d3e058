/*
 * Watches the fields of an entry window through an event filter and steers focus, colours and
 * typed characters. Fields are registered with add, whose order is the order of movement;
 * eventFilter then handles focus changes itself and passes key presses to handleKey. The entered
 * flag of a field ties this together: it is set on the first focus-in and cleared only by an
 * accepted leave, so message boxes and refused leaves do not count as leaving and entering again.
 */
#include "platform/ui/EntryChain.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

void setFieldColor(QWidget* field, const QColor& color)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}

QColor fieldColor(const QWidget* field) { return field->palette().color(QPalette::Base); }

void refuseEntry(QLineEdit* field, const QString& message)
{
    // The field is focused before the box opens, so that the focus returns to it when the box
    // closes; the second call below covers a focus that ended up elsewhere.
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    messageBox(message, field->window()->windowTitle(), MessageKind::Error, field->window());
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

EntryChain::EntryChain(QObject* parent) : QObject(parent) {}

void EntryChain::add(QWidget* field, EntryOptions options)
{
    fields_.push_back({field, std::move(options)});
    setFieldColor(field, idleColor());
    field->installEventFilter(this);
}

void EntryChain::setConfirm(QWidget* confirm) { confirm_ = confirm; }

void EntryChain::setEscape(std::function<void()> onEscape) { onEscape_ = std::move(onEscape); }

void EntryChain::setWrapUp(bool wrap) { wrapUp_ = wrap; }

int EntryChain::indexOf(const QWidget* field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].widget == field)
            return static_cast<int>(i);
    return -1;
}

void EntryChain::focusField(int index)
{
    // An index outside the chain, or a field whose widget has been destroyed, leaves the focus
    // where it is.
    if (index >= 0 && index < count() && fields_[static_cast<std::size_t>(index)].widget)
        fields_[static_cast<std::size_t>(index)].widget->setFocus(Qt::OtherFocusReason);
}

void EntryChain::focusNext(const QWidget* from)
{
    const int i = indexOf(from);
    // With three fields, index 1 moves to 2, and index 2 goes to the confirm control. A widget
    // that is not in the chain (-1) goes there too.
    if (i >= 0 && i + 1 < count())
        focusField(i + 1);
    else if (confirm_)
        confirm_->setFocus(Qt::OtherFocusReason);
}

void EntryChain::focusPrevious(const QWidget* from)
{
    const int i = indexOf(from);
    // A widget outside the chain gives -1 and meets neither case, so nothing moves.
    if (i > 0)
        focusField(i - 1);
    else if (i == 0 && wrapUp_)
        focusField(count() - 1);
}

void EntryChain::escape()
{
    if (onEscape_)
        onEscape_();
    else if (confirm_)
        confirm_->setFocus(Qt::OtherFocusReason);
}

bool EntryChain::eventFilter(QObject* watched, QEvent* event)
{
    const int i = indexOf(qobject_cast<QWidget*>(watched));
    if (i < 0)
        return false;
    Field& field = fields_[static_cast<std::size_t>(i)];
    QWidget* widget = field.widget;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back to the front (after a message box) is no new entering.
        if (field.entered)
            return false;
        field.entered = true;
        setFieldColor(widget, focusColor());
        if (field.options.selectAllOnEnter)
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                // After the mouse press that may have brought the focus here.
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
    case QEvent::FocusOut: {
        // Another window (a message box, a dialog) in front is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Nor is the leaving of a field the focus never entered (it was on its way there when
        // another field refused its text and took the focus back).
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !field.entered)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(widget);
        // A field that is no longer visible is not asked, so closing or hiding the window brings
        // up no refusal.
        if (field.options.refusal && edit && widget->isVisible()) {
            QString message;
            const std::function<QString()> check = field.options.refusal;
            guarded(widget->window(), [&] { message = check(); });
            if (!message.isEmpty()) {
                refuseEntry(edit, message);
                // Returns with entered still true: the focus-in caused by refuseEntry is then
                // ignored, and the next attempt to leave is checked again.
                return true;  // the field has the focus again: its text stays selected
            }
        }
        // Cleared before onLeave runs, so that a normaliser which moves the focus finds this field
        // already left.
        field.entered = false;
        setFieldColor(widget, idleColor());
        if (field.options.onLeave) {
            const std::function<void()> leave = field.options.onLeave;
            guarded(widget->window(), leave);
        }
        return false;
    }
    case QEvent::KeyPress:
        return handleKey(field, event);
    default:
        return false;
    }
}

// Returning true swallows the key, false lets the field handle it. Movement keys are tested first,
// then control characters and commands, and only then the typed character.
bool EntryChain::handleKey(Field& field, QEvent* event)
{
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    QWidget* widget = field.widget;
    switch (vkFromQtKey(keyEvent->key(), keyEvent->modifiers())) {
    case vk::Return:
    case vk::Down:
        focusNext(widget);
        return true;
    case vk::Up:
        focusPrevious(widget);
        return true;
    case vk::Escape:
        guarded(widget->window(), [this] { escape(); });
        return true;
    default:
        break;
    }

    const QString text = keyEvent->text();
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control)
        return false;  // Backspace, arrows, Delete, Home ... work as usual
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;  // commands (a paste is checked when the field is left)
    const QChar c = text.at(0);
    const EntryOptions& options = field.options;
    // Tested before digitsOnly, which would drop "=" as a non-digit. With "12" in the field, "="
    // makes 1200 and "." makes 12000. The zeros go to the end of the text wherever the cursor
    // stands. When the shortcut is off, "." must be in alsoAllowed to pass a digits-only field.
    if (options.zeroShortcuts && (c == u'=' || c == u'.') && options.zeroShortcuts()) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(edit->text() + (c == u'=' ? QStringLiteral("00") : QStringLiteral("000")));
            edit->end(false);
        }
        return true;
    }
    if (options.digitsOnly)
        return !((c >= u'0' && c <= u'9') || options.alsoAllowed.contains(c));
    return false;
}

}  // namespace platform::ui
