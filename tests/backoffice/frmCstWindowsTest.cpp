// The customer windows and the sales reports driven by keys as the cashier uses them: the
// customer and partner look-ups (opener's filter, digit shortcuts, set-aside rows, choice), the
// registration and edit windows, the points window, the slip report's receipt and the calculator's
// tape.

#include "backoffice/PickerTestSupport.h"
#include "backoffice/frmCalculate.h"
#include "backoffice/frmCstEdit.h"
#include "backoffice/frmCstHelp.h"
#include "backoffice/frmCstPadd.h"
#include "backoffice/frmPanReport.h"
#include "foundation/frmYesNo.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;
using testsupport::addRow;

namespace {

// The tests send keys to whichever widget has the focus, so they check the windows' own focus
// moves along with their results. Look-up, registration, edit and points windows are reached
// through global pointers: a test sets the pointer to a local window, calls the Show function and
// clears the pointer afterwards. A ModalScript handler acts while the window is open, and the
// stored rows or the returned key are checked later. The customer tests run once for each database
// engine, while the slip and points fixtures use SQLite.
void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
// Characters are sent as text with an unknown key, because QTest's keyClicks reduces them to
// Latin-1 and would lose Hangul. The focus widget is looked up again for each character.
void type(const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class CustomerWindows : public MainDbTest {
protected:
    void SetUp() override
    {
        // If openMain returns false, no rows are added and the globals stay untouched.
        if (!openMain({u"CstCode"_s, u"TrsCode"_s}))
            return;
        // Customers 1 to 12 get keys 101 to 112 and telephones 010-1234-0001 to 010-1234-0012.
        // Customer 1 is set aside and customer 2 owns the barcode, which later tests rely on.
        for (int no = 1; no <= 12; ++no)
            addRow(goMainConn, u"CstCode"_s,
                   {{u"CcdKey"_s, 100 + no},
                    {u"CcdNo"_s, no},
                    {u"CcdName"_s, u"고객 %1"_s.arg(no)},
                    {u"CcdHp"_s, u"010-1234-%1"_s.arg(no, 4, 10, QChar(u'0'))},
                    {u"CcdJuso"_s, u"서울"_s},
                    {u"CcdSss5"_s, no == 1 ? 1 : 0},
                    {u"CcdBarcode"_s, no == 2 ? u"12345678"_s : QString()},
                    {u"CcdLpDate"_s, u"202601%1"_s.arg(no, 2, 10, QChar(u'0'))}});
        // These two reserved partners get the numbers 90 and 91. Their names begin like the
        // ordinary ones, so a search by name would match them if they were not left out.
        for (qint64 key : {8800000000LL, 8800000001LL})
            addRow(
                goMainConn, u"TrsCode"_s,
                {{u"TcdKey"_s, key}, {u"TcdIO"_s, 1}, {u"TcdNo"_s, key % 10 + 90}, {u"TcdName"_s, u"거래처 예약"_s}});
        // Partners 1 to 11 get keys 501 to 511, and only number 3 has the degree that greys its
        // row.
        for (int no = 1; no <= 11; ++no)
            addRow(goMainConn, u"TrsCode"_s,
                   {{u"TcdKey"_s, 500 + no},
                    {u"TcdIO"_s, 1},
                    {u"TcdNo"_s, no},
                    {u"TcdName"_s, u"거래처 %1"_s.arg(no)},
                    {u"TcdDegree"_s, no == 3 ? 2 : 0}});
        giDbOnLine = 1;
        // The work date is fixed because the edit test expects to find it as the date of change.
        gsWorkDate = u"20260312"_s;
        gsWorkTime = u"093000"_s;
    }
    void TearDown() override
    {
        giDbOnLine = 0;
        gsWorkDate.clear();
        // The look-up filters are global, so one left behind would fill the next test's list.
        gsCstHelpWhere = {};
        gsTrsHelpWhere = {};
        ClearCstCode();
        ClearCstCodeEd();
        // The base class cleans up last, after this fixture's own globals.
        MainDbTest::TearDown();
    }
    QWidget parent_;
};

}  // namespace

TEST_P(CustomerWindows, CustomerLookupFilterShortcutsAndChoice)
{
    TCstHelpFrm help;
    // The Show function takes no window argument, so it finds this one through the global pointer.
    CstHelpFrm = &help;
    platform::SpreadGrid& grid = *help.grid();
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        // The opener's filter is listed at once: set-aside customer 1 last, in grey.
        seen << QString::number(grid.MaxRows()) << grid.GetText(1, 1) << grid.GetText(1, 12);
        seen << (grid.ForeColor(3, 12) == platform::ui::colorFromWin(12632256) ? u"grey"_s : u"?"_s);
        key(Qt::Key_0);
        // The digit 0 stands for the tenth row, as 1 to 9 cannot reach it.
        seen << QString::number(grid.ActiveRow());
        // A typed search replaces the filter; a 3-digit telephone is refused.
        key(Qt::Key_F3);
        // Three digits are too few for a telephone search, so the focus has to stay with the
        // telephone field.
        type(u"123"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        seen << (QApplication::focusWidget() == help.KibSeekTxt[2] ? u"phone"_s : u"?"_s);
        help.KibSeekTxt[2]->setText(u"12340005"_s);  // "010-1234-0005": dashes do not count
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // Digits 12340005 match only 010-1234-0005, so one row remains, customer 5.
        seen << QString::number(grid.MaxRows()) << grid.GetText(1, 1);
        // Enter on the list chooses the row: number 5 has key 105, which the Show function
        // returns.
        key(Qt::Key_Return);
    });
    // Every stored telephone contains 1234, so the opener's filter lists all twelve customers.
    LookupFilter filter = LookupFilter::of(LookupFilter::Kind::CustomerSearch, u"1234"_s);
    filter.phoneMatch = LookupFilter::PhoneMatch::Contains;
    const Currency chosen = ShowCstHelpFrm(parent_, filter);
    // Cleared before the local window goes out of scope, so the global never points to a destroyed
    // window.
    CstHelpFrm = nullptr;
    EXPECT_EQ(seen, (QStringList{u"12"_s, u"12"_s, u"1"_s, u"grey"_s, u"10"_s, u"phone"_s, u"1"_s, u"5"_s}));
    EXPECT_EQ(chosen, Currency(105));
}

