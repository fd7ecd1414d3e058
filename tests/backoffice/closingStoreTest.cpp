// The closing over the databases: the preview of a cashier's day, the commit in both databases
// with faults injected, deposits and the closing-wait list.

#include "backoffice/closingFixture.h"
#include "backoffice/untCoinCalc.h"
#include "backoffice/untDeposit.h"
#include "backoffice/untTemWait.h"
#include "backoffice/untTerminate.h"
#include "foundation/untRegistry.h"
#include "printing/untPrinter_Closing.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <stdexcept>

using closingtest::ClosingDb;

namespace {

class ClosingStore : public ClosingDb {
protected:
    // Cashier 7's day: a plus slip of three cards with a returned line, a voucher slip with
    // points, a credit slip of an earlier day on another counter, a cash return with a cash
    // receipt; cashier 8 has a slip of his own. Seven deposits of 1,000 .. 7,000 won, held
    // slips of both states, and of cashier 8.
    void day()
    {
        addSlip(7, 12, 1, 30000,
                {{QStringLiteral("PctCard1"), 20000},
                 {QStringLiteral("PctCdComNo1"), 26},
                 {QStringLiteral("PctCdComName1"), QStringLiteral("비씨카드")},
                 {QStringLiteral("PctCard2"), 5000},
                 {QStringLiteral("PctCdComNo2"), 1},
                 {QStringLiteral("PctCdComName2"), QStringLiteral("국민카드")},
                 {QStringLiteral("PctCard3"), 5000},
                 {QStringLiteral("PctCdComNo3"), 26},
                 {QStringLiteral("PctCdComName3"), QStringLiteral("비씨카드")}});
        addLine(12, 1, 1, 11, QStringLiteral("우유"), QStringLiteral("1L"), 2, 32000);
        addLine(12, 1, 2, 12, QStringLiteral("과자"), {}, -1, -2000);
        addSlip(7, 12, 2, 20000,
                {{QStringLiteral("PctMoney"), 10000},
                 {QStringLiteral("PctJaSangpum"), 5000},
                 {QStringLiteral("PctTaSangpum"), 3000},
                 {QStringLiteral("PctCstPntToMoney"), 2000}});
        addSlip(
            7, 11, 9, 15000,
            {{QStringLiteral("PctPosNo"), 2}, {QStringLiteral("PctOisang"), 15000}, {QStringLiteral("PctTrsKey"), 41}});
        addSlip(7, 12, 3, -8000, {{QStringLiteral("PctMoney"), -8000}, {QStringLiteral("PctMoneyBillNo"), 4}});
        addLine(12, 3, 1, 12, QStringLiteral("과자"), {}, -4, -8000);
        addSlip(8, 12, 4, 9000, {{QStringLiteral("PctMoney"), 9000}});
        for (int i = 1; i <= 7; ++i)
            SaveDeposit(Currency(1000 * i));
        addHeld(7, 1, 0);
        addHeld(7, 2, 2);
        addHeld(8, 3, 0);
    }
    int openSlips(int psnKey)
    {
        return count(goPosConn, QStringLiteral("PanChitCs"),
                     QStringLiteral("PctSss3 = 0 AND PctPsnKey = %1").arg(psnKey));
    }
    // Nothing of a closing anywhere: no closing rows, every slip, deposit and held slip open.
    void expectNotClosed()
    {
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 0);
        EXPECT_EQ(openSlips(7), 4);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 0")), 7);
        EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 <> 1")), 3);
        EXPECT_TRUE(journal(7).isEmpty());
        EXPECT_TRUE(journal(8).isEmpty());
    }
};

}  // namespace

TEST_P(ClosingStore, PreviewOfTheDay)
{
    day();
    WriteInitGum(Currency(100000));
    CalcTemData();
    const TTemDataCs& t = TemDataCsBuf2;
    EXPECT_EQ(t.GsTemStDate, QStringLiteral("00000000"));
    EXPECT_EQ(t.GiTemCnt, 4);
    EXPECT_EQ(t.GcTemHab, Currency(57000));
    EXPECT_EQ(t.GiTemCardCnt, 3);
    EXPECT_EQ(t.GcTemCard0, Currency(25000));
    EXPECT_EQ(t.GiTemMnsMoneyBillCnt, 1);
    EXPECT_EQ(t.GcTemMnyInGum, Currency(-8000));  // 10,000 - 5,000 - 3,000 - 2,000 - 8,000
    EXPECT_EQ(t.GcTemMnyDpsGum, Currency(28000));
    EXPECT_EQ(t.GcTemMnyDps1Gum, Currency(1000));
    EXPECT_EQ(t.GcTemMnyDps5Gum, Currency(5000));
    EXPECT_EQ(t.GoTemMnyDps5ChtNo, 5);
    EXPECT_EQ(t.GcTemMnyDpsxGum, Currency(13000));
    EXPECT_EQ(t.GcTemMnyInitGum, Currency(100000));
    EXPECT_EQ(t.GcTemMnyNowGum, Currency(64000));
    EXPECT_EQ(t.GsTemText2, QStringLiteral("000012:한빛상사              ") + QStringLiteral("       15,000"));
    EXPECT_TRUE(t.GsTemText1.isEmpty());  // the card and returns texts come with the commit
    ASSERT_EQ(gTemCards.size(), 2u);
    EXPECT_EQ(gTemCards.begin()->first.first, 1);
    WriteInitGum(Currency());
}

