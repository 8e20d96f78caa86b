/*
 * Types half-cent amounts into the service-order form, once per currency, and compares the line
 * amounts and total it shows with the body the test server records. The cases share one list
 * screen: a case opens the form, fills it, reads its labels, saves, then rebuilds the total from
 * the recorded numbers. The business mode is held by the demo tenant and mirrored in the shared
 * bootstrap cache, so both are changed before a test and put back after it.
 */
#include "support/HalfCentFixture.h"

#include "core/config/BootstrapCache.h"
#include "core/sdui/widgets/SduiComponentRegistry.h"
#include "features/service_orders/screens/ServiceOrderFormSheet.h"
#include "features/service_orders/screens/ServiceOrdersScreen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Half-cent amounts through the service-order form of a repair shop, to the record the server receives: the part
// lines, labour and discount shown add up to the total shown, and the labour and discount recorded are the
// whole amounts that total holds.
class ServiceOrderMoneyTest : public HalfCentFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next two lines use its demo and api.
        HalfCentFixture::SetUp();
        demo->setBusinessMode(QStringLiteral("auto_repair"));
        run(BootstrapCache::instance().refresh(QStringLiteral("en"), *api));
    }

    void TearDown() override
    {
        // The cache is the run's own: the other tests expect the demo's retail mode.
        demo->setBusinessMode(QStringLiteral("retail"));
        // The refresh goes through api, so it has to happen before the base tear-down.
        run(BootstrapCache::instance().refresh(QStringLiteral("en"), *api));
        HalfCentFixture::TearDown();
    }
};

