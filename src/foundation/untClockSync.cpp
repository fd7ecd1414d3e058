/*
 * Asks a web service for the time and sets the system clock from its answer. StartClockRequest can
 * send the request early and park manager and reply in two file-wide pointers; SyncClockFromWeb
 * takes them over or sends its own request, waits, and hands the decoded text to
 * SetClockFromReply. ClockStampOfReply does the parsing, and a reply it rejects leaves the clock
 * unchanged.
 */
#include "foundation/untClockSync.h"

#include "foundation/untStrings.h"
#include "platform/CaughtError.h"
#include "platform/Cp949.h"
#include "platform/SystemClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

#ifndef KORVANE_TIME_SERVICE_URL
#define KORVANE_TIME_SERVICE_URL "http://time.korvane.example"
#endif

QString Cp949ToText(const QByteArray& bytes) { return platform::cp949ToText(bytes); }

QString TimeServiceAddress()
{
    // An unset variable and one of blanks alone both end up empty here and give the built-in
    // address.
    const QString fromEnv = qEnvironmentVariable("KORVANE_TIME_SERVICE").trimmed();
    return fromEnv.isEmpty() ? QStringLiteral(KORVANE_TIME_SERVICE_URL) : fromEnv;
}

std::optional<QDateTime> ClockStampOfReply(const QString& reply)
{
    // A reply that starts with the marker is ignored as well as one without it.
    const int p = StrInStr(reply, kTimeServiceMarker);
    if (p < 2)
        return std::nullopt;
    // Positions count from 1 and the marker has 8 characters, so a marker at 5 puts the stamp at
    // 13. A blank between marker and stamp would shift the 19 characters and fail the pattern.
    const QString stamp = StrMid(reply, p + static_cast<int>(kTimeServiceMarker.size()), 19);
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(stamp);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only digits and separators, so month 13 or hour 24 gets this far and is
    // rejected by isValid.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), 0);
    if (!date.isValid() || !time.isValid() || date.year() < 1970)
        return std::nullopt;
    return QDateTime(date, time);
}

void SetClockFromReply(const QString& reply)
{
    const std::optional<QDateTime> when = ClockStampOfReply(reply);
    if (when)
        platform::setSystemClock(when->date(), when->time());  // a refusal is silent
}

namespace {

QNetworkRequest timeServiceRequest()
{
    QNetworkRequest request(QUrl(TimeServiceAddress() + QStringLiteral("/kibmydatetime.php")));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("KIB"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html; charset=EUC-KR"));
    request.setRawHeader("Accept-Charset", "EUC-KR");
    request.setRawHeader("Content-Encoding", "EUC-KR");
    // A stalled transfer is aborted and finishes with an error; without this the loop in
    // SyncClockFromWeb could wait forever.
    request.setTransferTimeout(kTimeServiceTimeoutMs);
    return request;
}

// The request StartClockRequest sent: its manager, owned by the application object until
// SyncClockFromWeb takes it (a program that ends before never waits for it), and its reply, a
// child of the manager.
QPointer<QNetworkAccessManager> gStartedManager;
QPointer<QNetworkReply> gStartedReply;

}  // namespace

void StartClockRequest()
{
    // The application object is needed as the manager's parent.
    if (!gStartedReply.isNull() || QCoreApplication::instance() == nullptr)
        return;
    try {
        auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
        gStartedManager = manager;
        gStartedReply = manager->get(timeServiceRequest());
    } catch (...) {
        // SyncClockFromWeb asks again.
        platform::logCaughtError("time service");
    }
}

void SyncClockFromWeb()
{
    try {
        // The request sent ahead, else a new one.
        std::unique_ptr<QNetworkAccessManager> manager(gStartedManager.data());
        // Declared after manager and so destroyed before it. In the other order the manager would
        // delete its child reply first and this pointer would delete it again.
        std::unique_ptr<QNetworkReply> reply(gStartedReply.data());
        gStartedManager.clear();
        gStartedReply.clear();
        if (!manager || !reply) {
            // If only the manager was left or neither, this does nothing; a remaining reply must
            // go before its manager is replaced.
            reply.reset();
            manager = std::make_unique<QNetworkAccessManager>();
            reply.reset(manager->get(timeServiceRequest()));
        }
        // A reply that came in early has already emitted finished, and a loop started now would
        // wait for a signal that never comes.
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // Clicks and key presses are held back during the wait, so no window reacts to them
            // halfway through the start.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        if (reply->error() != QNetworkReply::NoError)
            return;
        SetClockFromReply(StrTrim(Cp949ToText(reply->readAll())));
    } catch (...) {
        // The start goes on with the clock as it is.
        platform::logCaughtError("time service");
    }
}
