/*
 * Routes keyboard and focus events of an entry field to four optional handlers and closes the
 * other ways text could get in. A key press goes to `keyDown` first; if not consumed there, a
 * paste or printable character goes to `keyPress`, and the remaining keys reach QLineEdit or are
 * swallowed. Handlers run through `guarded` with the field's window.
 */
#include "counter/frmSdiMain_Entry.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Keys.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

using platform::ui::guarded;

SaleFieldEdit::SaleFieldEdit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    setDragEnabled(false);
    // A drop would insert text without passing `keyPress`.
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void SaleFieldEdit::keyPressEvent(QKeyEvent* event)
{
    int key = platform::ui::vkFromQtKey(event->key(), event->modifiers());
    if (key != 0 && keyDown) {
        // The copy keeps the running callable alive even if the handler assigns a new `keyDown`.
        const auto run = keyDown;
        guarded(window(), [&] { run(key); });
        if (key == 0) {
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Paste)) {
        // Pasted text goes through the character rules, one character at a time.
        const QString text = QGuiApplication::clipboard()->text();
        for (QChar ch : text)
            if (keyPress)
                guarded(window(), [&] { keyPress(ch); });
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Accepted even with no `keyPress` set, so a typed character never enters the text by itself.
    if (!command && text.size() == 1 && text.front().isPrint()) {
        if (keyPress) {
            const auto run = keyPress;
            guarded(window(), [&] { run(text.front()); });
        }
        event->accept();
        return;
    }
    // Ctrl+X carries a control character as text and stops here; Ctrl+Left has none and still
    // moves the cursor.
    if (command && !text.isEmpty() && event->key() != Qt::Key_Backspace) {
        event->accept();  // no editing shortcuts (cut, undo ...) on the entry fields
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SaleFieldEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // No focus reason is filtered here, so returning from another window runs `entered` again
    // without a `left` in between.
    if (entered)
        guarded(window(), entered);
}

void SaleFieldEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (left)
        guarded(window(), left);
}

void SaleFieldEdit::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

void SaleFieldEdit::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

void SaleFieldEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // No middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
