// A receipt returned once across the shop, through the real program: two counters (2 and 3) on
// one main database, each with its own folder, POS database, printer and scanner. Counter 2
// sells in cash; counter 3 takes the sale back by the receipt's printed identification number
// (F12); counter 2, asked for the same, refuses it on the search panel; its closing counts the
// sale and no return.

#include "e2e/ProgramDriver.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

// The 14-digit identification number printed on the receipt ("" when none was printed).
QString printedIdentification(const QStringList& lines)
{
    static const QRegularExpression id(u"(?<!\\d)(\\d{14})(?!\\d)"_s);
    for (const QString& l : lines)
        if (const QRegularExpressionMatch m = id.match(l); m.hasMatch())
            return m.captured(1);
    return {};
}

QString returnScreen(Program& p) { return QString::fromUtf8(QJsonDocument(p.state()).toJson(QJsonDocument::Compact)); }

// F12 and the number on the search panel, as the cashier types (or scans) it.
void returnBy(Program& p, const QString& id)
{
    p.key(u"F12"_s);
    ASSERT_TRUE(p.waitFocus(u"CdeSeekTxt"_s)) << returnScreen(p).toStdString();
    p.typeEnter(id);
}

qint64 mainReturns(const Shop& shop)
{
    db::Connection m = shop.main();
    return e2e::count(m, u"SELECT COUNT(*) FROM PanChit WHERE PctHab < 0"_s);
}

}  // namespace

TEST(ReturnRoad, AReceiptIsReturnedOnceAcrossTheCounters)
{
    if (!testsupport::OwnCluster::serverInstalled())
        GTEST_SKIP() << "no PostgreSQL server";
    testsupport::OwnCluster cluster;
    ASSERT_TRUE(cluster.up());
    const QString mainText = e2e::makeMainDatabase(cluster, u"shop"_s);
    Shop second(mainText);
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    Shop third(mainText);
    ASSERT_TRUE(third.ok()) << third.error().toStdString();
    ASSERT_TRUE(second.setSetting(u"giSetPosNo"_s, u"2"_s));
    ASSERT_TRUE(third.setSetting(u"giSetPosNo"_s, u"3"_s));
    QStringList plain;
    {
        db::Connection m = second.main();
        plain = e2e::column(m, u"SELECT b.BarBarcode FROM BarCode b JOIN GdsCode g ON g.GcdKey = b.BarGdsKey "
                               u"WHERE b.BarBarcode LIKE '88095120%' ORDER BY g.GcdKey"_s);
    }
    ASSERT_GE(plain.size(), 2);

    // Counter 2 sells two goods in cash; the receipt carries the sale's number.
    auto p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started()) << p2->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p2)) << p2->output().toStdString();
    ASSERT_TRUE(cashier::scan(*p2, second, plain.mid(0, 2)));
    const QString total = cashier::total(*p2);
    const qint64 printed = second.printedBytes();
    ASSERT_TRUE(cashier::payCash(*p2)) << returnScreen(*p2).toStdString();
    const QString id = printedIdentification(second.printedLines(printed));
    ASSERT_EQ(id.size(), 14) << second.printedLines(printed).join(u'\n').toStdString();
    ASSERT_TRUE(cashier::exitProgram(*p2));

    // Counter 3 takes it back by that number.
    auto p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3));
    returnBy(*p3, id);
    ASSERT_TRUE(p3->waitModal(u"TCashFrm"_s)) << returnScreen(*p3).toStdString();
    ASSERT_TRUE(p3->waitFocus(u"KibWriteBtn"_s));
    p3->key(u"Return"_s);
    ASSERT_TRUE(p3->waitModal(u"TPrintOnOffFrm"_s, 20000));
    p3->key(u"PgUp"_s);
    ASSERT_TRUE(p3->waitFor([&] { return p3->modal().isEmpty(); }));
    EXPECT_EQ(mainReturns(second), 1);
    ASSERT_TRUE(cashier::exitProgram(*p3));

    // Counter 2 is asked for the same return: refused on the panel, no payment window.
    p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started());
    ASSERT_TRUE(cashier::logOn(*p2));
    returnBy(*p2, id);
    EXPECT_TRUE(p2->waitFor([&] {
        return p2->read(u"CdeMsg2Lbl"_s).value_or(QString()) == u"? 판매전표 검색오류 - 이미 반품된 전표"_s;
    })) << returnScreen(*p2).toStdString();
    EXPECT_NE(p2->modal(), u"TCashFrm"_s);
    p2->key(u"Esc"_s);
    ASSERT_TRUE(p2->waitFocus(u"KibBarcodeTxt"_s)) << returnScreen(*p2).toStdString();
    EXPECT_EQ(mainReturns(second), 1);

    // Counter 2's closing: the sale, and no return.
    ASSERT_TRUE(cashier::closeDay(*p2)) << returnScreen(*p2).toStdString();
    {
        db::Connection m = second.main();
        ASSERT_TRUE(
            p2->waitFor([&] { return e2e::count(m, u"SELECT COUNT(*) FROM TemData WHERE TemPosNo = 2"_s) == 1; }));
        EXPECT_EQ(e2e::column(m, u"SELECT CAST(TemHab AS INTEGER) FROM TemData WHERE TemPosNo = 2"_s),
                  QStringList{total});
        EXPECT_EQ(e2e::column(m, u"SELECT TemMnsCnt FROM TemData WHERE TemPosNo = 2"_s), QStringList{u"0"_s});
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanBack"_s), 1);
    }
    ASSERT_TRUE(cashier::exitProgram(*p2));
}
