#include "features/pos/CatalogSearchIndex.h"

#include <gtest/gtest.h>

#include <memory>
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

std::shared_ptr<const std::vector<ProductModel>> shared(std::vector<ProductModel> products)
{
    return std::make_shared<const std::vector<ProductModel>>(std::move(products));
}

// Names mixing cases, accents (kept apart from their plain letters), letters whose lower case is longer
// (İ), non-Latin scripts and characters outside the BMP; some SKUs and barcodes empty.
std::vector<ProductModel> variedSearchCatalog(int count = 1500)
{
    const QStringList fragments = {QStringLiteral("Crème"),   QStringLiteral("CREME"),  QStringLiteral("brûlée"),
                                   QStringLiteral("Jalapeño"), QStringLiteral("MÜSLI"), QStringLiteral("muesli"),
                                   QStringLiteral("İstanbul"), QStringLiteral("straße"), QStringLiteral("ΣΟΦΙΑ"),
                                   QStringLiteral("чай"),     QStringLiteral("緑茶"),    QStringLiteral("🍋 Lemon"),
                                   QStringLiteral("Tea"),     QStringLiteral("tEa-bag"), QStringLiteral("1kg"),
                                   QStringLiteral("Oat Milk"), QStringLiteral("ok"),     QStringLiteral("  ")};
    std::mt19937 random(63);
    std::vector<ProductModel> products;
    for (int i = 0; i < count; ++i) {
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
// Then every text again on an index that has kept nothing, as when it is pasted or edited in the middle:
// one or two characters (read from the lists of the runs they begin), three (one run's list), longer ones
// (lists intersected, then compared), texts past a byte (only wide products can hold them) and texts
// that end where a field does.
TEST(CatalogSearchIndexTest, AnswersWhatTheNaiveSearchAnswers)
{
    const auto catalog = shared(variedSearchCatalog());
    const std::vector<ProductModel>& products = *catalog;
    CatalogSearchIndex index;
    index.rebuild(catalog);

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
            << QString(QChar(0xD83C)) << QStringLiteral("ok") << QStringLiteral("o")
            // One or two characters: punctuation, a space inside, a letter past a byte, half of a pair.
            << QStringLiteral("-") << QStringLiteral("a b") << QStringLiteral("é") << QStringLiteral("ч")
            << QStringLiteral("🍋") << QStringLiteral("e ") << QStringLiteral(" m") << QStringLiteral("ea")
            << QStringLiteral("çx") << QStringLiteral("1k")
            // Ends of fields (the pad of the last run), runs met in every product, repeated runs.
            << QStringLiteral("kg") << QStringLiteral("g") << QStringLiteral("mon") << QStringLiteral("sk-")
            << QStringLiteral("4000") << QStringLiteral("000") << QStringLiteral("0000") << QStringLiteral("eaea")
            << QStringLiteral("tea tea") << QStringLiteral("le🍋") << QStringLiteral("чай чай")
            << QStringLiteral("lk ok") << QStringLiteral("oat milk 1kg") << QStringLiteral("ée");

    for (const QString& q : queries)
        ASSERT_EQ(index.matches(q), naiveCatalogSearch(products, q)) << q.toStdString();
    for (const QString& q : queries)
        ASSERT_EQ(CatalogSearchIndex(catalog).matches(q), naiveCatalogSearch(products, q)) << q.toStdString();
}

// A catalog of tens of thousands of products has its runs listed on several threads, each thread the lists of
// its share of the runs: the answers must still be the naive search's, for runs of every share.
TEST(CatalogSearchIndexTest, ALargeCatalogListedOnSeveralThreadsAnswersAsTheNaiveSearch)
{
    const auto catalog = shared(variedSearchCatalog(20000));
    const CatalogSearchIndex index(catalog);
    for (const QString& q : {QStringLiteral("e"), QStringLiteral("cr"), QStringLiteral("crè"), QStringLiteral("sk-1"),
                             QStringLiteral("40000"), QStringLiteral("1kg"), QStringLiteral("tea-bag"),
                             QStringLiteral("σοφ"), QStringLiteral("🍋 l"), QStringLiteral("k 1"), QStringLiteral("ok"),
                             QStringLiteral("muesli"), QStringLiteral("i̇s"), QStringLiteral("lk"), QStringLiteral("999")})
        ASSERT_EQ(index.matches(q), naiveCatalogSearch(*catalog, q)) << q.toStdString();
}

// Products whose texts fit in a byte per character are lower-cased as they are compared, the others kept
// lower-cased: every character of a byte, in either case, beside ones past it, finds what the naive search
// finds, in a text of one, two, three and more characters (the last compared with the products' texts).
TEST(CatalogSearchIndexTest, EveryCharacterOfAByteLowerCasesAsTheNaiveSearchDoes)
{
    std::vector<ProductModel> list;
    QStringList queries;
    for (char16_t c = 0x20; c <= 0xff; ++c) {
        const QString one(QChar{c});
        ProductModel p;
        p.name = QStringLiteral("x") + one + QStringLiteral("Yzw");
        p.sku = one + one.toUpper();
        if (c % 5 == 0)
            p.barcode = one + QStringLiteral("\u0130"); // past a byte: this product is kept lower-cased
        list.push_back(std::move(p));
        for (const QString& q : {one, one.toUpper(), QStringLiteral("x") + one, QStringLiteral("X") + one.toUpper() + QStringLiteral("y"),
                                 one + QStringLiteral("yZ"), one + one.toUpper(), one.toUpper() + QStringLiteral("YZW"),
                                 QStringLiteral("x") + one.toUpper() + QStringLiteral("yz")})
            queries << q;
    }
    // Past a byte, yet lower-cased into one: the Kelvin sign, the capital Y with diaeresis.
    for (const char16_t c : {char16_t(0x212a), char16_t(0x178)}) {
        ProductModel p;
        p.name = QStringLiteral("ab") + QChar{c} + QStringLiteral("cd");
        list.push_back(std::move(p));
        queries << QStringLiteral("ab") + QChar{c}.toLower() << QStringLiteral("B") + QChar{c} + QStringLiteral("c");
    }
    const auto catalog = shared(std::move(list));
    for (const QString& q : queries) {
        ASSERT_EQ(CatalogSearchIndex(catalog).matches(q), naiveCatalogSearch(*catalog, q))
            << q.toStdString() << " U+" << QString::number(q.front().unicode(), 16).toStdString();
    }
}

// A text all of whose runs every product holds, among thousands: the lists say nothing, the texts decide.
TEST(CatalogSearchIndexTest, RunsHeldByEveryProductStillNeedTheTextInOrder)
{
    std::vector<ProductModel> products;
    for (int i = 0; i < 3000; ++i) {
        ProductModel p;
        p.name = i % 2 ? QStringLiteral("Abc Bcd") : QStringLiteral("Abcd");
        p.sku = QStringLiteral("SKU-%1").arg(i);
        products.push_back(std::move(p));
    }
    const CatalogSearchIndex index(shared(products));
    for (const QString& q : {QStringLiteral("abcd"), QStringLiteral("sku-1"), QStringLiteral("bc b"), QStringLiteral("sku-2999")})
        EXPECT_EQ(index.matches(q), naiveCatalogSearch(products, q)) << q.toStdString();
    EXPECT_EQ(index.matches(QStringLiteral("abcd")).size(), 1500u);
    EXPECT_EQ(CatalogSearchIndex().matches(QStringLiteral("abc")), std::vector<int>{});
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
    index.rebuild(shared({tea, milk}));
    EXPECT_EQ(index.matches(QStringLiteral("tea")), std::vector<int>{0});
    // A match never runs from one field into the next, nor from one product into the next.
    EXPECT_TRUE(index.matches(QStringLiteral("tea\nabc")).empty());
    EXPECT_TRUE(index.matches(QStringLiteral("-1oat")).empty());

    index.rebuild(shared({milk, tea}));
    EXPECT_EQ(index.matches(QStringLiteral("tea")), std::vector<int>{1});
    EXPECT_EQ(index.matches(QStringLiteral("te")), std::vector<int>{1});
}
