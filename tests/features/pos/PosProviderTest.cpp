#include "PosFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Money compared to the cent is not enough for a record the server sums again: amounts must be the decimal
// they stand for, so they are compared exactly.
#define EXPECT_MONEY(actual, expected) EXPECT_EQ(json::formatDouble(actual), json::formatDouble(expected)) << #actual

class PosProviderTest : public PosFixture {
protected:
    // `count` products named `name` and a number, with barcodes counted from `firstCode`.
    static json::Array numberedProducts(int count, const std::string& name, int firstCode)
    {
        json::Array products;
        for (int i = 0; i < count; ++i)
            products.push_back(json::Object{
                {"id", i + 1}, {"name", name + ' ' + std::to_string(i)}, {"barcode", std::to_string(firstCode + i)}});
        return products;
    }

    void serveCatalog(const json::Array& products)
    {
        server.posRoute("GET", QStringLiteral("/inventory"),
                        testserver::ServerReply::json(json::Object{{"success", true}, {"products", products}}));
    }

    // Begins a load and returns once its answer is cached, while its catalog is still to be installed.
    QCoro::Task<void> loadUntilCached()
    {
        QCoro::Task<void> loading = pos->loadCatalog();
        const QString bucket = api->cacheBucket(QStringLiteral("products"));
        while (!run(db->hasCacheRows(bucket)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(pos->catalogStatus(), CatalogStatus::loading);
        return loading;
    }
};

TEST_F(PosProviderTest, TotalsTable)
{
    struct Line {
        double price;
        double quantity;
        double taxRate;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double discountValue;
        bool percent;
        double coupon; // as the server valued it
        double subtotal, tax, discount, grandTotal, couponStored;
    };
    const Case cases[] = {
        {"empty cart", {}, 0, false, 0, 0, 0, 0, 0, 0},
        {"tax on the undiscounted line", {{100, 2, 18}}, 50, false, 0, 200, 36, 50, 186, 0},
        {"percentage above 100 takes the subtotal", {{80, 1, 0}}, 150, true, 0, 80, 0, 80, 0, 0},
        {"zero discount in percent", {{80, 1, 0}}, 0, true, 0, 80, 0, 0, 80, 0},
        {"negative fixed discount", {{80, 1, 0}}, -5, false, 0, 80, 0, 0, 80, 0},
        {"coupon takes only the room left", {{100, 1, 0}}, 90, false, 30, 100, 0, 100, 0, 10},
        {"coupon with a discount and tax", {{100, 1, 10}}, 10, true, 5, 100, 10, 15, 95, 5},
        {"decimal prices add up as decimals", {{0.1, 1, 0}, {0.2, 1, 0}}, 0, false, 0, 0.3, 0, 0, 0.3, 0},
        {"a repeated price multiplies exactly", {{19.99, 3, 0}}, 0, false, 0, 59.97, 0, 0, 59.97, 0},
        {"a line's tax to the cent, half a cent up", {{12.5, 1.5, 18}}, 0, false, 0, 18.75, 3.38, 0, 22.13, 0},
        {"each line's tax to the cent before they are added", {{1.5, 1, 8.875}, {1.5, 1, 8.875}}, 0, false, 0, 3, 0.26, 0,
         3.26, 0},
        {"a weighed line to the cent", {{2.99, 0.333, 0}}, 0, false, 0, 1, 0, 0, 1, 0},
        {"percentage of a decimal subtotal to the cent", {{33.33, 1, 0}}, 10, true, 0, 33.33, 0, 3.33, 30, 0},
        {"half a cent of discount and tax", {{1.1, 3, 5}}, 15, true, 0, 3.3, 0.17, 0.5, 2.97, 0},
        {"a coupon valued past the cent", {{100, 1, 0}}, 0, false, 1.235, 100, 0, 1.24, 98.76, 1.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos = makePos();
        HeldCart lines; // fractional quantities come into a cart as a held cart brings them back
        for (const Line& l : c.lines) {
            const QString id = QString::number(lines.cart.size() + 1);
            lines.cart.emplace_back(id, CartItem{product(id, l.price, l.taxRate), l.quantity});
        }
        run(pos->resumeHeldCart(lines));
        pos->setDiscount(c.discountValue, c.percent);
        if (c.coupon > 0)
            pos->applyCoupon(QStringLiteral("SAVE"), QStringLiteral("c1"), c.coupon);
        EXPECT_MONEY(pos->subtotal(), c.subtotal);
        EXPECT_MONEY(pos->taxTotal(), c.tax);
        EXPECT_MONEY(pos->discount(), c.discount);
        EXPECT_MONEY(pos->grandTotal(), c.grandTotal);
        EXPECT_MONEY(pos->couponDiscount(), c.couponStored);
        EXPECT_MONEY(pos->amountPaid(), c.grandTotal);
        EXPECT_MONEY(pos->dueAmount(), 0.0);
        EXPECT_MONEY(pos->changeDue(), 0.0);
        EXPECT_EQ(pos->cartIsEmpty(), c.lines.empty());
    }
}

TEST_F(PosProviderTest, RewardPointsTable)
{
    struct Case {
        const char* name;
        qint64 balance;
        qint64 requested;
        qint64 maxPercent;
        double valuePerPoint; // the tenant's; 0 leaves the caller's 1
        bool enabled;
        double discountBefore;
        qint64 redeemed;
        double pointsDiscount;
    };
    const Case cases[] = {
        {"the balance limits", 30, 40, 50, 1, true, 0, 30, 30},
        {"the percentage limits", 100, 60, 50, 1, true, 0, 50, 50},
        {"below the minimum clears", 9, 5, 50, 1, true, 0, 0, 0},
        {"disabled clears", 100, 5, 50, 1, false, 0, 0, 0},
        {"zero requested clears", 100, 0, 50, 1, true, 0, 0, 0},
        {"percentage 0 adds no limit", 500, 300, 0, 1, true, 20, 80, 80},
        {"percentage 100 adds no limit", 500, 300, 100, 1, true, 20, 80, 80},
        {"tenth-of-a-unit points reach the cap exactly", 1000, 500, 30, 0.1, true, 0, 300, 30},
        {"the caller's value when the tenant has none", 100, 40, 50, 0, true, 0, 40, 40},
        // A discount typed as 1.3348 is 1.33, so 100 leaves 98.67 of room.
        {"a discount typed past the cent leaves whole room", 10000, 10000, 0, 0.01, true, 1.3348, 9867, 98.67},
        // 111 points worth half a cent each take 0.555, which is 0.56.
        {"points worth half a cent", 1110, 111, 0, 0.005, true, 94.45, 111, 0.56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pos = makePos();
        loyalty = LoyaltySettings{};
        loyalty.isPointsEnabled = c.enabled;
        loyalty.maxRedemptionPercentage = c.maxPercent;
        loyalty.redemptionValuePerPoint = c.valuePerPoint;
        pos->addToCart(product(QStringLiteral("1"), 100));
        pos->setCustomer(customer(QStringLiteral("1"), 0, c.balance));
        pos->setDiscount(c.discountBefore);
        pos->applyRewardPoints(25, 1); // an earlier redemption a refusal must clear
        pos->applyRewardPoints(c.requested, 1);
        EXPECT_EQ(pos->redeemedPoints(), c.redeemed);
        EXPECT_MONEY(pos->pointsDiscount(), c.pointsDiscount);
    }
}

TEST_F(PosProviderTest, CouponAndPointsResetTheAmountPaidAndEachTakesTheRoomTheOtherLeft)
{
    pos->addToCart(product(QStringLiteral("1"), 100));
    pos->setCustomer(customer(QStringLiteral("1"), 0, 500));
    pos->setAmountPaid(40);
    pos->applyCoupon(QStringLiteral("C"), QStringLiteral("id"), 30);
    EXPECT_FALSE(pos->amountPaidOverride());
    EXPECT_MONEY(pos->amountPaid(), 70);
    pos->setAmountPaid(40);
    pos->applyRewardPoints(100, 1); // cap: 50 % of 100 = 50, below the 70 the coupon left
    EXPECT_MONEY(pos->pointsDiscount(), 50);
    EXPECT_MONEY(pos->amountPaid(), 20);
    // Both follow the lines: with 60 left the coupon (applied first) keeps its 30, the points get what the
    // 50 % cap and the coupon leave (30 points); a bigger cart gives back what was applied, never more.
    pos->decrementQuantity(QStringLiteral("1"));
    pos->addToCart(product(QStringLiteral("2"), 60));
    EXPECT_MONEY(pos->couponDiscount(), 30);
    EXPECT_EQ(pos->redeemedPoints(), 30);
    EXPECT_MONEY(pos->pointsDiscount(), 30);
    EXPECT_MONEY(pos->grandTotal(), 0);
    pos->addToCart(product(QStringLiteral("3"), 100));
    EXPECT_EQ(pos->redeemedPoints(), 50);
    EXPECT_MONEY(pos->discount(), 80);
    // A discount given afterwards comes first: the coupon and then the points make room for it.
    pos->setDiscount(150);
    EXPECT_MONEY(pos->couponDiscount(), 10);
    EXPECT_EQ(pos->redeemedPoints(), 0);
    EXPECT_MONEY(pos->grandTotal(), 0);
}

TEST_F(PosProviderTest, WalletSplitAmountPaidAndDueTable)
{
    pos->addToCart(product(QStringLiteral("1"), 100));

    pos->setPaymentMethod(QStringLiteral("wallet"));
    pos->setCustomer(customer(QStringLiteral("1"), 40));
    EXPECT_TRUE(pos->isPartialWallet());
    EXPECT_MONEY(pos->walletDeductAmount(), 40);
    EXPECT_MONEY(pos->walletRemainingAmount(), 60);
    EXPECT_MONEY(pos->effectiveSecondaryCashTendered(), 60);
    pos->setSecondaryCashTendered(100);
    EXPECT_MONEY(pos->secondaryChangeDue(), 40);

    // A balance of 99.9995 pays 100.00: a wallet is debited whole cents.
    pos->setCustomer(customer(QStringLiteral("2"), 99.9995));
    EXPECT_FALSE(pos->isPartialWallet());
    EXPECT_MONEY(pos->walletDeductAmount(), 100);
    EXPECT_MONEY(pos->walletRemainingAmount(), 0);
    pos->setCustomer(customer(QStringLiteral("3"), -5));
    EXPECT_MONEY(pos->walletDeductAmount(), 0); // limited to [0, a negative balance] is 0

    pos->setPaymentMethod(QStringLiteral("cash"));
    pos->setAmountPaid(-5);
    EXPECT_EQ(pos->amountPaidOverride(), 0.0);
    pos->setAmountPaid(250);
    EXPECT_EQ(pos->amountPaidOverride(), 100.0);
    pos->setAmountPaid(40);
    pos->setCashTendered(50);
    EXPECT_MONEY(pos->dueAmount(), 60);
    EXPECT_MONEY(pos->changeDue(), 10);
    EXPECT_FALSE(pos->requiresCustomerForDue());

    // Split: the first row takes the whole total in the current method; off and on again keeps the rows.
    pos->toggleSplitPayment();
    ASSERT_EQ(pos->splitPayments().size(), 1u);
    EXPECT_EQ(pos->splitPayments()[0], (PaymentEntry{QStringLiteral("cash"), 100, std::nullopt, 0}));
    pos->updateSplitRow(0, 60.1, std::nullopt);
    pos->addSplitRow();
    EXPECT_MONEY(pos->splitPayments()[1].amount, 39.9);
    pos->updateSplitRow(1, std::nullopt, QStringLiteral("card"));
    EXPECT_MONEY(pos->amountPaid(), 100); // 60.1 + 39.9 is 100, not 99.99999999999999
    EXPECT_MONEY(pos->dueAmount(), 0);
    pos->toggleSplitPayment();
    pos->toggleSplitPayment();
    EXPECT_EQ(pos->splitPayments().size(), 2u);

    // Rows out of range change nothing and say nothing.
    QSignalSpy changes(pos.get(), &PosProvider::changed);
    pos->removeSplitRow(2);
    pos->removeSplitRow(-1);
    pos->updateSplitRow(5, 1.0, std::nullopt);
    pos->incrementQuantity(QStringLiteral("missing"));
    pos->decrementQuantity(QStringLiteral("missing"));
    EXPECT_EQ(changes.count(), 0);
    pos->removeSplitRow(1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_MONEY(pos->dueAmount(), 39.9);
}

TEST_F(PosProviderTest, WorkedCartEveryGetterToTheCent)
{
    // 80 + 0.3 + 18.75 = 99.05; tax 8 + 3.38 (3.375) = 11.38.
    HeldCart lines;
    lines.cart.emplace_back(QStringLiteral("B"), CartItem{product(QStringLiteral("B"), 12.5, 18), 1.5});
    run(pos->resumeHeldCart(lines));
    add(product(QStringLiteral("A"), 40, 10), 2);
    add(product(QStringLiteral("C"), 0.1), 3);

    pos->setCustomer(customer(QStringLiteral("7"), 30, 120));
    pos->setDiscount(10, true);                                    // 9.91 (9.905)
    pos->applyCoupon(QStringLiteral("SPRING"), QStringLiteral("9"), 5); // room 89.14
    pos->applyRewardPoints(20, 1);                                 // cap min(84.14, 49.53)
    pos->setPaymentMethod(QStringLiteral("wallet"));
    pos->setSecondaryCashTendered(50);

    EXPECT_MONEY(pos->subtotal(), 99.05);
    EXPECT_MONEY(pos->taxTotal(), 11.38);
    EXPECT_MONEY(pos->baseDiscount(), 9.91);
    EXPECT_EQ(pos->redeemedPoints(), 20);
    EXPECT_MONEY(pos->pointsDiscount(), 20);
    EXPECT_MONEY(pos->couponDiscount(), 5);
    EXPECT_MONEY(pos->discount(), 34.91);
    EXPECT_MONEY(pos->grandTotal(), 75.52);
    EXPECT_MONEY(pos->amountPaid(), 75.52);
    EXPECT_MONEY(pos->dueAmount(), 0);
    EXPECT_MONEY(pos->effectiveCashTendered(), 75.52);
    EXPECT_MONEY(pos->changeDue(), 0);
    EXPECT_TRUE(pos->isPartialWallet());
    EXPECT_MONEY(pos->walletDeductAmount(), 30);
    EXPECT_MONEY(pos->walletRemainingAmount(), 45.52);
    EXPECT_MONEY(pos->effectiveSecondaryCashTendered(), 50);
    EXPECT_MONEY(pos->secondaryChangeDue(), 4.48);
    EXPECT_FALSE(pos->requiresCustomerForDue());
    EXPECT_EQ(pos->cartCount(), 7); // 2 + 3 + 1.5 rounded up
}

TEST_F(PosProviderTest, LinesQuantitiesAndDueDates)
{
    const ProductModel a = product(QStringLiteral("a"), 2);
    pos->addToCart(a);
    pos->addToCart(product(QStringLiteral("b"), 3));
    pos->addToCart(a);
    ASSERT_EQ(pos->cart().size(), 2u);
    EXPECT_EQ(pos->cart()[0].first, QStringLiteral("a"));
    EXPECT_EQ(pos->cart()[0].second.quantity, 2.0);
    pos->decrementQuantity(QStringLiteral("a"));
    pos->decrementQuantity(QStringLiteral("a"));
    ASSERT_EQ(pos->cart().size(), 1u);
    pos->incrementQuantity(QStringLiteral("b")); // the index follows the removal
    EXPECT_EQ(pos->cart()[0].second.quantity, 2.0);

    EXPECT_EQ(pos->effectiveDueDate(), QDateTime(QDate(2025, 3, 25), QTime(15, 30)));
    EXPECT_EQ(pos->effectiveDueReminderAt(), QDateTime(QDate(2025, 3, 25), QTime(9, 0)));
    pos->setDueDate(QDateTime(QDate(2025, 4, 2), QTime(15, 30)));
    EXPECT_EQ(*pos->dueDate(), QDateTime(QDate(2025, 4, 2), QTime(0, 0)));
    EXPECT_EQ(*pos->dueReminderAt(), QDateTime(QDate(2025, 4, 2), QTime(9, 0)));
    pos->setDueReminderAt(QDateTime(QDate(2025, 4, 1), QTime(18, 0)));
    pos->setDueDate(QDateTime(QDate(2025, 4, 5), QTime(8, 0)));
    EXPECT_EQ(*pos->dueReminderAt(), QDateTime(QDate(2025, 4, 1), QTime(18, 0)));
}

TEST_F(PosProviderTest, AnotherCustomerDropsTheRedeemedPointsAndSaysSo)
{
    pos->addToCart(product(QStringLiteral("1"), 100));
    pos->setCustomer(customer(QStringLiteral("1"), 0, 100));
    pos->markLoyaltyCustomerVerified(QStringLiteral("1"));
    pos->applyRewardPoints(20, 1);
    QSignalSpy notices(pos.get(), &PosProvider::notice);

    pos->setCustomer(customer(QStringLiteral("1"), 0, 100)); // the same customer again keeps them
    EXPECT_EQ(pos->redeemedPoints(), 20);
    EXPECT_TRUE(pos->isLoyaltyCustomerVerified(QStringLiteral("1")));
    EXPECT_EQ(notices.count(), 0);

    pos->setCustomer(customer(QStringLiteral("2"), 0, 100));
    EXPECT_EQ(pos->redeemedPoints(), 0);
    EXPECT_MONEY(pos->pointsDiscount(), 0);
    EXPECT_FALSE(pos->isLoyaltyCustomerVerified(QStringLiteral("1")));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), PosProvider::pointsClearedMessage);
}

// A large catalog's search index and barcode table are built beside the event loop; the products come in
// with them, so every search and scan meanwhile answers from the catalog shown, never the new products
// through the old index or table.
TEST_F(PosProviderTest, ASearchWhileTheNextCatalogIsIndexedAnswersFromTheCatalogShown)
{
    auto serve = [&](const json::Array& products) {
        server.posRoute("GET", QStringLiteral("/inventory"),
                        testserver::ServerReply::json(json::Object{{"success", true},
                                                                   {"products", products},
                                                                   {"categories", json::Array{}},
                                                                   {"payment_methods", json::Array{}}}));
    };
    // The tea stands first here and a bagel first in the next catalog: the old index over the new products
    // would show the bagel.
    serve(json::Array{json::Object{{"id", 1}, {"name", "Green Tea"}, {"barcode", "5000"}, {"sale_price", 2.0}},
                      json::Object{{"id", 2}, {"name", "Coffee"}, {"sale_price", 2.0}}});
    run(pos->loadCatalog());
    pos->setSearchQuery(QStringLiteral("tea"));

    json::Array larger;
    for (int i = 0; i < 20000; ++i)
        larger.push_back(json::Object{
            {"id", 100 + i}, {"name", i % 2 ? "Lemon Tea" : "Bagel"}, {"barcode", std::to_string(5000 + i)}, {"sale_price", 1.0}});
    serve(larger);
    bool done = false;
    auto loading = [&]() -> QCoro::Task<void> {
        co_await pos->loadCatalog();
        done = true;
    };
    QCoro::Task<void> task = loading();
    int turns = 0;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const std::vector<const ProductModel*> shown = pos->filteredProducts();
        ASSERT_TRUE(shown.size() == 1 || shown.size() == 10000) << shown.size();
        for (const ProductModel* p : shown)
            ASSERT_TRUE(p->name.endsWith(QStringLiteral("Tea"))) << p->name.toStdString();
        const ProductModel* scanned = pos->productForBarcode(QStringLiteral("5000"));
        ASSERT_NE(scanned, nullptr);
        ASSERT_EQ(scanned->name, shown.size() == 1 ? QStringLiteral("Green Tea") : QStringLiteral("Bagel"));
        ++turns;
    }
    EXPECT_GT(turns, 1);
    EXPECT_EQ(pos->filteredProducts().size(), 10000u);
    EXPECT_EQ(pos->productForBarcode(QStringLiteral("5001"))->name, QStringLiteral("Lemon Tea"));
}

// A reload (Retry, a new store) may overtake a slower earlier load: the catalog asked for last stays.
TEST_F(PosProviderTest, AnEarlierLoadThatEndsLastDoesNotPutItsOlderCatalogBack)
{
    auto serve = [&](const char* name, int delayMs) {
        server.posRoute("GET", QStringLiteral("/inventory"),
                        testserver::ServerReply::json(json::Object{{"success", true},
                                                                   {"products", json::Array{json::Object{
                                                                                    {"id", 1}, {"name", name}, {"sale_price", 2.0}}}}})
                            .after(delayMs));
    };
    serve("Old Tea", 400);
    QCoro::Task<void> earlier = pos->loadCatalog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo(QStringLiteral("/api/v1/pos/inventory")).size() == 1; }));
    serve("New Tea", 0);
    run(pos->loadCatalog());
    ASSERT_EQ(pos->filteredProducts().size(), 1u);
    EXPECT_EQ(pos->filteredProducts()[0]->name, QStringLiteral("New Tea"));
    run(std::move(earlier));
    EXPECT_EQ(pos->catalogStatus(), CatalogStatus::loaded);
    ASSERT_EQ(pos->filteredProducts().size(), 1u);
    EXPECT_EQ(pos->filteredProducts()[0]->name, QStringLiteral("New Tea"));
}

