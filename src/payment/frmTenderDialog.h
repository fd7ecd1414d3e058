#pragma once
// What the card, cash-receipt and cheque dialogs share: the waiting panel "승인 요청 중 ~" and the
// 300 ms timer of a job sent to the IC program's mailbox, the focus sink, and the rules on
// leaving: a dialog whose job still waits in the mailbox asks before it lets the cashier leave
// (and journals it when the cashier does leave: the program may still charge the card), and a
// dialog whose job runs in its own window cannot be left (nor a hand entry opened) until the
// job's answer is shown. A job's wait keeps the event loop running, so the cashier's keys do
// arrive meanwhile; leaving then would let the payment go on while the card's outcome is not
// yet taken.

#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "platform/Currency.h"
#include "platform/ui/Modal.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QCloseEvent;
class QGridLayout;
class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

namespace platform::ui {
class FocusSink;
}

// The text colour of a control by name ("red", "blue"); null: the control's own.
void SetTextColor(QWidget* control, const char* color);
// A two-column grid of caption and value rows.
QGridLayout* CaptionGrid(std::initializer_list<std::pair<QWidget*, QWidget*>> rows);

// After a nested window closed: the window takes the focus back (no window manager hands it
// back on every platform). Waits a moment at most.
void RegainFocus(QWidget& window);

// What the small entry windows share (the hand entries, the barcode scan): FormShow on every
// show, the first field focused on the first activation after it, and a layout of captions
// over "확인" and "취소".
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    virtual void FormShow() = 0;

protected:
    explicit EntryDialog(QWidget* parent);
    // The field that takes the focus when the window is first activated after a show.
    virtual QWidget* firstField() const = 0;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The caption grid over the two buttons.
    void layOut(QGridLayout* grid, QPushButton* enter, QPushButton* exit);

    bool activated_ = false;  // cleared by FormShow, set by the first activation
};

class TenderDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* VanWaitPnl;                    // "승인 요청 중 ~"
    QTimer* Timer1;                        // 300 ms: the mailbox's answer
    platform::ui::FocusSink* SetFocusBtn;  // parks the focus while a job runs

    // A job sent to the mailbox waits for its answer.
    bool waiting() const { return waiting_; }
    // A customer number asked of the pad through the mailbox waits for it. It holds nothing up:
    // the dialog stays usable and is left without a question (nothing was sent for payment).
    bool padWaiting() const { return padWaiting_; }
    // A job runs in this dialog (its request, its window, its answer not yet shown).
    bool jobRunning() const { return (jobGuard_ || windowGuard_) && !answering_; }

protected:
    TenderDialog(VanJob job, QWidget* parent);

    virtual void FormShow() = 0;
    virtual void FormActivate() = 0;
    virtual void Timer1Timer() = 0;

    // Opening: the timer stopped, the panel hidden, the job's flag idle; a late approval found
    // there is told to the cashier, one of a job left for this sale kept for the offer (at the
    // first tick, or before the request), one of a job left for another sale kept for that sale.
    void openJob();
    // The first activation after a show (true once per show); the timer starts when the IC
    // program runs.
    bool firstActivation();
    // Sends the job (or, with pad, the pad's request) through its writer: the focus parked, the
    // panel shown. False (and a message) when the mailbox could not be written.
    bool sendToMailbox(bool (*writer)(), bool pad = false);
    // Runs the job by its route: through writer to the IC program's mailbox (the answer comes by
    // the timer; false when it could not be sent), or in its window, one at a time (niceWindow
    // on the NiCE route, approvalWindow otherwise), whose answer goes to answer. pad: the job is
    // the pad's customer number, not the dialog's own. Before a job of the dialog is sent: on
    // the mailbox a job left earlier is waited for (recordJob); a job record of the route whose
    // outcome nobody knows is told and nothing is sent (false); the job's own record is
    // committed (untVanJobRecord), or nothing is sent.
    bool routeJob(bool (*writer)(), const std::function<int()>& niceWindow, const std::function<int()>& approvalWindow,
                  const std::function<void(int)>& answer, bool pad = false);
    // One tick of the mailbox for the dialog's own job: 1 or 2 when its answer arrived (read
    // into the block, the panel gone), 0 when nothing is to be done. An answer while no job of
    // the dialog waits is a late answer: an approval of a job left for this sale is offered for
    // the slot (offerLateApproval), one of a job left for another sale stays for that sale
    // (LateVanApprovalKept), any other is told to the cashier and journalled
    // (TakeLateVanAnswer), never taken. An approval of another amount than the one sent is shown to the cashier, who
    // takes it (1) or has it cancelled at the terminal (-1: the job is over, nothing taken).
    // Nothing is read while a job runs in the dialog (jobRunning()): the next tick after it does.
    int pollMailbox();
    // The pad's number arrived: the pad no longer waits.
    void padAnswered();
    // Ins: the approval entered by hand in show's window, unless a job waits. The answer labels
    // are cleared first; an entry it confirms (editOk 1) sets ok to 1 and closes the dialog,
    // otherwise the focus goes back to back.
    void enterByHand(std::initializer_list<QLabel*> answerLabels, int& editOk, const std::function<void()>& show,
                     int& ok, QWidget* back);
    // An answer arrived: the panel goes (unless the pad still waits).
    void answered();

    // Held by the dialog's job from its start until its answer is shown (a second start is
    // dropped); see jobRunning().
    bool jobGuard_ = false;
    // Runs a window of the job (approval, hand entry, scan) and takes the focus back after it.
    template <class Show>
    auto nested(Show&& show)
    {
        struct Back {
            TenderDialog* d;
            ~Back() { RegainFocus(*d); }
        } back{this};
        return show();
    }

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The record of the job about to be sent on route, after the check of unknown outcomes;
    // false (the cashier told) when nothing may be sent.
    bool recordJob(VanRoute route);
    // A job left earlier still waits in the mailbox: its answer is waited for (giVanBusyWaitMs),
    // then taken as a late answer; without it the cashier says whether the terminal is idle (an
    // answer that came meanwhile is still taken as late). Free: the request may go. Stop: the
    // cashier said the terminal is not idle, or the answer was an approval, after which no
    // request goes that the cashier did not ask for again (the customer may be charged twice).
    // Taken: that approval was for this sale and the cashier takes it for the slot; it is read as
    // the dialog's answer and nothing is sent.
    enum class BusyEnd { Free, Stop, Taken };
    BusyEnd waitForMailbox();
    // A late approval of a job of this kind left for the sale being paid (LateVanApprovalOfSale),
    // offered to the cashier: taken (true), the left job is the dialog's job again, waiting, and
    // its answer is read at the next tick; not taken (false), he is told to cancel it at the
    // terminal. None when there is no such approval.
    std::optional<bool> offerLateApproval();
    // True when the dialog may close: no job runs in it, and nothing waits in the mailbox or the
    // cashier chose to leave it.
    bool mayLeave();
    // A late answer's text in a message box (nothing when it is empty).
    void tellLate(const QString& text);
    // The panel shows while the job or the pad waits.
    void showPanel();
    VanJob job_;
    bool waiting_ = false;
    bool padWaiting_ = false;
    Currency sentAmount_;  // the amount of the job waiting in the mailbox
    bool windowGuard_ = false, editGuard_ = false;
    bool answering_ = false;
    bool busyWait_ = false;  // waiting for the answer of a job left earlier
    bool deciding_ = false;  // the cashier decides on an approval of another amount  // the answer of the window's job
                             // is being shown (it may close the dialog)
    bool activated_ = false;
};
