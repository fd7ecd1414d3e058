#include "platform/SettingsFile.h"

#include "platform/SystemTestSupport.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

using platformtest::EnvScope;

namespace {

const QString kApp = QStringLiteral("KibPanme");

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every test gets a settings file of its own in a fresh folder.
class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));
    EnvScope env{"KORVANE_SETTINGS", path};
};

TEST_F(SettingsFile, ValuesNamesAndSectionsComeBackVerbatim)
{
    struct Case {
        QString section, name, value;
    };
    const QString longText = QString(10000, u'가') + QStringLiteral("끝");
    const std::vector<Case> cases = {
        {u"KibPosSet"_s, u"empty"_s, u""_s},
        {u"KibPosSet"_s, u"blanks"_s, u"  leading and trailing  "_s},
        {u"KibPosSet"_s, u"gsSetScan"_s, u"9600,N,8,1"_s},
        {u"KibPosSet"_s, u"connection"_s, u"server=a;driver={SQL Server};uid=sa;pwd=p=w;d;database=x"_s},
        {u"KibPosSet"_s, u"quotes"_s, u"\"double\" 'single' `back`"_s},
        {u"KibPosSet"_s, u"korean"_s, QStringLiteral("한글 값 똠 『괄호』 😀")},
        {u"KibPosSet"_s, u"backslashes"_s, u"C:\\Program Files\\n\\r\\0\\"_s},
        {u"KibPosSet"_s, u"newlines"_s, u"line1\nline2\r\nline3\r"_s},
        {u"KibPosSet"_s, u"header-like"_s, u"[OtherSection]"_s},
        {u"KibPosSet"_s, u"comment-like"_s, u"; not a comment # either"_s},
        {u"KibPosSet"_s, u"nul"_s, QString::fromUtf16(u"a\0b", 3)},
        {u"KibPosSet"_s, u"tab"_s, u"\tx\t"_s},
        {u"KibPosSet"_s, u"long"_s, longText},
        {u"KibPosSet"_s, u"name = with equals"_s, u"v"_s},
        {u"KibPosSet"_s, u"[bracketed]"_s, u"v2"_s},
        {u"KibPosSet"_s, u"; semicolon name"_s, u"v3"_s},
        {u"KibPosSet"_s, u" spaced name "_s, u"v4"_s},
        {u"KibPosSet"_s, u"back\\slash\nname"_s, u"v5"_s},
        {u"KibPosSet"_s, QStringLiteral("이름"), u"v6"_s},
        {u"KibPosSet"_s, u""_s, u"default value"_s},
        {u"Odd]Section["_s, u"x"_s, u"in odd section"_s},
        {u"Devices"_s, u"COM3"_s, u"/dev/ttyUSB0"_s},
    };
    // Half one at a time, half in one write.
    std::map<QString, std::vector<platform::SettingEntry>> batches;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i % 2 == 0)
            ASSERT_TRUE(platform::SaveSettingValue(kApp, cases[i].section, cases[i].name, cases[i].value)) << i;
        else
            batches[cases[i].section].emplace_back(cases[i].name, cases[i].value);
    }
    for (const auto& [section, entries] : batches)
        ASSERT_TRUE(platform::SaveSettingValues(kApp, section, entries));

    for (const Case& c : cases)
        EXPECT_EQ(platform::GetSettingValue(kApp, c.section, c.name), c.value) << c.name.toStdString();
    // One line per entry: no value spills onto a line of its own.
    const qsizetype sections = 3;
    EXPECT_EQ(fileBytes(path).count('\n'), static_cast<qsizetype>(cases.size()) + sections * 2 - 1);
    EXPECT_FALSE(fileBytes(path).contains('\r'));
    EXPECT_EQ(platform::settingNames(kApp, QStringLiteral("Devices")), QStringList{QStringLiteral("COM3")});
}

