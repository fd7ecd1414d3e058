#include "foundation/untDbConnect.h"

#include "journal/untDbCreate.h"
#include "platform/db/WriteBoth.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- field converters

TEST(untDbConnect, FieldConvertersReadNullTextsAndNativeNumbers)
{
    struct Case {
        QVariant value;
        QString str;
        int lng;
        const char* cur;
    };
    const Case cases[] = {
        {QVariant(), u""_s, 0, "0"},
        {QVariant(QMetaType::fromType<QString>()), u""_s, 0, "0"},    // SQL Null of a text column
        {QVariant(QMetaType::fromType<qlonglong>()), u""_s, 0, "0"},  // SQL Null of a number column
        {u"12.9"_s, u"12.9"_s, 12, "12.9"},
        {u" 1234.5 "_s, u"1234.5"_s, 1234, "1234.5"},
        {u"\t77 \r\n"_s, u"77"_s, 77, "77"},
        {u"1234.5000"_s, u"1234.5000"_s, 1234, "1234.5"},  // a numeric column read as exact text
        {u"null"_s, u"null"_s, 0, "0"},
        {u" NULL "_s, u"NULL"_s, 0, "0"},
        {u"NuLl"_s, u"NuLl"_s, 0, "0"},
        {u"TRUE"_s, u"TRUE"_s, 1, "1"},
        {u"false"_s, u"false"_s, 0, "0"},
        {u"abc"_s, u"abc"_s, 0, "0"},
        {u"-5"_s, u"-5"_s, -5, "-5"},
        {u"1,234"_s, u"1,234"_s, 1234, "1234"},
        {u"  김 철수  "_s, u"김 철수"_s, 0, "0"},
        {QVariant(42), u"42"_s, 42, "42"},
        {QVariant(qlonglong(2501011200LL)), u"2501011200"_s, 0, "2501011200"},  // beyond 32 bits: Lng 0
        {QVariant(12.9), u"12.9"_s, 12, "12.9"},
        {QVariant(0.1 + 0.2), u"0.30000000000000004"_s, 0, "0.3"},
        // A double whose text is "1e+12" must not read as 112.
        {QVariant(1e12), u"1e+12"_s, 0, "1000000000000"},
        {QVariant(-2500.0), u"-2500"_s, -2500, "-2500"},
        {QVariant::fromValue(*Currency::parse(u"1234.5678")), u"1234.5678"_s, 1234, "1234.5678"},
        {QVariant(true), u"true"_s, 1, "1"},
    };
    for (const Case& c : cases) {
        const char* type = c.value.typeName();
        SCOPED_TRACE(c.value.toString().toStdString() + " (" + (type ? type : "invalid") + ")");
        EXPECT_EQ(FieldStr(c.value), c.str);
        EXPECT_EQ(FieldLng(c.value), c.lng);
        EXPECT_EQ(FieldInt(c.value), c.lng);
        EXPECT_EQ(FieldCur(c.value), *Currency::parse(QString::fromUtf8(c.cur)));
    }
}

// ---------------------------------------------------------------- connections and logon

