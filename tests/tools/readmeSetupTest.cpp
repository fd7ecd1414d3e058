// The README's lines that set a counter up, run as written in a fresh home: the counter of a shop
// on a database server, and the second counter on one machine. Only the main database's
// connection text is this run's own, and the program's start (the last line) is left out.

#include "platform/SettingsFile.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The README's indented blocks (4 blanks), each as its lines without the indent.
QStringList readmeBlocks()
{
    QFile f(testsupport::sourcePath(u"README.md"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList blocks;
    QStringList current;
    bool afterBlank = true;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(u"    ") && (afterBlank || !current.isEmpty())) {
            current << line.mid(4);
        } else {
            if (!current.isEmpty())
                blocks << current.join(u'\n');
            current.clear();
        }
        afterBlank = line.trimmed().isEmpty();
    }
    if (!current.isEmpty())
        blocks << current.join(u'\n');
    return blocks;
}

// The one block that contains `marker`.
QString blockWith(const QString& marker)
{
    QString found;
    for (const QString& b : readmeBlocks())
        if (b.contains(marker)) {
            EXPECT_TRUE(found.isEmpty()) << "two README blocks contain " << marker.toStdString();
            found = b;
        }
    return found;
}

struct BlockRun {
    int exitCode = -1;
    QString output;
};

// Runs the block with bash (stopping at the first failing line) in `work`, whose build/tools/
// holds the shop tool, with HOME a fresh folder and none of the program's own variables set.
BlockRun runBlock(const QString& block, const QString& work, const QString& home)
{
    QDir().mkpath(work + u"/build/tools"_s);
    QFile::link(QStringLiteral(KORVANE_SHOP_TOOL), work + u"/build/tools/korvane_shop"_s);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(u"KORVANE_"_s) || name.startsWith(u"XDG_"_s))
            env.remove(name);
    env.insert(u"HOME"_s, home);
    QProcess bash;
    bash.setProcessEnvironment(env);
    bash.setWorkingDirectory(work);
    bash.setProcessChannelMode(QProcess::MergedChannels);
    bash.start(u"bash"_s, {u"-e"_s, u"-c"_s, block});
    BlockRun r;
    if (!bash.waitForFinished(testsupport::kEventWaitMs))
        return r;
    r.exitCode = bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
    r.output = QString::fromUtf8(bash.readAll());
    return r;
}

// A value of the counter's settings in that file.
QString settingIn(const QString& file, const QString& name)
{
    const QByteArray before = qgetenv("KORVANE_SETTINGS");
    qputenv("KORVANE_SETTINGS", QFile::encodeName(file));
    const QString value = platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, name);
    qputenv("KORVANE_SETTINGS", before);
    return value;
}

class ReadmeSetup : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir_.isValid());
        main_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        home_ = dir_.filePath(u"home"_s);
        work_ = dir_.filePath(u"work"_s);
        ASSERT_TRUE(QDir().mkpath(home_));
    }
    // The block, its main connection text replaced by this run's.
    QString withOwnMain(QString block, const QString& readmeMain) const
    {
        EXPECT_TRUE(block.contains(readmeMain)) << block.toStdString();
        return block.replace(readmeMain, u"\""_s + main_->connectionText() + u"\""_s);
    }

    QTemporaryDir dir_;
    std::unique_ptr<testsupport::TempDatabase> main_;
    QString home_, work_;
};

}  // namespace

// A counter of a shop on a database server, set up in a home where nothing of the program is yet.
TEST_P(ReadmeSetup, TheServersCounterLinesWorkInAFreshHome)
{
    const QString block =
        withOwnMain(blockWith(u"korvane_shop --pos-no 1 --demo \\"_s),
                    u"\"server=shop-server:5432;driver={PostgreSQL};uid=korvane;pwd=secret;database=shop\""_s);
    const BlockRun r = runBlock(block, work_, home_);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo(home_ + u"/.local/share/korvane/pos.db"_s).isFile());
    const QString settings = home_ + u"/.config/korvane/KibPanme.ini"_s;
    EXPECT_EQ(settingIn(settings, u"giSetPosNo"_s), u"1"_s);
    EXPECT_EQ(settingIn(settings, u"giSetVan"_s), u"10"_s);
}