TEST_P(ClosingStore, CommitClosesEverythingOnceInBothDatabases)
{
    goOnline();
    day();
    testsupport::addRow(goMainConn, QStringLiteral("TemChit"),
                        {{QStringLiteral("WctYear"), 2026},
                         {QStringLiteral("WctMon"), 12},
                         {QStringLiteral("WctDay"), 12},
                         {QStringLiteral("WctDate"), QStringLiteral("20261212")},
                         {QStringLiteral("WctChtNo"), 3},
                         {QStringLiteral("WctPosNo"), 1},
                         {QStringLiteral("WctPsnKey"), 8}});
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);

    const db::Recordset pos = goPosConn.query(QStringLiteral("SELECT TemChtNo, TemHab, TemText1, TemText3, TemDate "
                                                             "FROM TemDataCs"));
    ASSERT_EQ(pos.RecordCount(), 1);
    EXPECT_EQ(db::fieldInt(pos.rows()[0][0]), 1);
    EXPECT_EQ(db::fieldMoney(pos.rows()[0][1]), Currency(57000));
    EXPECT_TRUE(db::fieldText(pos.rows()[0][2]).contains(QStringLiteral("비 씨 카 드 :       2     25,000")));
    EXPECT_EQ(db::fieldText(pos.rows()[0][3]), QStringLiteral("과자                         -5    -10,000"));
    EXPECT_EQ(db::fieldText(pos.rows()[0][4]), QStringLiteral("20261212"));
    EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT TemHab FROM TemData"))), Currency(57000));
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);

    EXPECT_EQ(openSlips(7), 0);
    EXPECT_EQ(openSlips(8), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 0")), 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 1")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 0 AND WctPsnKey = 8")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemChit")), 0);  // every held copy of this counter
    EXPECT_EQ(journal(7),
              (QStringList{QStringLiteral("대기삭제(정산),,,,;1,501,1,1500,1500;2,502,2,1500,3000;"),
                           QStringLiteral("대기삭제(정산-오류),,,,;1,501,1,1500,1500;2,502,2,1500,3000;")}));
    EXPECT_EQ(journal(8), QStringList{QStringLiteral("정산금액:57000")});
    EXPECT_EQ(journal(905).size(), 7);
    EXPECT_TRUE(printedText().contains(QStringLiteral("[영업 마감 정산 내역]")));

    // Nothing is left to close: a second commit is refused and stores nothing.
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GsTemStDate, QStringLiteral("20261212"));
    EXPECT_EQ(CommitClosing(), ClosingResult::NothingToClose);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
}

// An error at any step of the store rolls both databases back; the closing then counts as not
// done, and the same preview can be committed afterwards, once.
TEST_P(ClosingStore, InjectedErrorRollsBackBoth)
{
    goOnline();
    day();
    CalcTemData();
    for (const char* at : {"TemDataCs", "TemData", "CloseChitCs", "DeleteWatChits", "DeleteTemChit"}) {
        SCOPED_TRACE(at);
        gClosingHooks.afterStep = [&](const QString& step) {
            if (step == QString::fromLatin1(at))
                throw std::runtime_error("injected");
        };
        EXPECT_THROW(CommitClosing(), std::runtime_error);
        EXPECT_EQ(goMainConn.transDepth(), 0);
        EXPECT_EQ(goPosConn.transDepth(), 0);
        expectNotClosed();
    }
    gClosingHooks = {};
    // A database error of the main database (its held-slip table gone) likewise.
    goMainConn.execute(QStringLiteral("DROP TABLE TemChit"));
    EXPECT_THROW(CommitClosing(), db::DbError);
    expectNotClosed();
    CreateTable(goMainConn, *FindTableDef(QStringLiteral("TemChit")));

    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(journal(7).size(), 2);
    EXPECT_EQ(journal(8).size(), 1);
    // The texts were appended once, not once per attempt.
    const QString cards = db::fieldText(goPosConn.scalar(QStringLiteral("SELECT TemText1 FROM TemDataCs")));
    EXPECT_EQ(cards.count(QStringLiteral("카 드 합 계")), 1);
}