TEST_P(CustomerWindows, PartnerLookupNeverListsReservedPartners)
{
    TTrsHelpFrm help;
    TrsHelpFrm = &help;
    platform::SpreadGrid& grid = *help.grid();
    QStringList seen;
    Currency chosen;
    {
        // The script lives in its own block, so it is gone before the second one below takes over.
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            seen << QString::number(grid.MaxRows());  // no filter: empty
            key(Qt::Key_F1);
            type(u"거래처"_s);
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            // Thirteen partners carry the searched word, but 11 rows show that the two reserved
            // ones were left out.
            seen << QString::number(grid.MaxRows()) << grid.GetText(1, 3)
                 << (grid.ForeColor(2, 3) == platform::ui::colorFromWin(12632256) ? u"grey"_s : u"?"_s);
            // Row 10 holds partner 10, so the Enter below returns key 510.
            key(Qt::Key_0);
            seen << QString::number(grid.ActiveRow());
            key(Qt::Key_Return);
        });
        chosen = ShowTrsHelpFrm(parent_, {});
    }
    EXPECT_EQ(seen, (QStringList{u"0"_s, u"11"_s, u"3"_s, u"grey"_s, u"10"_s}));
    EXPECT_EQ(chosen, Currency(510));

    // Esc closes with nothing chosen.
    ModalScript esc;
    esc.onNextDialog([](QDialog&) { key(Qt::Key_Escape); });
    // A zero key is how the look-up reports that nothing was chosen.
    EXPECT_TRUE(ShowTrsHelpFrm(parent_, {}).isZero());
    TrsHelpFrm = nullptr;
}

