// The whole program killed (SIGKILL, at a statement of a named write phase counted inside the
// phase only) at the first, middle and last statement of the phase and at each of its commits;
// restarted, the cashier finishes by keys (the pending sale resumed, the queue sent, the closing
// redone). Then: every sale on both databases exactly once, nothing left pending, the closing
// once on both databases with sums equal to the slips, no transaction left open on the server.
// A sale paid by card with a cash receipt for the cash part is killed at every moment between a
// request to the agent and the park of its approval, and at the commits of its write: the payment
// resumes in the payment window with what was kept before the kill, nothing kept is asked of the
// agent again, and a request whose outcome was not kept is told to the cashier (and journalled)
// before anything is asked again.

#include "e2e/DemoShopTest.h"
#include "e2e/ProgramDriver.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

enum class Point { First, Middle, Last, Commits };

struct KillCase {
    const char* phase;
    Point point;
};

// The statement numbers the case kills at, from a run of the phase that committed.
QList<int> killSteps(Point point, int steps, const QList<int>& commits)
{
    switch (point) {
    case Point::First:
        return {1};
    case Point::Middle:
        return {std::max(1, (steps + 1) / 2)};
    case Point::Last:
        return {steps};
    case Point::Commits:
        return commits;
    }
    return {};
}

// Counts of the invariants over both databases.
struct Tally {
    qint64 mainSales = 0;
    qint64 posSales = 0;
    qint64 doubled = 0;
    qint64 missingOnMain = 0;
    qint64 pending = 0;
};

Tally tally(const Shop& shop)
{
    Tally t;
    db::Connection m = shop.main();
    db::Connection pos = shop.pos();
    t.mainSales = e2e::count(m, u"SELECT COUNT(*) FROM PanChit"_s);
    t.posSales = e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0"_s);
    t.doubled =
        e2e::count(m, u"SELECT COUNT(*) FROM (SELECT PctYear, PctMon, PctDay, PctPosNo, PctChtNo FROM PanChit "
                      u"GROUP BY PctYear, PctMon, PctDay, PctPosNo, PctChtNo HAVING COUNT(*) > 1) d"_s) +
        e2e::count(pos, u"SELECT COUNT(*) FROM (SELECT PctYear, PctMon, PctDay, PctChtNo FROM PanChitCs "
                        u"WHERE PctYear <> 0 GROUP BY PctYear, PctMon, PctDay, PctChtNo HAVING COUNT(*) > 1) d"_s);
    const QStringList onMain = e2e::column(
        m,
        u"SELECT CAST(PctYear * 10000000000 + PctMon * 100000000 + PctDay * 1000000 + PctChtNo AS BIGINT) FROM PanChit"_s);
    for (const QString& k : e2e::column(pos, u"SELECT PctYear * 10000000000 + PctMon * 100000000 + PctDay * 1000000 + "
                                             u"PctChtNo FROM PanChitCs WHERE PctYear <> 0"_s))
        if (!onMain.contains(k))
            ++t.missingOnMain;
    t.pending = e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear = 0 AND PctChtNo = 0"_s);
    return t;
}

qint64 openTransactions(const Shop& shop)
{
    db::Connection m = shop.main();
    return e2e::count(m, u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                         u"state LIKE 'idle in transaction%'"_s);
}

class KillMatrix : public e2e::DemoShopTestOf<::testing::TestWithParam<KillCase>> {
protected:
    void SetUp() override
    {
        DemoShopTestOf::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_GE(codes.size(), 4);
    }

    std::unique_ptr<Program> start(const QString& fault = {})
    {
        QStringList env;
        if (!fault.isEmpty())
            env << u"KORVANE_FAULT="_s + fault;
        auto p = std::make_unique<Program>(*shop, env);
        EXPECT_TRUE(p->started()) << p->output().toStdString();
        return p;
    }

    // One sale of one code, paid in cash.
    bool sell(Program& p, int code) { return cashier::key(p, {codes.at(code % codes.size())}) && cashier::payCash(p); }

