/*
 * Shows a small yellow modal notice about a code, with its texts taken from three globals the
 * caller fills beforehand. Each showing runs FormShow, which copies the globals into the labels
 * and clears activated_; the first activation that follows runs FormActivate, which focuses the
 * button and plays the sound. The button's click, Enter and Esc all end in close(), and no answer
 * is passed back.
 */
#include "counter/frmGdsNew.h"

#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "sale/untSaleHooks.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

TGdsNewFrm::TGdsNewFrm(QWidget* parent)
    : QDialog(parent)
    , GdsTitleLbl(new QLabel(QStringLiteral("상품 바코드 미등록"), this))
    , GdsBarcodeLbl(new QLabel(this))
    , GdsCountLbl(new QLabel(this))
    , KibExitBtn(new QPushButton(QStringLiteral("확인"), this))
{
    setObjectName(QStringLiteral("GdsNewFrm"));
    setWindowTitle(QStringLiteral("바코드 오류 확인"));
    setModal(true);
    platform::ui::frameFocus(this);
    // A code scanned while the notice is open never closes it.
    platform::ui::holdCodesTypedInto(*this);
    setFixedSize(284, 262);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    setPalette(pal);

    GdsTitleLbl->setObjectName(QStringLiteral("GdsTitleLbl"));
    GdsBarcodeLbl->setObjectName(QStringLiteral("GdsBarcodeLbl"));
    GdsCountLbl->setObjectName(QStringLiteral("GdsCountLbl"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    QFont big = GdsTitleLbl->font();
    big.setPointSize(18);
    big.setBold(true);
    GdsTitleLbl->setFont(big);
    QFont mid = GdsBarcodeLbl->font();
    mid.setPointSize(14);
    GdsBarcodeLbl->setFont(mid);
    GdsCountLbl->setFont(mid);
    for (QLabel* l : {GdsTitleLbl, GdsBarcodeLbl, GdsCountLbl})
        l->setAlignment(Qt::AlignCenter);
    KibExitBtn->setMinimumHeight(44);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GdsTitleLbl);
    layout->addWidget(GdsBarcodeLbl);
    layout->addWidget(GdsCountLbl);
    layout->addStretch(1);
    layout->addWidget(KibExitBtn);

    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TGdsNewFrm::KibExitBtnClick));
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
}

void TGdsNewFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // skipping them keeps the texts and does not rearm the sound.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TGdsNewFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange is sent on losing activation as well, so isActiveWindow() picks out the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TGdsNewFrm::FormShow()
{
    activated_ = false;
    GdsTitleLbl->setText(gsGdsNewTitle);
    GdsBarcodeLbl->setText(gsGdsNewCode);
    // A count of 3 shows as [3]; 0 leaves the label empty.
    GdsCountLbl->setText(giGdsNewCount != 0 ? QStringLiteral("[%1]").arg(giGdsNewCount) : QString());
}

void TGdsNewFrm::FormActivate()
{
    // Coming back from another window activates the notice again; the flag keeps the sound to one
    // per showing.
    if (activated_)
        return;
    activated_ = true;
    KibExitBtn->setFocus(Qt::OtherFocusReason);
    callHook(gSaleHooks.playSoundFile, QStringLiteral("eMedal.wav"));
}

void TGdsNewFrm::KibExitBtnClick() { close(); }

void TGdsNewFrm::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape || Key == platform::ui::vk::Return) {
        // Key is a reference and is cleared before closing, so the caller gets back no key to act
        // on.
        Key = 0;
        close();
    }
}
