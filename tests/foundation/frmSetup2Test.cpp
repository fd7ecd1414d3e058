// The options dialog "환경 설정 작업": the three counter options in the settings file and, online,
// the card tax share in the shop-wide settings table.

#include "foundation/frmSetup2.h"

#include "foundation/untGetSetup5.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "platform/SettingsFile.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// Reads the settings file and not the global of the same name, so a test can check the two
// separately.
QString storedOption(const char* name) { return GetSetting(KibPanme, KibPosSet, QString::fromLatin1(name)); }
void storeOption(const char* name, const QString& value)
{
    SaveSetting(KibPanme, KibPosSet, QString::fromLatin1(name), value);
}

// What the dialog shows when it opens.
struct Opened {
    // The state is copied out while the dialog is open, since the focus is gone after it closes.
    // The defaults of taxChecked and focus mean that nothing was found.
    bool print = false, sound = false, cdp = false;
    int taxChecked = -1;  // the checked tax option, -1 for none
    bool taxEnabled = false;
    QWidget* focus = nullptr;
};

// Holds what both fixtures need without deriving from a gtest class, so it can be joined to
// ::testing::Test for the plain tests and to MainDbTest for those with a database. Its constructor
// has run before SetUp is called.
class Setup2Base {
protected:
    Setup2Base()
    {
        Setup2Frm = &form;
        // The three stored values cover the cases a check box has to map: 2 is neither on nor off
        // and must show unchecked, 1 shows checked, and an empty text shows unchecked.
        storeOption("GiSelectPrintOnOff", QStringLiteral("2"));
        storeOption("GiSelectSoundOff", QStringLiteral("1"));
        storeOption("GiSelectCdpClear", QString());
        // No save produces 9, so a 0 or 1 found in these globals later must have been written by
        // the dialog.
        GiSelectPrintOnOff = GiSelectSoundOff = GiSelectCdpClear = 9;
    }
    ~Setup2Base()
    {
        // The globals are shared by all tests in the program and go back to their idle values. The
        // body runs before the member form is destroyed, so Setup2Frm is already null by then.
        Setup2Frm = nullptr;
        giDbOnLine = 0;
        giSetVanCardTaxSelt = 0;
    }

    Opened look() const
    {
        Opened o{form.PrintOnOffChk->isChecked(), form.SoundOffChk->isChecked(), form.CdpClearChk->isChecked()};
        // The position in this array is the value of the tax share itself: index 0 is none, 1 is
        // 100% and 2 is 50%. The order must stay in step with giSetVanCardTaxSelt.
        const QRadioButton* taxes[] = {form.CardTax0Opt, form.CardTax1Opt, form.CardTax2Opt};
        for (int i = 0; i < 3; ++i)
            if (taxes[i]->isChecked())
                o.taxChecked = i;
        o.taxEnabled = form.CardTaxFme->isEnabled();
        o.focus = QApplication::focusWidget();
        return o;
    }

    TSetup2Frm form;
};

class frmSetup2
    : public ::testing::Test
    , protected Setup2Base {};

class frmSetup2Online
    : public MainDbTest
    , protected Setup2Base {
protected:
    void SetUp() override
    {
        // The online flag is set only once the database with the settings table is open. Otherwise
        // the fixture stays offline.
        if (!openMain({QStringLiteral("KibRegistry")}))
            return;
        giDbOnLine = 1;
    }
};

}  // namespace

TEST_F(frmSetup2, WindowAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("환경 설정 작업"));
    EXPECT_EQ(form.PrintOnOffChk->text(), QStringLiteral("계산시 영수증 출력 선택"));
    EXPECT_EQ(form.SoundOffChk->text(), QStringLiteral("계산시 음성 출력 안함"));
    EXPECT_EQ(form.CdpClearChk->text(), QStringLiteral("계산 후 고객용 합계 Cls"));
    EXPECT_EQ(form.CardTaxFme->title(), QStringLiteral("카드승인(세액)"));
    EXPECT_EQ(form.CardTax0Opt->text(), QStringLiteral("없음"));
    EXPECT_EQ(form.CardTax1Opt->text(), QStringLiteral("100%"));
    EXPECT_EQ(form.CardTax2Opt->text(), QStringLiteral("50%"));
    EXPECT_EQ(form.KibEnterBtn->text(), QStringLiteral("저장 후 종료"));
    EXPECT_EQ(form.KibExitBtn->text(), QStringLiteral("취소"));
}

