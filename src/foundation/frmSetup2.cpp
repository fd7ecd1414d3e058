/*
 * Loads, edits and stores three check-box options and a card tax share in one modal dialog. Each
 * showing runs FormShow, which refills the widgets from the settings and giSetVanCardTaxSelt; the
 * activation that follows runs FormActivate, which places the focus. Saving writes the options
 * first and the share after them, and the dialog closes as accepted only if every option write
 * succeeded. Loading and saving both assign the options' globals, and optionsOf ties each global
 * to its box and setting name for both.
 */
#include "foundation/frmSetup2.h"

#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>
#include <utility>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

// The options in the machine settings, with their check boxes' globals.
struct Setup2Option {
    const char* name;
    // Points at the live global, so a write through it takes effect in the running program, not
    // just in the settings.
    int* global;
};

// The one table that FormShow and KibEnterBtnClick both walk, so an entry added here is loaded and
// saved without touching either loop; the array size must grow with it. The entries hold only
// pointers, so building them anew on each call is cheap.
std::array<std::pair<QCheckBox*, Setup2Option>, 3> optionsOf(const TSetup2Frm& form)
{
    return {{
        {form.PrintOnOffChk, {"GiSelectPrintOnOff", &GiSelectPrintOnOff}},
        {form.SoundOffChk, {"GiSelectSoundOff", &GiSelectSoundOff}},
        {form.CdpClearChk, {"GiSelectCdpClear", &GiSelectCdpClear}},
    }};
}

void uncheck(QRadioButton* option)
{
    // Auto-exclusive buttons cannot be unchecked one by one.
    option->setAutoExclusive(false);
    option->setChecked(false);
    // Exclusivity must come back, or the cashier could select several shares together.
    option->setAutoExclusive(true);
}

}  // namespace

// CardTaxFme is the parent of the three radio buttons, which makes them exclude one another and be
// disabled together with the frame. It must therefore be constructed before them, which the member
// order in the class ensures.
TSetup2Frm::TSetup2Frm(QWidget* parent)
    : QDialog(parent)
    , PrintOnOffChk(new QCheckBox(QStringLiteral("계산시 영수증 출력 선택"), this))
    , SoundOffChk(new QCheckBox(QStringLiteral("계산시 음성 출력 안함"), this))
    , CdpClearChk(new QCheckBox(QStringLiteral("계산 후 고객용 합계 Cls"), this))
    , CardTaxFme(new QGroupBox(QStringLiteral("카드승인(세액)"), this))
    , CardTax0Opt(new QRadioButton(QStringLiteral("없음"), CardTaxFme))
    , CardTax1Opt(new QRadioButton(QStringLiteral("100%"), CardTaxFme))
    , CardTax2Opt(new QRadioButton(QStringLiteral("50%"), CardTaxFme))
    , KibEnterBtn(new QPushButton(QStringLiteral("저장 후 종료"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , SetFocusBtn(new platform::ui::FocusSink(this))
{
    setObjectName(QStringLiteral("Setup2Frm"));
    platform::ui::frameFocus(this);
    setWindowTitle(QStringLiteral("환경 설정 작업"));
    setModal(true);
    resize(420, 300);

    PrintOnOffChk->setObjectName(QStringLiteral("PrintOnOffChk"));
    SoundOffChk->setObjectName(QStringLiteral("SoundOffChk"));
    CdpClearChk->setObjectName(QStringLiteral("CdpClearChk"));
    CardTaxFme->setObjectName(QStringLiteral("CardTaxFme"));
    CardTax0Opt->setObjectName(QStringLiteral("CardTax0Opt"));
    CardTax1Opt->setObjectName(QStringLiteral("CardTax1Opt"));
    CardTax2Opt->setObjectName(QStringLiteral("CardTax2Opt"));
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    KibEnterBtn->setMinimumSize(140, 44);
    KibExitBtn->setMinimumSize(140, 44);

    auto* taxes = new QHBoxLayout(CardTaxFme);
    taxes->addWidget(CardTax0Opt);
    taxes->addWidget(CardTax1Opt);
    taxes->addWidget(CardTax2Opt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(KibEnterBtn);
    buttons->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrintOnOffChk);
    layout->addWidget(SoundOffChk);
    layout->addWidget(CdpClearChk);
    layout->addWidget(CardTaxFme);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TSetup2Frm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TSetup2Frm::KibExitBtnClick));
    platform::ui::onKeyDown(KibEnterBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibEnterBtnKeyDown(Key, Shift); });
    platform::ui::onKeyDown(KibExitBtn,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibExitBtnKeyDown(Key, Shift); });
    platform::ui::clickOnEnter(KibEnterBtn);
    platform::ui::clickOnEnter(KibExitBtn);
}

