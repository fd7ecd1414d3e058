// The goods look-up on the whole program, by keys only: goods found by name through the search
// panel (F1, F1) and chosen by their row's digit, and goods chosen among the duplicates that the
// barcode notice offers, each land on the sale with their price and go into the paid slip.

#include "e2e/ProgramDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

TEST(LookupRoad, ChosenGoodsAreSold)
{
    Shop shop({});  // SQLite
    ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
    // The look-up's rows for "라면", in its order; a second goods given the first ramen's barcode.
    QStringList ramen;
    QString sharedCode;
    qint64 cupPrice = 0;
    qint64 snackPrice = 0;
    {
        db::Connection m = shop.main();
        ramen = e2e::column(m, u"SELECT GcdName FROM GdsCode WHERE GcdName LIKE '%라면%' AND GcdNo % 10000 <> 0 "
                               u"ORDER BY GcdNo"_s);
        sharedCode = e2e::column(m, u"SELECT GcdBarcode FROM GdsCode WHERE GcdName = '얼큰라면'"_s).value(0);
        cupPrice = e2e::count(m, u"SELECT CAST(GcdMech AS INTEGER) FROM GdsCode WHERE GcdName = '컵라면 매운맛'"_s);
        snackPrice = e2e::count(m, u"SELECT CAST(GcdMech AS INTEGER) FROM GdsCode WHERE GcdName = '새우맛과자'"_s);
        m.execute(u"UPDATE GdsCode SET GcdBarcode = ? WHERE GcdName = '새우맛과자'"_s, {sharedCode});
        m.execute(u"INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) "
                  u"SELECT ?, 0, GcdKey FROM GdsCode WHERE GcdName = '새우맛과자'"_s,
                  {sharedCode});
        ASSERT_EQ(
            e2e::column(m, u"SELECT g.GcdName FROM GdsCode g WHERE g.GcdBarcode = ? ORDER BY g.GcdNo"_s, {sharedCode}),
            (QStringList{u"얼큰라면"_s, u"새우맛과자"_s}));
    }
    const qsizetype cupRow = ramen.indexOf(u"컵라면 매운맛"_s);
    ASSERT_TRUE(cupRow >= 0 && cupRow < 9) << ramen.join(u", "_s).toStdString();
    ASSERT_GT(cupPrice, 0);

    Program p(shop);
    ASSERT_TRUE(p.started()) << p.output().toStdString();
    ASSERT_TRUE(cashier::logOn(p)) << p.output().toStdString();
    const auto goodsShown = [&] { return p.read(u"GdsInfoNameLbl"_s).value_or(QString()); };
    // The screen sells once its clock has ticked (its start-up done).
    ASSERT_TRUE(p.waitFor([&] { return p.read(u"KibClockLbl"_s).value_or(QString()) != u"00:00:00"_s; }));

    // F1 opens the search panel in its goods mode, F1 there the look-up; F1 in the look-up goes
    // to the name box; Enter, Enter searches; the row's digit and Enter choose it.
    p.key(u"F1"_s);
    ASSERT_TRUE(p.waitFocus(u"CdeSeekTxt"_s));
    p.key(u"F1"_s);
    ASSERT_TRUE(p.waitModal(u"TGdsHelpFrm"_s));
    ASSERT_TRUE(p.pressUntilFocus(u"F1"_s, u"KibSeek0Txt"_s));
    p.type(u"라면"_s);
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitFocus(u"KibViewBtn"_s));
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitFocus(u"vaSpread1"_s));
    p.key(QString::number(cupRow + 1));
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitNoModal());
    ASSERT_TRUE(p.waitFor([&] { return cashier::total(p) == QString::number(cupPrice); }))
        << cashier::total(p).toStdString();
    EXPECT_EQ(goodsShown(), u"컵라면 매운맛"_s);
    ASSERT_TRUE(p.waitFocus(u"KibBarcodeTxt"_s));

    // The shared barcode typed: the notice, then the look-up over its two goods; the second is sold.
    p.typeEnter(sharedCode);
    ASSERT_TRUE(p.waitModal(u"TGdsNewFrm"_s));
    EXPECT_EQ(p.read(u"GdsNewFrm/GdsTitleLbl"_s).value_or(QString()), u"상품 바코드 중복"_s);
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitModal(u"TGdsHelpFrm"_s));
    ASSERT_TRUE(p.waitFocus(u"vaSpread1"_s));
    p.key(u"2"_s);
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitNoModal());
    ASSERT_TRUE(p.waitFor([&] { return cashier::total(p) == QString::number(cupPrice + snackPrice); }))
        << cashier::total(p).toStdString();
    EXPECT_EQ(goodsShown(), u"새우맛과자"_s);

    // Paid: both goods are in the slip.
    ASSERT_TRUE(cashier::payCash(p));
    {
        db::Connection m = shop.main();
        EXPECT_EQ(e2e::column(m, u"SELECT g.GcdName FROM PanGods l JOIN GdsCode g ON g.GcdKey = l.PcgGdsKey "
                                 u"ORDER BY l.PcgSeqNo"_s),
                  (QStringList{u"컵라면 매운맛"_s, u"새우맛과자"_s}));
    }
    ASSERT_TRUE(cashier::exitProgram(p));
}
