// A receipt returned once across the shop, through the real program: two counters (2 and 3) on
// one main database, each with its own folder, POS database, printer and scanner. Counter 2
// sells in cash; counter 3 takes the sale back by the receipt's printed identification number
// (F12); counter 2, asked for the same, refuses it on the search panel; its closing counts the
// sale and no return. A receipt whose number two counters printed (one of them offline, its sale
// renumbered on the main database by the send) refunds the sale it was printed for, wherever it
// is brought. A return whose counter was switched off at its main commit keeps the receipt
// returned once when the start resumes it. A cash receipt asked for after the sale (F7) is
// cancelled by the other counter's return, and the selling counter then refuses F7 and F5 on it.

#include "e2e/ProgramDriver.h"
#include "support/OwnCluster.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

const QString kReturnedAlready = u"? 판매전표 검색오류 - 이미 반품된 전표"_s;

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

// The return of the receipt of that number: the payment window opens on it, "기록", printed.
void refundBy(Program& p, const QString& id)
{
    returnBy(p, id);
    ASSERT_TRUE(p.waitModal(u"TCashFrm"_s)) << returnScreen(p).toStdString();
    ASSERT_TRUE(p.waitFocus(u"KibWriteBtn"_s));
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitModal(u"TPrintOnOffFrm"_s, 20000));
    p.key(u"PgUp"_s);
    ASSERT_TRUE(p.waitFor([&] { return p.modal().isEmpty(); }));
}

// The receipt of that number refused on the search panel with the text, no payment window; Esc
// leaves the panel.
void refusedBy(Program& p, const QString& id, const QString& told)
{
    returnBy(p, id);
    EXPECT_TRUE(p.waitFor([&] { return p.read(u"CdeMsg2Lbl"_s).value_or(QString()) == told; }))
        << returnScreen(p).toStdString();
    EXPECT_NE(p.modal(), u"TCashFrm"_s);
    p.key(u"Esc"_s);
    ASSERT_TRUE(p.waitFocus(u"KibBarcodeTxt"_s)) << returnScreen(p).toStdString();
}

qint64 mainReturns(const Shop& shop)
{
    db::Connection m = shop.main();
    return e2e::count(m, u"SELECT COUNT(*) FROM PanChit WHERE PctHab < 0"_s);
}

// Sells the goods in cash; the 14-digit number its receipt printed.
QString sellInCash(Program& p, const Shop& shop, const QStringList& goods)
{
    if (!cashier::scan(p, shop, goods))
        return {};
    const qint64 printed = shop.printedBytes();
    if (!cashier::payCash(p))
        return {};
    return printedIdentification(shop.printedLines(printed));
}

// Counter 2's busy minute: its journal holds the ten numbers below the one counter 3 printed (the
// minute's first ten of counter 2; its own sales among them stay), so that its next sale in that
// minute takes that number.
void fillMinuteBefore(const Shop& second, const Shop& third, int printedNo)
{
    db::Connection pos3 = third.pos();
    const QStringList day = e2e::column(pos3,
                                        u"SELECT PctYear || ',' || PctMon || ',' || PctDay || ',' || PctDate FROM "
                                        u"PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"_s,
                                        {printedNo});
    ASSERT_EQ(day.size(), 1);
    const QStringList d = day.front().split(u',');
    db::Connection pos2 = second.pos();
    for (int no = printedNo - 10; no < printedNo; ++no)
        if (e2e::count(pos2, u"SELECT COUNT(*) FROM PanChitCs WHERE PctDate = ? AND PctChtNo = ?"_s, {d[3], no}) == 0)
            testsupport::addRow(pos2, u"PanChitCs"_s,
                                {{u"PctYear"_s, d[0].toInt()},
                                 {u"PctMon"_s, d[1].toInt()},
                                 {u"PctDay"_s, d[2].toInt()},
                                 {u"PctDate"_s, d[3]},
                                 {u"PctChtNo"_s, no},
                                 {u"PctPosNo"_s, 2}});
}

