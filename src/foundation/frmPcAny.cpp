/*
 * Runs the modal remote-support window: it starts external tools from configured command lines and
 * shows a notice page fetched over HTTP. Showing the window decides which tool buttons are visible
 * and starts the fetch; the reply comes back through the event loop, is decoded to text and put in
 * the browser, and noticeFinished is emitted. The member notice_ names the current fetch, and the
 * finished handler of another reply does no more than release it. Hiding the window aborts the
 * fetch, and the destructor cuts the handler off before it aborts.
 */
#include "foundation/frmPcAny.h"

#include "foundation/untClockSync.h"
#include "foundation/untLogOn.h"
#include "platform/ProcessLauncher.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/KeyHandlers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QShowEvent>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#ifndef KORVANE_NOTICE_SERVICE_URL
#define KORVANE_NOTICE_SERVICE_URL "http://notice.korvane.example"
#endif

using platform::ui::guard;
using platform::ui::guarded;

namespace {

// The page's text: in the character set its answer names, else UTF-8 when it is valid UTF-8,
// else code page 949.
QString pageText(const QByteArray& body, const QString& contentType)
{
    // Lower case makes the search blind to case: "text/html; charset=EUC-KR" matches "euc-kr" and
    // goes straight to code page 949.
    const QString type = contentType.toLower();
    const bool namesKorean = type.contains(u"euc-kr") || type.contains(u"cp949") || type.contains(u"ks_c_5601");
    if (!namesKorean) {
        // The decoder remembers invalid sequences, so hasError() has to be asked after the
        // decoding.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(body);
        if (!utf8.hasError())
            return text;
    }
    return Cp949ToText(body);
}

}  // namespace

QString NoticePageUrl()
{
    // Trimmed before the test, so a variable holding nothing but blanks counts as not set.
    QString base = qEnvironmentVariable("KORVANE_NOTICE_SERVICE").trimmed();
    if (base.isEmpty())
        base = QStringLiteral(KORVANE_NOTICE_SERVICE_URL);
    // The path brings its own leading slash, so the base is expected without one at its end.
    return base + QStringLiteral("/jdatas13.php?tb=2&id=229&pagenum=1");
}

TPcAnyFrm::TPcAnyFrm(QWidget* parent)
    : QDialog(parent)
    , KibExitBtn(new QPushButton(QStringLiteral("종료"), this))
    , TeamViewBtn(new QPushButton(QStringLiteral("Team Viewer 실행"), this))
    , ZookAgentBtn(new QPushButton(QStringLiteral("Zook Agent 실행"), this))
    , TeamView13Btn(new QPushButton(QStringLiteral("TV13"), this))
    , SetFocusBtn(new platform::ui::FocusSink(this))
    , WebBrowser1(new QTextBrowser(this))
    , network_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("PcAnyFrm"));
    setWindowTitle(QStringLiteral("원격제어"));
    setModal(true);
    resize(820, 620);

    KibExitBtn->setObjectName(QStringLiteral("KibExitBtn"));
    TeamViewBtn->setObjectName(QStringLiteral("TeamViewBtn"));
    ZookAgentBtn->setObjectName(QStringLiteral("ZookAgentBtn"));
    TeamView13Btn->setObjectName(QStringLiteral("TeamView13Btn"));
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on a link in the notice leaves the page where it is, and without focus the browser
    // takes no keys from the buttons.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {KibExitBtn, TeamViewBtn, ZookAgentBtn, TeamView13Btn}) {
        b->setMinimumHeight(40);
        // Push buttons in a QDialog are auto-default, and the dialog would press one of them on
        // Enter by itself.
        b->setAutoDefault(false);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(TeamViewBtn);
    row->addWidget(ZookAgentBtn);
    row->addWidget(TeamView13Btn);
    row->addStretch(1);
    row->addWidget(KibExitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(WebBrowser1, 1);
    setTabOrder(KibExitBtn, TeamViewBtn);
    setTabOrder(TeamViewBtn, ZookAgentBtn);
    setTabOrder(ZookAgentBtn, TeamView13Btn);

    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TPcAnyFrm::KibExitBtnClick));
    connect(TeamViewBtn, &QPushButton::clicked, this, guard(this, &TPcAnyFrm::TeamViewBtnClick));
    connect(ZookAgentBtn, &QPushButton::clicked, this, guard(this, &TPcAnyFrm::ZookAgentBtnClick));
    connect(TeamView13Btn, &QPushButton::clicked, this, guard(this, &TPcAnyFrm::TeamView13BtnClick));
    platform::ui::clickOnEnterAll(this);
}

