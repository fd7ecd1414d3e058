// The setup dialog "포스 설정 작업" on the offscreen platform: filling it from the stored settings
// and writing it back, field entry, the printer-port picker, the access code of the logon
// window's "S" button, and the database tools wired to their buttons.

#include "foundation/frmSetup.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untSetupTools.h"
#include "journal/untDbCreate.h"
#include "platform/SettingsFile.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Modal.h"
#include "support/FocusFrame.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;
using platform::ui::Answer;
using platform::ui::ModalScript;

namespace {

// The settings list applies the macro it is given to each of its entries. Here every global is set
// to the empty value of its own type, 0 for a number and an empty text for a string; kind is not
// needed. A setting added to the list is cleared too, with no change here.
void clearMachineSettings()
{
#define KORVANE_CLEAR(kind, name) name = decltype(name){};
    KORVANE_MACHINE_SETTINGS(KORVANE_CLEAR)
#undef KORVANE_CLEAR
}

// Returns the raw bytes, so comparing two calls covers every key at once. A missing file reads as
// empty, which means that a file created in between shows up as a difference too.
QByteArray settingsFile()
{
    QFile f(platform::settingsFilePath(KibPanme));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads one value from the settings file and not from the global, as stored under the name of that
// global.
QString stored(const QString& name) { return GetSetting(KibPanme, KibPosSet, name); }

// Each test starts with no settings file and with cleared globals, then stores what it needs and
// opens the dialog. The script is declared before the form, so it is still there while the form is
// destroyed.
class frmSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both stores have to be emptied: the file would bring back values of an earlier test at
        // the next load, and the globals live as long as the test program.
        QFile::remove(platform::settingsFilePath(KibPanme));
        clearMachineSettings();
        SetupFrm = &form;
    }
    void TearDown() override
    {
        SetupFrm = nullptr;
        // The two connections are global as well. A test that stops halfway through a tool must
        // not hand an open one to the next test.
        goMainConn.close();
        goPosConn.close();
        clearMachineSettings();
    }

    // Shows the dialog as the logon window does and runs action inside it; what the action
    // leaves open is closed as by Esc.
    void open(const std::function<void()>& action)
    {
        // The handler has to be queued before showModal, which blocks until the dialog closes.
        // Boxes that action itself raises need their own answers, queued just before the click
        // that raises them.
        script.onNextDialog([action](QDialog&) { action(); });
        platform::ui::showModal(form);
    }

    // Types into a field the way the technician does: enter it, replace the text, press a key.
    void type(QLineEdit* field, const QString& text, Qt::Key leaveBy = Qt::Key_Return)
    {
        // The text is selected so that the typed keys replace it, and the closing key makes the
        // field check its content. An empty text sends no key and leaves the old content in place,
        // so this helper can't blank a field.
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, leaveBy);
    }

    // Finds a button by its object name. A name that does not exist gives null, and the callers
    // use the result without a test, so the names must match the form exactly.
    QRadioButton* option(const QString& name) { return form.findChild<QRadioButton*>(name); }

    ModalScript script;
    TSetupFrm form;
};

}  // namespace

