// The copies window "인쇄매수", driven by real key presses; a changed stored number is journalled.

#include "printing/frmPrintSu.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "platform/db/Recordset.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/Modal.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

class PrintSu : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({QStringLiteral("PosLogs")}))
            return;
        PrintSuFrm = &form;
        giWorkYear = 2026;  // the journal's date
        giWorkMon = 3;
        giWorkDay = 15;
        giBadalPrintSu = 3;
        giSetOiPrnSu = 1;
        giWatPrintSu = 9;
        giPrtPrintSu = 9;
    }
    void TearDown() override
    {
        PrintSuFrm = nullptr;
        giWorkYear = giWorkMon = giWorkDay = 0;
        MainDbTest::TearDown();
    }

    // The journal's setting rows (902), "title detail", in the order written.
    static QStringList settingRows()
    {
        QStringList rows;
        db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT PlgText2, PlgText1 FROM PosLogs WHERE PlgSel = 902 ORDER BY PlgSeq"));
        while (!rs.Eof()) {
            rows << rs.value(0).toString().trimmed() + u' ' + rs.value(1).toString().trimmed();
            rs.MoveNext();
        }
        return rows;
    }

    struct Seen {
        QString title, shown;
        QWidget* focus = nullptr;
        bool yellow = false;
        QString typed;  // the edit after the keys typed into it
        QString left;   // the edit after leaving it
        bool closed = false;
    };

    // Shows the window for the kind; types the text into the edit, then presses the keys.
    Seen run(int kind, const QString& typing, const QList<Qt::Key>& keys)
    {
        giPrintSuSel = kind;
        Seen seen;
        ModalScript script;
        script.onNextDialog([&](QDialog& shown) {
            seen.title = form.KibTitleLbl->text();
            seen.shown = form.KibSuTxt->text();
            seen.focus = QApplication::focusWidget();
            seen.yellow = platform::ui::fieldColor(form.KibSuTxt) == platform::ui::EntryChain::focusColor();
            if (!typing.isNull()) {
                form.KibSuTxt->selectAll();
                QTest::keyClicks(form.KibSuTxt, typing);
            }
            seen.typed = form.KibSuTxt->text();
            for (Qt::Key key : keys) {
                QTest::keyClick(QApplication::focusWidget(), key);
                if (QApplication::focusWidget() == form.KibExitBtn && seen.left.isNull())
                    seen.left = form.KibSuTxt->text();
            }
            seen.closed = !shown.isVisible();
        });
        showModal(form);
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
        return seen;
    }

    TPrintSuFrm form;
};

}  // namespace

TEST_P(PrintSu, WindowAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("인쇄매수"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("장 (1~3)"));
    EXPECT_EQ(form.KibExitBtn->text(), QStringLiteral("확인"));
}

TEST_P(PrintSu, StoredKindsSaveWhatTheyShowEvenOnEscAndJournalAChange)
{
    // Kind 1: typing 5 and leaving shows 2, the button stores 2.
    Seen s = run(1, QStringLiteral("5"), {Qt::Key_Return, Qt::Key_Return});
    EXPECT_EQ(s.title, QStringLiteral("배달 전표 인쇄 매수"));
    EXPECT_EQ(s.shown, QStringLiteral("3"));
    EXPECT_EQ(s.focus, form.KibSuTxt);
    EXPECT_TRUE(s.yellow);
    EXPECT_EQ(s.typed, QStringLiteral("5"));
    EXPECT_EQ(s.left, QStringLiteral("2"));
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(giBadalPrintSu, 2);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, QStringLiteral("giBadalPrintSu")), QStringLiteral("2"));
    EXPECT_EQ(platform::ui::fieldColor(form.KibSuTxt), platform::ui::EntryChain::idleColor());

    // Kind 2: letters and signs never appear; Esc, Esc stores the number like the button.
    s = run(2, QStringLiteral("a-3x"), {Qt::Key_Escape, Qt::Key_Escape});
    EXPECT_EQ(s.title, QStringLiteral("외상 전표 인쇄 매수"));
    EXPECT_EQ(s.shown, QStringLiteral("1"));
    EXPECT_EQ(s.typed, QStringLiteral("3"));
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(giSetOiPrnSu, 3);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, QStringLiteral("giSetOiPrnSu")), QStringLiteral("3"));

    // Nothing typed: empty becomes 2, the number it was: no journal row.
    s = run(1, QStringLiteral(""), {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Return});
    EXPECT_EQ(s.left, QStringLiteral("2"));
    EXPECT_EQ(giBadalPrintSu, 2);
    EXPECT_EQ(settingRows(), (QStringList{QStringLiteral("설정 배달출력:2"), QStringLiteral("설정 외상출력:3")}));
}

TEST_P(PrintSu, PrintKindsStartAtOneAndEscCancels)
{
    // Kind 3: Esc in the edit, Esc on the button: no print.
    Seen s = run(3, QString(), {Qt::Key_Escape, Qt::Key_Escape});
    EXPECT_EQ(s.title, QStringLiteral("대기 전표 인쇄 매수"));
    EXPECT_EQ(s.shown, QStringLiteral("1"));
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(giWatPrintSu, 0);

    // Kind 4: 3 copies confirmed with Enter twice.
    s = run(4, QStringLiteral("3"), {Qt::Key_Return, Qt::Key_Return});
    EXPECT_EQ(s.title, QStringLiteral("화면 전표 인쇄 매수"));
    EXPECT_EQ(s.shown, QStringLiteral("1"));
    EXPECT_TRUE(s.closed);
    EXPECT_EQ(giPrtPrintSu, 3);

    // Kind 3 confirmed by a click after Esc: the number, not 0.
    giPrintSuSel = 3;
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        QTest::keyClicks(form.KibSuTxt, QStringLiteral("2"));  // "12": out of range -> 2
        QTest::keyClick(form.KibSuTxt, Qt::Key_Escape);
        form.KibExitBtn->click();
    });
    showModal(form);
    EXPECT_EQ(giWatPrintSu, 2);
    // Kinds 3 and 4 never touch the settings nor the journal.
    EXPECT_TRUE(GetSetting(KibPanme, KibPosSet, QStringLiteral("giWatPrintSu")).isEmpty());
    EXPECT_TRUE(settingRows().isEmpty());
}

KORVANE_INSTANTIATE_ENGINES(PrintSu);

TEST(PrintSuLogic, NormaliseAndSave)
{
    const std::pair<const char*, const char*> cases[] = {{"1", "1"}, {"3", "3"},   {"0", "2"}, {"4", "2"},
                                                         {"", "2"},  {"02", "02"}, {"99", "2"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PrintSuNormalise(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    giPrintSuSel = 4;
    SavePrintSu(1, QStringLiteral("3"));
    EXPECT_EQ(giPrtPrintSu, 0);
    SavePrintSu(0, QStringLiteral("3"));
    EXPECT_EQ(giPrtPrintSu, 3);
    EXPECT_EQ(PrintSuTitle(9), QString());
}
