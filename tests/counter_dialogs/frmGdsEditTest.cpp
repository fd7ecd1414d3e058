// The goods registration and edit dialogs, driven by keys as the cashier uses them, on both
// engines.

#include "counter/frmGdsEdit.h"

#include "counter/untGdsHelp.h"
#include "counter_dialogs/DialogKeys.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;

namespace {

// Types into whatever has the focus, as a cashier would. In a line edit the old text is selected
// first, so the new text replaces it instead of being added to it. Some widget must hold the
// focus, so this is for use inside an open dialog.
void type(const QString& text)
{
    QWidget* w = QApplication::focusWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    typeText(w, text);
}
// Looks up the focus anew on each call, so a run of keys follows the dialog as it moves from field
// to field.
void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

// Fixture for both goods dialogs, run once for each database engine. The Show functions receive
// only the parent, so the dialogs are reached through the global pointers set in SetUp. Since a
// Show call blocks until its dialog closes, each test queues a script first, gathers what it sees
// in local variables and checks them, with the database, afterwards.
class GoodsDialogs : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BarCode"_s}))
            return;
        giDbOnLine = 1;
        giSetKibRbar = 0;
        // Registration needs a work date; RefusedRegistrationStaysOpenWithoutAMessage clears it to
        // provoke a refusal.
        gsWorkDate = u"20241225"_s;
        gsWorkTime = u"103015"_s;
        GdsInstFrm = &inst_;
        GdsEditFrm = &edit_;
    }
    void TearDown() override
    {
        // The dialogs are members and die after TearDown, so the globals must let go of them
        // first.
        GdsInstFrm = nullptr;
        GdsEditFrm = nullptr;
        MainDbTest::TearDown();
        giDbOnLine = 0;
        PosGdsDangaNot = 0;
        gsWorkDate.clear();
        gsWorkTime.clear();
    }
    // There is no WHERE clause, so the answer is meaningful only while GdsCode holds a single row.
    // The name goes into the SQL as it stands.
    QString column(const QString& name) const
    {
        return FieldStr(goMainConn.scalar(u"SELECT "_s + name + u" FROM GdsCode"_s));
    }

    QWidget parent_;
    TGdsInstFrm inst_;
    TGdsEditFrm edit_;
};

}  // namespace

TEST_P(GoodsDialogs, RegisterByKeysAndFindByBarcode)
{
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        seen << (QApplication::focusWidget() == inst_.GdsBarcodeTxt ? u"barcode first"_s : u"?"_s);
        type(u"8801234567893"_s);
        seen << inst_.BarLenLbl->text();
        key(Qt::Key_Return);
        type(u"초코 \"우유\""_s);
        key(Qt::Key_Down);
        type(u"200ml"_s);
        key(Qt::Key_Return);
        // The third decimal is cut, not rounded: the box shows 1,234.56, where rounding would give
        // 1,234.57. Currency keeps four decimals, so the raw value checked below is 12345600.
        type(u"1,234.567"_s);
        key(Qt::Key_Return);
        // The minus sign is dropped, and 800 is what gets saved.
        type(u"-800"_s);
        key(Qt::Key_Return);
        type(u"1500"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Return);  // 할인가 left empty
        // The entry is not parsed as a date: its digits 202451 are filled with zeros on the left
        // to eight places, giving 00202451, which is also what is saved.
        type(u"2024-5-1"_s);
        key(Qt::Key_Return);
        inst_.GdsTax2Opt->setChecked(true);
        key(Qt::Key_Return);
        seen << (QApplication::focusWidget() == inst_.GdsSaleTxt ? u"event price"_s : u"?"_s);
        key(Qt::Key_Return);
        seen << (QApplication::focusWidget() == inst_.KibEnterBtn ? u"confirm"_s : u"?"_s);
        seen << inst_.GdsBoxTxt->text() << inst_.GdsStDateTxt->text();
        key(Qt::Key_Return);
    });
    EXPECT_TRUE(ShowGdsInstFrm(parent_));
    EXPECT_EQ(seen,
              (QStringList{u"barcode first"_s, u"13"_s, u"event price"_s, u"confirm"_s, u"1,234.56"_s, u"00202451"_s}));

    FindGdsKeyByBarcode(u"8801234567893"_s, 0);
    ASSERT_EQ(giFoundCount, 1);
    const std::vector<TGdsHelpRow> rows =
        ReadGdsHelp(GdsHelpFilterCondition(LookupFilter::of(LookupFilter::Kind::Barcode, u"8801234567893"_s)));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text[0], u"0010010001"_s);
    // Double quotes in a name are stored as backquotes.
    EXPECT_EQ(rows[0].text[2], u"초코 `우유`"_s);
    EXPECT_EQ(rows[0].text[4], u"영세"_s);
    EXPECT_EQ(FieldCur(goMainConn.scalar(u"SELECT GcdBoxSu FROM GdsCode"_s)), Currency::fromRaw(12345600));
    EXPECT_EQ(FieldCur(goMainConn.scalar(u"SELECT GcdDanga FROM GdsCode"_s)), Currency(800));
    EXPECT_EQ(column(u"GcdStDtSale"_s), u"00202451"_s);
    EXPECT_TRUE(column(u"GcdEdDtSale"_s).isEmpty());
}

