#include "core/utils/BlockingWait.h"
#include "features/pos/PosCatalog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ProductModel catalogProduct(int id, const QString& barcode, bool active = true, std::optional<QString> category = {})
{
    ProductModel p;
    p.id = QString::number(id);
    p.name = QStringLiteral("Item %1").arg(id);
    p.barcode = barcode;
    p.active = active;
    p.categoryId = std::move(category);
    return p;
}

} // namespace

// The scanner's table: the first active product of a code in catalog order, exact codes only.
TEST(PosCatalogTest, ABarcodeFindsTheFirstActiveProductHoldingItExactly)
{
    const PosCatalog catalog({catalogProduct(1, QStringLiteral("4006381333931"), false),
                              catalogProduct(2, QStringLiteral("4006381333931")),
                              catalogProduct(3, QStringLiteral("4006381333931")),
                              catalogProduct(4, QStringLiteral("9780201379624")),
                              catalogProduct(5, QString()),
                              catalogProduct(6, QStringLiteral("0042"), false)});
    struct Case {
        QString code;
        QString id; // empty: none
    };
    const std::vector<Case> cases = {
        {QStringLiteral("4006381333931"), QStringLiteral("2")}, // the inactive first one is skipped
        {QStringLiteral("9780201379624"), QStringLiteral("4")},
        {QStringLiteral("400638133393"), {}},                  // a prefix is not the code
        {QStringLiteral("40063813339310"), {}},
        {QString(), {}},                                       // no code, though a product has none
        {QStringLiteral("0042"), {}},                          // only an inactive product holds it
    };
    for (const Case& c : cases) {
        const ProductModel* found = catalog.productForBarcode(c.code);
        EXPECT_EQ(found ? found->id : QString(), c.id) << c.code.toStdString();
    }
    EXPECT_EQ(PosCatalog().productForBarcode(QStringLiteral("4006381333931")), nullptr);
}

// A large table: every code leads back to its product, and a code held twice to the first holder.
TEST(PosCatalogTest, EveryCodeOfALargeCatalogLeadsToItsFirstProduct)
{
    std::vector<ProductModel> products;
    for (int i = 0; i < 30000; ++i)
        products.push_back(catalogProduct(i, QString::number(2900000000000LL + (i % 20000) * 7), i % 47 != 0));
    const PosCatalog catalog(products);
    for (int i = 0; i < 30000; ++i) {
        const QString code = products[std::size_t(i)].barcode;
        const int first = i % 20000;
        // The first holder when it is active, else the second one (20,000 further on).
        const int second = first + 20000;
        const int expected = first % 47 != 0 ? first : second < 30000 && second % 47 != 0 ? second : -1;
        const ProductModel* found = catalog.productForBarcode(code);
        ASSERT_EQ(found ? found->id.toInt() : -1, expected) << i;
    }
}

TEST(PosCatalogTest, RowsAreTheActiveMatchesOfTheCategoryInCatalogOrder)
{
    const PosCatalog catalog({catalogProduct(1, QStringLiteral("111"), true, QStringLiteral("7")),
                              catalogProduct(2, QStringLiteral("112"), false, QStringLiteral("7")),
                              catalogProduct(3, QStringLiteral("113"), true, QStringLiteral("8")),
                              catalogProduct(4, QStringLiteral("211"), true)});
    EXPECT_EQ(catalog.rows(QString(), std::nullopt), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(catalog.rows(QStringLiteral("11"), std::nullopt), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(catalog.rows(QStringLiteral("11"), QStringLiteral("7")), (std::vector<int>{0}));
    EXPECT_EQ(catalog.rows(QString(), QStringLiteral("9")), std::vector<int>{});
    EXPECT_EQ(catalog.products().size(), 4u);
    EXPECT_EQ(catalog.sharedProducts().get(), &catalog.products());
}

// Letting go beside the event loop frees the products only when no one else holds them.
TEST(PosCatalogTest, LettingGoFreesTheProductsOnlyWithTheLastReference)
{
    auto products = std::make_shared<const std::vector<ProductModel>>(
        std::vector<ProductModel>{catalogProduct(1, QStringLiteral("111")), catalogProduct(2, QStringLiteral("112"))});
    const std::weak_ptr<const std::vector<ProductModel>> watched = products;
    std::shared_ptr<const std::vector<ProductModel>> shown = products;
    blockingWait(PosCatalog::letGo(std::move(products)));
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(shown->at(1).barcode, QStringLiteral("112"));
    blockingWait(PosCatalog::letGo(std::move(shown)));
    EXPECT_TRUE(watched.expired());
    blockingWait(PosCatalog::letGo(nullptr));
}