// A commit that reached the main database and not the POS database (a kill between the two
// commits): redone, the closing is not written to the main database a second time.
TEST_P(ClosingStore, RedoAfterTheMainCommitOnly)
{
    goOnline();
    day();
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    // Back to the POS database as it was before the commit.
    goPosConn.execute(QStringLiteral("DELETE FROM TemDataCs"));
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctSss3 = 0"));
    goPosConn.execute(QStringLiteral("UPDATE TemDepsCs SET TmdSss3 = 0"));
    gsWorkTime = QStringLiteral("184500");

    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(openSlips(7), 0);
}

// Offline the main connection is the POS database: the closing lands there in both tables, and
// no held copies are deleted (the POS database has none). Numbers count over all cashiers.
TEST_P(ClosingStore, OfflineAndNumberedPerDay)
{
    day();
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    gcLogPsnKey = Currency(8);
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT TemPsnKey, TemChtNo FROM TemDataCs ORDER BY TemChtNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(db::fieldInt(rs.rows()[0][0]), 7);
    EXPECT_EQ(db::fieldInt(rs.rows()[1][1]), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 2);
    EXPECT_EQ(journal(8).size(), 2);
}

// A counter killed half way through the store (the process ends at once, both transactions
// open) leaves no closing anywhere and every slip, deposit and held slip open; the closing
// redone afterwards lands in both databases once.
TEST_P(ClosingStore, KilledHalfWayThenRedone)
{
    goOnline();
    day();
    QTemporaryDir pgDir;
    ASSERT_TRUE(pgDir.isValid());
    // The counter uses this run's cluster rather than starting one of its own.
    if (testsupport::postgresAvailable()) {
        QFile env(pgDir.filePath(QStringLiteral("env")));
        ASSERT_TRUE(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("PGHOST=%1\nPGPORT=%2\n")
                      .arg(testsupport::postgresHost())
                      .arg(testsupport::postgresPort())
                      .toUtf8());
    }
    for (const char* at : {"TemData", "DeleteTemChit"}) {
        SCOPED_TRACE(at);
        QProcess counter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_TEST_PG_DIR"), pgDir.path());
        env.insert(QStringLiteral("KORVANE_CLOSING_POS"), posDb_->connectionText());
        env.insert(QStringLiteral("KORVANE_CLOSING_MAIN"), mainDb_->connectionText());
        env.insert(QStringLiteral("KORVANE_CLOSING_KILL_AT"), QString::fromLatin1(at));
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::MergedChannels);
        counter.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=ClosingKillWorker.DISABLED_CommitUntilKilled")});
        ASSERT_TRUE(counter.waitForFinished(60000));
        EXPECT_EQ(counter.exitStatus(), QProcess::CrashExit) << counter.readAll().toStdString();
        expectNotClosed();
    }
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(openSlips(7), 0);
    EXPECT_EQ(journal(8).size(), 1);
}

// The counter of KilledHalfWayThenRedone: closes cashier 7's day on the two databases it is
// given and ends itself (SIGKILL) after the store step named.
TEST(ClosingKillWorker, DISABLED_CommitUntilKilled)
{
    goPosConn.open(qEnvironmentVariable("KORVANE_CLOSING_POS"));
    goMainConn.open(qEnvironmentVariable("KORVANE_CLOSING_MAIN"));
    giDbOnLine = 1;
    giSetPosNo = 1;
    gcLogPsnKey = Currency(7);
    giSetVan = 1;
    gsWorkDate = QStringLiteral("20261212");
    gsWorkTime = QStringLiteral("183000");
    giWorkYear = 2026;
    giWorkMon = 12;
    giWorkDay = 12;
    const QString killAt = qEnvironmentVariable("KORVANE_CLOSING_KILL_AT");
    CalcTemData();

    gClosingHooks.afterStep = [&](const QString& step) {
        if (step == killAt)
            std::raise(SIGKILL);
    };
    CommitClosing();
    FAIL() << "not killed";
}

