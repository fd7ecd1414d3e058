// The program entry: creates the windows in their fixed order (the logon window first, which
// makes it the main window), shows the logon window and runs the event loop, unless an end was
// requested on the way (a second instance, a missing driver file).

#include "counter/frmSdiMain.h"
#include "foundation/frmLogOn.h"
#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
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

    // After logon the sales screen takes the main-window place.
    gfnMakeSdiMain = [] { return std::make_unique<TSdiMainFrm>(); };

    TWindows windows;
    windows.createAll();
    if (gbAppEndRequested || !LogOnFrm)
        return 0;
    LogOnFrm->show();
    if (gbAppEndRequested)
        return 0;
    return app.exec();
}