// The sales numbers come from the minute of the sale: returns once the minute has at least that
// many seconds left.
void awaitMinuteLeft(int seconds)
{
    const int left = 60 - QTime::currentTime().second();
    if (left < seconds)
        QThread::msleep(static_cast<unsigned long>(left * 1000 + 200));
}

// Counters 2 and 3, each a shop of its own on one main database; the demo's plain goods.
class ReturnRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::OwnCluster::serverInstalled())
            GTEST_SKIP() << "no PostgreSQL server";
        cluster_ = std::make_unique<testsupport::OwnCluster>();
        ASSERT_TRUE(cluster_->up());
        const QString mainText = e2e::makeMainDatabase(*cluster_, u"shop"_s);
        second_ = std::make_unique<Shop>(mainText);
        ASSERT_TRUE(second_->ok()) << second_->error().toStdString();
        third_ = std::make_unique<Shop>(mainText);
        ASSERT_TRUE(third_->ok()) << third_->error().toStdString();
        ASSERT_TRUE(second_->setSetting(u"giSetPosNo"_s, u"2"_s));
        ASSERT_TRUE(third_->setSetting(u"giSetPosNo"_s, u"3"_s));
        db::Connection m = second_->main();
        plain = e2e::column(m, u"SELECT b.BarBarcode FROM BarCode b JOIN GdsCode g ON g.GcdKey = b.BarGdsKey "
                               u"WHERE b.BarBarcode LIKE '88095120%' ORDER BY g.GcdKey"_s);
    }

    std::unique_ptr<testsupport::OwnCluster> cluster_;
    std::unique_ptr<Shop> second_;
    std::unique_ptr<Shop> third_;
    QStringList plain;
};

}  // namespace

TEST_F(ReturnRoad, AReceiptIsReturnedOnceAcrossTheCounters)
{
    Shop& second = *second_;
    Shop& third = *third_;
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
    ASSERT_NO_FATAL_FAILURE(refundBy(*p3, id));
    EXPECT_EQ(mainReturns(second), 1);
    ASSERT_TRUE(cashier::exitProgram(*p3));

    // Counter 2 is asked for the same return: refused on the panel, no payment window.
    p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started());
    ASSERT_TRUE(cashier::logOn(*p2));
    ASSERT_NO_FATAL_FAILURE(refusedBy(*p2, id, kReturnedAlready));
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

// Counter 3 takes counter 2's sale back and is switched off at the return's main commit; started
// again, it finishes the return its payment window resumes. The shop's journal of returns names
// the sale, and counter 2 refuses the receipt.
TEST_F(ReturnRoad, AReturnResumedAfterTheCounterWasSwitchedOffKeepsTheReceiptReturnedOnce)
{
    Shop& second = *second_;
    Shop& third = *third_;
    ASSERT_GE(plain.size(), 2);

    auto p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started()) << p2->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p2)) << p2->output().toStdString();
    const QString first = sellInCash(*p2, second, plain.mid(0, 1));
    ASSERT_EQ(first.size(), 14) << returnScreen(*p2).toStdString();
    const QString id = sellInCash(*p2, second, plain.mid(1, 1));
    ASSERT_EQ(id.size(), 14) << returnScreen(*p2).toStdString();
    ASSERT_TRUE(cashier::exitProgram(*p2));

    // A first return, to learn the statements of the return's write.
    auto p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3));
    ASSERT_NO_FATAL_FAILURE(refundBy(*p3, first));
    QList<int> commits;
    ASSERT_GT(p3->steps(u"sale-write"_s, &commits), 0);
    ASSERT_GE(commits.size(), 2);
    ASSERT_TRUE(cashier::exitProgram(*p3));

    // The return of the second sale: the counter goes off just before its main commit.
    p3 = std::make_unique<Program>(third, QStringList{u"KORVANE_FAULT=sale-write:%1"_s.arg(commits.at(1))});
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3));
    returnBy(*p3, id);
    ASSERT_TRUE(p3->waitModal(u"TCashFrm"_s)) << returnScreen(*p3).toStdString();
    ASSERT_TRUE(p3->waitFocus(u"KibWriteBtn"_s));
    p3->key(u"Return"_s);
    ASSERT_TRUE(p3->waitEnd(60000) && p3->killedBySignal());
    EXPECT_EQ(mainReturns(second), 1);

    // Switched on again: the start resumes the return, and the cashier finishes it.
    p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3));
    ASSERT_TRUE(p3->waitModal(u"TCashFrm"_s)) << returnScreen(*p3).toStdString();
    ASSERT_TRUE(cashier::finishInCash(*p3)) << returnScreen(*p3).toStdString();
    EXPECT_EQ(mainReturns(second), 2);
    {
        db::Connection m = second.main();
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanBack B WHERE PbkPosNo = 2 AND PbkRtnPosNo = 3 AND EXISTS "
                                u"(SELECT 1 FROM PanChit R WHERE R.PctPosNo = 3 AND R.PctWrtDate = B.PbkRtnWrtDate "
                                u"AND R.PctWrtTime = B.PbkRtnWrtTime AND R.PctHab < 0)"_s),
                  2);
    }
    ASSERT_TRUE(cashier::exitProgram(*p3));

    // Counter 2 is asked for the same return: refused, nothing refunded.
    p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started());
    ASSERT_TRUE(cashier::logOn(*p2));
    ASSERT_NO_FATAL_FAILURE(refusedBy(*p2, id, kReturnedAlready));
    EXPECT_EQ(mainReturns(second), 2);
    ASSERT_TRUE(cashier::exitProgram(*p2));
}

