/*
 * Takes the program from its start to the sales screen. The constructor ends in FormCreate, which
 * takes the single-instance lock, sets the clock and loads the settings; the first showing checks
 * the database driver files; KibEnterBtnClick then connects, checks the user, starts the sales
 * screen and launches the companion programs. A failed start step asks for the end of the program,
 * while a failed logon gives the window back for another try. After a successful logon the window
 * stays, disabled, and refuses to close, with loggedOn_ marking the difference.
 */
#include "foundation/frmLogOn.h"

#include "foundation/frmPcAny.h"
#include "foundation/frmSdiMainStub.h"
#include "foundation/frmSetup.h"
#include "foundation/frmWindows.h"
#include "foundation/untClockSync.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "platform/ProcessLauncher.h"
#include "platform/SettingsFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::MessageKind;

namespace {

constexpr int kGridSelColor = 15453831;  // red 135, green 206, blue 235
constexpr int kChosenPurple = 8388736;
constexpr int kOtherBlack = 0;
// The virtual-key codes of the function keys follow one another.
constexpr int kVkF2 = platform::ui::vk::F1 + 1;

void showError(QWidget* parent, const QString& text) { platform::ui::messageBox(text, {}, MessageKind::Error, parent); }

// Sets both text roles, since labels draw with WindowText and buttons may use ButtonText; one
// function then serves the options and their labels.
void setTextColour(QWidget* w, int bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, platform::ui::colorFromWin(bgr));
    p.setColor(QPalette::ButtonText, platform::ui::colorFromWin(bgr));
    w->setPalette(p);
}

}  // namespace

