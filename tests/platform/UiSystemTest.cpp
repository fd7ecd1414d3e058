// The window layer's system services: sound and monitors (they need a QGuiApplication), and
// the test-driving channel's guards.
#include "platform/ui/DriveChannel.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/SoundPlayer.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// ---- sound and monitors ------------------------------------------------------------------------

QByteArray silentWave()
{
    QByteArray data(8000, '\0');  // half a second of 8 kHz, 16-bit mono silence
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        for (int i = 0; i < 2; ++i)
            wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    wav.append("RIFF");
    u32(36 + static_cast<quint32>(data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    wav.append("data");
    u32(static_cast<quint32>(data.size()));
    wav.append(data);
    return wav;
}

// The silent wave written as beep.wav into dir; empty when it could not be written.
QString silentWaveFile(const QTemporaryDir& dir)
{
    const QString wav = dir.filePath(QStringLiteral("beep.wav"));
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly) || f.write(silentWave()) < 0)
        return {};
    return wav;
}

TEST(SystemSound, PlaysExistingFilesAndIgnoresMissingOnes)
{
    QTemporaryDir dir;
    const QString wav = silentWaveFile(dir);
    ASSERT_FALSE(wav.isEmpty());

    EXPECT_TRUE(platform::playSound(wav));
    QTest::qWait(50);
    EXPECT_TRUE(platform::playSound(wav));  // cuts off the first
    QTest::qWait(100);
    EXPECT_FALSE(platform::playSound(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(platform::playSound(dir.path()));
    EXPECT_FALSE(platform::playSound(QString()));
}

// A machine without a sound device: the first sound says so in one line of the log, and none
// of the sound backend's own messages reach the terminal; later sounds say nothing. The child
// is this test program, given a sound server that cannot be reached.
TEST(SystemSound, WithoutADeviceTheLogSaysSoOnceAndTheBackendStaysQuiet)
{
    if (qEnvironmentVariableIsSet("KORVANE_TEST_CHILD")) {
        QTemporaryDir dir;
        const QString wav = silentWaveFile(dir);
        ASSERT_FALSE(wav.isEmpty());
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(platform::playSound(wav));
            QTest::qWait(100);  // what the backend says after a play has its time to come
        }
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANE_TEST_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/korvane-no-sound"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SystemSound.WithoutADeviceTheLogSaysSoOnceAndTheBackendStaysQuiet")});
    ASSERT_TRUE(child.waitForFinished(testsupport::kEventWaitMs));
    const QString said = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString() << said.toStdString();
    QStringList soundLines, backendLines;
    for (const QString& line : said.split(u'\n')) {
        if (line.startsWith(u"sound: no sound device found"))
            soundLines << line;
        else if (line.contains(u"pa_context") || line.contains(u"PulseAudio") || line.contains(u"audio device"))
            backendLines << line;
    }
    // Our own words only: what the backend said is not quoted in it.
    EXPECT_EQ(soundLines, QStringList{QStringLiteral("sound: no sound device found; the counter plays no sounds")})
        << said.toStdString();
    EXPECT_EQ(backendLines, QStringList()) << said.toStdString();
}

TEST(SystemMonitors, ListsTheScreensPrimaryFirst)
{
    const QList<QRect> monitors = platform::monitorGeometries();
    ASSERT_EQ(platform::monitorCount(), monitors.size());
    ASSERT_EQ(monitors.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(monitors.isEmpty());
    EXPECT_EQ(monitors.first(), QGuiApplication::primaryScreen()->geometry());
    for (const QRect& r : monitors)
        EXPECT_TRUE(r.isValid());
}

}  // namespace

// ---- the drive channel ---------------------------------------------------------------------------

// The channel's socket is the user's alone whatever the umask, and the screenshot mode (which
// logs on and writes a sale) runs only when the environment names a test shop's settings too.
TEST(DriveChannelGuards, SocketIsTheUsersAloneAndScreenshotsNeedATestShop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drive"));
    {
        const testsupport::EnvScope drive("KORVANE_DRIVE", path);
        const mode_t before = ::umask(0);
        const bool started = platform::ui::startDriveChannel();
        ::umask(before);
        ASSERT_TRUE(started);
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << (st.st_mode & 0777);

    const testsupport::EnvScope shots("KORVANE_SCREENSHOTS", dir.path());
    {
        const testsupport::EnvScope settings("KORVANE_SETTINGS", QString());
        EXPECT_TRUE(platform::ui::screenShotsFolder().isEmpty());
    }
    const testsupport::EnvScope settings("KORVANE_SETTINGS", dir.filePath(QStringLiteral("test-shop.ini")));
    EXPECT_EQ(platform::ui::screenShotsFolder(), dir.path());
}

// The drive channel reads what the screen shows, but never a masked field: a password stays in
// the program whoever asks, while the plain field beside it is read.
TEST(DriveChannelGuards, MaskedFieldsAreNeverRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drive"));
    {
        const testsupport::EnvScope drive("KORVANE_DRIVE", path);
        ASSERT_TRUE(platform::ui::startDriveChannel());
    }
    QWidget window;
    window.setObjectName(QStringLiteral("DriveWindow"));
    auto* plain = new QLineEdit(QStringLiteral("cashier"), &window);
    plain->setObjectName(QStringLiteral("DriveIdEdt"));
    auto* masked = new QLineEdit(QStringLiteral("secret"), &window);
    masked->setObjectName(QStringLiteral("DrivePassEdt"));
    masked->setEchoMode(QLineEdit::Password);
    window.show();
    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }));
    const auto read = [&socket](const char* name) {
        socket.write(QByteArray(R"({"op":"read","name":")") + name + "\"}\n");
        socket.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }));
        return QJsonDocument::fromJson(socket.readLine()).object();
    };
    const QJsonObject id = read("DriveIdEdt");
    EXPECT_TRUE(id.value(u"ok").toBool());
    EXPECT_EQ(id.value(u"text").toString(), QStringLiteral("cashier"));
    const QJsonObject pass = read("DrivePassEdt");
    EXPECT_FALSE(pass.value(u"ok").toBool());
    EXPECT_FALSE(pass.contains(u"text"));
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(pass).toJson()).contains(QStringLiteral("secret")));
}
