// Card approvals whose answer holds what no database keeps (U+0000), a printer command or a field
// wider than its column, from each simulated agent (NiCE's reply ends at a zero byte: a control
// code stands in for it there) through the payment window's steps: the
// approval is kept cleaned and the sale is written with it, over two databases.

#include "counter/SdiRunFixture.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "payment/untCardTender.h"
#include "payment/untCash.h"
#include "payment/untFdk.h"
#include "payment/untNice.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"
#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "platform/SystemTestSupport.h"
#include "sale/untPanSlip.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

#include <exception>

using namespace sdirun;

namespace {

struct DirtyAgent {
    const char* name;
    int van;
    QString peer;  // the peer program
    QStringList args;
    QString agentName;  // its port in group [Agents]
    QString gamyNo;     // the merchant number the slip keeps
};

// The FDK agent is started (its port the program's setting) before its first job.
void startFdk(int port)
{
    SetFdkLibrary(nullptr);
    giFdkAgentPort = port;
    gsSetDanId = QStringLiteral("DAN0000001");
    gfnFdkPause = [](int) {};
    RegisterFdkVanAdapter();
    EXPECT_EQ(FdkStart(), QStringLiteral("Win4POS 구동 성공"));
}

class VanAnswer : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        ResetVanJobRun();
        RegisterKisKiccSmartroAdapters();
        SetNiceLibrary(nullptr);
        gfnShowMessage = [this](const QString& text) { told << text; };
    }
    void TearDown() override
    {
        for (const int van : {1, 4, 5, 10})
            RegisterVanAdapter(van, {});
        SetFdkLibrary(nullptr);
        giFdkAgentPort = 2003;
        giFdkStarted = 0;
        gfnFdkPause = nullptr;
        for (const char* name : {"KIS", "KICC", "SMARTRO", "NICE"})
            SaveSetting(KibPanme, QStringLiteral("Agents"), QLatin1String(name), {});
        giSetVan = 0;
        ResetVanJobRun();
        SdiRunTest::TearDown();
    }
    QStringList told;
};

// The card window's steps: the job recorded, run on the network's route, its answer taken.
void runCardWindow()
{
    const VanRoute route = VanJobRoute();
    RecordVanJob(VanJob::Card, route);
    int result = 0;
    if (route == VanRoute::NiceWindow) {
        CardCmitExecute_NiCE();
        result = giVanCardRet;
    } else {
        result = CardCmitExecute();
    }
    CutVanMessages(VanJob::Card);
    VanJobAnswered(result);
    if (result == 1)
        CardTenderAccept();
}

}  // namespace

TEST_P(VanAnswer, AnApprovalIsKeptCleanedAndItsSaleWrittenWhateverTheAgentSent)
{
    const QString sevens = QString(15, u'7');
    const DirtyAgent agents[] = {
        {"KIS",
         10,
         QStringLiteral("van_agent"),
         {QStringLiteral("kis"), QStringLiteral("approve"), QStringLiteral("dirty")},
         QStringLiteral("KIS"),
         sevens},
        {"KICC",
         1,
         QStringLiteral("van_agent"),
         {QStringLiteral("kicc"), QStringLiteral("approve"), QStringLiteral("dirty")},
         QStringLiteral("KICC"),
         sevens},
        {"SMARTRO",
         5,
         QStringLiteral("van_agent"),
         {QStringLiteral("smartro"), QStringLiteral("approve"), QStringLiteral("dirty")},
         QStringLiteral("SMARTRO"),
         sevens},
        {"NiCE",
         9,
         QStringLiteral("nice_agent"),
         {QStringLiteral("dirty")},
         QStringLiteral("NICE"),
         QStringLiteral("701234567")},
        {"FDK",
         4,
         QStringLiteral("fdk_agent"),
         {QStringLiteral("approve"), QStringLiteral("승인번호=3001\\02345"),
          QStringLiteral("매입사명=신한") + QChar(0x1B) + QStringLiteral("p카드"),
          QStringLiteral("가맹점번호=") + QString(30, u'7')},
         {},
         sevens},
    };
    gPaymentHooks.showCardFrm = [] { runCardWindow(); };
    int n = 0;
    for (const DirtyAgent& a : agents) {
        SCOPED_TRACE(a.name);
        platformtest::AgentPeer peer(a.peer, a.args);
        ASSERT_TRUE(peer.ready());
        if (a.agentName.isEmpty())
            startFdk(peer.port());
        else
            SaveSetting(KibPanme, QStringLiteral("Agents"), a.agentName, QString::number(peer.port()));
        giSetVan = a.van;
        told.clear();
        const QString time = QStringLiteral("10%1").arg(++n, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
        buildSale(time, 2);
        giCashMode = 0;
        CashOpen();
        PaymentSplit split(gCash);
        split.enterCard(0);
        gCash.gcCashCardHab1 = gCash.gcCashCard1;

        ASSERT_TRUE(CashCardExecute(0));
        bool written = false;
        try {
            written = CashWriteExecute(false, true) == CashWriteResult::Written;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();  // the error the payment window shows at "기록"
        }
        EXPECT_TRUE(written);

        EXPECT_TRUE(told.filter(QStringLiteral("오류")).isEmpty()) << told.join(u'\n').toStdString();
        // The journal names the first card slot's columns with its number, main without.
        const auto where = [](const QString& slot) {
            return QStringLiteral("PctWrtTime = ? AND PctCmitNo%1 = ? AND PctCdComName%1 = ? AND PctGamyNo%1 = ?")
                .arg(slot);
        };
        const QVariantList kept{time, QStringLiteral("3001 2345"), QStringLiteral("신한 p카드"), a.gamyNo};
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), where({}), kept), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), where(QStringLiteral("1")) + QStringLiteral(" AND PctYear <> 0"),
                          kept),
                  1);
        EXPECT_EQ(posRows(QStringLiteral("VanJobCs")), 0);
    }
}

KORVANE_INSTANTIATE_ENGINES(VanAnswer);
