// The sales screen's customer and partner by keys and clicks, as the cashier works them: the
// number fields, the look-ups, the partner boxes and the partner-price box.

#include "counter/SaleTestState.h"
#include "counter/SaleWriteFixture.h"
#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untCustomerSel.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/Record.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "support/EventWait.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Background colours of the number fields: yellow while the field has the focus, white again once
// the focus has moved on.
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor White(0xFF, 0xFF, 0xFF);

// Stores a partner whose key and number differ on purpose (500 and 42), so a mix-up of the two
// shows. The price level sel2 counts from one, with 0 for none: 5 gives giTrsPrsNow 4, shown as
// 특판가#B, and 3 shows as 판매가#C. The degree supplies the state word: 0 is 정상, 91 is 중지, 99 is 폐업.
void insertPartner(qint64 key, int no, const QString& name, int sel2, int degree)
{
    TTrsCode t;
    t.GcTcdKey = Currency::fromWhole(key);
    t.GoTcdNo = no;
    t.GsTcdName = name;
    t.GsTcdSaupNo = u"1234567890"_s;
    t.GiTcdSel2 = sel2;
    t.GiTcdDegree = degree;
    t.GiTcdIO = 1;
    db::insertRecord(goMainConn, u"TrsCode"_s, t);
}

// Stores a customer whose key and number are the same value. The link trsKey takes the partner's
// key, not its number, and 0 means no partner. The other values are fixed because the first test
// reads them back in their shown form: degree 4 as VIP, 1234567 as 1,234,567 and 20260301 as
// 2026-03-01.
void insertCustomer(qint64 key, const QString& name, qint64 trsKey)
{
    TCstCode c;
    c.GcCcdKey = Currency::fromWhole(key);
    c.GcCcdNo = Currency::fromWhole(key);
    c.GsCcdName = name;
    // The screen shows this field in KibCstCompTxt, which is why it holds a shop name.
    c.GsCcdEmail = u"행복상회"_s;
    c.GiCcdDegree = 4;
    c.GsCcdHp = u"010-1234-5678"_s;
    c.GcCcdPanme = Currency::fromWhole(1234567);
    c.GsCcdLpDate = u"20260301"_s;
    c.GcCcdTrsKey = Currency::fromWhole(trsKey);
    db::insertRecord(goMainConn, u"CstCode"_s, c);
}

// The settings the screen reads at its start, the way a counter without devices has them.
void setCounterSettings()
{
    ResetSaleState();
    gEntryKeyActions = EntryKeyActions{};
    giSetKey = 0;
    giKibMultiTable = 0;
    giSetPosNo = salewrite::kPosNo;
    // Must be zero before the screen starts: SetUp waits for a step of at least 1, and a value
    // left by an earlier test would end that wait at once.
    giSdiStartStep = 0;
    giSetHandScaner = 1;  // no serial scanner
    // Zero stands for 기본 and 판매가#A. Tests that need other price settings change them after the
    // screen has started.
    giSetTrsSel = giSetTrsTps = giSetTrsPrs = giTrsPrsNow = 0;
    SetRegChar(u"PosJulBarcode"_s, u"2800"_s, 0);
}

// Puts the globals back so that no test sees another's state. The hooks matter most: the tests'
// look-up lambdas capture local variables by reference, and those are gone once the test body
// ends.
void resetCounterSettings()
{
    gSdiStartHooks = SdiStartHooks{};
    gSdiLaunchers = SdiLaunchers{};
    gCustomerHooks = CustomerHooks{};
    PosGdsUpdate = 0;
    ResetSaleState();
    gEntryKeyActions = EntryKeyActions{};
    giSdiStartStep = 0;
    giDbOnLine = 0;
    giSetPosNo = 0;
    giSetTrsSel = giSetTrsTps = giSetTrsPrs = giTrsPrsNow = 0;
    giWorkYear = giWorkMon = giWorkDay = 0;
    gsWorkDate.clear();
    gsWorkTime.clear();
}

// Returns each journal row as one string, for example "103 거래 42:상사", so that a test can compare
// whole lists. The date, time and sequence order puts later rows at the end, which newRows()
// relies on when it cuts off the first startRows entries.
QStringList logRows(db::Connection& c)
{
    QStringList rows;
    db::Recordset rs = c.query(u"SELECT PlgSel, PlgText2, PlgText1 FROM PosLogs ORDER BY PlgDate, PlgTime, PlgSeq"_s);
    while (!rs.Eof()) {
        // The two texts go into a single arg() call, so a percent sign inside the first is not
        // taken for a place marker of the second. The outer trim removes the blank left by an
        // empty PlgText1, as in "103 거래삭제".
        rows << u"%1 %2 %3"_s.arg(db::fieldInt(rs.value(u"PlgSel"_s)))
                    .arg(rs.value(u"PlgText2"_s).toString().trimmed(), rs.value(u"PlgText1"_s).toString().trimmed())
                    .trimmed();
        rs.MoveNext();
    }
    return rows;
}

