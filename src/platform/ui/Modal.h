#pragma once
// The one point through which every modal window and every message box is shown.
//
// Normally a modal show runs the dialog's own event loop and a message box waits for the
// cashier. While a ModalScript lives (tests), both follow the script: a message box takes
// the next queued answer without showing anything, a dialog is shown and the next queued
// action (keys, clicks, checks) runs inside it. Whatever the script leaves open is closed
// as Esc would close it, so a test never hangs on a window.

#include <QDialog>
#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace platform::ui {

enum class MessageKind {
    Information,  // OK
    Warning,      // OK
    Error,        // OK
    Question,     // Yes, No
    OkCancel,     // OK, Cancel
};

enum class Answer { Ok, Cancel, Yes, No };

// The answer Esc gives to a box of this kind (Ok, No, Cancel).
Answer escapeAnswer(MessageKind kind);

// Shows a message box and returns the button chosen.
Answer messageBox(const QString& text, const QString& caption = {}, MessageKind kind = MessageKind::Information,
                  QWidget* parent = nullptr);

// Closes every message box still open that only tells (its one button OK), as OK closes it: a
// prompt whose matter was settled meanwhile. A question is never answered for the cashier.
// Returns how many it closed.
int closeMessageBoxes();

// Shows the dialog modally and returns its result (QDialog::Accepted / Rejected or the code
// given to done()). A dialog that is already shown is not shown again: Rejected at once.
int showModal(QDialog& dialog);

// Shows the program's window of that type, or one made for the call under parent, modally;
// returns what showModal returns.
template <class Window>
int showOwnOrLocal(Window* program, QWidget* parent)
{
    std::optional<Window> local;
    if (!program)
        program = &local.emplace(parent);
    return showModal(*program);
}

// The program's window in slot, or one made now as a window owned by parent; slot is emptied
// when the window goes.
template <class W>
W& windowOf(W*& slot, QWidget& parent)
{
    if (slot == nullptr) {
        auto* made = new W(&parent);
        made->setWindowFlag(Qt::Window);
        QObject::connect(made, &QObject::destroyed, [&slot] { slot = nullptr; });
        slot = made;
    }
    return *slot;
}

struct ShownMessage {
    QString text;
    QString caption;
    MessageKind kind;
    Answer answer;
};

// Scripts the modal point while it lives; one at a time.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The answer of the next message box (unscripted boxes get escapeAnswer of their kind).
    void answerNext(Answer answer);
    // Runs in the next dialog shown, once it is active and has painted.
    void onNextDialog(std::function<void(QDialog&)> action);
    // Presses these keys, one after the other, into the next dialog's focused control;
    // stops when the dialog closes.
    void keysForNextDialog(const QList<QKeyCombination>& keys);

    // Every message box shown since the script began, in order.
    const std::vector<ShownMessage>& messages() const;
    QStringList messageTexts() const;
    // Window titles of the dialogs shown since the script began.
    QStringList dialogs() const;
    // Dialogs the script (or its absence) left open and that were closed as by Esc.
    int dialogsClosedByScript() const;
    int pendingAnswers() const;
    int pendingDialogActions() const;
};

// Sends a key press and release to a widget (default: the focused one), as the keyboard does.
void pressKey(QKeyCombination key, QWidget* target = nullptr);

}  // namespace platform::ui
