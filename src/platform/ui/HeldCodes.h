#pragma once
// Codes typed into a prompt. A keyboard-wedge scanner types a code's digits and Enter into
// whatever window has the keys: scanned while a prompt (a notice, a question, a message box) was
// open over the sales screen, the code's Enter answered the prompt and its digits went nowhere.
// A prompt opened straight over the window that takes codes therefore holds what is typed into
// it: a digit starts a held text, the characters after it join it, Backspace takes the last one
// back, and Enter ends it as a code instead of answering the prompt. Enter answers the prompt
// only while nothing is held. When the prompt has closed, each held code (and a text typed
// without its Enter) goes to that window, in the order typed.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace platform::ui {

// The window whose prompts hold typed codes, and where the held texts go once a prompt has
// closed (entered: ended by Enter). Null clears it.
void setCodeWindow(QWidget* window, std::function<void(const QString& text, bool entered)> take);
// Marks a dialog as a prompt: showModal holds what is typed into it.
void holdCodesTypedInto(QDialog& prompt);
bool holdsTypedCodes(const QDialog& prompt);
// Marks a window opened over the code window whose prompts hold typed codes as the code window's
// own do (the payment window: its questions and notices); the codes go to the code window once
// no window is over it.
void holdCodesTypedOver(QWidget& window);

// Holds what is typed into the prompt while it lives, when the prompt opens straight over the code
// window (no other modal window open) or over a window marked by holdCodesTypedOver while the code
// window is shown (opener: the window it opens from; the active one when it is null or hidden);
// hands the held texts over when it ends, to the prompt that still holds codes under it if any
// (they come after its own), else to the code window.
class HeldCodes {
public:
    HeldCodes(QWidget& prompt, const QWidget* opener);
    ~HeldCodes();
    HeldCodes(const HeldCodes&) = delete;
    HeldCodes& operator=(const HeldCodes&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace platform::ui
