#include "features/pos/CatalogSearchIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The search as the counter sale has always answered it: a product matches when its name, SKU or barcode
// contains the trimmed query, both lower-cased.
std::vector<int> naiveCatalogSearch(const std::vector<ProductModel>& products, const QString& query)
{
    const QString q = query.trimmed().toLower();
    std::vector<int> hits;
    for (int i = 0; i < int(products.size()); ++i) {
        const ProductModel& p = products[std::size_t(i)];
        if (q.isEmpty() || p.name.toLower().contains(q) || p.sku.toLower().contains(q) || p.barcode.toLower().contains(q))
            hits.push_back(i);
    }
    return hits;
}

// Names mixing cases, accents (kept apart from their plain letters), letters whose lower case is longer
// (İ), non-Latin scripts and characters outside the BMP; some SKUs and barcodes empty.
std::vector<ProductModel> variedSearchCatalog()
{
    const QStringList fragments = {QStringLiteral("Crème"),   QStringLiteral("CREME"),  QStringLiteral("brûlée"),
                                   QStringLiteral("Jalapeño"), QStringLiteral("MÜSLI"), QStringLiteral("muesli"),
                                   QStringLiteral("İstanbul"), QStringLiteral("straße"), QStringLiteral("ΣΟΦΙΑ"),
                                   QStringLiteral("чай"),     QStringLiteral("緑茶"),    QStringLiteral("🍋 Lemon"),
                                   QStringLiteral("Tea"),     QStringLiteral("tEa-bag"), QStringLiteral("1kg"),
                                   QStringLiteral("Oat Milk"), QStringLiteral("ok"),     QStringLiteral("  ")};
    std::mt19937 random(63);
    std::vector<ProductModel> products;
    for (int i = 0; i < 1500; ++i) {
        ProductModel p;
        p.id = QString::number(i + 1);
        const int words = 1 + int(random() % 3);
        for (int w = 0; w < words; ++w)
            p.name += (w ? QStringLiteral(" ") : QString()) + fragments[int(random() % fragments.size())];
        if (random() % 4 != 0)
            p.sku = QStringLiteral("Sk-%1").arg(random() % 100000);
        if (random() % 3 != 0)
            p.barcode = QString::number(4000000000000LL + qint64(random() % 1000000));
        products.push_back(std::move(p));
    }
    return products;
}

} // namespace

// Typing, deleting and retyping, as a cashier does: every answer (the kept ones included) is the naive one.
TEST(CatalogSearchIndexTest, AnswersWhatTheNaiveSearchAnswers)
{
    const std::vector<ProductModel> products = variedSearchCatalog();
    CatalogSearchIndex index;
    index.rebuild(products);

    QStringList queries;
    for (const QString& typed : {QStringLiteral("crème brû"), QStringLiteral("jalapeÑo"), QStringLiteral("sk-12"),
                                 QStringLiteral("40000001"), QStringLiteral("i̇stan"), QStringLiteral("STRASSE"),
                                 QStringLiteral("σοφ"), QStringLiteral("🍋 le"), QStringLiteral("tea-b")}) {
        for (qsizetype n = 1; n <= typed.size(); ++n)
            queries << typed.left(n);
        for (qsizetype n = typed.size() - 1; n >= 1; --n)
            queries << typed.left(n);
    }
    queries << QStringLiteral("e") << QStringLiteral("creme") << QStringLiteral("muesli") << QStringLiteral("müsli")
            << QStringLiteral("ß") << QStringLiteral("  OAT milk ") << QStringLiteral("緑") << QStringLiteral("k 1")
            << QString() << QStringLiteral("   ") << QStringLiteral("not in any product at all, not one")
            << QString(QChar(0xD83C)) << QStringLiteral("ok") << QStringLiteral("o");

    for (const QString& q : queries)
        ASSERT_EQ(index.matches(q), naiveCatalogSearch(products, q)) << q.toStdString();
}

TEST(CatalogSearchIndexTest, LinesAreSeparateAndANewCatalogForgetsKeptAnswers)
{
    ProductModel tea;
    tea.name = QStringLiteral("Green Tea");
    tea.sku = QStringLiteral("ABC-1");
    ProductModel milk;
    milk.name = QStringLiteral("Oat Milk");
    milk.barcode = QStringLiteral("4006381333931");

    CatalogSearchIndex index;
    index.rebuild({tea, milk});
    EXPECT_EQ(index.matches(QStringLiteral("tea")), std::vector<int>{0});
    // A match never runs from one field into the next, nor from one product into the next.
    EXPECT_TRUE(index.matches(QStringLiteral("tea\nabc")).empty());
    EXPECT_TRUE(index.matches(QStringLiteral("-1oat")).empty());

    index.rebuild({milk, tea});
    EXPECT_EQ(index.matches(QStringLiteral("tea")), std::vector<int>{1});
    EXPECT_EQ(index.matches(QStringLiteral("te")), std::vector<int>{1});
}