TEST_F(SettingsFile, NamesAndSectionsIgnoreCase)
{
    ASSERT_TRUE(platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo"),
                                           QStringLiteral("1")));
    ASSERT_TRUE(platform::SaveSettingValue(kApp, QStringLiteral("kibposset"), QStringLiteral("GISETPOSNO"),
                                           QStringLiteral("2")));
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KIBPOSSET"), QStringLiteral("gisetposno")),
              QStringLiteral("2"));
    const auto entries = platform::settingEntries(kApp, QStringLiteral("KibPosSet"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, QStringLiteral("giSetPosNo"));  // first spelling stays
    EXPECT_EQ(fileBytes(path).count('['), 1);                   // one section, not two
    // Hangul and other letters without case are matched exactly.
    ASSERT_TRUE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("가"), QStringLiteral("x")));
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("각")), QString());
}

TEST_F(SettingsFile, ReadsNeverCreateAnything)
{
    const QString deep = dir.filePath(QStringLiteral("a/b/settings.ini"));
    {
        EnvScope here("KORVANE_SETTINGS", deep);
        EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo")),
                  QString());
        EXPECT_TRUE(platform::settingNames(kApp, QStringLiteral("KibPosSet")).isEmpty());
    }
    // The per-application default under the user's config folder.
    {
        EnvScope noOwn("KORVANE_SETTINGS", QString());
        EnvScope config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
        EXPECT_EQ(platform::settingsFilePath(kApp), dir.filePath(QStringLiteral("config/korvane/KibPanme.ini")));
        EXPECT_EQ(platform::settingsFilePath(QStringLiteral("../x/y")),
                  dir.filePath(QStringLiteral("config/korvane/_.._x_y.ini")));
        EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("x")), QString());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // An existing file: a missing section or name still reads empty and the file stays as it was.
    ASSERT_TRUE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("a"), QStringLiteral("1")));
    const QByteArray before = fileBytes(path);
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("Other"), QStringLiteral("a")), QString());
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("b")), QString());
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(SettingsFile, WritesArePrivateAndLeaveNoTemporaryFiles)
{
    const QString nested = dir.filePath(QStringLiteral("new/settings.ini"));
    {
        EnvScope here("KORVANE_SETTINGS", nested);
        ASSERT_TRUE(
            platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("a"), QStringLiteral("1")));
        EXPECT_EQ(modeOf(nested), 0600u);
        EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("new"))), 0700u);
        EXPECT_EQ(modeOf(nested + QStringLiteral(".lock")), 0600u);
    }
    // A hand-made file readable by all becomes private at the next write and keeps its values.
    writeBytes(path, "[KibPosSet]\nkept=yes\n");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("new"), QStringLiteral("2")));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("kept")),
              QStringLiteral("yes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("settings.ini"), QStringLiteral("settings.ini.lock")}));
}

TEST_F(SettingsFile, FailedWriteReturnsFalseAndChangesNothing)
{
    writeBytes(dir.filePath(QStringLiteral("plain")), "x");
    {
        EnvScope underFile("KORVANE_SETTINGS", dir.filePath(QStringLiteral("plain/settings.ini")));
        EXPECT_FALSE(
            platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("a"), QStringLiteral("1")));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));  // the settings path is a folder
    EXPECT_FALSE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("x"));
}

