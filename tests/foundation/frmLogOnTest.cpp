// The logon window on the demo shop's databases: keyboard logon online and offline, the refusals
// and their messages, a retry after a wrong password or a database error, the companion
// programs, the second instance, and the window list of the program entry.

#include "foundation/frmLogOn.h"

#include "foundation/frmPcAny.h"
#include "foundation/frmSdiMainStub.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/SystemClock.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Modal.h"
#include "support/EventWait.h"
#include "support/FocusFrame.h"
#include "support/TestSupport.h"
#include "untClockSyncStub.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

using platform::ui::ModalScript;

namespace {

// The demo shop of one engine, made once per test program.
struct Shop {
    // A null main marks a shop that has not been built yet; demoShop() tests for it.
    std::unique_ptr<testsupport::TempDatabase> main;
    std::unique_ptr<testsupport::TempDatabase> pos;
};
// Both window suites empty this map when they end, so the databases go before static destruction,
// and a later demoShop() call builds its shop anew.
std::map<db::Engine, Shop>& shops()
{
    static std::map<db::Engine, Shop> made;
    return made;
}
const Shop& demoShop(db::Engine engine)
{
    // operator[] adds an empty Shop on the first call for an engine. References into a std::map
    // stay valid when other engines are added later.
    Shop& shop = shops()[engine];
    if (!shop.main) {
        shop.main = std::make_unique<testsupport::TempDatabase>(engine);
        shop.pos = std::make_unique<testsupport::TempDatabase>(engine);
        db::Connection m = shop.main->connect();
        db::Connection p = shop.pos->connect();
        // The tables have to exist before the demo data goes in, and the two databases get theirs
        // by different calls.
        CreateMainDatabase(m);
        CheckDbTables(p);
        // Taken once for both fills, so that the two databases agree on the date even if midnight
        // passes between them.
        const QDate today = platform::currentDateTime().date();
        FillDemoShop(m, true, today);
        FillDemoShop(p, false, today);
    }
    return shop;
}

// Writes one value into the counter's settings group. The window reads it when it is created, so a
// test has to call this before open().
void store(const char* name, const QString& value)
{
    SaveSetting(KibPanme, KibPosSet, QString::fromLatin1(name), value);
}

QColor textColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Everything a logon test needs around the window.
class LogOnBase {
protected:
    // Puts settings, hooks and globals into a known state for one engine. If the ASSERT fails
    // during SetUp(), GoogleTest skips the test body but still runs TearDown().
    void prepare(db::Engine engine)
    {
        const Shop& shop = demoShop(engine);
        ASSERT_TRUE(WriteCounterSettings(shop.main->connectionText(), shop.pos->connectionText(), 3, false));
        // These optional settings are blanked so that a value stored by an earlier test does not
        // carry over. giSetVan is not in the list, so tests that change it store the old value
        // themselves.
        for (const char* name :
             {"gsSetID", "gsSetPWD", "GiSelectSoundOff", "giSetSoundOff", "giSetVb6Ic", "gsSetTtsCmd", "gsSetTicCmd"})
            store(name, QString());
        auto fake = std::make_unique<platform::RecordingProcessLauncher>();
        // The raw pointer is kept before ownership moves to the platform layer. It may be used
        // until finish() replaces the launcher.
        launcher = fake.get();
        platform::setProcessLauncher(std::move(fake));
        gbAppEndRequested = false;
        // Counts the request instead of ending the application, which would take the test program
        // with it.
        gfnAppQuit = [this] { ++quitCalls; };
        giDbOnLine = 0;
        gsLogID.clear();
        gsPcdName.clear();
        // The logon shows the window behind this pointer, so loggedOn() can look at the fixture's
        // own salesScreen.
        SdiMainStub = &salesScreen;
    }
    void finish()
    {
        // The window goes first: its destruction calls the FDK stop hook when an agent was
        // started, so the hooks and connections below have to be still in place.
        form.reset();
        SdiMainStub = nullptr;
        LogOnFrm = nullptr;
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        gfnAppQuit = nullptr;
        gbAppEndRequested = false;
        gfnFdkStart = nullptr;
        gfnFdkStop = nullptr;
        giFdkStarted = 0;
        platform::setProcessLauncher(nullptr);
    }

    // Creates the window (its creation steps run) and shows it, active, as the entry does.
    TLogOnFrm& open()
    {
        // The new window is built before the assignment destroys an old one. A test that opens a
        // second window therefore resets form first, so that the two do not exist side by side.
        form = std::make_unique<TLogOnFrm>();
        LogOnFrm = form.get();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Keyboard focus exists only in an active window; without this wait focus() could return
        // null and the key helpers would have no target.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), testsupport::kEventWaitMs));
        return *form;
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    // Types into whatever holds the focus at that moment, so these helpers check the focus order
    // along the way.
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void press(Qt::Key key) { QTest::keyClick(focus(), key); }
    // After a logon the window is neither closed nor destroyed: it stays behind, disabled, while
    // the sales screen is visible.
    bool loggedOn() const { return !form->isEnabled() && salesScreen.isVisible(); }

    // Declared before timeEnv, because members are initialised in order of declaration and timeEnv
    // needs the stub's address.
    HttpStub timeService;
    EnvScope timeEnv{"KORVANE_TIME_SERVICE", timeService.address()};
    std::vector<QDateTime> clockSet;
    // Stands in for setting the system clock: the wanted time is recorded and the machine's own
    // clock is left alone.
    platform::ClockSetterScope clock{[this](const QDateTime& when) {
        clockSet.push_back(when);
        return false;
    }};
    platform::RecordingProcessLauncher* launcher = nullptr;
    int quitCalls = 0;
    TSdiMainStub salesScreen;
    // Declared after salesScreen and the stubs, so that it would also be destroyed before them.
    std::unique_ptr<TLogOnFrm> form;
};

// Runs on SQLite alone, for behaviour that does not depend on the engine of the main database.
class frmLogOn
    : public ::testing::Test
    , protected LogOnBase {
protected:
    static void TearDownTestSuite() { shops().clear(); }
    void SetUp() override { prepare(db::Engine::SQLite); }
    void TearDown() override { finish(); }
};

// Runs each of its tests once per database engine, with the engine as the test parameter.
class frmLogOnEngines
    : public EngineTest
    , protected LogOnBase {
protected:
    static void TearDownTestSuite() { shops().clear(); }
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base class may skip the test when its engine is not available. TearDown() runs even
        // then, so finish() has to cope with nothing having been prepared.
        if (!IsSkipped())
            prepare(GetParam());
    }
    void TearDown() override { finish(); }
};

}  // namespace