namespace {

void createTables(db::Connection& c, const QStringList& names)
{
    for (const QString& n : names)
        CreateTable(c, *FindTableDef(n));
}

void addLogOn(db::Connection& c, const QString& id, const QString& pwd, qlonglong psnKey)
{
    c.execute(u"INSERT INTO LogOn (LogID, LogPwd, LogPsnKey) VALUES (?, ?, ?)"_s, {id, pwd, psnKey});
}

void addStaff(db::Connection& c, qlonglong key, qlonglong no, const QString& name, const QString& tele)
{
    c.execute(u"INSERT INTO PsnCode (PcdKey, PcdNo, PcdName, PcdMbTele) VALUES (?, ?, ?, ?)"_s, {key, no, name, tele});
}

int countRows(const QString& connectionText, const QString& sql, const QVariantList& values = {})
{
    db::Connection c;
    c.open(connectionText);
    return FieldInt(c.scalar(sql, values));
}

// A connection text that cannot be opened: a file in a missing folder, or a port nobody listens on.
QString unreachableText(db::Engine engine, const QString& dir)
{
    db::ConnectionText t;
    if (engine == db::Engine::SQLite) {
        t.driver = u"{SQLite}"_s;
        t.database = dir + u"/no such folder/main.db"_s;
    } else {
        t.driver = u"{PostgreSQL}"_s;
        t.server = u"127.0.0.1:1"_s;
        t.uid = u"postgres"_s;
        t.pwd = u"x"_s;
        t.database = u"shop"_s;
    }
    return t.toString();
}

void resetConnectionState()
{
    goMainConn.close();
    goPosConn.close();
    giDbOnLine = 0;
    gsSetMainDB.clear();
    gsSetPosDB.clear();
    gfnShowMessage = {};
    gfnRequestQuit = {};
}

class untDbConnectDb : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        resetConnectionState();
        gfnShowMessage = [this](const QString& text) { messages_ << text; };
        gfnRequestQuit = [this] { ++quitRequests_; };
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        posDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        const QStringList tables{u"LogOn"_s, u"PsnCode"_s, u"SleDate"_s};
        for (const auto* d : {mainDb_.get(), posDb_.get()}) {
            db::Connection c = d->connect();
            createTables(c, tables);
        }
        {
            db::Connection m = mainDb_->connect();
            addLogOn(m, u"main"_s, u"pw"_s, 0);
            db::Connection p = posDb_->connect();
            addLogOn(p, u"pos"_s, u"pw"_s, 0);
        }
        gsSetMainDB = mainDb_->connectionText();
        gsSetPosDB = posDb_->connectionText();
    }
    void TearDown() override { resetConnectionState(); }

    std::unique_ptr<testsupport::TempDatabase> mainDb_;
    std::unique_ptr<testsupport::TempDatabase> posDb_;
    QTemporaryDir scratch_;
    QStringList messages_;
    int quitRequests_ = 0;
};

}  // namespace

TEST_P(untDbConnectDb, OnlineOpensBothDatabasesOnSeparateSessions)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    EXPECT_EQ(giDbOnLine, 1);
    EXPECT_FALSE(goMainConn.isAliasOf(goPosConn));
    EXPECT_EQ(CheckLogOn(u"main"_s, u"pw"_s), 0);
    EXPECT_EQ(CheckLogOn(u"pos"_s, u"pw"_s), 1);
    EXPECT_EQ(ConnOf(1).databaseName(), goPosConn.databaseName());
}

// The cashier's ID matches whatever the case of its letters, as typed at any counter; the
// password only exactly.
TEST_P(untDbConnectDb, LogonIdMatchesWhateverTheCaseOfItsLetters)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    gsLogID.clear();
    EXPECT_EQ(CheckLogOn(u"MAIN"_s, u"pw"_s), 0);
    EXPECT_EQ(gsLogID, u"main"_s);
    EXPECT_EQ(CheckLogOn(u"Main"_s, u"PW"_s), 1);
    EXPECT_EQ(CheckLogOn(u"mains"_s, u"pw"_s), 1);
}

// Two cashiers whose IDs differ only in case, with one password: each logs on by typing the ID
// exactly as stored; typed any other way it names neither and is refused, the globals unchanged.
// With one such ID the case still does not matter.
TEST_P(untDbConnectDb, LogonIdsDifferingOnlyInCaseTakeTheExactOneOrNone)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    addLogOn(goMainConn, u"kim"_s, u"pw"_s, 11);
    addStaff(goMainConn, 11, 1, u"김소문"_s, {});
    addLogOn(goMainConn, u"KIM"_s, u"pw"_s, 12);
    addStaff(goMainConn, 12, 2, u"김대문"_s, {});
    addLogOn(goMainConn, u"Lee"_s, u"pw"_s, 13);
    struct Case {
        QString typed;
        int result;
        QString id;  // logged on as, or empty when refused
        qlonglong key;
    };
    const Case cases[] = {
        {u"kim"_s, 0, u"kim"_s, 11}, {u"KIM"_s, 0, u"KIM"_s, 12}, {u"KIM  "_s, 0, u"KIM"_s, 12},
        {u"Kim"_s, 2, {}, 0},        {u"kIM"_s, 2, {}, 0},        {u"lee"_s, 0, u"Lee"_s, 13},
    };
    for (const Case& c : cases) {
        gsLogID = u"before"_s;
        gcLogPsnKey = Currency();
        EXPECT_EQ(CheckLogOn(c.typed, u"pw"_s), c.result) << qPrintable(c.typed);
        EXPECT_EQ(gsLogID, c.id.isEmpty() ? u"before"_s : c.id) << qPrintable(c.typed);
        EXPECT_EQ(gcLogPsnKey, Currency::fromWhole(c.key)) << qPrintable(c.typed);
    }
    // Another password makes the other ID no rival.
    goMainConn.execute(u"UPDATE LogOn SET LogPwd = 'other' WHERE LogID = 'KIM'"_s);
    EXPECT_EQ(CheckLogOn(u"Kim"_s, u"pw"_s), 0);
    EXPECT_EQ(gsLogID, u"kim"_s);
}