TEST_P(ServiceOrderMoneyTest, TheFormsTotalIsTheOrderItRecords)
{
    struct Part {
        const char* product;
        int quantity;
    };
    // One row of amounts: labour and discount are the text typed, total is the exact text of the
    // label. In the first row 10.005 with no parts and no discount has to show $10.01, so the half
    // cent goes up.
    struct Case {
        const char* currency;
        const char* name;
        std::vector<Part> parts;
        const char* labour;
        const char* discount;
        const char* total;
    };
    const Case cases[] = {
        {"USD", "labour typed with a half cent", {}, "10.005", "0", "$10.01"},
        {"USD", "a discount typed with a half cent", {{"Oat Milk 1L", 3}}, "20", "1.005", "$27.24"},
        {"USD", "a part priced at a fraction of a cent", {{"Fuse 5A", 1}}, "0", "0", "$1.01"},
        {"JPY", "a currency without cents", {{"Chocolate Bar", 1}}, "1500.5", "0", "\u00A51,651.00"},
    };
    // The registry gives a builder, called here without a parent. The cast below also proves that
    // the mode chosen in SetUp leads to the orders screen.
    QWidget* built = SduiComponentRegistry::instance().resolve(QStringLiteral("service_orders"))(nullptr);
    auto* screen = qobject_cast<ServiceOrdersScreen*>(built);
    ASSERT_TRUE(screen);
    // The spy exists before the push, so a signal sent during the push is counted too.
    QSignalSpy settled(screen, &ServiceOrdersScreen::settled);
    nav->push(screen);
    ASSERT_TRUE(eventually([&] { return settled.count() >= 1; }));

    for (const Case& c : cases) {
        if (!runs(c.currency))
            continue;
        SCOPED_TRACE(c.name);
        // Forgets the requests of the earlier case, so that exactly one POST can be expected
        // below.
        server.clearRequests();
        click(screen->findChild<QPushButton*>(QStringLiteral("serviceOrdersAdd")));
        auto* form = waitForChild<ServiceOrderFormSheet>(QStringLiteral("serviceOrderFormSheet"));
        ASSERT_TRUE(form);
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("serviceOrderCustomerName")), QStringLiteral("Ada Lovelace"));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("serviceOrderEquipment")), QStringLiteral("Espresso machine"));
        QTest::keyClicks(form->findChild<QPlainTextEdit*>(QStringLiteral("serviceOrderDefect")), QStringLiteral("No steam"));
        for (size_t i = 0; i < c.parts.size(); ++i) {
            pickProduct(form->findChild<QPushButton*>(QStringLiteral("serviceOrderAddPart")), QString::fromUtf8(c.parts[i].product));
            // The quantity loop finds the row by its index, so the new part has to be there first.
            ASSERT_TRUE(eventually([&] { return form->parts().size() == i + 1; }));
            // A picked part starts at quantity one, so a quantity of 3 takes two clicks on plus.
            for (int q = 1; q < c.parts[i].quantity; ++q) {
                // The rows are looked up again for each click, so no row pointer is held across a
                // change to the form.
                const QList<QWidget*> rows = form->findChildren<QWidget*>(QStringLiteral("serviceOrderPartRow"));
                ASSERT_EQ(rows.size(), qsizetype(i + 1));
                click(rows[qsizetype(i)]->findChild<QToolButton*>(QStringLiteral("serviceOrderPartPlus")));
            }
        }
        retype(form->findChild<QLineEdit*>(QStringLiteral("serviceOrderLabor")), QString::fromUtf8(c.labour));
        retype(form->findChild<QLineEdit*>(QStringLiteral("serviceOrderDiscount")), QString::fromUtf8(c.discount));

        // Whole numbers, so the sum at the end is compared exactly and not within a tolerance.
        std::vector<qint64> lines;
        for (QLabel* amount : form->findChildren<QLabel*>(QStringLiteral("serviceOrderPartTotal")))
            lines.push_back(shown(amount->text()));
        ASSERT_EQ(lines.size(), c.parts.size());
        // Read before saving, since a successful save closes the sheet.
        const QString total = form->findChild<QLabel*>(QStringLiteral("serviceOrderFormTotal"))->text();
        EXPECT_EQ(total.toStdString(), c.total);

        QSignalSpy saved(form, &ServiceOrderFormSheet::saveFinished);
        click(form->findChild<QPushButton*>(QStringLiteral("serviceOrderSave")));
        ASSERT_TRUE(eventually([&] { return saved.count() == 1; }));
        ASSERT_EQ(saved.at(0).at(0).toBool(), true);
        std::vector<testserver::RecordedRequest> posted;
        // Reading the list uses the same path with GET, so only the POSTs are kept.
        for (const testserver::RecordedRequest& r : server.requestsTo(QStringLiteral("/api/v1/pos/service-orders")))
            if (r.method == "POST")
                posted.push_back(r);
        ASSERT_EQ(posted.size(), 1u);
        const json::Object body = posted[0].jsonBody().as_object();

        // The labour and discount recorded are whole, and with the part lines shown make the total shown.
        const qint64 labour = recorded(json::readDouble(body, "labor_cost"));
        const qint64 discount = recorded(json::readDouble(body, "discount"));
        const json::Array parts = json::readArray(body, "parts_used");
        // Both sides must have the same length, because the loop indexes lines by the recorded
        // part.
        ASSERT_EQ(parts.size(), lines.size());
        qint64 sum = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const json::Object& part = parts[i].as_object();
            // The line amount is worked out from quantity and unit price and rounded to the
            // currency's decimals. For the part priced at a fraction of a cent, the only amount in
            // its order, this has to give the 1.01 shown.
            const double amount = json::readDouble(part, "quantity") * json::readDouble(part, "unit_price");
            EXPECT_EQ(recorded(money::round(amount, decimals())), lines[i]) << i;
            sum += lines[i];
        }
        EXPECT_EQ(sum + labour - discount, shown(total));
        // The next case looks for a sheet of the same name and must not find this one still
        // closing.
        ASSERT_TRUE(eventually([&] { return !visibleChild<ServiceOrderFormSheet>(QStringLiteral("serviceOrderFormSheet")); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Currencies, ServiceOrderMoneyTest, ::testing::Values("USD", "JPY"));

} // namespace
