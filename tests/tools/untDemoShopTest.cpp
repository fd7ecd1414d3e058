// The demo shop is there to be tried: its codes go through the counter's own entry routine to
// the goods, prices and customer it promises, on the main database and on the counter's copy,
// and its counter settings reach a card agent.

#include "counter/SaleTestState.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"
#include "payment/untVanCommons.h"
#include "payment/untVanKis.h"
#include "platform/AgentLink.h"
#include "platform/SettingsFile.h"
#include "platform/SystemTestSupport.h"
#include "records/untCdeType.h"
#include "sale/untPanme.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DemoShop : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({}))
            return;
        (void)CreateMainDatabase(goMainConn);
        FillDemoShop(goMainConn, true, QDate::currentDate());
        pos_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        db::Connection p = pos_->connect();
        (void)CheckDbTables(p);
        FillDemoShop(p, false, QDate::currentDate());
    }
    void TearDown() override
    {
        giDbOnLine = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
        MainDbTest::TearDown();
    }
    std::unique_ptr<testsupport::TempDatabase> pos_;
};

}  // namespace

// What the sales screen reads at its start, then a weighed item, the bundle twice, a shortcut
// key and the member card, as the cashier would scan and key them: online on the main database
// (barcodes through BarCode) and offline on the counter's copy (the goods' own columns).
TEST_P(DemoShop, EveryCodeItPromisesSellsAtTheCounter)
{
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "main database, online" : "POS database, offline");
        if (!online)
            goMainConn = pos_->connect();
        giDbOnLine = online ? 1 : 2;
        SaleRecorder rec;
        gsWorkDate = QDate::currentDate().toString(u"yyyyMMdd"_s);
        gsWorkTime = u"101500"_s;
        GetPosSetup();
        SetScalePrefixes(GetRegChar(u"PosJulBarcode"_s, 0));

        const QString scale = DemoScaleBarcode(1, 25'800);
        ASSERT_EQ(scale.size(), 13);
        ProcessBarcodeEntry(scale);
        EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency::fromWhole(DemoScaleGoodsKey(1)));
        EXPECT_EQ(gSaleLines[1].gsLineBarcode, scale);
        EXPECT_EQ(gSaleLines[1].gcLineDanga, Currency(25'800));
        EXPECT_TRUE(IsScaleBarcode(scale));

        const QString bundle = DemoGoodsBarcode(DemoBundleGoodsIndex());
        ProcessBarcodeEntry(bundle);
        ProcessBarcodeEntry(u"2"_s);  // two of them
        EXPECT_EQ(gSaleLines[2].gcLineGdsKey, Currency::fromWhole(DemoGoodsKey(DemoBundleGoodsIndex())));
        EXPECT_EQ(gSaleLines[2].gcLineSu, Currency(2));
        EXPECT_EQ(gSaleLines[2].gcLineHab, Currency(ShopDemoBundlePrice));
        EXPECT_LT(Currency(ShopDemoBundlePrice), gSaleLines[2].gcLinePanme + gSaleLines[2].gcLinePanme);  // a saving

        // The letter Q on an empty entry line of the ordinary keyboard.
        const int q = EntryShortcutNumber(0, u'q');
        RunShortcutKey(q);
        const Currency shortcutGoods = Currency::fromWhole(
            goMainConn.scalar(u"SELECT KeyGcdKey FROM KeyCode WHERE KeySel = 0 AND KeyNo = ?"_s, {q}).toLongLong());
        EXPECT_FALSE(shortcutGoods.isZero());
        EXPECT_EQ(gSaleLines[3].gcLineGdsKey, shortcutGoods);
        EXPECT_FALSE(gSaleLines[3].gcLineDanga.isZero());
        EXPECT_EQ(gcTotHab, Currency(25'800 + ShopDemoBundlePrice) + gSaleLines[3].gcLineHab);
        EXPECT_TRUE(rec.notices.empty()) << (rec.notices.empty()
                                                 ? std::string()
                                                 : (rec.notices[0].title + u' ' + rec.notices[0].code).toStdString());
        EXPECT_TRUE(rec.sounds.empty());

        ProcessBarcodeEntry(u"21-1-25800"_s);  // typed from the scale's label
        EXPECT_EQ(gSaleLines[4].gcLineGdsKey, Currency::fromWhole(DemoScaleGoodsKey(1)));
        EXPECT_EQ(gSaleLines[4].gcLineDanga, Currency(25'800));

        ProcessBarcodeEntry(DemoCustomerBarcode());
        ASSERT_EQ(rec.customers.size(), 1u);
        ReadCstPoints(rec.customers[0]);
        // The counter's copy keeps no running totals: the main database has the points.
        EXPECT_EQ(CstCodeBuf.GcCcdJumsu, Currency(online ? ShopDemoCustomerPoints : 0));
        // The shop's setting lets points pay in the payment window: 1,000 points for 1,000 won.
        EXPECT_EQ(PosBnsMnySel, 1);
        EXPECT_EQ(PosBnsJumsu, 1000);
        EXPECT_EQ(PosBnsMoney, 1000);

        ClearTrsCode();
        ASSERT_TRUE(ReadTrsCode(Currency(), 1));
        EXPECT_FALSE(TrsCodeBuf.GsTcdName.isEmpty());
    }
}

KORVANE_INSTANTIATE_ENGINES(DemoShop);

// The demo counter's card network is the KIS agent on the demo's port; the simulated agent
// started as the README says answers there and approves.
TEST(DemoShopCounter, CardPaymentsReachTheSimulatedAgentOnTheDemoPort)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::EnvScope settingsEnv("KORVANE_SETTINGS", dir.filePath(u"KibPanme.ini"_s));
    QString log;
    QTextStream out(&log);
    ASSERT_EQ(RunShopTool({u"--data"_s, dir.path(), u"--demo"_s}, out, out), 0) << log.toStdString();
    out.flush();
    EXPECT_TRUE(log.contains(u"KORVANE_PEER_PORT=%1"_s.arg(ShopDemoAgentPort))) << log.toStdString();

    const int van = platform::GetSettingValue(u"KibPanme"_s, u"KibPosSet"_s, u"giSetVan"_s).toInt();
    EXPECT_EQ(van, ShopDemoVan);
    EXPECT_EQ(platform::agentPort(u"KIS"_s), ShopDemoAgentPort);

    // The demo's port is a fixed one: another program on this machine may hold it, which says
    // nothing about this project.
    if (platformtest::portHeldByAnotherProgram(ShopDemoAgentPort))
        GTEST_SKIP() << "port " << ShopDemoAgentPort
                     << " is held by another program on this machine: the demo's agent cannot listen there";
    QProcess agent;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KORVANE_PEER_PORT"_s, QString::number(ShopDemoAgentPort));
    agent.setProcessEnvironment(env);
    agent.start(platformtest::peerPath(u"van_agent"_s), {u"kis"_s, u"approve"_s});
    ASSERT_TRUE(agent.waitForStarted(testsupport::kEventWaitMs));
    ASSERT_TRUE(agent.waitForReadyRead(testsupport::kEventWaitMs))
        << "the agent could not listen on port " << ShopDemoAgentPort;
    EXPECT_EQ(QString::fromUtf8(agent.readLine()).trimmed(), u"port %1"_s.arg(ShopDemoAgentPort));

    RegisterKisKiccSmartroAdapters();
    ClearVanCardBlock();
    kisAnswerTimeoutMs = testsupport::kEventWaitMs;
    giSetVanCardHab = Currency(12'000);
    giSetVanCardBuga = Currency(1'091);
    const std::unique_ptr<IVanAdapter> adapter = MakeVanAdapter(van);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->card({}), 1);
    EXPECT_EQ(giSetVanCardMsg1, u"0000"_s);
    EXPECT_FALSE(giSetVanCardCmitNo.isEmpty());

    agent.closeWriteChannel();
    if (!agent.waitForFinished(3000))
        agent.kill();
    agent.waitForFinished(3000);
    RegisterVanAdapter(van, {});
}
