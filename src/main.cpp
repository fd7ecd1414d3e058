// The program entry: creates the windows in their fixed order (the logon window first, which
// makes it the main window), shows the logon window and runs the event loop, unless an end was
// requested on the way (a second instance, a missing driver file).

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
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The search panel of the sales screen: its look-ups, pickers and the pad.
void wireSearchPanel(QWidget& parent)
{
    SeekPanelActions& a = gSeekPanelActions;
    a.showGdsHelp = [&parent](const LookupFilter& filter) { ShowGdsHelpFrm(parent, filter); };
    a.showGdsHelpAll = [&parent] { ShowGdsHelpFrm(parent, {}); };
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

bool saveGrab(QWidget* window, const QString& file)
{
    platform::ui::processPendingMessages();
    const bool saved = window->grab().save(file);
    qInfo("screenshot %s: %s", qUtf8Printable(file), saved ? "written" : "NOT written");
    return saved;
}

// The control of `window` that takes the keys: the focused one (without a window manager to make
// the window active, the window's own focus), else the window.
QWidget* keyTarget(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == window)
        return focus;
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

// A key pressed in `window` (`text` what it types; by default the key's own); returns once what
// it set off is done (a modal window it opened included).
void pressIn(QWidget* window, Qt::Key key, const QString& text = {})
{
    if (text.isEmpty()) {
        platform::ui::pressKey(key, keyTarget(window));
    } else {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(keyTarget(window), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(keyTarget(window), &release);
    }
    platform::ui::processPendingMessages();
}

// KORVANE_SCREENSHOTS=DIR: the main windows on the shop the settings name, written to DIR; then
// the program ends (exit code 0 when every picture was written). Driven through the windows' own
// buttons, keys and menu, as a cashier works them:
//   logon.png     the logon window;
//   sales.png     the sales screen at 1024x768 after "확인" with the shop's first goods, a
//                 weighed item and two of the bundle goods scanned (on the demo shop);
//   lookup.png    the goods look-up (F1 on the entry line, F1 in the search panel) listing the
//                 goods named "라면";
//   payment.png   the payment window (Space) with 50,000 won received in cash and the change;
//   closing.png   the closing window (menu "작업", "마감 정산 작업") after "기록" wrote that sale.
// Each modal window is met through the modal script, which closes what it leaves open and
// answers message boxes as Esc would, so no step waits for a hand. The number of pictures not
// written.
int takeScreenShots(const QString& dir)
{
    using platform::ui::waitUntil;
    const auto file = [&dir](const char* name) { return QDir(dir).filePath(QString::fromLatin1(name)); };
    int failures = 0;
    if (!waitUntil([] { return LogOnFrm != nullptr && LogOnFrm->isVisible(); }, 20000))
        ++failures;
    else if (!saveGrab(LogOnFrm, file("logon.png")))
        ++failures;
    if (LogOnFrm != nullptr)
        LogOnFrm->KibEnterBtn->click();  // "확인"
    if (!waitUntil([] { return SdiMainFrm != nullptr && giSdiStartStep == 2 && SdiMainFrm->isVisible(); }, 20000))
        return failures + 4;

    TSdiMainFrm* screen = SdiMainFrm;
    screen->resize(1024, 768);
    QStringList codes;
    db::Recordset goods =
        goMainConn.query(QStringLiteral("SELECT GcdBarcode FROM GdsCode WHERE GcdBarcode <> '' ORDER BY GcdKey"));
    while (!goods.Eof() && codes.size() < 4) {
        codes << goods.value(QStringLiteral("GcdBarcode")).toString().trimmed();
        goods.MoveNext();
    }
    // Then a weighed item from the scale and two of the bundle goods.
    codes << DemoScaleBarcode(1, 25800) << DemoGoodsBarcode(DemoBundleGoodsIndex()) << QStringLiteral("2");
    for (const QString& code : codes)
        platform::ui::typeText(code, true, screen->KibBarcodeTxt);
    if (!saveGrab(screen, file("sales.png")))
        ++failures;

    // The goods look-up: F1 on the entry line opens the search panel, F1 there the look-up; F1
    // in it takes the name box, "라면" and Enter, Enter ("조회") list the goods of that name.
    bool saved = false;
    {
        platform::ui::ModalScript script;
        script.onNextDialog([&](QDialog& window) {
            pressIn(&window, Qt::Key_F1);
            for (const QChar c : QStringLiteral("라면"))
                pressIn(&window, Qt::Key_unknown, QString(c));
            pressIn(&window, Qt::Key_Return);
            pressIn(&window, Qt::Key_Return);
            saved = saveGrab(&window, file("lookup.png"));
        });
        screen->KibBarcodeTxt->setFocus(Qt::OtherFocusReason);
        pressIn(screen, Qt::Key_F1);
        pressIn(screen, Qt::Key_F1);
        pressIn(screen, Qt::Key_Escape);  // the search panel closes
    }
    failures += saved ? 0 : 1;

    // The payment: Space on the empty entry line; 50,000 won received, Enter shows the change and
    // takes the focus to "기록", Enter there writes the sale (the receipt question that follows
    // is left as Esc leaves it: the receipt prints).
    saved = false;
    {
        platform::ui::ModalScript script;
        script.onNextDialog([&](QDialog& window) {
            for (const QChar c : QStringLiteral("50000"))
                pressIn(&window, static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()));
            pressIn(&window, Qt::Key_Return);
            saved = saveGrab(&window, file("payment.png"));
            pressIn(&window, Qt::Key_Return);
        });
        screen->KibBarcodeTxt->setFocus(Qt::OtherFocusReason);
        pressIn(screen, Qt::Key_Space);
    }
    failures += saved ? 0 : 1;

    // The closing window, from the sales screen's menu "작업".
    saved = false;
    {
        platform::ui::ModalScript script;
        script.onNextDialog([&](QDialog& window) { saved = saveGrab(&window, file("closing.png")); });
        screen->mnuTerminateMenuItem->trigger();
    }
    failures += saved ? 0 : 1;
    return failures;
}

}  // namespace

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

    // After logon the sales screen takes the main-window place, with the dialogs of the other
    // parts of the counter wired to its launchers.
    gfnMakeSdiMain = [] {
        auto screen = std::make_unique<TSdiMainFrm>();
        QWidget& parent = *screen;
        InstallGoodsDialogs(parent);
        InstallTenderDialogs(&parent);
        RegisterKisKiccSmartroAdapters();
        wireSearchPanel(parent);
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
        return screen;
    };

    TWindows windows;
    windows.createAll();
    if (gbAppEndRequested || !LogOnFrm)
        return 0;
    LogOnFrm->show();
    if (gbAppEndRequested)
        return 0;
    // A test drives the program through its own channel when it names one.
    if (!platform::ui::startDriveChannel())
        return 1;
    const QString screenShots = qEnvironmentVariable("KORVANE_SCREENSHOTS");
    if (!screenShots.isEmpty())
        QTimer::singleShot(0, &app, [screenShots] {
            int failures = 2;
            platform::ui::guarded(nullptr, [&] { failures = takeScreenShots(screenShots); });
            QCoreApplication::exit(failures == 0 ? 0 : 1);
        });
    return app.exec();
}