// What is no settings file at the settings path (a FIFO no program writes, a link to an endless
// device, a file of 2 MiB) reads as empty at once, is told as unreadable, and is never written
// over. A missing file is no fault.
TEST_F(SettingsFile, WhatIsNoSettingsFileIsNeitherWaitedForNorWrittenOver)
{
    EXPECT_TRUE(platform::settingsFileReadable(kApp));
    const auto fifo = [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    const auto device = [this] { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); };
    const auto huge = [this] { writeBytes(path, "[KibPosSet]\ngiSetPosNo=4\n" + QByteArray(2 << 20, ';')); };
    for (const auto& make : {std::function<void()>(fifo), std::function<void()>(device), std::function<void()>(huge)}) {
        QFile::remove(path);
        make();
        const QFileInfo before(path);
        EXPECT_FALSE(platform::settingsFileReadable(kApp));
        EXPECT_EQ(platform::GetSettingValue(kApp, u"KibPosSet"_s, u"giSetPosNo"_s), QString());
        EXPECT_TRUE(platform::settingEntries(kApp, u"KibPosSet"_s).empty());
        EXPECT_FALSE(platform::SaveSettingValue(kApp, u"KibPosSet"_s, u"giSetPosNo"_s, u"1"_s));
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST_F(SettingsFile, HandEditedFileIsReadAndItsOtherLinesKept)
{
    writeBytes(path,
               "\xEF\xBB\xBF; written by hand\r\n"
               "orphan=before any section\r\n"
               "\r\n"
               "[KibPosSet]\r\n"
               "giSetPosNo=3\r\n"
               "# a note\r\n"
               "GISETPOSNO=4\r\n"
               "not an entry\r\n"
               "[Devices]\r\n"
               "COM1=/dev/ttyUSB0\r\n"
               "[kibposset]\r\n"
               "gsSetScan=19200,N,8,1\r\n"
               "gisetposno=5");  // no final line end
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo")),
              QStringLiteral("3"));
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("gsSetScan")),
              QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("orphan")), QString());
    EXPECT_EQ(platform::settingNames(kApp, QStringLiteral("KibPosSet")),
              (QStringList{QStringLiteral("giSetPosNo"), QStringLiteral("gsSetScan")}));

    ASSERT_TRUE(platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo"),
                                           QStringLiteral("7")));
    ASSERT_TRUE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetVan"), QStringLiteral("9")));
    // The duplicates go; every other line keeps its bytes, the new line ends like the file's.
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF; written by hand\r\n"
                                          "orphan=before any section\r\n"
                                          "\r\n"
                                          "[KibPosSet]\r\n"
                                          "giSetPosNo=7\r\n"
                                          "# a note\r\n"
                                          "not an entry\r\n"
                                          "giSetVan=9\r\n"
                                          "[Devices]\r\n"
                                          "COM1=/dev/ttyUSB0\r\n"
                                          "[kibposset]\r\n"
                                          "gsSetScan=19200,N,8,1\r\n"));
}

// Lines that another program wrote: bytes in code page 949, carriage returns at the end of a
// value, a CRLF line in an LF file, bytes that are no text at all, no line end at the end.
const QByteArray kForeignLines = "[KibPosSet]\n"
                                 "Cp949=\xC7\xD1\xB1\xDB \xB0\xAA\n"  // 한글 값
                                 "Returns=abc\r\r\r\n"
                                 "Blanks=  x  \n"
                                 "Broken=\xFF\xFE\x80\n"
                                 "Windows=a\r\n"
                                 "Counter=0\n";
const QByteArray kForeignTail = "\n"
                                "[Other]\n"
                                "last=no line end";

TEST_F(SettingsFile, ASaveRewritesOnlyTheLinesItChanges)
{
    writeBytes(path, kForeignLines + kForeignTail);
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("Cp949")),
              QStringLiteral("한글 값"));
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("Returns")),
              QStringLiteral("abc\r\r"));  // the last carriage return belongs to the line end

    // Saving the values they already hold changes nothing, however often.
    for (int i = 0; i < 3; ++i) {
        const auto same = platform::settingEntries(kApp, QStringLiteral("KibPosSet"));
        ASSERT_EQ(same.size(), 6u);
        ASSERT_TRUE(platform::SaveSettingValues(kApp, QStringLiteral("KibPosSet"), same));
        ASSERT_EQ(fileBytes(path), kForeignLines + kForeignTail) << "save " << i;
    }

    ASSERT_TRUE(platform::SaveSettingValues(
        kApp, QStringLiteral("KibPosSet"),
        {{QStringLiteral("counter"), QStringLiteral("1")}, {QStringLiteral("Added"), QStringLiteral("새 값")}}));
    ASSERT_TRUE(platform::SaveSettingValue(kApp, QStringLiteral("Other"), QStringLiteral("more"), QStringLiteral("x")));
    QByteArray expected = kForeignLines;
    expected.replace("Counter=0\n", "Counter=1\nAdded=\xEC\x83\x88 \xEA\xB0\x92\n");
    expected += kForeignTail + "\nmore=x\n";
    EXPECT_EQ(fileBytes(path), expected);
}

