// The counter without a mouse, through the real program on the demo shop: coins paid out from the
// entry line ("0500") by the dispenser's agent, and a dispenser short of coins journalling what it paid; the
// options dialog opened from the menu by keys, an option saved and honoured after a restart; the
// day's closing window and the end of the program reached through the menu by keys; the shop's
// VAT share of approvals kept by the options dialog and sent to the card agent.

#include "e2e/DemoShopTest.h"
#include "e2e/ProgramDriver.h"
#include "platform/SystemTestSupport.h"
#include "support/EventWait.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

QString popup(Program& p) { return p.state().value(u"popup").toString(); }
QString item(Program& p) { return p.state().value(u"item").toString(); }
QString focusName(Program& p) { return p.focus().section(u'/', 1, 1); }

// Presses the key until what `seen` reads equals `want`, waiting after each press for the screen
// to change; at most `times` presses.
bool pressUntil(Program& p, const QString& key, const std::function<QString()>& seen, const QString& want, int times)
{
    for (int i = 0; i < times && seen() != want; ++i) {
        const QString before = seen();
        p.key(key);
        p.waitFor([&] { return seen() != before; }, 2000);
    }
    return seen() == want;
}

// A menu command chosen by keys: `open` ("Alt" or "Alt+<letter>") opens a menu, Right moves to
// the menu of that title, Down to the command, Enter runs it.
bool chooseByKeys(Program& p, const QString& open, const QString& menu, const QString& command)
{
    p.key(open);
    if (!p.waitFor([&] { return !popup(p).isEmpty(); }, testsupport::kEventWaitMs))
        return false;
    return pressUntil(
               p, u"Right"_s, [&] { return popup(p); }, menu, 8) &&
           pressUntil(
               p, u"Down"_s, [&] { return item(p); }, command, 25) &&
           (p.key(u"Return"_s), true);
}

// Events of that code on the main database's journal.
qint64 journalled(const Shop& shop, int code)
{
    db::Connection m = shop.main();
    return e2e::count(m, u"SELECT COUNT(*) FROM PosLogs WHERE PlgSel = ?"_s, {code});
}

class CounterRoad : public e2e::DemoShopTest {
protected:
    void SetUp() override
    {
        DemoShopTestOf::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A coin dispenser on port 2; the receipt prints without asking unless the option asks.
        ASSERT_TRUE(shop->setSetting(u"giSetCoin"_s, u"2"_s));
        ASSERT_TRUE(shop->setSetting(u"giSetCoinPortNo"_s, u"2"_s));
        ASSERT_TRUE(shop->setSetting(u"giSetPrintMenu"_s, u"1"_s));
    }
    // The dispenser's agent for the next run.
    std::unique_ptr<platformtest::AgentPeer> dispenser(const QStringList& mode)
    {
        auto peer = std::make_unique<platformtest::AgentPeer>(u"coin_dispenser"_s, mode);
        EXPECT_TRUE(peer->ready());
        EXPECT_TRUE(shop->setSetting(u"COIN2"_s, QString::number(peer->port()), u"Agents"_s));
        return peer;
    }
};

std::string screen(Program& p) { return QJsonDocument(p.state()).toJson(QJsonDocument::Compact).toStdString(); }

using CardTaxRoad = e2e::DemoShopTest;

}  // namespace

