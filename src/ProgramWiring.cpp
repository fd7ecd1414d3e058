// The program's wiring: every hook and launcher through which one part of the counter reaches
// another is installed here (or by the window that owns it, which this file creates), so that the
// running program reaches every part. A test runs the same wiring and fails on an empty hook.

#include "ProgramWiring.h"

#include "backoffice/frmBdlHelp.h"
#include "backoffice/frmCalculate.h"
#include "backoffice/frmCoinCalc.h"
#include "backoffice/frmCstEdit.h"
#include "backoffice/frmCstGods.h"
#include "backoffice/frmCstHelp.h"
#include "backoffice/frmCstPadd.h"
#include "backoffice/frmDeposit.h"
#include "backoffice/frmMnyHelp.h"
#include "backoffice/frmPanHelp.h"
#include "backoffice/frmPanReport.h"
#include "backoffice/frmPickerSupport.h"
#include "backoffice/frmTemWait.h"
#include "backoffice/frmTerminate.h"
#include "backoffice/frmWatHelp.h"
#include "backoffice/untCstGods.h"
#include "backoffice/untExtExcel.h"
#include "counter/frmDisplayCst.h"
#include "counter/frmGdsEdit.h"
#include "counter/frmGdsHelp.h"
#include "counter/frmGdsLaunch.h"
#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untCustomerSel.h"
#include "counter/untPayRun.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "foundation/frmLogOn.h"
#include "foundation/frmSetup2.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetupTools.h"
#include "journal/frmDataRecSend.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "journal/untShopMaker.h"
#include "payment/frmCash.h"
#include "payment/frmPrintOnOff.h"
#include "payment/frmTenderLaunch.h"
#include "payment/untCoinOut.h"
#include "payment/untFdk.h"
#include "payment/untNice.h"
#include "payment/untVanAgents.h"
#include "payment/untVanDispatch.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DriveChannel.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/HeldCodes.h"
#include "platform/ui/Modal.h"
#include "sale/untPanSlip.h"
#include "sale/untSaleHooks.h"

#include <QDesktopServices>
#include <QUrl>

#include <memory>

namespace {

// The search panel of the sales screen: its look-ups, pickers and the pad.
void wireSearchPanel(QWidget& parent)
{
    SeekPanelActions& a = gSeekPanelActions;
    a.showGdsHelp = [&parent](const LookupFilter& filter) { ShowGdsHelpAndSell(parent, filter); };
    a.showGdsHelpAll = [&parent] { ShowGdsHelpAndSell(parent, {}); };
    const auto customer = [&parent](const LookupFilter& filter) {
        const Currency key = ShowCstHelpFrm(parent, filter);
        if (!key.isZero())
            SelectCustomer(key, {});
    };
    const auto partner = [&parent](const LookupFilter& filter) {
        const Currency key = ShowTrsHelpFrm(parent, filter);
        if (!key.isZero())
            SelectTradePartner(0, key);
    };
    a.showCstHelp = customer;
    a.showCstHelpAll = [customer] { customer({}); };
    a.showTrsHelp = partner;
    a.showTrsHelpAll = [partner] { partner({}); };
    a.showCstPaddFrm = [&parent] { ShowCstPaddFrm(parent); };
    a.showPanHelp = [&parent] { platform::ui::showOwnOrLocal(PanHelpFrm, &parent); };
    a.showWatHelp = [&parent] { platform::ui::showOwnOrLocal(WatHelpFrm, &parent); };
    a.showBdlHelp = [&parent] { platform::ui::showOwnOrLocal(BdlHelpFrm, &parent); };
    a.showPrtHelp = [&parent] { platform::ui::showOwnOrLocal(PrtHelpFrm, &parent); };
    a.showMnyHelp = [&parent] { platform::ui::showOwnOrLocal(MnyHelpFrm, &parent); };
    a.showDlvSeltFrm = [&parent] { ShowDlvSeltFrm(&parent); };
    a.showPrintSu = [&parent] { ShowPrintSuFrm(&parent); };
    a.readPadNumber = [] {
        const int rc = CallVanWindow(VanJobRoute() == VanRoute::NiceWindow ? gVanWindowHooks.showVanSignNiceFrm
                                                                           : gVanWindowHooks.showVanSignFrm);
        return rc == 1 ? giSetVanSignNo : QString();
    };
    // The sales screen's customer and partner fields ("?", F1) use the same look-ups.
    gSdiLaunchers.showCstHelp = [&parent](const LookupFilter& filter) { return ShowCstHelpFrm(parent, filter); };
    gSdiLaunchers.showTrsHelp = [&parent](const LookupFilter& filter) { return ShowTrsHelpFrm(parent, filter); };
    // The purchase history takes its customer from the same look-up.
    gCstGodsHooks.showCstHelp = [&parent] { return ShowCstHelpFrm(parent, gsCstHelpWhere); };
}

}  // namespace

