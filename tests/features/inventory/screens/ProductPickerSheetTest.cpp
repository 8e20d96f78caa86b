/*
 * Opens the product picker over an empty page and checks what it lists, how search and category
 * chips narrow that, and what it hands back. A test first prepares the catalog, as a fixed answer,
 * the demo tenant's own or a stopped server, and then opens the sheet, which loads on opening. The
 * pick runs as a detached coroutine that writes its result to a member of the fixture, so a test
 * can operate the sheet meanwhile and read the choice afterwards. A derived fixture adds a
 * signed-in company, for the currency in the rows.
 */
#include "support/CatalogScreenFixture.h"

#include "core/storage/SessionCache.h"
#include "core/utils/Detached.h"
#include "features/auth/AuthProvider.h"
#include "features/auth/AuthRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/inventory/screens/ProductPickerSheet.h"

#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using testserver::ServerReply;

class ProductPickerSheetTest : public CatalogScreenFixture {
protected:
    // Replaces the server's answer for the catalog, so call it before openPicker(). The body must
    // be valid JSON.
    void answerCatalog(std::string_view body) { server.posRoute("GET", "/inventory", ServerReply::json(json::parse(body))); }

    // Starts the pick without waiting for its end, then returns the open sheet once it has had
    // time to load, or null if none appeared. The outcome of the load wait is not checked, so the
    // tests judge by what the sheet shows.
    ProductPickerSheet* openPicker(bool spare, std::optional<QString> title = std::nullopt)
    {
        // The lambda captures nothing and takes what it needs as parameters: those live in the
        // coroutine's frame, while the lambda itself is gone when this method returns. The result
        // goes through a pointer to a member, which outlives the call.
        auto task = [](QWidget* context, std::unique_ptr<InventoryRepository> repo, bool spare, std::optional<QString> title,
                       std::optional<ProductModel>* out) -> QCoro::Task<void> {
            *out = co_await ProductPickerSheet::pick(context, std::move(repo), spare, title);
        };
        auto repo = std::make_unique<InventoryRepository>(*api, *store);
        startDetached(task(nav, std::move(repo), spare, title, &chosen), "test picker");
        auto* sheet = waitFor<ProductPickerSheet>(QStringLiteral("productPickerSheet"));
        if (sheet) {
            QSignalSpy loaded(sheet, &ProductPickerSheet::loaded);
            loaded.wait(5000);
            QTest::qWait(1);
        }
        return sheet;
    }

    static QStringList names(const std::vector<ProductModel>& products)
    {
        QStringList out;
        for (const ProductModel& p : products)
            out << p.name;
        return out;
    }

    // Stays empty until the pick ends with a product, and also when the sheet is dismissed.
    std::optional<ProductModel> chosen;
};

