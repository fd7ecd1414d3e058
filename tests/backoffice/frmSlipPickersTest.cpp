// The slip pickers driven by keys as the cashier uses them: the held-slip, sale-slip and
// cash-receipt pickers and the slip goods list.

#include "backoffice/PickerTestSupport.h"
#include "backoffice/frmBdlHelp.h"
#include "backoffice/frmDlvSelt.h"
#include "backoffice/frmGdsList.h"
#include "backoffice/frmMnyHelp.h"
#include "backoffice/frmPanHelp.h"
#include "backoffice/frmWatHelp.h"
#include "backoffice/untBdlHelp.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untMnyHelp.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "foundation/frmYesNo.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter_Copies.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using pickertest::addChit;
using pickertest::addLine;
using pickertest::countRows;
using pickertest::Day;
using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

const Day kPickerDay{2026, 3, 1};
// 2026 is no leap year, so the day before 1 March is 28 February and one step back with F11 also
// crosses a month.
const Day kYesterday{2026, 2, 28};

// A key to the focused control; when a closed child window left no focus behind, to the
// shown picker's grid, where the cashier's keys go.
void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        if (auto* picker = qobject_cast<platform::LookupDialog*>(QApplication::activeModalWidget()))
            target = picker->grid();
    // ASSERT_NE leaves press alone, not the calling test: the failure is recorded and the caller
    // goes on with its next key.
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}
// Unlike press, this has no fallback: a key pressed before it must already have put the focus in a
// text field.
void typeText(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

// The pickers take their purpose from globals and hand back their choice in globals, so the
// fixture sets the ones that steer them before each test and gives each test its own databases.
class SlipPickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs_ = std::make_unique<pickertest::PickerDatabases>(db::Engine::SQLite, kPickerDay);
        giSeekMode = 0;
        giPanHelpSelt = 0;
        // 1 permits deleting held slips. HeldPickerDeleteRules sets it to 0 to get the refusal.
        giSetKibWdel = 1;
        gfnShowDlvSeltFrm = nullptr;
    }
    void TearDown() override
    {
        gfnShowDlvSeltFrm = nullptr;
        giSeekMode = 0;
        giSetKibWdel = 0;
        dbs_.reset();
    }

    // The amounts follow from the number, so an expected value shows which slip it came from:
    // held(4) has the total 4000, the card amount 400 and the customer key 4. State 1 makes a
    // closed slip.
    static void held(int no, int state = 0, Day d = kPickerDay)
    {
        addChit(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("Wct"), d, no,
                {{QStringLiteral("WctSss9"), state},
                 {QStringLiteral("WctHab"), 1000 * no},
                 {QStringLiteral("WctCard"), 100 * no},
                 {QStringLiteral("WctCstKey"), no}});
    }
    // Sets the partner key from the number but no customer key, which is why a sale slip reaches
    // the delivery window with customer 0.
    static void sale(int no, Day d = kPickerDay)
    {
        addChit(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("Pct"), d, no,
                {{QStringLiteral("PctHab"), 1000 * no}, {QStringLiteral("PctTrsKey"), no}});
    }

    // The delivery window's stand-in: records the hand-over values and stores a slip or not.
    void deliveryStandIn(int done, QStringList& seen)
    {
        // Each call adds one line in the order kind, date, slip number, total, customer key. done
        // is copied, while seen is a reference and has to live as long as the function may be
        // called.
        gfnShowDlvSeltFrm = [done, &seen] {
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(giDlvSeltKind)
                        .arg(gsDlvSeltChit)
                        .arg(giDlvSeltChtNo)
                        .arg(gcDlvSeltHab.toString())
                        .arg(gcDlvSeltCstKey.toString());
            // This is the answer the picker acts on: 0 as if the cashier cancelled and the picker
            // stays, 1 as if a delivery slip was stored and it closes.
            giDlvSeltDone = done;
        };
    }

    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_F(SlipPickers, HeldPickerOpensOnTheNewestSlipEnterChoosesEscReturnsNothing)
{
    held(1);
    held(2);
    held(3, 1);  // closed: only under 전체
    held(9, 0, kYesterday);
    // The same picker is shown twice, so the second part also proves that results of the first
    // showing do not linger.
    TWatHelpFrm picker;

    ModalScript script;
    int active = 0;
    script.onNextDialog([&](QDialog&) {
        // Slips 1 and 2 are listed, the newest last, so row 2 is active. Up then moves to row 1,
        // and Enter returns slip 1 with its total of 1000.
        active = picker.grid()->ActiveRow();
        press(Qt::Key_Up);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(gsWatHelpChit, kPickerDay.date8());
    EXPECT_EQ(giWatHelpChtNo, 1);
    EXPECT_EQ(giWatHelpPosNo, 0);
    EXPECT_EQ(gcDlvSeltHab, Currency(1000));

    // F12: all slips, F11: the day before; a highlighted row, then Esc: nothing chosen.
    QList<int> rows;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F12);
        rows << picker.grid()->MaxRows();
        press(Qt::Key_F11);
        rows << picker.grid()->MaxRows();
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    // F12 adds the closed slip 3 to slips 1 and 2, which makes 3 rows. F11 then shows 28 February
    // with slip 9 alone, which makes 1.
    EXPECT_EQ(rows, (QList<int>{3, 1}));
    // The first showing left 20260301 and 1 in these globals, so Esc has to end with them cleared.
    EXPECT_TRUE(gsWatHelpChit.isEmpty());
    EXPECT_EQ(giWatHelpChtNo, 0);
    // A row was active when Esc was pressed, so the empty result comes from Esc and not from an
    // empty list.
    EXPECT_EQ(picker.grid()->ActiveRow(), 1);
}

TEST_F(SlipPickers, HeldPickerDeleteRules)
{
    held(1);
    held(2, 1);
    TWatHelpFrm picker;
    ModalScript script;
    bool backOnTheList = false;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F12);  // both rows; the closed one is active
        giSetKibWdel = 0;
        press(Qt::Key_Delete);  // refused even on a closed row
        // Refused from the button too: nothing stays chosen and the list has the keys again.
        giWatHelpChtNo = 7;
        // Planted values that the refused click must clear. Without them the check for "nothing
        // chosen" would pass even if the button left the globals alone.
        gsWatHelpChit = QStringLiteral("20990101");
        picker.KibDelBtn->setFocus();
        picker.KibDelBtn->click();
        backOnTheList = giWatHelpChtNo == 0 && gsWatHelpChit.isEmpty() && QApplication::focusWidget() == picker.grid();
        giSetKibWdel = 1;
        press(Qt::Key_Delete);  // closed: no question
        press(Qt::Key_Up);
        // The answer has to be registered before Delete is pressed, because the question is modal
        // and that key press returns after it is closed.
        script.onNextDialog([](QDialog& d) { static_cast<TYesNoFrm&>(d).KibExitBtn->click(); });
        press(Qt::Key_Delete);  // asked, answered no
        script.onNextDialog([](QDialog& d) { static_cast<TYesNoFrm&>(d).KibEnterBtn->click(); });
        press(Qt::Key_Delete);  // asked, answered yes
        press(Qt::Key_Escape);
    });
    showModal(picker);
    // One refusal comes from the key and one from the button. Deleting the closed row later adds
    // no message.
    EXPECT_EQ(script.messageTexts(),
              (QStringList{QStringLiteral("* 대기삭제 금지설정 중 !"), QStringLiteral("* 대기삭제 금지설정 중 !")}));
    EXPECT_TRUE(backOnTheList);
    EXPECT_EQ(script.dialogs().count(QStringLiteral("선택하기")), 2);  // no question for the closed row
    EXPECT_EQ(gsYesNoText, QStringLiteral("* 선택전표를 삭제할까요 ?"));
    // Deleting marks the slip and keeps its row: slip 2 was created closed and slip 1 is closed by
    // the "yes", so two rows match.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral(" WHERE WctSss9 = 1")), 2);
    // The log goes to the main connection though the slip is on the counter's own. One entry shows
    // that the "no" wrote nothing for slip 1.
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PosLogs"), QStringLiteral(" WHERE PlgSel = 10 AND PlgChtNo = 1")),
              1);
    EXPECT_EQ(giWatHelpChtNo, 0);
}