TEST_F(CounterRoad, CoinsOptionsClosingAndTheEndByKeys)
{
    // 1. Coins from the entry line: the dispenser is asked 500 and the payout journalled.
    {
        auto paying = dispenser({u"pay"_s});
        auto p = std::make_unique<Program>(*shop);
        ASSERT_TRUE(p->started()) << p->output().toStdString();
        ASSERT_TRUE(cashier::logOn(*p)) << p->output().toStdString();
        p->typeEnter(u"0500"_s);
        ASSERT_TRUE(p->waitFor([&] { return journalled(*shop, 6) == 1; })) << screen(*p);
        EXPECT_EQ(paying->lines(), QStringList{u"out 500"_s});
        {
            db::Connection m = shop->main();
            EXPECT_EQ(e2e::column(m, u"SELECT PlgText2 FROM PosLogs WHERE PlgSel = 6"_s), QStringList{u"동전인출"_s});
        }

        // 2. A sale paid in cash prints its receipt without asking.
        ASSERT_TRUE(cashier::key(*p, codes.mid(0, 1)));
        p->key(u"Space"_s);
        ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibRecvTxt"_s));
        p->key(u"Return"_s);
        ASSERT_TRUE(p->waitFocus(u"KibWriteBtn"_s));
        const qint64 printed = shop->printedBytes();
        p->key(u"Return"_s);
        ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty() && shop->printedBytes() > printed; }, 20000))
            << screen(*p);

        // 3. The options dialog by keys ("유틸" by its letter, down to "환경 설정 작업"): the
        // receipt question switched on and saved.
        ASSERT_TRUE(chooseByKeys(*p, u"Alt+U"_s, u"유틸(&U)"_s, u"환경 설정 작업"_s)) << screen(*p);
        ASSERT_TRUE(p->waitModal(u"TSetup2Frm"_s));
        ASSERT_TRUE(p->waitFocus(u"KibExitBtn"_s));
        ASSERT_TRUE(pressUntil(
            *p, u"Tab"_s, [&] { return focusName(*p); }, u"PrintOnOffChk"_s, 12));
        p->key(u"Space"_s);
        ASSERT_TRUE(pressUntil(
            *p, u"Tab"_s, [&] { return focusName(*p); }, u"KibEnterBtn"_s, 12));
        p->key(u"Return"_s);  // "저장 후 종료"
        ASSERT_TRUE(p->waitNoModal()) << screen(*p);

        // 4. "끝내기" by keys: Alt opens "파일", down to the command.
        ASSERT_TRUE(chooseByKeys(*p, u"Alt"_s, u"파일(&F)"_s, u"끝내기"_s)) << screen(*p);
        ASSERT_TRUE(p->waitEnd(30000)) << screen(*p);
        EXPECT_FALSE(p->killedBySignal());
        EXPECT_EQ(p->exitCode(), 0);
    }

    // 5. The program started again on the same shop asks whether to print the receipt.
    auto refusing = dispenser({u"short"_s, u"300"_s});
    auto p = std::make_unique<Program>(*shop);
    ASSERT_TRUE(p->started()) << p->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p)) << p->output().toStdString();
    ASSERT_TRUE(cashier::key(*p, codes.mid(0, 1)));
    ASSERT_TRUE(cashier::payCash(*p)) << screen(*p);  // waits for "영수증 출력 선택"

    // 6. A dispenser short of coins: asked, the shortfall shown, what it paid (200 of 500) journalled.
    p->typeEnter(u"0500"_s);
    ASSERT_TRUE(p->waitModal(u"QMessageBox"_s)) << screen(*p);
    EXPECT_EQ(p->state().value(u"message").toString(), u"* 동전지급기 인출금액 부족 !"_s);
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitNoModal());
    EXPECT_EQ(refusing->lines(), QStringList{u"out 500"_s});
    ASSERT_TRUE(p->waitFor([&] { return journalled(*shop, 6) == 2; })) << screen(*p);
    {
        db::Connection m = shop->main();
        EXPECT_EQ(e2e::column(m, u"SELECT PlgText1 FROM PosLogs WHERE PlgSel = 6 ORDER BY PlgText1"_s),
                  (QStringList{u"200"_s, u"500"_s}));
    }

    // 7. "마감 정산 작업" by keys: Alt, right to "작업", down to the command; the closing window.
    ASSERT_TRUE(chooseByKeys(*p, u"Alt"_s, u"작업(&J)"_s, u"마감 정산 작업"_s)) << screen(*p);
    ASSERT_TRUE(p->waitModal(u"TTerminateFrm"_s)) << screen(*p);
    p->click(u"TerminateFrm/KibExitBtn"_s);  // "종료"
    ASSERT_TRUE(p->waitNoModal());
    ASSERT_TRUE(cashier::exitProgram(*p)) << p->output().toStdString();
}

// The card keys after a return window left with Esc: the next sale's payment window starts on an
// empty received amount, F2 offers the whole total on the card and Enter asks the card agent, whose
// approval writes the sale as a card sale; nothing is paid in cash.
TEST_F(CounterRoad, TheCardKeysAfterAnEscdReturnAskTheAgent)
{
    e2e::AgentPeer agent({u"kis"_s, u"approve"_s});
    ASSERT_GT(agent.port(), 0);
    ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(agent.port()), u"Agents"_s));
    ASSERT_TRUE(shop->setSetting(u"giSetVan"_s, u"10"_s));
    auto p = std::make_unique<Program>(*shop);
    ASSERT_TRUE(p->started()) << p->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p)) << p->output().toStdString();

    // A sale paid in cash, to be returned.
    ASSERT_TRUE(cashier::key(*p, codes.mid(0, 1)));
    p->key(u"Space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibRecvTxt"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFocus(u"KibWriteBtn"_s));
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty(); }, 20000)) << screen(*p);
    qint64 stored = 0;
    {
        db::Connection pos = shop->pos();
        stored = e2e::count(pos, u"SELECT MIN(PctChtNo) FROM PanChitCs WHERE PctYear <> 0"_s);
    }

    // F12, the stored sale's number, Enter: the return window, left with Esc.
    p->key(u"F12"_s);
    ASSERT_TRUE(p->waitFocus(u"CdeSeekTxt"_s));
    p->typeEnter(QString::number(stored));
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibWriteBtn"_s)) << screen(*p);
    p->key(u"Esc"_s);
    ASSERT_TRUE(p->waitNoModal()) << screen(*p);

    // A sale, Space, F2, Enter: the agent is asked for the whole total and approves.
    ASSERT_TRUE(p->waitFocus(u"KibBarcodeTxt"_s)) << screen(*p);
    ASSERT_TRUE(cashier::key(*p, codes.mid(1, 1)));
    const QString total = cashier::total(*p);
    p->key(u"Space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s) && p->waitFocus(u"KibRecvTxt"_s)) << screen(*p);
    EXPECT_EQ(p->read(u"CashFrm/KibRecvTxt"_s).value_or(u"?"_s), QString());
    p->key(u"F2"_s);
    ASSERT_TRUE(p->waitFocus(u"KibCardTxt"_s)) << screen(*p);
    EXPECT_EQ(p->read(u"CashFrm/KibCardTxt"_s).value_or(QString()).remove(u','), total);
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitModal(u"TCardFrm"_s) && p->waitFocus(u"CardGbnTxt"_s)) << screen(*p);
    p->key(u"Return"_s);
    ASSERT_TRUE(p->waitFor([&] { return p->modal().isEmpty(); }, 20000)) << screen(*p);
    EXPECT_EQ(agent.requests().size(), 1);
    {
        db::Connection m = shop->main();
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanChit"_s), 2);
        db::Connection pos = shop->pos();
        EXPECT_EQ(e2e::column(pos, u"SELECT CAST(PctCard1 AS INTEGER) FROM PanChitCs WHERE PctYear <> 0 "
                                   u"ORDER BY PctChtNo DESC"_s)
                      .value(0),
                  total);
    }
    ASSERT_TRUE(cashier::exitProgram(*p)) << p->output().toStdString();
}