TEST_F(frmSetup2, SaveWritesTheThreeOptionsAndLeavesTheTaxShare)
{
    // With 2 the tax frame must be disabled and the save must leave the table alone, but the share
    // held in the global is still shown as checked.
    giDbOnLine = 2;
    giSetVanCardTaxSelt = 1;
    ModalScript script;
    Opened opened;
    script.onNextDialog([&](QDialog&) {
        opened = look();
        form.CdpClearChk->setChecked(true);
        form.KibEnterBtn->click();  // goMainConn is closed: any table access would fail
    });
    EXPECT_EQ(showModal(form), QDialog::Accepted);

    EXPECT_FALSE(opened.print) << "a stored 2 shows an unchecked box";
    EXPECT_TRUE(opened.sound);
    EXPECT_FALSE(opened.cdp);
    EXPECT_EQ(opened.taxChecked, 1);
    EXPECT_FALSE(opened.taxEnabled);
    EXPECT_EQ(opened.focus, form.KibExitBtn);

    // Saving writes the state of the box and not the old value, so the stored 2 that was shown
    // unchecked comes back as 0.
    EXPECT_EQ(storedOption("GiSelectPrintOnOff"), QStringLiteral("0"));
    EXPECT_EQ(storedOption("GiSelectSoundOff"), QStringLiteral("1"));
    EXPECT_EQ(storedOption("GiSelectCdpClear"), QStringLiteral("1"));
    EXPECT_EQ(GiSelectPrintOnOff, 0);
    EXPECT_EQ(GiSelectSoundOff, 1);
    EXPECT_EQ(GiSelectCdpClear, 1);
    EXPECT_EQ(giSetVanCardTaxSelt, 1);
    EXPECT_TRUE(script.messages().empty());
}

// A settings file that cannot be written: "저장 후 종료" tells the cashier and stays open.
TEST_F(frmSetup2, AFailedSaveIsToldAndKeepsTheWindowOpen)
{
    giDbOnLine = 2;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("blocker")));  // a file where the settings' folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file as if it were a folder, so the write fails whatever
    // rights the user has. The constructor has already stored its options in the usual file,
    // before this redirection.
    const testsupport::EnvScope settings("KORVANE_SETTINGS", dir.filePath(QStringLiteral("blocker/KibPanme.ini")));
    testsupport::LogCapture log;
    ModalScript script;
    bool openAfter = false;
    script.onNextDialog([&](QDialog&) {
        form.CdpClearChk->setChecked(true);
        form.KibEnterBtn->setFocus();
        QTest::keyClick(form.KibEnterBtn, Qt::Key_Return);
        // Read before the exit button is clicked, because that click closes the window and makes
        // showModal return Rejected.
        openAfter = form.isVisible();
        form.KibExitBtn->click();
    });
    EXPECT_EQ(showModal(form), QDialog::Rejected);
    EXPECT_TRUE(openAfter);
    // The save covers three options, yet the cashier must be told once and not once per option.
    EXPECT_EQ(script.messageTexts(), QStringList{kSettingsNotSavedText});
    EXPECT_TRUE(log.contains(QStringLiteral("GiSelectCdpClear")));
}

