// The catalog screens driven through their widgets against the demo tenant, end to end.
#include "support/CatalogScreenFixture.h"

#include "core/utils/Detached.h"

#include "features/catalog_admin/screens/CategoriesScreen.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/ProductIdentifiers.h"
#include "features/inventory/screens/AdjustStockSheet.h"
#include "features/inventory/screens/InventoryManagementScreen.h"
#include "features/inventory/screens/InventoryScreen.h"
#include "features/inventory/screens/ProductFormSheet.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTableView>

namespace {

// Lets a test compare both ends of an action: what the demo server holds and what the product
// table shows.
class InventoryHubFlowTest : public CatalogScreenFixture {
protected:
    // Returns a pointer into the server's own array, or null when no product has the name. Adding
    // or deleting products can invalidate it, so the tests call this again instead of keeping the
    // result.
    const json::Object* serverProduct(const QString& name)
    {
        for (const json::Value& v : demo->products())
            if (json::readString(v.as_object(), "name") == name)
                return &v.as_object();
        return nullptr;
    }

    // The table row of the product named `name`, or -1.
    static int rowOf(QTableView* table, const QString& name)
    {
        // Column 0 holds the name. Filters and reloads move rows, so look the row up again right
        // before using it.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == name)
                return r;
        return -1;
    }