TEST_P(CustomerWindows, RegistrationByKeys)
{
    TCstInstFrm form;
    CstInstFrm = &form;
    ModalScript script;
    QStringList seen;
    // Offline the save writes nothing and the window stays open, without a message.
    giDbOnLine = 2;
    script.onNextDialog([&](QDialog&) {
        // Typing begins without setting the focus, so the window itself must start in the name
        // field.
        type(u"새고객"_s);
        key(Qt::Key_Return);
        type(u"상호"_s);
        key(Qt::Key_Return);
        type(u"12345678"_s);  // customer 2 has it: emptied on leaving
        key(Qt::Key_Return);
        // A barcode already in use is emptied without a message, and the registration goes on
        // without one.
        seen << form.CstBarcodeTxt->text();
        key(Qt::Key_Return);  // no telephone
        type(u"010-9999-0000"_s);
        key(Qt::Key_Return);
        // The save is refused while the address is empty, and the focus shows the cashier which
        // field is lacking.
        form.KibEnterBtn->click();  // no address: the focus goes there
        seen << (QApplication::focusWidget() == form.CstJusoTxt ? u"juso"_s : u"?"_s);
        type(u"서울 '중구'"_s);
        key(Qt::Key_Return);
        form.KibEnterBtn->click();
        seen << (form.isVisible() ? u"open"_s : u"closed"_s);
        // The connection returns while the same window is open, so the same entries can now be
        // saved without typing them again.
        giDbOnLine = 1;
        form.KibEnterBtn->click();
    });
    EXPECT_TRUE(ShowCstInstFrm(parent_));
    CstInstFrm = nullptr;
    EXPECT_EQ(seen, (QStringList{QString(), u"juso"_s, u"open"_s}));
    EXPECT_TRUE(script.messageTexts().isEmpty());
    // Twelve customers exist, so the new one must have received the next number, 13.
    const db::Recordset rs = goMainConn.query(
        u"SELECT CcdNo, CcdName, CcdEmail, CcdBarcode, CcdJuso, CcdSss5 FROM CstCode WHERE CcdNo = 13"_s);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(db::fieldText(rs.value(1)).trimmed(), u"새고객"_s);
    // The company name, typed second, is stored in the CcdEmail column.
    EXPECT_EQ(db::fieldText(rs.value(2)).trimmed(), u"상호"_s);
    EXPECT_EQ(db::fieldText(rs.value(3)).trimmed(), QString());
    // The apostrophes typed in the address are stored as backquotes.
    EXPECT_EQ(db::fieldText(rs.value(4)).trimmed(), u"서울 `중구`"_s);
    EXPECT_EQ(db::fieldInt(rs.value(5)), 0);
}

TEST_P(CustomerWindows, EditKeepsTheStoredState)
{
    // Both values are unusual on purpose: state 3 must survive the edit, and a null date must be
    // shown without failing.
    goMainConn.execute(u"UPDATE CstCode SET CcdSss5 = 3, CcdLpDate = NULL WHERE CcdNo = 4"_s);
    // The edit window works on the current customer, so the record is loaded before it opens.
    ASSERT_TRUE(ReadCstCode(Currency(104), Currency()));
    TCstEditFrm form;
    CstEditFrm = &form;
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        // A null date leaves only its separators, "--". The focus starts in the telephone field
        // and the barcode cannot be edited here.
        seen << (form.CstSet3Opt->isChecked() ? u"보류"_s : u"?"_s) << form.CstLpDateTxt->text()
             << (QApplication::focusWidget() == form.CstTeleTxt ? u"tel"_s : u"?"_s)
             << (form.CstBarcodeTxt->isEnabled() ? u"?"_s : u"barcode off"_s);
        type(u"02-777-8888"_s);
        key(Qt::Key_Up);
        key(Qt::Key_Up);  // company, then name
        form.CstNameTxt->selectAll();
        type(u"고객 넷"_s);
        // In this window Esc from a field moves to the confirm button and does not close, so the
        // Enter after it saves.
        key(Qt::Key_Escape);  // to 확인
        key(Qt::Key_Return);
    });
    EXPECT_TRUE(ShowCstEditFrm(parent_));
    CstEditFrm = nullptr;
    EXPECT_EQ(seen, (QStringList{u"보류"_s, u"--"_s, u"tel"_s, u"barcode off"_s}));
    const db::Recordset rs =
        goMainConn.query(u"SELECT CcdName, CcdTel, CcdSss5, CcdUpDate FROM CstCode WHERE CcdNo = 4"_s);
    EXPECT_EQ(db::fieldText(rs.value(0)).trimmed(), u"고객 넷"_s);
    EXPECT_EQ(db::fieldText(rs.value(1)).trimmed(), u"02-777-8888"_s);
    // The state was never touched in the window, so the save must write back the 3 that was
    // stored.
    EXPECT_EQ(db::fieldInt(rs.value(2)), 3);
    EXPECT_EQ(db::fieldText(rs.value(3)).trimmed(), u"20260312"_s);
}

