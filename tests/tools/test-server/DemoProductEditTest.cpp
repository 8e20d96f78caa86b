#include "features/storefront/CatalogRepository.h"
#include "features/storefront/StorefrontRepository.h"
#include "support/SyncEngineFixture.h"

namespace {

using testserver::ServerReply;

// The demo's routes read the products the product editor wrote: its own list, the shop page, the catalog links,
// the sale history seeded from the products.
class DemoProductEditTest : public SyncEngineFixture {
protected:
    // Croissant (id 3) saved by the product editor with a new price and no stock, as an edit sends it.
    void editCroissant(double price)
    {
        run(inventory->saveProduct(QStringLiteral("Croissant"), QString(), QStringLiteral("4006381333933"),
                                   QStringLiteral("DM-1002"), QStringLiteral("pcs"), QStringLiteral("Bakery"), QString(),
                                   price, 0.9, std::nullopt, 0.0, 8.875, std::nullopt, QStringLiteral("3")));
    }

    static std::optional<json::Object> productIn(const json::Array& products, const QString& id)
    {
        for (const json::Value& v : products) {
            if (json::readString(v.as_object(), "id") == id)
                return v.as_object();
        }
        return std::nullopt;
    }
};

TEST_F(DemoProductEditTest, AnEditedProductStaysReadableByEveryRoute)
{
    struct Case {
        const char* name;
        bool queued; // saved while the server refused it, then sent by a sync run
        double price;
    };
    const Case cases[] = {{"edited on the server", false, 2.45}, {"edited offline, then synced", true, 2.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.queued) {
            server.posRoute("POST", QStringLiteral("/inventory/product"), ServerReply::empty(503));
            editCroissant(c.price);
            ASSERT_EQ(run(db->pendingMutationCount()), 1);
            startEngine();
            ASSERT_EQ(run(db->pendingMutationCount()), 0);
        } else {
            editCroissant(c.price);
        }

        const std::optional<json::Object> shown =
            productIn(json::readArray(run(StorefrontRepository(*api).catalog()), "products"), QStringLiteral("3"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(json::readDouble(*shown, "sale_price"), c.price);
        EXPECT_EQ(json::readDouble(*shown, "current_stock"), 26.0); // the stock the product had
        EXPECT_EQ(json::readString(*shown, "category_name"), QStringLiteral("Bakery"));

        const CatalogListing links = run(CatalogRepository(*api).fetchCatalogs());
        const auto croissant = std::find_if(links.products.begin(), links.products.end(),
                                            [](const CatalogProductOption& p) { return p.id == u"3"; });
        ASSERT_NE(croissant, links.products.end());
        EXPECT_EQ(croissant->salePrice, c.price);

        EXPECT_FALSE(json::readArray(run(api->get(QStringLiteral("/sales"))), "data").empty());
    }
}

} // namespace