// Every control Tab reaches in the setup dialog (fields, options, buttons) shows the focus inside
// the focus frame, read back from the window's pixels, and loses it with the focus.
TEST_F(frmSetup, EveryControlTheKeysReachShowsTheFocus)
{
    testsupport::FocusWalk walk;
    open([&] {
        walk = testsupport::walkFocusByTab([] { return QApplication::focusWidget(); },
                                           [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, 120);
    });
    // The three lists below would also be empty if the walk had reached nothing. The lower bound
    // rules that out.
    EXPECT_GE(walk.reached.size(), 10) << walk.reached.join(u' ').toStdString();
    EXPECT_EQ(walk.unframed, QStringList());
    EXPECT_EQ(walk.framedAfterLeaving, QStringList());
    EXPECT_EQ(walk.framedTwice, QStringList());
}

TEST_F(frmSetup, FillsFromTheStoredSettingsAndSavesBackWithTheRangeFallbacks)
{
    giSetVan = 11;  // outside 0..10: "없음" (3)
    giSetDisp = 3;  // in range without a button of its own: none checked, saved 0
    giSetKey = 9;   // outside 0..4: 0
    giSetPrint = 4;
    giSetVanDan = 1;
    giSetHandScaner = 2;  // a check box shows only 1 as checked
    giSetSign0 = 1;
    giSetKibWdel = 1;
    giSetPosNo = 7;
    giSetScanPort = 4;
    gsSetID = u"kim"_s;
    gsSetPrnPort = u"COM2"_s;
    giSetTrsPrs = 5;  // not on the dialog: kept
    gsSetMainDB = u"server=db1:5432;driver={PostgreSQL};uid=pos;pwd=pw1;database=mart"_s;
    gsSetPosDB = u"server=x;driver={SQLite};uid=y"_s;  // fewer than five fields
    // The values are written to the file and then wiped from memory, so whatever the dialog shows
    // must have come from the file.
    SaveSetup();
    clearMachineSettings();

    // hanScaner starts as true because the test expects false. It can pass only if the box was
    // really read.
    struct Shown {
        bool van3 = false, van0 = false, disp0 = false, disp5 = false, key0 = false, print4 = false, vanDan1 = false;
        bool hanScaner = true, sign0 = false, wdel = false;
        QString driver, server, database, user, password, posServer, posDatabase, posNo, scanPort, id, prnPort;
        QWidget* focus = nullptr;
    } shown;
    open([&] {
        shown.van3 = option(u"SetVan3Opt"_s)->isChecked();
        shown.van0 = option(u"SetVan0Opt"_s)->isChecked();
        shown.disp0 = option(u"SetDisp0Opt"_s)->isChecked();
        shown.disp5 = option(u"SetDisp5Opt"_s)->isChecked();
        shown.key0 = option(u"SetKey0Opt"_s)->isChecked();
        shown.print4 = option(u"SetPrint4Opt"_s)->isChecked();
        shown.vanDan1 = option(u"SetVanDan1Opt"_s)->isChecked();
        shown.hanScaner = form.HanScanerChk->isChecked();
        shown.sign0 = form.Sign0Chk->isChecked();
        shown.wdel = form.KibWdelChk->isChecked();
        shown.driver = form.MainDriverCmb->currentText();
        shown.server = form.MainServerTxt->text();
        shown.database = form.MainDbTxt->text();
        shown.user = form.MainIdTxt->text();
        shown.password = form.MainPassTxt->text();
        shown.posServer = form.PosServerTxt->text();
        shown.posDatabase = form.PosDbTxt->text();
        shown.posNo = form.KibPosNoTxt->text();
        shown.scanPort = form.ScanPortTxt->text();
        shown.id = form.KibIdTxt->text();
        shown.prnPort = form.PrnPortTxt->text();
        shown.focus = QApplication::focusWidget();
        // Saves with nothing edited, so each difference between the values set above and those
        // checked below comes from the dialog's own range rules.
        form.KibEnterBtn->click();
    });

    EXPECT_TRUE(shown.van3);
    EXPECT_FALSE(shown.van0);
    EXPECT_FALSE(shown.disp0);
    EXPECT_FALSE(shown.disp5);
    EXPECT_TRUE(shown.key0);
    EXPECT_TRUE(shown.print4);
    EXPECT_TRUE(shown.vanDan1);
    EXPECT_FALSE(shown.hanScaner);
    EXPECT_TRUE(shown.sign0);
    EXPECT_TRUE(shown.wdel);
    // The stored text is cut at the semicolons and each part goes to a field of its own:
    // server=db1:5432 fills the server field, port included, and database=mart the database field.
    EXPECT_EQ(shown.driver, u"{PostgreSQL}"_s);
    EXPECT_EQ(shown.server, u"db1:5432"_s);
    EXPECT_EQ(shown.database, u"mart"_s);
    EXPECT_EQ(shown.user, u"pos"_s);
    EXPECT_EQ(shown.password, u"pw1"_s);
    // The POS text has three of the five parts, so none of it is used; even the server it does
    // name stays out of the field.
    EXPECT_EQ(shown.posServer, QString());
    EXPECT_EQ(shown.posDatabase, QString());
    EXPECT_EQ(shown.posNo, u"7"_s);
    EXPECT_EQ(shown.scanPort, u"4"_s);
    EXPECT_EQ(shown.id, u"kim"_s);
    EXPECT_EQ(shown.prnPort, u"COM2"_s);
    EXPECT_EQ(shown.focus, form.KibExitBtn) << "an Enter right after opening cancels";
    EXPECT_EQ(form.MainPassTxt->echoMode(), QLineEdit::Password);

    // Saved into the globals and the settings file.
    EXPECT_EQ(giSetVan, 3);
    // No display button was checked for the stored 3, and a group without a choice is saved as 0.
    // The value in range is therefore lost by saving, unlike giSetPrint, whose 4 has a button.
    EXPECT_EQ(giSetDisp, 0);
    EXPECT_EQ(giSetKey, 0);
    // The box showed the stored 2 as unchecked, so saving turns it into 0.
    EXPECT_EQ(giSetHandScaner, 0);
    EXPECT_EQ(giSetPrint, 4);
    EXPECT_EQ(giSetVanDan, 1);
    EXPECT_EQ(giSetKibWdel, 1);
    // A setting without a control on the dialog must travel from the file to the global and back
    // unchanged.
    EXPECT_EQ(giSetTrsPrs, 5);
    EXPECT_EQ(gsSetMainDB, u"server=db1:5432;driver={PostgreSQL};uid=pos;pwd=pw1;database=mart"_s);
    // Saving builds the text anew with all five keys in a fixed order, whatever the stored one
    // looked like. The empty fields give empty values, and the driver is the one the combo box
    // shows.
    EXPECT_EQ(gsSetPosDB, u"server=;driver={PostgreSQL};uid=;pwd=;database="_s);
    EXPECT_EQ(stored(u"giSetVan"_s), u"3"_s);
    EXPECT_EQ(stored(u"giSetDisp"_s), u"0"_s);
    EXPECT_EQ(stored(u"giSetHandScaner"_s), u"0"_s);
    EXPECT_EQ(stored(u"giSetTrsPrs"_s), u"5"_s);
    // The file must hold the scrambled form of the very text in the global. The check below also
    // looks for the plain database name anywhere in the file.
    EXPECT_EQ(stored(u"gsSetMainDB"_s), ScrambleText(gsSetMainDB));
    EXPECT_FALSE(settingsFile().contains("mart")) << "connection settings are stored scrambled";
}

TEST_F(frmSetup, FieldEntryNormalisesOnLeaving)
{
    struct Case {
        // A pointer to a member of the form, so the table can name a field without an object. The
        // loop turns it into the real field with form.*c.field.
        QLineEdit* TSetupFrm::*field;
        QString typed;
        QString expected;
    };
    // The rows show what leaving a field does: blanks at the ends go, the port fields turn to
    // capitals, and quotes of both kinds become backticks. An empty field takes its own default,
    // such as LPT1 or 3, but the user id stays empty. Letters in the counter number are left as
    // typed, so this step does not check the number.
    const Case cases[] = {
        {&TSetupFrm::ScanComTxt, u"  9600,n,8,1 "_s, u"9600,N,8,1"_s},
        {&TSetupFrm::ScanComTxt, u" "_s, u"9600,N,8,1"_s},
        {&TSetupFrm::PrnPortTxt, u"com3"_s, u"COM3"_s},
        {&TSetupFrm::PrnPortTxt, QString(), u"LPT1"_s},
        {&TSetupFrm::KibPosNoTxt, QString(), u"1"_s},
        {&TSetupFrm::KibPosNoTxt, u"ab"_s, u"ab"_s},
        {&TSetupFrm::ScanPortTxt, QString(), u"1"_s},
        {&TSetupFrm::SignPortNoTxt, QString(), u"3"_s},
        {&TSetupFrm::CoinPortNoTxt, QString(), u"2"_s},
        {&TSetupFrm::KibIdTxt, QString(), QString()},
        {&TSetupFrm::KibPassTxt, u" it's \"1\" "_s, u"it`s `1`"_s},
        {&TSetupFrm::MainPassTxt, u"pw'd"_s, u"pw`d"_s},
        {&TSetupFrm::DanNoTxt, u" 1234 "_s, u"1234"_s},
    };
    struct Seen {
        QString text;
        QWidget* focus = nullptr;
        QColor whileIn;
        QColor after;
    };
    std::vector<Seen> seen;
    bool stayedOpen = false;
    QWidget* afterKeys = nullptr;
    open([&] {
        for (const Case& c : cases) {
            QLineEdit* field = form.*c.field;
            field->setFocus(Qt::TabFocusReason);
            Seen s;
            // The colour is sampled once with the focus inside and once after Return, because the
            // entry colour must be gone as soon as the field is left.
            s.whileIn = platform::ui::fieldColor(field);
            field->selectAll();
            QTest::keyClicks(field, c.typed);
            // Typing an empty text sends no key, so the selected content would survive. These
            // cases have to clear the field directly to reach the default.
            if (c.typed.isEmpty())
                field->clear();
            QTest::keyClick(field, Qt::Key_Return);
            s.text = field->text();
            s.focus = QApplication::focusWidget();
            s.after = platform::ui::fieldColor(field);
            seen.push_back(s);
        }
        // Up, Down and Esc do nothing special: the focus stays and the window stays open.
        form.SaupNoTxt->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Escape})
            QTest::keyClick(form.SaupNoTxt, key);
        afterKeys = QApplication::focusWidget();
        stayedOpen = form.isVisible();
        form.KibExitBtn->click();
    });
    // An assertion that stops the test, since the loop indexes cases by the position in seen. It
    // also fails if the handler never ran, where the loop alone would pass without a single check.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].typed.toStdString());
        EXPECT_EQ(seen[i].text, cases[i].expected);
        EXPECT_EQ(seen[i].focus, form.SetFocusBtn) << "Enter leaves the field for the focus sink";
        EXPECT_EQ(seen[i].whileIn, platform::ui::EntryChain::focusColor());
        EXPECT_EQ(seen[i].after, platform::ui::EntryChain::idleColor());
    }
    EXPECT_EQ(afterKeys, form.SaupNoTxt);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(frmSetup, ASemicolonInAConnectionFieldIsRefused)
{
    gsSetMainDB = u"server=db1;driver={PostgreSQL};uid=pos;pwd=pw1;database=mart"_s;
    SaveSetup();
    QString passAfter, idAfter, posDbAfter;
    open([&] {
        // The semicolon separates the parts of the connection text, so one inside a value would
        // split it wrongly at the next load. The field is refused on leaving and goes back to what
        // it held before the entry.
        type(form.MainPassTxt, u"new;pw"_s);
        passAfter = form.MainPassTxt->text();
        // Leaves by Tab where the entry above used Return; the refusal must not depend on the key.
        type(form.PosDbTxt, u"/data/a;b.db"_s, Qt::Key_Tab);
        posDbAfter = form.PosDbTxt->text();
        type(form.KibIdTxt, u"a;b"_s);  // not a connection field
        idAfter = form.KibIdTxt->text();
        form.KibEnterBtn->click();
    });
    EXPECT_EQ(passAfter, u"pw1"_s);
    EXPECT_EQ(posDbAfter, QString());
    EXPECT_EQ(idAfter, u"a;b"_s);
    // Three fields received a semicolon but only two messages are expected, because the user id is
    // not part of a connection text.
    EXPECT_EQ(script.messageTexts(), (QStringList{u"* 접속 설정에는 ; 문자를 쓸 수 없습니다 !"_s,
                                                  u"* 접속 설정에는 ; 문자를 쓸 수 없습니다 !"_s}));
    // The save rebuilds this text from the fields, so equality shows that no part of the refused
    // entry stayed behind.
    EXPECT_EQ(gsSetMainDB, u"server=db1;driver={PostgreSQL};uid=pos;pwd=pw1;database=mart"_s);
    EXPECT_EQ(UnscrambleText(stored(u"gsSetMainDB"_s)), gsSetMainDB);
}