// Parameterised tests run only when instantiated; this line creates them for the database engines.
KORVANE_INSTANTIATE_ENGINES(CustomerWindows);

namespace {

const pickertest::Day kDay{2026, 1, 5};

class SlipReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbs_ = std::make_unique<pickertest::PickerDatabases>(db::Engine::SQLite, kDay);
        // Slips 1 and 2 total 1,000 and 2,000, so their numbers and amounts tell them apart.
        for (int no : {1, 2})
            pickertest::addChit(goPosConn, u"PanChitCs"_s, u"Pct"_s, kDay, no, {{u"PctHab"_s, 1000 * no}});
    }
    void TearDown() override { dbs_.reset(); }
    // Returns the text of each reissue entry in the log, so a test can compare the whole list and
    // notice an extra one.
    static QStringList reprints()
    {
        QStringList out;
        const db::Recordset rs = goMainConn.query(u"SELECT PlgText1 FROM PosLogs WHERE PlgSel = 903"_s);
        for (const QVariantList& row : rs.rows())
            out << row[0].toString().trimmed();
        return out;
    }
    std::unique_ptr<pickertest::PickerDatabases> dbs_;
};

}  // namespace

TEST_F(SlipReport, ReceiptOfTheListedDayAndNotOfTheTotalsRow)
{
    TPanChitFrm form;
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        platform::SpreadGrid& g = *form.grid();
        seen << QString::number(g.MaxRows()) << QString::number(giPanChitOpen);
        form.DateTimePicker1->setDate(QDate(2026, 1, 5));
        form.KibViewBtn->click();
        // Two slips and the totals row make three rows; the label and the yellow background
        // identify the last one.
        seen << QString::number(g.MaxRows()) << g.GetText(2, 3)
             << (g.BackColor(5, 3) == platform::ui::colorFromWin(65535) ? u"yellow"_s : u"?"_s);
        // Row 3 is the totals row. A question here would use up the single answer registered below
        // for the real slip.
        g.SetActiveRow(3);
        form.KibPrintBtn->click();                         // the totals row: no question
        form.DateTimePicker1->setDate(QDate(2026, 1, 9));  // picked, not listed
        // The date field now says 9 January, but the receipt must belong to the day that is
        // listed.
        g.SetActiveRow(2);
        form.KibPrintBtn->click();
        form.KibExitBtn->click();
    });
    // Handlers serve dialogs in the order they were registered: the first runs in the report, this
    // one in the question it raises.
    script.onNextDialog([](QDialog& d) {
        EXPECT_EQ(gsYesNoText, u"* 영수증을 출력할까요 ?"_s);
        static_cast<TYesNoFrm&>(d).KibEnterBtn->click();
    });
    platform::ui::showModal(form);
    EXPECT_EQ(seen, (QStringList{u"50"_s, u"1"_s, u"3"_s, u"[ 합계 금액 ]"_s, u"yellow"_s}));
    EXPECT_EQ(giPanChitOpen, 0);
    // One entry, dated 5 January and numbered 2, shows that neither the totals row nor the newly
    // picked date had any effect.
    EXPECT_EQ(reprints(), QStringList{u"전표번호:20260105-2"_s});
}