// Gives each test a running sales screen with its entry open, on a main database that holds the
// listed tables. The tests work through the focused widget, as a keyboard does, and check three
// things: what is shown, the record buffers and the journal rows.
class PeopleScreen : public MainDbTest {
protected:
    void SetUp() override
    {
        // When the database cannot be opened no screen is made; TearDown then resets an empty
        // pointer, which does nothing.
        if (!openMain({u"GdsCode"_s,   u"GdsAbcd"_s,   u"GdsMast"_s,    u"BssCode"_s,     u"BsnCode"_s,
                       u"TrsPris"_s,   u"KeyCode"_s,   u"KeyCode2"_s,   u"BarCode"_s,     u"CstCode"_s,
                       u"TrsCode"_s,   u"TrsMast"_s,   u"PosLogs"_s,    u"KibRegistry"_s, u"ComCode"_s,
                       u"PanChitCs"_s, u"PanGodsCs"_s, u"PanMoneyCs"_s, u"SleDate"_s,     u"PsnCode"_s}))
            return;
        goPosConn.aliasOf(goMainConn);  // the journal tables in the same database
        // The settings come before the screen is constructed, since it reads them while starting.
        setCounterSettings();
        giDbOnLine = 2;
        screen = std::make_unique<TSdiMainFrm>();
        screen->ShowAfterLogOn();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        // The start-up ran (its first tick may follow at once when the start-up took a second).
        ASSERT_TRUE(QTest::qWaitFor([] { return giSdiStartStep >= 1; }, testsupport::kEventWaitMs));
        // With the timer stopped, ticks no longer arrive by themselves, so the outcome does not
        // depend on how long a test takes.
        screen->Timer1->stop();
        screen->Timer1Timer();  // the first tick opens the entry
        // Counted last, so that rows journalled by the start-up or the first tick stay out of
        // newRows().
        startRows = logRows(goMainConn).size();
    }
    void TearDown() override
    {
        // The screen goes first, while the connections and globals it was built on are still in
        // place.
        screen.reset();
        goPosConn.close();
        resetCounterSettings();
        MainDbTest::TearDown();
    }

    // Returns the widget that would receive the next key. Another window can take the activation
    // in the middle of a test, and Qt then reports no focus widget, so the window is waited for
    // again. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QWidget* focused()
    {
        if (!screen->isActiveWindow()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get(), testsupport::kEventWaitMs));
        }
        return QApplication::focusWidget();
    }
    void type(const QString& text) { QTest::keyClicks(focused(), text); }
    // The focus is looked up anew for each key, so a key sent after Return goes to whichever
    // widget Return moved to.
    void key(Qt::Key k) { QTest::keyClick(focused(), k); }
    // Clicks into a number field and empties it.
    void clickAndClear(SaleFieldEdit* field)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(focused(), field);
        key(Qt::Key_End);
        // Empties the field by real key presses, so that its key handling takes part. The length
        // is read once, before the text begins to shrink.
        for (int n = field->text().size(); n > 0; --n)
            key(Qt::Key_Backspace);
    }
    // An item view receives its mouse events on the viewport, so the click has to go there and not
    // to the table itself.
    void clickGrid() { QTest::mouseClick(screen->vaSpread1->viewport(), Qt::LeftButton, {}, QPoint(20, 20)); }
    // The journal rows written since the screen started.
    QStringList newRows() { return logRows(goMainConn).mid(startRows); }

    std::unique_ptr<TSdiMainFrm> screen;
    // A count of rows, used as an offset into the ordered journal.
    qsizetype startRows = 0;
};

}  // namespace