TLogOnFrm::TLogOnFrm(QWidget* parent)
    : QDialog(parent)
    , KibIDEdt(new QLineEdit(this))
    , KibPassEdt(new QLineEdit(this))
    , KibEnterBtn(new QPushButton(QStringLiteral("확인"), this))
    , KibExitBtn(new QPushButton(QStringLiteral("취소"), this))
    , KibWebBtn(new QPushButton(QStringLiteral("R"), this))
    , KibSetsBtn(new QPushButton(QStringLiteral("S"), this))
    , KibOnOpt(new QRadioButton(this))
    , KibOnLbl(new QLabel(QStringLiteral("온라인(F1)"), this))
    , KibOffOpt(new QRadioButton(this))
    , KibOffLbl(new QLabel(QStringLiteral("오프라인(F2)"), this))
    , SetFocusBtn(new platform::ui::FocusSink(this))
    , chain_(new platform::ui::EntryChain(this))
{
    setObjectName(QStringLiteral("LogOnFrm"));
    setWindowTitle(QStringLiteral("로그온"));
    platform::ui::frameFocus(this);

    KibIDEdt->setObjectName(QStringLiteral("KibIDEdt"));
    KibPassEdt->setObjectName(QStringLiteral("KibPassEdt"));
    KibEnterBtn->setObjectName(QStringLiteral("KibEnterBtn"));
    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    KibWebBtn->setObjectName(QStringLiteral("KibWebBtn"));
    KibSetsBtn->setObjectName(QStringLiteral("KibSetsBtn"));
    KibOnOpt->setObjectName(QStringLiteral("KibOnOpt"));
    KibOnLbl->setObjectName(QStringLiteral("KibOnLbl"));
    KibOffOpt->setObjectName(QStringLiteral("KibOffOpt"));
    KibOffLbl->setObjectName(QStringLiteral("KibOffLbl"));

    QFont bold = KibIDEdt->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    KibIDEdt->setFont(bold);
    KibPassEdt->setFont(bold);
    KibPassEdt->setEchoMode(QLineEdit::Password);
    KibOnLbl->setBuddy(KibOnOpt);
    KibOffLbl->setBuddy(KibOffOpt);
    // The two options are radio buttons of one parent and exclude each other, so setting one is
    // enough, and the rest of the code asks only KibOnOpt. It must be set before FormCreate
    // colours them.
    KibOnOpt->setChecked(true);
    for (QPushButton* b : {KibEnterBtn, KibExitBtn, KibWebBtn, KibSetsBtn}) {
        // Keeps the dialog from pressing a button of its own choice on Enter in an entry; there
        // Enter belongs to the entry chain.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
    }
    KibWebBtn->setFixedWidth(32);
    KibSetsBtn->setFixedWidth(32);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("사용자ID"), this), 0, 0);
    fields->addWidget(KibIDEdt, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("비밀번호"), this), 1, 0);
    fields->addWidget(KibPassEdt, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(KibOnOpt);
    options->addWidget(KibOnLbl);
    options->addSpacing(16);
    options->addWidget(KibOffOpt);
    options->addWidget(KibOffLbl);
    options->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(KibEnterBtn, 1);
    buttons->addWidget(KibExitBtn, 1);
    buttons->addWidget(KibWebBtn);
    buttons->addWidget(KibSetsBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(options);
    layout->addLayout(buttons);
    setFixedSize(380, 210);
    setTabOrder(KibIDEdt, KibPassEdt);
    setTabOrder(KibPassEdt, KibEnterBtn);
    setTabOrder(KibEnterBtn, KibExitBtn);
    setTabOrder(KibExitBtn, KibWebBtn);
    setTabOrder(KibWebBtn, KibSetsBtn);
    setTabOrder(KibSetsBtn, KibOnOpt);
    setTabOrder(KibOnOpt, KibOffOpt);

    // The entry chain: yellow while focused; leaving cleans the text up.
    auto clean = [](QLineEdit* edit) { return [edit] { edit->setText(StrSqlSafeTrim(edit->text(), 0)); }; };
    chain_->add(KibIDEdt, platform::ui::EntryOptions().leave(clean(KibIDEdt)));
    chain_->add(KibPassEdt, platform::ui::EntryOptions().leave(clean(KibPassEdt)));
    chain_->setConfirm(KibEnterBtn);
    chain_->setEscape([this] { CancelLogOn(); });
    platform::ui::onKeyDown(KibIDEdt, [this](int& Key, Qt::KeyboardModifiers Shift) { KibIDEdtKeyDown(Key, Shift); });
    platform::ui::onKeyDown(KibPassEdt,
                            [this](int& Key, Qt::KeyboardModifiers Shift) { KibPassEdtKeyDown(Key, Shift); });
    // With autoDefault off, Enter on a focused button needs this to count as a click.
    for (QPushButton* b : {KibEnterBtn, KibExitBtn, KibWebBtn, KibSetsBtn})
        platform::ui::clickOnEnter(b);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TLogOnFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TLogOnFrm::KibExitBtnClick));
    connect(KibWebBtn, &QPushButton::clicked, this, guard(this, &TLogOnFrm::KibWebBtnClick));
    connect(KibSetsBtn, &QPushButton::clicked, this, guard(this, &TLogOnFrm::KibSetsBtnClick));
    connect(KibOnOpt, &QRadioButton::clicked, this, guard(this, &TLogOnFrm::KibOnOptClick));
    connect(KibOffOpt, &QRadioButton::clicked, this, guard(this, &TLogOnFrm::KibOffOptClick));

    KibIDEdt->setFocus(Qt::OtherFocusReason);
    // Comes last because it fills widgets made above, and is guarded so that an error in a start
    // step does not leave the constructor and undo the whole window.
    guarded(this, [this] { FormCreate(); });
}

TLogOnFrm::~TLogOnFrm()
{
    // No window is passed: this one is being destroyed and cannot be the parent of an error
    // message. An exception must not leave a destructor either, as that would end the program at
    // once.
    guarded(nullptr, [this] { FormDestroy(); });
}