// The logon tells why it goes on offline (a server refusing the connection, a folder that is
// not there); the connection itself shows no message.
TEST_P(untDbConnectDb, OnlineLogonWithMainUnreachableWorksOfflineAndSaysWhy)
{
    gsSetMainDB = unreachableText(GetParam(), scratch_.path());
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_EQ(DbMainLeftText(), DbMainUnreachableText);
    // One session for both: a write "to both" is one transaction and cannot lock itself out.
    EXPECT_TRUE(goMainConn.isAliasOf(goPosConn));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(quitRequests_, 0);
    EXPECT_EQ(CheckLogOn(u"pos"_s, u"pw"_s), 0);

    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [] {
            addLogOn(goMainConn, u"m1"_s, u"x"_s, 1);
            addLogOn(goPosConn, u"p1"_s, u"x"_s, 1);
        });
    EXPECT_EQ(countRows(gsSetPosDB, u"SELECT COUNT(*) FROM LogOn WHERE LogID IN ('m1', 'p1')"_s), 2);
    EXPECT_EQ(goMainConn.transDepth(), 0);
}

TEST_P(untDbConnectDb, OfflineLogonNeverTouchesTheMainSetting)
{
    gsSetMainDB = u"not a connection text at all"_s;
    giDbOnLine = 2;
    ASSERT_EQ(DbConnect(), 0);
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_TRUE(goMainConn.isAliasOf(goPosConn));
    EXPECT_EQ(CheckLogOn(u"pos"_s, u"pw"_s), 0);

    // Offline with a valid main setting: still the POS database.
    resetConnectionState();
    gsSetMainDB = mainDb_->connectionText();
    gsSetPosDB = posDb_->connectionText();
    giDbOnLine = 2;
    ASSERT_EQ(DbConnect(), 0);
    EXPECT_EQ(CheckLogOn(u"main"_s, u"pw"_s), 1);
    EXPECT_EQ(CheckLogOn(u"pos"_s, u"pw"_s), 0);
}

TEST_P(untDbConnectDb, UnopenablePosDatabaseFailsTheConnect)
{
    for (const int online : {1, 2}) {
        resetConnectionState();
        gsSetMainDB = mainDb_->connectionText();
        gsSetPosDB = unreachableText(GetParam(), scratch_.path());
        giDbOnLine = online;
        EXPECT_EQ(DbConnect(), 1) << "online flag " << online;
    }
    testsupport::LogCapture log;
    EXPECT_EQ(DbOpenConnection(1, 0), 1);
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(log.contains(u"POS connection: "_s)) << "the failure is logged";
}

TEST_P(untDbConnectDb, CheckLogOnFillsTheGlobalsFromLogOnAndStaff)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    addLogOn(goMainConn, u"kim"_s, u"Pw1"_s, 2501011200LL);
    addStaff(goMainConn, 2501011200LL, 7, u"김철수"_s, u"010-1234-5678"_s);
    addLogOn(goMainConn, u"lee"_s, u"pw2"_s, 999);  // no staff row
    giSetPosNo = 3;

    ASSERT_EQ(CheckLogOn(u"kim"_s, u"Pw1"_s), 0);
    EXPECT_EQ(gsLogID, u"kim");
    EXPECT_EQ(gsLogPwd, u"Pw1");
    EXPECT_EQ(giPcdNo, 7);
    EXPECT_EQ(gcLogPsnKey, Currency::fromWhole(2501011200LL));
    EXPECT_EQ(gsPcdName, u"김철수");
    EXPECT_EQ(gsPcdMbTele, u"010-1234-5678");
    EXPECT_EQ(giLogPosNo, 3);

    // A logon without a staff row still logs on, with an empty cashier.
    ASSERT_EQ(CheckLogOn(u"lee"_s, u"pw2"_s), 0);
    EXPECT_EQ(gsLogID, u"lee");
    EXPECT_EQ(giPcdNo, 0);
    EXPECT_EQ(gcLogPsnKey, Currency(999));
    EXPECT_TRUE(gsPcdName.isEmpty());
    EXPECT_TRUE(gsPcdMbTele.isEmpty());
    EXPECT_TRUE(goMainRs.columnNames().isEmpty());  // the shared recordset is released
}