TPcAnyFrm::~TPcAnyFrm()
{
    // abort() emits finished at once. The handler is disconnected first, or it would run on a
    // window that is already being destroyed.
    if (QNetworkReply* reply = notice_.data()) {
        reply->disconnect(this);
        reply->abort();
    }
}

QStringList TPcAnyFrm::teamViewCommandNames()
{
    return {QStringLiteral("gsSetTeamViewCmd"), QStringLiteral("gsSetTeamViewCmd2")};
}

QStringList TPcAnyFrm::zookAgentCommandNames()
{
    return {QStringLiteral("gsSetZookAgentCmd"), QStringLiteral("gsSetZookAgentCmd2")};
}

QStringList TPcAnyFrm::teamView13CommandNames() { return {QStringLiteral("gsSetTeamView13Cmd")}; }

void TPcAnyFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore from minimized; they must
    // not fetch the page again.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TPcAnyFrm::hideEvent(QHideEvent* event)
{
    // The reply is still notice_ here, so its handler runs inside abort(), sees the error and
    // emits noticeFinished. Minimizing is spontaneous and lets the fetch go on.
    if (QNetworkReply* reply = notice_.data(); reply && !event->spontaneous())
        reply->abort();
    QDialog::hideEvent(event);
}

void TPcAnyFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event also comes when the window loses the activation, so the state is asked as well.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TPcAnyFrm::FormShow()
{
    // A tool without a command has no button; the others start enabled.
    TeamViewBtn->setVisible(!RemoteToolCommands(teamViewCommandNames()).isEmpty());
    ZookAgentBtn->setVisible(!RemoteToolCommands(zookAgentCommandNames()).isEmpty());
    TeamView13Btn->setVisible(!RemoteToolCommands(teamView13CommandNames()).isEmpty());
    for (QPushButton* b : {KibExitBtn, TeamViewBtn, ZookAgentBtn, TeamView13Btn})
        b->setEnabled(true);
    fetchNotice();
}

// Runs at each activation, so the focus returns to this button also when the user comes back from
// a started tool.
void TPcAnyFrm::FormActivate() { KibExitBtn->setFocus(Qt::OtherFocusReason); }

void TPcAnyFrm::KibExitBtnClick()
{
    // The focus moves before the button is disabled, because Qt hands the focus of a disabled
    // control on to another one. FormShow enables the button again.
    SetFocusBtn->park();
    KibExitBtn->setEnabled(false);
    close();
}

void TPcAnyFrm::runTool(QPushButton* button, const QStringList& names)
{
    // With two setting names configured, one click starts the commands of both, the first name's
    // before the second's.
    SetFocusBtn->park();
    button->setEnabled(false);
    // Every configured command is tried; a start that fails is silent.
    for (const QString& command : RemoteToolCommands(names))
        platform::processLauncher().startDetached(command);
    button->setEnabled(true);
}

void TPcAnyFrm::TeamViewBtnClick() { runTool(TeamViewBtn, teamViewCommandNames()); }

void TPcAnyFrm::ZookAgentBtnClick() { runTool(ZookAgentBtn, zookAgentCommandNames()); }

void TPcAnyFrm::TeamView13BtnClick() { runTool(TeamView13Btn, teamView13CommandNames()); }

void TPcAnyFrm::fetchNotice()
{
    // The old reply's handler runs inside abort() while notice_ still names it, so a listener gets
    // one noticeFinished for the old fetch and a later one for the new.
    if (QNetworkReply* previous = notice_.data())
        previous->abort();
    WebBrowser1->clear();
    QNetworkRequest request{QUrl(NoticePageUrl())};
    // Counts the time without received bytes, not the whole fetch; running out ends in the same
    // finished handler, with an error.
    request.setTransferTimeout(kNoticeTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    notice_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is the sender of the signal being handled, so it may not be deleted on the
        // spot.
        reply->deleteLater();
        if (reply != notice_)
            return;  // an earlier fetch, aborted
        guarded(this, [this] { noticeArrived(); });
        // Cleared before the signal, so a slot that starts another fetch finds none running.
        notice_ = nullptr;
        Q_EMIT noticeFinished();
    });
}

void TPcAnyFrm::noticeArrived()
{
    QNetworkReply* reply = notice_.data();
    // Failed connections, HTTP error statuses, time-outs and aborts end here; fetchNotice has
    // already cleared the browser, so it stays empty.
    if (!reply || reply->error() != QNetworkReply::NoError)
        return;
    const QString text = pageText(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
    WebBrowser1->setHtml(text);
}
