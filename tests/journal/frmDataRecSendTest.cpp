// The data exchange window "데이터 송수신": it runs its work once per showing and closes by
// itself, also after an error, which it shows first; the cashier cannot close it mid-work.

#include "journal/frmDataRecSend.h"

#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "platform/db/Connection.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "support/EventWait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

class DataRecSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        giDbOnLine = 1;
        giSetCcNot = 0;
        giCodeRecvOnly = 0;
        SaveCodeDate(QStringLiteral("20240101"));
        form.Steps.checkTables = [this] {
            ran << QStringLiteral("check");
            return QString();
        };
        form.Steps.send = [this] {
            ran << QStringLiteral("send");
            gsRecSendTable = QStringLiteral("PanChit");
            if (gfnRecSendProgress)
                gfnRecSendProgress();
            tableShown = form.TblNameLbl->text();
            cursorBusy = platform::ui::busyCursorShown();
        };
        form.Steps.receive = [this] {
            ran << QStringLiteral("receive");
            // The cashier tries to close the window while it works.
            platform::ui::pressKey(Qt::Key_Escape, &form);
            form.close();
            stillOpen = form.isVisible();
            if (failReceive)
                throw db::DbError(QStringLiteral("receive failed"));
        };
        form.Steps.hangulTables = [this] { ran << QStringLiteral("hangul"); };
        form.Steps.today = [] { return QStringLiteral("20240315"); };
    }
    void TearDown() override
    {
        giDbOnLine = 0;
        giCodeRecvOnly = 0;
    }

    // Shows the window modally and waits for it to close by itself.
    int show()
    {
        ModalScript script;
        script.onNextDialog([](QDialog& d) {
            QElapsedTimer t;
            t.start();
            platform::ui::waitUntil([&d] { return !d.isVisible(); }, testsupport::kEventWaitMs);
            closedWithin = t.elapsed();
        });
        const int result = showModal(form);
        messages = script.messageTexts();
        closedByScript = script.dialogsClosedByScript();
        return result;
    }

    TDataRecSendFrm form;
    QStringList ran;
    QString tableShown;
    bool cursorBusy = false;
    bool stillOpen = false;
    bool failReceive = false;
    QStringList messages;
    int closedByScript = -1;
    static inline qint64 closedWithin = 0;
};

TEST_F(DataRecSend, StartUpRunWorksOnceAndClosesByItself)
{
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(closedByScript, 0);
    EXPECT_LE(closedWithin, 1500);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("check"), QStringLiteral("send"), QStringLiteral("receive"),
                                QStringLiteral("hangul")}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(tableShown, QStringLiteral("PanChit"));
    EXPECT_TRUE(cursorBusy);
    EXPECT_FALSE(platform::ui::busyCursorShown());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form.KibMessageLbl->text(), QStringLiteral("한글 코드 작업 !"));
    EXPECT_EQ(ReadCodeDate(), QStringLiteral("20240315"));

    // A second showing starts afresh and works again (today's receive is done).
    ran.clear();
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("check"), QStringLiteral("send"), QStringLiteral("hangul")}));
}

TEST_F(DataRecSend, FailingMenuReceiveShowsTheErrorAndStillCloses)
{
    giCodeRecvOnly = 1;
    failReceive = true;
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(closedByScript, 0);
    EXPECT_EQ(ran, QStringList{QStringLiteral("receive")});
    EXPECT_EQ(messages, QStringList{DataRecvFailedText});
    EXPECT_FALSE(platform::ui::busyCursorShown());
    EXPECT_EQ(ReadCodeDate(), QStringLiteral("20240101"));
}

// The window goes the moment its work ends, after a clean run and after a failed one alike: the
// program's start does not wait for the timer's next tick (here an hour away).
TEST_F(DataRecSend, ClosesWhenTheWorkEndsWithoutWaitingForTheTimer)
{
    form.Timer1->setInterval(3600 * 1000);
    for (const int menuReceive : {0, 1}) {
        SCOPED_TRACE(menuReceive == 1 ? "failing menu receive" : "start-up run");
        giCodeRecvOnly = menuReceive;
        failReceive = menuReceive == 1;
        EXPECT_EQ(show(), QDialog::Accepted);
        EXPECT_EQ(closedByScript, 0);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(messages.size(), menuReceive);
    }
}

// The program makes the window once, without a parent; each showing puts it over the window that
// shows it (the sales screen): owned by it, centred on it, for as long as it is shown.
TEST_F(DataRecSend, ShowsOwnedByAndCentredOnTheWindowThatOpensIt)
{
    QWidget owner;
    owner.setGeometry(120, 90, 600, 420);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(platform::ui::waitUntil([&owner] { return owner.isActiveWindow(); }, testsupport::kEventWaitMs));
    const QWindow* ownedBy = nullptr;
    QPoint centre;
    form.Steps.send = [&] {
        ownedBy = form.windowHandle() ? form.windowHandle()->transientParent() : nullptr;
        centre = form.frameGeometry().center();
    };
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_EQ(ownedBy, owner.windowHandle());
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " over " << owner.frameGeometry().center().x() << ","
        << owner.frameGeometry().center().y();
    EXPECT_EQ(form.parentWidget(), nullptr);  // the program's one window, kept until its end
}

TEST_F(DataRecSend, MenuReceiveOfflineDoesNothingAndCloses)
{
    giCodeRecvOnly = 1;
    giDbOnLine = 2;
    EXPECT_EQ(show(), QDialog::Accepted);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(form.KibMessageLbl->text(), QStringLiteral("준비작업"));
}

}  // namespace