// ---- Decisions without a window ----

TEST(frmLogOnSettings, ConnectionSettingsAsTheLogonReadsThem)
{
    const QString main = QStringLiteral("server=db1:5432;driver={PostgreSQL};uid=kib;pwd=secret;database=shop");
    const QString pos = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=/var/lib/korvane/pos.db");
    // An empty refusal means that the pair of settings is accepted.
    struct Case {
        QString main, pos, refusal;
    };
    const QString mainMsg = QStringLiteral("* 메인 설정을 확인하세요 !");
    const QString posMsg = QStringLiteral("* 포스 설정을 확인하세요 !");
    const QString sameMsg = QStringLiteral("* 메인 포스 DB명이 동일합니다 !");
    // The first pair passes and each later one breaks a rule. PostgreSQL needs server and password
    // filled, SQLite just a database. Names are compared without regard to case, and servers do
    // not count: shop on db1 and SHOP on db2 are refused as the same. "host=db" is exactly as long
    // as an empty "server=" and is refused like one.
    const Case cases[] = {
        {main, pos, QString()},
        {QString(), pos, mainMsg},
        {QStringLiteral("server=db1;driver={PostgreSQL};uid=kib;pwd=secret"), pos, mainMsg},  // four fields
        {QStringLiteral("server=;driver={PostgreSQL};uid=kib;pwd=secret;database=shop"), pos, mainMsg},
        {QStringLiteral("host=db;driver={PostgreSQL};uid=kib;pwd=secret;database=shop"), pos,
         mainMsg},  // field 1 of 7 characters
        {QStringLiteral("server=db1;driver={PostgreSQL};uid=kib;pwd=;database=shop"), pos, mainMsg},
        {main, QStringLiteral("server=;driver={SQLite};uid=;pwd=;database="), posMsg},
        {QString(), QString(), mainMsg},  // main is checked first
        {main, QStringLiteral("server=db2;driver={PostgreSQL};uid=pos;pwd=x;database=SHOP"), sameMsg},
        {QStringLiteral("server=;driver={sqlite};uid=;pwd=;database=/d/Main.db"),
         QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=/d/main.db"), sameMsg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.main + QStringLiteral(" | ") + c.pos).toStdString());
        EXPECT_EQ(CheckLogOnSettings(c.main, c.pos), c.refusal);
    }
    const DbSettingParts parts = SplitDbSetting(main);
    // The port stays part of the server; splitting it off is not the job of this function.
    EXPECT_EQ(parts.server, QStringLiteral("db1:5432"));
    EXPECT_EQ(parts.user, QStringLiteral("kib"));
    EXPECT_EQ(parts.password, QStringLiteral("secret"));
    EXPECT_EQ(parts.database, QStringLiteral("shop"));
    EXPECT_FALSE(parts.fileDatabase);
    EXPECT_TRUE(SplitDbSetting(pos).fileDatabase);
}

TEST(frmLogOnSettings, CompanionPrograms)
{
    struct Case {
        int setSoundOff, selectSoundOff, vb6Ic, van;
        bool tts, tic, fdk;
    };
    // Voice needs both sound switches at 0. The IC program needs vb6Ic at exactly 1. The FDK agent
    // needs van 4 and vb6Ic other than 1, so {0, 0, 2, 4} starts voice and agent, while {0, 0, 1,
    // 4} starts voice and the IC program.
    const Case cases[] = {
        {0, 0, 0, 3, true, false, false},  {1, 0, 0, 3, false, false, false},
        {0, 1, 0, 3, false, false, false},  // switched off in the options: no voice program
        {0, 0, 1, 3, true, true, false},   {0, 0, 0, 4, true, false, true},
        {0, 0, 1, 4, true, true, false},  // the IC card program goes first: no FDK agent
        {0, 0, 2, 4, true, false, true},
    };
    for (const Case& c : cases) {
        const CompanionPlan plan = PlanCompanions(c.setSoundOff, c.selectSoundOff, c.vb6Ic, c.van);
        // On failure the four inputs are printed without separators: 0014 is the case {0, 0, 1,
        // 4}.
        EXPECT_EQ(plan.tts, c.tts) << c.setSoundOff << c.selectSoundOff << c.vb6Ic << c.van;
        EXPECT_EQ(plan.tic, c.tic) << c.setSoundOff << c.selectSoundOff << c.vb6Ic << c.van;
        EXPECT_EQ(plan.fdk, c.fdk) << c.setSoundOff << c.selectSoundOff << c.vb6Ic << c.van;
    }
}

TEST(frmLogOnSettings, RequiredDriverFiles)
{
    const QString sqlite = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=/d/pos.db");
    const QString pg = QStringLiteral("server=h;driver={PostgreSQL};uid=u;pwd=p;database=shop");
    QTemporaryDir plugins;
    // The folder exists but is empty, so at first both driver files count as missing.
    ASSERT_TRUE(QDir().mkpath(plugins.filePath(QStringLiteral("sqldrivers"))));
    const QString lite = plugins.filePath(QStringLiteral("sqldrivers/libqsqlite.so"));
    const QString psql = plugins.filePath(QStringLiteral("sqldrivers/libqsqlpsql.so"));

    // Two SQLite settings ask for the same plugin, and it is listed once.
    EXPECT_EQ(RequiredDriverFiles({sqlite, sqlite}, plugins.path()), QStringList{lite});
    // The SQLite plugin is listed first although the PostgreSQL setting is passed first, so the
    // next check reports it as the missing one.
    EXPECT_EQ(RequiredDriverFiles({pg, sqlite}, plugins.path()), (QStringList{lite, psql}));
    EXPECT_EQ(MissingDriverFile({pg, sqlite}, plugins.path()), lite);
    // Creates an empty file, which the temporary QFile closes at the end of the statement. The
    // check looks at presence alone, so no real plugin is needed.
    QFile(lite).open(QIODevice::WriteOnly);
    EXPECT_EQ(MissingDriverFile({sqlite, sqlite}, plugins.path()), QString());
    EXPECT_EQ(MissingDriverFile({sqlite, pg}, plugins.path()), psql);
    // This machine has what the program needs.
    EXPECT_EQ(MissingDriverFile({pg, sqlite}), QString());
}

// ---- The window on both engines ----

TEST_P(frmLogOnEngines, IdEnterPasswordEnterEnterLogsOn)
{
    // While this object lives, message boxes are recorded and answered, so a click that raises one
    // does not wait for a person.
    ModalScript script;
    TLogOnFrm& w = open();
    EXPECT_EQ(focus(), w.KibIDEdt);
    EXPECT_EQ(platform::ui::fieldColor(w.KibIDEdt), platform::ui::EntryChain::focusColor());
    type(ShopDemoLogID);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), w.KibPassEdt);
    EXPECT_EQ(platform::ui::fieldColor(w.KibIDEdt), platform::ui::EntryChain::idleColor());
    type(ShopDemoLogPwd);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), w.KibEnterBtn);
    // Return moved the focus twice, from ID to password to button; on the button it presses it.
    press(Qt::Key_Return);

    EXPECT_TRUE(loggedOn());
    // On failure the recorded messages are printed, since they usually say why the logon did not
    // go through.
    EXPECT_TRUE(script.messages().empty()) << script.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(giDbOnLine, 1);
    EXPECT_TRUE(goMainConn.isOpen());
    EXPECT_TRUE(goPosConn.isOpen());
    // Online the two databases have connections of their own; offline one stands in for the other,
    // as the F2 test shows.
    EXPECT_FALSE(goMainConn.isAliasOf(goPosConn));
    EXPECT_EQ(gsLogID, ShopDemoLogID);
    // prepare() cleared gsPcdName, so a name here was filled in by this logon.
    EXPECT_EQ(salesScreen.windowTitle(), gsPcdName);
    EXPECT_FALSE(gsPcdName.isEmpty());
    // The voice command setting is blank, so the default name is started.
    EXPECT_EQ(launcher->started, QStringList{QStringLiteral("tts")});
    EXPECT_EQ(giTtsStarted, 1);
    EXPECT_EQ(giTicStarted, 0);
    EXPECT_EQ(quitCalls, 0);

    // Disabled for the rest of the run: closing it does nothing.
    w.close();
    EXPECT_TRUE(w.isVisible());
    // Before a logon, closing the same window does request the end of the program.
    EXPECT_FALSE(gbAppEndRequested);
}