// The order matters: the lock comes before anything that a second running copy could disturb,
// leftovers of the settings file are removed before the settings are loaded, and the loaded values
// are used only once SetupRefusal has returned an empty text.
void TLogOnFrm::FormCreate()
{
    giGridSelColor = kGridSelColor;
    // Two failures are told apart. Another running instance ends this one; a lock that cannot be
    // taken for another reason is only logged, so that it does not stop a counter from selling.
    if (!instance_.acquire(kInstanceName)) {
        if (instance_.status() == platform::SingleInstance::Status::OtherInstance) {
            // Nothing else of the start runs: no clock, no settings, no database.
            showError(this, QStringLiteral("* [Korvane] 프로그램이 이미 실행 중 !"));
            RequestAppEnd();
            return;
        }
        qWarning("the single-instance lock %s cannot be taken; starting without it",
                 qUtf8Printable(platform::SingleInstance::lockFilePath(kInstanceName)));
    }
    giTtsStarted = 0;
    SetOnOffColor();
    SyncClockFromWeb();
    // Copies of the settings file left by a save that was killed half way hold every value.
    platform::removeSettingsLeftovers(KibPanme);
    LoadSetup();
    if (const QString refusal = SetupRefusal(); !refusal.isEmpty()) {
        // Nothing of the start runs on settings that cannot be right: no logon, nothing written.
        showError(this, refusal);
        RequestAppEnd();
        return;
    }
    // Kept in a global because startCompanions needs it after the logon, for its plan.
    GiSelectSoundOff = StrToLng(GetSetting(KibPanme, KibPosSet, QStringLiteral("GiSelectSoundOff")));
    setWindowTitle(QStringLiteral("로그온 [") + IntToStrZ(giSetPosNo, 1, 0) + QStringLiteral("]"));
    // A stored password is filled in only together with a stored ID.
    if (!gsSetID.isEmpty()) {
        KibIDEdt->setText(gsSetID);
        KibPassEdt->setText(gsSetPWD);
    }
    // FormDestroy looks at this flag, so it must not read 1 before startCompanions has had the
    // service started.
    giFdkStarted = 0;
}

void TLogOnFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once for the life of the window: shown_ stops a second run when it is hidden and shown
    // again, and spontaneous events of the window system do not count.
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        guarded(this, [this] { FormShow(); });
    }
}

void TLogOnFrm::FormShow()
{
    // Needs the database settings FormCreate has loaded. An empty text means that nothing is
    // missing; otherwise the text is the message itself.
    const QString missing = MissingDriverFile({gsSetMainDB, gsSetPosDB});
    if (!missing.isEmpty()) {
        showError(this, missing);
        RequestAppEnd();
    }
}

void TLogOnFrm::FormDestroy()
{
    // Stops only what was really started; the hook may also be unset.
    if (giFdkStarted == 1 && gfnFdkStop)
        gfnFdkStop();
}

void TLogOnFrm::closeEvent(QCloseEvent* event)
{
    // Before the logon, closing the main window ends the program; after it, only the sales
    // screen ends it.
    if (loggedOn_) {
        event->ignore();
        return;
    }
    event->accept();
    RequestAppEnd();
}

void TLogOnFrm::keyPressEvent(QKeyEvent* event)
{
    // Esc outside the entries does nothing (a dialog would close itself).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The common way out for Esc in an entry, the cancel button and a finished setup dialog. The focus
// is parked first, because disabling the focused button would make Qt hand the focus to the next
// widget.
void TLogOnFrm::CancelLogOn()
{
    SetFocusBtn->park();
    KibExitBtn->setEnabled(false);
    RequestAppEnd();
}

// Colours the chosen option with its label purple and the other pair black. Run at the start and
// after each click on an option.
void TLogOnFrm::SetOnOffColor()
{
    const bool online = KibOnOpt->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(KibOnOpt), static_cast<QWidget*>(KibOnLbl)})
        setTextColour(w, online ? kChosenPurple : kOtherBlack);
    for (QWidget* w : {static_cast<QWidget*>(KibOffOpt), static_cast<QWidget*>(KibOffLbl)})
        setTextColour(w, online ? kOtherBlack : kChosenPurple);
}