void WireSalesScreen(QWidget& parent)
{
    InstallGoodsDialogs(parent);
    InstallTenderDialogs(&parent);
    RegisterKisKiccSmartroAdapters();
    wireSearchPanel(parent);
    gSdiLaunchers.showGdsHelp = [&parent](const LookupFilter& filter) { ShowGdsHelpAndSell(parent, filter); };
    const auto dataExchange = [&parent] {
        if (!DataRecSendFrm)
            return;
        // Codes scanned while the exchange runs (the start's receive of the goods may take a
        // while) wait for it, then go to the entry line in the order scanned; so do the codes
        // scanned while a notice of it is open (a database locked by another program).
        platform::ui::holdCodesTypedOver(*DataRecSendFrm);
        const platform::ui::HeldCodes held(*DataRecSendFrm, &parent);
        platform::ui::showModal(*DataRecSendFrm);
    };
    gSdiStartHooks.dataExchange = dataExchange;
    gSdiLaunchers.receiveCodes = dataExchange;
    gSdiLaunchers.showTerminate = [&parent] { ShowTerminateFrm(&parent); };
    gSdiLaunchers.showTemWait = [&parent] { ShowTemWaitFrm(&parent); };
    gSdiLaunchers.showDeposit = [&parent] { ShowDepositFrm(&parent); };
    gSdiLaunchers.showCash = [&parent] {
        if (!CashFrm) {
            CashFrm = new TCashFrm(&parent);
            QObject::connect(CashFrm, &QObject::destroyed, [] { CashFrm = nullptr; });
        }
        ShowCashFrm();
        parent.activateWindow();
    };
    gSdiLaunchers.askYesNo = [&parent](const QString& question) { return AskYesNo(&parent, question); };
    gSdiLaunchers.showPrintSu = [&parent] { ShowPrintSuFrm(&parent); };
    gSdiLaunchers.askPrintOnOff = [&parent] {
        TPrintOnOffFrm question(&parent);
        platform::ui::showModal(question);
    };
    gSdiLaunchers.showPanHelp = [] {
        if (PanHelpFrm)
            platform::ui::showModal(*PanHelpFrm);
    };
    gSdiLaunchers.showWatHelp = [] {
        if (WatHelpFrm)
            platform::ui::showModal(*WatHelpFrm);
    };
    // "환경 설정 작업": the counter's options.
    gSdiLaunchers.showSetup2 = [] {
        if (Setup2Frm)
            platform::ui::showModal(*Setup2Frm);
    };
    gSdiLaunchers.showCoinCalc = [&parent] { ShowCalcCoinFrm(&parent); };
    gSdiLaunchers.showCalculate = [&parent] { ShowCalculateFrm(&parent); };
    gSdiLaunchers.showCalendar = [&parent] { ShowCalendarFrm(&parent); };
    gSdiLaunchers.showCstGods = [&parent] { ShowCstGodsFrm(&parent); };
    gSdiLaunchers.showGdsInst = [&parent] { ShowGdsInstFrm(parent); };
    gSdiLaunchers.showGdsEdit = [&parent] { ShowGdsEditFrm(parent); };
    gSdiLaunchers.showCstInst = [&parent] { ShowCstInstFrm(parent); };
    gSdiLaunchers.showCstEdit = [&parent] { ShowCstEditFrm(parent); };
    gSdiLaunchers.showPanList = [&parent] { ShowPanListFrm(&parent); };
    gSdiLaunchers.showPanChit = [&parent] { ShowPanChitFrm(&parent); };
    gSdiLaunchers.showPanGods = [&parent] { ShowPanGodsFrm(&parent); };
    gSdiLaunchers.showPanTime = [&parent] { ShowPanTimeFrm(&parent); };
    gSdiStartHooks.purgeOldCsChits = [] { PurgeOldCsChits(); };
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    gSdiStartHooks.showCustomerDisplay = [&parent] {
        if (!DisplayCstFrm) {
            auto* display = new TDisplayCstFrm(&parent);
            display->setWindowFlag(Qt::Window);
            QObject::connect(display, &QObject::destroyed, [] { DisplayCstFrm = nullptr; });
            DisplayCstFrm = display;
        }
        ShowCustomerDisplay(*DisplayCstFrm);
    };
}

void WireProgram()
{
    // An error caught by a window's handler rolls back the open transactions, main first.
    platform::ui::addRollbackHook([] { DbRollbackAll(); });
    gfnShowMessage = [](const QString& text) { platform::ui::messageBox(text, {}, platform::ui::MessageKind::Error); };
    gfnRequestQuit = [] { RequestAppEnd(); };
    // A spreadsheet export opens with the desktop's program for it, when there is one.
    gfnOpenDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    // The payment agents keep the windows painting while they wait (every wait is bounded).
    payment::waitForDevice = [](const std::function<bool()>& done, int timeoutMs) {
        return platform::ui::waitUntil(done, timeoutMs);
    };
    // The FDK agent: started at logon, stopped with the logon window; both agents' terminal
    // services on the setup dialog; the FDK network behind the approval window.
    gfnFdkStart = [] { return FdkStart(); };
    gfnFdkStop = [] { return FdkStop(); };
    gSetupAgentHooks.fdkDeviceSetup = [] { return FdkDeviceSetup(); };
    gSetupAgentHooks.fdkPosCertify = [] { return FdkPosCertify(); };
    gSetupAgentHooks.niceInputSno = [] { return NiceInputSno(); };
    gSetupAgentHooks.niceKeyChange = [] { return NiceKeyChange(); };
    gSetupAgentHooks.niceDaemonStatus = [] { return NiceDaemonStatus(); };
    gSetupAgentHooks.niceSiteDown = [] { return NiceSiteDown(); };
    gSetupAgentHooks.niceSiteDownText = [] { return gsNiceSiteDownText; };
    RegisterFdkVanAdapter();
    // The coin payout typed on the entry line ("0500") and the exit's parking of lines that
    // arrived while it ended.
    gSaleHooks.coinOutExecute = [](int force, Currency amount) { return CoinOutExecute(force, amount); };
    gSdiStartHooks.saveWatSlip = [](int flag) { SaveWatSlip(flag); };

    // After logon the sales screen takes the main-window place, with the dialogs of the other
    // parts of the counter wired to its launchers.
    gfnMakeSdiMain = [] {
        auto screen = std::make_unique<TSdiMainFrm>();
        WireSalesScreen(*screen);
        return screen;
    };
}