    static void clickCell(QTableView* table, int row, int column)
    {
        // Scroll first: the rectangle of a cell out of view lies outside the viewport, and the
        // click would miss. The viewport receives an item view's mouse events, and visualRect() is
        // in its coordinates.
        table->scrollTo(table->model()->index(row, column));
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// One continuous flow in which later steps depend on earlier ones: the category's id names the
// chip used in filtering, and the generated barcode is what the search looks for.
TEST_F(InventoryHubFlowTest, CategoryThenProductWithGeneratedBarcodeAdjustedFoundAndDeleted)
{
    auto* hub = show(new InventoryManagementScreen);
    ASSERT_EQ(hub->tiles().size(), 5u);

    // A category, from the hub's Categories tile.
    click(find<QPushButton>(QStringLiteral("inventoryTileCategories")));
    // The new page is on top as soon as the click returns; its rows arrive later, hence the wait
    // below.
    auto* categories = qobject_cast<CategoriesScreen*>(nav->top());
    ASSERT_TRUE(categories);
    ASSERT_TRUE(eventually([&] { return categories->rows().size() == 3; }));
    click(waitFor(QStringLiteral("recordListAdd")));
    ASSERT_TRUE(waitFor(QStringLiteral("categoryForm")));
    type(QStringLiteral("categoryNameInput"), QStringLiteral("Spices"));
    // The swatch's object name carries the colour without its hash sign; the server gets it as
    // "#10b981".
    click(find(QStringLiteral("categorySwatch_10b981")));
    click(find(QStringLiteral("categoryFormSave")));
    ASSERT_TRUE(eventually([&] { return categories->rows().size() == 4; }));
    const json::Array& serverCategories = demo->syncRecords(QStringLiteral("categories"));
    ASSERT_EQ(serverCategories.size(), 4u);
    const json::Object& spices = serverCategories.back().as_object();
    EXPECT_EQ(json::readString(spices, "name"), QStringLiteral("Spices"));
    EXPECT_EQ(json::readString(spices, "color"), QStringLiteral("#10b981"));
    // Copied out now, because the category's chip on the product list is found by this id further
    // down.
    const QString spicesId = json::readString(spices, "id");
    nav->pop();

    // A product in it, with a generated EAN-13 and SKU.
    click(find<QPushButton>(QStringLiteral("inventoryTileProducts")));
    auto* screen = qobject_cast<InventoryScreen*>(nav->top());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }));
    ASSERT_TRUE(screen->showsTable());
    click(find(QStringLiteral("addProductButton")));
    auto* form = waitFor<ProductFormSheet>(QStringLiteral("productFormSheet"));
    ASSERT_TRUE(form);
    type(QStringLiteral("productNameInput"), QStringLiteral("Smoked Paprika"));
    type(QStringLiteral("productSalePriceInput"), QStringLiteral("4.20"));
    type(QStringLiteral("productInitialStockInput"), QStringLiteral("6"));
    type(QStringLiteral("productMinimumStockInput"), QStringLiteral("3"));
    // The SKU's prefix comes from this category: "Spices" gives "SPI-". It therefore has to be
    // typed before the generate button is pressed.
    type(QStringLiteral("productCategoryInput"), QStringLiteral("Spices"));
    click(find(QStringLiteral("productAutoGenerate")));
    const QString barcode = find<QLineEdit>(QStringLiteral("productBarcodeInput"))->text();
    ASSERT_EQ(barcode.size(), 13);
    EXPECT_TRUE(barcode.startsWith(QStringLiteral("890")));
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("productSkuInput"))->text().startsWith(QStringLiteral("SPI-")));
    // The tax rate checked below comes from the preselected rule, so the rules must be in before
    // the form is submitted.
    ASSERT_TRUE(eventually([&] { return form->taxRules().size() == 2; }));
    click(find(QStringLiteral("productSubmit")));
    // The server can hold the product before the sheet has closed, so the two are waited for
    // separately.
    ASSERT_TRUE(eventually([&] { return serverProduct(QStringLiteral("Smoked Paprika")) != nullptr; }));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    EXPECT_EQ(json::readString(*serverProduct(QStringLiteral("Smoked Paprika")), "barcode"), barcode);
    // A new product preselects the tenant's default rule, whose rate it gets as the tenant set it.
    EXPECT_EQ(json::readDouble(*serverProduct(QStringLiteral("Smoked Paprika")), "tax_rate"), 8.875);

    // Adjust its stock from the table's stock cell: 6 - 4 = 2, below the minimum of 3.
    auto* table = find<QTableView>(QStringLiteral("productsTable"));
    // The list takes up the new product some time after the sheet has closed, so the row is waited
    // for before it is clicked.
    ASSERT_TRUE(eventually([&] { return table && rowOf(table, QStringLiteral("Smoked Paprika")) >= 0; }));
    clickCell(table, rowOf(table, QStringLiteral("Smoked Paprika")), 2);
    auto* adjust = waitFor<AdjustStockSheet>(QStringLiteral("adjustStockSheet"));
    ASSERT_TRUE(adjust);
    click(find(QStringLiteral("adjustType_subtract")));
    type(QStringLiteral("adjustQuantityInput"), QStringLiteral("4"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("adjustPreview"))->text(), QStringLiteral("Current: 6 pcs → New: 2 pcs"));
    click(find(QStringLiteral("adjustSave")));
    // Dereferencing is fine here because the product was found on the server above and nothing has
    // deleted it since.
    ASSERT_TRUE(eventually([&] { return json::readDouble(*serverProduct(QStringLiteral("Smoked Paprika")), "current_stock") == 2.0; }));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("adjustStockSheet")); }));

    // Found by search (its barcode) and by the low-stock filter and its category chip.
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }));
    // The last six digits are enough, as the search matches part of a barcode. The filter works on
    // the loaded list, so the row count is read at once without waiting.
    type(QStringLiteral("inventorySearch"), barcode.right(6));
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("2 pcs"));
    find<QLineEdit>(QStringLiteral("inventorySearch"))->clear();
    // With 2 in stock and a minimum of 3 the product counts as low.
    screen->provider()->setFilterLowStock(true);
    EXPECT_TRUE(find(QStringLiteral("lowStockChip")));
    EXPECT_GE(rowOf(table, QStringLiteral("Smoked Paprika")), 0);
    // Both filters now apply together, and the new product is the only one in Spices.
    click(find(QStringLiteral("categoryChip_") + spicesId));
    ASSERT_EQ(table->model()->rowCount(), 1);
    // Clicking the chip switches its filter off and removes the chip. The category filter stays
    // until "All" is chosen; then the demo's 8 products and the new one make 9 rows.
    click(find(QStringLiteral("lowStockChip")));
    EXPECT_FALSE(find(QStringLiteral("lowStockChip")));
    click(find(QStringLiteral("categoryChipAll")));
    EXPECT_EQ(table->model()->rowCount(), 9);

    // Delete it from its menu.
    clickCell(table, rowOf(table, QStringLiteral("Smoked Paprika")), 4);
    ASSERT_TRUE(triggerMenu(QStringLiteral("productMenu"), QStringLiteral("Delete / Archive")));
    auto* confirm = waitFor<QDialog>(QStringLiteral("deleteConfirmation"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(find<QLabel>(QStringLiteral("deleteConfirmationTitle"))->text(), QStringLiteral("Delete Smoked Paprika?"));
    click(find(QStringLiteral("deleteConfirmationDelete")));
    ASSERT_TRUE(eventually([&] { return serverProduct(QStringLiteral("Smoked Paprika")) == nullptr; }));
    ASSERT_TRUE(eventually([&] { return anySnackText() == QStringLiteral("Product deleted successfully."); }));
    // The row count is checked along with the missing name, so a table that is empty during a
    // reload does not pass for a finished deletion.
    ASSERT_TRUE(eventually([&] { return rowOf(table, QStringLiteral("Smoked Paprika")) < 0 && table->model()->rowCount() == 8; }));
}

TEST_F(InventoryHubFlowTest, HubColumnsFollowTheWidthItHas)
{
    auto* hub = show(new InventoryManagementScreen);
    // The grid's parent is measured, as its width is the space the tiles can share out.
    QWidget* area = find(QStringLiteral("inventoryTileGrid"))->parentWidget();
    // The width the grid has decides, not the window's.
    for (const int width : {560, 640, 1100, 1300}) {
        window->resize(width, 900);
        // Lets the event loop run once, so that the resize has reached the layout before widths
        // are read.
        QTest::qWait(1);
        const int available = area->width();
        EXPECT_EQ(hub->columns(), available < 600 ? 2 : available < 1024 ? 3 : 5) << available;
    }
    // Five columns: the tiles fill one row, each 1.3 times as wide as high.
    const std::vector<QPushButton*>& tiles = hub->tiles();
    EXPECT_EQ(hub->columns(), 5);
    EXPECT_EQ(tiles[0]->y(), tiles[4]->y());
    // Sizes are whole pixels, so the ratio is rarely exact: a tile 200 wide would be 154 high,
    // which gives 1.299. The tolerance covers that rounding.
    EXPECT_NEAR(double(tiles[0]->width()) / tiles[0]->height(), 1.3, 0.02);
}

// Tries the limit from both sides, 1024 and 1023, on a screen that is already open, so the switch
// has to happen on resize and not just when the screen is built.
TEST_F(InventoryHubFlowTest, TableFrom1024AndTilesBelow)
{
    auto* screen = show(new InventoryScreen);
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }));
    window->resize(1024, 720);
    QTest::qWait(1);
    EXPECT_TRUE(screen->showsTable());
    window->resize(1023, 720);
    QTest::qWait(1);
    EXPECT_FALSE(screen->showsTable());
    EXPECT_TRUE(find<QListView>(QStringLiteral("productTiles")));
}

