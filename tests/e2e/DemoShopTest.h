#pragma once
// A fresh demo shop for each end-to-end test: its main database on the run's PostgreSQL cluster
// (the test is skipped without one) and the demo's plain barcodes, in barcode order.

#include "e2e/ProgramDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace e2e {

// Base: the gtest fixture class (::testing::Test, or TestWithParam<...> for parametrised tests).
template <class Base = ::testing::Test>
class DemoShopTestOf : public Base {
protected:
    void SetUp() override
    {
        if (!testsupport::postgresAvailable())
            GTEST_SKIP() << "no PostgreSQL cluster";
        mainDb = std::make_unique<testsupport::TempDatabase>(db::Engine::PostgreSQL);
        makeShop(mainDb->connectionText());
    }
    // A demo shop on the main database of that connection text (another server than the run's,
    // for a test that needs one).
    void makeShop(const QString& mainText)
    {
        shop = std::make_unique<Shop>(mainText);
        ASSERT_TRUE(shop->ok()) << shop->error().toStdString();
        db::Connection m = shop->main();
        codes = column(m, QStringLiteral("SELECT BarBarcode FROM BarCode WHERE BarBarcode LIKE '88095120%' "
                                         "ORDER BY BarBarcode"));
        ASSERT_FALSE(codes.isEmpty());
    }

    std::unique_ptr<testsupport::TempDatabase> mainDb;
    std::unique_ptr<Shop> shop;
    QStringList codes;
};

using DemoShopTest = DemoShopTestOf<>;

}  // namespace e2e
