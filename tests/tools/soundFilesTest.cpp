// The sound files the build writes beside the program (tools/korvane_sounds): every sound number
// and every file a window plays by its path is there as a playable PCM WAVE file that starts and
// ends silently, and the cashier can tell a refusal, a notice and a start apart.

#include "counter/untSdiMain.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The program's folder: the build puts the program in build/src, the test programs in build/tests.
QString programDir() { return QDir(QCoreApplication::applicationDirPath() + u"/../src"_s).absolutePath(); }

// A sound file read back: its problem (empty when it is a 16-bit mono PCM WAVE file), its
// sample rate and its samples.
struct Wave {
    QString problem;
    int rate = 0;
    QList<qint16> samples;
};

Wave failed(const QString& problem)
{
    Wave wave;
    wave.problem = problem;
    return wave;
}

Wave readWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(u"missing"_s);
    const QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    if (bytes.size() < 12 || bytes.first(4) != "RIFF"_ba || bytes.sliced(8, 4) != "WAVE"_ba)
        return failed(u"not a RIFF/WAVE file"_s);
    if (u32(4) != bytes.size() - 8)
        return failed(u"RIFF size %1 for a file of %2 bytes"_s.arg(u32(4)).arg(bytes.size()));
    Wave wave;
    bool hasData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.sliced(at, 4);
        const qsizetype size = u32(at + 4);
        if (at + 8 + size > bytes.size())
            return failed(u"chunk %1 runs past the end"_s.arg(QString::fromLatin1(id)));
        if (id == "fmt "_ba) {
            if (size < 16 || u16(at + 8) != 1 || u16(at + 10) != 1 || u16(at + 22) != 16)
                return failed(u"not 16-bit mono PCM"_s);
            wave.rate = static_cast<int>(u32(at + 12));
            if (u32(at + 16) != u32(at + 12) * 2 || u16(at + 20) != 2)
                return failed(u"byte rate or block size does not match"_s);
        } else if (id == "data"_ba) {
            hasData = true;
            for (qsizetype s = at + 8; s + 2 <= at + 8 + size; s += 2)
                wave.samples.append(qFromLittleEndian<qint16>(bytes.constData() + s));
        }
        at += 8 + size + (size & 1);
    }
    if (wave.rate == 0 || !hasData)
        return failed(u"no fmt or data chunk"_s);
    return wave;
}

// The path from the program's folder of every file a window plays by its path
// (a playSoundFile call whose whole path is one literal text).
QStringList pathSoundsInSources()
{
    static const QRegularExpression call(uR"re(playSoundFile\s*,\s*QStringLiteral\("([^"]+)"\)\s*\))re"_s);
    QStringList paths;
    QDirIterator it(testsupport::sourcePath(u"src"_s), {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : call.globalMatch(text))
            paths.append(m.captured(1));
    }
    return paths;
}

}  // namespace

// Every sound number and every file played by path: a PCM file of 0.05 to 1 second that is
// audible and whose first and last samples are near silence (no click).
TEST(SoundFiles, EveryPlayedFileIsThereAndPlayable)
{
    QStringList paths;
    for (int number = 1; number <= 54; ++number) {
        const QString name = WaveSoundName(number);
        EXPECT_FALSE(name.isEmpty()) << "sound " << number;
        paths.append(u"Wave/"_s + name + u".wav"_s);
    }
    const QStringList byPath = pathSoundsInSources();
    EXPECT_TRUE(byPath.contains(u"eMedal.wav"_s)) << "the source scan found " << byPath.join(u' ').toStdString();
    paths.append(byPath);

    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const Wave wave = readWave(QDir(programDir()).filePath(path));
        ASSERT_TRUE(wave.problem.isEmpty()) << wave.problem.toStdString();
        EXPECT_GE(wave.rate, 8000);
        EXPECT_LE(wave.rate, 48000);
        const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 1.0);
        int peak = 0;
        for (const qint16 s : wave.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << "too quiet to hear";
        EXPECT_LT(std::abs(wave.samples.first()), 300) << "starts with a click";
        EXPECT_LT(std::abs(wave.samples.last()), 300) << "ends with a click";
    }
}

// The refused scan (30), the price to type (34) and the start (54) sound different from each other.
TEST(SoundFiles, RefusalNoticeAndStartDiffer)
{
    const auto samples = [](int number) {
        return readWave(QDir(programDir()).filePath(u"Wave/"_s + WaveSoundName(number) + u".wav"_s)).samples;
    };
    const struct {
        int a;
        int b;
    } pairs[] = {{30, 54}, {30, 34}, {34, 54}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair.a << " and " << pair.b);
        const QList<qint16> a = samples(pair.a);
        ASSERT_FALSE(a.isEmpty());
        EXPECT_NE(a, samples(pair.b));
    }
}