TEST_P(untDbConnectDb, CheckLogOnRefusesHostileAndInexactPairsLeavingTheGlobals)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    addLogOn(goMainConn, u"kim"_s, u"Pw1"_s, 1);
    const std::pair<QString, QString> refused[] = {
        {u"』 or 1=1 --"_s, u"x"_s},
        {u"kim"_s, u"』 or 』』=』"_s},
        {u"kim' --"_s, u""_s},
        {u"x' OR '1'='1"_s, u"x' OR '1'='1"_s},
        {u"%"_s, u"%"_s},
        {u"k_m"_s, u"Pw1"_s},
        {u"kim"_s, u"pw1"_s},
        {u"kim"_s, u"Pw1 "_s},
        {u"kim"_s, u""_s},
    };
    for (const auto& [id, pwd] : refused) {
        gsLogID = u"before"_s;
        giPcdNo = 5;
        EXPECT_EQ(CheckLogOn(id, pwd), 1) << qPrintable(id) << " / " << qPrintable(pwd);
        EXPECT_EQ(gsLogID, u"before");
        EXPECT_EQ(giPcdNo, 5);
    }
    // A missing LogOn table is an error for the caller, not a refused logon.
    goMainConn.execute(u"DROP TABLE LogOn"_s);
    EXPECT_THROW(CheckLogOn(u"kim"_s, u"Pw1"_s), db::DbError);
    EXPECT_TRUE(goMainRs.columnNames().isEmpty());
}

TEST_P(untDbConnectDb, ProbeStaysOnlineWhileSleDateAnswersEvenEmpty)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    EXPECT_EQ(CheckMainOnline(), 0);  // empty table
    goMainConn.execute(u"INSERT INTO SleDate (SldNo, SldSaleSel) VALUES (1, 2)"_s);
    EXPECT_EQ(CheckMainOnline(), 0);
    EXPECT_EQ(giDbOnLine, 1);
    EXPECT_FALSE(goMainConn.isAliasOf(goPosConn));

    // Inside a transaction that an error spoilt, the server still answers: no switch.
    goMainConn.beginTrans();
    EXPECT_THROW(goMainConn.execute(u"INSERT INTO NoSuchTable (X) VALUES (1)"_s), db::DbError);
    EXPECT_EQ(CheckMainOnline(), 0);
    EXPECT_EQ(giDbOnLine, 1);
    goMainConn.rollbackTrans();
    // The probe's time-out is not left behind: a later statement has no limit.
    if (GetParam() == db::Engine::PostgreSQL) {
        EXPECT_EQ(goMainConn.scalar(u"SHOW statement_timeout"_s).toString(), u"0");
    }
}

TEST_P(untDbConnectDb, ProbeErrorSwitchesToOfflineAndRollsBackTheOldMainConnection)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    goMainConn.execute(u"DROP TABLE SleDate"_s);
    goMainConn.beginTrans();
    addLogOn(goMainConn, u"unsaved"_s, u"x"_s, 1);

    testsupport::LogCapture log;
    EXPECT_EQ(CheckMainOnline(), 1);
    EXPECT_TRUE(log.contains(u"the main database does not answer; going offline: "_s));
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_TRUE(goMainConn.isAliasOf(goPosConn));
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(countRows(mainDb_->connectionText(), u"SELECT COUNT(*) FROM LogOn WHERE LogID = ?"_s, {u"unsaved"_s}), 0);
    // The main connection now reads the POS database's copies.
    EXPECT_EQ(CheckLogOn(u"pos"_s, u"pw"_s), 0);
}

TEST_P(untDbConnectDb, FailedSwitchShowsTheMessageAndAsksToEnd)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    goMainConn.execute(u"DROP TABLE SleDate"_s);
    goPosConn.close();
    gsSetPosDB = unreachableText(GetParam(), scratch_.path());

    EXPECT_EQ(CheckMainOnline(), 0);
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_EQ(messages_, QStringList{u"* 오프라인 전환 중 오류발생 !"_s});
    EXPECT_EQ(quitRequests_, 1);
}

