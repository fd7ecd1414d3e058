/*
 * Listens on a local socket and turns each line of JSON it receives into one line of reply.
 * startDriveChannel sets up the server, serve cuts the incoming bytes into lines, and answer
 * carries out the operation a line names. Questions are answered on the spot from Qt's live
 * widgets, while keys, text and clicks are queued with zero timers and run once control is back in
 * the event loop. A queued key or character goes to the widget that keyTarget picks at that
 * moment, not to the one focused when the request came in.
 */
#include "platform/ui/DriveChannel.h"

#include "platform/db/FaultPoint.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace platform::ui {

namespace {

QString describeWindow(const QWidget* w)
{
    // No window gives an empty text, so the keys of a "state" reply are present even when nothing
    // is active.
    if (w == nullptr)
        return {};
    return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName() + u'/' + w->windowTitle();
}

QString describeControl(const QWidget* w)
{
    if (w == nullptr)
        return {};
    return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
}

// A test on a real X display drives the program with the display's own keys and only watches it
// through the channel: nothing is activated, no key or click is sent.
bool observeOnly() { return qEnvironmentVariableIntValue("KORVANE_DRIVE_OBSERVE") == 1; }

// What a window manager does when a window closes: the modal window on top, else the main window
// that is showing, becomes the active one. Offscreen nothing else does it.
void activateAsWindowManager()
{
    if (observeOnly())
        return;
    // A modal window is wanted even if another window is active now; a main window is looked for
    // only when no window is active at all, and the first visible one is taken.
    QWidget* want = QApplication::activeModalWidget();
    if (want == nullptr && QApplication::activeWindow() == nullptr)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (want == nullptr && top->isVisible() && top->inherits("QMainWindow"))
                want = top;
    if (want != nullptr && QApplication::activeWindow() != want) {
        want->activateWindow();
        // The activation has to take effect here, because keyTarget and the "state" answer read
        // the focus widget right afterwards.
        processPendingMessages();
    }
}

// Picks who gets a key, in this order: open popup, modal window, focus widget, active window,
// fallback. The result is null only when all of these are missing and no fallback was given.
QWidget* keyTarget(QWidget* fallback)
{
    // An open menu takes the keys, as it does from the keyboard.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    activateAsWindowManager();
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Focus counts only if it lies in the modal window itself. A focus left in a window behind
        // it would otherwise receive keys that a keyboard could not deliver there, so the modal's
        // own remembered focus widget, or the modal itself, takes them.
        if (focus != nullptr && focus->window() == modal)
            return focus;
        return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    }
    if (focus != nullptr)
        return focus;
    if (QApplication::activeWindow() != nullptr)
        return QApplication::activeWindow();
    return fallback;
}

// A typed character, with its text as the keyboard sends it (Hangul included).
void sendKey(int key, Qt::KeyboardModifiers mods, const QString& text, QWidget* fallback)
{
    // The press may destroy its own target, as when Return closes a dialog that is then deleted.
    // The QPointer turns null in that case and the release is not sent.
    QPointer<QWidget> target = keyTarget(fallback);
    if (target.isNull())
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    if (target.isNull())
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Finds the Qt key code for a character. Letters lose their case here: 'b' and 'B' both give
// Qt::Key_B, and the difference travels in the event's text. A Hangul syllable has no code and
// gives Key_unknown, so the receiving field relies on the text alone.
int keyOfChar(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return Qt::Key_A + (u - u'a');
    if (u >= u'A' && u <= u'Z')
        return Qt::Key_A + (u - u'A');
    if (u > 0x20 && u < 0x7f)
        return u;  // Qt's keys for the printable ASCII marks are their codes
    if (u == u' ')
        return Qt::Key_Space;
    return Qt::Key_unknown;
}

// The control of that name, a visible one first; "Window/Name" looks in that window only.
QWidget* visibleNamed(const QString& path)
{
    // "Window/Name" gives window "Window" and name "Name"; without a slash the window stays empty
    // and all top-level windows are searched.
    const QString window = path.contains(u'/') ? path.section(u'/', 0, 0) : QString();
    const QString name = path.section(u'/', -1);
    QWidget* hidden = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!window.isEmpty() && top->objectName() != window)
            continue;
        QList<QWidget*> found = top->findChildren<QWidget*>(name);
        // findChildren does not return the object it is called on, so a top-level window asked for
        // by its own name is added by hand, ahead of its children.
        if (top->objectName() == name)
            found.prepend(top);
        for (QWidget* w : found) {
            if (w->isVisible())
                return w;
            if (hidden == nullptr)
                hidden = w;
        }
    }
    // Reached when no visible match exists: the first hidden one found, or null when the name is
    // unknown.
    return hidden;
}

// Needs a non-null widget. A kind not listed here answers with its window title, which is usually
// empty for a child control.
QString textOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return w->windowTitle();
}