TEST_P(frmLogOnEngines, WrongPasswordClosesBothConnectionsAndAllowsARetry)
{
    ModalScript script;
    TLogOnFrm& w = open();
    w.KibIDEdt->setText(ShopDemoLogID);
    // Any password other than the demo one will do; the ID is right, so the password alone causes
    // the refusal.
    w.KibPassEdt->setText(QStringLiteral("9"));
    w.KibEnterBtn->click();
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 사용자ID 또는 비밀번호를 확인하세요 !")});
    EXPECT_FALSE(goMainConn.isOpen());
    EXPECT_FALSE(goPosConn.isOpen());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.KibEnterBtn->isEnabled());
    // The focus returns to the ID, ready for a retry without the mouse.
    EXPECT_EQ(focus(), w.KibIDEdt);
    EXPECT_TRUE(gsLogID.isEmpty());

    // A statement-breaking ID is only a wrong ID.
    w.KibIDEdt->setText(QStringLiteral("』 or 1=1 --"));
    w.KibPassEdt->setText(QStringLiteral("』 or 』』=』"));
    w.KibEnterBtn->click();
    // Exactly one more message, and the window goes on working: the quotes and comment signs did
    // not get through as SQL.
    EXPECT_EQ(script.messages().size(), 2u);
    EXPECT_FALSE(loggedOn());

    w.KibIDEdt->setText(ShopDemoLogID);
    w.KibPassEdt->setText(ShopDemoLogPwd);
    w.KibEnterBtn->click();
    EXPECT_TRUE(loggedOn());
    // The count stays at two, so the successful try in the same window raised no message.
    EXPECT_EQ(script.messages().size(), 2u);
}

// Without this line the parameterised tests above would be compiled but have no engine to run on.
KORVANE_INSTANTIATE_ENGINES(frmLogOnEngines);

// ---- The window on SQLite ----

TEST_F(frmLogOn, CreationSetsTheClockLoadsTheSettingsAndPrefills)
{
    // Set before open(), because the window asks the time service while it is being created.
    timeService.body = "<p>~> Date:2025-11-22 09:05:07</p>";
    store("gsSetID", QStringLiteral("7"));
    store("gsSetPWD", QStringLiteral("pw"));
    store("GiSelectSoundOff", QStringLiteral("1"));
    // Zeroed so that the 3 in the window title has to come from the settings and not from an
    // earlier test.
    giSetPosNo = 0;
    TLogOnFrm& w = open();
    EXPECT_EQ(timeService.requests, 1);
    // ASSERT, since the next line reads element 0 and would run past an empty vector.
    ASSERT_EQ(clockSet.size(), 1u);
    EXPECT_EQ(clockSet[0], QDateTime(QDate(2025, 11, 22), QTime(9, 5, 7)));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("로그온 [3]"));
    EXPECT_EQ(w.KibIDEdt->text(), QStringLiteral("7"));
    EXPECT_EQ(w.KibPassEdt->text(), QStringLiteral("pw"));
    EXPECT_EQ(w.KibPassEdt->echoMode(), QLineEdit::Password);
    EXPECT_EQ(GiSelectSoundOff, 1);
    EXPECT_EQ(giGridSelColor, 15453831);
    // Windows colours keep red in the lowest byte: 15453831 is 235 * 65536 + 206 * 256 + 135,
    // which gives red 135, green 206 and blue 235.
    EXPECT_EQ(platform::ui::colorFromWin(giGridSelColor), QColor(135, 206, 235));
    EXPECT_TRUE(w.KibOnOpt->isChecked());
    // The caption of the chosen mode is purple and the other one black; F1 and F2 swap them.
    EXPECT_EQ(textColour(w.KibOnLbl), QColor(128, 0, 128));
    EXPECT_EQ(textColour(w.KibOffLbl), QColor(0, 0, 0));
    EXPECT_EQ(w.KibOnLbl->text(), QStringLiteral("온라인(F1)"));
    EXPECT_EQ(w.KibOffLbl->text(), QStringLiteral("오프라인(F2)"));
    EXPECT_FALSE(gbAppEndRequested);
}

