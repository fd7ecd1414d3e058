// The shortcut-key picker and key list by keys, and their seams in the sale.

#include "counter/frmGdsSelect.h"

#include "counter/frmGdsLaunch.h"
#include "counter/frmKeyList.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Modal.h"
#include "records/untCdeType.h"
#include "sale/untSaleHooks.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ui::ModalScript;

namespace {

// Fixture for the picker, which needs no database: SetUp fills the key buffers that the picker
// shows, slot 1 from KeyCodeBuf and the higher slots from KeyCode2Buf. The picker is reached
// through its global pointer. Hooks, buffers and pointer are shared with other tests, so TearDown
// puts them all back.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearKeyCode();
        ClearKeyCode2();
        KeyCodeBuf.GcKeyGcdKey = Currency(501);
        KeyCodeBuf.GsGdsName = u"라면"_s;
        KeyCodeBuf.GcGdsMech = Currency(900);
        // The index is also the slot, and the goods key is 600 plus the index, so slot 3 gives 603
        // and slot 60 gives 660. The slots between stay empty for the test of an empty choice.
        for (int pack : {2, 3, 60}) {
            TKeyCode2& k = KeyCode2Buf[static_cast<std::size_t>(pack)];
            k.GcKey2GcdKey = Currency(600 + pack);
            k.GsGdsName = u"묶음%1"_s.arg(pack);
            k.GcGdsMech = Currency(1000);
            k.GcGdsMech2 = Currency(800);
        }
        // With the promotion active the second price counts: slot 60 shows 800, not 1000, and in
        // purple.
        giPromoActive = 1;
        GdsSelectFrm = &picker_;
    }
    void TearDown() override
    {
        GdsSelectFrm = nullptr;
        giPromoActive = 0;
        gSaleHooks = SaleHooks{};
        ClearKeyCode();
        ClearKeyCode2();
    }
    // Slots count from 1 as on the screen, the button array from 0.
    QColor slotColour(int slot) const
    {
        return picker_.GdsNameCmd[static_cast<std::size_t>(slot - 1)]->palette().color(QPalette::Button);
    }

    QWidget parent_;
    TGdsSelectFrm picker_;
};

// Sends the key to the given widget, not to the focused one, so the picker window itself has to
// handle it.
void press(QWidget& w, Qt::Key k) { QTest::keyClick(&w, k); }

}  // namespace

TEST_F(Picker, CursorKeysAndEnterChoose)
{
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog& d) {
        seen << picker_.GdsNameCmd[0]->text() << picker_.GdsPriceLbl[59]->text();
        seen << (picker_.GdsPriceLbl[59]->palette().color(QPalette::WindowText) == QColor(0x80, 0x00, 0x80)
                     ? u"purple"_s
                     : u"?"_s);
        seen << (slotColour(1) == QColor(0xFF, 0x8C, 0x00) ? u"cursor on 1"_s : u"?"_s);
        // Up from slot 1 wraps round to 60; the Down that follows wraps back to 1, and Right then
        // gives 2.
        press(d, Qt::Key_Up);
        seen << QString::number(giGdsSelectPos);
        press(d, Qt::Key_Down);
        press(d, Qt::Key_Right);
        seen << QString::number(giGdsSelectPos);
        // A function key picks a block of ten and a digit the place in it, with 0 as the tenth: F5
        // and 0 give 50, F1 and 3 give 3.
        press(d, Qt::Key_F5);
        press(d, Qt::Key_0);
        seen << QString::number(giGdsSelectPos);
        press(d, Qt::Key_End);
        seen << QString::number(giGdsSelectPos);
        press(d, Qt::Key_Return);  // empty slot 31: stays open
        seen << (d.isVisible() ? u"open"_s : u"closed"_s);
        press(d, Qt::Key_F1);
        press(d, Qt::Key_3);
        seen << (slotColour(3) == QColor(0xFF, 0x8C, 0x00) && slotColour(1) == QColor(0xE6, 0xE6, 0xFA) ? u"painted"_s
                                                                                                        : u"?"_s);
        press(d, Qt::Key_Return);
    });
    // The hooks are emptied first, so the hook called below can only come from
    // InstallGoodsDialogs. The choice thus travels the same way as in a sale.
    gSaleHooks = SaleHooks{};
    InstallGoodsDialogs(parent_);
    ASSERT_TRUE(gSaleHooks.showGdsSelect);
    EXPECT_EQ(gSaleHooks.showGdsSelect(), Currency(603));
    EXPECT_EQ(seen, (QStringList{u"라면"_s, u"800"_s, u"purple"_s, u"cursor on 1"_s, u"60"_s, u"2"_s, u"50"_s, u"31"_s,
                                 u"open"_s, u"painted"_s}));
}

