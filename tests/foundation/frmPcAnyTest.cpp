// The remote-support window "원격제어": tool buttons from the settings, the notice page.

#include "foundation/frmPcAny.h"

#include "foundation/untSetup.h"
#include "platform/ProcessLauncher.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "support/EventWait.h"
#include "untClockSyncStub.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// Each test gets its own form, a launcher that records commands and a stub for the notice page.
// Members are built in the order they are declared, so notice has to stay above env, whose
// initialiser asks it for its address, and form has to stay above watch, which connects to it.
class frmPcAny : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The raw pointer is taken before the move because the launcher's ownership passes to the
        // platform there. The tests read started and set startResult through it until TearDown
        // replaces the launcher.
        auto fake = std::make_unique<platform::RecordingProcessLauncher>();
        launcher = fake.get();
        platform::setProcessLauncher(std::move(fake));
        // Every command name of the three tools is blanked, since settings outlive a single test.
        // A test then stores just the commands whose buttons it wants to see.
        for (const QStringList& names : {TPcAnyFrm::teamViewCommandNames(), TPcAnyFrm::zookAgentCommandNames(),
                                         TPcAnyFrm::teamView13CommandNames()})
            for (const QString& name : names)
                SaveSetting(KibPanme, KibPosSet, name, QString());
        PcAnyFrm = form.get();
    }
    void TearDown() override
    {
        // The global is cleared before the form is destroyed, so it never points to a dead window.
        PcAnyFrm = nullptr;
        form.reset();
        platform::setProcessLauncher(nullptr);
    }

    // Shows the window, waits for the notice page and runs action in it.
    void open(const std::function<void()>& action)
    {
        ModalScript script;
        // The handler runs while showModal is blocking. It waits for the fetch first, so action
        // sees the finished page, and it clicks the exit button only if action has left the window
        // open; otherwise showModal would not return.
        script.onNextDialog([&](QDialog&) {
            platform::ui::waitUntil([&] { return fetched; }, testsupport::kEventWaitMs);
            action();
            if (form->isVisible())
                form->KibExitBtn->click();
        });
        // A test may open the window several times. Without this reset the wait in the handler
        // would end at once on the flag of the previous show.
        fetched = false;
        showModal(*form);
    }

    std::unique_ptr<TPcAnyFrm> form = std::make_unique<TPcAnyFrm>();
    bool fetched = false;
    // The signal marks the end of the fetch, not its success: the 404 case expects it as well.
    QMetaObject::Connection watch =
        QObject::connect(form.get(), &TPcAnyFrm::noticeFinished, [this] { fetched = true; });
    platform::RecordingProcessLauncher* launcher = nullptr;
    HttpStub notice;
    EnvScope env{"KORVANE_NOTICE_SERVICE", notice.address()};
};

}  // namespace

