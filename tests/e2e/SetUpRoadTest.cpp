// A counter set up by the shop tool with its own number keeps it through the tool's later runs
// (the README's maintenance lines: more goods, the monthly tables), on a PostgreSQL and on a
// SQLite main database: its settings still name its number, card network and databases, and a
// sale made after them is booked on the main database under that number.

#include "e2e/ProgramDriver.h"
#include "foundation/untCommons.h"
#include "platform/SettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

struct SetUpCase {
    int counter;
    db::Engine main;
};

class SetUpRoad : public ::testing::TestWithParam<SetUpCase> {};

std::string setUpCaseName(const ::testing::TestParamInfo<SetUpCase>& i)
{
    return "Counter" + std::to_string(i.param.counter) +
           (i.param.main == db::Engine::PostgreSQL ? "OnPostgreSQL" : "OnSQLite");
}

}  // namespace

TEST_P(SetUpRoad, TheToolsLaterRunsKeepTheCounterAndItsSaleIsBookedUnderItsNumber)
{
    const SetUpCase c = GetParam();
    std::unique_ptr<testsupport::TempDatabase> mainDb;
    if (c.main == db::Engine::PostgreSQL) {
        if (!testsupport::postgresAvailable())
            GTEST_SKIP() << "no PostgreSQL cluster";
        mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
    }
    const QString number = QString::number(c.counter);
    Shop shop(mainDb ? mainDb->connectionText() : QString(), {u"--pos-no"_s, number});
    ASSERT_TRUE(shop.ok()) << shop.error().toStdString();

    // The maintenance lines as the README gives them: a SQLite shop by its data folder, a
    // PostgreSQL one by its connection texts.
    const QStringList where = mainDb ? QStringList{u"--main"_s, shop.mainText(), u"--pos"_s, shop.posText()}
                                     : QStringList{u"--data"_s, shop.dir()};
    for (const QStringList& more : {QStringList{u"--goods"_s, u"20"_s}, QStringList{u"--months"_s, u"2601-2602"_s}})
        ASSERT_EQ(shop.runTool(where + more), QString()) << more.join(u' ').toStdString();

    {
        const testsupport::EnvScope file("KORVANE_SETTINGS", shop.settingsFile());
        const auto setting = [](const QString& name, const QString& group = u"KibPosSet"_s) {
            const QString value = platform::GetSettingValue(u"KibPanme"_s, group, name);
            return (name.startsWith(u"gsSet") ? UnscrambleText(value) : value).toStdString();
        };
        EXPECT_EQ(setting(u"giSetPosNo"_s), number.toStdString());
        EXPECT_EQ(setting(u"giSetVan"_s), "10");  // the demo's card network
        EXPECT_EQ(setting(u"gsSetMainDB"_s), shop.mainText().toStdString());
        EXPECT_EQ(setting(u"gsSetPosDB"_s), shop.posText().toStdString());
        EXPECT_EQ(setting(u"LPT1"_s, u"Devices"_s), shop.capture().toStdString());
    }

    QString code;
    {
        db::Connection m = shop.main();
        code = e2e::column(m, u"SELECT BarBarcode FROM BarCode WHERE BarBarcode LIKE '88095120%' ORDER BY BarBarcode"_s)
                   .value(0);
    }
    ASSERT_FALSE(code.isEmpty());
    Program p(shop);
    ASSERT_TRUE(p.started()) << p.output().toStdString();
    ASSERT_TRUE(cashier::logOn(p)) << p.output().toStdString();
    ASSERT_TRUE(cashier::key(p, {code}));
    ASSERT_TRUE(cashier::payCash(p));
    ASSERT_TRUE(cashier::exitProgram(p));
    db::Connection m = shop.main();
    EXPECT_EQ(e2e::column(m, u"SELECT PctPosNo FROM PanChit"_s).join(u' ').toStdString(), number.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Counters, SetUpRoad,
                         ::testing::Values(SetUpCase{4, db::Engine::PostgreSQL}, SetUpCase{5, db::Engine::SQLite}),
                         setUpCaseName);