TEST_F(Picker, ClickChoosesAndEscapeChoosesNothing)
{
    ModalScript script;
    script.onNextDialog([&](QDialog&) { QTest::mouseClick(picker_.GdsNameCmd[59], Qt::LeftButton); });
    EXPECT_EQ(ShowGdsSelectFrm(parent_), Currency(660));
    // The same picker opens a second time, and Escape must give zero instead of the 660 chosen
    // before.
    script.onNextDialog([&](QDialog& d) { press(d, Qt::Key_Escape); });
    EXPECT_TRUE(ShowGdsSelectFrm(parent_).isZero());
}

namespace {

// Fixture for the key list, which reads its rows from the database and therefore runs on each
// engine.
class KeyListWindow : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"KeyCode"_s}))
            return;
        goMainConn.execute(u"INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) VALUES "
                           "(501, 10010001, '8801', '라면', 900), (502, 10010002, '8802', '우유', 1500)"_s);
        // Key 6 has no goods and must be left out, so three records make two rows and key 18 is
        // the second.
        goMainConn.execute(u"INSERT INTO KeyCode (KeySel, KeyNo, KeyGcdKey, GcdSss2) VALUES "
                           "(0, 5, 501, 0), (0, 6, 0, 0), (0, 18, 502, 1)"_s);
        KeyListFrm = &list_;
        giSetKey = 0;
    }
    void TearDown() override
    {
        KeyListFrm = nullptr;
        gSaleHooks = SaleHooks{};
        MainDbTest::TearDown();
    }
    QWidget parent_;
    TKeyListFrm list_;
};

}  // namespace

TEST_P(KeyListWindow, ListsKeysWithGoodsAndEnterChooses)
{
    ModalScript script;
    QStringList seen;
    script.onNextDialog([&](QDialog&) {
        platform::SpreadGrid& g = *list_.grid();
        seen << QString::number(g.MaxRows()) << g.GetText(1, 2) << g.GetText(2, 2) << g.GetText(3, 2);
        // The rows must be in place and the loading panel gone by the time the cashier can press a
        // key.
        seen << (list_.loadingPanel()->isVisible() ? u"loading"_s : u"loaded"_s);
        g.SetActiveRow(2);
        QTest::keyClick(&g, Qt::Key_Return);
    });
    EXPECT_EQ(ShowKeyListFrm(parent_), Currency(502));
    EXPECT_EQ(seen, (QStringList{u"2"_s, u"1018"_s, u"Q"_s, u"○"_s, u"loaded"_s}));

    // Through the sale's seam the chosen goods would be added; Esc chooses nothing.
    InstallGoodsDialogs(parent_);
    script.onNextDialog([&](QDialog&) { QTest::keyClick(list_.grid(), Qt::Key_Escape); });
    gSaleHooks.showKeyList();
    // 502 was chosen a moment ago, so zero shows that no earlier choice is carried over.
    EXPECT_TRUE(gcKeyListKey.isZero());
}

KORVANE_INSTANTIATE_ENGINES(KeyListWindow);