// Builds the reply to one request. It starts as "ok" true, and a branch that fails turns that to
// false, mostly with an "error" text. A true "ok" for a key, text or click means that it was
// queued, not that it has already had its effect.
QJsonObject answer(const QJsonObject& request)
{
    const QString op = request.value(u"op").toString();
    QJsonObject out{{QStringLiteral("ok"), true}};
    if (observeOnly() && (op == u"key" || op == u"text" || op == u"click")) {
        out.insert(QStringLiteral("ok"), false);
        out.insert(QStringLiteral("error"), QStringLiteral("the channel only watches"));
        return out;
    }
    if (op == u"key") {
        const QString name = request.value(u"key").toString();
        const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (seq.isEmpty()) {
            out.insert(QStringLiteral("ok"), false);
            out.insert(QStringLiteral("error"), QStringLiteral("unknown key ") + name);
            return out;
        }
        // A sequence may hold several combinations; only the first is sent, so "Ctrl+K, Ctrl+C"
        // presses Ctrl+K.
        const QKeyCombination k = seq[0];
        QTimer::singleShot(0, qApp, [k] { pressKey(k, keyTarget(nullptr)); });
    } else if (op == u"text") {
        const QString text = request.value(u"text").toString();
        QTimer::singleShot(0, qApp, [text] { typeText(text, false); });
    } else if (op == u"click") {
        // A button or a menu command, clicked as with the mouse.
        const QString name = request.value(u"name").toString();
        QWidget* w = visibleNamed(name);
        auto* button = qobject_cast<QAbstractButton*>(w);
        QAction* action = nullptr;
        // Menu commands are QActions, not widgets, so visibleNamed cannot find them. They are
        // searched when the name led to no button, including when it belongs to some other kind of
        // control.
        if (button == nullptr)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (action == nullptr)
                    action = top->findChild<QAction*>(name);
        if (button == nullptr && action == nullptr) {
            out.insert(QStringLiteral("ok"), false);
            out.insert(QStringLiteral("error"), QStringLiteral("nothing to click named ") + name);
            return out;
        }
        // The button or action may be destroyed between this answer and the timer. The guarded
        // pointers are then null and the click does nothing.
        QPointer<QAbstractButton> b(button);
        QPointer<QAction> a(action);
        QTimer::singleShot(0, qApp, [b, a] {
            if (b)
                b->click();
            else if (a)
                a->trigger();
        });
    } else if (op == u"state") {
        // Settles the active window first, so that the modal, active and focus entries below
        // describe the state the next key will meet.
        activateAsWindowManager();
        out.insert(QStringLiteral("modal"), describeWindow(QApplication::activeModalWidget()));
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            out.insert(QStringLiteral("message"), box->text());
        out.insert(QStringLiteral("active"), describeWindow(QApplication::activeWindow()));
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            out.insert(QStringLiteral("popup"), menu->title());
            out.insert(QStringLiteral("item"),
                       menu->activeAction() != nullptr ? menu->activeAction()->text() : QString());
        }
        out.insert(QStringLiteral("focus"), describeControl(QApplication::focusWidget()));
        QJsonArray windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                windows.append(describeWindow(top));
        out.insert(QStringLiteral("windows"), windows);
    } else if (op == u"read") {
        QWidget* w = visibleNamed(request.value(u"name").toString());
        auto* edit = qobject_cast<QLineEdit*>(w);
        // An unknown name gives "ok" false without an "error" text, which tells it apart from a
        // masked field.
        if (w == nullptr) {
            out.insert(QStringLiteral("ok"), false);
        } else if (edit != nullptr && edit->echoMode() != QLineEdit::Normal) {
            // A password field's text never leaves the program, whoever asks.
            out.insert(QStringLiteral("ok"), false);
            out.insert(QStringLiteral("error"), QStringLiteral("a masked field is not read"));
        } else {
            out.insert(QStringLiteral("text"), textOf(w));
            out.insert(QStringLiteral("visible"), w->isVisible());
        }
    } else if (op == u"steps") {
        const db::fault::PhaseRun run = db::fault::lastCommittedRunOf(request.value(u"phase").toString());
        out.insert(QStringLiteral("steps"), run.steps);
        QJsonArray commits;
        for (const int c : run.commits)
            commits.append(c);
        out.insert(QStringLiteral("commits"), commits);
    } else {
        out.insert(QStringLiteral("ok"), false);
        out.insert(QStringLiteral("error"), QStringLiteral("unknown op ") + op);
    }
    return out;
}

// Answers the complete lines that have arrived, in order. Half a line stays in the socket's buffer
// until a later readyRead brings its end, and one signal may bring several requests at once.
void serve(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.isEmpty())
            continue;
        // Text that is not a JSON object becomes an empty object, so it is answered with the
        // "unknown op" error instead of being dropped.
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        QJsonObject reply = answer(request);
        // The request's number, if it has one, comes back with its answer: a driver that stopped
        // waiting for an answer knows it from the next one's.
        if (request.contains(u"id"))
            reply.insert(QStringLiteral("id"), request.value(u"id"));
        // Compact JSON holds no line breaks, even for texts that contain them (they are escaped),
        // so the newline added here marks the end of the reply.
        socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

}  // namespace

// The target is looked up anew for each character: if one of them moves the focus or opens a
// window, the rest go to the new place, as with real typing.
void typeText(const QString& text, bool enter, QWidget* fallback)
{
    for (const QChar c : text)
        sendKey(keyOfChar(c), Qt::NoModifier, QString(c), fallback);
    if (enter)
        sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), fallback);
    processPendingMessages();
}

bool startDriveChannel()
{
    // An unset or empty variable counts as success: no channel was asked for.
    const QString path = qEnvironmentVariable("KORVANE_DRIVE");
    if (path.isEmpty())
        return true;
    auto* server = new QLocalServer(qApp);
    // The option is applied when the server starts listening, so it must be set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A run that crashed can leave its socket file behind, and listen would then fail because the
    // name is taken.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("drive channel: cannot listen on %s", qUtf8Printable(path));
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { serve(socket); });
            // The server is the socket's parent and would otherwise keep each closed connection
            // until the program ends.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

QString screenShotsFolder()
{
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return {};
    if (qEnvironmentVariableIsEmpty("KORVANE_SETTINGS")) {
        qWarning("KORVANE_SCREENSHOTS is set but KORVANE_SETTINGS names no test shop's settings: no screenshots taken");
        return {};
    }
    return folder;
}

}  // namespace platform::ui
