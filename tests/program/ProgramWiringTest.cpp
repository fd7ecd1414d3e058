// The program's wiring as main() runs it: after it, with the sales screen made as logon makes it,
// every hook and launcher of every registry is installed, except the few that are empty by
// design (listed below with the reason). A hook added to a registry and forgotten in the wiring
// fails here.

#include "ProgramWiring.h"

#include "backoffice/untCstGods.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untExtExcel.h"
#include "backoffice/untTerminate.h"
#include "counter/untCodeEntry.h"
#include "counter/untCustomerSel.h"
#include "counter/untPriceLevels.h"
#include "counter/untScanner.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "foundation/frmSdiMainStub.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetupTools.h"
#include "journal/frmDataRecSend.h"
#include "journal/untDataRecSend.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "payment/untFdk.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanAgents.h"
#include "payment/untVanDispatch.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untSaleHooks.h"
#include "support/EventWait.h"
#include "support/HookFields.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// The indexes of the named members of `registry` (pointers to its members).
template <class Registry, class... Members>
std::set<std::size_t> indexesOf(const Registry& registry, Members Registry::*... members)
{
    const auto indexOf = [&registry](const auto& member) {
        const auto offset = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&registry);
        return static_cast<std::size_t>(offset) / sizeof(std::function<void()>);
    };
    return {indexOf(registry.*members)...};
}

// Adds "name #i" to `empty` for every hook of `registry` left empty and not in `byDesign`.
template <class Registry>
void checkRegistry(const char* name, const Registry& registry, const std::set<std::size_t>& byDesign,
                   QStringList& empty)
{
    testsupport::forEachHook(registry, [&](std::size_t index, bool set) {
        if (!set && !byDesign.contains(index))
            empty << QStringLiteral("%1 #%2").arg(QString::fromLatin1(name)).arg(index);
    });
}

TEST(ProgramWiring, EveryHookAndLauncherIsInstalled)
{
    WireProgram();
    ASSERT_TRUE(gfnMakeSdiMain);
    // The sales screen as logon makes it: it installs its own hooks, the wiring the launchers of
    // the dialogs opened over it.
    const auto screen = gfnMakeSdiMain();
    ASSERT_NE(screen, nullptr);

    QStringList empty;
    checkRegistry("gSaleHooks", gSaleHooks,
                  // Unset, the voice mailbox goes to the settings file and the line log to the journal:
                  // hooks through which tests watch them.
                  indexesOf(gSaleHooks, &SaleHooks::saveWavSetting, &SaleHooks::writeLineLog), empty);
    checkRegistry("gEntryKeyActions", gEntryKeyActions, {}, empty);
    checkRegistry("gSdiLaunchers", gSdiLaunchers, {}, empty);
    checkRegistry("gSdiScreenHooks", gSdiScreenHooks, {}, empty);
    checkRegistry("gSdiPrints", gSdiPrints, {}, empty);
    checkRegistry("gSdiStartHooks", gSdiStartHooks, {}, empty);
    checkRegistry("gCustomerHooks", gCustomerHooks, {}, empty);
    checkRegistry("gScannerHooks", gScannerHooks, {}, empty);
    // The print question is the payment window's own: it installs it when the first payment
    // makes it, and only that window asks it.
    checkRegistry("gPaymentHooks", gPaymentHooks, indexesOf(gPaymentHooks, &PaymentHooks::askPrintOnOff), empty);
    checkRegistry("gVanAgentHooks", gVanAgentHooks,
                  // Unset, an agent's journal entry goes to the event log, its error to gfnShowMessage and
                  // its pause waits in a local event loop: hooks through which tests watch them.
                  indexesOf(gVanAgentHooks, &VanAgentHooks::journal, &VanAgentHooks::showError, &VanAgentHooks::pause),
                  empty);
    checkRegistry("gVanWindowHooks", gVanWindowHooks, {}, empty);
    checkRegistry("gSeekPanelActions", gSeekPanelActions, {}, empty);
    // Fault-injection points of the tests: the sale write's commit, the delivery slip's write and
    // the closing's steps.
    checkRegistry("gSaleWriteHooks", gSaleWriteHooks, indexesOf(gSaleWriteHooks, &SaleWriteHooks::beforeCommit), empty);
    checkRegistry("gSlipStoreHooks", gSlipStoreHooks, indexesOf(gSlipStoreHooks, &SlipStoreHooks::afterDeliveryWrite),
                  empty);
    checkRegistry("gClosingHooks", gClosingHooks, indexesOf(gClosingHooks, &ClosingHooks::afterStep), empty);
    checkRegistry("gSetupAgentHooks", gSetupAgentHooks, {}, empty);
    checkRegistry("gCstGodsHooks", gCstGodsHooks, {}, empty);

    // The single hooks.
    const std::pair<const char*, bool> singles[] = {
        {"gfnShowMessage", static_cast<bool>(gfnShowMessage)},
        {"gfnRequestQuit", static_cast<bool>(gfnRequestQuit)},
        {"gfnOpenDocument", static_cast<bool>(gfnOpenDocument)},
        {"gfnFdkStart", static_cast<bool>(gfnFdkStart)},
        {"gfnFdkStop", static_cast<bool>(gfnFdkStop)},
        {"payment::waitForDevice", static_cast<bool>(payment::waitForDevice)},
        {"payment::makeCoinDispenser", static_cast<bool>(payment::makeCoinDispenser)},
    };
    for (const auto& [name, set] : singles)
        if (!set)
            empty << QString::fromLatin1(name);
    // Empty by design, each with the program's own behaviour when unset: gfnAppQuit (the event
    // loop's exit), gfnRecSendProgress (set by the exchange window while it shows), gfnFdkPause
    // (a local event loop), gfnJournalVanOutcomeUnknown (the event log), gfnShowDlvSeltFrm (the
    // program's delivery window).

    EXPECT_TRUE(empty.isEmpty()) << "hooks left empty: " << qPrintable(empty.join(QStringLiteral(", ")));
}

// A code scanned while the start's data exchange runs (its receive of the goods may take a
// while) is not lost with the exchange window's keys: once the window has gone it reaches the
// entry line, which keeps it until the start has completed.
TEST(ProgramWiring, CodesScannedDuringTheStartsExchangeReachTheEntryLine)
{
    WireProgram();
    const auto screen = gfnMakeSdiMain();
    ASSERT_NE(screen, nullptr);
    giSdiStartStep = 1;  // the start under way: its first activation has begun
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));

    giDbOnLine = 1;
    giCodeRecvOnly = 0;
    SaveCodeDate(QStringLiteral("20240101"));
    TDataRecSendFrm exchange;
    DataRecSendFrm = &exchange;
    exchange.Steps.checkTables = [] { return QString(); };
    exchange.Steps.send = [] {};
    exchange.Steps.receive = [&exchange] {
        // The scanner types a code and its Enter into whatever window has the keys.
        QTest::keyClicks(&exchange, QStringLiteral("8801234567893"));
        QTest::keyClick(&exchange, Qt::Key_Return);
    };
    exchange.Steps.hangulTables = [] {};
    exchange.Steps.today = [] { return QStringLiteral("20240315"); };
    ASSERT_TRUE(gSdiStartHooks.dataExchange);
    gSdiStartHooks.dataExchange();
    DataRecSendFrm = nullptr;

    EXPECT_TRUE(QTest::qWaitFor([] { return QueuedEntryCount() == 1; }, testsupport::kEventWaitMs));
    EXPECT_EQ(ReadCodeDate(), QStringLiteral("20240315"));  // the receive ran
    giDbOnLine = 0;
    giSdiStartStep = 0;
}

}  // namespace