// Code page 949 lines holding the postal mark (A2 E8), which the system's converter mishandles,
// at the end of a comment, of a value and of the file: every line is read, and kept on a save.
TEST_F(SettingsFile, PostalMarkInCodePage949IsReadAndKept)
{
    const QByteArray bytes = "[KibPosSet]\n"
                             "; \xA2\xE8\n"
                             "Mark=\xA2\xE8\xC7\xD1\n"
                             "giSetPosNo=4\n"
                             "; \xA2\xE8";
    writeBytes(path, bytes);
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("Mark")), u"㉾한"_s);
    EXPECT_EQ(platform::GetSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo")), u"4"_s);
    ASSERT_TRUE(platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("giSetPosNo"), u"5"_s));
    QByteArray expected = bytes;
    expected.replace("giSetPosNo=4", "giSetPosNo=5");
    EXPECT_EQ(fileBytes(path), expected);
}

TEST_F(SettingsFile, LeftoverCopiesAreRemovedAtStartAndAtTheNextSave)
{
    // At start with none: nothing is made, not even the lock file.
    EXPECT_EQ(platform::removeSettingsLeftovers(kApp), 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    const QStringList ours{QStringLiteral("settings.ini.tmp-a1B2c3"), QStringLiteral("settings.ini.tmp-XXXXXX")};
    const QStringList others{QStringLiteral("settings.ini.tmp-a1B2c3d"), QStringLiteral("other.ini.tmp-a1B2c3"),
                             QStringLiteral("settings.ini.bak")};
    const auto plant = [&] {
        for (const QString& name : ours + others)
            writeBytes(dir.filePath(name), "[KibPosSet]\ngsSetMainDB=secret\n");
    };
    const auto remaining = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("settings.ini"));
        names.removeAll(QStringLiteral("settings.ini.lock"));
        return names;
    };
    QStringList expected = others;
    expected.sort();

    plant();
    EXPECT_EQ(platform::removeSettingsLeftovers(kApp), 2);
    EXPECT_EQ(remaining(), expected);

    plant();
    ASSERT_TRUE(
        platform::SaveSettingValue(kApp, QStringLiteral("KibPosSet"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(remaining(), expected);
}

// A writer killed again and again in the middle of its saves: the file is always whole, the
// next save leaves no copy behind, and the lines no save changed keep their bytes.
TEST_F(SettingsFile, SavesKilledHalfWayLeaveNothingBehindAfterTheNextSave)
{
    // Enough lines that a kill often lands between the copy's creation and the rename.
    QByteArray filler = "[Filler]\n";
    for (int i = 0; i < 4000; ++i)
        filler += "line" + QByteArray::number(i) + "=" + QByteArray(60, 'a' + static_cast<char>(i % 26)) + "\n";
    writeBytes(path, kForeignLines + filler + kForeignTail);
    const QString section = QStringLiteral("KibPosSet");

    const auto copies = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("settings.ini.tmp-*")}, QDir::Files | QDir::Hidden);
    };
    int kills = 0;
    int killedHalfWay = 0;  // kills that left a copy behind
    QElapsedTimer timer;
    timer.start();
    while (kills < 100 && killedHalfWay < 10 && timer.elapsed() < 60000) {
        QProcess peer;
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(platformtest::peerPath(QStringLiteral("settings_writer")),
                   {QStringLiteral("churn"), kApp, section, QStringLiteral("Counter")});
        ASSERT_TRUE(peer.waitForStarted(testsupport::kEventWaitMs));
        ASSERT_TRUE(peer.waitForReadyRead(testsupport::kEventWaitMs));
        ASSERT_EQ(peer.readLine().trimmed(), QByteArray("saving"));
        if (kills % 2 == 0) {
            // As soon as a copy is seen (the save is then between its copy and the rename) ...
            QElapsedTimer seen;
            seen.start();
            while (copies().isEmpty() && seen.elapsed() < 2000) {}
        } else {
            // ... or at any moment.
            QThread::usleep(static_cast<unsigned long>(1000 + (kills * 7919) % 20000));
        }
        peer.kill();
        ASSERT_TRUE(peer.waitForFinished(5000));
        ASSERT_EQ(peer.exitStatus(), QProcess::CrashExit) << peer.readAllStandardOutput().toStdString();
        ++kills;
        const QStringList left = copies();
        EXPECT_LE(left.size(), 1);  // every save removes the copies of the ones before
        if (!left.isEmpty()) {
            ++killedHalfWay;
            EXPECT_EQ(modeOf(dir.filePath(left.front())), 0600u);
        }
        // Whole at every moment: the saved value is a number, the other lines as they were.
        const QString counter = platform::GetSettingValue(kApp, section, QStringLiteral("Counter"));
        bool number = false;
        counter.toLongLong(&number);
        ASSERT_TRUE(number) << "after kill " << kills << ": '" << counter.toStdString() << "'";
    }
    std::printf("[ info ] %d kills, %d of them half way through a save\n", kills, killedHalfWay);
    EXPECT_GT(killedHalfWay, 0) << "no kill landed in the middle of a save";

    ASSERT_TRUE(platform::SaveSettingValue(kApp, section, QStringLiteral("Counter"), QStringLiteral("final")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("settings.ini"), QStringLiteral("settings.ini.lock")}));
    QByteArray expected = kForeignLines + filler + kForeignTail;
    expected.replace("Counter=0\n", "Counter=final\n");
    EXPECT_EQ(fileBytes(path), expected);
}