// By the time clicked arrives the radio button has already changed, so the colours can be taken
// from its state.
void TLogOnFrm::KibOnOptClick() { SetOnOffColor(); }

void TLogOnFrm::KibOffOptClick() { SetOnOffColor(); }

// Uses click() and not setChecked(), because the colours hang on the clicked signal, which
// setChecked() does not send.
void TLogOnFrm::KibIDEdtKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // Enter, Down, Up and Esc are the entry chain's.
    if (Key == platform::ui::vk::F1)
        KibOnOpt->click();
    else if (Key == kVkF2)
        KibOffOpt->click();
}

void TLogOnFrm::KibPassEdtKeyDown(int& Key, Qt::KeyboardModifiers Shift) { KibIDEdtKeyDown(Key, Shift); }

void TLogOnFrm::KibExitBtnClick() { CancelLogOn(); }

// Run on each failed path of the logon once the window takes keys again, and before the caller
// sets the focus: a disabled widget cannot receive it.
void TLogOnFrm::restore()
{
    KibEnterBtn->setEnabled(true);
    platform::ui::processPendingMessages();
}

void TLogOnFrm::KibEnterBtnClick()
{
    // Pending messages are processed further down while this method is still running, so a second
    // click could enter it again; the flag turns that one away.
    platform::ui::ReentryGuard flag(logOnFlag_);
    if (!flag)
        return;

    // Checked before the entries are looked at: without usable database settings no ID could be
    // verified, so the focus goes to the setup button.
    if (const QString refused = CheckLogOnSettings(gsSetMainDB, gsSetPosDB); !refused.isEmpty()) {
        showError(this, refused);
        KibSetsBtn->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Cleaned here as well, so the check does not depend on the entry having been left. An entry
    // that is empty after cleaning stops the logon without a message and just gets the focus.
    logId_ = StrSqlSafeTrim(KibIDEdt->text(), 0);
    logPwd_ = StrSqlSafeTrim(KibPassEdt->text(), 0);
    if (logId_.isEmpty()) {
        KibIDEdt->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (logPwd_.isEmpty()) {
        KibPassEdt->setFocus(Qt::OtherFocusReason);
        return;
    }

    SetFocusBtn->park();
    KibEnterBtn->setEnabled(false);
    // The window takes no keys while it works, nor once the cashier is logged on: what is typed
    // meanwhile (a code scanned at once after the last Enter) waits for the window that has the
    // keys next, the sales screen's. It takes them again before it shows a message.
    std::optional<platform::ui::DisabledWhile> keysOff(std::in_place, this);
    // The result is only noted inside the block and acted on after it, so that the busy cursor is
    // gone before a message box opens.
    enum class Outcome { LoggedOn, NoConnection, Refused, Ambiguous } outcome = Outcome::LoggedOn;
    {
        platform::ui::BusyCursor busy;
        platform::ui::processPendingMessages();
        // 1 asks for online, 2 for offline. It must be set before DbConnect, which gets no
        // argument telling it the mode.
        giDbOnLine = KibOnOpt->isChecked() ? 1 : 2;
        if (DbConnect() != 0) {
            outcome = Outcome::NoConnection;
        } else {
            try {
                // 0 lets the user in, 2 means that IDs differing only in case exist, and any other
                // value is a refusal.
                if (const int checked = CheckLogOn(logId_, logPwd_); checked != 0)
                    outcome = checked == 2 ? Outcome::Ambiguous : Outcome::Refused;
            } catch (...) {
                // The boundary shows the error; the cashier may try again.
                goMainConn.close();
                goPosConn.close();
                // Released by hand, as the unwinding would do it only after setFocus below, and an
                // entry of a disabled window cannot take the focus.
                keysOff.reset();
                restore();
                KibIDEdt->setFocus(Qt::OtherFocusReason);
                throw;
            }
        }
    }
    if (outcome != Outcome::LoggedOn)
        keysOff.reset();
    if (outcome == Outcome::NoConnection) {
        showError(this, DbConnectFailedText());
        restore();
        KibExitBtn->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (outcome == Outcome::Refused || outcome == Outcome::Ambiguous) {
        // A refused logon leaves no connection open. The next try goes through DbConnect again,
        // possibly with the other option chosen.
        goMainConn.close();
        goPosConn.close();
        showError(this, outcome == Outcome::Ambiguous
                            ? QStringLiteral("* 대소문자만 다른 사용자ID가 있습니다, 대소문자까지 정확히 입력하세요 !")
                            : QStringLiteral("* 사용자ID 또는 비밀번호를 확인하세요 !"));
        restore();
        KibIDEdt->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Online asked, the main database out of reach (busy, damaged, silent, refused): the cashier
    // sells offline and is told why.
    if (const QString left = DbMainLeftText(); !left.isEmpty()) {
        keysOff.reset();
        platform::ui::messageBox(left, {}, MessageKind::Warning, this);
        // Disabled once more after the message, because the sales screen's start-up follows and
        // keys typed during it have to wait again.
        keysOff.emplace(this);
    }

    // The sales screen's start-up runs here, before the companion programs are started.
    if (SdiMainStub)
        SdiMainStub->ShowAfterLogOn();
    startCompanions();
    // Set only when the sales screen and the companions have been dealt with; if one of them
    // throws, closing this window still ends the program.
    loggedOn_ = true;
    KibEnterBtn->setEnabled(true);
    // Must come before setEnabled(false): releasing it enables the window, and left to the end of
    // the method it would undo the lasting disable.
    keysOff.reset();
    setEnabled(false);
    platform::ui::processPendingMessages();
}

// Decides from the settings which companions to start, then starts them in turn. Each flag is
// cleared first and raised only after its start call has returned, so a value from an earlier
// state cannot survive.
void TLogOnFrm::startCompanions()
{
    const CompanionPlan plan = PlanCompanions(giSetSoundOff, GiSelectSoundOff, giSetVb6Ic, giSetVan);
    giTtsStarted = 0;
    if (plan.tts) {
        platform::processLauncher().startDetached(
            CompanionCommand(QStringLiteral("gsSetTtsCmd"), QStringLiteral("tts")));
        giTtsStarted = 1;
    }
    giTicStarted = 0;
    if (plan.tic) {
        platform::processLauncher().startDetached(
            CompanionCommand(QStringLiteral("gsSetTicCmd"), QStringLiteral("tic")));
        giTicStarted = 1;
    }
    giFdkStarted = 0;
    // Unlike the two above this one is started by a function hook, not by a command. The hook
    // raises giFdkStarted itself; its text is shown only when the flag is still 0 afterwards.
    // Without a hook the step is skipped silently.
    if (plan.fdk && gfnFdkStart) {
        const QString result = gfnFdkStart();
        if (giFdkStarted == 0)
            showError(this, result);
    }
}

void TLogOnFrm::KibWebBtnClick()
{
    SetFocusBtn->park();
    KibWebBtn->setEnabled(false);
    {
        // The flag lives in a block of its own, so it is free again before the button is enabled.
        // Without a PcAnyFrm nothing opens and the button just comes back.
        platform::ui::ReentryGuard flag(webFlag_);
        if (flag && PcAnyFrm)
            platform::ui::showModal(*PcAnyFrm);
    }
    KibWebBtn->setEnabled(true);
}

void TLogOnFrm::KibSetsBtnClick()
{
    // After the setup dialog the program ends, whatever happened in it: changed settings take
    // effect at the next start.
    if (OpenSetupFromLogOn(SetFocusBtn, KibSetsBtn))
        CancelLogOn();
}
