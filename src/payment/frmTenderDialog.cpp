/*
 * Runs a payment job from a dialog, either through a mailbox that a timer polls or in a nested
 * window, and decides when the dialog may close. routeJob picks the way: on the mailbox it settles
 * an earlier job, records the new one, writes the request and returns, and pollMailbox collects
 * the answer later; in a window it blocks until the window closes and passes the result on. Events
 * keep arriving meanwhile, so waiting_, busyWait_, deciding_ and the reentry guards tell ticks,
 * keys and close requests what they may do at that moment. A small base for entry windows and some
 * widget helpers stand beside it.
 */
#include "payment/frmTenderDialog.h"

#include "backoffice/frmPickerSupport.h"
#include "foundation/untLogOn.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using platform::ui::guarded;

EntryDialog::EntryDialog(QWidget* parent) : QDialog(parent) { setModal(true); }

void EntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. FormShow empties the fields in the entry windows, so running it then would lose
    // what was typed.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void EntryDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives on losing the activation as well as on gaining it, hence the
    // isActiveWindow() test. activated_ keeps the cursor where it was when the user comes back
    // from another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        firstField()->setFocus(Qt::OtherFocusReason);
    }
}

void EntryDialog::layOut(QGridLayout* grid, QPushButton* enter, QPushButton* exit)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enter);
    buttons->addWidget(exit);
    // Makes this the window's own layout, which also takes over the grid built without a parent. A
    // widget holds one layout, so call this once, from the constructor.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

TenderDialog::TenderDialog(VanJob job, QWidget* parent)
    : QDialog(parent)
    , VanWaitPnl(new QLabel(QStringLiteral("승인 요청 중 ~"), this))
    , Timer1(new QTimer(this))
    , SetFocusBtn(new platform::ui::FocusSink(this))
    , job_(job)
{
    setModal(true);
    platform::ui::frameFocus(this);
    VanWaitPnl->setObjectName(QStringLiteral("VanWaitPnl"));
    // The panel is in no layout: it floats over the dialog's other children, which is why each
    // place that shows it also raises it.
    VanWaitPnl->setAlignment(Qt::AlignCenter);
    VanWaitPnl->setStyleSheet(QStringLiteral("background: #ffffc0; border: 1px solid black; padding: 12px;"));
    VanWaitPnl->hide();
    // The interval is only set here. The timer starts in firstActivation, and openJob, closeEvent
    // and reject stop it.
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
}

void TenderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] {
            // The flags are cleared before FormShow, so that a dialog object shown a second time
            // does not begin with the waiting state of its last use.
            activated_ = false;
            waiting_ = padWaiting_ = false;
            FormShow();
        });
}

void TenderDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This runs again whenever a nested window or message box gives the activation back. A
    // FormActivate that must act once per show has to ask firstActivation().
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TenderDialog::tellLate(const QString& text)
{
    if (!text.isEmpty())
        platform::ui::messageBox(text, windowTitle(), platform::ui::MessageKind::Warning, this);
}

void TenderDialog::openJob()
{
    // The timer is stopped before tellLate, whose message box keeps events running: no tick can
    // poll the mailbox while the dialog is still being opened.
    Timer1->stop();
    VanWaitPnl->hide();
    tellLate(OpenVanJob(job_));
}

void TenderDialog::showPanel()
{
    VanWaitPnl->setVisible(waiting_ || padWaiting_);
    if (VanWaitPnl->isVisible())
        VanWaitPnl->raise();
}

bool TenderDialog::firstActivation()
{
    if (activated_)
        return false;
    // Set before anything else is started, so that a second activation arriving in the meantime is
    // already refused.
    activated_ = true;
    if (giTicStarted == 1)
        Timer1->start();
    return true;
}