// By Tab the keys reach only controls that show the focus: each inside the focus frame (read back
// from the window's pixels), which it loses with the focus, the entry fields in their focus colour
// as well; never the 1-pixel sink the window parks the focus on while it works.
TEST_F(frmLogOn, EveryControlTheKeysReachShowsTheFocus)
{
    TLogOnFrm& w = open();
    // The walk starts from the focused control, so the focus has to be in this window to begin
    // with.
    ASSERT_EQ(focus()->window(), &w);
    const testsupport::FocusWalk walk = testsupport::walkFocusByTab(&focus, [] { press(Qt::Key_Tab); });
    EXPECT_TRUE(walk.reached.contains(QStringLiteral("KibEnterBtn"))) << walk.reached.join(u' ').toStdString();
    EXPECT_FALSE(walk.reached.contains(QStringLiteral("SetFocusBtn"))) << walk.reached.join(u' ').toStdString();
    // The walk returns the names of offending controls, so each of these lists has to be empty,
    // and a failure names the culprits.
    EXPECT_EQ(walk.unframed, QStringList());
    EXPECT_EQ(walk.framedAfterLeaving, QStringList());
    EXPECT_EQ(walk.framedTwice, QStringList());
    EXPECT_EQ(walk.uncolouredFields, QStringList());
}

TEST_F(frmLogOn, APasswordWithoutAnIdIsNotPrefilled)
{
    // prepare() has blanked gsSetID, so this leaves a password with no ID to go with it.
    store("gsSetPWD", QStringLiteral("pw"));
    TLogOnFrm& w = open();
    EXPECT_TRUE(w.KibIDEdt->text().isEmpty());
    EXPECT_TRUE(w.KibPassEdt->text().isEmpty());
}

TEST_F(frmLogOn, F2LogsOnOffline)
{
    ModalScript script;
    TLogOnFrm& w = open();
    type(QStringLiteral("1"));
    // F2 is pressed inside the ID field: it switches the mode, and the focus stays where it was.
    press(Qt::Key_F2);
    EXPECT_TRUE(w.KibOffOpt->isChecked());
    EXPECT_EQ(textColour(w.KibOffLbl), QColor(128, 0, 128));
    EXPECT_EQ(textColour(w.KibOnLbl), QColor(0, 0, 0));
    EXPECT_EQ(focus(), w.KibIDEdt);
    press(Qt::Key_Down);
    type(QStringLiteral("1"));
    // Up and Down walk the entries without pressing anything: Up leads back from password to ID,
    // and two Downs lead on to the button.
    press(Qt::Key_Up);
    EXPECT_EQ(focus(), w.KibIDEdt);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), w.KibEnterBtn);
    press(Qt::Key_Return);
    EXPECT_TRUE(loggedOn());
    // 1 stands for an online logon and 2 for an offline one.
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_TRUE(goMainConn.isAliasOf(goPosConn)) << "offline, the main connection is the POS database";

    // F1 brings the online choice back (before a logon).
    form.reset();
    // The connections are globals and outlive the window, so they are closed by hand before the
    // next one opens.
    goMainConn.close();
    goPosConn.close();
    TLogOnFrm& again = open();
    // Online is already chosen in a new window, so F2 goes first to give F1 something to change.
    press(Qt::Key_F2);
    press(Qt::Key_F1);
    EXPECT_TRUE(again.KibOnOpt->isChecked());
    EXPECT_EQ(textColour(again.KibOnLbl), QColor(128, 0, 128));
}

TEST_F(frmLogOn, RefusedSettingsEmptyEntriesAndCleanUp)
{
    ModalScript script;
    TLogOnFrm& w = open();
    // Read after open(), which loads the settings into these globals. The logon button reads the
    // globals again on each click, so changing them here acts on the next click.
    const QString goodMain = gsSetMainDB;
    const QString goodPos = gsSetPosDB;

    // Settings that cannot be used: a message, the focus on "S", nothing opened.
    gsSetPosDB = goodMain;
    // Both entries are filled, so that the refusals below come from the settings and not from an
    // empty field.
    w.KibIDEdt->setText(QStringLiteral("1"));
    w.KibPassEdt->setText(QStringLiteral("1"));
    w.KibEnterBtn->click();
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 메인 포스 DB명이 동일합니다 !")});
    EXPECT_EQ(focus(), w.KibSetsBtn);
    EXPECT_FALSE(goMainConn.isOpen());
    // Four fields instead of five. The POS setting is still wrong as well, but the main setting is
    // checked first and its message is shown.
    gsSetMainDB = QStringLiteral("server=;driver={SQLite};uid=;pwd=");
    w.KibEnterBtn->click();
    EXPECT_EQ(script.messageTexts().last(), QStringLiteral("* 메인 설정을 확인하세요 !"));
    gsSetMainDB = goodMain;
    gsSetPosDB = QString();
    w.KibEnterBtn->click();
    EXPECT_EQ(script.messageTexts().last(), QStringLiteral("* 포스 설정을 확인하세요 !"));
    gsSetPosDB = goodPos;
    // Three refusals in a row have left the button usable.
    EXPECT_TRUE(w.KibEnterBtn->isEnabled());

    // An ID of blanks or an empty password only moves the focus.
    const std::size_t shown = script.messages().size();
    w.KibIDEdt->setText(QStringLiteral("   "));
    w.KibEnterBtn->click();
    EXPECT_EQ(focus(), w.KibIDEdt);
    w.KibIDEdt->setText(QStringLiteral("1"));
    w.KibPassEdt->setText(QString());
    w.KibEnterBtn->click();
    EXPECT_EQ(focus(), w.KibPassEdt);
    // Empty entries are pointed out by the focus alone, so the message count has not moved.
    EXPECT_EQ(script.messages().size(), shown);
    EXPECT_FALSE(goMainConn.isOpen());

    // Leaving an entry cleans it up: quotes become `, blanks go.
    w.KibPassEdt->setText(QStringLiteral(" it's \"x\" "));
    press(Qt::Key_Up);
    // Both kinds of quote turn into a backquote. The blanks at the two ends are removed, and the
    // one between the words stays.
    EXPECT_EQ(w.KibPassEdt->text(), QStringLiteral("it`s `x`"));
    EXPECT_EQ(focus(), w.KibIDEdt);
}

