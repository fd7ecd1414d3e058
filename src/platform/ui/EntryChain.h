#pragma once
// The field chain of the entry windows: a row of fields in order, yellow while focused and
// white otherwise; Enter or Down moves to the next field (after the last one to the confirm
// button), Up to the previous one, Esc to the confirm button or the window's own cancel.
// Amount fields take digits only; a field's normaliser runs when the focus leaves it.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace platform::ui {

struct EntryOptions {
    // Only the digits 0 to 9, Backspace and alsoAllowed are typed; other characters are dropped.
    bool digitsOnly = false;
    QString alsoAllowed;
    // When this answers true, "=" appends "00" and "." appends "000" (amount fields).
    std::function<bool()> zeroShortcuts;
    // The whole text is selected when the field is entered.
    bool selectAllOnEnter = false;
    // Runs when the focus moves from this field to another control of its window.
    std::function<void()> onLeave;
    // Asked first when the focus moves from this field to another control of its shown window:
    // a message refuses what the field holds (refuseEntry: the field keeps the focus with its
    // text selected, the message is told) and onLeave does not run.
    std::function<QString()> refusal;

    // Built in a row: EntryOptions().digits(QStringLiteral("-")).leave([this] { ... })
    EntryOptions& digits(const QString& also = {})
    {
        digitsOnly = true;
        alsoAllowed = also;
        return *this;
    }
    EntryOptions& zeros(std::function<bool()> when)
    {
        zeroShortcuts = std::move(when);
        return *this;
    }
    EntryOptions& selectAll()
    {
        selectAllOnEnter = true;
        return *this;
    }
    EntryOptions& leave(std::function<void()> normaliser)
    {
        onLeave = std::move(normaliser);
        return *this;
    }
    EntryOptions& refuse(std::function<QString()> check)
    {
        refusal = std::move(check);
        return *this;
    }
};

class EntryChain : public QObject {
    Q_OBJECT
public:
    explicit EntryChain(QObject* parent = nullptr);

    static QColor focusColor() { return QColor(255, 255, 0); }
    static QColor idleColor() { return QColor(255, 255, 255); }

    // Appends a field to the chain.
    void add(QWidget* field, EntryOptions options = {});
    // The control after the last field and Esc's target (unless setEscape says otherwise).
    void setConfirm(QWidget* confirm);
    // What Esc does in any field instead of moving to the confirm control.
    void setEscape(std::function<void()> onEscape);
    // Up on the first field goes to the last one (otherwise it stays).
    void setWrapUp(bool wrap);

    int count() const { return static_cast<int>(fields_.size()); }
    // Position of a field in the chain, -1 when it is not in it.
    int indexOf(const QWidget* field) const;

    void focusField(int index);
    void focusNext(const QWidget* from);
    void focusPrevious(const QWidget* from);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QPointer<QWidget> widget;
        EntryOptions options;
        bool entered = false;  // has the focus as far as its window is concerned
    };
    bool handleKey(Field& field, QEvent* event);
    void escape();

    std::vector<Field> fields_;
    QPointer<QWidget> confirm_;
    std::function<void()> onEscape_;
    bool wrapUp_ = false;
};

// Refuses what a field holds: the field keeps (or takes back) the focus with its whole text
// selected, and the message is told in an error box over its window. The cashier types the
// amount again, or leaves the entry as the window's Esc does.
void refuseEntry(QLineEdit* field, const QString& message);

// Sets a control's background (the field colour of the entry windows).
void setFieldColor(QWidget* field, const QColor& color);
QColor fieldColor(const QWidget* field);

}  // namespace platform::ui
