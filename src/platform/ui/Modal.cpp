#include "platform/ui/Modal.h"

#include "platform/ui/Colors.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/Guards.h"
#include "platform/ui/HeldCodes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <stdexcept>

namespace platform::ui {
namespace {

struct ScriptState {
    bool active = false;
    std::deque<Answer> answers;
    std::deque<std::function<void(QDialog&)>> dialogActions;
    std::vector<ShownMessage> messages;
    QStringList dialogs;
    int closedByScript = 0;
};

ScriptState& script()
{
    static ScriptState state;
    return state;
}

QString keyText(QKeyCombination key)
{
    const int k = key.key();
    if (key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    // The control keys send their character, as a keyboard does.
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        break;
    }
    if (k < 0x20 || k > 0x7e)
        return {};
    const QChar c(k);
    return key.keyboardModifiers().testFlag(Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
}

// The window that had the keys when a modal window opened gets them back when it closes, if no
// window has them then. A window manager does that by itself; without one (a counter started
// straight on its X display) the keys went nowhere once the modal window was gone, until a click.
// The opener's own window comes first: a window that was active only by chance (the logon window
// while the sales screen starts) never takes the keys back from the one that opened the message.
// An opener whose window is hidden (the payment window's print question asked after the sales
// screen finished a sale on its own) gives way to the window that has the keys.
class KeysGoBack {
public:
    explicit KeysGoBack(const QWidget* opener)
        : window_(opener != nullptr && opener->window()->isVisible() ? opener->window() : QApplication::activeWindow())
    {}
    KeysGoBack(const KeysGoBack&) = delete;
    KeysGoBack& operator=(const KeysGoBack&) = delete;
    ~KeysGoBack()
    {
        QWidget* w = window_.data();
        if (w == nullptr || QApplication::activeWindow() != nullptr)
            return;
        // Only the sales screen or a modal window: a modeless window (the logon window behind
        // the sales screen, the customer display) never takes the keys.
        const bool takesKeys = w->isModal() || qobject_cast<QMainWindow*>(w) != nullptr;
        if (takesKeys && w->isVisible() && w->isEnabled())
            w->activateWindow();
    }

private:
    QPointer<QWidget> window_;
};

Answer realMessageBox(const QString& text, const QString& caption, MessageKind kind, QWidget* parent)
{
    const KeysGoBack keys(parent);
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case MessageKind::Information:
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Question:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, caption.isEmpty() ? QCoreApplication::applicationName() : caption, text, buttons,
                    parent ? parent : QApplication::activeWindow());
    frameFocus(&box);
    const HeldCodes held(box, parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return escapeAnswer(kind);
    }
}

// Runs once the scripted dialog is up: its action, then closes what is left open.
void runScriptedDialog(QDialog& dialog, const std::function<void(QDialog&)>& action)
{
    waitUntil([&] { return dialog.isActiveWindow() || !dialog.isVisible(); }, 2000, 5);
    processPendingMessages();
    if (action && dialog.isVisible())
        action(dialog);
    if (dialog.isVisible()) {
        ++script().closedByScript;
        dialog.reject();
    }
}

}  // namespace

Answer escapeAnswer(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Question:
        return Answer::No;
    case MessageKind::OkCancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

Answer messageBox(const QString& text, const QString& caption, MessageKind kind, QWidget* parent)
{
    ScriptState& s = script();
    if (!s.active)
        return realMessageBox(text, caption, kind, parent);
    Answer answer = escapeAnswer(kind);
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    s.messages.push_back({text, caption, kind, answer});
    return answer;
}

int closeMessageBoxes()
{
    int closed = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible() || box->buttons().size() != 1)
            continue;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok == nullptr)
            continue;
        ok->click();
        ++closed;
    }
    return closed;
}

int showModal(QDialog& dialog)
{
    if (dialog.isVisible())
        return QDialog::Rejected;
    const KeysGoBack keys(dialog.parentWidget());
    std::optional<HeldCodes> held;
    if (holdsTypedCodes(dialog))
        held.emplace(dialog, dialog.parentWidget());
    ScriptState& s = script();
    if (!s.active)
        return dialog.exec();

    s.dialogs.push_back(dialog.windowTitle());
    std::function<void(QDialog&)> action;
    if (!s.dialogActions.empty()) {
        action = std::move(s.dialogActions.front());
        s.dialogActions.pop_front();
    }
    QPointer<QDialog> target(&dialog);
    QTimer::singleShot(0, &dialog, [target, action = std::move(action)] {
        if (target)
            runScriptedDialog(*target, action);
    });
    return dialog.exec();
}

void pressKey(QKeyCombination key, QWidget* target)
{
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QPointer<QWidget> alive(target);
    const QString text = keyText(key);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(target, &press);
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(target, &release);
}

ModalScript::ModalScript()
{
    ScriptState& s = script();
    if (s.active)
        throw std::logic_error("a modal script is already running");
    s = ScriptState{};
    s.active = true;
}

ModalScript::~ModalScript() { script() = ScriptState{}; }

void ModalScript::answerNext(Answer answer) { script().answers.push_back(answer); }

void ModalScript::onNextDialog(std::function<void(QDialog&)> action)
{
    script().dialogActions.push_back(std::move(action));
}

void ModalScript::keysForNextDialog(const QList<QKeyCombination>& keys)
{
    onNextDialog([keys](QDialog& dialog) {
        for (const QKeyCombination& key : keys) {
            if (!dialog.isVisible())
                return;
            QWidget* focus = QApplication::focusWidget();
            pressKey(key, focus && dialog.isAncestorOf(focus) ? focus : &dialog);
            processPendingMessages();
        }
    });
}

const std::vector<ShownMessage>& ModalScript::messages() const { return script().messages; }

QStringList ModalScript::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage& m : script().messages)
        texts << m.text;
    return texts;
}

QStringList ModalScript::dialogs() const { return script().dialogs; }

int ModalScript::dialogsClosedByScript() const { return script().closedByScript; }

int ModalScript::pendingAnswers() const { return static_cast<int>(script().answers.size()); }

int ModalScript::pendingDialogActions() const { return static_cast<int>(script().dialogActions.size()); }

}  // namespace platform::ui
