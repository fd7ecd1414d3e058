// Days of the counter played from seeds (SaleScenario.h): each seed draws a day of sales, returns,
// held slips, cash receipts, closings, outages, restarts and sends with faults at random steps of
// the writers, plays it on a fresh shop and checks what the cashier was told against both
// databases. A broken day prints its seed, its steps, what happened and which invariants broke;
// the run goes on and counts the broken days per invariant.
//
// The seeds of the run, split over the shards of each engine (each shard is a CTest entry):
//   KORVANE_SCENARIO_SEEDS       how many seeds (default: the CI set, kCiSeeds)
//   KORVANE_SCENARIO_FIRST_SEED  the first seed (default 1)
//   KORVANE_SCENARIO_SEED        one seed only
//   KORVANE_SCENARIO_ACTIONS     the acts and faults that may be drawn: names of acts or of fault
//                                kinds allow only the named ones of their kind, "-name" takes one
//                                away: "-fault" (no faults), "-kill,-outage", "sale,return,fail"
//   KORVANE_SCENARIO_AWAITING    1: the acts and faults of kActsAwaitingFixes are drawn too
//   KORVANE_SCENARIO_LENGTH      steps of a day (default 24, the earlier day's sales not counted)
//   KORVANE_SCENARIO_VERBOSE     1: every day's trace as it is played
//   KORVANE_SCENARIO_SHORTEN     1: a broken day is shortened to the fewest steps that still break
//                                the same invariant, and the short day is printed too
//   KORVANE_SCENARIO_SEND_BATCH  "rows,millis,sureRows": the send's batch limits (gSendBatch), so
//                                that the batches a loaded machine cuts by time ("50,0,1": a batch
//                                closes after every row) are played on any machine
// A soak: KORVANE_SCENARIO_SEEDS=10000 build/tests/test_scenario --gtest_filter='*PostgreSQL*'

#include "counter/SaleScenario.h"

#include "foundation/untDbConnect.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

using namespace scenario;