bool TenderDialog::sendToMailbox(bool (*writer)(), bool pad)
{
    SetFocusBtn->park();
    VanWaitPnl->show();
    VanWaitPnl->raise();
    // The panel is up before the writer runs, but the waiting flag is set only once the writer has
    // succeeded. After a failure showPanel() works the panel out again from the flags, so it stays
    // up if the other request, job or pad, is still waiting.
    if (writer()) {
        (pad ? padWaiting_ : waiting_) = true;
        // Kept so that pollMailbox can compare the answer with what was asked for. The pad's
        // request carries no payment and must not overwrite the amount of a waiting job.
        if (!pad)
            sentAmount_ = VanJobAmount(job_);
        return true;
    }
    showPanel();
    platform::ui::messageBox(QStringLiteral("* 승인 요청을 보내지 못했습니다 !"), windowTitle(),
                             platform::ui::MessageKind::Error, this);
    return false;
}

TenderDialog::BusyEnd TenderDialog::waitForMailbox()
{
    // The job found may be of another kind than this dialog's: a card dialog can meet a cheque
    // job, for instance. From here on *busy is the earlier job and job_ the dialog's own.
    const std::optional<VanJob> busy = BusyVanMailbox(job_);
    if (!busy)
        return BusyEnd::Free;
    bool answered = false;
    {
        // waitUntil keeps events running, so Timer1 goes on ticking. While busyWait_ is held
        // pollMailbox returns 0 and leaves the answer to this method.
        platform::ui::ReentryGuard wait(busyWait_);
        SetFocusBtn->park();
        VanWaitPnl->setText(QStringLiteral("이전 승인요청의 응답을 기다리는 중 ~"));
        VanWaitPnl->show();
        VanWaitPnl->raise();
        answered = platform::ui::waitUntil([&] { return BusyVanJobAnswered(*busy); }, giVanBusyWaitMs);
        VanWaitPnl->setText(QStringLiteral("승인 요청 중 ~"));
        showPanel();
    }
    if (!answered) {
        const bool idle = AskYesNo(this, VanBusyQuestion()) == 1;
        RegainFocus(*this);
        if (!idle)
            return BusyEnd::Stop;
        // The answer may have come while the cashier was asked: a late answer, never written over.
        answered = BusyVanJobAnswered(*busy);
    }
    // Reached without an answer only when the cashier has said that the terminal is idle. The
    // earlier job is then ended as unanswered and the new request may go.
    if (!answered) {
        tellLate(EndBusyVanJob(*busy, false));
        return BusyEnd::Free;
    }
    // Only a job of the dialog's own kind can fill its slot. When there is nothing to offer, the
    // optional is empty and the answer is handled below as any other late one.
    if (*busy == job_) {
        if (const std::optional<bool> taken = offerLateApproval())
            return *taken ? BusyEnd::Taken : BusyEnd::Stop;
    }
    // Asked before EndBusyVanJob ends the job, because the choice between Stop and Free below
    // depends on the answer it left.
    const bool approval = LateVanApproval(*busy);
    tellLate(EndBusyVanJob(*busy, true));
    return approval ? BusyEnd::Stop : BusyEnd::Free;
}

std::optional<bool> TenderDialog::offerLateApproval()
{
    const std::optional<Currency> approved = LateVanApprovalOfSale(job_);
    // Empty means that there was nothing to offer, while false means that an approval was there
    // and was not taken. Callers treat the two differently, so do not merge them.
    if (!approved)
        return std::nullopt;
    // One larger than what is left to pay is not the slot's: never offered, told at once.
    if (const QString larger = RefuseLargerLateVanApproval(job_); !larger.isEmpty()) {
        platform::ui::messageBox(larger, windowTitle(), platform::ui::MessageKind::Warning, this);
        return false;
    }
    bool take = false;
    {
        // The question keeps events running. deciding_ stops a tick from reading the same
        // approval, or asking about it again, while the cashier thinks.
        platform::ui::ReentryGuard deciding(deciding_);
        take = AskYesNo(this, LateVanApprovalQuestion(job_, VanJobAmount(job_))) == 1;
        RegainFocus(*this);
    }
    // Called for a yes as well as a no. The text decides, not take: if any comes back the approval
    // is not used, even when the cashier answered yes.
    const QString cancel = DecideLateVanApproval(job_, take);
    if (!cancel.isEmpty()) {
        platform::ui::messageBox(cancel, windowTitle(), platform::ui::MessageKind::Warning, this);
        return false;
    }
    // The left job's approval is this job's answer, read at the next tick, for the amount the
    // cashier was shown.
    SetFocusBtn->park();
    // Nothing is written to the mailbox here. Setting waiting_ is enough for the next tick to
    // treat the approval as the answer to a request of this dialog.
    waiting_ = true;
    sentAmount_ = *approved;
    showPanel();
    return true;
}

