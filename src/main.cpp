// The program entry: creates the windows in their fixed order (the logon window first, which
// makes it the main window), shows the logon window and runs the event loop, unless an end was
// requested on the way (a second instance, a missing driver file).

#include "backoffice/frmCoinCalc.h"
#include "backoffice/frmDeposit.h"
#include "backoffice/frmPanHelp.h"
#include "backoffice/frmPickerSupport.h"
#include "backoffice/frmTemWait.h"
#include "backoffice/frmTerminate.h"
#include "backoffice/frmWatHelp.h"
#include "counter/frmDisplayCst.h"
#include "counter/frmGdsEdit.h"
#include "counter/frmGdsHelp.h"
#include "counter/frmGdsLaunch.h"
#include "counter/frmSdiMain.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/frmLogOn.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "journal/frmDataRecSend.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/frmCash.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Modal.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    // Both engines refuse the same texts: the catalogue's widths hold on every write.
    InstallColumnWidths();

    // An error caught by a window's handler rolls back the open transactions, main first.
    platform::ui::addRollbackHook([] { DbRollbackAll(); });
    gfnShowMessage = [](const QString& text) { platform::ui::messageBox(text, {}, platform::ui::MessageKind::Error); };
    gfnRequestQuit = [] { RequestAppEnd(); };

    // After logon the sales screen takes the main-window place, with the dialogs of the other
    // parts of the counter wired to its launchers.
    gfnMakeSdiMain = [] {
        auto screen = std::make_unique<TSdiMainFrm>();
        QWidget& parent = *screen;
        InstallGoodsDialogs(parent);
        gSdiLaunchers.showGdsHelp = [&parent](const LookupFilter& filter) { ShowGdsHelpFrm(parent, filter); };
        const auto dataExchange = [] {
            if (DataRecSendFrm)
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
        gSdiLaunchers.showPanHelp = [] {
            if (PanHelpFrm)
                platform::ui::showModal(*PanHelpFrm);
        };
        gSdiLaunchers.showWatHelp = [] {
            if (WatHelpFrm)
                platform::ui::showModal(*WatHelpFrm);
        };
        gSdiLaunchers.showCoinCalc = [&parent] { ShowCalcCoinFrm(&parent); };
        gSdiLaunchers.showGdsInst = [&parent] { ShowGdsInstFrm(parent); };
        gSdiLaunchers.showGdsEdit = [&parent] { ShowGdsEditFrm(parent); };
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
        return screen;
    };

    TWindows windows;
    windows.createAll();
    if (gbAppEndRequested || !LogOnFrm)
        return 0;
    LogOnFrm->show();
    if (gbAppEndRequested)
        return 0;
    return app.exec();
}
