// The goods look-up by keys: the caller's filter searched at once, word searches, refusals
// that move the focus, digit hotkeys and the choice (both engines).

#include "counter/frmGdsHelp.h"

#include "counter/frmKeyList.h"
#include "counter_dialogs/DialogKeys.h"
#include "foundation/frmKeyPad.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;

namespace {

void pressKey(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

class GoodsLookup : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s}))
            return;
        for (int i = 1; i <= 12; ++i)
            goMainConn.execute(
                u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) VALUES (?, ?, ?, ?, ?)"_s,
                {qlonglong(500 + i), qlonglong(10010000 + i), u"88000000000%1"_s.arg(i, 2, 10, QChar(u'0')),
                 (i <= 3 ? u"바나나 우유 %1"_s : u"딸기 우유 %1"_s).arg(i), 1000 + i});
        goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName) VALUES (600, 10020000, "
                           "'8800000000002', '바나나 원물')"_s);
        GdsHelpFrm = &help_;
    }
    void TearDown() override
    {
        GdsHelpFrm = nullptr;
        gsGdsHelpWhere = {};
        MainDbTest::TearDown();
    }
    platform::SpreadGrid& grid() { return *help_.grid(); }

    QWidget parent_;
    TGdsHelpFrm help_;
};

}  // namespace

TEST_P(GoodsLookup, CallersFilterIsSearchedAtOnceAndEnterChooses)
{
    ModalScript script;
    int rows = -1;
    QString box;
    script.onNextDialog([&](QDialog&) {
        rows = grid().MaxRows();
        box = help_.KibSeekTxt[2]->text();
        pressKey(Qt::Key_Return);
    });
    const Currency chosen =
        ShowGdsHelpFrm(parent_, LookupFilter::of(LookupFilter::Kind::Barcode, u"8800000000002"_s));  // "…0000" left out
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(chosen, Currency(502));
}

// Where the desktop does not activate the new window by itself, its keys still go to the grid.
TEST_P(GoodsLookup, TheGridHoldsTheFocusFromTheShowBeforeAnyActivation)
{
    help_.show();
    EXPECT_EQ(help_.focusWidget(), help_.grid());
    help_.hide();
}

TEST_P(GoodsLookup, WordSearchRefusalsAndHotkeys)
{
    ModalScript script;
    QStringList seen;
    const auto focusName = [&] {
        QWidget* f = QApplication::focusWidget();
        for (int i = 0; i < 3; ++i)
            if (f == help_.KibSeekTxt[static_cast<std::size_t>(i)])
                return u"box%1"_s.arg(i);
        return f == help_.grid() ? u"grid"_s : (f == help_.KibViewBtn ? u"view"_s : u"other"_s);
    };
    const auto typeInto = [](QLineEdit* e, const QString& text) {
        e->selectAll();
        typeText(e, text);
    };
    script.onNextDialog([&](QDialog&) {
        seen << focusName();
        pressKey(Qt::Key_F1);
        typeInto(help_.KibSeekTxt[0], u"A"_s);
        pressKey(Qt::Key_Return);
        seen << focusName();
        pressKey(Qt::Key_Return);  // one Latin letter: refused
        seen << focusName();

        typeInto(help_.KibSeekTxt[0], u"우유 딸기"_s);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        typeInto(help_.KibSeekTxt[2], u"880"_s);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);  // three digits: refused
        seen << focusName();
        help_.KibClsBtn[2]->click();
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        seen << focusName() << QString::number(grid().MaxRows());
        pressKey(Qt::Key_5);
        seen << QString::number(grid().ActiveRow());
        pressKey(Qt::Key_0);  // nine rows: no tenth
        seen << QString::number(grid().ActiveRow());

        pressKey(Qt::Key_F1);
        typeInto(help_.KibSeekTxt[0], u"바나나"_s);
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        seen << QString::number(grid().MaxRows());
        grid().SetActiveRow(2);
        pressKey(Qt::Key_5);  // three rows: only the focus
        seen << QString::number(grid().ActiveRow()) << focusName();
        pressKey(Qt::Key_Return);
    });
    const Currency chosen = ShowGdsHelpFrm(parent_, {});
    EXPECT_EQ(seen, (QStringList{u"grid"_s, u"view"_s, u"box0"_s, u"box2"_s, u"grid"_s, u"9"_s, u"5"_s, u"5"_s, u"3"_s,
                                 u"2"_s, u"grid"_s}));
    EXPECT_EQ(chosen, Currency(502));
}

