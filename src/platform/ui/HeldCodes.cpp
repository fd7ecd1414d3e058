#include "platform/ui/HeldCodes.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace platform::ui {
namespace {

struct CodeWindow {
    QPointer<QWidget> window;
    std::function<void(const QString&, bool)> take;
};

CodeWindow& codeWindow()
{
    static CodeWindow w;
    return w;
}

constexpr const char* kHoldsCodes = "korvaneHoldsTypedCodes";
constexpr const char* kCodesPassOver = "korvaneCodesPassOver";

// The prompts holding codes now, the latest last (a notice over the data exchange window, which
// holds codes itself).
std::vector<HeldCodes*>& holding()
{
    static std::vector<HeldCodes*> prompts;
    return prompts;
}

}  // namespace

class HeldCodes::Filter : public QObject {
public:
    explicit Filter(QWidget& prompt) : prompt_(&prompt) {}

    // The texts held, in order, each with whether its Enter came.
    QList<std::pair<QString, bool>> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key from the display reaches the prompt's window first, then its control: only the
        // control's delivery counts.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || prompt_ == nullptr ||
            static_cast<QWidget*>(watched)->window() != prompt_)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (held_.isEmpty())
                return false;
            texts.append({held_, true});
            held_.clear();
            return true;
        case Qt::Key_Backspace:
            if (held_.isEmpty())
                return false;
            held_.chop(1);
            return true;
        default:
            break;
        }
        const QString text = key->text();
        if (text.size() != 1 || !text.front().isPrint() || text.front().isSpace())
            return false;
        if (held_.isEmpty() && !text.front().isDigit())
            return false;
        held_ += text;
        return true;
    }

public:
    void finish()
    {
        if (!held_.isEmpty())
            texts.append({held_, false});
        held_.clear();
    }

private:
    QPointer<QWidget> prompt_;
    QString held_;
};

void setCodeWindow(QWidget* window, std::function<void(const QString& text, bool entered)> take)
{
    codeWindow() = CodeWindow{window, window != nullptr ? std::move(take) : nullptr};
}

void holdCodesTypedInto(QDialog& prompt) { prompt.setProperty(kHoldsCodes, true); }

bool holdsTypedCodes(const QDialog& prompt) { return prompt.property(kHoldsCodes).toBool(); }

void holdCodesTypedOver(QWidget& window) { window.setProperty(kCodesPassOver, true); }

HeldCodes::HeldCodes(QWidget& prompt, const QWidget* opener)
{
    const CodeWindow& w = codeWindow();
    const QWidget* target = w.window.data();
    const QWidget* over =
        opener != nullptr && opener->window()->isVisible() ? opener->window() : QApplication::activeWindow();
    if (target == nullptr || !w.take || !target->isVisible() || over == nullptr)
        return;
    const bool straight = over == target && QApplication::activeModalWidget() == nullptr;
    if (!straight && !over->property(kCodesPassOver).toBool())
        return;
    filter_ = std::make_unique<Filter>(prompt);
    qApp->installEventFilter(filter_.get());
    holding().push_back(this);
}

HeldCodes::~HeldCodes()
{
    if (filter_ == nullptr)
        return;
    qApp->removeEventFilter(filter_.get());
    filter_->finish();
    std::erase(holding(), this);
    // Over a prompt that still holds codes, they join its own, after them: its codes were typed
    // before the ones held here.
    if (!holding().empty()) {
        holding().back()->filter_->texts.append(filter_->texts);
        return;
    }
    const CodeWindow& w = codeWindow();
    if (w.window == nullptr || !w.take)
        return;
    const auto take = w.take;  // the window may change its code window while it takes them
    for (const auto& [text, entered] : filter_->texts)
        take(text, entered);
}

}  // namespace platform::ui