namespace {

constexpr int kShards = 4;
// Per engine, split over the shards: a day of every tender and of the newer acts costs about a
// quarter more than the days before them, so CI plays fewer of them in about the same time.
constexpr int kCiSeeds = 128;
constexpr int kDefaultLength = 24;
constexpr int kShortenAtMost = 3;  // broken days shortened per invariant and shard

// Acts and fault kinds that break days on the counter's code as it is, for faults still being
// fixed; they are drawn only when KORVANE_SCENARIO_AWAITING is 1 or KORVANE_SCENARIO_ACTIONS names
// them, so that the days of CI stay green meanwhile. A name leaves the list with its fix.
constexpr std::array<const char*, 0> kActsAwaitingFixes{};

// The action names of the run: those of KORVANE_SCENARIO_ACTIONS, less the acts awaiting fixes
// that it does not name.
QString actionNames()
{
    QString text = qEnvironmentVariable("KORVANE_SCENARIO_ACTIONS");
    if (qEnvironmentVariableIntValue("KORVANE_SCENARIO_AWAITING") == 1)
        return text;
    QStringList named;
    for (const QString& n : text.split(u',', Qt::SkipEmptyParts))
        named << (n.trimmed().startsWith(u'-') ? n.trimmed().mid(1) : n.trimmed()).toLower();
    for (const char* awaiting : kActsAwaitingFixes)
        if (!named.contains(QString::fromLatin1(awaiting)))
            text += QStringLiteral(",-") + QString::fromLatin1(awaiting);
    return text;
}

struct Options {
    std::uint32_t first = 1;
    int count = kCiSeeds;
    ActionSet allowed = ActionSet::parse({});
    int length = kDefaultLength;
    bool verbose = false;
    bool shorten = false;
};

int envInt(const char* name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariable(name).trimmed().toInt(&ok);
    return ok ? v : otherwise;
}

Options options()
{
    Options o;
    o.first = static_cast<std::uint32_t>(envInt("KORVANE_SCENARIO_FIRST_SEED", 1));
    o.count = envInt("KORVANE_SCENARIO_SEEDS", kCiSeeds);
    const int one = envInt("KORVANE_SCENARIO_SEED", 0);
    if (one > 0) {
        o.first = static_cast<std::uint32_t>(one);
        o.count = 1;
    }
    o.allowed = ActionSet::parse(actionNames());
    o.length = envInt("KORVANE_SCENARIO_LENGTH", kDefaultLength);
    o.verbose = envInt("KORVANE_SCENARIO_VERBOSE", 0) == 1;
    o.shorten = envInt("KORVANE_SCENARIO_SHORTEN", 0) == 1;
    return o;
}

void print(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

QString stepsText(const std::vector<Step>& steps)
{
    QStringList lines;
    for (std::size_t i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("  #%1 %2").arg(i + 1, 2).arg(stepText(steps[i]));
    return lines.join(u'\n');
}

void printDay(const QString& title, const std::vector<Step>& steps, const DayResult& r)
{
    print(title);
    print(QStringLiteral(" steps:"));
    print(stepsText(steps));
    print(QStringLiteral(" what happened:"));
    for (const QString& line : r.trace)
        print(QStringLiteral("  ") + line);
    print(QStringLiteral(" broken:"));
    for (const auto& [invariant, findings] : r.broken)
        for (const QString& f : findings)
            print(QStringLiteral("  ") + invariant + QStringLiteral(": ") + f);
}

// A broken day shortened: a step goes, and then a step's fault goes, when the day without it
// still breaks the same invariant.
std::vector<Step> shorten(Shop& shop, std::vector<Step> steps, const QString& invariant)
{
    const auto stillBreaks = [&](const std::vector<Step>& candidate) {
        return shop.play(candidate, false).broken.contains(invariant);
    };
    for (int i = static_cast<int>(steps.size()) - 1; i >= 0; --i) {
        std::vector<Step> fewer = steps;
        fewer.erase(fewer.begin() + i);
        if (stillBreaks(fewer))
            steps = std::move(fewer);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].fault)
            continue;
        std::vector<Step> calmer = steps;
        calmer[i].fault.reset();
        if (stillBreaks(calmer))
            steps = std::move(calmer);
    }
    return steps;
}

// What every shard of this process found, told once at the end.
struct Tally {
    std::mutex lock;
    int days = 0;
    std::map<QString, int> perInvariant;                                       // broken days per invariant
    std::map<QString, std::vector<std::pair<std::size_t, QString>>> shortest;  // invariant -> (steps, "engine seed")
};
Tally& tally()
{
    static Tally t;
    return t;
}

class TallyReport : public ::testing::Environment {
public:
    void TearDown() override
    {
        Tally& t = tally();
        if (t.days == 0)
            return;
        print(QStringLiteral("==== sale scenarios: %1 days played").arg(t.days));
        for (const auto& [invariant, n] : t.perInvariant) {
            auto seeds = t.shortest[invariant];
            std::sort(seeds.begin(), seeds.end());
            QStringList first;
            for (std::size_t i = 0; i < seeds.size() && i < 5; ++i)
                first << QStringLiteral("%1 (%2 steps)").arg(seeds[i].second).arg(seeds[i].first);
            print(QStringLiteral("  %1: %2 days; shortest: %3")
                      .arg(invariant)
                      .arg(n)
                      .arg(first.join(QStringLiteral(", "))));
        }
    }
};
[[maybe_unused]] const ::testing::Environment* const kTallyReport =
    ::testing::AddGlobalTestEnvironment(std::make_unique<TallyReport>().release());

using Param = std::tuple<db::Engine, int>;

class SaleScenario : public ::testing::TestWithParam<Param> {};

TEST_P(SaleScenario, EveryDayKeepsWhatTheCashierWasTold)
{
    const auto [engine, shard] = GetParam();
    testsupport::requireEngine(engine);
    if (IsSkipped())
        return;
    const Options o = options();
    if (const QStringList b = qEnvironmentVariable("KORVANE_SCENARIO_SEND_BATCH").split(u','); b.size() == 3)
        gSendBatch = {b[0].toInt(), b[1].toInt(), b[2].toInt()};
    const QString engineName = engine == db::Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    Shop shop(engine);
    QElapsedTimer timer;
    timer.start();
    int days = 0;
    std::map<QString, int> broken;
    std::map<QString, int> shortened;
    for (int i = shard; i < o.count; i += kShards) {
        const std::uint32_t seed = o.first + static_cast<std::uint32_t>(i);
        const std::vector<Step> steps = DrawDay(seed, o.allowed, o.length);
        if (o.verbose)
            print(QStringLiteral("==== %1 seed %2").arg(engineName).arg(seed));
        const DayResult r = shop.play(steps, o.verbose);
        ++days;
        if (r.ok())
            continue;
        printDay(QStringLiteral("==== BROKEN: %1 seed %2 (KORVANE_SCENARIO_SEED=%2)").arg(engineName).arg(seed), steps,
                 r);
        for (const auto& [invariant, findings] : r.broken) {
            ++broken[invariant];
            std::lock_guard<std::mutex> g(tally().lock);
            ++tally().perInvariant[invariant];
            tally().shortest[invariant].push_back(
                {steps.size(), QStringLiteral("%1 seed %2").arg(engineName).arg(seed)});
        }
        if (!o.shorten)
            continue;
        for (const auto& [invariant, findings] : r.broken) {
            if (shortened[invariant]++ >= kShortenAtMost)
                continue;
            const std::vector<Step> few = shorten(shop, steps, invariant);
            printDay(QStringLiteral("==== SHORTENED for %1: %2 seed %3, %4 of %5 steps")
                         .arg(invariant, engineName)
                         .arg(seed)
                         .arg(few.size())
                         .arg(steps.size()),
                     few, shop.play(few, false));
        }
    }
    {
        std::lock_guard<std::mutex> g(tally().lock);
        tally().days += days;
    }
    QStringList summary;
    for (const auto& [invariant, n] : broken)
        summary << QStringLiteral("%1: %2").arg(invariant).arg(n);
    print(QStringLiteral("==== %1 shard %2: %3 days in %4 s; broken days per invariant: %5")
              .arg(engineName)
              .arg(shard)
              .arg(days)
              .arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 1)
              .arg(summary.isEmpty() ? QStringLiteral("none") : summary.join(QStringLiteral(", "))));
    EXPECT_TRUE(broken.empty()) << summary.join(QStringLiteral(", ")).toStdString();
}