bool TenderDialog::recordJob(VanRoute route)
{
    const QString unknown = ReportUnknownVanJobs(route);
    if (!unknown.isEmpty()) {
        platform::ui::messageBox(unknown, windowTitle(), platform::ui::MessageKind::Warning, this);
        return false;
    }
    // The record is made before the request, and a failure to make it is logged and turned into
    // false. The caller then sends nothing, so no request goes out without its record.
    try {
        RecordVanJob(job_, route);
        return true;
    } catch (const std::exception&) {
        platform::logCaughtError("recording a payment job before its request");
        platform::ui::messageBox(QStringLiteral("* 승인요청 기록 오류 : 승인을 요청하지 않았습니다 !"), windowTitle(),
                                 platform::ui::MessageKind::Error, this);
        return false;
    }
}

bool TenderDialog::routeJob(bool (*writer)(), const std::function<int()>& niceWindow,
                            const std::function<int()>& approvalWindow, const std::function<void(int)>& answer,
                            bool pad)
{
    const VanRoute route = VanJobRoute();
    if (route == VanRoute::Mailbox) {
        // A pad request skips the wait, the record and the calls that report the job's outcome,
        // since all of these belong to a payment job. It shares only the writer, the panel and the
        // window.
        if (!pad) {
            const BusyEnd busy = waitForMailbox();
            if (busy == BusyEnd::Stop)
                return false;
            if (busy == BusyEnd::Taken)
                return true;
            if (!recordJob(route))
                return false;
        }
        const bool sent = sendToMailbox(writer, pad);
        if (!sent && !pad)
            VanJobNotSent();
        return sent;
    }
    platform::ui::ReentryGuard window(windowGuard_);
    // A second start while the window is open is dropped and still returns true: false would tell
    // the caller that the job could not be sent, although one is running.
    if (!window)
        return true;
    if (!pad && !recordJob(route))
        return false;
    const int result = nested([&] { return route == VanRoute::NiceWindow ? niceWindow() : approvalWindow(); });
    // Reported before answer() runs, because answer() may close the dialog.
    if (!pad)
        VanJobAnswered(result);
    // windowGuard_ is still held here, so jobRunning() would be true and mayLeave() would refuse a
    // close() made by answer(). Holding answering_ makes jobRunning() false for just this call.
    platform::ui::ReentryGuard answering(answering_);
    answer(result);
    return true;
}

void TenderDialog::enterByHand(std::initializer_list<QLabel*> answerLabels, int& editOk,
                               const std::function<void()>& show, int& ok, QWidget* back)
{
    platform::ui::ReentryGuard g(editGuard_);
    if (!g || waiting() || jobRunning())
        return;
    for (QLabel* l : answerLabels)
        l->clear();
    // Cleared first, so that a window left without confirming reads as 0 and not as the 1 of an
    // earlier entry.
    editOk = 0;
    nested(show);
    if (editOk == 1) {
        ok = 1;
        close();
    } else {
        back->setFocus(Qt::OtherFocusReason);
    }
}

void TenderDialog::answered()
{
    waiting_ = false;
    showPanel();
}

void TenderDialog::padAnswered()
{
    padWaiting_ = false;
    showPanel();
}

