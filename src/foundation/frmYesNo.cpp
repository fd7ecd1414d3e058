#include "foundation/frmYesNo.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

TYesNoFrm::TYesNoFrm(QWidget* parent)
    : QDialog(parent)
    , KibTitleLbl(new QLabel(this))
    , KibEnterBtn(new QPushButton(this))
    , KibExitBtn(new QPushButton(this))
{
    setObjectName(QStringLiteral("YesNoFrm"));
    setWindowTitle(QStringLiteral("선택하기"));
    setModal(true);
    resize(460, 200);

    KibTitleLbl->setObjectName(QStringLiteral("KibTitleLbl"));
    KibTitleLbl->setAlignment(Qt::AlignCenter);
    KibTitleLbl->setWordWrap(true);
    QFont font = KibTitleLbl->font();
    font.setPointSize(16);
    font.setBold(true);
    KibTitleLbl->setFont(font);

    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibEnterBtn->setText(QStringLiteral("확인"));
    KibEnterBtn->setMinimumSize(120, 44);
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    KibExitBtn->setText(QStringLiteral("취소"));
    KibExitBtn->setMinimumSize(120, 44);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KibTitleLbl, 1);
    layout->addLayout(buttons);
    setTabOrder(KibEnterBtn, KibExitBtn);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TYesNoFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TYesNoFrm::KibExitBtnClick));
    platform::ui::onKeyDown(KibEnterBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibEnterBtnKeyDown(Key, Shift); });
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
}

void TYesNoFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TYesNoFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TYesNoFrm::FormShow()
{
    activated_ = false;
    giYesNoAnswer = 0;
    KibTitleLbl->setText(gsYesNoText);
}

void TYesNoFrm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    KibEnterBtn->setFocus(Qt::OtherFocusReason);
}

void TYesNoFrm::KibEnterBtnClick()
{
    giYesNoAnswer = 1;
    close();
}

void TYesNoFrm::KibExitBtnClick() { close(); }

void TYesNoFrm::KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        close();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KibEnterBtn->click();
    }
}

void TYesNoFrm::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        close();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KibExitBtn->click();
    }
}