// Counter 3 sells offline in a busy minute of counter 2, whose sale online takes the number counter
// 3 printed: the send gives counter 3's sale the next free number on the main database. Counter
// 3's customer brings the receipt to counter 2: counter 3's sale is refunded (its amount, main's
// number of it), never counter 2's own sale of that number, whose customer returns his receipt
// afterwards; the first receipt a second time is refused.
TEST_F(ReturnRoad, AReceiptTwoCountersPrintedRefundsTheSaleItWasPrintedFor)
{
    Shop& second = *second_;
    Shop& third = *third_;
    ASSERT_GE(plain.size(), 4);

    // Counter 3 works without the main database (logged on offline); counter 2 with it.
    auto p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3, true)) << p3->output().toStdString();
    auto p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started()) << p2->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p2)) << p2->output().toStdString();

    // Both sales in one minute: a pair that fell into two minutes (a slow machine) is sold again,
    // of other goods (the total shown changes with the first one scanned).
    QString sold3;
    QString sold2;
    for (int pair = 0; pair < 3 && (sold3.isEmpty() || sold2.left(12) != sold3.left(12)); ++pair) {
        awaitMinuteLeft(40);
        sold3 = sellInCash(*p3, third, plain.mid(pair, 1));
        ASSERT_EQ(sold3.size(), 14) << returnScreen(*p3).toStdString();
        ASSERT_NO_FATAL_FAILURE(fillMinuteBefore(second, third, sold3.mid(6, 6).toInt()));
        sold2 = sellInCash(*p2, second, plain.mid(pair, 2));
        ASSERT_EQ(sold2.size(), 14) << returnScreen(*p2).toStdString();
    }
    ASSERT_EQ(sold2.left(12).toStdString(), sold3.left(12).toStdString()) << "the two sales fell into two minutes";
    ASSERT_NE(sold2.toStdString(), sold3.toStdString());  // the check numbers of the two totals tell them apart
    const int printedNo = sold3.mid(6, 6).toInt();

    // Counter 3 is back: its start sends the sale, which the main database holds under another
    // number.
    ASSERT_TRUE(cashier::exitProgram(*p3));
    p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3)) << returnScreen(*p3).toStdString();
    QVariantList identity3;  // the sale's write date and time, which the send keeps
    {
        db::Connection pos3 = third.pos();
        for (const QString& column : {u"PctWrtDate"_s, u"PctWrtTime"_s})
            identity3 << e2e::column(pos3,
                                     u"SELECT "_s + column + u" FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"_s,
                                     {printedNo})
                             .value(0);
    }
    db::Connection m = second.main();
    const QString onMain3 =
        u"SELECT CAST(PctChtNo AS INTEGER) FROM PanChit WHERE PctPosNo = 3 AND PctWrtDate = ? AND PctWrtTime = ?"_s;
    ASSERT_TRUE(p3->waitFor([&] { return e2e::column(m, onMain3, identity3).size() == 1; }, 60000))
        << p3->output().toStdString();
    const QString renumbered = e2e::column(m, onMain3, identity3).front();
    EXPECT_NE(renumbered.toInt(), printedNo);
    ASSERT_EQ(e2e::column(m, u"SELECT CAST(PctPosNo AS INTEGER) FROM PanChit WHERE PctChtNo = ?"_s, {printedNo})
                  .join(u' ')
                  .toStdString(),
              "2");
    ASSERT_TRUE(cashier::exitProgram(*p3));
    const QString total3 =
        e2e::column(m, u"SELECT CAST(PctHab AS INTEGER) FROM PanChit WHERE PctPosNo = 3 AND PctChtNo = ?"_s,
                    {renumbered.toInt()})
            .value(0);
    const QString total2 =
        e2e::column(m, u"SELECT CAST(PctHab AS INTEGER) FROM PanChit WHERE PctChtNo = ?"_s, {printedNo}).value(0);
    ASSERT_NE(total3, total2);

    // The returns on the main database: the refunded amounts, and the counter and main's number
    // of each returned sale as the journal of returns names it.
    const auto refunds = [&] {
        return e2e::column(m, u"SELECT CAST(PctHab AS INTEGER) FROM PanChit WHERE PctHab < 0 ORDER BY PctHab"_s)
            .join(u' ')
            .toStdString();
    };
    const auto returnedSales = [&] {
        return e2e::column(m, u"SELECT CAST(c.PctPosNo AS TEXT) || ':' || CAST(c.PctChtNo AS TEXT) FROM PanBack b "
                              u"JOIN PanChit c ON c.PctPosNo = b.PbkPosNo AND c.PctWrtDate = b.PbkWrtDate AND "
                              u"c.PctWrtTime = b.PbkWrtTime AND c.PctHab > 0 ORDER BY c.PctPosNo"_s)
            .join(u' ')
            .toStdString();
    };
    const std::string refund3 = "-" + total3.toStdString();
    const std::string refund2 = "-" + total2.toStdString();

    // Counter 3's customer at counter 2: counter 3's sale is refunded; counter 2's own sale of
    // that number is not.
    ASSERT_NO_FATAL_FAILURE(refundBy(*p2, sold3));
    EXPECT_EQ(refunds(), refund3);
    EXPECT_EQ(returnedSales(), "3:" + renumbered.toStdString());
    // The same receipt again.
    ASSERT_NO_FATAL_FAILURE(refusedBy(*p2, sold3, kReturnedAlready));
    EXPECT_EQ(refunds(), refund3);

    // Counter 2's customer returns his own receipt of that number.
    ASSERT_NO_FATAL_FAILURE(refundBy(*p2, sold2));
    EXPECT_EQ(refunds(), total2.toLongLong() > total3.toLongLong() ? refund2 + " " + refund3 : refund3 + " " + refund2);
    EXPECT_EQ(returnedSales(), "2:" + std::to_string(printedNo) + " 3:" + renumbered.toStdString());
    ASSERT_TRUE(cashier::exitProgram(*p2));
}