void TSetup2Frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow on those would discard choices not yet saved.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TSetup2Frm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TSetup2Frm::FormShow()
{
    activated_ = false;
    // The choice of an earlier showing has to go first: when giSetVanCardTaxSelt is outside 0 to
    // 2, nothing is selected below, and a leftover button would pass for the current share.
    uncheck(CardTax0Opt);
    uncheck(CardTax1Opt);
    uncheck(CardTax2Opt);
    for (const auto& [box, option] : optionsOf(*this)) {
        *option.global = StrToLng(GetSetting(KibPanme, KibPosSet, QString::fromLatin1(option.name)));
        // Only the value 1 ticks the box. A stored 2 shows as unticked and stays in the global
        // until a save turns it into 0.
        box->setChecked(*option.global == 1);
    }
    // The position in the array is the share's value: 0 for none, 1 for 100%, 2 for 50%. The range
    // check below keeps other values from indexing outside the array.
    QRadioButton* const taxes[] = {CardTax0Opt, CardTax1Opt, CardTax2Opt};
    if (giSetVanCardTaxSelt >= 0 && giSetVanCardTaxSelt <= 2)
        taxes[giSetVanCardTaxSelt]->setChecked(true);
    // Offline the share is still displayed but cannot be changed; KibEnterBtnClick tests the same
    // condition before it writes.
    CardTaxFme->setEnabled(giDbOnLine == 1);
}

void TSetup2Frm::FormActivate()
{
    // The window is also activated again when, say, a message box above it closes. Without this
    // return the focus would jump away from the control in use.
    if (activated_)
        return;
    activated_ = true;
    KibExitBtn->setFocus(Qt::OtherFocusReason);
}

void TSetup2Frm::KibEnterBtnClick()
{
    bool saved = true;
    for (const auto& [box, option] : optionsOf(*this)) {
        *option.global = box->isChecked() ? 1 : 0;
        // The call stands left of &&, so each option is written even after an earlier one failed.
        // Results of true, false, true still make three attempts and leave saved false.
        saved = SaveSetting(KibPanme, KibPosSet, QString::fromLatin1(option.name), IntToStrZ(*option.global, 0, 0)) &&
                saved;
    }
    if (!saved) {
        // The window stays open to try again or cancel; the tax share is left alone.
        platform::ui::messageBox(kSettingsNotSavedText, {}, platform::ui::MessageKind::Error, this);
        return;
    }
    if (giDbOnLine == 1) {
        // Starting from the current value means that no selected button counts as no change. With
        // a share of 0 and 50% chosen, tax becomes 2, differs from 0 and is written.
        int tax = giSetVanCardTaxSelt;
        if (CardTax0Opt->isChecked())
            tax = 0;
        else if (CardTax1Opt->isChecked())
            tax = 1;
        else if (CardTax2Opt->isChecked())
            tax = 2;
        // Only a share the cashier changed is written: the shop's setting is never overwritten
        // by what this counter happened to hold. The global follows the table: a write that
        // fails leaves both as they were.
        if (tax != giSetVanCardTaxSelt) {
            SetRegInt(QStringLiteral("PosCardTaxSelt"), tax, 0);
            giSetVanCardTaxSelt = tax;
        }
    }
    accept();
}

void TSetup2Frm::KibExitBtnClick() { reject(); }

void TSetup2Frm::KibEnterBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        reject();
    }
}

void TSetup2Frm::KibExitBtnKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        reject();
    }
}