// At 1024x768 "판매 상세 조회" shows a goods line's 13-digit barcode whole: the text measured in the
// grid's font fits the cell's text room as the style lays it out.
TEST_F(SlipReport, TheGoodsReportShowsWholeBarcodesAt1024x768)
{
    pickertest::addLine(goPosConn, u"PanGodsCs"_s, u"Pcg"_s, kDay, 1, 1, 7, u"8809512001077"_s,
                        {{u"PcgSu"_s, 1}, {u"PcgDanga"_s, 1000}, {u"PcgHab"_s, 1000}});
    TPanGodsFrm form;
    form.resize(1024, 768);
    ModalScript script;
    QString shown;
    int textWidth = 0, room = 0;
    script.onNextDialog([&](QDialog&) {
        form.DateTimePicker1->setDate(QDate(2026, 1, 5));
        form.KibViewBtn->click();
        // Pending layout work is finished first, so that the column widths measured below are the
        // final ones.
        QApplication::processEvents();
        platform::SpreadGrid& g = *form.grid();
        // The goods line's row is searched for by its barcode, so the test does not depend on
        // where the report places it.
        for (int row = 1; row <= g.MaxRows() && shown.isEmpty(); ++row) {
            if (g.GetText(3, row) != u"8809512001077"_s)
                continue;
            shown = g.GetText(3, row);
            QStyleOptionViewItem option;
            option.initFrom(g.viewport());
            option.font = g.font();
            // Row and column are converted from the grid's count from 1 to the model's count from
            // 0, so column 3 becomes index 2.
            option.rect = g.visualRect(g.model()->index(row - 1, 2));
            option.text = shown;
            option.features |= QStyleOptionViewItem::HasDisplay;
            // Qt's item text has this margin plus one pixel on each side. With a metric of 2 the
            // margin is 3, and a text area of 100 pixels leaves room for 94.
            const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
            room = g.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &g).width() - 2 * margin;
            textWidth = QFontMetrics(option.font).horizontalAdvance(shown);
        }
        form.KibExitBtn->click();
    });
    platform::ui::showModal(form);
    // Had the barcode not been found, both widths would still be 0 and the comparison below would
    // pass, so this is asserted first.
    ASSERT_EQ(shown, u"8809512001077"_s);
    EXPECT_LE(textWidth, room);
}

namespace {

// The POS database and a main database of its own, online, with one sale slip and a customer.
class PointsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        pos_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goPosConn = pos_->connect();
        // The POS database gets its tables here, before the slip is added; the main database gets
        // only the six named below.
        CheckDbTables(goPosConn);
        main_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goMainConn = main_->connect();
        for (const char* t : {"PanChit", "CstCode", "CstWnjg", "PosLogs", "PanAttempt", "PanBack"})
            CreateTable(goMainConn, *FindTableDef(QString::fromLatin1(t)));
        giDbOnLine = 1;
        pickertest::PickerDatabases::setToday({2026, 3, 12});
        // The slip with its identity (counter, write date and time, total), by which the main
        // database's copy is found.
        const std::map<QString, QVariant> slip = {{u"PctYear"_s, 2026},
                                                  {u"PctMon"_s, 3},
                                                  {u"PctDay"_s, 10},
                                                  {u"PctDate"_s, u"20260310"_s},
                                                  {u"PctChtNo"_s, 7},
                                                  {u"PctCstKey"_s, 0},
                                                  {u"PctPosNo"_s, 2},
                                                  {u"PctWrtDate"_s, u"20260310"_s},
                                                  {u"PctWrtTime"_s, u"093000"_s},
                                                  {u"PctHab"_s, 15000}};
        // The same values go into both databases, so the identity fields agree between the slip
        // and its copy.
        addRow(goMainConn, u"PanChit"_s, slip);
        addRow(goPosConn, u"PanChitCs"_s, slip);
        addRow(goMainConn, u"CstCode"_s,
               {{u"CcdKey"_s, 55}, {u"CcdNo"_s, 31}, {u"CcdName"_s, u"홍길동"_s}, {u"CcdJumsu"_s, 200}});
        // The points window credits the current customer, who starts with 200 points.
        ReadCstCode(Currency(55), Currency());
        // The buffer is cleared before it is filled, so no field of an earlier slip remains. The
        // identity values must equal those stored above, or the main copy would not be found.
        db::clearRecord(PanChitCsBuf);
        PanChitCsBuf.GsPctDate = u"20260310"_s;
        PanChitCsBuf.GoPctChtNo = 7;
        PanChitCsBuf.GiPctPosNo = 2;
        PanChitCsBuf.GsPctWrtDate = u"20260310"_s;
        PanChitCsBuf.GsPctWrtTime = u"093000"_s;
        PanChitCsBuf.GcPctHab = Currency(15000);
        PanChitCsBuf.GiPctCstUp = 15000;
        PanChitCsBuf.GiPctChk = 150;
    }
    void TearDown() override
    {
        // The connections are closed before the temporary databases are destroyed, which happens
        // with the fixture after TearDown.
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        gsWorkDate.clear();
        ClearCstCode();
        db::clearRecord(PanChitCsBuf);
    }
    std::unique_ptr<testsupport::TempDatabase> pos_;
    std::unique_ptr<testsupport::TempDatabase> main_;
};

}  // namespace