    // The program was killed by the fault point (and not otherwise ended).
    static bool killedAtFault(Program& p) { return p.waitEnd(60000) && p.killedBySignal(); }

    // After a restart, the sale that was being written: resumed in the payment window and
    // finished in cash; or, killed before the write had begun, its payment copy recalled from
    // the held slips (PgDn) and paid again; or nothing to do.
    bool finishResumed(Program& p)
    {
        if (p.waitFor([&] { return p.modal() == u"TCashFrm"; }, 3000))
            return cashier::finishInCash(p);
        if (paymentCopies() == 0)
            return true;
        return recallPaymentCopy(p) && cashier::payCash(p);
    }
    // The payment copy of a sale killed before anything of its payment was kept, recalled from
    // the held slips (PgDn) onto the screen.
    static bool recallPaymentCopy(Program& p)
    {
        p.key(u"PgDown"_s);
        if (!p.waitModal(u"TWatHelpFrm"_s))
            return false;
        p.key(u"Return"_s);
        return p.waitFor([&] { return !cashier::total(p).isEmpty() && cashier::total(p) != u"0"; });
    }
    qint64 paymentCopies() const
    {
        db::Connection pos = shop->pos();
        return e2e::count(pos, u"SELECT COUNT(*) FROM WatChitCs WHERE WctSss9 = 2"_s);
    }

    int kills = 0;
};

TEST_P(KillMatrix, TheCashierFinishesAndNothingIsLostOrDoubled)
{
    const KillCase c = GetParam();
    const QString phase = QString::fromLatin1(c.phase);
    const bool sending = phase == u"send";
    const bool closing = phase == u"closing-commit";

    // A run that does the phase's work once, to learn its statements.
    int steps = 0;
    QList<int> commits;
    int sold = 0;
    qint64 closings = closing ? 1 : 0;
    {
        if (sending) {
            auto off = start();
            ASSERT_TRUE(cashier::logOn(*off, true));
            ASSERT_TRUE(sell(*off, sold++));
            ASSERT_TRUE(cashier::exitProgram(*off));
        }
        auto p = start();
        ASSERT_TRUE(cashier::logOn(*p));
        if (sending) {
            ASSERT_TRUE(p->waitFor([&] { return tally(*shop).mainSales == 1; }, 30000));
        } else if (closing) {
            ASSERT_TRUE(sell(*p, sold++));
            ASSERT_TRUE(cashier::closeDay(*p));
        } else {
            ASSERT_TRUE(sell(*p, sold++));
        }
        steps = p->steps(phase, &commits);
        ASSERT_TRUE(cashier::exitProgram(*p));
    }
    ASSERT_GT(steps, 0) << "the phase did not run";
    std::cerr << phase.toStdString() << ": " << steps << " steps, commits at";
    for (const int at : commits)
        std::cerr << ' ' << at;
    std::cerr << '\n';
    ASSERT_FALSE(commits.isEmpty());

    for (const int at : killSteps(c.point, steps, commits)) {
        SCOPED_TRACE(phase.toStdString() + ":" + std::to_string(at));
        // The work again, killed at the statement.
        if (sending) {
            auto off = start();
            ASSERT_TRUE(cashier::logOn(*off, true));
            ASSERT_TRUE(sell(*off, sold++));
            ASSERT_TRUE(cashier::exitProgram(*off));
            auto p = start(u"%1:%2"_s.arg(phase).arg(at));
            cashier::logOn(*p);
            ASSERT_TRUE(killedAtFault(*p));
        } else if (closing) {
            auto p = start();
            ASSERT_TRUE(cashier::logOn(*p));
            ASSERT_TRUE(sell(*p, sold++));
            ASSERT_TRUE(cashier::exitProgram(*p));
            p = start(u"%1:%2"_s.arg(phase).arg(at));
            ASSERT_TRUE(cashier::logOn(*p));
            cashier::closeDay(*p);
            ASSERT_TRUE(killedAtFault(*p));
        } else {
            auto p = start(u"%1:%2"_s.arg(phase).arg(at));
            ASSERT_TRUE(cashier::logOn(*p));
            ASSERT_TRUE(cashier::key(*p, {codes.at(sold++ % codes.size())}));
            p->key(u"Space"_s);
            ASSERT_TRUE(p->waitModal(u"TCashFrm"_s));
            cashier::finishInCash(*p);
            ASSERT_TRUE(killedAtFault(*p));
        }
        ++kills;
        if (closing)
            ++closings;
        // The cashier starts again and finishes what was under way (a closing whose intent was
        // committed is finished by the start itself while the main database answers).
        auto p = start();
        ASSERT_TRUE(cashier::logOn(*p));
        ASSERT_TRUE(finishResumed(*p));
        // The counter's own record of its closings, as its cashier sees them.
        const qint64 closedOnCounter = [&] {
            db::Connection pos = shop->pos();
            return e2e::count(pos, u"SELECT COUNT(*) FROM TemDataCs WHERE TemChtNo <> 0"_s);
        }();
        if (sending) {
            ASSERT_TRUE(p->waitFor([&] { return tally(*shop).mainSales == sold; }, 30000));
        }
        if (closing && closedOnCounter < closings) {
            ASSERT_TRUE(cashier::closeDay(*p));
        }
        const Tally t = tally(*shop);
        EXPECT_EQ(t.mainSales, sold);
        EXPECT_EQ(t.posSales, sold);
        EXPECT_EQ(t.doubled, 0);
        EXPECT_EQ(t.missingOnMain, 0);
        EXPECT_EQ(t.pending, 0);
        EXPECT_EQ(paymentCopies(), 0);
        EXPECT_EQ(openTransactions(*shop), 0);
        if (closing) {
            db::Connection m = shop->main();
            db::Connection pos = shop->pos();
            // Each closing once on both databases.
            EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM TemData"_s), closings);
            EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM TemDataCs WHERE TemChtNo <> 0"_s), closings);
            // The closings together hold every sale of the day.
            EXPECT_EQ(e2e::column(m, u"SELECT CAST(SUM(TemHab) AS INTEGER) FROM TemData"_s),
                      e2e::column(m, u"SELECT CAST(SUM(PctHab) AS INTEGER) FROM PanChit"_s));
        }
        ASSERT_TRUE(cashier::exitProgram(*p));
    }
    RecordProperty("kills", kills);
}

