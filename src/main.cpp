// The program entry: creates the windows in their fixed order (the logon window first, which
// makes it the main window), shows the logon window and runs the event loop, unless an end was
// requested on the way (a second instance, a missing driver file).

#include "ProgramWiring.h"
#include "counter/frmDisplayCst.h"
#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiMain.h"
#include "foundation/frmLogOn.h"
#include "foundation/frmWindows.h"
#include "foundation/untClockSync.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "payment/frmCash.h"
#include "platform/QtMessages.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DriveChannel.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace {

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

// KORVANE_SCREENSHOTS=DIR (with KORVANE_SETTINGS naming a test shop's settings, see
// platform::ui::screenShotsFolder): the main windows on the shop the settings name, written to DIR; then
// the program ends (exit code 0 when every picture was written). Driven through the windows' own
// buttons, keys and menu, as a cashier works them:
//   logon.png     the logon window;
//   sales.png     the sales screen at 1024x768 after "확인" with the shop's first goods, a
//                 weighed item and two of the bundle goods scanned (on the demo shop);
//   display-sale.png     the customer display beside that sale (drawn offscreen with one monitor);
//   lookup.png    the goods look-up (F1 on the entry line, F1 in the search panel) listing the
//                 goods named "라면";
//   payment.png   the payment window (Space) with 50,000 won received in cash and the change;
//   display-payment.png  the customer display with the payment panel, at that moment;
//   display-paid.png     the customer display once the sale is paid;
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
        return failures + 6;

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

    // The customer display beside that sale, as the customer sees it after the next refreshes;
    // with one monitor it is drawn without being put on the screen.
    TDisplayCstFrm* display = DisplayCstFrm;
    std::unique_ptr<TDisplayCstFrm> ownDisplay;
    if (display == nullptr || !display->isVisible()) {
        ownDisplay = std::make_unique<TDisplayCstFrm>();
        display = ownDisplay.get();
        display->setAttribute(Qt::WA_DontShowOnScreen);
        display->show();
        screen->activateWindow();
    }
    const auto refreshDisplay = [screen, display] {
        screen->Timer1Timer();
        display->Timer1Timer();
    };
    refreshDisplay();
    if (!saveGrab(display, file("display-sale.png")))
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
            if (CashFrm != nullptr)
                CashFrm->CashDispCstSave();  // the payment window's own tick
            refreshDisplay();
            saved = saveGrab(display, file("display-payment.png")) && saved;
            pressIn(&window, Qt::Key_Return);
        });
        screen->KibBarcodeTxt->setFocus(Qt::OtherFocusReason);
        pressIn(screen, Qt::Key_Space);
    }
    failures += saved ? 0 : 1;
    // Paid: the payment panel is gone; the received money and the change stay on the totals.
    refreshDisplay();
    if (!saveGrab(display, file("display-paid.png")))
        ++failures;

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
    // The toolkit's notice of a runtime folder it made up itself stays off the terminal.
    platform::dropToolkitNotices();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    platform::ui::rememberKeysOwner();
    // The time service's answer travels while the rest of the start runs; the logon window's
    // creation waits for it and sets the clock, before it loads the settings.
    StartClockRequest();
    // Qt's standard buttons ("확인", "취소") in Korean, as every other text on the screens.
    platform::ui::installQtTranslations(app);
    // Both engines refuse the same texts: the catalogue's widths hold on every write.
    InstallColumnWidths();

    WireProgram();

    TWindows windows;
    windows.createAll();
    if (gbAppEndRequested || !LogOnFrm) {
        // A second copy's message has gone: the running copy's window takes the keys again.
        platform::ui::handKeysBack();
        return 0;
    }
    // Each window shown takes the keys and gives them back when it goes, with or without a
    // window manager.
    platform::ui::keepKeysWithTopWindow();
    LogOnFrm->show();
    if (gbAppEndRequested)
        return 0;
    // A test drives the program through its own channel when it names one.
    if (!platform::ui::startDriveChannel())
        return 1;
    const QString screenShots = platform::ui::screenShotsFolder();
    if (!screenShots.isEmpty())
        QTimer::singleShot(0, &app, [screenShots] {
            int failures = 2;
            platform::ui::guarded(nullptr, [&] { failures = takeScreenShots(screenShots); });
            QCoreApplication::exit(failures == 0 ? 0 : 1);
        });
    return app.exec();
}
