#include "platform/ui/WindowKeys.h"

#include "platform/ui/HeldKeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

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

// The program's window of that X window id, its top-level one; null for another program's.
QWindow* programWindow(xcb_window_t id)
{
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle() == nullptr || w->winId() != id)
            continue;
        while (w->parent() != nullptr)
            w = w->parent();
        return w;
    }
    return nullptr;
}

// The windows at work, which take no keys meanwhile (KeysWaitFor), once for each guard.
std::vector<const QWidget*>& windowsAtWork()
{
    static std::vector<const QWidget*> windows;
    return windows;
}

// Whether the window's own widget takes no keys now: disabled (the toolkit drops the keys it
// receives) or at work (KeysWaitFor).
bool restingWindow(const QWindow* w)
{
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w)
            return !top->isEnabled() ||
                   std::find(windowsAtWork().begin(), windowsAtWork().end(), top) != windowsAtWork().end();
    return false;
}

// The key codes that type Enter (Return or the keypad's Enter) on the display's keyboard.
std::vector<bool> enterKeyCodes(xcb_connection_t* c)
{
    std::vector<bool> enter(256, false);
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr),
        &std::free);
    if (reply == nullptr || reply->keysyms_per_keycode == 0)
        return enter;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    for (int i = 0; i < length; ++i) {
        constexpr xcb_keysym_t kReturn = 0xff0d;
        constexpr xcb_keysym_t kKeypadEnter = 0xff8d;
        if (syms[i] == kReturn || syms[i] == kKeypadEnter)
            enter[static_cast<std::size_t>(setup->min_keycode + i / reply->keysyms_per_keycode)] = true;
    }
    return enter;
}

// Whether the toolkit drops the keys the display sends to that window: a modal window other than
// it (or one it opened) is open over it.
bool blockedByModal(const QWindow* w)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (w == nullptr || modal == nullptr || QApplication::activePopupWidget() != nullptr)
        return false;
    for (const QWindow* p = w; p != nullptr; p = p->transientParent() != nullptr ? p->transientParent() : p->parent())
        if (p == modal)
            return false;
    if (modal->modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* p = modal->transientParent(); p != nullptr; p = p->transientParent())
        if (p == w)
            return true;
    return false;
}

// Whether the keys the display sends to that window reach one of its controls.
bool takesKeys(const QWindow* w) { return w != nullptr && w->isVisible() && !blockedByModal(w) && !restingWindow(w); }

// Keys typed ahead of a window. A window that opens over another does not have the keys at once:
// the display sends what is typed to the window under it until the new one is mapped and takes the
// input focus, and the toolkit drops what reaches a window a modal window blocks; a window that
// closes goes on receiving keys until the display has unmapped it, and the toolkit drops what
// reaches a hidden, deleted or disabled window (one at work with its keys off, as the logon while
// it checks the cashier); a window at work that lets messages through (KeysWaitFor) would hand
// the keys to its own controls. A code scanned while a window of the program opened, closed or
// worked lost digits that way (the rest read as a code of its own). Those keys are held here
// instead, and sent again, in the order typed, to the window that has the keys once it is one that
// takes them; keys typed meanwhile wait behind them. Held keys no window takes while the program
// runs five seconds are dropped a code at a time (and logged), as the toolkit would have dropped
// them (ui/HeldKeys).
//
// The display's events are judged twice: as they are read (the toolkit drops a key for a window a
// modal one blocks before any filter of its own sees it), and as the toolkit hands each to its
// window, which can be later by then: the toolkit reads every event waiting before it delivers the
// first, and the delivery of one (the logon's Enter) can change where the next ones may go.
//
// Each key read is numbered in the order typed; a key sent again carries its number in the event's
// child field (which the toolkit does not read for keys), so that it keeps its place.
class TypeAhead
    : public QObject
    , public QAbstractNativeEventFilter {
public:
    explicit TypeAhead(QObject* parent)
        : QObject(parent)
        , enter_(enterKeyCodes(xConnection()))
        , held_([this](std::uint8_t code) { return enter_[code]; })
    {
        retry_.setInterval(10);
        connect(&retry_, &QTimer::timeout, this, [this] { sendHeld(); });
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const auto kind = static_cast<std::uint8_t>(event->response_type & 0x7f);
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // Both kinds have the one layout.
        auto& key = *reinterpret_cast<xcb_key_press_event_t*>(event);
        const bool sentAgain = (event->response_type & 0x80) != 0 && key.pad0 == kSentAgain;
        if (sentAgain && inFlight_ > 0)
            --inFlight_;
        if (!sentAgain && held_.dropsRestOfCode(key))
            return true;
        const HeldKey typed{key, sentAgain ? key.child : held_.nextOrder()};
        // The display sends keys only to the program's own windows: one it no longer knows has gone.
        const bool blocked = !takesKeys(programWindow(key.event));
        // A key sent again is older than every key held meanwhile; a new one is the newest.
        if (!blocked && (sentAgain || (inFlight_ == 0 && held_.empty()))) {
            passed_.push_back(typed);
            if (passed_.size() > kPassedKept) {
                passed_.pop_front();
                frontHandedOver_ = false;
            }
            return false;
        }
        hold(typed);
        return true;
    }

protected:
    // A key the toolkit hands to a window that does not take it (any more) is held as well. Keys
    // let through for a window that a modal one blocks before the toolkit handed them over are
    // held at once: the toolkit drops them unseen. Should it hand one over all the same (the modal
    // window went first), that one is dropped here, since its copy held is sent again.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowBlocked &&
            ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) ||
             !event->spontaneous()))
            return false;
        const auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr)
            return false;
        if (type == QEvent::WindowBlocked) {
            holdPassedFor(window);
            return false;
        }
        const auto* keyEvent = static_cast<const QKeyEvent*>(event);
        const std::uint8_t kind = type == QEvent::KeyRelease ? XCB_KEY_RELEASE : XCB_KEY_PRESS;
        const auto same = [&](const HeldKey& k) {
            return (k.event.response_type & 0x7f) == kind && k.event.detail == keyEvent->nativeScanCode() &&
                   k.event.time == static_cast<xcb_timestamp_t>(keyEvent->timestamp());
        };
        if (const auto it = std::find_if(passed_.begin(), passed_.end(), same); it != passed_.end()) {
            if (type == QEvent::ShortcutOverride) {
                // The press is being handed over: a shortcut may take it (and open a window)
                // before its window sees it.
                passed_.erase(passed_.begin(), it);
                frontHandedOver_ = true;
                return false;
            }
            frontHandedOver_ = false;
            const HeldKey key = *it;
            passed_.erase(passed_.begin(), it + 1);  // the ones before it were handed over already
            if (window->isVisible() && !restingWindow(window)) {
                if (type == QEvent::KeyPress)
                    noteDelivered(*keyEvent);
                return false;
            }
            hold(key);
            return true;
        }
        if (type == QEvent::ShortcutOverride)
            return false;
        if (const auto it = std::find_if(heldEarly_.begin(), heldEarly_.end(), same); it != heldEarly_.end()) {
            heldEarly_.erase(it);
            return true;
        }
        if (type == QEvent::KeyPress)
            noteDelivered(*keyEvent);
        return false;
    }