// The run command's lines that lay the demo shop down on the first run (scripts/run.sh from the
// data folder's line on, without the program's start).
QString runCommandsDemoLines()
{
    QFile f(testsupport::sourcePath(u"scripts/run.sh"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.contains(u"DISPLAY"_s))
            break;
        if (line.startsWith(u"data="_s) || !lines.isEmpty())
            lines << line;
    }
    return lines.join(u'\n');
}

// The run command in a fresh home lays the demo shop down; on the server's counter of the README it
// lays nothing beside it, and the counter keeps its main database.
TEST_P(ReadmeSetup, TheRunCommandLaysTheDemoShopOnlyOnACounterNotSetUp)
{
    const QString run = runCommandsDemoLines();
    ASSERT_TRUE(run.contains(u"--demo"_s)) << run.toStdString();
    const QString data = home_ + u"/.local/share/korvane"_s;
    const QString settings = home_ + u"/.config/korvane/KibPanme.ini"_s;
    for (const bool serversCounter : {false, true}) {
        SCOPED_TRACE(serversCounter ? "the server's counter" : "a fresh home");
        QDir(home_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home_));
        if (serversCounter) {
            const BlockRun r = runBlock(
                withOwnMain(blockWith(u"korvane_shop --pos-no 1 --demo \\"_s),
                            u"\"server=shop-server:5432;driver={PostgreSQL};uid=korvane;pwd=secret;database=shop\""_s),
                work_, home_);
            ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        }
        const QString mainBefore = settingIn(settings, u"gsSetMainDB"_s);
        const BlockRun r = runBlock(run, work_, home_);
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_EQ(QFileInfo(data + u"/main.db"_s).exists(), !serversCounter) << r.output.toStdString();
        EXPECT_EQ(settingIn(settings, u"giSetPosNo"_s), u"1"_s);
        if (serversCounter) {
            EXPECT_EQ(settingIn(settings, u"gsSetMainDB"_s), mainBefore);
        }
    }
}

// Both blocks followed on one machine, as written: two counters of one shop with two numbers, each
// said by the tool as it set it.
TEST_P(ReadmeSetup, TheServersCounterAndTheSecondCounterGetTwoNumbers)
{
    const QString first =
        withOwnMain(blockWith(u"korvane_shop --pos-no 1 --demo \\"_s),
                    u"\"server=shop-server:5432;driver={PostgreSQL};uid=korvane;pwd=secret;database=shop\""_s);
    QString second = withOwnMain(blockWith(u"export KORVANE_SETTINGS="_s), u"\"...\""_s);
    second.chop(QStringLiteral("build/src/korvane").size());  // the program is not started here
    const BlockRun r1 = runBlock(first, work_, home_);
    ASSERT_EQ(r1.exitCode, 0) << r1.output.toStdString();
    const BlockRun r2 = runBlock(second, work_, home_);
    ASSERT_EQ(r2.exitCode, 0) << r2.output.toStdString();
    const QString one = settingIn(home_ + u"/.config/korvane/KibPanme.ini"_s, u"giSetPosNo"_s);
    const QString two = settingIn(home_ + u"/.config/korvane/counter2.ini"_s, u"giSetPosNo"_s);
    EXPECT_NE(one, two);
    EXPECT_TRUE(r1.output.contains(u"(counter %1)"_s.arg(one))) << r1.output.toStdString();
    EXPECT_TRUE(r2.output.contains(u"(counter %1)"_s.arg(two))) << r2.output.toStdString();
}

// The second counter on one machine: its own settings file, runtime and data folders, and a
// card network as the first counter has.
TEST_P(ReadmeSetup, TheSecondCounterLinesGiveItACardNetwork)
{
    QString block = withOwnMain(blockWith(u"export KORVANE_SETTINGS="_s), u"\"...\""_s);
    ASSERT_TRUE(block.endsWith(u"\nbuild/src/korvane"_s)) << block.toStdString();
    block.chop(QStringLiteral("build/src/korvane").size());  // the program is not started here
    const BlockRun r = runBlock(block, work_, home_);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo(home_ + u"/.local/share/korvane2/pos.db"_s).isFile());
    const QString settings = home_ + u"/.config/korvane/counter2.ini"_s;
    EXPECT_EQ(settingIn(settings, u"giSetPosNo"_s), u"2"_s);
    EXPECT_EQ(settingIn(settings, u"giSetVan"_s), u"10"_s);  // KIS, whose agent the demo names
}

KORVANE_INSTANTIATE_ENGINES(ReadmeSetup);
