#pragma once
// The pieces the record forms (registration and edit windows of goods and customers) share:
// framed captions, entry fields, a row of radio buttons, the field chain with its keys, and
// the guarded save behind "확인".

#include "platform/ui/EntryChain.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QLineEdit>
#include <QList>
#include <QString>

#include <functional>
#include <span>

class QButtonGroup;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform::ui {

// A framed, centred caption, 24 high.
QLabel* formCaption(QWidget* parent, const QString& text, int x, int y, int width = 70);
// A one-line entry field, 24 high; numbers stand right-aligned.
QLineEdit* formEntry(QWidget* parent, int x, int y, int width, bool number = false);
// The buttons side by side, 62 apart, in one group (ids from 0), out of the focus chain.
QButtonGroup* radioRow(QWidget* parent, const QList<QRadioButton*>& buttons, int x, int y);
// "확인" and "취소": Enter clicks them, "확인" runs onConfirm inside the error boundary and
// "취소" closes the form as cancelled.
void confirmButtons(QDialog* form, QPushButton* confirm, QPushButton* cancel, std::function<void()> onConfirm);

// The entry fields of a record form, named by the form's field enum; confirmField names the
// confirm button.
template <class Field>
struct FormFields {
    std::span<const Field> fields;
    Field confirmField;
    QWidget* confirm;
    std::function<QLineEdit*(Field)> fieldOf;

    void focus(Field f) const
    {
        if (f == confirmField)
            confirm->setFocus();
        else
            fieldOf(f)->setFocus();
    }

    // Every field joins a new chain of form (coloured while focused, options(f) of its own);
    // Esc in a field goes to the confirm button, Enter, Down and Up to next(f, key).
    void chain(QWidget* form, const std::function<EntryOptions(Field)>& options,
               std::function<Field(Field, int key)> next) const
    {
        auto* entries = new EntryChain(form);
        for (Field f : fields) {
            entries->add(fieldOf(f), options(f));
            onKeyDown(fieldOf(f), [*this, f, next](int& key, Qt::KeyboardModifiers) {
                if (key == vk::Escape) {
                    key = 0;
                    confirm->setFocus();
                    return;
                }
                if (key != vk::Return && key != vk::Down && key != vk::Up)
                    return;
                const Field to = next(f, key);
                key = 0;
                focus(to);
            });
        }
        entries->setConfirm(confirm);
    }

    // The field that has the focus of form takes its entry rule (leave) before a confirm.
    void leaveFocused(const QWidget* form, const std::function<void(Field)>& leave) const
    {
        if (const QWidget* w = form->focusWidget())
            for (Field f : fields)
                if (fieldOf(f) == w)
                    leave(f);
    }
};

// The save behind a confirm button: the button is off and a second press does nothing while
// it runs (running is the form's re-entry flag), the busy cursor shows and pending messages
// are processed around it. Answers save()'s answer, or a default one when it was running.
template <class Save>
auto guardedSave(QWidget* confirm, int& running, Save save) -> decltype(save())
{
    DisabledWhile off(confirm);
    ReentryGuard guard(running);
    if (!guard)
        return {};
    BusyCursor busy;
    PendingMessages pending;
    return save();
}

}  // namespace platform::ui