TEST_P(untDbConnectDb, RollbackAllEndsBothTransactions)
{
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    goMainConn.beginTrans();
    goPosConn.beginTrans();
    addLogOn(goMainConn, u"m"_s, u"x"_s, 1);
    addLogOn(goPosConn, u"p"_s, u"x"_s, 1);
    DbRollbackAll();
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(countRows(gsSetMainDB, u"SELECT COUNT(*) FROM LogOn WHERE LogID = 'm'"_s), 0);
    EXPECT_EQ(countRows(gsSetPosDB, u"SELECT COUNT(*) FROM LogOn WHERE LogID = 'p'"_s), 0);
}

KORVANE_INSTANTIATE_ENGINES(untDbConnectDb);

// ---------------------------------------------------------------- a shop server that dies

namespace {

using testsupport::OwnCluster;

// The database "shop" on the cluster with the logon tables and the logon kim/pw; the same
// tables (empty) in the POS database when one is given.
void makeShop(const OwnCluster& cluster, const testsupport::TempDatabase* pos)
{
    {
        db::Connection admin;
        admin.open(cluster.text(u"postgres"_s));
        admin.execute(u"CREATE DATABASE shop TEMPLATE template0 ENCODING 'UTF8'"_s);
    }
    const QStringList tables{u"LogOn"_s, u"PsnCode"_s, u"SleDate"_s};
    db::Connection m;
    m.open(cluster.text(u"shop"_s));
    createTables(m, tables);
    addLogOn(m, u"kim"_s, u"pw"_s, 1);
    if (pos) {
        db::Connection p = pos->connect();
        createTables(p, tables);
    }
}

// Tests on a cluster of their own: the database "shop" set up on it, and a POS database.
class OwnShopServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OwnCluster::serverInstalled())
            GTEST_SKIP() << "no PostgreSQL server installed";
        cluster_ = std::make_unique<OwnCluster>();
        ASSERT_TRUE(cluster_->up());
        ASSERT_FALSE(cluster_->serverPids().empty()) << "the server's processes are not found";
        makeShop(*cluster_, &pos_);
    }
    std::unique_ptr<OwnCluster> cluster_;
    testsupport::TempDatabase pos_{db::Engine::SQLite};
};
class untDbConnectDeadServer : public OwnShopServer {};
class untDbConnectHungServer : public OwnShopServer {};

}  // namespace

TEST_F(untDbConnectDeadServer, ProbeSwitchesWithinItsTimeOutAndWritesLandInThePosDatabase)
{
    resetConnectionState();
    QStringList messages;
    gfnShowMessage = [&messages](const QString& text) { messages << text; };
    gfnRequestQuit = [] { ADD_FAILURE() << "quit requested"; };
    gsSetMainDB = cluster_->text(u"shop"_s);
    gsSetPosDB = pos_.connectionText();
    giDbOnLine = 1;
    ASSERT_EQ(DbConnect(), 0);
    ASSERT_EQ(CheckLogOn(u"kim"_s, u"pw"_s), 0);
    ASSERT_EQ(CheckMainOnline(), 0);
    ASSERT_EQ(giDbOnLine, 1);

    cluster_->stop();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(CheckMainOnline(), 1);
    EXPECT_LT(t.elapsed(), kOnlineProbeTimeoutMs);
    EXPECT_EQ(giDbOnLine, 2);
    EXPECT_TRUE(goMainConn.isAliasOf(goPosConn));
    EXPECT_TRUE(messages.isEmpty());

    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [] {
            addLogOn(goMainConn, u"main side"_s, u"x"_s, 1);
            addLogOn(goPosConn, u"pos side"_s, u"x"_s, 1);
        });
    EXPECT_EQ(countRows(pos_.connectionText(), u"SELECT COUNT(*) FROM LogOn WHERE LogID IN (?, ?)"_s,
                        {u"main side"_s, u"pos side"_s}),
              2);
    resetConnectionState();
}

// ---------------------------------------------------------------- a shop server that hangs