TEST_F(PointsWindow, CreditsOnceThenRefusesTheSlip)
{
    QWidget parent;
    TCstPaddFrm form;
    CstPaddFrm = &form;
    QStringList seen;
    {
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            // The window shows the new balance before anything is saved: 200 + 150 = 350. The
            // confirm button has the focus, so Enter alone credits the points.
            seen << form.CstNPointLbl->text() << (QApplication::focusWidget() == form.KibEnterBtn ? u"확인"_s : u"?"_s);
            key(Qt::Key_Return);
        });
        ShowCstPaddFrm(parent);
        EXPECT_EQ(script.messageTexts(), QStringList{u"* 고객점수 추가완료 !"_s});
        ASSERT_EQ(script.messages().size(), 1U);
        EXPECT_EQ(script.messages().front().kind, platform::ui::MessageKind::Information);  // a notice
    }
    {
        // A new script starts with an empty message list, so the refusal is checked apart from the
        // first notice.
        ModalScript script;
        script.onNextDialog([&](QDialog&) {
            // The same window object is shown again, so its button must be switched off on showing
            // and not just when it is built.
            seen << (form.KibEnterBtn->isEnabled() ? u"on"_s : u"off"_s);
            key(Qt::Key_Escape);
        });
        ShowCstPaddFrm(parent);
        EXPECT_EQ(script.messageTexts(), QStringList{u"* 이미 고객점수가 반영 된 전표입니다 !"_s});
        ASSERT_EQ(script.messages().size(), 1U);
        EXPECT_EQ(script.messages().front().kind, platform::ui::MessageKind::Error);
    }
    CstPaddFrm = nullptr;
    EXPECT_EQ(seen, (QStringList{u"350"_s, u"확인"_s, u"off"_s}));
    // 350 and not 500: the second showing added nothing.
    EXPECT_EQ(db::fieldInt(goMainConn.scalar(u"SELECT CcdJumsu FROM CstCode"_s)), 350);
}

// The tape reads right-aligned, line by line, like the result under it.
TEST(CalculatorTape, LinesStandRightAligned)
{
    TCalculateFrm calc;
    ModalScript script;
    QList<qreal> lefts;
    int width = 0;
    script.onNextDialog([&](QDialog& d) {
        // Each entry followed by Enter makes one line of the tape, with the second multiplying the
        // first.
        for (const char* typed : {"1200", "*3"}) {
            QTest::keyClicks(calc.Memo1, QString::fromLatin1(typed));
            QTest::keyClick(calc.Memo1, Qt::Key_Return);
        }
        // The viewport's width is used because the text is laid out inside it, without the frame.
        width = calc.Memo1->viewport()->width();
        // Each tape line is a text block of its own. The empty block after the last Enter has no
        // text to measure and is passed over.
        for (QTextBlock b = calc.Memo1->document()->firstBlock(); b.isValid(); b = b.next())
            if (!b.text().isEmpty())
                lefts << b.layout()->lineAt(0).naturalTextRect().left();
        d.close();
    });
    platform::ui::showModal(calc);
    // Without this check an empty list would skip the loop below and pass.
    ASSERT_EQ(lefts.size(), 2);  // "1,200.00" and "*   3.00"
    // Left-aligned text would begin near 0, so a start beyond the middle shows that these short
    // lines stand at the right.
    for (qreal left : lefts)
        EXPECT_GT(left, width / 2);
}