TEST_F(frmPcAny, ToolButtonsStartEveryConfiguredCommand)
{
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("gsSetTeamViewCmd"), QStringLiteral("/opt/teamviewer/teamviewer"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("gsSetTeamViewCmd2"), QStringLiteral("teamviewer --minimized"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("gsSetZookAgentCmd2"), QStringLiteral("zook-agent"));
    launcher->startResult = false;  // the first TeamViewer is not installed: the second is started anyway

    struct Seen {
        bool teamView = false, zook = false, tv13 = false;
        QWidget* focus = nullptr;
        bool enabledAfter = false;
    } seen;
    open([&] {
        // Visibility and focus are copied while the window is open, because they can't be read
        // back once it has closed.
        seen = {form->TeamViewBtn->isVisible(), form->ZookAgentBtn->isVisible(), form->TeamView13Btn->isVisible(),
                QApplication::focusWidget(), false};
        form->TeamViewBtn->click();
        form->ZookAgentBtn->click();
        seen.enabledAfter = form->TeamViewBtn->isEnabled() && form->ZookAgentBtn->isEnabled();
    });
    EXPECT_TRUE(seen.teamView);
    EXPECT_TRUE(seen.zook);
    EXPECT_FALSE(seen.tv13) << "no command: no button";
    EXPECT_EQ(seen.focus, form->KibExitBtn);
    EXPECT_TRUE(seen.enabledAfter);
    // Two clicks give three entries: one click on the TeamViewer button starts both of its
    // commands in the order of their names, even though the first start reports failure.
    EXPECT_EQ(launcher->started, (QStringList{QStringLiteral("/opt/teamviewer/teamviewer"),
                                              QStringLiteral("teamviewer --minimized"), QStringLiteral("zook-agent")}));
}

TEST_F(frmPcAny, ExitClosesAndTheNextShowStartsEnabled)
{
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("gsSetTeamView13Cmd"), QStringLiteral("tv13-setup"));
    bool visibleAfterExit = true;
    open([&] {
        EXPECT_FALSE(form->TeamViewBtn->isVisible());
        QTest::keyClick(form->KibExitBtn, Qt::Key_Return);  // Enter on the focused "종료"
        visibleAfterExit = form->isVisible();
    });
    EXPECT_FALSE(visibleAfterExit);
    // Closing leaves the exit button disabled on the form object. The same object is shown again
    // below, so the show itself has to enable the button.
    EXPECT_FALSE(form->KibExitBtn->isEnabled());

    bool exitEnabled = false;
    QWidget* focus = nullptr;
    open([&] {
        exitEnabled = form->KibExitBtn->isEnabled();
        focus = QApplication::focusWidget();
        form->TeamView13Btn->click();
    });
    EXPECT_TRUE(exitEnabled);
    EXPECT_EQ(focus, form->KibExitBtn);
    EXPECT_EQ(launcher->started, QStringList{QStringLiteral("tv13-setup")});
}

TEST_F(frmPcAny, NoticePageIsShownInTheWindow)
{
    struct Case {
        const char* name;
        int status;
        QByteArray contentType;
        QByteArray body;
        QString shown;
    };
    // The same four bytes are served with and without a charset and must give the same text. The
    // error case has a readable body, yet nothing of it may appear.
    const Case cases[] = {
        {"UTF-8", 200, "text/html; charset=utf-8", "<html><body><p>공지 사항</p></body></html>",
         QStringLiteral("공지 사항")},
        {"code page 949 named", 200, "text/html; charset=euc-kr", "<p>" + QByteArray::fromHex("b0f8c1f6") + "</p>",
         QStringLiteral("공지")},
        {"code page 949 unnamed", 200, "text/html", "<p>" + QByteArray::fromHex("b0f8c1f6") + "</p>",
         QStringLiteral("공지")},
        {"HTTP error", 404, "text/html", "<p>not found</p>", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notice.status = c.status;
        notice.contentType = c.contentType;
        notice.body = c.body;
        // The question mark equals no expected text, not even the empty one of the 404 case, so a
        // handler that did not run can't pass.
        QString shown = QStringLiteral("?");
        open([&] { shown = form->WebBrowser1->toPlainText().trimmed(); });
        EXPECT_TRUE(fetched);
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_TRUE(notice.lastRequest.startsWith("GET /jdatas13.php?tb=2&id=229&pagenum=1 HTTP/1.1\r\n"))
        << notice.lastRequest.constData();
}

TEST_F(frmPcAny, ASilentNoticeServerDoesNotHoldTheWindow)
{
    // open() is no use here: it waits for the end of the fetch before it acts, while this test has
    // to close the window with the fetch still pending.
    notice.silent = true;
    bool closed = false;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        form->KibExitBtn->click();
        closed = !form->isVisible();
    });
    showModal(*form);
    EXPECT_TRUE(closed);
    // The fetch was given up with the window.
    EXPECT_TRUE(platform::ui::waitUntil([&] { return fetched; }, testsupport::kEventWaitMs));
    EXPECT_TRUE(form->WebBrowser1->toPlainText().isEmpty());
}