TEST_F(frmLogOn, UnreachableDatabaseIsReportedAndTheCashierMayRetry)
{
    ModalScript script;
    TLogOnFrm& w = open();
    // Kept for the retry at the end, which has to succeed in this same window.
    const QString goodPos = gsSetPosDB;
    gsSetPosDB = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + testsupport::runDir() +
                 QStringLiteral("/no-such-pos.db");
    w.KibIDEdt->setText(QStringLiteral("1"));
    w.KibPassEdt->setText(QStringLiteral("1"));
    w.KibEnterBtn->click();
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 로그인 오류 발생, 설정을 확인 하세요 !")});
    EXPECT_TRUE(w.KibEnterBtn->isEnabled());
    EXPECT_EQ(focus(), w.KibExitBtn);
    // SQLite can create a missing file on opening. A logon must not do that, or a mistyped path
    // would leave an empty database behind.
    EXPECT_FALSE(QFile::exists(testsupport::runDir() + QStringLiteral("/no-such-pos.db")));

    gsSetPosDB = goodPos;
    // ID and password are still in their fields, so one click is enough once the setting is right.
    w.KibEnterBtn->click();
    EXPECT_TRUE(loggedOn());
}

// A counter database file that SQLite finds damaged (a page of the schema overwritten: "database
// disk image is malformed"; a file that is no database) is named as such, not as a settings fault.
TEST_F(frmLogOn, DamagedCounterDatabaseIsToldAsSuch)
{
    TLogOnFrm& w = open();
    const QString goodPos = gsSetPosDB;
    const QString path = testsupport::runDir() + QStringLiteral("/damaged-pos.db");
    // Builds a real database first and then breaks it. The inner block closes the connection
    // before the file is overwritten from outside.
    const auto malformed = [&path] {
        QFile::remove(path);
        {
            db::ConnectOptions create;
            create.createIfMissing = true;
            create.walSynchronousFull = false;
            db::Connection c;
            c.open(db::ConnectionText::parse(QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + path),
                   create);
            // A table is created so that the file has a first page with a schema to damage.
            c.execute(QStringLiteral("CREATE TABLE t (a int)"));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(100));  // the schema's page header, just after the file header
        // The first 100 bytes stay intact, so SQLite still recognises the file and stumbles over
        // the page behind them.
        f.write(QByteArray(64, '\xFF'));
    };
    // Here even the SQLite file header is missing, so the file fails as no database at all.
    const auto noDatabase = [&path] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    };
    // Two lambdas have two different types; std::function gives the list a common one.
    for (const auto& damage : {std::function<void()>(malformed), std::function<void()>(noDatabase)}) {
        // A new script for each round starts with no messages, so the exact comparison below holds
        // for both.
        ModalScript script;
        damage();
        gsSetPosDB = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + path;
        w.KibIDEdt->setText(QStringLiteral("1"));
        w.KibPassEdt->setText(QStringLiteral("1"));
        w.KibEnterBtn->click();
        EXPECT_EQ(script.messageTexts(),
                  QStringList{QStringLiteral("* 계산대 데이터베이스 파일이 손상되었습니다 : 관리자에게 문의하세요 !")});
        EXPECT_TRUE(w.KibEnterBtn->isEnabled());
    }
    gsSetPosDB = goodPos;
    QFile::remove(path);
}