TEST_P(GoodsDialogs, WrongOrTakenBarcodesAreEmptiedAndNothingIsSaved)
{
    // Goods 77 owns the barcode but has no row in GdsCode, so the count at the end must still be
    // 0.
    goMainConn.execute(u"INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES ('8801234567893', 0, 77)"_s);
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog& dialog) {
        type(u"1234567890"_s);
        key(Qt::Key_Return);
        seen << inst_.GdsBarcodeTxt->text();
        key(Qt::Key_Up);
        type(u"8801234567893"_s);
        key(Qt::Key_Down);
        seen << inst_.GdsBarcodeTxt->text();
        // With a name filled in, the emptied barcode is the only thing left to refuse.
        type(u"이름"_s);
        key(Qt::Key_Escape);  // to "확인"
        key(Qt::Key_Return);  // refused: no barcode
        seen << (QApplication::focusWidget() == inst_.GdsBarcodeTxt ? u"back to barcode"_s : u"?"_s);
        seen << (dialog.isVisible() ? u"open"_s : u"closed"_s);
    });
    EXPECT_FALSE(ShowGdsInstFrm(parent_));
    EXPECT_EQ(seen, (QStringList{QString(), QString(), u"back to barcode"_s, u"open"_s}));
    EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt(), 0);
}

// The goods master refusing the registration writes nothing and leaves the dialog open with its
// entries, without a message.
TEST_P(GoodsDialogs, RefusedRegistrationStaysOpenWithoutAMessage)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no work date", [] { gsWorkDate.clear(); }},
        {"no goods number left",
         [] {
             // The highest number of ten digits is already taken, so there is no next one to give
             // out.
             goMainConn.execute(
                 u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName) VALUES (1, 9999999999, '1', '끝')"_s);
         }},
    };
    for (const auto& t : cases) {
        // The first case clears the work date. Without restoring it, the second would be refused
        // for the same reason and would not test the number limit.
        const QString workDate = gsWorkDate;
        goMainConn.execute(u"DELETE FROM GdsCode"_s);
        t.arrange();
        // Counted after the arranging step, which itself adds a row in the second case: 0 rows,
        // then 1.
        const int before = goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt();
        ModalScript script;
        bool open = false;
        QString name;
        script.onNextDialog([&](QDialog& dialog) {
            type(u"88012345"_s);
            key(Qt::Key_Return);
            type(u"두부"_s);
            key(Qt::Key_Escape);
            // Escape has moved the focus to the confirm button, so this Return attempts the save.
            key(Qt::Key_Return);
            open = dialog.isVisible();
            name = inst_.GdsNameTxt->text();
            key(Qt::Key_Escape);  // "확인" -> closed, nothing saved
        });
        EXPECT_FALSE(ShowGdsInstFrm(parent_)) << t.name;
        EXPECT_TRUE(open) << t.name;
        EXPECT_EQ(name, u"두부"_s) << t.name;
        EXPECT_TRUE(script.messages().empty()) << t.name;
        EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt(), before) << t.name;
        EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM BarCode"_s).toInt(), 0) << t.name;
        gsWorkDate = workDate;
    }
}

TEST_P(GoodsDialogs, ADatabaseErrorWritesNothingAndLeavesTheDialogUsable)
{
    ModalScript script;
    bool open = false;
    bool enabled = false;
    script.onNextDialog([&](QDialog& dialog) {
        type(u"88012345"_s);
        key(Qt::Key_Return);
        // Dropped only after Return has left the barcode field, so that the field's own look-up
        // still finds the table and the failure comes during the save.
        goMainConn.execute(u"DROP TABLE BarCode"_s);  // the barcode row will fail
        type(u"두부"_s);
        key(Qt::Key_Escape);
        key(Qt::Key_Return);
        open = dialog.isVisible();
        // After the error the button must be usable again, or the cashier could not retry.
        enabled = inst_.KibEnterBtn->isEnabled();
    });
    EXPECT_FALSE(ShowGdsInstFrm(parent_));
    EXPECT_TRUE(open);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(script.messages().size(), 1u);  // the error, shown by the error boundary
    // No transaction may stay open, and the goods row must not remain without its barcode row.
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goMainConn.scalar(u"SELECT COUNT(*) FROM GdsCode"_s).toInt(), 0);
}