// The shop's VAT share of card and cash-receipt approvals (the settings table's PosCardTaxSelt,
// here 100%): "저장 후 종료" of the options dialog keeps it, and the agent is sent the VAT of
// each approval.
TEST_F(CardTaxRoad, TheShopsShareIsShownKeptAndSentWithEveryApproval)
{
    e2e::AgentPeer agent({u"kis"_s, u"approve"_s});
    ASSERT_GT(agent.port(), 0);
    ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(agent.port()), u"Agents"_s));
    ASSERT_TRUE(shop->setSetting(u"giSetVan"_s, u"10"_s));
    const auto stored = [&] {
        db::Connection m = shop->main();
        return e2e::column(m, u"SELECT CAST(RegInt AS INTEGER) FROM KibRegistry WHERE RegKey = 'PosCardTaxSelt'"_s);
    };
    {
        db::Connection m = shop->main();
        m.execute(u"DELETE FROM KibRegistry WHERE RegKey = 'PosCardTaxSelt'"_s);
        m.execute(u"INSERT INTO KibRegistry (RegKey, RegInt, RegChar) VALUES ('PosCardTaxSelt', 1, '')"_s);
    }

    auto p = std::make_unique<Program>(*shop);
    ASSERT_TRUE(p->started()) << p->output().toStdString();
    ASSERT_TRUE(cashier::logOn(*p)) << p->output().toStdString();

    // The options dialog saved as it opened: the shop's share stays.
    ASSERT_TRUE(p->click(u"mnuSetup2MenuItem"_s));
    ASSERT_TRUE(p->waitModal(u"TSetup2Frm"_s));
    ASSERT_TRUE(p->waitFocus(u"KibExitBtn"_s));
    ASSERT_TRUE(pressUntil(
        *p, u"Tab"_s, [&] { return focusName(*p); }, u"KibEnterBtn"_s, 12));
    p->key(u"Return"_s);  // "저장 후 종료"
    ASSERT_TRUE(p->waitNoModal()) << screen(*p);
    EXPECT_EQ(stored(), QStringList{u"1"_s});

    // A sale paid 500 by card and the rest in cash with a cash receipt.
    ASSERT_TRUE(cashier::key(*p, codes.mid(0, 1)));
    const qint64 total = cashier::total(*p).toLongLong();
    ASSERT_GT(total, 500);
    p->key(u"Space"_s);
    ASSERT_TRUE(p->waitModal(u"TCashFrm"_s));
    ASSERT_TRUE(cashier::payCardPart(*p, u"500"_s)) << screen(*p);
    ASSERT_TRUE(cashier::finishInCash(*p, u"01012345678"_s)) << screen(*p);

    const QStringList sent = agent.requests();
    ASSERT_EQ(sent.size(), 2) << sent.join(u'\n').toStdString();
    const auto vatOf = [](const QString& request) {
        return QJsonDocument::fromJson(request.toUtf8()).object().value(u"inVatAmt").toString();
    };
    // The VAT in a tax-inclusive amount: the amount less amount / 1.1, rounded half up.
    EXPECT_EQ(vatOf(sent.at(0)), u"45"_s) << sent.at(0).toStdString();
    const qint64 cash = total - 500;
    EXPECT_EQ(vatOf(sent.at(1)), QString::number(cash - (cash * 10 + 5) / 11)) << sent.at(1).toStdString();
}
