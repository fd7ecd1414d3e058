/*
 * Runs one data exchange inside a modal window and closes the window when it ends. Showing it
 * calls FormShow, which resets the shared flags, and then, from the event loop, FormActivate,
 * which does the work in the window's own thread. The work keeps the window painted by handling
 * pending messages from its status and progress callbacks. giRecSendBusy and giRecSendDone carry
 * the state between the work, the timer and the close handlers, and Timer1Timer is where the
 * window is accepted.
 */
#include "journal/frmDataRecSend.h"

#include "platform/CaughtError.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

using platform::ui::guarded;

namespace {

QFont gulim(int pixels, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Gulim"), QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Shows the table being worked on while it lives.
class ProgressShown {
public:
    // Keeps the callback found in gfnRecSendProgress, so that the destructor can put it back, also
    // when the work throws.
    explicit ProgressShown(std::function<void()> show) : previous_(std::move(gfnRecSendProgress))
    {
        gfnRecSendProgress = std::move(show);
    }
    ~ProgressShown() { gfnRecSendProgress = std::move(previous_); }
    // A copy would put the kept callback back a second time.
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    std::function<void()> previous_;
};

}  // namespace

TDataRecSendFrm::TDataRecSendFrm(QWidget* parent)
    : QDialog(parent)
    , KibMessageLbl(new QLabel(QStringLiteral("준비작업"), this))
    , TblNameLbl(new QLabel(this))
    , Timer1(new QTimer(this))
    , Steps(DefaultDataRecSendSteps())
{
    setObjectName(QStringLiteral("DataRecSendFrm"));
    setWindowTitle(QStringLiteral("데이터 송수신"));
    setModal(true);
    setFixedSize(284, 262);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 255));
    setPalette(p);
    setAutoFillBackground(true);

    KibMessageLbl->setObjectName(QStringLiteral("KibMessageLbl"));
    KibMessageLbl->setAlignment(Qt::AlignCenter);
    KibMessageLbl->setFont(gulim(16, true));
    KibMessageLbl->setGeometry(16, 70, 252, 60);
    KibMessageLbl->setAutoFillBackground(true);
    QPalette lp = KibMessageLbl->palette();
    lp.setColor(QPalette::Window, QColor(255, 128, 255));
    lp.setColor(QPalette::WindowText, Qt::black);
    KibMessageLbl->setPalette(lp);

    TblNameLbl->setObjectName(QStringLiteral("TblNameLbl"));
    TblNameLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TblNameLbl->setFont(gulim(12, false));
    TblNameLbl->setGeometry(16, 150, 252, 24);
    QPalette tp = TblNameLbl->palette();
    tp.setColor(QPalette::WindowText, Qt::blue);
    TblNameLbl->setPalette(tp);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
    // The work holds up the event loop, so the new text would not be painted without handling the
    // messages here. Assigning a whole new Steps drops this callback.
    Steps.status = [this](const QString& text) {
        KibMessageLbl->setText(text);
        platform::ui::processPendingMessages();
    };
}

void TDataRecSendFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window; going on would reset the flags in the middle of a run.
    if (event->spontaneous())
        return;
    guarded(this, [this] { FormShow(); });
    // The work starts once the window is up, from the event loop of its modal showing.
    QTimer::singleShot(0, this, [this] { guarded(this, [this] { FormActivate(); }); });
}

void TDataRecSendFrm::setVisible(bool visible)
{
    // Read before the window is shown, since afterwards the active window could be this one.
    QWidget* owner = visible && !isVisible() && parentWidget() == nullptr ? QApplication::activeWindow() : nullptr;
    if (owner != nullptr && owner != this) {
        winId();  // the window's handle, for its owner
        // windowHandle() is null until winId() has made the native window, so the order of these
        // two calls matters.
        windowHandle()->setTransientParent(owner->windowHandle());
        adjustPosition(owner);
    }
    QDialog::setVisible(visible);
}

namespace {
// giRecSendBusy stays 1 after the work, so giRecSendDone is needed to tell that it ended. This is
// still true while an error message is open, because Done raises its flag only after the box has
// closed.
bool workRunning() { return giRecSendBusy != 0 && giRecSendDone == 0; }
}  // namespace

void TDataRecSendFrm::reject()
{
    if (!workRunning())
        QDialog::reject();
}

void TDataRecSendFrm::closeEvent(QCloseEvent* event)
{
    // The close box arrives here and Esc in reject(), so both ask workRunning().
    if (workRunning()) {
        event->ignore();
        return;
    }
    Timer1->stop();
    QDialog::closeEvent(event);
}

void TDataRecSendFrm::FormShow()
{
    Timer1->stop();
    giRecSendBusy = 0;
    giRecSendDone = 0;
    gsRecSendTable.clear();
    KibMessageLbl->setText(QStringLiteral("준비작업"));
    TblNameLbl->clear();
}

void TDataRecSendFrm::FormActivate()
{
    if (giRecSendBusy != 0)
        return;
    giRecSendBusy = 1;
    {
        // Done whatever happens below: should anything escape, the timer then closes the window.
        struct Done {
            ~Done() { giRecSendDone = 1; }
        } done;
        Timer1->start();
        QString messages;
        {
            // This block ends before the message box opens, so the busy cursor and the progress
            // callback are gone by then.
            platform::ui::BusyCursor busy;
            platform::ui::processPendingMessages();
            ProgressShown shown([this] {
                TblNameLbl->setText(gsRecSendTable);
                platform::ui::processPendingMessages();
            });
            // A standard exception becomes a message for the user. Anything else passes on to the
            // guarded call around FormActivate, with Done already raised for the timer.
            try {
                messages = RunDataRecSend(Steps);
            } catch (const std::exception&) {
                platform::logCaughtError("the data exchange");
                messages = DataRecSendFailedText;
            }
        }
        platform::ui::processPendingMessages();
        if (!messages.isEmpty())
            platform::ui::messageBox(messages, windowTitle(), platform::ui::MessageKind::Error, this);
    }
    // The work is done: the window goes at once, without waiting for the timer's next tick.
    Timer1Timer();
}

void TDataRecSendFrm::Timer1Timer()
{
    TblNameLbl->setText(gsRecSendTable);
    // Reached from the timer and from the end of FormActivate; lowering the flag before accept()
    // lets only the first of them close the window.
    if (giRecSendDone == 1) {
        giRecSendDone = 0;
        Timer1->stop();
        accept();
    }
}
