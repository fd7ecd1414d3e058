// A whole day at the counter, driven by keys and scanner bytes only: logging on, selling with
// cash and cards, holding and recalling, a return, the main database lost in the middle of the
// day and the queued sales sent once when it is back, a deposit, the day's closing and the end.
// The databases and the receipt printer's decoded output are checked along the road.

#include "e2e/ProgramDriver.h"
#include "journal/untShopMaker.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

// The line of the printed lines that starts with the label, blanks squeezed ("" when none).
QString printedValue(const QStringList& lines, const QString& label)
{
    for (const QString& l : lines)
        if (l.startsWith(label))
            return l.mid(label.size()).simplified();
    return {};
}

qint64 mainSales(db::Connection& m) { return e2e::count(m, u"SELECT COUNT(*) FROM PanChit"_s); }

// Slips on the main database that are there more than once.
qint64 doubledSales(db::Connection& m)
{
    return e2e::count(m, u"SELECT COUNT(*) FROM (SELECT PctYear, PctMon, PctDay, PctPosNo, PctChtNo FROM PanChit "
                         u"GROUP BY PctYear, PctMon, PctDay, PctPosNo, PctChtNo HAVING COUNT(*) > 1) d"_s);
}

}  // namespace

TEST(DayAtTheCounter, FromLogOnToClosing)
{
    if (!testsupport::OwnCluster::serverInstalled())
        GTEST_SKIP() << "no PostgreSQL server";
    testsupport::OwnCluster cluster(true);  // a server that loses nothing it committed when it stops
    ASSERT_TRUE(cluster.up());
    Shop shop(e2e::makeMainDatabase(cluster, u"shop"_s));
    ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
    e2e::AgentPeer agent({u"kis"_s, u"approve"_s});
    ASSERT_GT(agent.port(), 0);
    ASSERT_TRUE(shop.setSetting(u"KIS"_s, QString::number(agent.port()), u"Agents"_s));
    ASSERT_TRUE(shop.setSetting(u"giSetVan"_s, u"10"_s));

    QStringList plain;
    {
        db::Connection m = shop.main();
        plain = e2e::column(m, u"SELECT b.BarBarcode FROM BarCode b JOIN GdsCode g ON g.GcdKey = b.BarGdsKey "
                               u"WHERE b.BarBarcode LIKE '88095120%' ORDER BY g.GcdKey"_s);
    }
    ASSERT_GE(plain.size(), 6);

    auto p = std::make_unique<Program>(shop);
    ASSERT_TRUE(p->started()) << p->output().toStdString();
    // 1. Logging on.
    ASSERT_TRUE(cashier::logOn(*p)) << p->output().toStdString();

    // 2, 3. Three goods through the scanner: a plain barcode, a weighed item's scale barcode and
    // the bundle goods (two of them, the bundle's price); paid in cash with change; the receipt
    // and both databases.
    ASSERT_TRUE(
        cashier::scan(*p, shop, {plain.at(0), DemoScaleBarcode(1, 25800), DemoGoodsBarcode(DemoBundleGoodsIndex())}));
    ASSERT_TRUE(cashier::key(*p, {u"2"_s}));  // two of the bundle goods
    const QString firstTotal = cashier::total(*p);
    {
        db::Connection m = shop.main();
        const qint64 plainPrice = e2e::count(m,
                                             u"SELECT CAST(g.GcdMech AS INTEGER) FROM GdsCode g JOIN BarCode b ON "
                                             u"b.BarGdsKey = g.GcdKey WHERE b.BarBarcode = ?"_s,
                                             {plain.at(0)});
        EXPECT_EQ(firstTotal.toLongLong(), plainPrice + 25800 + ShopDemoBundlePrice);
    }
    qint64 printed = shop.printedBytes();
    ASSERT_TRUE(cashier::payCash(*p, u"50000"_s));
    {
        const QStringList receipt = shop.printedLines(printed);
        const qint64 due = firstTotal.toLongLong();
        EXPECT_EQ(printedValue(receipt, u"받 은 금 액 :"_s), u"50,000"_s);
        EXPECT_EQ(printedValue(receipt, u"거 스 름 돈 :"_s), QLocale(QLocale::English).toString(50000 - due));
        db::Connection m = shop.main();
        db::Connection pos = shop.pos();
        EXPECT_EQ(mainSales(m), 1);
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanGods"_s), 3);
        EXPECT_TRUE(receipt.join(u'\n').contains(u"한우 등심"_s)) << receipt.join(u'\n').toStdString();
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 1);
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(PctHab AS INTEGER) FROM PanChit"_s), QStringList{firstTotal});
    }

    // 4. A customer's sale paid with two cards through the agent; the customer's points grow.
    p->key(u"F2"_s);
    ASSERT_TRUE(p->waitFocus(u"CdeSeekTxt"_s));
    p->typeEnter(u"5678"_s);  // the end of the customer's phone number
    ASSERT_TRUE(p->waitModal(u"TCstHelpFrm"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->read(u"CstInfoNameLbl"_s).value_or(QString()) == u"홍길동"_s; }));
    if (p->focus().endsWith(u"/CdeSeekTxt"_s))
        p->key(u"Esc"_s);  // the search panel closes
    ASSERT_TRUE(p->waitFocus(u"KibBarcodeTxt"_s));
    ASSERT_TRUE(cashier::key(*p, plain.mid(3, 2)));
    const qint64 cardTotal = cashier::total(*p).toLongLong();
    ASSERT_GT(cardTotal, 1000);
    p->key(u"Space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s));
    ASSERT_TRUE(p->pressUntilFocus(u"F2"_s, u"KibCardTxt"_s));  // the first card: 1,000
    p->type(u"1000"_s);
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TCardFrm"_s) && p->waitFocus(u"CardGbnTxt"_s));
    p->key(u"Return"_s);
    // The first card approved, the payment window takes the keys on the received amount.
    ASSERT_TRUE(p->waitFor([&] { return p->modal() == u"TCashFrm" && p->focus().section(u'/', 1, 1) == u"KibRecvTxt"; },
                           testsupport::kEventWaitMs));
    ASSERT_TRUE(p->pressUntilFocus(u"F3"_s, u"KibCard2Txt"_s));  // the second card: the rest
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TCardFrm"_s) && p->waitFocus(u"CardGbnTxt"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TPrintOnOffFrm"_s));
    p->key(u"PgUp"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty(); }));
    EXPECT_EQ(agent.requests().size(), 2);
    {
        db::Connection m = shop.main();
        EXPECT_EQ(mainSales(m), 2);
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanCard"_s), 2);
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(SUM(PcdCardGum) AS INTEGER) FROM PanCard"_s),
                  QStringList{QString::number(cardTotal)});
        EXPECT_GT(e2e::count(m, u"SELECT CAST(CcdJumsu AS INTEGER) FROM CstCode WHERE CcdName = '홍길동'"_s), 0);
    }

    // 5. A sale held and recalled, then paid.
    ASSERT_TRUE(cashier::key(*p, plain.mid(5, 1)));
    const QString heldTotal = cashier::total(*p);
    p->key(u"PgDown"_s);
    ASSERT_TRUE(p->waitFor([&] { return cashier::total(*p) == u"0"_s || cashier::total(*p).isEmpty(); }));
    {
        db::Connection pos = shop.pos();
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM WatChitCs"_s), 1);
    }
    p->key(u"PgDown"_s);
    ASSERT_TRUE(p->waitModal(u"TWatHelpFrm"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return cashier::total(*p) == heldTotal; }));
    ASSERT_TRUE(cashier::payCash(*p));
    {
        db::Connection m = shop.main();
        EXPECT_EQ(mainSales(m), 3);
    }

    // 6. The first sale returned: its slip number on the return panel (F12), then "기록".
    qint64 firstSlip = 0;
    {
        db::Connection pos = shop.pos();
        firstSlip = e2e::count(pos, u"SELECT MIN(PctChtNo) FROM PanChitCs WHERE PctYear <> 0"_s);
    }
    p->key(u"F12"_s);
    ASSERT_TRUE(p->waitFocus(u"CdeSeekTxt"_s));
    p->typeEnter(QString::number(firstSlip));
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s));
    ASSERT_TRUE(p->waitFocus(u"KibWriteBtn"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TPrintOnOffFrm"_s));
    p->key(u"PgUp"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty(); }));
    {
        db::Connection m = shop.main();
        EXPECT_EQ(mainSales(m), 4);
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(SUM(PctHab) AS INTEGER) FROM PanChit WHERE PctHab < 0"_s),
                  QStringList{u"-"_s + firstTotal});
    }

    // 7. The main database's server stops in the middle of the day: the screen goes offline and
    // two more sales are taken, kept on the counter.
    ASSERT_TRUE(cluster.halt());
    ASSERT_TRUE(cashier::key(*p, plain.mid(0, 1)))
        << QJsonDocument(p->state()).toJson().toStdString() << p->output().toStdString();
    ASSERT_TRUE(cashier::payCash(*p)) << p->state().value(u"message").toString().toStdString();
    ASSERT_TRUE(p->waitFor([&] { return p->read(u"SdiMainFrm/KibOnOffLbl"_s).value_or(QString()) == u"오프라인"_s; }));
    ASSERT_TRUE(cashier::key(*p, plain.mid(1, 2)));
    ASSERT_TRUE(cashier::payCash(*p));
    {
        db::Connection pos = shop.pos();
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s), 6);
    }

    // 8. The end of the program; the server and the program start again, and the two sales kept
    // on the counter reach the main database once.
    ASSERT_TRUE(cashier::exitProgram(*p)) << p->output().toStdString();
    ASSERT_TRUE(cluster.resume());
    p = std::make_unique<Program>(shop);
    ASSERT_TRUE(p->started());
    ASSERT_TRUE(cashier::logOn(*p));
    {
        db::Connection m = shop.main();
        const bool sent = p->waitFor([&] { return mainSales(m) >= 6; }, 60000);
        EXPECT_TRUE(sent);
        EXPECT_EQ(mainSales(m), 6);
        EXPECT_EQ(doubledSales(m), 0);
    }
    EXPECT_EQ(p->read(u"SdiMainFrm/KibOnOffLbl"_s).value_or(QString()), u"온라인"_s);

    // 9. A deposit in the middle of the day (Del), then the day's closing from the work menu.
    p->key(u"Delete"_s);
    ASSERT_TRUE(p->waitModal(u"TDepositFrm"_s));
    ASSERT_TRUE(p->waitFocus(u"KibTextTxt"_s));
    p->typeEnter(u"30000"_s);
    ASSERT_TRUE(p->waitFocus(u"KibEnterBtn"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFocus(u"KibExitBtn"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty(); }));
    {
        db::Connection pos = shop.pos();
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM TemDepsCs"_s), 1);
    }
    ASSERT_TRUE(cashier::closeDay(*p));
    {
        db::Connection m = shop.main();
        ASSERT_TRUE(p->waitFor([&] { return e2e::count(m, u"SELECT COUNT(*) FROM TemData"_s) == 1; }));
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(TemHab AS INTEGER) FROM TemData"_s),
                  e2e::column(m, u"SELECT CAST(SUM(PctHab) AS INTEGER) FROM PanChit"_s));
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(TemCard AS INTEGER) FROM TemData"_s),
                  QStringList{QString::number(cardTotal)});
    }

    // 10. "끝내기".
    ASSERT_TRUE(cashier::exitProgram(*p)) << p->output().toStdString();
    db::Connection m = shop.main();
    EXPECT_EQ(doubledSales(m), 0);
}