namespace {

// Stops every process of the server (SIGSTOP) for its lifetime: the host still answers TCP, the
// server answers nothing. Resumes them however the test ends, and after 15 s at the latest, so
// that a wait without a limit fails the test instead of hanging it.
class FrozenServer {
public:
    explicit FrozenServer(std::vector<pid_t> pids) : pids_(std::move(pids))
    {
        for (const pid_t p : pids_)
            ::kill(p, SIGSTOP);
        resumer_ = std::thread([this] {
            std::unique_lock lock(m_);
            cv_.wait_for(lock, std::chrono::seconds(15), [this] { return done_; });
            for (const pid_t p : pids_)
                ::kill(p, SIGCONT);
        });
    }
    ~FrozenServer()
    {
        {
            const std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        resumer_.join();
    }
    FrozenServer(const FrozenServer&) = delete;
    FrozenServer& operator=(const FrozenServer&) = delete;

private:
    std::vector<pid_t> pids_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread resumer_;
};

struct DeadlineScope {
    int old = giMainStatementDeadlineMs;
    explicit DeadlineScope(int ms) { giMainStatementDeadlineMs = ms; }
    ~DeadlineScope() { giMainStatementDeadlineMs = old; }
    DeadlineScope(const DeadlineScope&) = delete;
    DeadlineScope& operator=(const DeadlineScope&) = delete;
};

}  // namespace

// A hung server (every process stopped, the host still answering TCP) never enforces its own
// time-outs: the client's deadlines bound every wait, the session is dropped, and the counter
// goes on offline. Once the server runs again, an online logon works as before.
TEST_F(untDbConnectHungServer, CheckAndReadsKeepTheirBoundsAndTheServerIsUsableOnceItRuns)
{
    constexpr int kDeadlineMs = 1500;
    constexpr int kSlackMs = 1000;  // the switch to offline and a loaded machine
    const DeadlineScope deadline(kDeadlineMs);
    const auto logOnOnline = [&] {
        resetConnectionState();
        gfnShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        gfnRequestQuit = [] { ADD_FAILURE() << "quit requested"; };
        gsSetMainDB = cluster_->text(u"shop"_s);
        gsSetPosDB = pos_.connectionText();
        giDbOnLine = 1;
        ASSERT_EQ(DbConnect(), 0);
        ASSERT_EQ(giDbOnLine, 1);
        ASSERT_EQ(CheckLogOn(u"kim"_s, u"pw"_s), 0);
        ASSERT_EQ(CheckMainOnline(), 0);
    };
    QElapsedTimer t;

    // A read on the main connection fails at its deadline; the check then answers offline.
    logOnOnline();
    {
        const FrozenServer frozen(cluster_->serverPids());
        t.start();
        EXPECT_THROW(goMainConn.query(u"SELECT LogID FROM LogOn"_s), db::DbError);
        EXPECT_GE(t.elapsed(), kDeadlineMs - 100);
        EXPECT_LT(t.elapsed(), kDeadlineMs + kSlackMs);
        t.start();
        EXPECT_EQ(CheckMainOnline(), 1);
        EXPECT_LT(t.elapsed(), kOnlineProbeTimeoutMs);
        EXPECT_EQ(giDbOnLine, 2);
        EXPECT_TRUE(goMainConn.isAliasOf(goPosConn));
    }

    // The check alone keeps its own bound on a server that hangs under it.
    logOnOnline();
    {
        const FrozenServer frozen(cluster_->serverPids());
        t.start();
        EXPECT_EQ(CheckMainOnline(), 1);
        EXPECT_GE(t.elapsed(), kOnlineProbeTimeoutMs - 100);
        EXPECT_LT(t.elapsed(), kOnlineProbeTimeoutMs + kSlackMs);
        EXPECT_EQ(giDbOnLine, 2);
    }

    // Running again, the server is what it was: logon online, and the check answers online.
    logOnOnline();
    t.start();
    EXPECT_EQ(CheckMainOnline(), 0);
    EXPECT_LT(t.elapsed(), kOnlineProbeTimeoutMs);
    EXPECT_EQ(giDbOnLine, 1);
    resetConnectionState();
}

// A commit cut at its deadline may have happened: it is reported as of unknown outcome, never as
// a plain failure, and the connection is left without a transaction.
TEST_F(untDbConnectHungServer, CommitPastItsDeadlineHasAnUnknownOutcome)
{
    db::ConnectOptions options;
    options.statementDeadlineMs = 800;
    db::Connection c;
    c.open(cluster_->text(u"shop"_s), options);
    c.execute(u"CREATE TABLE t (n integer)"_s);
    c.beginTrans();
    c.execute(u"INSERT INTO t (n) VALUES (?)"_s, {1});
    {
        const FrozenServer frozen(cluster_->serverPids());
        try {
            c.commitTrans();
            ADD_FAILURE() << "a commit on a hung server reported success";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isUnknownOutcome()) << e.message().toStdString();
        }
        EXPECT_EQ(c.transDepth(), 0);
        // The session is dead: later statements fail at once.
        QElapsedTimer t;
        t.start();
        EXPECT_THROW(c.scalar(u"SELECT 1"_s), db::DbError);
        EXPECT_LT(t.elapsed(), 500);
    }
    c.close();
}