// The sale screen may close while the catalog it asked for is still being made beside the event loop: the
// provider it belonged to is not touched, and the catalog still reaches the cache.
TEST_F(PosProviderTest, AProviderGoneWhileItsCatalogIsMadeIsNotTouched)
{
    serveCatalog(numberedProducts(3000, "Item", 900000));
    QCoro::Task<void> loading = pos->loadCatalog();
    pos.reset();
    run(std::move(loading));
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("products")))).toArray().size(), 3000u);
}

// A reload begun while the first load's catalog is being built beside the event loop ends first: the
// first catalog, built last, is not put over it.
TEST_F(PosProviderTest, ALoadOvertakenWhileItsCatalogIsBuiltIsNotInstalled)
{
    serveCatalog(numberedProducts(40000, "Old Tea", 700000));
    QCoro::Task<void> earlier = loadUntilCached();
    serveCatalog(json::Array{json::Object{{"id", 1}, {"name", "New Tea"}, {"barcode", "700000"}, {"sale_price", 2.0}}});
    run(pos->loadCatalog());
    run(std::move(earlier));
    EXPECT_EQ(pos->catalogStatus(), CatalogStatus::loaded);
    ASSERT_EQ(pos->filteredProducts().size(), 1u);
    EXPECT_EQ(pos->filteredProducts()[0]->name, QStringLiteral("New Tea"));
    ASSERT_NE(pos->productForBarcode(QStringLiteral("700000")), nullptr);
    EXPECT_EQ(pos->productForBarcode(QStringLiteral("700000"))->name, QStringLiteral("New Tea"));
    EXPECT_EQ(pos->productForBarcode(QStringLiteral("700001")), nullptr);
}

