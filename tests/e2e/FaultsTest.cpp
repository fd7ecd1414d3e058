// Faults around the whole program: a card agent that refuses, answers late, never answers,
// answers garbage or drops the line; a receipt printer device that is missing; a scanner sending
// noise; a settings file full of garbage; a main database server that hangs. Each behaves as the
// counter promises (the agent's result code and message, a silent and logged printer, noise
// buffered and capped, defaults, offline within the bound), loses nothing and never hangs.

#include "e2e/DemoShopTest.h"
#include "e2e/ProgramDriver.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

class Faults : public e2e::DemoShopTest {
protected:
    qint64 mainCount(const QString& sql) const
    {
        db::Connection m = shop->main();
        return e2e::count(m, sql);
    }
    qint64 posCount(const QString& sql) const
    {
        db::Connection pos = shop->pos();
        return e2e::count(pos, sql);
    }
};

struct AgentFault {
    const char* mode;
    const char* arg;
    bool approves;
    const char* shows;  // a text one of the card window's answer lines shows ("" any)
};

class AgentFaults
    : public Faults
    , public ::testing::WithParamInterface<AgentFault> {};

TEST_P(AgentFaults, TheCardWindowSaysWhatHappenedAndTheSaleIsPaidOnce)
{
    const AgentFault f = GetParam();
    QStringList args{u"kis"_s, QString::fromLatin1(f.mode)};
    if (*f.arg != 0)
        args << QString::fromLatin1(f.arg);
    e2e::AgentPeer agent(args);
    ASSERT_GT(agent.port(), 0);
    ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(agent.port()), u"Agents"_s));
    ASSERT_TRUE(shop->setSetting(u"giSetVan"_s, u"10"_s));
    Program p(*shop);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(cashier::logOn(p));
    ASSERT_TRUE(cashier::key(p, {codes.at(0)}));
    p.key(u"Space"_s);
    ASSERT_TRUE(p.waitModal(u"TCashFrm"_s));
    ASSERT_TRUE(p.pressUntilFocus(u"F2"_s, u"KibCardTxt"_s));
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitModal(u"TCardFrm"_s) && p.waitFocus(u"CardGbnTxt"_s));
    const auto answer = [&] {
        QString all;
        for (const char* name : {"CardCheckCodeLbl", "CardCheckMsg1Lbl", "CardCheckMsg2Lbl"})
            all += p.read(u"CardFrm/"_s + QString::fromLatin1(name)).value_or(QString()) + u' ';
        return all.trimmed();
    };
    const QString before = answer();
    p.key(u"Return"_s);  // the request goes to the agent
    // Every agent wait is bounded (the longest, a silent agent, about 100 s; the screen does not
    // answer while the job waits): then the sale goes on, or the card window shows the answer, or
    // what is known of it.
    ASSERT_TRUE(p.waitFor([&] { return !agent.requests().isEmpty(); }, 30000));
    // The card window's answer lines show "?" while the job runs, then the answer.
    ASSERT_TRUE(p.waitFor(
        [&] {
            const QString m = p.modal();
            if (m == u"TPrintOnOffFrm")
                return true;
            QString now = m == u"TCardFrm" ? answer() : QString();
            return now != before && !now.remove(u'?').trimmed().isEmpty();
        },
        150000));
    if (f.approves) {
        ASSERT_TRUE(p.waitModal(u"TPrintOnOffFrm"_s, 30000)) << answer().toStdString();
        p.key(u"PgUp"_s);
        ASSERT_TRUE(p.waitFor([&] { return p.modal().isEmpty(); }));
    } else {
        ASSERT_EQ(p.modal(), u"TCardFrm"_s);
        EXPECT_NE(answer(), before);
        EXPECT_TRUE(answer().contains(QString::fromUtf8(f.shows))) << answer().toStdString();
        p.key(u"Esc"_s);  // the card is given up; the sale is paid in cash
        ASSERT_TRUE(p.waitModal(u"TCashFrm"_s));
        ASSERT_TRUE(p.pressUntilFocus(u"F1"_s, u"KibRecvTxt"_s));
        ASSERT_TRUE(cashier::finishInCash(p));
    }
    EXPECT_EQ(mainCount(u"SELECT COUNT(*) FROM PanChit"_s), 1);
    // Paid by the card it approved, else wholly in cash.
    const qint64 total = mainCount(u"SELECT CAST(PctHab AS INTEGER) FROM PanChit"_s);
    EXPECT_EQ(mainCount(u"SELECT CAST(PctCard AS INTEGER) FROM PanChit"_s), f.approves ? total : 0);
    EXPECT_EQ(mainCount(u"SELECT CAST(PctMoney AS INTEGER) FROM PanChit"_s), f.approves ? 0 : total);
    EXPECT_EQ(posCount(u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);
    EXPECT_GE(agent.requests().size(), 1);
    ASSERT_TRUE(cashier::exitProgram(p));
}