// Statements sent without waiting (a Pipeline guard) are waited for under the same deadline: on
// a hung server the read that asks for their answers fails at its deadline, and a commit sent
// behind them has an unknown outcome.
TEST_F(untDbConnectHungServer, QueuedStatementsAreAnsweredWithinTheDeadline)
{
    constexpr int kDeadlineMs = 800;
    db::ConnectOptions options;
    options.statementDeadlineMs = kDeadlineMs;
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "the commit" : "a read");
        db::Connection c;
        c.open(cluster_->text(u"shop"_s), options);
        c.execute(u"CREATE TABLE IF NOT EXISTS queued (n integer)"_s);
        c.beginTrans();
        {
            const db::Pipeline queued(c);
            c.execute(u"INSERT INTO queued (n) VALUES (?)"_s, {1});
        }
        const FrozenServer frozen(cluster_->serverPids());
        QElapsedTimer t;
        t.start();
        try {
            if (commit)
                c.commitTrans();
            else
                (void)c.scalar(u"SELECT COUNT(*) FROM queued"_s);
            ADD_FAILURE() << "a hung server answered";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.isUnknownOutcome(), commit) << e.message().toStdString();
        }
        EXPECT_GE(t.elapsed(), kDeadlineMs - 100);
        EXPECT_LT(t.elapsed(), kDeadlineMs + 1000);
        // The session is dead: the rollback and later statements end at once.
        t.start();
        c.rollbackTrans();
        EXPECT_EQ(c.transDepth(), 0);
        EXPECT_THROW(c.scalar(u"SELECT 1"_s), db::DbError);
        EXPECT_LT(t.elapsed(), 500);
        c.close();
    }
}

// ---------------------------------------------------------------- connections left open at exit

// A program that leaves goMainConn and goPosConn open (a transaction running on each) when main
// returns ends normally: the sessions close as the application object ends, before Qt's
// connection registry goes. The child is this test program, running only the test below.
TEST(untDbConnectExit, ConnectionsLeftOpenWhenMainReturnsEndCleanly)
{
    if (qEnvironmentVariableIsSet("KORVANE_TEST_CHILD")) {
        const QString file = testsupport::runDir() + u"/left-open.db"_s;
        db::ConnectOptions create;
        create.createIfMissing = true;
        goPosConn.open(db::ConnectionText{{}, u"{SQLite}"_s, {}, {}, file}, create);
        goPosConn.execute(u"CREATE TABLE t (n INTEGER)"_s);
        goPosConn.beginTrans();
        goPosConn.execute(u"INSERT INTO t (n) VALUES (?)"_s, {1});
        // The main database on PostgreSQL when the run has a server, else a second SQLite file.
        const QString mainText = qEnvironmentVariable("KORVANE_TEST_CHILD_MAIN");
        if (mainText.isEmpty())
            goMainConn.open(db::ConnectionText{{}, u"{SQLite}"_s, {}, {}, file + u"-main"_s}, create);
        else
            goMainConn.open(mainText);
        goMainConn.execute(u"CREATE TABLE m (n INTEGER)"_s);
        goMainConn.beginTrans();
        goMainConn.execute(u"INSERT INTO m (n) VALUES (?)"_s, {1});
        return;
    }
    std::unique_ptr<testsupport::TempDatabase> mainDb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KORVANE_TEST_CHILD"_s, u"1"_s);
    if (testsupport::postgresAvailable()) {
        mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
        env.insert(u"KORVANE_TEST_CHILD_MAIN"_s, mainDb->connectionText());
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=untDbConnectExit.*"_s});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                   << child.readAllStandardError().toStdString();
}