TEST_P(GoodsLookup, KeypadFillsItsBoxAndCClearsIt)
{
    TKeyPadFrm pad;
    KeyPadFrm = &pad;
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        help_.KibSeekBtn[1]->click();  // the keypad opens over the look-up
        seen << help_.KibSeekTxt[1]->text() << (help_.focusWidget() == help_.KibSeekTxt[1] ? u"box1"_s : u"?"_s);
        help_.KibSeekBtn[1]->click();  // the keypad returns nothing: the box keeps its text
        seen << help_.KibSeekTxt[1]->text();
        help_.KibClsBtn[1]->click();
        seen << help_.KibSeekTxt[1]->text();
        QTest::keyClick(help_.KibExitBtn, Qt::Key_Escape);
    });
    script.onNextDialog([&](QDialog&) {
        pad.KeyGumTxt->setText(u"500ml"_s);
        pad.KeyEnterLbl->click();
    });
    script.onNextDialog([&](QDialog&) { pad.KeyExitLbl->click(); });
    EXPECT_TRUE(ShowGdsHelpFrm(parent_, {}).isZero());
    KeyPadFrm = nullptr;
    EXPECT_EQ(seen, (QStringList{u"500ml"_s, u"box1"_s, u"500ml"_s, QString()}));
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

// Green marks a scale barcode (column 2) and goods without tax (column 5); a set-aside item's
// row is silver in all 13 columns, its green cells too.
TEST_P(GoodsLookup, SetAsideGoodsAreSilverOverTheirGreenCells)
{
    gsJulPrefix1 = u"21"_s;
    const struct {
        const char* barcode;
        int tax, zeroTax, setAside;
        int greenCol2, greenCol5;  // expected when not set aside
    } rows[] = {
        {"8801111111111", 0, 0, 0, 0, 0},  // 과세, a piece barcode
        {"2112345000001", 1, 0, 0, 1, 1},  // 면세, a scale barcode
        {"2112345000002", 1, 1, 1, 1, 1},  // 영세, a scale barcode, set aside
        {"8801111111112", 0, 0, 1, 0, 0},  // set aside
    };
    qlonglong no = 10030000;
    for (const auto& r : rows) {
        ++no;
        goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdTax, GcdZTax, GcdPsel1) "
                           "VALUES (?, ?, ?, '저울', ?, ?, ?)"_s,
                           {no - 10029000, no, QString::fromLatin1(r.barcode), r.tax, r.zeroTax, r.setAside});
    }
    TGdsHelpCondition cond;
    ASSERT_EQ(GdsHelpCondition(u"저울"_s, {}, {}, cond), GdsHelpBox::None);
    help_.ViewGdsHelp(cond);
    ASSERT_EQ(grid().MaxRows(), 4);
    const QColor green(0x00, 0x80, 0x00), silver(0xC0, 0xC0, 0xC0);
    for (int r = 1; r <= 4; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= 13; ++c) {
            QColor want;
            if (row.setAside != 0)
                want = silver;
            else if ((c == 2 && row.greenCol2 != 0) || (c == 5 && row.greenCol5 != 0))
                want = green;
            EXPECT_EQ(grid().ForeColor(c, r), want) << "row " << r << " column " << c;
        }
    }
    gsJulPrefix1.clear();
}

// The goods look-up and the shortcut-key list take the shop's selection colour when they are
// made; without one they keep the grid's own.
TEST(GoodsLookupWindows, TakeTheShopsSelectionColour)
{
    const struct {
        int setting;  // giGridSelColor, a Windows colour number (BGR)
        QColor want;
    } cases[] = {{0x0000FF, QColor(0xFF, 0x00, 0x00)}, {0, QColor(224, 224, 224)}};
    for (const auto& t : cases) {
        giGridSelColor = t.setting;
        TGdsHelpFrm help;
        TKeyListFrm keys;
        EXPECT_EQ(help.grid()->SelBackColor(), t.want) << t.setting;
        EXPECT_EQ(keys.grid()->SelBackColor(), t.want) << t.setting;
    }
    giGridSelColor = 0;
}

KORVANE_INSTANTIATE_ENGINES(GoodsLookup);