const KillCase kCases[] = {
    {"sale-write", Point::First},
    {"sale-write", Point::Middle},
    {"sale-write", Point::Last},
    {"sale-write", Point::Commits},
    {"pending-save", Point::First},
    {"pending-save", Point::Last},
    {"pending-save", Point::Commits},
    {"send", Point::First},
    {"send", Point::Middle},
    {"send", Point::Last},
    {"send", Point::Commits},
    {"closing-commit", Point::First},
    {"closing-commit", Point::Middle},
    {"closing-commit", Point::Last},
    {"closing-commit", Point::Commits},
};

std::string caseName(const ::testing::TestParamInfo<KillCase>& info)
{
    static const char* const points[] = {"first", "middle", "last", "commits"};
    std::string name = std::string(info.param.phase) + "_" + points[static_cast<int>(info.param.point)];
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Crash, KillMatrix, ::testing::ValuesIn(kCases), caseName);

// ---- A sale paid by card and in cash with a cash receipt ----------------------------------------
//
// Two goods: 1,000 won by card (F2) approved through the simulated KIS agent, the rest in cash with
// a cash receipt (F11, "기록", the number in the receipt window). Before each request the counter
// commits the job's record ("van-job"); the payment parks the sale after each approval
// ("pending-save": first with the card, then with the receipt), settling the job's record in the
// same commit, then writes it ("sale-write"). Killed:
//   - at the commit of the card's record: nothing was sent; the sale is recalled from its payment
//     copy and paid, the card asked once;
//   - while the agent works on the card (killed from outside), after its answer (the park's first
//     statement) and at the commit of the park: the start tells the cashier that the card's
//     outcome is unknown, and journals it, before the sale is recalled and the card asked again;
//   - at the commit of the park after the receipt's approval (the card parked): told of the
//     receipt; resumed at the start in the payment window, the card slot approved and locked;
//     the receipt is issued again after the cashier was told;
//   - at the commits of the sale write: resumed with the card slot locked and the receipt kept;
//     nothing is told and nothing is approved again.