TEST_P(PeopleScreen, CustomerNumberByKeysAttachesRestoresAndDrops)
{
    insertPartner(500, 42, u"상사"_s, 5, 99);
    insertCustomer(7, u"김고객"_s, 500);
    giSetTrsSel = 2;
    // The counter's own level is 판매가#B, different from the partner's, so the 4 expected below can
    // only come from the partner's record.
    giSetTrsPrs = 1;

    // Typed and entered: the customer, its linked partner at the partner's own level.
    QTest::mouseClick(screen->KibCstNoTxt, Qt::LeftButton);
    ASSERT_EQ(focused(), screen->KibCstNoTxt);
    EXPECT_EQ(platform::ui::fieldColor(screen->KibCstNoTxt), Yellow);
    type(u"7a-."_s);  // digits only
    EXPECT_EQ(screen->KibCstNoTxt->text(), u"7"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(platform::ui::fieldColor(screen->KibCstNoTxt), White);
    EXPECT_EQ(screen->KibCstNameTxt->text(), u"김고객"_s);
    EXPECT_EQ(screen->KibCstCompTxt->text(), u"행복상회"_s);
    EXPECT_EQ(screen->CstInfoDegreeLbl->text(), u"VIP"_s);
    EXPECT_EQ(screen->CstInfoBigoLbl->text(), u"정상 거래처연동"_s);
    EXPECT_EQ(screen->CstInfoTele2Lbl->text(), u"010-1234-5678"_s);
    EXPECT_EQ(screen->CstInfoPanmeLbl->text(), u"1,234,567"_s);
    // Blank because insertCustomer sets no value for it.
    EXPECT_EQ(screen->CstInfoJumsuLbl->text(), QString());
    EXPECT_EQ(screen->CstInfoLpDateLbl->text(), u"2026-03-01"_s);
    EXPECT_EQ(screen->KibTrsNoTxt->text(), u"42"_s);
    EXPECT_EQ(screen->TrsInfoBigoLbl->text(), u"폐업 특판가#B"_s);
    EXPECT_EQ(screen->TrsInfoSaupNoLbl->text(), u"123-45-67890"_s);
    // The partner's level 5 counts from one, giTrsPrsNow from zero.
    EXPECT_EQ(giTrsPrsNow, 4);
    EXPECT_EQ(screen->TrsPrsSeltLbls[0]->text(), u"자동"_s);
    EXPECT_EQ(screen->TrsPrsSeltLbls[2]->text(), u"특판가#B"_s);
    EXPECT_EQ(newRows(), (QStringList{u"101 고객 7:김고객"_s, u"103 거래 42:상사"_s,
                                      u"902 설정자동 거래처가격:[자동][판매가#B][지정가우선(X)]->[특판가#B]"_s}));

    // Typed, then left with a click, with Esc, or through F1: the old text, nothing read.
    int lookUps = 0;
    // Returns a zero key, meaning nothing was chosen, so the attached customer must stay. The
    // empty filter shows that the digits typed before F1 are not handed to the look-up.
    gSdiLaunchers.showCstHelp = [&](const LookupFilter& f) {
        ++lookUps;
        EXPECT_EQ(f, LookupFilter{});
        return Currency();
    };
    const QStringList attachedRows = newRows();
    const std::function<void()> leaves[] = {
        [&] { QTest::mouseClick(screen->KibCstNameTxt, Qt::LeftButton); },
        [&] { key(Qt::Key_Escape); },
        [&] { key(Qt::Key_F1); },
    };
    for (const auto& leave : leaves) {
        clickAndClear(screen->KibCstNoTxt);
        // Eleven digits are typed and the last one is refused.
        type(u"12345678901"_s);
        EXPECT_EQ(screen->KibCstNoTxt->text(), u"1234567890"_s);  // ten digits
        key(Qt::Key_F10);                                         // swallowed
        EXPECT_EQ(focused(), screen->KibCstNoTxt);
        leave();
        EXPECT_EQ(screen->KibCstNoTxt->text(), u"7"_s);
        EXPECT_EQ(focused(), screen->KibBarcodeTxt);
        // The buffer is checked as well as the text, since the old text could be back while
        // another record had been read.
        EXPECT_EQ(CstCodeBuf.GcCcdNo, Currency::fromWhole(7));
    }
    // Only one of the three ways out goes through F1.
    EXPECT_EQ(lookUps, 1);
    EXPECT_EQ(newRows(), attachedRows);

    // Emptied and entered: the customer goes, the partner stays.
    clickAndClear(screen->KibCstNoTxt);
    // Return on an empty field is an entry, unlike leaving it, and so it drops the customer
    // instead of restoring the number.
    key(Qt::Key_Return);
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(screen->KibCstNameTxt->text(), QString());
    EXPECT_EQ(screen->CstInfoDegreeLbl->text(), QString());
    EXPECT_EQ(screen->CstInfoLpDateLbl->text(), QString());
    EXPECT_EQ(screen->KibTrsNoTxt->text(), u"42"_s);
    EXPECT_EQ(newRows().mid(attachedRows.size()), QStringList{u"101 고객삭제"_s});
}

// Names from the main database are shown without their control codes (a TAB, a line break, an
// ESC); the records keep them as received.
TEST_P(PeopleScreen, MasterNamesAreShownWithoutControlCodes)
{
    insertPartner(500, 42, u"상\r\n사"_s, 5, 99);
    // The escape \x1b ends before 객 because that is not a hexadecimal digit.
    insertCustomer(7, u"김\t고\x1b객"_s, 500);
    giSetTrsSel = 2;
    QTest::mouseClick(screen->KibCstNoTxt, Qt::LeftButton);
    type(u"7"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(screen->KibCstNameTxt->text(), u"김 고 객"_s);
    EXPECT_EQ(screen->CstInfoNameLbl->text(), u"김 고 객"_s);
    // Each control code becomes one blank, so the carriage return and line feed leave two.
    EXPECT_EQ(screen->KibTrsNameTxt->text(), u"상  사"_s);
    EXPECT_EQ(screen->TrsInfoNameLbl->text(), u"상  사"_s);
    EXPECT_EQ(CstCodeBuf.GsCcdName, u"김\t고\x1b객"_s);
}

// At 1024x768 the name box beside "?" shows a customer's name of three syllables whole.
TEST_P(PeopleScreen, ACustomersNameShowsWholeBesideTheLookUpButtonAt1024x768)
{
    screen->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == 1024; }, testsupport::kEventWaitMs));
    insertCustomer(7, u"홍길동"_s, 0);
    QTest::mouseClick(screen->KibCstNoTxt, Qt::LeftButton);
    type(u"7"_s);
    key(Qt::Key_Return);
    // Lets the pending layout work finish before the box is measured.
    QApplication::processEvents();
    const QLineEdit* box = screen->KibCstNameTxt;
    ASSERT_EQ(box->text(), u"홍길동"_s);
    // The room a line edit gives its text: its contents less its text margins and the two pixels
    // it keeps free on either side.
    QStyleOptionFrame option;
    // The style option is filled by hand because QLineEdit's own initStyleOption is protected.
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect contents =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), contents.width() - 4);
}

