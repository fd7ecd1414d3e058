/*
 * Builds the shared controls of record forms at fixed positions and wires their confirm and cancel
 * buttons.
 */
#include "platform/ui/RecordForm.h"

#include "platform/ui/ErrorBoundary.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace platform::ui {

QLabel* formCaption(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 24);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    return l;
}

QLineEdit* formEntry(QWidget* parent, int x, int y, int width, bool number)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, width, 24);
    if (number)
        e->setAlignment(Qt::AlignRight);
    return e;
}

QButtonGroup* radioRow(QWidget* parent, const QList<QRadioButton*>& buttons, int x, int y)
{
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < buttons.size(); ++i) {
        QRadioButton* r = buttons.at(i);
        // With x = 100 the third button starts at 100 + 2 * 62 = 224; a width of 60 leaves a gap
        // of 2.
        r->setGeometry(x + i * 62, y, 60, 24);
        r->setFocusPolicy(Qt::NoFocus);
        group->addButton(r, i);
    }
    return group;
}

void confirmButtons(QDialog* form, QPushButton* confirm, QPushButton* cancel, std::function<void()> onConfirm)
{
    for (QPushButton* b : {confirm, cancel}) {
        // An auto-default button would be clicked by Enter pressed in an entry field of the
        // dialog; with that off, clickOnEnter brings Enter back only for the button that has the
        // focus.
        b->setAutoDefault(false);
        clickOnEnter(b);
    }
    // With form as the context, the connection ends when the form is destroyed. Nothing here
    // closes the form after a confirm; that is left to onConfirm.
    QObject::connect(confirm, &QPushButton::clicked, form,
                     [form, onConfirm = std::move(onConfirm)] { guarded(form, onConfirm); });
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
}

}  // namespace platform::ui
