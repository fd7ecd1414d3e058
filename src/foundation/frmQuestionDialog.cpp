/*
 * Puts a two-button question and leaves the result in a variable of the caller, held by reference,
 * which must therefore outlive the dialog. A showing resets that variable and the activation flag
 * and then asks the derived class for its texts; the activation that follows sets the focus once.
 * Mouse and Enter share the click handlers, and Esc goes straight to close().
 */
#include "foundation/frmQuestionDialog.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QPushButton>
#include <QShowEvent>

using platform::ui::guard;
using platform::ui::guarded;

QuestionDialog::QuestionDialog(int& answer, QWidget* parent)
    : QDialog(parent)
    , KibEnterBtn(new QPushButton(QStringLiteral("확인"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , answer_(answer)
{
    setModal(true);
    platform::ui::frameFocus(this);
    // A code scanned while the question is open never answers it.
    platform::ui::holdCodesTypedInto(*this);
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &QuestionDialog::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &QuestionDialog::KibExitBtnClick));
    platform::ui::onKeyDown(KibEnterBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibEnterBtnKeyDown(Key, Shift); });
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
}

void QuestionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore from minimized is spontaneous and must not wipe the answer.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void QuestionDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void QuestionDialog::FormShow()
{
    // Cleared here because the activation comes after the show event and has to find it false.
    activated_ = false;
    answer_ = 0;
    showQuestion();
}

void QuestionDialog::FormActivate()
{
    // Coming back from another window activates the dialog again; the focus then stays on the
    // button the user had reached.
    if (activated_)
        return;
    activated_ = true;
    KibEnterBtn->setFocus(Qt::OtherFocusReason);
    firstActivation();
}

void QuestionDialog::KibEnterBtnClick()
{
    // Written before close(), after which the caller reads it.
    answer_ = 1;
    close();
}

void QuestionDialog::KibExitBtnClick() { close(); }

void QuestionDialog::KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        close();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KibEnterBtn->click();
    }
}

void QuestionDialog::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // Enter here presses the cancelling button, so confirming by Enter needs the focus on the
    // other one.
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        close();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KibExitBtn->click();
    }
}
