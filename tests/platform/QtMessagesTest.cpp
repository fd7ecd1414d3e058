// Qt's messages on their way to the log: the toolkit's notice of a made-up runtime folder is
// dropped, everything else passes; a probe's messages are held back and handed to the caller.

#include "platform/QtMessages.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QStringList passedOn;

void keepPassedOn(QtMsgType, const QMessageLogContext&, const QString& message) { passedOn << message; }

}  // namespace

TEST(QtMessages, OnlyTheRuntimeFolderNoticeIsDroppedAndAProbesMessagesAreHeld)
{
    const QtMessageHandler before = qInstallMessageHandler(keepPassedOn);
    platform::dropToolkitNotices();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-korvane'");
    qWarning("the receipt printer /dev/usb/lp0 is missing");
    const QStringList held = platform::holdMessages([] {
        qWarning("PulseAudioService: pa_context_connect() failed");
        qInfo("a second one");
    });
    qInfo("after the probe");
    qInstallMessageHandler(before);
    EXPECT_EQ(passedOn, (QStringList{QStringLiteral("the receipt printer /dev/usb/lp0 is missing"),
                                     QStringLiteral("after the probe")}));
    EXPECT_EQ(held, (QStringList{QStringLiteral("PulseAudioService: pa_context_connect() failed"),
                                 QStringLiteral("a second one")}));
}