// Keep in step with tests/peers/settings_writer.cpp.
QString settingValueFor(const QString& prefix, int i)
{
    return QStringLiteral(" %1 #%2 = a,b;c \"q\" 한글 \\n\n\r\\ ").arg(prefix).arg(i);
}

// Every entry has the value its writer gave it; returns the number of entries.
size_t checkAllEntries(const QString& section)
{
    const auto entries = platform::settingEntries(kApp, section);
    for (const auto& [name, value] : entries) {
        const QString prefix = name.left(1);
        const int i = name.mid(1).toInt();
        EXPECT_EQ(value, settingValueFor(prefix, i)) << name.toStdString();
    }
    return entries.size();
}

TEST(SettingsFileConcurrency, TwoProcessesWritingAtOnceLoseNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.ini"));
    EnvScope env("KORVANE_SETTINGS", path);
    const QString section = QStringLiteral("Mailbox");
    constexpr int kCount = 1000;

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(platformtest::peerPath(QStringLiteral("settings_writer")),
               {QStringLiteral("write"), kApp, section, QStringLiteral("p"), QString::number(kCount)});
    ASSERT_TRUE(peer.waitForStarted(testsupport::kEventWaitMs))
        << platformtest::peerPath(QStringLiteral("settings_writer")).toStdString();
    ASSERT_TRUE(peer.waitForReadyRead(testsupport::kEventWaitMs));
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));

    QElapsedTimer timer;
    timer.start();
    peer.write("go\n");
    peer.waitForBytesWritten(1000);
    size_t seen = 0;
    int peerAtHalfWay = -1;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(platform::SaveSettingValue(kApp, section, QStringLiteral("t") + QString::number(i),
                                               settingValueFor(QStringLiteral("t"), i)))
            << i;
        if (i % 50 == 49) {
            // A read in the middle of the other writer's run always parses into whole entries,
            // and no entry ever disappears.
            const size_t now = checkAllEntries(section);
            EXPECT_GE(now, seen);
            EXPECT_GE(now, static_cast<size_t>(i + 1));
            if (i + 1 == kCount / 2)
                peerAtHalfWay = static_cast<int>(now) - (i + 1);
            seen = now;
        }
    }
    ASSERT_TRUE(peer.waitForFinished(120000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardOutput().toStdString();
    std::printf("[ info ] 2 x %d locked writes took %lld ms; the peer had written %d when this side was half-way\n",
                kCount, static_cast<long long>(timer.elapsed()), peerAtHalfWay);

    // Both really wrote at the same time, taking turns: neither waited for the other to finish.
    EXPECT_GT(peerAtHalfWay, 0);
    EXPECT_LT(peerAtHalfWay, kCount);
    EXPECT_EQ(checkAllEntries(section), static_cast<size_t>(2 * kCount));
    for (int i = 0; i < kCount; i += 111) {
        EXPECT_EQ(platform::GetSettingValue(kApp, section, QStringLiteral("P") + QString::number(i)),
                  settingValueFor(QStringLiteral("p"), i));
        EXPECT_EQ(platform::GetSettingValue(kApp, section, QStringLiteral("t") + QString::number(i)),
                  settingValueFor(QStringLiteral("t"), i));
    }
    EXPECT_EQ(modeOf(path), 0600u);
}

}  // namespace