// A sale paid in cash at counter 2 whose cash receipt the customer asks for afterwards (F7, by the
// receipt's printed number), brought back to counter 3 (F12 by that number): the return cancels
// that receipt at the terminal, and at counter 2 afterwards neither a receipt (F7) nor points (F5)
// are taken for the sale. The oracle reads the main database and the terminal's requests: the
// receipt issued once and cancelled once, nothing standing, the sale and its return each once, the
// customer's points as before.
TEST_F(ReturnRoad, AReceiptAskedLaterIsCancelledByAReturnAtTheOtherCounterAndRefusedWhereItWasSold)
{
    Shop& second = *second_;
    Shop& third = *third_;
    ASSERT_FALSE(plain.isEmpty());
    e2e::AgentPeer terminal({u"kis"_s, u"approve"_s});
    ASSERT_GT(terminal.port(), 0);
    for (Shop* shop : {&second, &third}) {
        ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(terminal.port()), u"Agents"_s));
        ASSERT_TRUE(shop->setSetting(u"giSetVan"_s, u"10"_s));
    }
    const auto asked = [&](const QString& tranCode) {
        int n = 0;
        for (const QString& r : terminal.requests())
            if (QJsonDocument::fromJson(r.toUtf8()).object().value(u"inTranCode").toString() == tranCode)
                ++n;
        return n;
    };
    db::Connection m = second.main();
    const QString points = u"SELECT CAST(CcdJumsu AS INTEGER) || ':' || CAST(CcdTPanme AS INTEGER) FROM CstCode"_s;
    const QStringList pointsBefore = e2e::column(m, points);

    // Counter 2 sells in cash; the customer asks for the cash receipt afterwards, by F7.
    auto p2 = std::make_unique<Program>(second);
    ASSERT_TRUE(p2->started()) << p2->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p2)) << p2->output().toStdString();
    const QString id = sellInCash(*p2, second, plain.mid(0, 1));
    ASSERT_EQ(id.size(), 14) << returnScreen(*p2).toStdString();
    p2->key(u"F7"_s);
    ASSERT_TRUE(p2->waitFocus(u"CdeSeekTxt"_s)) << returnScreen(*p2).toStdString();
    p2->typeEnter(id);
    ASSERT_TRUE(p2->waitModal(u"TMoneyFrm"_s)) << returnScreen(*p2).toStdString();
    ASSERT_TRUE(p2->waitFocus(u"MnyNoTxt"_s)) << returnScreen(*p2).toStdString();
    p2->typeEnter(u"01012345678"_s);  // the request goes to the terminal
    ASSERT_TRUE(p2->waitFor([&] { return p2->modal().isEmpty(); })) << returnScreen(*p2).toStdString();
    EXPECT_EQ(asked(u"CC"_s), 1);
    ASSERT_TRUE(p2->waitFor([&] { return e2e::count(m, u"SELECT COUNT(*) FROM PanMoney WHERE PmoHab > 0"_s) == 1; }))
        << returnScreen(*p2).toStdString();

    // Counter 3 takes it back by the receipt's number: "기록" cancels the receipt at the terminal.
    auto p3 = std::make_unique<Program>(third);
    ASSERT_TRUE(p3->started()) << p3->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p3)) << p3->output().toStdString();
    returnBy(*p3, id);
    ASSERT_TRUE(p3->waitModal(u"TCashFrm"_s)) << returnScreen(*p3).toStdString();
    ASSERT_TRUE(p3->waitFocus(u"KibWriteBtn"_s)) << returnScreen(*p3).toStdString();
    p3->key(u"Return"_s);
    ASSERT_TRUE(p3->waitModal(u"TMoneyFrm"_s)) << returnScreen(*p3).toStdString();
    ASSERT_TRUE(p3->waitFocus(u"MnyNoTxt"_s)) << returnScreen(*p3).toStdString();
    p3->typeEnter(u"01012345678"_s);  // the customer's number again; the cancel goes to the terminal
    ASSERT_TRUE(p3->waitModal(u"TPrintOnOffFrm"_s, 20000)) << returnScreen(*p3).toStdString();
    p3->key(u"PgUp"_s);
    ASSERT_TRUE(p3->waitFor([&] { return p3->modal().isEmpty(); })) << returnScreen(*p3).toStdString();
    EXPECT_EQ(asked(u"CR"_s), 1);
    EXPECT_EQ(mainReturns(second), 1);
    ASSERT_TRUE(cashier::exitProgram(*p3));

    // Counter 2 again, the same program still running: F7 on the sale (picked by F8 from the list
    // of its sales with a receipt, to withdraw it) is refused, nothing asked of the terminal.
    p2->key(u"F7"_s);
    ASSERT_TRUE(p2->waitFocus(u"CdeSeekTxt"_s)) << returnScreen(*p2).toStdString();
    p2->key(u"F8"_s);
    ASSERT_TRUE(p2->waitModal(u"TPanHelpFrm"_s)) << returnScreen(*p2).toStdString();
    p2->key(u"Return"_s);
    ASSERT_TRUE(p2->waitFor([&] { return p2->modal() == u"QMessageBox"; })) << returnScreen(*p2).toStdString();
    EXPECT_EQ(p2->state().value(u"message").toString().toStdString(),
              u"* 반품된 전표입니다 : 현금영수증을 발행하거나 취소할 수 없습니다 !"_s.toStdString());
    p2->key(u"Return"_s);
    ASSERT_TRUE(p2->waitFor([&] { return p2->modal().isEmpty(); })) << returnScreen(*p2).toStdString();
    ASSERT_TRUE(p2->waitFocus(u"KibBarcodeTxt"_s)) << returnScreen(*p2).toStdString();

    // Points for the sale (F5, the customer chosen by F2 and the number 1) are refused on the panel.
    p2->key(u"F2"_s);
    ASSERT_TRUE(p2->waitFocus(u"CdeSeekTxt"_s)) << returnScreen(*p2).toStdString();
    p2->typeEnter(u"1"_s);
    ASSERT_TRUE(p2->waitModal(u"TCstHelpFrm"_s)) << returnScreen(*p2).toStdString();
    p2->key(u"Return"_s);  // the demo's one customer
    ASSERT_TRUE(p2->waitFor([&] { return p2->modal().isEmpty(); })) << returnScreen(*p2).toStdString();
    ASSERT_TRUE(p2->waitFocus(u"KibBarcodeTxt"_s)) << returnScreen(*p2).toStdString();
    ASSERT_FALSE(p2->read(u"KibCstNameTxt"_s).value_or(QString()).isEmpty()) << returnScreen(*p2).toStdString();
    p2->key(u"F5"_s);
    ASSERT_TRUE(p2->waitFocus(u"CdeSeekTxt"_s)) << returnScreen(*p2).toStdString();
    p2->typeEnter(id);
    EXPECT_TRUE(p2->waitFor([&] { return p2->read(u"CdeMsg2Lbl"_s).value_or(QString()) == kReturnedAlready; }))
        << returnScreen(*p2).toStdString();
    EXPECT_TRUE(p2->modal().isEmpty()) << returnScreen(*p2).toStdString();
    p2->key(u"Esc"_s);
    ASSERT_TRUE(p2->waitFocus(u"KibBarcodeTxt"_s)) << returnScreen(*p2).toStdString();
    ASSERT_TRUE(cashier::exitProgram(*p2));

    // The main database: the receipt issued and cancelled once, nothing standing; the sale and its
    // return once each; the customer's points and purchases as before. The terminal: one receipt,
    // one cancel.
    EXPECT_EQ(asked(u"CC"_s), 1);
    EXPECT_EQ(asked(u"CR"_s), 1);
    EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanMoney WHERE PmoHab > 0"_s), 1);
    EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanMoney WHERE PmoHab < 0"_s), 1);
    EXPECT_EQ(e2e::column(m, u"SELECT CAST(COALESCE(SUM(PmoHab), 0) AS INTEGER) FROM PanMoney"_s), QStringList{u"0"_s});
    EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanChit WHERE PctHab > 0"_s), 1);
    EXPECT_EQ(mainReturns(second), 1);
    EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanBack"_s), 1);
    EXPECT_EQ(e2e::column(m, points), pointsBefore);
    // Counter 2's own database keeps no receipt waiting to be written for the sale.
    db::Connection pos2 = second.pos();
    EXPECT_EQ(e2e::count(pos2, u"SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear = 0 AND PmoNo > 0"_s), 0);
}
