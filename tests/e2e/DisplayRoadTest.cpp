// The customer display on a counter with two monitors, read as the customer sees it: the shop's
// header, the status line and today's date once the screen has started; the sale's total while
// the cashier scans; the payment panel with the money received while the payment window is open;
// after the payment the panel gone and the next customer's goods and total shown.

#include "e2e/ProgramDriver.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using e2e::Program;
using e2e::Shop;
namespace cashier = e2e::cashier;

namespace {

// The offscreen platform with a second monitor to the right of the first.
QString twoScreens(const Shop& shop)
{
    const QString path = shop.dir() + u"/screens.json"_s;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(R"({"screens": [
        {"name": "counter", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "customer", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return u"QT_QPA_PLATFORM=offscreen:configfile="_s + path;
}

QString digits(QString text) { return text.remove(u',').trimmed(); }

class DisplayRoad : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            if (!testsupport::postgresAvailable())
                GTEST_SKIP() << "no PostgreSQL cluster";
            mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
        }
        shop = std::make_unique<Shop>(mainDb ? mainDb->connectionText() : QString());
        ASSERT_TRUE(shop->ok()) << shop->error().toStdString();
        ASSERT_TRUE(shop->setSetting(u"giSetDisp"_s, u"5"_s));
        db::Connection m = shop->main();
        codes =
            e2e::column(m, u"SELECT BarBarcode FROM BarCode WHERE BarBarcode LIKE '88095120%' ORDER BY BarBarcode"_s);
        ASSERT_GE(codes.size(), 3);
    }

    QString screenText(Program& p, const QString& name) { return p.read(u"SdiMainFrm/"_s + name).value_or(u"?"_s); }
    QString displayText(Program& p, const QString& name) { return p.read(u"DisplayCstFrm/"_s + name).value_or(u"?"_s); }
    // Types a code on the entry line and waits until the sales screen's total changed.
    bool sell(Program& p, const QString& code)
    {
        const QString before = screenText(p, u"KibTotHabLbl"_s);
        p.typeEnter(code);
        return p.waitFor([&] { return screenText(p, u"KibTotHabLbl"_s) != before; }, testsupport::kEventWaitMs);
    }
    // The display's label shows the sales screen's (the display follows within its refreshes).
    bool displayFollows(Program& p, const QString& name)
    {
        return p.waitFor([&] { return displayText(p, name) == screenText(p, name); }, testsupport::kEventWaitMs);
    }

    std::unique_ptr<testsupport::TempDatabase> mainDb;
    std::unique_ptr<Shop> shop;
    QStringList codes;
};

}  // namespace

TEST_P(DisplayRoad, TheCustomerSeesTheSaleItsPaymentAndThenTheNextSale)
{
    const QString platform = twoScreens(*shop);
    ASSERT_FALSE(platform.isEmpty());
    Program p(*shop, {platform});
    ASSERT_TRUE(p.started()) << p.output().toStdString();
    ASSERT_TRUE(cashier::logOn(p)) << p.output().toStdString();

    // Started: the display is up beside the sales screen, which keeps the keyboard; its header
    // and status line come from the sales screen, and the first tick dates both windows.
    ASSERT_TRUE(p.waitFor([&] { return p.shown(u"DisplayCstFrm"_s); }))
        << QJsonDocument(p.state()).toJson().toStdString();
    ASSERT_TRUE(p.waitFocus(u"KibBarcodeTxt"_s));
    EXPECT_TRUE(displayText(p, u"DisplayTitleLbl"_s).startsWith(u" * "_s));
    EXPECT_TRUE(displayText(p, u"DisplayBottomLbl"_s).startsWith(u"Korvane"_s));
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    EXPECT_TRUE(p.waitFor([&] { return displayText(p, u"DisplayBottom1Lbl"_s) == today; }));
    EXPECT_EQ(screenText(p, u"KibDateTxt"_s), today);
    EXPECT_FALSE(screenText(p, u"KibYoilTxt"_s).isEmpty());
    EXPECT_EQ(displayText(p, u"KibDateTxt"_s), today);

    // A sale: the display's total and quantity follow the sales screen's.
    ASSERT_TRUE(sell(p, codes.at(0)));
    ASSERT_TRUE(sell(p, codes.at(1)));
    const QString total = digits(screenText(p, u"KibTotHabLbl"_s));
    ASSERT_FALSE(total.isEmpty());
    EXPECT_TRUE(displayFollows(p, u"KibTotHabLbl"_s)) << displayText(p, u"KibTotHabLbl"_s).toStdString();
    EXPECT_TRUE(displayFollows(p, u"KibTotSuLbl"_s));
    EXPECT_FALSE(p.shown(u"DisplayCstFrm/DispCashPnl"_s));

    // The payment window: 50,000 received; the display shows its panel with the amounts.
    p.key(u"Space"_s);
    ASSERT_TRUE(p.waitModal(u"TCashFrm"_s));
    ASSERT_TRUE(p.waitFocus(u"KibRecvTxt"_s));
    p.type(u"50000"_s);
    p.key(u"Return"_s);
    ASSERT_TRUE(p.waitFocus(u"KibWriteBtn"_s));
    ASSERT_TRUE(p.waitFor([&] { return p.shown(u"DisplayCstFrm/DispCashPnl"_s); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(p.waitFor([&] { return displayText(p, u"KibRecvTxt"_s) == u"50,000"_s; }, testsupport::kEventWaitMs));
    EXPECT_EQ(digits(displayText(p, u"KibHabTxt"_s)), total);
    EXPECT_EQ(displayText(p, u"KibSendTxt"_s), p.read(u"CashFrm/KibSendTxt"_s).value_or(QString()));
    p.key(u"Return"_s);  // "기록"
    ASSERT_TRUE(p.waitModal(u"TPrintOnOffFrm"_s, 20000));
    p.key(u"PgUp"_s);
    ASSERT_TRUE(p.waitNoModal());

    // Paid: the panel goes at the next refresh; the received money and the change stay on the
    // totals as the sales screen shows them.
    EXPECT_TRUE(p.waitFor([&] { return !p.shown(u"DisplayCstFrm/DispCashPnl"_s); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(displayFollows(p, u"KibRecvLbl"_s));
    EXPECT_TRUE(displayFollows(p, u"KibSendLbl"_s));
    EXPECT_EQ(digits(displayText(p, u"KibRecvLbl"_s)), u"50000"_s);

    // The next customer: the display shows this sale's total, with no payment panel over it.
    ASSERT_TRUE(p.waitFocus(u"KibBarcodeTxt"_s));
    ASSERT_TRUE(sell(p, codes.at(2)));
    EXPECT_TRUE(displayFollows(p, u"KibTotHabLbl"_s));
    EXPECT_TRUE(displayFollows(p, u"KibRecvLbl"_s));  // the last customer's money is gone
    EXPECT_FALSE(p.shown(u"DisplayCstFrm/DispCashPnl"_s));
    ASSERT_TRUE(cashier::payCash(p));
    ASSERT_TRUE(cashier::exitProgram(p)) << p.output().toStdString();
}

KORVANE_INSTANTIATE_ENGINES(DisplayRoad);