const QString kCardPart = u"1000"_s;
const QString kReceiptNumber = u"01012345678"_s;

// A committed run of a phase: its statements and which of them were commits.
struct PhaseRunSteps {
    int steps = 0;
    QList<int> commits;
    std::string describe() const
    {
        std::string d = std::to_string(steps) + " steps, commits at";
        for (const int at : commits)
            d += ' ' + std::to_string(at);
        return d;
    }
};

// One kill: its statement in the phase and what it leaves for the restart.
struct CardKill {
    int step = 0;
    bool receiptApproved = false;  // the agent approved the receipt before the kill
    bool resumed = false;          // the payment window comes back at the start, the card locked
    bool receiptKept = false;      // ... with the approved receipt
    QString told;                  // the job the start tells of ("카드 1,000원"); empty: none
    bool cardAsked = true;         // the card's request reached the agent before the kill
};

class CardKillMatrix : public KillMatrix {
protected:
    void SetUp() override
    {
        KillMatrix::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        agent = std::make_unique<e2e::AgentPeer>(QStringList{u"kis"_s, u"approve"_s});
        ASSERT_GT(agent->port(), 0);
        ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(agent->port()), u"Agents"_s));
        ASSERT_TRUE(shop->setSetting(u"giSetVan"_s, u"10"_s));
    }

    // Requests the agent got for a transaction ("D1" a card, "CC" a cash receipt).
    int requests(const QString& tranCode)
    {
        int n = 0;
        for (const QString& r : agent->requests())
            if (QJsonDocument::fromJson(r.toUtf8()).object().value(u"inTranCode").toString() == tranCode)
                ++n;
        return n;
    }

    // The next sale's two goods keyed in, the payment window opened on them.
    bool openPayment(Program& p)
    {
        const int at = 2 * sold++;
        if (!cashier::key(p, {codes.at(at % codes.size()), codes.at((at + 1) % codes.size())}))
            return false;
        return openShownPayment(p);
    }
    static bool openShownPayment(Program& p)
    {
        p.key(u"Space"_s);
        return p.waitModal(u"TCashFrm"_s) && p.waitFocus(u"KibRecvTxt"_s);
    }
    static bool payCardAndReceipt(Program& p)
    {
        return cashier::payCardPart(p, kCardPart) && cashier::finishInCash(p, kReceiptNumber);
    }

    // The payment window of a sale resumed at the start: the approved card slot shows its amount
    // and approval and F2 does not reach it; the receipt's approval shows when it was kept.
    void expectResumedWindow(Program& p, bool receiptKept)
    {
        // On the received amount; or, read-only when its write began, on "기록".
        const auto at = [&p] { return p.focus().section(u'/', 1, 1); };
        ASSERT_TRUE(p.waitFor([&] { return at() == u"KibRecvTxt" || at() == u"KibWriteBtn"; }));
        const QString first = at();
        QString card = p.read(u"CashFrm/KibCardTxt"_s).value_or(QString());
        card.remove(u',');
        EXPECT_EQ(card.trimmed(), kCardPart);
        EXPECT_FALSE(p.read(u"CashFrm/CardCmit1Lbl"_s).value_or(QString()).trimmed().isEmpty());
        EXPECT_EQ(!p.read(u"CashFrm/MnyCmitLbl"_s).value_or(QString()).trimmed().isEmpty(), receiptKept);
        p.key(u"F2"_s);
        EXPECT_FALSE(p.waitFocus(u"KibCardTxt"_s, 1000)) << "the approved card slot can be entered again";
        if (p.modal() == u"QMessageBox")  // a read-only payment says why
            p.key(u"Return"_s);
        EXPECT_TRUE(p.waitFocus(first, 3000));
    }

    // Every sale once on both databases with its card and its cash receipt; nothing pending.
    void expectNothingLostOrDoubled()
    {
        const Tally t = tally(*shop);
        EXPECT_EQ(t.mainSales, sold);
        EXPECT_EQ(t.posSales, sold);
        EXPECT_EQ(t.doubled, 0);
        EXPECT_EQ(t.missingOnMain, 0);
        db::Connection m = shop->main();
        db::Connection pos = shop->pos();
        // One card per sale, held by the slip with its approval (PanCard lists two-card sales only).
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanChit WHERE PctCard = ? AND TRIM(PctCmitNo) <> ''"_s,
                             {kCardPart.toInt()}),
                  sold);
        EXPECT_EQ(e2e::count(pos,
                             u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0 AND PctCard1 = ? AND "
                             u"TRIM(PctCmitNo1) <> '' AND PctCard2 = 0"_s,
                             {kCardPart.toInt()}),
                  sold);
        // One receipt per sale, each linked to its sale.
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanMoney"_s), sold);
        EXPECT_EQ(e2e::count(m, u"SELECT COUNT(*) FROM PanChit c WHERE EXISTS (SELECT 1 FROM PanMoney r WHERE "
                                u"r.PmoDate = c.PctDate AND r.PmoChtNo = c.PctChtNo AND r.PmoPosNo = c.PctPosNo)"_s),
                  sold);
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear <> 0"_s), sold);
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs c WHERE c.PctYear <> 0 AND EXISTS (SELECT 1 FROM "
                                  u"PanMoneyCs r WHERE r.PmoYear <> 0 AND r.PmoChtDate = c.PctDate AND "
                                  u"r.PmoChtNo = c.PctChtNo)"_s),
                  sold);
        // Nothing pending or parked, no payment copy, no transaction left open.
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanChitCs WHERE PctYear = 0"_s), 0);
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM PanMoneyCs WHERE PmoYear = 0"_s), 0);
        EXPECT_EQ(paymentCopies(), 0);
        EXPECT_EQ(openTransactions(*shop), 0);
    }

    qint64 unknownOutcomes() const
    {
        db::Connection m = shop->main();
        return e2e::count(m, u"SELECT COUNT(*) FROM PosLogs WHERE PlgSel = ? AND PlgText2 = ?"_s,
                          {120, u"승인결과불명"_s});
    }

    // Logs on; a job whose outcome the last run never kept is told at the start (the message is
    // read and closed) before the sales screen or the resumed payment window. The text told.
    static QString logOnTold(Program& p)
    {
        if (!p.waitFor([&] { return p.focus().section(u'/', 1, 1) == u"KibIDEdt"; }, 30000))
            return u"no logon"_s;
        p.key(u"Return"_s);
        p.key(u"Return"_s);
        if (!p.waitFocus(u"KibEnterBtn"_s, 10000))
            return u"no logon"_s;
        p.key(u"Return"_s);
        if (!p.waitModal(u"QMessageBox"_s, 60000))
            return {};
        const QString text = p.state().value(u"message").toString();
        p.key(u"Return"_s);
        p.waitFor([&] { return p.modal() != u"QMessageBox"; }, 10000);
        return text;
    }

    // The restart after a payment ended (killed) with the agent's requests so far: the cashier
    // is told of a request whose outcome was not kept, then finishes the sale by keys. Resumed,
    // nothing kept is asked again; else it is paid again.
    void finishAfterRestart(const CardKill& k)
    {
        const int cards = requests(u"D1"_s);
        const int receipts = requests(u"CC"_s);
        const qint64 unknownBefore = unknownOutcomes();
        auto p = start();
        if (k.told.isEmpty()) {
            ASSERT_TRUE(cashier::logOn(*p));
        } else {
            const QString told = logOnTold(*p);
            EXPECT_TRUE(told.contains(u"이전 승인요청의 결과를 알 수 없습니다"_s)) << told.toStdString();
            EXPECT_TRUE(told.contains(k.told)) << told.toStdString();
            EXPECT_TRUE(told.contains(u"단말기의 마지막 거래를 확인"_s)) << told.toStdString();
            // Told before anything was asked again.
            EXPECT_EQ(requests(u"D1"_s), cards);
            EXPECT_EQ(requests(u"CC"_s), receipts);
        }
        EXPECT_EQ(unknownOutcomes() - unknownBefore, k.told.isEmpty() ? 0 : 1) << "journalled unknown outcomes";
        const bool resumed = p->waitFor([&] { return p->modal() == u"TCashFrm"; }, 3000);
        ASSERT_EQ(resumed, k.resumed) << "payment copies: " << paymentCopies();
        if (resumed) {
            expectResumedWindow(*p, k.receiptKept);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(cashier::finishInCash(*p, kReceiptNumber));
        } else {
            ASSERT_EQ(paymentCopies(), 1);
            ASSERT_TRUE(recallPaymentCopy(*p));
            ASSERT_TRUE(openShownPayment(*p));
            ASSERT_TRUE(payCardAndReceipt(*p));
        }
        EXPECT_EQ(requests(u"D1"_s) - cards, k.resumed ? 0 : 1) << "card approvals after the restart";
        db::Connection pos = shop->pos();
        EXPECT_EQ(e2e::count(pos, u"SELECT COUNT(*) FROM VanJobCs"_s), 0) << "open job records";
        EXPECT_EQ(requests(u"CC"_s) - receipts, k.receiptKept ? 0 : 1) << "cash receipts after the restart";
        expectNothingLostOrDoubled();
        ASSERT_TRUE(cashier::exitProgram(*p));
    }

    std::unique_ptr<e2e::AgentPeer> agent;
    int sold = 0;
};