TEST_F(frmSetup, CancelWritesNothing)
{
    giSetVan = 9;
    gsSetMainDB = u"server=;driver={SQLite};uid=;pwd=;database=/data/main.db"_s;
    SaveSetup();
    // The file is saved first so that there is content to compare. The bytes are taken after the
    // save and before the dialog opens.
    const QByteArray before = settingsFile();
    open([&] {
        type(form.MainDbTxt, u"/data/other.db"_s);
        type(form.KibPosNoTxt, u"5"_s);
        option(u"SetVan4Opt"_s)->setChecked(true);
        form.KibSaveChk->setChecked(true);
        form.KibExitBtn->click();
    });
    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(script.messageTexts().isEmpty());
}

// A settings file that cannot be written: "저장 후 종료" tells the technician and stays open,
// the log names the file, and nothing is taken for saved.
TEST_F(frmSetup, AFailedSaveIsToldAndKeepsTheWindowOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath(u"blocker"_s));  // a file where the settings' folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The redirection holds until the end of the test, so the direct SaveSetup call in the last
    // check meets the same failure.
    const testsupport::EnvScope settings("KORVANE_SETTINGS", dir.filePath(u"blocker/KibPanme.ini"_s));
    testsupport::LogCapture log;
    bool openAfter = false, enterEnabled = false;
    open([&] {
        type(form.KibPosNoTxt, u"5"_s);
        form.KibEnterBtn->setFocus();
        QTest::keyClick(form.KibEnterBtn, Qt::Key_Return);
        // Both values are read right after the failed save. The window must still be there with
        // its save button usable, so the technician can try again.
        openAfter = form.isVisible();
        enterEnabled = form.KibEnterBtn->isEnabled();
        form.KibExitBtn->click();
    });
    EXPECT_TRUE(openAfter);
    EXPECT_TRUE(enterEnabled);
    EXPECT_EQ(script.messageTexts(), QStringList{kSettingsNotSavedText});
    // The log must name the full path, while the message on the screen is the general text for
    // settings that were not saved.
    EXPECT_TRUE(log.contains(dir.filePath(u"blocker/KibPanme.ini"_s))) << log.messages().join(u'\n').toStdString();
    EXPECT_FALSE(SaveSetup());
}