TEST_P(PeopleScreen, PartnerNumberAndLookUpButtons)
{
    insertPartner(500, 42, u"상사"_s, 0, 0);
    insertPartner(501, 43, u"도매"_s, 3, 91);
    insertCustomer(7, u"김고객"_s, 0);
    giSetTrsPrs = 2;

    QTest::mouseClick(screen->KibTrsNoTxt, Qt::LeftButton);
    type(u"42"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 42);
    // Partner 42 has no level of its own, so the counter's level 2 applies.
    EXPECT_EQ(giTrsPrsNow, 2);
    EXPECT_EQ(screen->TrsInfoBigoLbl->text(), u"정상"_s);

    // The "?" buttons: what the look-up chose is attached; the grid has the focus again.
    QStringList asked;
    gSdiLaunchers.showTrsHelp = [&](const LookupFilter&) {
        asked << u"trs"_s;
        // A look-up returns the record's key, not the number shown: 501 leads to partner 43.
        return Currency::fromWhole(501);
    };
    gSdiLaunchers.showCstHelp = [&](const LookupFilter&) {
        asked << u"cst"_s;
        return Currency::fromWhole(7);
    };
    // click() runs the button's handler without moving the focus as a mouse press could, so the
    // focus checked below was set by the screen.
    screen->KibTrsHelpBtn->click();
    screen->KibCstHelpBtn->click();
    EXPECT_EQ(asked, (QStringList{u"trs"_s, u"cst"_s}));
    // Checked after the customer was attached too: customer 7 has no linked partner and leaves
    // this one alone.
    EXPECT_EQ(screen->KibTrsNoTxt->text(), u"43"_s);
    EXPECT_EQ(screen->TrsInfoBigoLbl->text(), u"중지 판매가#C"_s);
    EXPECT_EQ(screen->KibCstNameTxt->text(), u"김고객"_s);
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);

    // A number beyond the partner numbers drops the partner.
    const qsizetype before = newRows().size();
    clickAndClear(screen->KibTrsNoTxt);
    // Ends in 43, the number of the partner now attached, so a match on the last digits alone
    // would keep it.
    type(u"1000043"_s);
    key(Qt::Key_Return);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    EXPECT_EQ(screen->KibTrsNoTxt->text(), QString());
    EXPECT_EQ(screen->TrsInfoBigoLbl->text(), QString());
    EXPECT_EQ(newRows().mid(before), QStringList{u"103 거래삭제"_s});
    EXPECT_EQ(CstCodeBuf.GcCcdNo, Currency::fromWhole(7));
}