TEST_F(SlipPickers, HeldPickerAllCountersOnlyOnlineAndThenReadOnly)
{
    held(1);
    TWatHelpFrm picker;
    {
        // This script lives in its own block, so the offline message is not among the messages the
        // second script must find empty.
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            press(Qt::Key_F5);
            press(Qt::Key_Escape);
        });
        showModal(picker);
        EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 전체대기는 온라인에서만 가능합니다 !")});
        EXPECT_FALSE(picker.allCounters());
    }

    dbs_->goOnline();
    // The all-counter list reads from the main connection. Slip 1234567 of counter 7 is there and
    // nowhere in the counter's own tables.
    addChit(goMainConn, QStringLiteral("TemChit"), QStringLiteral("Wct"), kPickerDay, 1234567,
            {{QStringLiteral("WctPosNo"), 7}});
    addLine(goMainConn, QStringLiteral("TemGods"), QStringLiteral("Wcg"), kPickerDay, 1234567, 1, 5,
            QStringLiteral("8800000000001"), {{QStringLiteral("WcgPosNo"), 7}});
    QStringList seen;
    deliveryStandIn(1, seen);
    giSeekMode = 9;
    ModalScript script;
    QString goodsTitle;
    int goodsRows = -1;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F5);
        press(Qt::Key_F5);  // the second press does nothing
        // Registered between F5 and F2, so that it meets the goods list which F2 opens for the
        // active slip.
        script.onNextDialog([&](QDialog& d) {
            goodsTitle = d.windowTitle();
            goodsRows = static_cast<TGdsListFrm&>(d).grid()->MaxRows();
            press(Qt::Key_Return);
        });
        press(Qt::Key_F2);
        // From here to Enter the keys must have no effect in the all-counter list. The checks
        // below cover it: no delivery call, no message and no slip marked as deleted.
        press(Qt::Key_Delete);
        press(Qt::Key_F3);
        press(Qt::Key_F4);
        press(Qt::Key_Return);  // purpose 9 in the all-counter list: nothing
        // No key so far has closed the picker, so the callback ends with it open and the result is
        // Rejected. The purpose is reset for the next showing.
        giSeekMode = 0;
    });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    EXPECT_TRUE(picker.allCounters());
    EXPECT_EQ(goodsTitle, QStringLiteral("상품 목록 조회 (전체대기)"));
    EXPECT_EQ(goodsRows, 1);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(script.messageTexts().isEmpty());
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral(" WHERE WctSss9 = 1")), 0);

    // Purpose 0: Enter returns date, counter and the whole number.
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F5);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    // The number comes back with its seven digits, and the counter in a global of its own. The
    // counter's own list returns 0 there.
    EXPECT_EQ(giWatHelpChtNo, 1234567);
    EXPECT_EQ(giWatHelpPosNo, 7);
}

