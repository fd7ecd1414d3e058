/*
 * Shows an empty main window and, when it is closed, releases the connections and started programs
 * before it requests the program's end.
 */
#include "foundation/frmSdiMainStub.h"

#include "foundation/frmWindows.h"
#include "foundation/untDbConnect.h"
#include "platform/ProcessLauncher.h"

#include <QCloseEvent>

TSdiMainStub::TSdiMainStub(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SdiMainFrm"));
    resize(1024, 768);
}

void TSdiMainStub::ShowAfterLogOn()
{
    // Without a cashier's name the logon ID serves as the title.
    setWindowTitle(gsPcdName.isEmpty() ? gsLogID : gsPcdName);
    show();
    raise();
    activateWindow();
}

void TSdiMainStub::closeEvent(QCloseEvent* event)
{
    goMainConn.close();
    goPosConn.close();
    platform::processLauncher().stopStarted();
    event->accept();
    RequestAppEnd();
}