// The answer is in and cached, and its catalog about to be installed (its index and barcode table built
// beside the event loop), when the screen closes: the provider it belonged to is not touched.
TEST_F(PosProviderTest, AProviderGoneWhileItsCatalogIsInstalledIsNotTouched)
{
    serveCatalog(numberedProducts(40000, "Lemon Tea", 700000));
    QCoro::Task<void> loading = loadUntilCached();
    pos.reset();
    run(std::move(loading));
    EXPECT_EQ(run(db->readCacheBucket(api->cacheBucket(QStringLiteral("products")))).toArray().size(), 40000u);
}

TEST_F(PosProviderTest, CatalogSearchCategoriesMethodsAndRegister)
{
    json::Array methods{json::Object{{"id", 5}, {"name", "Card"}, {"code", ""}},
                        json::Object{{"id", 6}, {"name", "Cash"}, {"code", "cash2"}}};
    json::Array products{
        json::Object{{"id", 1}, {"name", "Tea"}, {"sku", "abc-1"}, {"category_id", "7"}, {"sale_price", 2.0}},
        json::Object{{"id", 2}, {"name", "Hidden ABC"}, {"active", false}, {"sale_price", 2.0}},
        json::Object{{"id", 3}, {"name", "Coffee"}, {"barcode", "4006381333931"}, {"category_id", "8"}},
    };
    // Nothing cached yet: a failed load says why and keeps the (empty) catalog.
    server.posRoute("GET", QStringLiteral("/inventory"),
                    testserver::ServerReply::json(json::Object{{"message", "Catalog down"}}, 500));
    run(pos->loadCatalog());
    EXPECT_EQ(pos->catalogStatus(), CatalogStatus::error);
    EXPECT_FALSE(pos->catalogError().value_or(QString()).isEmpty());
    EXPECT_TRUE(pos->products().empty());
    EXPECT_EQ(pos->paymentMethod(), QStringLiteral("cash"));

    server.posRoute("GET", QStringLiteral("/inventory"),
                    testserver::ServerReply::json(json::Object{{"success", true},
                                                               {"products", products},
                                                               {"categories", json::Array{}},
                                                               {"payment_methods", methods}}));
    run(pos->loadCatalog());
    EXPECT_EQ(pos->catalogStatus(), CatalogStatus::loaded);
    EXPECT_EQ(pos->paymentMethod(), QStringLiteral("5")); // "cash" is not one of them: the first, by id

    auto ids = [&] {
        QStringList out;
        for (const ProductModel* p : pos->filteredProducts())
            out << p->id;
        return out;
    };
    EXPECT_EQ(ids(), (QStringList{"1", "3"}));
    pos->setSearchQuery(QStringLiteral("  ABC "));
    EXPECT_EQ(ids(), QStringList{"1"}); // by SKU; the inactive match never shows
    pos->setSearchQuery(QStringLiteral("333931"));
    EXPECT_EQ(ids(), QStringList{"3"});
    pos->setSearchQuery(QStringLiteral("tea\nabc")); // no match across two fields
    EXPECT_TRUE(ids().isEmpty());
    pos->setSearchQuery(QString());
    pos->setCategory(QStringLiteral("8"));
    EXPECT_EQ(ids(), QStringList{"3"});
    ASSERT_NE(pos->productForBarcode(QStringLiteral("4006381333931")), nullptr);
    EXPECT_EQ(pos->productForBarcode(QStringLiteral("4006381333931"))->id, QStringLiteral("3"));
    EXPECT_EQ(pos->productForBarcode(QStringLiteral("400638133393")), nullptr);

    // The register check keeps its last answer when the check fails.
    EXPECT_FALSE(pos->isRegisterOpen());
    run(pos->checkRegisterStatus());
    EXPECT_EQ(pos->isRegisterOpen(), std::optional<bool>(false)); // the demo store has no open register
    run(registers->openRegister(100, QString()));
    run(pos->checkRegisterStatus());
    EXPECT_EQ(pos->isRegisterOpen(), std::optional<bool>(true));
    demo.setRegisterFailure(500);
    run(pos->checkRegisterStatus());
    EXPECT_EQ(pos->isRegisterOpen(), std::optional<bool>(true));

    pos->addToCart(pos->products()[0]);
    pos->clearCart();
    EXPECT_EQ(pos->paymentMethod(), QStringLiteral("5"));
}