// The box has three outcomes: its button and a move of the focus to the grid apply the choices,
// while the caption closes it without applying. An apply is journalled even when nothing changed,
// so the number of rows tells the outcomes apart.
TEST_P(PeopleScreen, PartnerPriceBoxAppliesByItsButtonAndWhenTheGridTakesTheFocus)
{
    EXPECT_TRUE(screen->TrsInfoGbx->isHidden());
    EXPECT_TRUE(screen->KibTrsPriceGbx->isHidden());
    EXPECT_EQ(screen->TrsPrsSeltLbls[0]->text(), u"기본"_s);

    // Opened and pressed again unchanged: saved as it was, and journalled.
    screen->KibTrsHelpLbl->click();
    // Must hold before going on, as the button clicked next sits among the controls this box
    // shows.
    ASSERT_TRUE(screen->TrsInfoGbx->isVisible());
    QTest::mouseClick(screen->TrsPrsSeltBtn, Qt::LeftButton);
    ASSERT_TRUE(screen->KibTrsPriceGbx->isVisible());
    EXPECT_TRUE(screen->TrsSelOpts[0]->isChecked());
    EXPECT_TRUE(screen->TrsPrsSelectOpts[0]->isChecked());
    EXPECT_FALSE(screen->TrsTpsChk->isChecked());
    QTest::mouseClick(screen->TrsPrsSeltBtn, Qt::LeftButton);
    EXPECT_TRUE(screen->KibTrsPriceGbx->isHidden());
    EXPECT_TRUE(screen->TrsInfoGbx->isHidden());
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetTrsSel"_s), u"0"_s);
    EXPECT_EQ(newRows(), QStringList{u"902 설정 거래처가격:[기본][판매가#A][지정가우선(X)]->[판매가#A]"_s});

    // Changed, then left by a click on the grid.
    screen->KibTrsHelpLbl->click();
    QTest::mouseClick(screen->TrsPrsSeltBtn, Qt::LeftButton);
    QTest::mouseClick(screen->TrsSelOpts[2], Qt::LeftButton);
    QTest::mouseClick(screen->TrsPrsOpts[4], Qt::LeftButton);
    // This picks the level in force now, while TrsPrsOpts sets the stored one. The choices 5 and 4
    // differ so that a swap would show.
    QTest::mouseClick(screen->TrsPrsSelectOpts[5], Qt::LeftButton);
    QTest::mouseClick(screen->TrsTpsChk, Qt::LeftButton);
    // The focus has to be away from the entry first, or the click on the grid would bring no
    // change of focus.
    EXPECT_NE(focused(), screen->KibBarcodeTxt);
    clickGrid();
    EXPECT_TRUE(screen->KibTrsPriceGbx->isHidden());
    EXPECT_TRUE(screen->TrsInfoGbx->isHidden());
    EXPECT_EQ(focused(), screen->KibBarcodeTxt);
    EXPECT_EQ(giSetTrsSel, 2);
    EXPECT_EQ(giSetTrsPrs, 4);
    EXPECT_EQ(giSetTrsTps, 1);
    EXPECT_EQ(giTrsPrsNow, 5);
    // The registry must hold the same three values as the globals, kept as text; giTrsPrsNow is
    // checked only in memory.
    for (const auto& [name, value] : {std::pair{u"giSetTrsSel"_s, u"2"_s}, std::pair{u"giSetTrsPrs"_s, u"4"_s},
                                      std::pair{u"giSetTrsTps"_s, u"1"_s}})
        EXPECT_EQ(GetSetting(KibPanme, KibPosSet, name), value) << name.toStdString();
    EXPECT_EQ(newRows().last(), u"902 설정 거래처가격:[자동][특판가#B][지정가우선(O)]->[특판가#C]"_s);
    EXPECT_EQ(screen->TrsPrsSeltLbls[1]->text(), u"지정가우선"_s);
    EXPECT_EQ(screen->TrsPrsSeltLbls[2]->text(), u"특판가#C"_s);

    // The caption closes both boxes and applies nothing.
    const qsizetype rows = newRows().size();
    screen->KibTrsHelpLbl->click();
    QTest::mouseClick(screen->TrsPrsSeltBtn, Qt::LeftButton);
    screen->KibTrsHelpLbl->click();
    EXPECT_TRUE(screen->KibTrsPriceGbx->isHidden());
    EXPECT_TRUE(screen->TrsInfoGbx->isHidden());
    EXPECT_EQ(newRows().size(), rows);
}

// The TEST_P bodies above run only through this instantiation.
KORVANE_INSTANTIATE_ENGINES(PeopleScreen);