TEST_F(frmSetup, PrinterPortPicker)
{
    bool shownFirst = false, hiddenSecond = true, shownThird = false, hiddenAfterPort = false, hiddenAfterClose = false;
    QString port;
    QWidget* focusAfterPort = nullptr;
    QWidget* focusAfterClose = nullptr;
    open([&] {
        // The label works as a switch: the first click shows the panel, the second hides it and
        // the third shows it again for the choice that follows.
        QTest::mouseClick(form.PrnPortLbl, Qt::LeftButton);
        shownFirst = form.PrnPortPnl->isVisible();
        QTest::mouseClick(form.PrnPortLbl, Qt::LeftButton);
        hiddenSecond = !form.PrnPortPnl->isVisible();
        QTest::mouseClick(form.PrnPortLbl, Qt::LeftButton);
        shownThird = form.PrnPortPnl->isVisible();
        // Choosing a port does three things at once: it writes the name into the field, hides the
        // panel and puts the focus on the field.
        form.PrnPortPnl->findChild<QPushButton*>(u"PrnCom5Btn"_s)->click();
        port = form.PrnPortTxt->text();
        hiddenAfterPort = !form.PrnPortPnl->isVisible();
        focusAfterPort = QApplication::focusWidget();
        form.PrnPortLblClick();
        // Closing without a choice sends the focus to the focus sink instead of the field and
        // keeps the port, as the COM5 stored at the end shows.
        form.PrnPortCloseBtn->click();
        hiddenAfterClose = !form.PrnPortPnl->isVisible();
        focusAfterClose = QApplication::focusWidget();
        form.KibEnterBtn->click();
    });
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(hiddenSecond);
    EXPECT_TRUE(shownThird);
    EXPECT_EQ(port, u"COM5"_s);
    EXPECT_TRUE(hiddenAfterPort);
    EXPECT_EQ(focusAfterPort, form.PrnPortTxt);
    EXPECT_TRUE(hiddenAfterClose);
    EXPECT_EQ(focusAfterClose, form.SetFocusBtn);
    EXPECT_EQ(stored(u"gsSetPrnPort"_s), u"COM5"_s);
    // The search goes through all levels of the panel, so a button added to it or dropped from it
    // changes this number.
    EXPECT_EQ(form.PrnPortPnl->findChildren<QPushButton*>().size(), 11);
}