TEST_F(ProductPickerSheetTest, SparePartModeLeavesOutServicesAndSaysSo)
{
    show(new QWidget);
    // Haircut has a duration and a salon category, Labour has the unit "service", and Kit belongs
    // to "Spare parts". Brake pad alone counts as a part.
    answerCatalog(R"({"products": [
        {"id": 1, "name": "Brake pad", "sku": "BP-1", "barcode": "555", "category_id": "1", "category_name": "Parts", "sale_price": 12.5, "current_stock": 2.6},
        {"id": 2, "name": "Haircut", "category_id": "2", "category_name": "Hair", "duration_minutes": 30},
        {"id": 3, "name": "Labour", "unit": "service", "category_id": "1", "category_name": "Parts"},
        {"id": 4, "name": "Kit", "category_id": "3", "category_name": "Spare parts"}],
      "categories": [{"id": "1", "name": "Parts"}, {"id": "2", "name": "Hair", "type": "salon"},
                     {"id": "3", "name": "Spare parts"}]})");
    auto* sheet = openPicker(true);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(find<QLabel>(QStringLiteral("productPickerTitle"))->text(), QStringLiteral("Select Spare Part"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("productPickerSearch"))->placeholderText(),
              QStringLiteral("Search spare parts, SKU, or barcode"));
    EXPECT_EQ(names(sheet->shownProducts()), QStringList({"Brake pad"}));
    ASSERT_EQ(sheet->shownCategories().size(), 1u); // "Hair" (salon) and "Spare parts" ("spa") are left out
    EXPECT_TRUE(find(QStringLiteral("productPickerChip_1")));

    // Search covers name, SKU, barcode and category name; services stay out whatever the text.
    for (const char* text : {"brake", "bp-1", "555", "par", "  "}) {
        type(QStringLiteral("productPickerSearch"), QLatin1String(text));
        EXPECT_EQ(names(sheet->shownProducts()), QStringList({"Brake pad"})) << text;
    }
    type(QStringLiteral("productPickerSearch"), QStringLiteral("labour"));
    EXPECT_TRUE(sheet->shownProducts().empty());
    auto* empty = find<QLabel>(QStringLiteral("productPickerEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), QStringLiteral("No spare parts found. Salon services and non-part items are excluded."));

    // A tap on a row closes the sheet with that product.
    find<QLineEdit>(QStringLiteral("productPickerSearch"))->clear();
    auto* list = find<QListView>(QStringLiteral("productPickerList"));
    ASSERT_TRUE(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(eventually([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen->id, QStringLiteral("1"));
}

// Signed in to a company that counts in euros.
class ProductPickerSheetEuroTest : public ProductPickerSheetTest {
protected:
    // The fixture owns the provider and its helpers and passes on just a raw pointer.
    void addProviders(AppProviders::Given& given) override
    {
        sessions = std::make_unique<SessionCache>(*prefs);
        authRepository = std::make_unique<AuthRepository>(*api);
        auth = std::make_unique<AuthProvider>(*api, *authRepository, *secure, *sessions);
        given.auth = auth.get();
    }

    // Declared in this order so that auth, which is built on the other two, is destroyed first.
    std::unique_ptr<SessionCache> sessions;
    std::unique_ptr<AuthRepository> authRepository;
    std::unique_ptr<AuthProvider> auth;
};

TEST_F(ProductPickerSheetEuroTest, ARowShowsItsPriceInTheCompanysCurrency)
{
    // Set before signing in, so that the session starts with the euro sign.
    demo->company()["currency_symbol"] = "€";
    ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
    show(new QWidget);
    answerCatalog(R"({"products": [{"id": 1, "name": "Brake pad", "category_id": "1", "category_name": "Parts",
                                    "sale_price": 1234.5, "current_stock": 2.6}]})");
    auto* sheet = openPicker(false);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->shownProducts().size(), 1u);
    // The price gets grouping and two decimals, and the stock of 2.6 is rounded to 3.
    EXPECT_EQ(sheet->rowSubtitle(0), QStringLiteral("€1,234.50 · Stock 3 · Parts"));
}

TEST_F(ProductPickerSheetTest, ProductModeChipsAndDismissal)
{
    show(new QWidget);
    // No prepared answer here: the sheet lists the demo tenant's own 8 products.
    auto* sheet = openPicker(false, QStringLiteral("Select Product"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->shownProducts().size(), 8u);
    click(find(QStringLiteral("productPickerChip_2")));
    EXPECT_EQ(names(sheet->shownProducts()), QStringList({"Oat Milk 1L", "Chocolate Bar", "Orange Juice 1L"}));
    click(find(QStringLiteral("productPickerChip_2"))); // choosing it again clears the selection
    EXPECT_EQ(sheet->shownProducts().size(), 8u);
    type(QStringLiteral("productPickerSearch"), QStringLiteral("bakery")); // part of a category name
    EXPECT_EQ(names(sheet->shownProducts()), QStringList({"Oat Milk 1L", "Chocolate Bar", "Orange Juice 1L"}));

    QTest::keyClick(find(QStringLiteral("productPickerSearch")), Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productPickerSheet")); }));
    // Gives the detached pick time to finish, so that an empty choice really means that dismissal
    // chose nothing.
    QTest::qWait(20);
    EXPECT_FALSE(chosen);
}

TEST_F(ProductPickerSheetTest, AFailedLoadOffersARetry)
{
    show(new QWidget);
    takeServerDown();
    auto* sheet = openPicker(false);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(find(QStringLiteral("productPickerError")));
    // The server is still down, so the retry can succeed only through this cached list; its single
    // product shows where the rows came from.
    seed(productBucket(), R"([{"id": "9", "name": "Cached Tea"}])");
    click(find<QPushButton>(QStringLiteral("errorViewRetry")));
    ASSERT_TRUE(eventually([&] { return sheet->shownProducts().size() == 1; }));
}

} // namespace