int TenderDialog::pollMailbox()
{
    // While the job's own handler runs (its request just written, pending messages still being
    // processed), an answer waits for the next tick: showing it closes the dialog, which a
    // running job does not allow, and the dialog would stay open with its approval taken.
    if (busyWait_ || deciding_ || jobRunning())
        return 0;
    if (!waiting_) {
        // A late approval of a job left for this sale is offered for the slot, as at a send.
        if (!offerLateApproval() && !LateVanApprovalKept(job_))
            tellLate(TakeLateVanAnswer(job_));
        return 0;
    }
    const int flag = ReadVanJobFlag(job_);
    // With any other flag waiting_ stays set and the next tick, 300 ms later, looks again.
    if (flag != 1 && flag != 2)
        return 0;
    // Only one job is in the mailbox at a time, so this answer is the waiting job's; an approval
    // of another amount is the cashier's to take or to cancel at the terminal.
    if (!VanAnswerMatches(job_, sentAmount_)) {
        if (const QString larger = RefuseLargerVanAnswer(job_, sentAmount_); !larger.isEmpty()) {
            answered();
            // To the job's bookkeeping this ends as result 2, whereas the caller gets -1, which
            // sets it apart from a 2 read from the mailbox.
            VanJobAnswered(2);
            platform::ui::messageBox(larger, windowTitle(), platform::ui::MessageKind::Warning, this);
            return -1;
        }
        platform::ui::ReentryGuard deciding(deciding_);
        const bool take = AskYesNo(this, VanAmountDiffersQuestion(job_, sentAmount_)) == 1;
        RegainFocus(*this);
        // The decision is passed on before the answer is read, for a yes too. Only a yes goes on
        // to PollVanJob, so a refused approval is not read in as the dialog's result.
        const QString cancel = DecideVanAmountDiffers(job_, sentAmount_, take);
        if (!take) {
            answered();
            VanJobAnswered(2);
            platform::ui::messageBox(cancel, windowTitle(), platform::ui::MessageKind::Warning, this);
            return -1;
        }
        const int result = PollVanJob(job_);
        if (VanJobAmount(job_).isZero())
            SetVanJobAmount(job_, sentAmount_);  // an approval that names no amount is for the one sent
        answered();
        VanJobAnswered(result);
        return result;
    }
    const int result = PollVanJob(job_);
    // Any other result leaves waiting_ set, and the poll is repeated at the next tick.
    if (result == 1 || result == 2) {
        answered();
        VanJobAnswered(result);
    }
    return result;
}

void SetTextColor(QWidget* control, const char* color)
{
    // This replaces the control's whole style sheet, so use it only on controls without other
    // styling. "red" gives "color: red;", and null gives an empty sheet.
    control->setStyleSheet(color ? QStringLiteral("color: %1;").arg(QString::fromLatin1(color)) : QString());
}

QGridLayout* CaptionGrid(std::initializer_list<std::pair<QWidget*, QWidget*>> rows)
{
    // The grid has no parent yet; the caller must put it into a window's layout, as
    // EntryDialog::layOut does. The n-th pair becomes row n, counted from 0.
    auto* grid = new QGridLayout;
    int r = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(caption, r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
    return grid;
}

void RegainFocus(QWidget& window)
{
    if (!window.isVisible() || window.isActiveWindow())
        return;
    window.activateWindow();
    // The wait also ends when the window is hidden, since a hidden window would never become
    // active. Events run during it, so the caller's state may have changed on return.
    platform::ui::waitUntil([&window] { return window.isActiveWindow() || !window.isVisible(); }, 500);
}

bool TenderDialog::mayLeave()
{
    if (jobRunning())
        return false;
    if (!waiting_)
        return true;
    if (AskYesNo(this, VanJobPendingQuestion()) != 1) {
        RegainFocus(*this);
        return false;
    }
    AbandonVanJob(job_);
    // QDialog::closeEvent calls the virtual reject(), which asks mayLeave() again. With waiting_
    // cleared the second pass goes straight through; otherwise the cashier would be asked twice
    // and the job abandoned twice.
    waiting_ = false;
    return true;
}

void TenderDialog::closeEvent(QCloseEvent* event)
{
    bool leave = true;
    guarded(this, [&] { leave = mayLeave(); });
    if (!leave) {
        event->ignore();
        return;
    }
    Timer1->stop();
    QDialog::closeEvent(event);
}

void TenderDialog::reject()
{
    bool leave = true;
    // Esc reaches a QDialog through reject() without a close event, so the check has to be here as
    // well as in closeEvent.
    guarded(this, [&] { leave = mayLeave(); });
    if (!leave)
        return;
    Timer1->stop();
    QDialog::reject();
}