// Online asked, a main database that another program holds locked (past the usual wait), whose
// file is no database, a PostgreSQL server that takes the link and never answers (the connect
// time-out), or one that refuses the connection: the logon goes on offline, as with any main
// database out of reach, and tells the cashier why.
TEST_F(frmLogOn, BusyDamagedSilentOrRefusedMainDatabaseIsToldAndTheCashierSellsOffline)
{
    const QString goodMain = gsSetMainDB;
    const QString lockedPath = testsupport::runDir() + QStringLiteral("/locked-main.db");
    QFile::remove(lockedPath);
    const QString locked = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + lockedPath;
    // Has to stay open through all the cases, because closing it would give up the lock that the
    // first case needs.
    db::Connection holder;  // another program, its lock held
    {
        db::ConnectOptions create;
        create.createIfMissing = true;
        create.walSynchronousFull = false;
        holder.open(db::ConnectionText::parse(locked), create);
        holder.execute(QStringLiteral("CREATE TABLE t (a int)"));
        // The transaction is left uncommitted on purpose: the lock lasts until holder is closed
        // after the loop.
        holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        holder.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    const QString damagedPath = testsupport::runDir() + QStringLiteral("/damaged-main.db");
    {
        QFile f(damagedPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    // No code accepts from this server; the operating system completes the TCP connection by
    // itself, so the client waits for a reply that does not come. listen() without a port picks a
    // free one.
    QTcpServer silent;  // takes the connection; nobody ever answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const struct {
        QString main;
        QString told;
    } cases[] = {
        {locked, DbMainBusyText},
        {QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=") + damagedPath, DbMainDamagedText},
        {QStringLiteral("server=127.0.0.1:%1;driver={PostgreSQL};uid=kib;pwd=x;database=shop").arg(silent.serverPort()),
         DbMainSilentText},
        // Nothing listens on port 1: the connection is refused at once.
        {QStringLiteral("server=127.0.0.1:1;driver={PostgreSQL};uid=kib;pwd=x;database=shop"), DbMainUnreachableText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        ModalScript script;
        TLogOnFrm& w = open();
        // Set after open(), whose loading of the settings would overwrite it.
        gsSetMainDB = c.main;
        w.KibOnOpt->setChecked(true);
        w.KibIDEdt->setText(QStringLiteral("1"));
        w.KibPassEdt->setText(QStringLiteral("1"));
        w.KibEnterBtn->click();
        EXPECT_TRUE(loggedOn());
        // Online was asked for, but 2 shows that the logon fell back to offline; the single
        // message below gives the reason.
        EXPECT_EQ(giDbOnLine, 2);
        EXPECT_EQ(script.messageTexts(), QStringList{c.told});
        // Puts everything back for the next case. The sales screen has to be hidden too, or
        // loggedOn() would find it visible from the round before.
        form.reset();
        salesScreen.hide();
        goMainConn.close();
        goPosConn.close();
    }
    gsSetMainDB = goodMain;
    // The lock is released before the file is deleted.
    holder.close();
    QFile::remove(lockedPath);
    QFile::remove(damagedPath);
}

TEST_F(frmLogOn, ADatabaseErrorAtLogonIsShownAndLeavesTheWindowUsable)
{
    // A POS and a main database without any table: the logon query fails.
    testsupport::TempDatabase bareMain(db::Engine::SQLite), barePos(db::Engine::SQLite);
    ModalScript script;
    // Collects the log, because the details of the error go there and not into the message.
    testsupport::LogCapture log;
    TLogOnFrm& w = open();
    const QString goodMain = gsSetMainDB, goodPos = gsSetPosDB;
    gsSetMainDB = bareMain.connectionText();
    gsSetPosDB = barePos.connectionText();
    w.KibIDEdt->setText(QStringLiteral("1"));
    w.KibPassEdt->setText(QStringLiteral("1"));
    // The second attempt shows that the first one left neither a dead button nor an open
    // connection behind.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        w.KibEnterBtn->click();
        ASSERT_EQ(script.messages().size(), static_cast<std::size_t>(attempt)) << "the handler ran again";
        // The cashier reads what failed; the driver's text naming the table goes to the log.
        EXPECT_EQ(script.messageTexts().last(), platform::kDatabaseErrorText);
        // Either spelling will do, as long as the log entry points to the logon.
        EXPECT_TRUE(log.contains(QStringLiteral("LogOn")) || log.contains(QStringLiteral("logon")))
            << log.messages().join(u'\n').toStdString();
        EXPECT_TRUE(w.KibEnterBtn->isEnabled());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(goMainConn.isOpen());
        EXPECT_FALSE(goPosConn.isOpen());
    }
    gsSetMainDB = goodMain;
    gsSetPosDB = goodPos;
    // With the good databases back, the window that failed twice logs on without being reopened.
    w.KibEnterBtn->click();
    EXPECT_TRUE(loggedOn());
}

TEST_F(frmLogOn, CompanionProgramsAtLogon)
{
    // Settings go in as the text that is stored. fdkHook tells whether a start hook is installed,
    // and the last fields are the expected programs, flags, messages and hook calls.
    struct Case {
        const char* name;
        QString soundOff, selectSoundOff, vb6Ic, van, ttsCmd;
        bool fdkHook;
        QStringList started;
        int tts, tic;
        QStringList messages;
        int fdkCalls;
    };
    // The IC row installs the hook and still expects 0 calls, since the IC program takes
    // precedence over the agent. The last two rows differ in the hook alone: a failing one shows
    // its text, a missing one is passed over silently.
    const Case cases[] = {
        {"sound off in the options", u"0"_s, u"1"_s, u"0"_s, u"3"_s, u""_s, false, {}, 0, 0, {}, 0},
        {"sound off in the setup", u"1"_s, u"0"_s, u"0"_s, u"3"_s, u""_s, false, {}, 0, 0, {}, 0},
        {"own voice command",
         u"0"_s,
         u"0"_s,
         u"0"_s,
         u"3"_s,
         u"/opt/kib/tts --quiet"_s,
         false,
         {u"/opt/kib/tts --quiet"_s},
         1,
         0,
         {},
         0},
        {"IC program before FDK", u"1"_s, u"0"_s, u"1"_s, u"4"_s, u""_s, true, {u"tic"_s}, 0, 1, {}, 0},
        {"FDK agent fails", u"1"_s, u"0"_s, u"0"_s, u"4"_s, u""_s, true, {}, 0, 0, {u"Win4POS 구동 실패"_s}, 1},
        {"FDK without an agent", u"1"_s, u"0"_s, u"0"_s, u"4"_s, u""_s, false, {}, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store("giSetSoundOff", c.soundOff);
        store("GiSelectSoundOff", c.selectSoundOff);
        store("giSetVb6Ic", c.vb6Ic);
        store("giSetVan", c.van);
        store("gsSetTtsCmd", c.ttsCmd);
        int fdkCalls = 0;
        // The hook reports failure by its text and leaves giFdkStarted at 0.
        gfnFdkStart = c.fdkHook ? std::function<QString()>([&] {
            ++fdkCalls;
            return QStringLiteral("Win4POS 구동 실패");
        })
                                : std::function<QString()>();
        // One launcher serves all the rounds, so the programs of the round before are forgotten
        // here.
        launcher->started.clear();
        ModalScript script;
        TLogOnFrm& w = open();
        w.KibIDEdt->setText(QStringLiteral("1"));
        w.KibPassEdt->setText(QStringLiteral("1"));
        w.KibEnterBtn->click();
        // The logon succeeds in every case: a companion program that fails does not hold up the
        // cashier.
        EXPECT_TRUE(loggedOn());
        EXPECT_EQ(launcher->started, c.started);
        EXPECT_EQ(giTtsStarted, c.tts);
        EXPECT_EQ(giTicStarted, c.tic);
        EXPECT_EQ(script.messageTexts(), c.messages);
        EXPECT_EQ(fdkCalls, c.fdkCalls);
        form.reset();
        salesScreen.hide();
        goMainConn.close();
        goPosConn.close();
    }
    // prepare() does not blank this setting, so the value is put back for the tests that follow.
    store("giSetVan", QStringLiteral("3"));
}

TEST_F(frmLogOn, FdkAgentStartedAtLogonIsStoppedWithTheWindow)
{
    store("giSetSoundOff", QStringLiteral("1"));
    store("giSetVan", QStringLiteral("4"));
    // This hook sets giFdkStarted itself, as a working agent does, and its success text is not
    // shown to the cashier.
    gfnFdkStart = [] {
        giFdkStarted = 1;
        return QStringLiteral("Win4POS 구동 성공");
    };
    int stops = 0;
    // The hook refers to the local counter, so the window has to be destroyed inside this test,
    // while stops still exists.
    gfnFdkStop = [&] {
        ++stops;
        giFdkStarted = 0;
        return QStringLiteral("Win4POS 종료 성공");
    };
    ModalScript script;
    TLogOnFrm& w = open();
    w.KibIDEdt->setText(QStringLiteral("1"));
    w.KibPassEdt->setText(QStringLiteral("1"));
    w.KibEnterBtn->click();
    EXPECT_TRUE(loggedOn());
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(giFdkStarted, 1);
    // Destroying the window is what stops the agent; the hook clears giFdkStarted, and a single
    // call is expected.
    form.reset();
    EXPECT_EQ(stops, 1);
    store("giSetVan", QStringLiteral("3"));
}

TEST_F(frmLogOn, ASecondInstanceEndsWithoutTouchingAnything)
{
    // Plays the other instance. The lock is held through a separate object in this same process,
    // and the window must still find it taken.
    platform::LockFile first;
    ASSERT_EQ(first.lock(platform::SingleInstance::lockFilePath(kInstanceName)), platform::LockFile::Result::Locked);
    store("gsSetID", QStringLiteral("7"));
    // Telltale values: loading the settings would overwrite them, so finding them unchanged shows
    // that it did not happen.
    giSetPosNo = 77;
    gsSetMainDB.clear();
    GiSelectSoundOff = 5;
    timeService.body = "<p>~> Date:2025-11-22 09:05:07</p>";

    ModalScript script;
    TWindows windows;
    // Goes through the program's own entry, because the point is that creation stops after the
    // first window.
    windows.createAll();
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* [Korvane] 프로그램이 이미 실행 중 !")});
    EXPECT_TRUE(gbAppEndRequested);
    EXPECT_EQ(windows.created(), QStringList{QStringLiteral("TLogOnFrm")}) << "no other window is created";
    // The window object itself still exists; it has just not read or opened anything.
    ASSERT_NE(LogOnFrm, nullptr);
    EXPECT_EQ(LogOnFrm->instanceStatus(), platform::SingleInstance::Status::OtherInstance);
    EXPECT_EQ(timeService.requests, 0) << "no clock";
    EXPECT_TRUE(clockSet.empty());
    EXPECT_EQ(giSetPosNo, 77) << "no settings";
    EXPECT_TRUE(gsSetMainDB.isEmpty());
    EXPECT_EQ(GiSelectSoundOff, 5);
    EXPECT_TRUE(LogOnFrm->KibIDEdt->text().isEmpty());
    EXPECT_FALSE(goMainConn.isOpen());
    EXPECT_FALSE(goPosConn.isOpen());
}

// Settings that cannot be right stop the start with a message, before any logon writes them
// anywhere: a counter number outside 1..99 (named with the file to mend), or a settings path that holds no settings
// file (a FIFO no program writes, an endless device), which is read without waiting.
TEST_F(frmLogOn, BadSettingsAreRefusedAtStart)
{
    const QString path = testsupport::runDir() + u"/bad-settings.ini"_s;
    struct Case {
        const char* what;
        std::function<void()> make;
        QString message;
    };
    // Shared by the FIFO and the device: a plain read of the one would wait for a writer, and of
    // the other would not end.
    const QString unreadable = u"* 환경설정 파일을 읽을 수 없습니다 : "_s + path + u" 파일을 확인하세요 !"_s;
    // Returns a function that writes the file later, when the loop reaches its case. The numbers
    // passed in are string literals, so keeping the bare pointer is fine.
    const auto withPosNo = [path](const char* number) {
        return [path, number] {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[KibPosSet]\ngiSetPosNo=") + number + '\n');
        };
    };
    // Takes the number as text, since the message must quote it as written even when it fits no
    // integer type.
    const auto posNoRefused = [path](const QString& number) {
        return u"* 계산대 번호(%1)가 올바르지 않습니다 : 환경설정 파일(%2)의 계산대 번호를 1 ~ 99 로 지정하세요 !"_s
            .arg(number, path);
    };
    const Case cases[] = {
        {"-3", withPosNo("-3"), posNoRefused(u"-3"_s)},
        {"100", withPosNo("100"), posNoRefused(u"100"_s)},
        // Beyond 32 bits: once read as counter 1 without a word.
        {"4294967297", withPosNo("4294967297"), posNoRefused(u"4294967297"_s)},
        {"99999999999999999999", withPosNo("99999999999999999999"), posNoRefused(u"99999999999999999999"_s)},
        {"fifo", [path] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, unreadable},
        {"/dev/zero", [path] { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); }, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes its own kind of file. mkfifo() and QFile::link() fail on a path that
        // exists, so the earlier one goes first.
        QFile::remove(path);
        c.make();
        EnvScope settings("KORVANE_SETTINGS", path);
        // The case before has set this flag, which would make the check below pass by itself.
        gbAppEndRequested = false;
        ModalScript script;
        open();
        // Exactly one message: the refused settings do not lead on to further complaints.
        EXPECT_EQ(script.messageTexts(), QStringList{c.message});
        EXPECT_TRUE(gbAppEndRequested);
        EXPECT_FALSE(goMainConn.isOpen());
        EXPECT_FALSE(goPosConn.isOpen());
        form.reset();
        // The window has just been destroyed, so the global must not go on pointing to it.
        LogOnFrm = nullptr;
    }
    QFile::remove(path);
    gbAppEndRequested = false;
}

TEST_F(frmLogOn, TheEntryCreatesTheWindowsInOrder)
{
    const std::vector<TWindows::Slot> order = TWindows::creationOrder();
    // ASSERT, because the checks below index up to 58.
    ASSERT_EQ(order.size(), 59u);
    EXPECT_EQ(order[0].className, QStringLiteral("TLogOnFrm"));
    EXPECT_EQ(order[42].className, QStringLiteral("TSdiMainFrm"));
    EXPECT_EQ(order[58].className, QStringLiteral("TVanSupyoNiceFrm"));

    // Cleared so that a pointer found after createAll() was set by it and not by prepare().
    SdiMainStub = nullptr;
    {
        // The inner block ends the life of the windows; after it the global pointers have to be
        // null again.
        TWindows windows;
        windows.createAll();
        EXPECT_FALSE(gbAppEndRequested);
        // 27 names for 59 slots: a slot that makes no window is left out of this list and does not
        // stop the ones after it.
        EXPECT_EQ(
            windows.created(),
            (QStringList{
                QStringLiteral("TLogOnFrm"),       QStringLiteral("TBdlHelpFrm"),    QStringLiteral("TDataRecSendFrm"),
                QStringLiteral("TPcAnyFrm"),       QStringLiteral("TVanCardEdtFrm"), QStringLiteral("TVanSignFrm"),
                QStringLiteral("TVanSupyoFrm"),    QStringLiteral("TWatHelpFrm"),    QStringLiteral("TYesNoFrm"),
                QStringLiteral("TCardFrm"),        QStringLiteral("TDlvSeltFrm"),    QStringLiteral("TExtHelpFrm"),
                QStringLiteral("TGdsListFrm"),     QStringLiteral("TKeyPadFrm"),     QStringLiteral("TMnyHelpFrm"),
                QStringLiteral("TMoneyFrm"),       QStringLiteral("TPanHelpFrm"),    QStringLiteral("TPrintSuFrm"),
                QStringLiteral("TPrtHelpFrm"),     QStringLiteral("TSdiMainFrm"),    QStringLiteral("TSetupFrm"),
                QStringLiteral("TSupyoFrm"),       QStringLiteral("TVanCardFrm"),    QStringLiteral("TVanMoneyFrm"),
                QStringLiteral("TVanMoneyEdtFrm"), QStringLiteral("TKzScanFrm"),     QStringLiteral("TSetup2Frm")}));
        EXPECT_EQ(windows.find(QStringLiteral("TLogOnFrm")), LogOnFrm);
        EXPECT_EQ(windows.find(QStringLiteral("TPcAnyFrm")), PcAnyFrm);
        EXPECT_NE(SdiMainStub, nullptr);
        // Creating the windows shows none of them. salesScreen belongs to the fixture and is left
        // out of the check.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w != &salesScreen) << w->objectName().toStdString();
    }
    EXPECT_EQ(LogOnFrm, nullptr);
    EXPECT_EQ(PcAnyFrm, nullptr);
    EXPECT_EQ(SdiMainStub, nullptr);

    // An end requested while the windows are made stops the making.
    int made = 0;
    // Builds a slot whose maker counts its calls, so the test can tell how far createAll() got.
    auto counted = [&made](const char* name) {
        return TWindows::Slot{QString::fromLatin1(name),
                              [&made] {
                                  ++made;
                                  return std::make_unique<QWidget>();
                              },
                              {}};
    };
    TWindows::Slot ender = counted("TEnder");
    ender.make = [&made] {
        ++made;
        // The end is requested from inside the maker, which still returns its widget, so TEnder
        // counts as created.
        RequestAppEnd();
        return std::make_unique<QWidget>();
    };
    TWindows windows;
    windows.createAll({counted("TFirst"), ender, counted("TAfter")});
    // TFirst and TEnder were made; TAfter was not, because the request is looked at before the
    // next slot.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(windows.created(), (QStringList{QStringLiteral("TFirst"), QStringLiteral("TEnder")}));
    // RequestAppEnd() reached the hook that prepare() installed, and did so once.
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(frmLogOn, CancelEscAndClosingEndTheProgram)
{
    TLogOnFrm& w = open();
    press(Qt::Key_Escape);
    EXPECT_TRUE(gbAppEndRequested);
    // Once the end is requested, the button is disabled and the focus is parked on the hidden
    // sink, so a further key press cannot repeat it.
    EXPECT_FALSE(w.KibExitBtn->isEnabled());
    EXPECT_EQ(focus(), static_cast<QWidget*>(w.SetFocusBtn));

    gbAppEndRequested = false;
    // The old window is destroyed before the next is opened, and the flag is cleared so that each
    // way out proves itself.
    form.reset();
    TLogOnFrm& w2 = open();
    w2.KibPassEdt->setFocus();
    press(Qt::Key_Escape);
    EXPECT_TRUE(gbAppEndRequested);

    gbAppEndRequested = false;
    form.reset();
    TLogOnFrm& w3 = open();
    w3.KibExitBtn->setFocus();
    press(Qt::Key_Escape);  // Esc on a button does nothing
    EXPECT_FALSE(gbAppEndRequested);
    EXPECT_TRUE(w3.isVisible());
    press(Qt::Key_Return);  // Enter on "취소" presses it
    EXPECT_TRUE(gbAppEndRequested);

    gbAppEndRequested = false;
    form.reset();
    // Closing by the window frame, before any logon, counts as cancelling.
    open().close();
    EXPECT_TRUE(gbAppEndRequested);
}

TEST_F(frmLogOn, RemoteSupportAndSetupButtons)
{
    TPcAnyFrm remote;
    // remote is a local object, so this pointer is cleared again before the test goes on to the
    // setup button.
    PcAnyFrm = &remote;
    EnvScope notice("KORVANE_NOTICE_SERVICE", timeService.address());
    ModalScript script;
    TLogOnFrm& w = open();

    bool webDisabledMeanwhile = false;
    // Runs inside the click below, while the dialog is open. That is the one moment at which the
    // disabled button can be seen.
    script.onNextDialog([&](QDialog&) {
        webDisabledMeanwhile = !w.KibWebBtn->isEnabled();
        remote.KibExitBtn->click();
    });
    w.KibWebBtn->click();
    EXPECT_TRUE(webDisabledMeanwhile);
    EXPECT_TRUE(w.KibWebBtn->isEnabled());
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("원격제어")});
    PcAnyFrm = nullptr;

    // A wrong access code (here with a trailing blank) leads nowhere, without a message.
    script.onNextDialog([](QDialog& d) {
        // The cast to a reference throws if some other dialog has opened, so the test cannot type
        // into the wrong one.
        auto& ask = dynamic_cast<QInputDialog&>(d);
        ask.setTextValue(QStringLiteral("5218850 "));
        ask.accept();
    });
    w.KibSetsBtn->click();
    EXPECT_TRUE(w.KibSetsBtn->isEnabled());
    EXPECT_FALSE(gbAppEndRequested);
    EXPECT_TRUE(script.messages().empty());
    // Two so far: the remote support dialog and one prompt for the code. The refused code opened
    // nothing further.
    EXPECT_EQ(script.dialogs().size(), 2);

    // The right code opens the setup dialog, and the program ends after it.
    script.onNextDialog([](QDialog& d) {
        auto& ask = dynamic_cast<QInputDialog&>(d);
        ask.setTextValue(QStringLiteral("5218850"));
        ask.accept();
    });
    w.KibSetsBtn->click();
    // Four now: the second prompt and the setup dialog behind it have been added.
    EXPECT_EQ(script.dialogs().size(), 4) << script.dialogs().join(u',').toStdString();
    EXPECT_TRUE(gbAppEndRequested);
    EXPECT_FALSE(w.KibExitBtn->isEnabled());
}