std::string paramName(const ::testing::TestParamInfo<Param>& info)
{
    const db::Engine engine = std::get<0>(info.param);
    return (engine == db::Engine::SQLite ? std::string("SQLite") : std::string("PostgreSQL")) + "_" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Days, SaleScenario,
                         ::testing::Combine(::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                                            ::testing::Range(0, kShards)),
                         paramName);

// The checks themselves: a sale the cashier was never told paid is nobody's loss, and a paid sale
// that goes missing, or is there twice, is found.
class SaleScenarioChecks : public EngineTest {};

// Every row of a table copied under another number (the column numberColumn moved up).
void copyUnderAnotherNumber(db::Connection& c, const QString& table, const QString& numberColumn)
{
    const QStringList columns = FindTableDef(table)->columnNames();
    QStringList values = columns;
    values[columns.indexOf(numberColumn)] = numberColumn + QStringLiteral(" + 500000");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1")
                  .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

TEST_P(SaleScenarioChecks, FindWhatIsLostOrDoubledAndNothingElse)
{
    Shop shop(GetParam());
    const Step sale{Act::Sale, 11, 30, std::nullopt};
    Step killed = sale;
    killed.fault = Fault{QStringLiteral("sale-write"), FaultKind::Kill, 1};
    const DayResult untold = shop.play({killed}, false);
    EXPECT_TRUE(untold.ok()) << untold.trace.join(u'\n').toStdString();
    const DayResult paid = shop.play({sale}, false);
    ASSERT_TRUE(paid.ok()) << paid.trace.join(u'\n').toStdString();

    const DayResult lost = shop.play({sale}, false, [] {
        goPosConn.execute(QStringLiteral("DELETE FROM PanGodsCs WHERE PcgYear <> 0"));
        goPosConn.execute(QStringLiteral("DELETE FROM PanChitCs WHERE PctYear <> 0"));
    });
    EXPECT_EQ(lost.broken.count(invariant::kPaidInJournal), 1u);
    EXPECT_EQ(lost.broken.count(invariant::kPaidOnMain), 0u);
    const DayResult twice = shop.play({sale}, false, [] {
        copyUnderAnotherNumber(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctChtNo"));
        copyUnderAnotherNumber(goMainConn, QStringLiteral("PanGods"), QStringLiteral("PcgChtNo"));
    });
    EXPECT_EQ(twice.broken.count(invariant::kPaidOnMain), 1u);
    EXPECT_EQ(twice.broken.count(invariant::kPaidInJournal), 0u);
}

// A paid sale moved into the other cashier's drawer on both databases, a paid sale changed on main
// only, a credit slip paid off without the cashier being told, and coins left owed after the last
// start: each found by its own check.
TEST_P(SaleScenarioChecks, FindAWrongDrawerAChangedRowAndAnUntoldDeposit)
{
    Shop shop(GetParam());
    const Step sale{Act::Sale, 11, 30, std::nullopt};
    const DayResult drawer = shop.play({sale}, false, [] {
        goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctPsnKey = 8"));
        goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctPsnKey = 8 WHERE PctYear <> 0"));
    });
    EXPECT_EQ(drawer.broken.count(invariant::kCashierSums), 1u) << drawer.trace.join(u'\n').toStdString();
    EXPECT_EQ(drawer.broken.count(invariant::kPaidOnMain), 0u);
    const DayResult changed = shop.play(
        {sale}, false, [] { goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctMoney = PctMoney + 10")); });
    EXPECT_EQ(changed.broken.count(invariant::kSameContent), 1u) << changed.trace.join(u'\n').toStdString();
    EXPECT_EQ(changed.broken.count(invariant::kCashierSums), 0u);
    const DayResult deposit = shop.play({Step{Act::Credit, 11, 30, std::nullopt}}, false, [] {
        goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctOisang = 0"));
        goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctOisang = 0 WHERE PctYear <> 0"));
    });
    EXPECT_EQ(deposit.broken.count(invariant::kDepositTold), 1u) << deposit.trace.join(u'\n').toStdString();
    const DayResult coins = shop.play({sale}, false, [] {
        goPosConn.execute(QStringLiteral("INSERT INTO CoinOweCs (CowWrtDate, CowWrtTime, CowAmount, CowAsked, CowTime) "
                                         "VALUES ('20261211', '170000', 100, 0, '')"));
    });
    EXPECT_EQ(coins.broken.count(invariant::kCoinsOnce), 1u) << coins.trace.join(u'\n').toStdString();
    EXPECT_EQ(coins.broken.size(), 1u);
}

// Runs sql on every monthly copy of the main database's event log.
void onMainLogs(const QString& sql)
{
    for (const QString& table : goMainConn.tables())
        if (table.startsWith(QStringLiteral("PosLogs"), Qt::CaseInsensitive))
            goMainConn.execute(sql.arg(table));
}

// A deposit told booked that the journal lost, one booked to the other cashier on both databases,
// and a closing that counts another sum of deposits: each found by the deposits' check alone.
TEST_P(SaleScenarioChecks, FindADepositLostMovedOrMiscounted)
{
    Shop shop(GetParam());
    const std::vector<Step> day{Step{Act::Sale, 11, 30, std::nullopt}, Step{Act::CashDeposit, 12, 30, std::nullopt},
                                Step{Act::Closing, 13, 30, std::nullopt}};
    const DayResult booked = shop.play(day, false);
    ASSERT_TRUE(booked.ok()) << booked.trace.join(u'\n').toStdString();
    const std::function<void()> tampers[] = {
        [] { goPosConn.execute(QStringLiteral("DELETE FROM TemDepsCs")); },
        [] {
            goPosConn.execute(QStringLiteral("UPDATE TemDepsCs SET TmdPsnKey = 8"));
            onMainLogs(QStringLiteral("UPDATE %1 SET PlgPsnKey = 8 WHERE PlgSel = 905"));
        },
        [] { goMainConn.execute(QStringLiteral("UPDATE TemData SET TemMnyDpsGum = TemMnyDpsGum + 100")); },
    };
    for (const auto& tamper : tampers) {
        const DayResult r = shop.play(day, false, tamper);
        EXPECT_EQ(r.broken.count(invariant::kDepositOnce), 1u) << r.trace.join(u'\n').toStdString();
        EXPECT_EQ(r.broken.size(), 1u) << r.trace.join(u'\n').toStdString();
    }
}

KORVANE_INSTANTIATE_ENGINES(SaleScenarioChecks);

TEST(SaleScenarioDraw, ASeedDrawsTheSameDayAndTheActionSetHoldsIt)
{
    const ActionSet all = ActionSet::parse({});
    EXPECT_EQ(stepsText(DrawDay(7, all, 30)), stepsText(DrawDay(7, all, 30)));
    EXPECT_NE(stepsText(DrawDay(7, all, 30)), stepsText(DrawDay(8, all, 30)));
    const ActionSet noFaults = ActionSet::parse(QStringLiteral("-fault"));
    const ActionSet onlySales = ActionSet::parse(QStringLiteral("sale,fail"));
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        for (const Step& s : DrawDay(seed, noFaults, 30))
            EXPECT_FALSE(s.fault.has_value());
        for (const Step& s : DrawDay(seed, onlySales, 30)) {
            EXPECT_EQ(s.act, Act::Sale);
            if (s.fault) {
                EXPECT_EQ(s.fault->kind, FaultKind::Fail);
            }
        }
    }
    EXPECT_THROW(ActionSet::parse(QStringLiteral("sale,teleport")), std::invalid_argument);
}

}  // namespace