TEST_P(GoodsDialogs, EditRefusesAnEmptyNameAndChangesNothing)
{
    // GcdTax 1 with GcdZTax 0 must select the first tax button, and GcdSaleSel 9 the second event
    // button.
    goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdKyg, GcdDanga, GcdMech, GcdTax, "
                       "GcdZTax, GcdSaleSel) VALUES (501, 10010001, '8801', '라면', '5입', 700, 900, 1, 0, 9)"_s);
    ClearGdsCode();
    // ShowGdsEditFrm is not told which goods to edit; it shows the record read here, so the read
    // has to come first.
    ASSERT_TRUE(ReadGdsCode(Currency(501), Currency()));
    PosGdsDangaNot = 1;

    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog& dialog) {
        // Goods number 10010001 is filled to ten digits, 0010010001, and shown as 001-001-0001.
        // The purchase price of 700 appears as stars because PosGdsDangaNot is set.
        seen << edit_.GdsNoLbl->text() << edit_.GdsDangaTxt->text();
        seen << (edit_.GdsTax1Opt->isChecked() && edit_.GdsSle2Opt->isChecked() ? u"radios"_s : u"?"_s);
        seen << (QApplication::focusWidget() == edit_.GdsMechTxt ? u"price first"_s : u"?"_s);
        seen << (!edit_.GdsBarcodeTxt->isEnabled() && !edit_.GdsDangaTxt->isEnabled() ? u"locked"_s : u"?"_s);
        type(u"1200"_s);
        key(Qt::Key_Up);  // 입수 (the purchase price is skipped)
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        seen << (QApplication::focusWidget() == edit_.GdsNameTxt ? u"name"_s : u"?"_s);
        // A name of blanks only counts as empty.
        type(u"   "_s);
        key(Qt::Key_Escape);
        key(Qt::Key_Return);
        seen << (QApplication::focusWidget() == edit_.GdsNameTxt ? u"refused"_s : u"?"_s);
        seen << (dialog.isVisible() ? u"open"_s : u"closed"_s);
        key(Qt::Key_Escape);
        key(Qt::Key_Tab);  // to "취소"
        key(Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowGdsEditFrm(parent_));
    EXPECT_EQ(seen, (QStringList{u"001-001-0001"_s, u"******"_s, u"radios"_s, u"price first"_s, u"locked"_s, u"name"_s,
                                 u"refused"_s, u"open"_s}));
    EXPECT_EQ(column(u"GcdName"_s), u"라면"_s);
    // The 1200 typed before the refusal was dropped with the dialog, so the old price stands.
    EXPECT_EQ(FieldCur(goMainConn.scalar(u"SELECT GcdMech FROM GdsCode"_s)), Currency(900));
}

TEST_P(GoodsDialogs, EditSavesPricesAndEventButNotTheTaxKind)
{
    goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech, GcdTax) "
                       "VALUES (501, 10010001, '8801', '라면', 900, 0)"_s);
    ClearGdsCode();
    ASSERT_TRUE(ReadGdsCode(Currency(501), Currency()));
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        type(u"-1,250"_s);
        key(Qt::Key_Return);
        type(u"1000"_s);
        key(Qt::Key_Down);  // 행사기간 start
        type(u"20250101"_s);
        key(Qt::Key_Down);  // 행사가
        type(u"950"_s);
        // Chosen on purpose although the dialog does not save it: both tax columns must still be 0
        // below, while the event button chosen next is saved as 1.
        edit_.GdsTax2Opt->setChecked(true);
        edit_.GdsSle1Opt->setChecked(true);
        // The first Return leaves the event price for the confirm button, the second presses it.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
    });
    EXPECT_TRUE(ShowGdsEditFrm(parent_));
    const db::Recordset rs = goMainConn.query(
        u"SELECT GcdMech, GcdMech2, GcdStDtSale, GcdSalega, GcdSaleSel, GcdTax, GcdZTax FROM GdsCode"_s);
    EXPECT_EQ(FieldCur(rs.value(0)), Currency(1250));
    EXPECT_EQ(FieldCur(rs.value(1)), Currency(1000));
    EXPECT_EQ(FieldStr(rs.value(2)), u"20250101"_s);
    EXPECT_EQ(FieldCur(rs.value(3)), Currency(950));
    EXPECT_EQ(FieldLng(rs.value(4)), 1);
    EXPECT_EQ(FieldLng(rs.value(5)), 0);
    EXPECT_EQ(FieldLng(rs.value(6)), 0);
}

KORVANE_INSTANTIATE_ENGINES(GoodsDialogs);