TEST_F(PosProviderTest, HoldResumeAndDeleteHeldCartsAcrossARestart)
{
    EXPECT_FALSE(run(pos->holdCurrentCart())); // an empty cart parks nothing
    EXPECT_TRUE(pos->heldCarts().empty());

    add(product(QStringLiteral("1"), 10, 18), 2);
    pos->setOrderNotes(QStringLiteral("no onions"));
    pos->setDiscount(5, true);
    pos->applyCoupon(QStringLiteral("C"), QStringLiteral("c"), 1);
    EXPECT_TRUE(run(pos->holdCurrentCart()));
    EXPECT_TRUE(pos->cartIsEmpty());
    EXPECT_FALSE(pos->couponCode()); // not parked: the clearing drops it

    pos->setCustomer(customer(QStringLiteral("4")));
    pos->addToCart(product(QStringLiteral("2"), 3));
    EXPECT_TRUE(run(pos->holdCurrentCart()));

    // A restart: a new store on the same preferences, a new engine.
    held = std::make_unique<HeldCartsStore>(*prefs);
    run(held->load());
    pos = makePos();
    const std::vector<HeldCart> carts = pos->heldCarts();
    ASSERT_EQ(carts.size(), 2u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Held #[0-9A-F]{6}$")).match(carts[0].name).hasMatch());
    EXPECT_EQ(carts[0].name.mid(6), carts[0].id);
    EXPECT_EQ(carts[1].name, QStringLiteral("Cart (Customer 4)"));
    EXPECT_EQ(carts[0].heldAt, now);
    EXPECT_EQ(carts[0].total(2), 20.0);

    // Resuming over a cart with lines parks those lines first; the resumed cart's own settings come back,
    // the current coupon stays, the redeemed points of another customer go.
    pos->addToCart(product(QStringLiteral("3"), 100));
    pos->setCustomer(customer(QStringLiteral("9"), 0, 200));
    pos->applyRewardPoints(20, 1);
    pos->applyCoupon(QStringLiteral("KEEP"), QStringLiteral("k"), 2);
    QSignalSpy notices(pos.get(), &PosProvider::notice);
    run(pos->resumeHeldCart(carts[0]));

    ASSERT_EQ(pos->cart().size(), 1u);
    EXPECT_EQ(pos->cart()[0].second.quantity, 2.0);
    EXPECT_FALSE(pos->customer());
    EXPECT_EQ(pos->orderNotes(), QStringLiteral("no onions"));
    EXPECT_EQ(pos->discountValue(), 5.0);
    EXPECT_TRUE(pos->isPercentDiscount());
    EXPECT_EQ(pos->couponCode(), QStringLiteral("KEEP"));
    EXPECT_EQ(pos->redeemedPoints(), 0);
    EXPECT_EQ(notices.count(), 1);

    const std::vector<HeldCart> after = pos->heldCarts();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].id, carts[1].id);
    EXPECT_EQ(after[1].name, QStringLiteral("Cart (Customer 9)"));
    EXPECT_EQ(after[1].cart[0].first, QStringLiteral("3"));

    run(pos->deleteHeldCart(carts[1].id));
    HeldCartsStore reread(*prefs);
    run(reread.load());
    ASSERT_EQ(reread.carts().size(), 1u);
    EXPECT_EQ(reread.carts()[0].id, after[1].id);
}

} // namespace