private:
    static constexpr std::uint8_t kSentAgain = 0x4b;
    static constexpr std::size_t kPassedKept = 256;
    // The longest stretch between two retries counted as time the program ran with keys held (a
    // longer one was spent blocked in a call, reading nothing).
    static constexpr qint64 kRunningStretchMs = 100;

    // Whether the keys handed to windows end inside a code (a character after the last Enter).
    void noteDelivered(const QKeyEvent& key)
    {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            codeOpen_ = false;
        else if (key.text().size() == 1 && key.text().front().isPrint())
            codeOpen_ = true;
    }

    // The keys let through for that window that it has not been handed yet (the one being handed
    // over, which may be what opened the window over it, is not).
    void holdPassedFor(const QWindow* window)
    {
        for (auto it = passed_.begin() + (frontHandedOver_ && !passed_.empty() ? 1 : 0); it != passed_.end();) {
            if (programWindow(it->event.event) != window) {
                ++it;
                continue;
            }
            hold(*it);
            heldEarly_.push_back(*it);
            if (heldEarly_.size() > kPassedKept)
                heldEarly_.pop_front();
            it = passed_.erase(it);
        }
    }

    void hold(const HeldKey& key)
    {
        if (held_.empty())
            sinceRetry_.start();
        held_.hold(key, codeOpen_);
        if (!retry_.isActive())
            retry_.start();
    }

    void sendHeld()
    {
        if (held_.empty()) {
            retry_.stop();
            return;
        }
        const qint64 ran = std::min(sinceRetry_.restart(), kRunningStretchMs);
        // Keys sent again come back at once; the ones the display did not send back (their
        // window went meanwhile) are not waited for beyond a second.
        if (inFlight_ > 0 && !backBy_.hasExpired())
            return;
        inFlight_ = 0;
        xcb_connection_t* c = xConnection();
        QWindow* target = QGuiApplication::focusWindow();
        if (c == nullptr || !takesKeys(target)) {
            if (const std::size_t dropped = held_.waited(static_cast<int>(ran)); dropped > 0)
                qInfo("keys typed while no window of the program took them: %zu dropped, a code at a time", dropped);
            if (held_.empty())
                retry_.stop();
            return;
        }
        const auto window = static_cast<xcb_window_t>(target->winId());
        const std::vector<HeldKey> keys = held_.takeAll();
        for (HeldKey key : keys) {
            key.event.event = window;
            key.event.child = key.order;
            key.event.pad0 = kSentAgain;
            const std::uint32_t mask = key.press() ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
            key.event.response_type &= 0x7f;
            xcb_send_event(c, 0, window, mask, reinterpret_cast<const char*>(&key.event));
        }
        inFlight_ = keys.size();
        backBy_ = QDeadlineTimer(1000);
        xcb_flush(c);
        retry_.stop();
    }

    std::vector<bool> enter_;
    HeldKeys held_;
    // The keys let through, until the toolkit hands them to their window.
    std::deque<HeldKey> passed_;
    // Keys let through and held before the toolkit handed them over (their window was blocked).
    std::deque<HeldKey> heldEarly_;
    // Whether the first key let through is being handed over (its shortcut check has begun).
    bool frontHandedOver_ = false;
    bool codeOpen_ = false;
    std::size_t inFlight_ = 0;
    QElapsedTimer sinceRetry_;
    QDeadlineTimer backBy_;
    QTimer retry_;
};

}  // namespace

KeysWaitFor::KeysWaitFor(const QWidget& window) : window_(window.window()) { windowsAtWork().push_back(window_); }

KeysWaitFor::~KeysWaitFor()
{
    auto& atWork = windowsAtWork();
    if (const auto it = std::find(atWork.begin(), atWork.end(), window_); it != atWork.end())
        atWork.erase(it);
}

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
    if (xConnection() != nullptr) {
        auto* typeAhead = new TypeAhead(keeper);
        qApp->installNativeEventFilter(typeAhead);
        qApp->installEventFilter(typeAhead);
    }
}

}  // namespace platform::ui