TEST_F(SlipPickers, HeldPickerDeliveryAndCopies)
{
    held(4);
    TWatHelpFrm picker;
    giSeekMode = 9;
    // First the delivery window is cancelled and the picker must stay open, then it stores a slip
    // and the picker must close.
    for (const int done : {0, 1}) {
        SCOPED_TRACE(done);
        QStringList seen;
        deliveryStandIn(done, seen);
        ModalScript script;
        bool open = false;
        script.onNextDialog([&](QDialog& d) {
            press(Qt::Key_Return);
            open = d.isVisible();
        });
        showModal(picker);
        // Kind 2, the date, slip 4, total 4 * 1000 and customer key 4, the values held(4) stored.
        EXPECT_EQ(seen, QStringList{QStringLiteral("2 20260301 4 4000 4")});
        EXPECT_EQ(open, done == 0);
        EXPECT_EQ(giDlvSeltDone, done);
        // No slip is returned even after a stored delivery, so a caller learns the outcome from
        // giDlvSeltDone and not from the slip number.
        EXPECT_EQ(giWatHelpChtNo, 0);
        EXPECT_TRUE(gsWatHelpChit.isEmpty());
    }

    // F4: the copies window; cancelled there, nothing happens; with a number the slip returns.
    giSeekMode = 0;
    ModalScript script;
    bool openAfterCancel = false;
    script.onNextDialog([&](QDialog& d) {
        // Keys for the copies window are queued before F4, since that press does not return until
        // the window has closed.
        script.keysForNextDialog({Qt::Key_Escape, Qt::Key_Escape});
        press(Qt::Key_F4);
        openAfterCancel = d.isVisible() && giWatHelpPrint == 0;
        script.keysForNextDialog({Qt::Key_Return, Qt::Key_Return});
        press(Qt::Key_F4);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(giPrintSuSel, 3);
    // No digit is typed, so the number is whatever the copies window offers; the test asks no more
    // than that there is one.
    EXPECT_NE(giWatPrintSu, 0);
    EXPECT_EQ(giWatHelpPrint, 1);
    EXPECT_EQ(giWatHelpChtNo, 4);
}

TEST_F(SlipPickers, SalePickerPurposesF3F4AndDelivery)
{
    sale(1);
    sale(2);
    TPanHelpFrm picker;
    // Purpose and selection are set before the picker is shown, because its title and button
    // captions depend on them.
    giSeekMode = 5;
    giPanHelpSelt = 1;
    ModalScript script;
    QString title, enter, del;
    script.onNextDialog([&](QDialog& d) {
        title = d.windowTitle();
        enter = picker.KibEnterBtn->text();
        del = picker.KibDelBtn->text();
        press(Qt::Key_F5);  // not purpose 0: nothing
        EXPECT_FALSE(picker.LptChitPnl->isVisible());
        press(Qt::Key_F4);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_EQ(title, QStringLiteral("판매 전표 조회 (+)"));
    EXPECT_EQ(enter, QStringLiteral("Ent : 반품작업"));
    // The caption is blank for this purpose, matching F5 doing nothing. Under purpose 0 the same
    // button reads "F5:출력M", as the reprint test checks.
    EXPECT_TRUE(del.isEmpty());
    EXPECT_EQ(gsPanHelpChit, kPickerDay.date8());
    EXPECT_EQ(giPanHelpChtNo, 2);
    EXPECT_EQ(giPanHelpPrint, 1);
    EXPECT_EQ(gcDlvSeltTrsKey, Currency(2));

    // F3: a date that is no calendar day keeps the panel open on its field; a real one returns.
    giSeekMode = 0;
    giPanHelpSelt = 0;
    bool refused = false;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_Up);
        press(Qt::Key_F3);
        // Month 13. The refusal must put the focus back in the date field, because the next
        // typeText goes wherever the focus is.
        typeText(QStringLiteral("20261301"));
        press(Qt::Key_Return);  // to 확인
        press(Qt::Key_Return);  // refused
        refused = picker.PrtDatePnl->isVisible() && QApplication::focusWidget() == picker.PrtDateTxt;
        picker.PrtDateTxt->clear();
        // The x is dropped, which leaves eight digits that look complete, so the refusal has to
        // come from the calendar and not from the length.
        typeText(QStringLiteral("20260229x"));
        EXPECT_EQ(picker.PrtDateTxt->text(), QStringLiteral("20260229"));  // digits only
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // 2026 has no 29 February
        picker.PrtDateTxt->clear();
        typeText(QStringLiteral("20260228"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_TRUE(refused);
    EXPECT_EQ(gsPanHelpPrtDate, QStringLiteral("20260228"));
    // Up moved from slip 2 to slip 1 before the panel opened, and the two refused dates did not
    // lose that row.
    EXPECT_EQ(giPanHelpChtNo, 1);
    EXPECT_EQ(giPanHelpPrint, 1);

    // Purpose 9: the delivery window with the slip's values; cancelled there, the picker stays.
    giSeekMode = 9;
    QStringList seen;
    deliveryStandIn(0, seen);
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    // Kind 1 stands for the sale picker. Slip 2 gives the total 2000, and the customer is 0
    // because sale() sets none.
    EXPECT_EQ(seen, QStringList{QStringLiteral("1 20260301 2 2000 0")});
    EXPECT_TRUE(gsPanHelpChit.isEmpty());
    EXPECT_EQ(giPanHelpChtNo, 0);
    EXPECT_EQ(giPanHelpPrint, 0);
}

TEST_F(SlipPickers, SalePickerReprintPanelOnlineStaysOpenWhenNothingIsFound)
{
    sale(1);
    dbs_->goOnline();
    TPanHelpFrm picker;
    ModalScript script;
    bool shown = false, stays = false, back = false;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F5);
        shown = picker.LptChitPnl->isVisible() && QApplication::focusWidget() == picker.LptDateTxt;
        press(Qt::Key_Return);  // empty date: the work date
        typeText(QStringLiteral("99"));
        press(Qt::Key_Return);  // to 확인
        press(Qt::Key_Return);  // not found anywhere
        stays = picker.LptChitPnl->isVisible();
        // Esc works in two steps here: the first hides the panel and gives the list the keys, the
        // second closes the picker. A single Esc that did both would fail the check below.
        press(Qt::Key_Escape);  // on the panel's button: hides it
        back = !picker.LptChitPnl->isVisible() && QApplication::focusWidget() == picker.grid();
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(stays);
    EXPECT_TRUE(back);
    EXPECT_EQ(picker.KibDelBtn->text(), QStringLiteral("F5:출력M"));
    EXPECT_EQ(giPanHelpChtNo, 0);
}

TEST_F(SlipPickers, CashReceiptPickerReturnsOnlyThroughF4)
{
    // The receipt's date is stored twice, in parts and as eight digits, so both forms are set from
    // the same day. The remaining columns get their defaults afterwards.
    std::map<QString, QVariant> row{{QStringLiteral("PmoYear"), kPickerDay.year},
                                    {QStringLiteral("PmoMon"), kPickerDay.mon},
                                    {QStringLiteral("PmoDay"), kPickerDay.day},
                                    {QStringLiteral("PmoDate"), kPickerDay.date8()},
                                    {QStringLiteral("PmoNo"), 3}};
    pickertest::fillDefaults(QStringLiteral("PanMoneyCs"), row);
    testsupport::addRow(goPosConn, QStringLiteral("PanMoneyCs"), row);
    TMnyHelpFrm picker;
    ModalScript script;
    // Enter neither returns the receipt nor closes the picker; the callback ends with it open,
    // hence Rejected and empty results.
    script.onNextDialog([&](QDialog&) { press(Qt::Key_Return); });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    EXPECT_EQ(giMnyHelpChtNo, 0);
    EXPECT_EQ(giMnyHelpPrint, 0);

    script.onNextDialog([&](QDialog&) { press(Qt::Key_F4); });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_EQ(gsMnyHelpChit, kPickerDay.date8());
    EXPECT_EQ(giMnyHelpChtNo, 3);
    EXPECT_EQ(giMnyHelpPrint, 1);
}

TEST_F(SlipPickers, DeliveryWindowMarksByKeysAndStoresFromTheHeldPicker)
{
    held(6);
    for (int seq = 1; seq <= 3; ++seq)
        addLine(goPosConn, QStringLiteral("WatGodsCs"), QStringLiteral("Wcg"), kPickerDay, 6, seq, 10 + seq,
                QStringLiteral("880000000000%1").arg(seq), {{QStringLiteral("WcgHab"), 1000}});
    // A line without goods: an empty row at the end of the list, never marked.
    addLine(goPosConn, QStringLiteral("WatGodsCs"), QStringLiteral("Wcg"), kPickerDay, 6, 4, 0, QString());
    TWatHelpFrm picker;
    giSeekMode = 9;
    ModalScript script;
    QStringList marks;
    QString title;
    script.onNextDialog([&](QDialog&) {
        // Registered inside the picker's callback, before the Enter that opens the delivery
        // window, so it runs on that window and not on the picker.
        script.onNextDialog([&](QDialog& d) {
            auto& w = static_cast<TDlvSeltFrm&>(d);
            title = w.windowTitle();
            // One character per row: "vvv-" is three marked goods lines and the empty row 4, which
            // F2 has to pass over.
            const auto markText = [&] {
                QString m;
                for (int row = 1; row <= w.grid()->MaxRows(); ++row)
                    m += w.marked(row) ? u'v' : u'-';
                return m;
            };
            press(Qt::Key_F1);  // the first line
            marks << markText();
            press(Qt::Key_F2);
            marks << markText();
            press(Qt::Key_F3);
            marks << markText();
            press(Qt::Key_Down);
            // F3 cleared the marks and Down went to row 2, so this marks the second line alone,
            // giving "-v--".
            press(Qt::Key_F1);
            marks << markText();
            press(Qt::Key_Return);
        });
        press(Qt::Key_Return);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);  // the stored delivery slip closes the picker
    EXPECT_EQ(title, QStringLiteral("배달 상품 선택 (대기)"));
    EXPECT_EQ(marks, (QStringList{QStringLiteral("v---"), QStringLiteral("vvv-"), QStringLiteral("----"),
                                  QStringLiteral("-v--")}));
    EXPECT_EQ(giDlvSeltDone, 1);
    EXPECT_EQ(giWatHelpChtNo, 0);
    // The marked second line has the key 10 + 2 = 12 and is the one line stored, so it stands at
    // index 1 and not at its old place 2.
    EXPECT_EQ(BdlGodsCsBuf[1].GcBcgGdsKey, Currency(12));
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("BdlGodsCs")), 1);
    // The held slip itself is updated too: its delivery count goes to 1 when the delivery slip is
    // stored.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral(" WHERE WctBdlPrintCnt = 1")), 1);
}

TEST_F(SlipPickers, DeliveryPickerRefusesLoadingADerivedSlipButReprintsIt)
{
    // BctBdlSelt 1 marks a delivery slip that already has a sale slip, the case the refusal
    // message names.
    addChit(goPosConn, QStringLiteral("BdlChitCs"), QStringLiteral("Bct"), kPickerDay, 1,
            {{QStringLiteral("BctBdlSelt"), 1}, {QStringLiteral("BctHab"), 900}});
    TBdlHelpFrm picker;
    giSeekMode = 9;
    ModalScript script;
    bool open = false;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_Return);
        open = d.isVisible() && giBdlHelpChtNo == 0;
        // The refusal covers Enter under purpose 9. F4 on the same row still returns the slip,
        // with the print flag set.
        press(Qt::Key_F4);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_TRUE(open);
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 배달전표 불러오기 금지 [판매전표있음] !")});
    EXPECT_EQ(giBdlHelpChtNo, 1);
    EXPECT_EQ(giBdlHelpPrint, 1);
    EXPECT_EQ(gcDlvSeltHab, Currency(900));

    giSeekMode = 4;  // loading: returned like any other
    script.onNextDialog([&](QDialog&) { press(Qt::Key_Return); });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_EQ(giBdlHelpChtNo, 1);
    // The first showing left the print flag at 1, so a plain Enter has to set it back to 0.
    EXPECT_EQ(giBdlHelpPrint, 0);
}

TEST_F(SlipPickers, ScreenPickerDeliversAndDeletes)
{
    addChit(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), kPickerDay, 4,
            {{QStringLiteral("PrtHab"), 4000}});
    addChit(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral("Prt"), kPickerDay, 5);
    TPrtHelpFrm picker;
    giSeekMode = 9;
    QStringList seen;
    deliveryStandIn(1, seen);
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        // Slip 5 is the newest and active, so Up is needed to reach slip 4, the one with a total.
        press(Qt::Key_Up);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(showModal(picker), QDialog::Accepted);
    EXPECT_EQ(seen, QStringList{QStringLiteral("4 20260301 4 4000 0")});
    EXPECT_EQ(giDlvSeltDone, 1);
    // As in the held picker, a slip handed to delivery is not returned, though the picker closes
    // as Accepted.
    EXPECT_EQ(giPrtHelpChtNo, 0);

    giSeekMode = 4;
    script.onNextDialog([&](QDialog&) {
        script.onNextDialog([](QDialog& d) { static_cast<TYesNoFrm&>(d).KibEnterBtn->click(); });
        // This showing starts on the newest slip again, so Delete meets slip 5 and not slip 4,
        // which was chosen before.
        press(Qt::Key_Delete);  // slip 5
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(showModal(picker), QDialog::Rejected);
    // The row stays in the table with PrtSss9 set to 1; the deletion is a mark here as well.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PrtChitCs"), QStringLiteral(" WHERE PrtSss9 = 1 AND PrtChtNo = 5")),
              1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PosLogs"), QStringLiteral(" WHERE PlgSel = 10 AND PlgText2 = ?"),
                        {QStringLiteral("화면삭제")}),
              1);
}