TEST_P(CardKillMatrix, TheApprovalsAreKeptAndTheCashierFinishesTheResumedPayment)
{
    const KillCase c = GetParam();
    const QString phase = QString::fromLatin1(c.phase);
    ASSERT_EQ(c.point, Point::Commits);
    const bool parking = phase == u"pending-save";
    const QString card = u"카드 1,000원"_s;

    // The statements of the records, the parks and the write, from runs that committed. The park
    // with the receipt is followed at once by the write, so it is measured in a run whose write
    // fails at its first statement; that program is then ended as it stands (the failure shown),
    // and the restart resumes the sale with both approvals.
    PhaseRunSteps cardRecord, cardPark, receiptPark, write;
    if (parking) {
        auto p = start(u"sale-write:1:fail"_s);
        ASSERT_TRUE(cashier::logOn(*p));
        ASSERT_TRUE(openPayment(*p));
        EXPECT_FALSE(payCardAndReceipt(*p));
        ASSERT_TRUE(p->waitModal(u"QMessageBox"_s));
        EXPECT_TRUE(p->state().value(u"message").toString().contains(u"판매 기록 중 오류발생"_s));
        receiptPark.steps = p->steps(u"pending-save"_s, &receiptPark.commits);
        p->kill();
        finishAfterRestart({0, true, true, true, {}});
        if (HasFatalFailure())
            return;
    }
    {
        auto p = start();
        ASSERT_TRUE(cashier::logOn(*p));
        ASSERT_TRUE(openPayment(*p));
        ASSERT_TRUE(cashier::payCardPart(*p, kCardPart));
        cardRecord.steps = p->steps(u"van-job"_s, &cardRecord.commits);
        cardPark.steps = p->steps(u"pending-save"_s, &cardPark.commits);
        ASSERT_TRUE(cashier::finishInCash(*p, kReceiptNumber));
        write.steps = p->steps(u"sale-write"_s, &write.commits);
        ASSERT_TRUE(cashier::exitProgram(*p));
    }
    expectNothingLostOrDoubled();
    EXPECT_EQ(requests(u"D1"_s), sold);
    EXPECT_EQ(requests(u"CC"_s), sold);
    std::cerr << "card record: " << cardRecord.describe() << "; card park: " << cardPark.describe()
              << "; receipt park: " << receiptPark.describe() << "; write: " << write.describe() << '\n';

    QList<CardKill> targets;
    if (parking) {
        ASSERT_FALSE(cardPark.commits.isEmpty());
        ASSERT_FALSE(receiptPark.commits.isEmpty());
        // A step counts in the first run of the phase that reaches it: the receipt park's commit
        // is reached only past the card park's last statement.
        ASSERT_GT(receiptPark.commits.last(), cardPark.steps);
        targets << CardKill{1, false, false, false, card}  // the card answered, nothing parked
                << CardKill{cardPark.commits.last(), false, false, false, card}
                << CardKill{receiptPark.commits.last(), true, true, false, u"현금영수 "_s};
    } else if (phase == u"van-job") {
        ASSERT_EQ(cardRecord.commits.size(), 1);
        targets << CardKill{cardRecord.commits.last(), false, false, false, {}, false};
    } else {
        ASSERT_FALSE(write.commits.isEmpty());
        for (const int at : write.commits)
            targets << CardKill{at, true, true, true, {}};
    }
    for (const CardKill& k : targets) {
        SCOPED_TRACE(phase.toStdString() + ":" + std::to_string(k.step));
        const int cards = requests(u"D1"_s);
        const int receipts = requests(u"CC"_s);
        {
            auto p = start(u"%1:%2"_s.arg(phase).arg(k.step));
            ASSERT_TRUE(cashier::logOn(*p));
            ASSERT_TRUE(openPayment(*p));
            payCardAndReceipt(*p);
            ASSERT_TRUE(killedAtFault(*p));
        }
        ++kills;
        // The kill came where it was meant to: after the card's request (or before it), and after
        // the receipt's when it was meant to.
        ASSERT_EQ(requests(u"D1"_s) - cards, k.cardAsked ? 1 : 0);
        ASSERT_EQ(requests(u"CC"_s) - receipts, k.receiptApproved ? 1 : 0);
        finishAfterRestart(k);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("kills", kills);
}

// Killed from outside while the agent works on the card (it answers only much later): the start
// tells the cashier, and only then is the card asked again.
TEST_F(CardKillMatrix, KilledWhileTheAgentWorksTheCashierIsToldBeforeTheCardIsAskedAgain)
{
    if (IsSkipped())
        return;
    e2e::AgentPeer slow(QStringList{u"kis"_s, u"delay"_s, u"60000"_s});
    ASSERT_GT(slow.port(), 0);
    ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(slow.port()), u"Agents"_s));
    {
        auto p = start();
        ASSERT_TRUE(cashier::logOn(*p));
        ASSERT_TRUE(openPayment(*p));
        ASSERT_TRUE(p->pressUntilFocus(u"F2"_s, u"KibCardTxt"_s));
        p->type(kCardPart);
        p->key(u"Return"_s);
        ASSERT_TRUE(p->waitModal(u"TCardFrm"_s) && p->waitFocus(u"CardGbnTxt"_s));
        p->key(u"Return"_s);
        ASSERT_TRUE(p->waitFor([&] { return !slow.requests().isEmpty(); }, 30000));
        p->kill();
        ++kills;
    }
    ASSERT_TRUE(shop->setSetting(u"KIS"_s, QString::number(agent->port()), u"Agents"_s));
    finishAfterRestart({0, false, false, false, u"카드 1,000원"_s});
    EXPECT_EQ(requests(u"D1"_s), 1);  // the one asked again after the cashier was told
}

const KillCase kCardCases[] = {
    {"van-job", Point::Commits},
    {"pending-save", Point::Commits},
    {"sale-write", Point::Commits},
};

INSTANTIATE_TEST_SUITE_P(Crash, CardKillMatrix, ::testing::ValuesIn(kCardCases), caseName);

}  // namespace
