/*
 * Asks whether a receipt is to be printed and leaves the answer in the shared giPrintOnOffResult,
 * 1 for yes and 0 for no. Showing the window disables both buttons; its first activation enables
 * them and puts the focus on the refusing one. Clicks and the two key handlers then end in
 * answer(), which stores the value and closes the window.
 */
#include "payment/frmPrintOnOff.h"

#include "payment/untCash.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace vk = platform::ui::vk;
using platform::ui::guarded;

TPrintOnOffFrm::TPrintOnOffFrm(QWidget* parent)
    : QDialog(parent), PrintOnBtn(new QPushButton(this)), PrintOffBtn(new QPushButton(this))
{
    setObjectName(QStringLiteral("PrintOnOffFrm"));
    setWindowTitle(QStringLiteral("영수증 출력 선택"));
    setModal(true);
    // A code scanned while the question is open never answers it.
    platform::ui::holdCodesTypedInto(*this);
    PrintOnBtn->setObjectName(QStringLiteral("PrintOnBtn"));
    PrintOnBtn->setText(QStringLiteral("영수증 출력 하기"));
    PrintOnBtn->setMinimumSize(220, 48);
    PrintOffBtn->setObjectName(QStringLiteral("PrintOffBtn"));
    PrintOffBtn->setText(QStringLiteral("영수증 출력 안함"));
    PrintOffBtn->setMinimumSize(220, 48);

    auto* layout = new QGridLayout(this);
    layout->addWidget(PrintOnBtn, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("PgUp, Ent, ↑"), this), 0, 1);
    layout->addWidget(PrintOffBtn, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Esc, Ent, ↓"), this), 1, 1);

    connect(PrintOnBtn, &QPushButton::clicked, this, [this] { answer(1); });
    connect(PrintOffBtn, &QPushButton::clicked, this, [this] { answer(0); });
    platform::ui::onKeyDown(PrintOnBtn, [this](int& Key, Qt::KeyboardModifiers s) { PrintOnBtnKeyDown(Key, s); });
    platform::ui::onKeyDown(PrintOffBtn, [this](int& Key, Qt::KeyboardModifiers s) { PrintOffBtnKeyDown(Key, s); });
}

void TPrintOnOffFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimised window.
    // They are left out, so an open question does not have its buttons disabled again.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TPrintOnOffFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange is sent on losing activation as well, hence the isActiveWindow test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TPrintOnOffFrm::FormShow()
{
    activated_ = false;
    PrintOnBtn->setEnabled(false);
    PrintOffBtn->setEnabled(false);
}

void TPrintOnOffFrm::FormActivate()
{
    // Coming back to the window later must not pull the focus away from the button already chosen;
    // FormShow resets the flag for the next showing.
    if (activated_)
        return;
    activated_ = true;
    PrintOnBtn->setEnabled(true);
    PrintOffBtn->setEnabled(true);
    PrintOffBtn->setFocus(Qt::OtherFocusReason);
    platform::ui::processPendingMessages();
    // Set a second time because messages handled in between may have moved the focus.
    PrintOffBtn->setFocus(Qt::OtherFocusReason);
}

void TPrintOnOffFrm::answer(int result)
{
    giPrintOnOffResult = result;
    close();
}

// Return and Page Up answer 1 at once. Escape and Down just move to the other button, so refusing
// from here with Escape takes two presses.
void TPrintOnOffFrm::PrintOnBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == vk::Return || Key == vk::Prior) {
        Key = 0;
        answer(1);
    } else if (Key == vk::Up) {
        Key = 0;
    } else if (Key == vk::Escape || Key == vk::Down) {
        Key = 0;
        PrintOffBtn->setFocus(Qt::OtherFocusReason);
    }
}

void TPrintOnOffFrm::PrintOffBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == vk::Return || Key == vk::Escape) {
        Key = 0;
        answer(0);
    } else if (Key == vk::Prior) {
        // Page Up answers 1 from this button too, without moving the focus first.
        Key = 0;
        answer(1);
    } else if (Key == vk::Up) {
        Key = 0;
        PrintOnBtn->setFocus(Qt::OtherFocusReason);
    } else if (Key == vk::Down) {
        Key = 0;
    }
}
