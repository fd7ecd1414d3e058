// The whole program killed (SIGKILL, at a statement of a named write phase counted inside the
// phase only) at the first, middle and last statement of the phase and at each of its commits;
// restarted, the cashier finishes by keys (the pending sale resumed, the queue sent, the closing
// redone). Then: every sale on both databases exactly once, nothing left pending, the closing
// once on both databases with sums equal to the slips, no transaction left open on the server.

#include "e2e/ProgramDriver.h"
#include "support/TestSupport.h"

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

class KillMatrix : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override
    {
        if (!testsupport::postgresAvailable())
            GTEST_SKIP() << "no PostgreSQL cluster";
        mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
        shop = std::make_unique<Shop>(mainDb->connectionText());
        ASSERT_TRUE(shop->ok()) << shop->error().toStdString();
        db::Connection m = shop->main();
        codes = e2e::column(m, u"SELECT b.BarBarcode FROM BarCode b WHERE b.BarBarcode LIKE '88095120%' "
                               u"ORDER BY b.BarBarcode"_s);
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
        p.key(u"PgDown"_s);
        if (!p.waitModal(u"TWatHelpFrm"_s))
            return false;
        p.key(u"Return"_s);
        return p.waitFor([&] { return !cashier::total(p).isEmpty() && cashier::total(p) != u"0"; }) &&
               cashier::payCash(p);
    }
    qint64 paymentCopies() const
    {
        db::Connection pos = shop->pos();
        return e2e::count(pos, u"SELECT COUNT(*) FROM WatChitCs WHERE WctSss9 = 2"_s);
    }

    int kills = 0;
    std::unique_ptr<testsupport::TempDatabase> mainDb;
    std::unique_ptr<Shop> shop;
    QStringList codes;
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

}  // namespace