TEST_F(frmSetup2, CancelEscAndClosingWriteNothing)
{
    giDbOnLine = 2;
    ModalScript script;
    // Each way ticks the print box first. A save would then store 1, so finding the 2 from the
    // constructor proves that nothing was written.
    const std::function<void(QDialog&)> ways[] = {
        [&](QDialog&) {
            form.PrintOnOffChk->setChecked(true);
            form.KibExitBtn->click();
        },
        [&](QDialog&) {
            form.PrintOnOffChk->setChecked(true);
            QTest::keyClick(form.KibExitBtn, Qt::Key_Escape);
        },
        [&](QDialog&) {
            form.PrintOnOffChk->setChecked(true);
            form.KibEnterBtn->setFocus();
            QTest::keyClick(form.KibEnterBtn, Qt::Key_Escape);
        },
        [&](QDialog&) {
            form.PrintOnOffChk->setChecked(true);
            QTest::keyClick(form.KibExitBtn, Qt::Key_Return);  // Enter right after opening cancels
        },
    };
    for (const auto& way : ways) {
        script.onNextDialog(way);
        EXPECT_EQ(showModal(form), QDialog::Rejected);
        EXPECT_EQ(storedOption("GiSelectPrintOnOff"), QStringLiteral("2"));
        EXPECT_FALSE(form.isVisible());
    }
    // Zero means that each of the four ways closed the dialog by itself, with no help from the
    // script.
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

TEST_P(frmSetup2Online, FiftyPercentIsWrittenToTheSettingsTable)
{
    giSetVanCardTaxSelt = 1;
    ModalScript script;
    Opened opened;
    script.onNextDialog([&](QDialog&) {
        opened = look();
        form.CardTax2Opt->click();
        form.KibEnterBtn->setFocus();
        QTest::keyClick(form.KibEnterBtn, Qt::Key_Return);
    });
    EXPECT_EQ(showModal(form), QDialog::Accepted);
    EXPECT_EQ(opened.taxChecked, 1);
    EXPECT_TRUE(opened.taxEnabled);
    EXPECT_EQ(giSetVanCardTaxSelt, 2);
    EXPECT_EQ(GetRegInt(QStringLiteral("PosCardTaxSelt"), 0), 2);
    EXPECT_EQ(storedOption("GiSelectPrintOnOff"), QStringLiteral("0"));

    // A global outside 0..2 checks nothing, and saving with nothing chosen writes nothing.
    giSetVanCardTaxSelt = 7;
    script.onNextDialog([&](QDialog&) {
        opened = look();
        form.KibEnterBtn->click();
    });
    showModal(form);
    // No option has the index 7, so look() keeps its -1. The table still holds the 2 from the
    // first save and the global keeps its 7.
    EXPECT_EQ(opened.taxChecked, -1);
    EXPECT_EQ(GetRegInt(QStringLiteral("PosCardTaxSelt"), 0), 2);
    EXPECT_EQ(giSetVanCardTaxSelt, 7);
}

// The shop's share as the sales screen loads it: the dialog opens on it, and "저장 후 종료"
// without a change leaves the settings table alone (another counter may have changed it since).
TEST_P(frmSetup2Online, TheShopsShareOpensCheckedAndAnUnchangedSaveWritesNothing)
{
    // Only 0, 1 and 2 are shares. A stored 7 or -1 and a missing row must all load as 0.
    const struct {
        QString stored;  // RegInt of PosCardTaxSelt, empty for no row
        int loaded;
    } cases[] = {{QStringLiteral("1"), 1},
                 {QStringLiteral("2"), 2},
                 {QStringLiteral("7"), 0},
                 {QStringLiteral("-1"), 0},
                 {QString(), 0}};
    ModalScript script;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The rows of the previous round are removed, so the case with an empty text really runs
        // without a row.
        goMainConn.execute(QStringLiteral("DELETE FROM KibRegistry"));
        if (!c.stored.isEmpty())
            SetRegInt(QStringLiteral("PosCardTaxSelt"), c.stored.toInt(), 0);
        // The 9 shows up a loader that falls back on the old global: with no row the result must
        // be 0, not 9.
        giSetVanCardTaxSelt = 9;
        giSetVanCardTaxSelt = GetPosCardTaxSelt();
        EXPECT_EQ(giSetVanCardTaxSelt, c.loaded);

        // Another counter changes the share meanwhile; this one saves its options unchanged.
        SetRegInt(QStringLiteral("PosCardTaxSelt"), 2, 0);
        Opened opened;
        script.onNextDialog([&](QDialog&) {
            opened = look();
            form.KibEnterBtn->click();
        });
        EXPECT_EQ(showModal(form), QDialog::Accepted);
        // In the first case the dialog opens on 1 while the table has moved on to 2. After the
        // save the table must still say 2 and the global 1, so the save may write only when the
        // choice was changed.
        EXPECT_EQ(opened.taxChecked, c.loaded);
        EXPECT_EQ(GetRegInt(QStringLiteral("PosCardTaxSelt"), 0), 2);
        EXPECT_EQ(giSetVanCardTaxSelt, c.loaded);
    }
    EXPECT_TRUE(script.messages().empty());
}

TEST_P(frmSetup2Online, AFailedTableWriteIsShownAndChangesNoGlobal)
{
    // Without the table the write has to fail on either kind of database, while the connection
    // itself stays open.
    goMainConn.execute(QStringLiteral("DROP TABLE KibRegistry"));
    giSetVanCardTaxSelt = 0;
    ModalScript script;
    bool openAfter = false;
    script.onNextDialog([&](QDialog&) {
        form.CardTax1Opt->click();
        form.KibEnterBtn->click();
        openAfter = form.isVisible();
        form.KibExitBtn->click();
    });
    showModal(form);
    EXPECT_TRUE(openAfter);
    ASSERT_EQ(script.messages().size(), 1u);
    // The 100% option was clicked but the global is still 0, so it may follow the choice only
    // after the table has accepted it.
    EXPECT_EQ(giSetVanCardTaxSelt, 0);
}

// The TEST_P bodies above are run through this instantiation, which supplies their database
// engines.
KORVANE_INSTANTIATE_ENGINES(frmSetup2Online);
