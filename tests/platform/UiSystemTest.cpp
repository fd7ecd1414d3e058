// The window layer's system services: sound and monitors (they need a QGuiApplication).
#include "platform/ui/Monitors.h"
#include "platform/ui/SoundPlayer.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

TEST(SystemSound, PlaysExistingFilesAndIgnoresMissingOnes)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("beep.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(silentWave());
    f.close();

    EXPECT_TRUE(platform::playSound(wav));
    QTest::qWait(50);
    EXPECT_TRUE(platform::playSound(wav));  // cuts off the first
    QTest::qWait(100);
    EXPECT_FALSE(platform::playSound(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(platform::playSound(dir.path()));
    EXPECT_FALSE(platform::playSound(QString()));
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