TEST_P(ClosingStore, ReportOfTheStoredClosing)
{
    day();
    WriteInitGum(Currency(100000));
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    WriteInitGum(Currency());
    // The returns list and the note and coin table, as the closing window stores them.
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn5"), QStringLiteral("1"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn9"), QStringLiteral("1"));
    WriteCoinSets({Currency(1), {}, Currency(5), {}, Currency(12), Currency(3), {}, {}, Currency(7)});
    const escpos::Result r = escpos::decode(PrnTextToBytes(PrnCloseReportText(0)));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString golden = testsupport::sourcePath(QStringLiteral("tests/backoffice/closing_report.golden.txt"));
    const QString text = escpos::render(r);
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn5"), QStringLiteral("0"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn9"), QStringLiteral("0"));
    WriteCoinSets({});
    if (qEnvironmentVariableIsSet("KORVANE_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return;
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

TEST_P(ClosingStore, DepositsStoredAndJournalledTogether)
{
    SaveDeposit(Currency(-5000));
    const std::vector<DepositRow> rows = ReadDepositList();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gum, Currency(-5000));
    EXPECT_EQ(rows[0].chtNo, 1);
    EXPECT_EQ(rows[0].psnName, QStringLiteral("김계산"));
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:-5000")});

    // An earlier day's open deposit is listed; a closed one is not.
    add(QStringLiteral("TemDepsCs"), {{QStringLiteral("TmdYear"), 2026},
                                      {QStringLiteral("TmdMon"), 11},
                                      {QStringLiteral("TmdDay"), 30},
                                      {QStringLiteral("TmdDate"), QStringLiteral("20261130")},
                                      {QStringLiteral("TmdChtNo"), 1},
                                      {QStringLiteral("TmdPsnKey"), 7},
                                      {QStringLiteral("TmdSss3"), 0},
                                      {QStringLiteral("TmdGum"), 3000}});
    add(QStringLiteral("TemDepsCs"), {{QStringLiteral("TmdYear"), 2026},
                                      {QStringLiteral("TmdMon"), 11},
                                      {QStringLiteral("TmdDay"), 30},
                                      {QStringLiteral("TmdDate"), QStringLiteral("20261130")},
                                      {QStringLiteral("TmdChtNo"), 2},
                                      {QStringLiteral("TmdPsnKey"), 7},
                                      {QStringLiteral("TmdSss3"), 1},
                                      {QStringLiteral("TmdGum"), 4000}});
    ASSERT_EQ(ReadDepositList().size(), 2u);
    EXPECT_EQ(ReadDepositList()[0].gum, Currency(3000));

    // Without a work date nothing is stored, and nothing journalled.
    giWorkDay = 0;
    EXPECT_THROW(SaveDeposit(Currency(1000)), db::DbError);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 3);
    EXPECT_EQ(journal(905).size(), 1);
}

TEST(ClosingDeposit, PasswordAcceptedAsTypedOrAsThePromptHandsItOn)
{
    const struct {
        const char* typed;
        const char* stored;
        bool ok;
    } cases[] = {{"abc", "abc", true},   {"abc", "ABC", false}, {"it's", "it's", true}, {"it's", "it`s", true},
                 {"\"x\"", "`x`", true}, {"", "abc", false},    {"abc ", "abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DepositPasswordMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.ok)
            << c.typed << " / " << c.stored;
    EXPECT_EQ(PassWordSafe(QStringLiteral("a'b\"c")), QStringLiteral("a`b`c"));
}

TEST_P(ClosingStore, DepositPasswordReadFromTheShopSettings)
{
    EXPECT_TRUE(ReadDepositPassword().isEmpty());
    SetRegChar(QStringLiteral("PosDepositPass"), QStringLiteral("1234"), 0);
    EXPECT_EQ(ReadDepositPassword(), QStringLiteral("1234"));
}

TEST_P(ClosingStore, WaitListPerCashier)
{
    EXPECT_TRUE(ReadTemWait().empty());
    day();
    addSlip(99, 12, 5, 700);                                    // a cashier without a staff row
    addSlip(7, 10, 6, 1000, {{QStringLiteral("PctSss3"), 1}});  // closed
    const std::vector<TemWaitRow> rows = ReadTemWait();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].psnNo, 0);
    EXPECT_TRUE(rows[0].psnName.isEmpty());
    EXPECT_EQ(rows[1].psnName, QStringLiteral("김계산"));
    EXPECT_EQ(rows[1].logIds, QStringLiteral("kim,kim2"));  // one row for two log-on IDs
    EXPECT_EQ(rows[1].count, 4);
    EXPECT_EQ(rows[1].sums[0], Currency(57000));
    EXPECT_EQ(rows[1].sums[5], Currency(-8000));  // returns
    EXPECT_EQ(rows[1].sums[6], Currency(-8000));  // cash with a receipt
    EXPECT_EQ(rows[2].logIds, QStringLiteral("lee"));
    const TemWaitRow total = TemWaitTotals(rows);
    EXPECT_EQ(total.count, 6);
    EXPECT_EQ(total.sums[0], Currency(57000 + 9000 + 700));
    EXPECT_EQ(total.sums[1], Currency(10000 - 8000 + 9000));
}

KORVANE_INSTANTIATE_ENGINES(ClosingStore);