TEST_F(InventoryHubFlowTest, LowStockFilterFromTheRouteArgumentsOrTheConstructor)
{
    // One product below its minimum.
    json::Object& first = demo->products()[0].as_object();
    // Set before the screen opens, because the provider works on what it loads from the server.
    first["minimum_stock"] = 100;
    const QVariantMap args{{QStringLiteral("filter"), QStringLiteral("low_stock")}};
    EXPECT_EQ(InventoryScreen::filterOf(args), QStringLiteral("low_stock"));
    EXPECT_FALSE(InventoryScreen::filterOf(QVariant(QStringLiteral("low_stock")))); // not a map
    auto* screen = show(new InventoryScreen(InventoryScreen::filterOf(args)));
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }));
    EXPECT_TRUE(find(QStringLiteral("lowStockChip")));
    EXPECT_EQ(screen->provider()->filteredProducts().size(), 1u);
    // Removing the chip drops the filter that came through the constructor, and the demo's 8
    // products are back.
    click(find(QStringLiteral("lowStockChip")));
    EXPECT_EQ(screen->provider()->filteredProducts().size(), 8u);
}

TEST_F(InventoryHubFlowTest, OfflineDeleteCountsAsDoneAndTheCachedListLosesTheProduct)
{
    auto* screen = show(new InventoryScreen);
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }));
    // Goes down after the list has loaded, so there is a cached catalog for the delete to work on.
    takeServerDown();
    // A copy, since the provider's list changes while the delete runs.
    const ProductModel bagel = screen->provider()->products()[6];
    // Started detached because the coroutine waits for the confirmation that the next line clicks;
    // waiting for its end here would never get to that click.
    startDetached(screen->deleteProduct(bagel), "test");
    click(waitFor(QStringLiteral("deleteConfirmationDelete")));
    // Longer limits than elsewhere, as calls to the stopped server have to fail before the offline
    // path takes over.
    ASSERT_TRUE(eventually([&] { return anySnackText() == QStringLiteral("Product deleted successfully."); }, 8000));
    ASSERT_TRUE(eventually([&] { return screen->provider()->status() == CatalogStatus::loaded; }, 15000));
    EXPECT_EQ(screen->provider()->products().size(), 7u);
    // The delete is queued for the server: one entry in the outbox, while the cached list has gone
    // from 8 products to 7.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].op, QStringLiteral("delete"));
}

} // namespace