const AgentFault kAgentFaults[] = {
    {"refuse", "", false, "한도초과"},  {"delay", "3000", true, ""},     {"silent", "", false, "확인불가"},
    {"garbage", "", false, "확인불가"}, {"drop", "", false, "확인불가"},
};

std::string agentCaseName(const ::testing::TestParamInfo<AgentFault>& i) { return std::string(i.param.mode); }

INSTANTIATE_TEST_SUITE_P(Agent, AgentFaults, ::testing::ValuesIn(kAgentFaults), agentCaseName);

TEST_F(Faults, AMissingPrinterDeviceIsSilentAndLoggedAndTheSaleIsKept)
{
    ASSERT_TRUE(shop->setSetting(u"LPT1"_s, shop->dir() + u"/no-such-folder/receipt.prn"_s, u"Devices"_s));
    Program p(*shop);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(cashier::logOn(p));
    ASSERT_TRUE(cashier::key(p, {codes.at(0)}));
    ASSERT_TRUE(cashier::payCash(p));  // no message waits for the cashier
    EXPECT_EQ(mainCount(u"SELECT COUNT(*) FROM PanChit"_s), 1);
    ASSERT_TRUE(cashier::exitProgram(p));
    EXPECT_TRUE(p.output().contains(u"receipt printer port"_s));
}

TEST_F(Faults, ScannerNoiseIsCappedAndTheNextCodeStillScans)
{
    Program p(*shop);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(cashier::logOn(p));
    QByteArray noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(0x21 + QRandomGenerator::global()->bounded(0x5e));  // no line end
    ASSERT_TRUE(shop->scan(noise));
    ASSERT_TRUE(shop->scan(QByteArray("\r")));
    EXPECT_FALSE(p.state().isEmpty());  // still answering
    p.waitFor([&] { return !p.modal().isEmpty(); }, 3000);
    while (!p.modal().isEmpty() && p.running())  // the unknown code's message, if one came
        p.key(u"Return"_s);
    ASSERT_TRUE(cashier::scan(p, *shop, {codes.at(0)}));
    ASSERT_TRUE(cashier::payCash(p));
    EXPECT_EQ(mainCount(u"SELECT COUNT(*) FROM PanGods"_s), 1);
    ASSERT_TRUE(cashier::exitProgram(p));
}

TEST_F(Faults, ASettingsFileOfGarbageStartsOnTheDefaults)
{
    QFile file(shop->settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray junk(8192, '\0');
    for (char& c : junk)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    file.write(junk);
    file.close();
    Program p(*shop);
    ASSERT_TRUE(p.started()) << p.output().toStdString();
    // The program comes up on its defaults (the logon window, or its setup on a first start)
    // and answers; nothing crashes.
    EXPECT_TRUE(p.waitFor([&] { return !p.state().value(u"windows").toArray().isEmpty(); }, 30000));
    EXPECT_TRUE(p.running());
}

TEST_F(Faults, AHungServerSendsTheCounterOfflineWithinTheBound)
{
    testsupport::OwnCluster cluster(true);
    ASSERT_TRUE(cluster.up());
    {
        db::Connection admin;
        admin.open(cluster.text(u"postgres"_s), {});
        admin.execute(u"CREATE DATABASE hung"_s, {});
    }
    makeShop(cluster.text(u"hung"_s));
    auto p = std::make_unique<Program>(*shop);
    ASSERT_TRUE(p->started());
    ASSERT_TRUE(cashier::logOn(*p));
    const std::vector<pid_t> server = cluster.serverPids();
    ASSERT_FALSE(server.empty());
    for (const pid_t pid : server)
        ::kill(pid, SIGSTOP);
    // A sale while the server hangs: the counter goes offline within its bound and keeps it.
    const bool scanned = cashier::key(*p, {codes.at(0)}) && cashier::payCash(*p);
    const bool offline =
        p->waitFor([&] { return p->read(u"SdiMainFrm/KibOnOffLbl"_s).value_or(QString()) == u"오프라인"_s; }, 60000);
    for (const pid_t pid : server)
        ::kill(pid, SIGCONT);
    ASSERT_TRUE(scanned);
    ASSERT_TRUE(offline);
    EXPECT_EQ(posCount(u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);
    ASSERT_TRUE(cashier::exitProgram(*p));
    // Back on the server: the sale is sent once.
    p = std::make_unique<Program>(*shop);
    ASSERT_TRUE(p->started());
    ASSERT_TRUE(cashier::logOn(*p));
    EXPECT_TRUE(p->waitFor([&] { return mainCount(u"SELECT COUNT(*) FROM PanChit"_s) == 1; }, 60000));
    ASSERT_TRUE(cashier::exitProgram(*p));
    EXPECT_EQ(mainCount(u"SELECT COUNT(*) FROM PanChit"_s), 1);
}

}  // namespace