TEST_F(frmSetup, AccessCodeOfTheLogonWindow)
{
    // A bare window with the two controls that OpenSetupFromLogOn is given. Both are children of
    // logon and are destroyed with it.
    QWidget logon;
    auto* sets = new QPushButton(u"S"_s, &logon);
    auto* sink = new platform::ui::FocusSink(&logon);
    logon.show();

    // Answers the input box with text (or cancels it with a null text).
    QStringList titles;
    // Queues the reply for the next dialog and must be called before the code that opens it. text
    // is captured by value because the handler runs later. Each box also leaves its title, label
    // and starting text in titles, joined by slashes.
    auto answer = [&](const QString& text) {
        script.onNextDialog([&titles, text](QDialog& d) {
            auto* box = qobject_cast<QInputDialog*>(&d);
            // The assertion leaves only this handler and not the test, and it keeps a dialog of
            // another kind from being used through a null pointer.
            ASSERT_NE(box, nullptr);
            titles << box->windowTitle() + u'/' + box->labelText() + u'/' + box->textValue();
            if (text.isNull()) {
                box->reject();
                return;
            }
            box->setTextValue(text);
            box->accept();
        });
    };
    // The null text cancels the box. The others differ from the code by a blank at the end, a
    // blank in front, a missing digit and a changed last digit, so the comparison must be exact,
    // with no trimming.
    for (const QString& wrong : {QString(), u"5218850 "_s, u" 5218850"_s, u"521885"_s, u"5218851"_s}) {
        SCOPED_TRACE(wrong.toStdString());
        answer(wrong);
        EXPECT_FALSE(OpenSetupFromLogOn(sink, sets));
        // After a refusal the button has to work again, or the technician would get only one try.
        EXPECT_TRUE(sets->isEnabled());
    }
    EXPECT_EQ(script.dialogs().count(u"포스 설정 작업"_s), 0);

    answer(u"5218850"_s);
    int flagInside = -1;
    // The second handler in the queue. The first answers the input box, and this one takes the
    // setup dialog that a correct code opens.
    script.onNextDialog([&](QDialog&) {
        flagInside = giSetupShowFlag;
        form.KibExitBtn->click();
    });
    EXPECT_TRUE(OpenSetupFromLogOn(sink, sets));
    EXPECT_EQ(script.dialogs().count(u"포스 설정 작업"_s), 1);
    // The flag is 1 only while the dialog is showing. Together with the next check this proves
    // that it is raised before the show and dropped after it.
    EXPECT_EQ(flagInside, 1);
    EXPECT_EQ(giSetupShowFlag, 0);
    EXPECT_FALSE(sets->isEnabled()) << "the logon window ends the program now";
    // The text ends with a slash because the input box opens empty, so nothing follows the label.
    EXPECT_EQ(titles.first(), u"* 비밀번호를 입력하세요 ?/포스설정작업/"_s);
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

// ---------------------------------------------------------------- database tools

class frmSetupTools : public frmSetup {
protected:
    void SetUp() override
    {
        // Must come first: the base deletes the settings file and clears the globals, and would
        // wipe everything set up below.
        frmSetup::SetUp();
        db::Connection c = mainDb.connect();
        CreateTable(c, *FindTableDef(u"KibKorea"_s));
        CreateTable(c, *FindTableDef(u"ExtCode"_s));
        // The main and the POS side get separate database files, so a test can break one
        // connection while the other still works.
        gsSetMainDB = mainDb.connectionText();
        gsSetPosDB = posDb.connectionText();
        giSetVan = 1;
        // The dialog fills itself from the file, so the connection texts and the network have to
        // be stored before a test opens it.
        SaveSetup();
    }

    int count(const QString& sql)
    {
        // Opens a connection of its own, because the tools close goMainConn when they finish and
        // the tests count rows after that.
        db::Connection c = mainDb.connect();
        return FieldInt(c.scalar(sql));
    }

    testsupport::TempDatabase mainDb{db::Engine::SQLite};
    testsupport::TempDatabase posDb{db::Engine::SQLite};
};

TEST_F(frmSetupTools, ConnectionTestsColourTheirFields)
{
    QColor good, bad, posGood, adHocBad;
    bool openAfter = true;
    QStringList messagesAfterTests;
    open([&] {
        form.KibMainBtn->click();
        good = form.MainDbTxt->palette().color(QPalette::Text);
        openAfter = goMainConn.isOpen();
        const QString path = form.MainDbTxt->text();
        // The path is changed in the field and not saved, so the connection test must use what the
        // dialog shows. SQLite creates a missing file by default, but here the test must report a
        // failure.
        type(form.MainDbTxt, path + u".missing"_s);
        form.KibMainBtn->click();
        // The failure is read from the server field and the success above from the database field,
        // since the colour belongs to the whole group and not to one field.
        bad = form.MainServerTxt->palette().color(QPalette::Text);
        form.KibPosBtn->click();
        posGood = form.PosDbTxt->palette().color(QPalette::Text);
        // Copied at this point because the ad hoc check that follows adds a message of its own,
        // and the connection tests have to be shown to add none.
        messagesAfterTests = script.messageTexts();
        // The POS side cannot reach the main database now.
        form.AdHocBtn->click();
        // With the path mended the second ad hoc run must be silent. That is why the whole test
        // expects exactly one error message from two runs.
        type(form.MainDbTxt, path);
        form.AdHocBtn->click();
        form.KibMainBtn->click();
        adHocBad = form.MainDbTxt->palette().color(QPalette::Text);
        form.KibExitBtn->click();
    });
    EXPECT_EQ(good, QColor(Qt::blue));
    EXPECT_FALSE(openAfter) << "a tool connection is closed after the test";
    EXPECT_EQ(bad, QColor(Qt::red));
    EXPECT_EQ(posGood, QColor(Qt::blue));
    EXPECT_EQ(adHocBad, QColor(Qt::blue)) << "a corrected setting tests good again";
    EXPECT_TRUE(messagesAfterTests.isEmpty()) << "connection tests show no message";
    EXPECT_EQ(script.messageTexts(), QStringList{u"* 작업 오류 발생 !"_s});
    EXPECT_FALSE(goMainConn.isOpen());
    EXPECT_FALSE(goPosConn.isOpen());
    EXPECT_TRUE(form.KibMainBtn->isEnabled());
    EXPECT_TRUE(form.AdHocBtn->isEnabled());
}

// After a tool of the dialog (a connection test, the ad hoc check, the notes) the keys are back
// on the button that ran it, framed, as before it: a tool parks them while it runs.
TEST_F(frmSetupTools, TheKeysComeBackFramedToTheToolPressed)
{
    QStringList notBack;
    open([&] {
        for (QPushButton* tool : {form.KibMainBtn, form.KibPosBtn, form.AdHocBtn, form.KibHelpBtn}) {
            tool->setFocus(Qt::TabFocusReason);
            // The space key presses the button that has the focus, so the tool is started from the
            // keyboard and the focus has a place to come back to.
            QTest::keyClick(tool, Qt::Key_Space);
            // Both conditions count: the focus could return without the frame being drawn. The
            // names are collected and compared at the end, so a failure lists every tool
            // concerned.
            if (QApplication::focusWidget() != tool || !testsupport::showsFocusFrame(*tool))
                notBack << tool->objectName();
        }
        form.KibExitBtn->click();
    });
    EXPECT_EQ(notBack, QStringList());
}

TEST_F(frmSetupTools, SaveLoadAndBlankOnTheMainDatabase)
{
    QString posNoAfterLoad, mainDbAfterLoad;
    open([&] {
        type(form.KibPosNoTxt, u"0"_s);
        form.KibSaveBtn->click();  // counter below 1: nothing at all, not even a question

        type(form.KibPosNoTxt, u"12"_s);
        option(u"SetVan9Opt"_s)->setChecked(true);
        // The answer is queued before the click because the question blocks inside it. No must
        // leave everything alone, and the same click is then repeated with Yes.
        script.answerNext(Answer::No);
        form.KibSaveBtn->click();
        script.answerNext(Answer::Yes);
        form.KibSaveBtn->click();

        // A counter without a copy loads as zeros and empty texts.
        type(form.KibPosNoTxt, u"5"_s);
        // Counter 5 was never saved to the main database, so its load finds no rows and still goes
        // through, giving 0 for the number, which the field shows as empty.
        script.answerNext(Answer::Yes);
        form.KibLoadBtn->click();
        posNoAfterLoad = form.KibPosNoTxt->text();
        mainDbAfterLoad = form.MainDbTxt->text();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(script.messageTexts(), (QStringList{u"* 설정값을 저장 후 메인PC[12]로 저장할까요 ?"_s,
                                                  u"* 설정값을 저장 후 메인PC[12]로 저장할까요 ?"_s,
                                                  u"* 메인PC[5]의 설정값을 불러와서 저장할까요 ?"_s}));
    // A key is the name of the setting followed by the counter number, as in giSetVan12, so the
    // pattern picks the rows of counter 12. There must be 36 of them after one refused and one
    // accepted save.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM KibKorea WHERE RegKey LIKE '%12'"_s), 36);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM KibKorea WHERE RegKey = 'giSetVan12' AND RegChar = '9'"_s), 1);
    EXPECT_EQ(posNoAfterLoad, QString());
    EXPECT_EQ(mainDbAfterLoad, QString());
    // The load wrote the registry (and "취소" keeps what the tools wrote).
    EXPECT_EQ(stored(u"giSetVan"_s), u"0"_s);
    // Loading the empty copy has also emptied the connection to the main database in the file. It
    // has to be set and saved again before the dialog can reach the copy of counter 12.
    EXPECT_EQ(stored(u"gsSetMainDB"_s), QString());
    EXPECT_EQ(stored(u"giSetPosNo"_s), u"0"_s);

    // Back from the copy of counter 12, then blanked.
    gsSetMainDB = mainDb.connectionText();
    SaveSetup();
    QString vanShown;
    open([&] {
        type(form.KibPosNoTxt, u"12"_s);
        script.answerNext(Answer::Yes);
        form.KibLoadBtn->click();
        vanShown = option(u"SetVan9Opt"_s)->isChecked() ? u"9"_s : QString();
        type(form.KibPosNoTxt, u"12"_s);
        script.answerNext(Answer::Yes);
        form.KibDeleteBtn->click();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(vanShown, u"9"_s);
    // Blanking works on the copy in the main database. The settings file keeps the 9 that was
    // loaded just before.
    EXPECT_EQ(stored(u"giSetVan"_s), u"9"_s);
    // The row is still there with an empty value, so the copy is blanked and not deleted. The next
    // check finds the row of another setting still in place as well.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM KibKorea WHERE RegKey = 'giSetVan12' AND RegChar = ''"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM KibKorea WHERE RegKey = 'giSetPrnWait12'"_s), 1);
    EXPECT_FALSE(goMainConn.isOpen());
}

// A counter number the start refuses is saved by neither writer, to the file nor to the main
// database: the dialog says why and keeps the number's field selected for mending.
TEST_F(frmSetupTools, ACounterNumberTheStartRefusesIsSavedNowhere)
{
    const QByteArray before = settingsFile();
    // One number above the range, one below it, and one too large for 32 bits: 4294967297 is 2^32
    // + 1 and would turn into a valid 1 if it were cut down before the range check.
    for (const QString& number : {u"100"_s, u"-3"_s, u"4294967297"_s}) {
        SCOPED_TRACE(number.toStdString());
        bool openAfter = false;
        QWidget* focusAfter = nullptr;
        // The script keeps the messages of all rounds. This count marks where the round begins, so
        // mid(shown) gives only its own messages.
        const qsizetype shown = script.messageTexts().size();
        open([&] {
            type(form.KibPosNoTxt, number);
            form.KibEnterBtn->click();
            form.KibSaveBtn->click();
            openAfter = form.isVisible();
            focusAfter = QApplication::focusWidget();
            form.KibExitBtn->click();
        });
        const QString refused =
            u"* 계산대 번호(%1)가 올바르지 않습니다 : 계산대 번호를 1 ~ 99 로 지정하세요 !"_s.arg(number);
        // One refusal for each writer. The save to the main database must refuse before it asks
        // its question, or the question would stand in this list too.
        EXPECT_EQ(script.messageTexts().mid(shown), (QStringList{refused, refused}));
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(focusAfter, form.KibPosNoTxt);
        EXPECT_EQ(settingsFile(), before);
        if (mainDb.connect().tableExists(u"KibKorea"_s)) {
            // SetUp created the table empty, so a single row would mean that part of a copy was
            // written before the refusal.
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM KibKorea"_s), 0);
        }
    }
}

// A copy on the main database holding a counter number the start refuses (an earlier version saved
// one for a typed 100): "메인DB에서가져옴" loads nothing and saves nothing, says why, and the next
// start is not refused. A copy with a number the start takes is loaded.
TEST_F(frmSetupTools, ACopyWithACounterNumberTheStartRefusesIsNotLoaded)
{
    // Makes a valid copy for counter 12 through the dialog itself. The rounds below then spoil
    // just its counter number.
    open([&] {
        type(form.KibPosNoTxt, u"12"_s);
        script.answerNext(Answer::Yes);
        form.KibSaveBtn->click();
        form.KibExitBtn->click();
    });
    gsSetMainDB = mainDb.connectionText();
    SaveSetup();
    // Taken after the last save, so it is the state that each refused load has to leave behind.
    const QByteArray before = settingsFile();
    // The accepted number stands last on purpose: its load rewrites the settings file, and a
    // refused round after it could no longer be compared with before. A leading blank is allowed,
    // and the value is stored as plain 7.
    for (const QString& number : {u"100"_s, u"-3"_s, u"4294967297"_s, u" 7"_s}) {
        SCOPED_TRACE(number.toStdString());
        // Written straight into the table, because the dialog refuses to save such numbers itself.
        mainDb.connect().execute(u"UPDATE KibKorea SET RegChar = ? WHERE RegKey = 'giSetPosNo12'"_s, {number});
        const qsizetype shown = script.messageTexts().size();
        QString posNoShown;
        open([&] {
            type(form.KibPosNoTxt, u"12"_s);
            script.answerNext(Answer::Yes);
            form.KibLoadBtn->click();
            posNoShown = form.KibPosNoTxt->text();
            form.KibExitBtn->click();
        });
        if (number == u" 7") {
            EXPECT_EQ(script.messageTexts().mid(shown),
                      QStringList{u"* 메인PC[12]의 설정값을 불러와서 저장할까요 ?"_s});
            EXPECT_EQ(stored(u"giSetPosNo"_s), u"7"_s);
            continue;
        }
        // The question comes before the refusal here, unlike when saving: the number is in the
        // copy and is known only after the technician has agreed to read it.
        EXPECT_EQ(script.messageTexts().mid(shown),
                  (QStringList{
                      u"* 메인PC[12]의 설정값을 불러와서 저장할까요 ?"_s,
                      u"* 계산대 번호(%1)가 올바르지 않습니다 : 계산대 번호를 1 ~ 99 로 지정하세요 !"_s.arg(number)}));
        // The field still shows the typed 12, so the refused copy must not have filled the dialog
        // either.
        EXPECT_EQ(posNoShown, u"12"_s);
        EXPECT_EQ(settingsFile(), before);
        // Repeats what a start does with the file: load it, then ask for a reason to refuse. An
        // empty text means the start goes ahead.
        LoadSetup();
        EXPECT_EQ(SetupRefusal(), QString());
    }
}

TEST_F(frmSetupTools, CardTableUsesTheStoredNetworkAndReportsErrors)
{
    open([&] {
        // The button on screen is not what counts: the stored network (KiCC) is.
        option(u"SetVan9Opt"_s)->setChecked(true);
        script.answerNext(Answer::No);
        form.CardTableBtn->click();
        script.answerNext(Answer::Yes);
        form.CardTableBtn->click();
        // The path is typed and not saved, yet it makes the third run fail. The connection
        // therefore comes from the fields, while the network comes from the stored settings.
        type(form.MainDbTxt, u"/nowhere/main.db"_s);
        script.answerNext(Answer::Yes);
        form.CardTableBtn->click();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(script.messageTexts(), (QStringList{u"* 카드사 테이블을 만들까요 ?"_s, u"* 카드사 테이블을 만들까요 ?"_s,
                                                  u"* 카드사 테이블을 만들까요 ?"_s, u"* 작업 오류 발생 !"_s}));
    // All 14 rows come from the one run that was accepted and could connect. The refused run and
    // the failed one add none.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ExtCode WHERE EcdIO = 401"_s), 14);
    EXPECT_TRUE(form.CardTableBtn->isEnabled());
    EXPECT_FALSE(goMainConn.isOpen());
}

namespace {

// Puts functions that log their call and return a fixed text in the place of the terminal
// services, so the tests can see which button reached which service and what the dialog did with
// the answer.
class frmSetupAgents : public frmSetup {
protected:
    void SetUp() override
    {
        frmSetup::SetUp();
        // Builds one such function. The name serves twice, as the entry in calls and as the object
        // name of the button, so it has to match the form. Name and result are captured by value
        // because the function outlives this call.
        const auto service = [this](const QString& name, const QString& result) {
            return [this, name, result] {
                calls << name;
                // The button is disabled while its service runs.
                EXPECT_FALSE(form.findChild<QPushButton*>(name)->isEnabled()) << qPrintable(name);
                return result;
            };
        };
        gfnFdkStart = service(u"FdkStartCmd"_s, u"Win4POS 구동 성공"_s);
        gfnFdkStop = service(u"FdkEndCmd"_s, u"Win4POS 종료 성공"_s);
        gSetupAgentHooks.fdkDeviceSetup = service(u"FdkSetsCmd"_s, u"장치 설정 성공"_s);
        gSetupAgentHooks.fdkPosCertify = service(u"FdkPosCmd"_s, u"포스인증 완료\r\n"_s);
        gSetupAgentHooks.niceInputSno = service(u"NiceInputSnoCmd"_s, u"#PC001101012345678"_s);
        gSetupAgentHooks.niceKeyChange = service(u"NiceKeyChgCmd"_s, u"Req(0)E0000012"_s);
        gSetupAgentHooks.niceDaemonStatus = service(u"NiceDemonStatCmd"_s, u"#확인DC OK"_s);
        // Reads the member at the time of the call and not when the hook is set, so a test can
        // change the answer while the dialog is open.
        gSetupAgentHooks.niceSiteDown = [this] {
            calls << u"NiceSiteDownCmd"_s;
            return siteDownLine;
        };
        gSetupAgentHooks.niceSiteDownText = [this] { return siteDownText; };
    }
    void TearDown() override
    {
        // The hooks are global and hold a pointer to this fixture, so they must be gone before it
        // is destroyed.
        gfnFdkStart = nullptr;
        gfnFdkStop = nullptr;
        gSetupAgentHooks = {};
        frmSetup::TearDown();
    }
    // The order matters: the tests click along this list and compare it with the recorded calls
    // and the enabled states by position.
    QList<QPushButton*> fdkButtons() { return {form.FdkStartCmd, form.FdkEndCmd, form.FdkSetsCmd, form.FdkPosCmd}; }
    QList<QPushButton*> niceButtons()
    {
        return {form.NiceInputSnoCmd, form.NiceKeyChgCmd, form.NiceDemonStatCmd, form.NiceSiteDownCmd};
    }
    QStringList calls;
    QString siteDownLine = u"다운로드 완료"_s;
    QString siteDownText = u"MsgType:8071/cr:"_s;
};

}  // namespace

TEST_F(frmSetupAgents, ButtonsAreEnabledByTheStoredNetworkAndNumbers)
{
    // Network 4 enables the first group and 9 the second, but only with both the business number
    // and the terminal id stored. Leaving out either one disables both groups, and so does a
    // network such as 10.
    const struct {
        int van;
        const char16_t* saupNo;
        const char16_t* danId;
        bool fdk, nice;
    } cases[] = {{4, u"", u"DAN1", false, false},
                 {4, u"1234567890", u"DAN1", true, false},
                 {9, u"1234567890", u"DAN1", false, true},
                 {9, u"1234567890", u"", false, false},
                 {10, u"1234567890", u"DAN1", false, false}};
    for (const auto& k : cases) {
        giSetVan = k.van;
        gsSaupNo = QString::fromUtf16(k.saupNo);
        gsSetDanId = QString::fromUtf16(k.danId);
        // Saved before each opening, because the dialog decides about the buttons from the stored
        // values when it opens.
        SaveSetup();
        open([&] {
            // Editing the dialog changes neither the buttons nor what the services use.
            option(u"SetVan4Opt"_s)->setChecked(true);
            type(form.SaupNoTxt, u"999"_s);
            for (QPushButton* b : fdkButtons())
                EXPECT_EQ(b->isEnabled(), k.fdk) << k.van << qPrintable(b->objectName());
            for (QPushButton* b : niceButtons())
                EXPECT_EQ(b->isEnabled(), k.nice) << k.van << qPrintable(b->objectName());
            form.KibExitBtn->click();
        });
    }
}

TEST_F(frmSetupAgents, ServiceTextsReachTheLabelAndTheBox)
{
    giSetVan = 9;
    gsSaupNo = u"1234567890"_s;
    gsSetDanId = u"DAN1"_s;
    SaveSetup();
    QStringList labels;
    open([&] {
        for (QPushButton* b : niceButtons()) {
            b->click();
            // The label is read after each click, since the next service overwrites it.
            labels << form.NiceDispLbl->text();
            EXPECT_TRUE(b->isEnabled());
        }
        // A blank merchant download shows nothing, and clears the label.
        siteDownLine.clear();
        // The service is still called, so calls has five entries, but only four boxes appear.
        form.NiceSiteDownCmd->click();
        labels << form.NiceDispLbl->text();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(calls, (QStringList{u"NiceInputSnoCmd"_s, u"NiceKeyChgCmd"_s, u"NiceDemonStatCmd"_s, u"NiceSiteDownCmd"_s,
                                  u"NiceSiteDownCmd"_s}));
    EXPECT_EQ(labels, (QStringList{u"#PC001101012345678"_s, u"Req(0)E0000012"_s, u"#확인DC OK"_s, u"다운로드 완료"_s,
                                   QString()}));
    // The box repeats the label for the first three services. For the merchant download it adds
    // the second text on a new line, which the label does not show.
    EXPECT_EQ(script.messageTexts(), (QStringList{u"#PC001101012345678"_s, u"Req(0)E0000012"_s, u"#확인DC OK"_s,
                                                  u"다운로드 완료\nMsgType:8071/cr:"_s}));

    giSetVan = 4;
    SaveSetup();
    // The form and the list are used a second time with the other network, so the names from the
    // first part have to go.
    calls.clear();
    open([&] {
        for (QPushButton* b : fdkButtons())
            b->click();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(calls, (QStringList{u"FdkStartCmd"_s, u"FdkEndCmd"_s, u"FdkSetsCmd"_s, u"FdkPosCmd"_s}));
    // The first group writes to the same label as the second. The text of its last service stays
    // there with its line end untrimmed.
    EXPECT_EQ(form.NiceDispLbl->text(), u"포스인증 완료\r\n"_s);
}

// A service waits for its agent with the event loop running: meanwhile the technician's clicks
// reach the dialog. None of them starts a second job on the agent line, shows the notes or
// closes the dialog; afterwards every button is as it was.
TEST_F(frmSetupAgents, NothingElseRunsWhileAServiceWaitsForItsAgent)
{
    giSetVan = 4;
    gsSaupNo = u"1234567890"_s;
    gsSetDanId = u"DAN1"_s;
    SaveSetup();
    // Every terminal button, "?" and the two closing buttons.
    const auto controls = [this] {
        return fdkButtons() + niceButtons() + QList<QPushButton*>{form.KibHelpBtn, form.KibEnterBtn, form.KibExitBtn};
    };
    QStringList disabledDuring;
    bool openDuring = false;
    // Replaces the hook from SetUp for this test. It refers to local variables, which is fine
    // because it runs only inside the open() call below.
    gSetupAgentHooks.fdkDeviceSetup = [&] {
        calls << u"FdkSetsCmd"_s;
        // The names are noted before the clicks, so the list shows what the dialog had disabled by
        // itself when the service began.
        for (QPushButton* b : controls())
            if (!b->isEnabled())
                disabledDuring << b->objectName();
        // The clicks and keys of a technician who does not wait.
        for (QPushButton* b : controls())
            QTest::mouseClick(b, Qt::LeftButton);
        // Esc and close() are tried besides the buttons, because disabling the closing buttons
        // alone would still leave these two ways out.
        QTest::keyClick(&form, Qt::Key_Escape);
        form.close();
        // The condition is never met, so this runs the event loop for 100 ms. Events that were
        // queued by the clicks are delivered while the service is still at work.
        platform::ui::waitUntil([] { return false; }, 100);  // the agent works
        openDuring = form.isVisible();
        return u"장치 설정 성공"_s;
    };
    QList<bool> enabledAfter;
    open([&] {
        form.FdkSetsCmd->click();
        for (QPushButton* b : controls())
            enabledAfter << b->isEnabled();
        form.KibExitBtn->click();
    });
    // One entry, although all eight service buttons were clicked during the wait: no second job
    // got through.
    EXPECT_EQ(calls, QStringList{u"FdkSetsCmd"_s});
    EXPECT_TRUE(openDuring);
    // Four buttons of each group and the three others make 11, so every control in the list was
    // disabled.
    EXPECT_EQ(disabledDuring.size(), 11) << qPrintable(disabledDuring.join(u' '));
    EXPECT_EQ(script.messageTexts(), QStringList{u"장치 설정 성공"_s});  // no device notes
    // The first four belong to the stored network 4 and are enabled again. The next four were
    // disabled before the service ran and must stay so, which shows that the former states are
    // restored and not simply all switched on.
    EXPECT_EQ(enabledAfter, (QList<bool>{true, true, true, true, false, false, false, false, true, true, true}));
}

TEST_F(frmSetupAgents, DeviceNotes)
{
    open([&] {
        form.KibHelpBtn->click();
        EXPECT_TRUE(form.KibHelpBtn->isEnabled());
        form.KibExitBtn->click();
    });
    ASSERT_EQ(script.messages().size(), 1U);
    EXPECT_EQ(script.messages()[0].kind, platform::ui::MessageKind::Information);
    const QString notes = script.messageTexts().first();
    const QStringList lines = notes.split(u'\n');
    // The count is asserted first because the checks below read fixed positions up to the end of
    // the list.
    ASSERT_EQ(lines.size(), 28);  // 27 lines, each ended by a line feed
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], u"< KIS >"_s);
    EXPECT_EQ(lines[10], u"           EP-635,EP-635S,EP-622,EP-681,EP-731N/Speed 57,600)"_s);
    EXPECT_EQ(lines[18], u"- 설정비번9082"_s);
    EXPECT_EQ(lines[21], u"- 리더기(JSF-2600Q/Speed 38,400)"_s);
    // From position 22 to the last, 27, there are six empty entries: five blank lines and the
    // piece after the final line feed.
    EXPECT_EQ(lines.mid(22), QStringList(6, QString()));
}
