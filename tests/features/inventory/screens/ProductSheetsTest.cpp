// The product editor, the stock adjustment and the import, each opened on its own against the demo tenant.
#include "support/CatalogScreenFixture.h"

#include "core/utils/Detached.h"
#include "core/widgets/FakeBarcodeScanner.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/FormField.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/screens/AdjustStockSheet.h"
#include "features/inventory/screens/BulkImportScreen.h"
#include "features/inventory/screens/ProductFormSheet.h"
#include "features/inventory/widgets/ProductImagePreview.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "support/ScriptedDevices.h"
#include "support/Screenshots.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include "core/widgets/AdaptiveSheetHost.h"
#include <QPushButton>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Loads a catalog once per test and opens sheets directly over an empty page, without going
// through the product list.
class ProductSheetsTest : public CatalogScreenFixture {
protected:
    // The base comes first, as it sets up the api and store used here. The catalog is loaded to
    // the end because tests read products by index straight away, and the empty page gives the
    // sheets something to open over.
    void SetUp() override
    {
        CatalogScreenFixture::SetUp();
        provider = std::make_unique<InventoryProvider>(std::make_unique<InventoryRepository>(*api, *store));
        run(provider->loadCatalog());
        show(new QWidget);
    }

    // Shows a sheet whose constructor takes the provider followed by args, and returns it once it
    // is visible. The coroutine showing it runs detached, as it ends only when the sheet closes.
    template <typename Sheet, typename... Args>
    Sheet* open(Args... args)
    {
        QPointer<InventoryProvider> p(provider.get());
        // Captures by value, since the builder may run after this method has returned and its
        // parameters are gone.
        AdaptiveSheetBuilder builder = [=](QWidget*) -> QWidget* { return new Sheet(p, args...); };
        auto task = [](QWidget* context, AdaptiveSheetBuilder b) -> QCoro::Task<void> { co_await showAdaptiveSheet(context, std::move(b)); };
        startDetached(task(nav, std::move(builder)), "test sheet");
        // The object name is derived from the class name by lowering its first letter:
        // AdjustStockSheet is looked up as "adjustStockSheet". A sheet whose object name does not
        // follow this pattern would not be found.
        return waitFor<Sheet>(QString::fromLatin1(Sheet::staticMetaObject.className()).replace(0, 1, QString::fromLatin1(Sheet::staticMetaObject.className()).left(1).toLower()));
    }

    // Changes a copy, so the provider's product keeps its own rate for the other cases.
    ProductModel productWithTax(double rate)
    {
        ProductModel p = provider->products()[0];
        p.taxRate = rate;
        return p;
    }

    std::unique_ptr<InventoryProvider> provider;
};

TEST_F(ProductSheetsTest, TaxRulePreselectionAndLabels)
{
    // Replaces the demo's rules before a sheet opens and asks for them. The default is
    // deliberately third, so a form that simply took the first rule would fail.
    server.posRoute("GET", "/taxes", ServerReply::json(json::parse(std::string_view(R"({"taxes": [
        {"id": 1, "name": "GST 5", "rate": 5}, {"id": 2, "name": "Half", "rate": 12.5},
        {"id": 3, "name": "GST 18", "rate": 18, "is_default": true}, {"id": 4, "name": "Sales Tax", "rate": 8.875}]})"))));
    // A new product gets the default rule and an existing one the rule with its rate. A rate
    // without a rule, such as 7.5, becomes "Custom %" and shows the rate field. The field's text
    // has at least two decimals, 18 giving "18.00", but keeps a third where the rate has one, as
    // in 8.875.
    const struct {
        std::optional<double> productRate; // none: a new product
        QString chosen;
        QString rateText;
        bool rateShown;
    } cases[] = {
        {std::nullopt, QStringLiteral("GST 18 (18%)"), QStringLiteral("18.00"), false},
        {18.0, QStringLiteral("GST 18 (18%)"), QStringLiteral("18.00"), false},
        {12.5, QStringLiteral("Half (12.5%)"), QStringLiteral("12.50"), false},
        // The rule's rate as the tenant set it, in the label and in what the product is saved with.
        {8.875, QStringLiteral("Sales Tax (8.875%)"), QStringLiteral("8.875"), false},
        {7.5, QStringLiteral("Custom %"), QStringLiteral("7.50"), true},
    };
    for (const auto& c : cases) {
        std::optional<ProductModel> product;
        if (c.productRate)
            product = productWithTax(*c.productRate);
        auto* sheet = open<ProductFormSheet>(product);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(eventually([&] { return sheet->taxRules().size() == 4; }));
        auto* combo = find<QComboBox>(QStringLiteral("productTaxRule"));
        EXPECT_EQ(combo->currentText(), c.chosen);
        // The four rules and the "Custom %" entry.
        EXPECT_EQ(combo->count(), 5);
        // The rate field exists in either case and is merely hidden while a rule is chosen: find()
        // does not return it then, whereas findChild() does, so its text can still be read.
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("productTaxRateInput")) != nullptr, c.rateShown);
        EXPECT_EQ(sheet->findChild<QLineEdit*>(QStringLiteral("productTaxRateInput"))->text(), c.rateText);
        AdaptiveSheetHost::close(sheet);
        // The next case looks for a sheet of the same name and could pick up this one if it were
        // still open.
        ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    }
}

TEST_F(ProductSheetsTest, ValidationAutoGenerateAndWhatANewProductSends)
{
    auto* sheet = open<ProductFormSheet>(std::optional<ProductModel>());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(eventually([&] { return sheet->taxRules().size() == 2; }));
    // Nothing typed: both required fields refuse.
    click(find(QStringLiteral("productSubmit")));
    // Read right after the click, as validation answers at once without asking the server.
    EXPECT_EQ(sheet->findChild<FormField*>(QStringLiteral("productName"))->error(), QStringLiteral("Required"));
    // A negative price and one that is no number get the same message as an empty field.
    for (const char* price : {"-1", "abc"}) {
        type(QStringLiteral("productSalePriceInput"), QLatin1String(price));
        click(find(QStringLiteral("productSubmit")));
        EXPECT_EQ(sheet->findChild<FormField*>(QStringLiteral("productSalePrice"))->error(), QStringLiteral("Required")) << price;
    }
    // A barcode already typed is kept; only the SKU is generated.
    type(QStringLiteral("productBarcodeInput"), QStringLiteral("12345"));
    // A category shorter than three letters is filled up with X for the SKU, so "Q" becomes
    // "QXX-".
    type(QStringLiteral("productCategoryInput"), QStringLiteral("Q"));
    click(find(QStringLiteral("productAutoGenerate")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("productBarcodeInput"))->text(), QStringLiteral("12345"));
    const QString sku = find<QLineEdit>(QStringLiteral("productSkuInput"))->text();
    EXPECT_TRUE(sku.startsWith(QStringLiteral("QXX-"))) << sku.toStdString();
    click(find(QStringLiteral("productAutoGenerate")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("productSkuInput"))->text(), sku); // never replaced

    // The blanks around the name are there to be trimmed. The price 0 is accepted, unlike -1
    // above: the limit is zero itself.
    type(QStringLiteral("productNameInput"), QStringLiteral("  Ginger Shot "));
    type(QStringLiteral("productSalePriceInput"), QStringLiteral("0"));
    type(QStringLiteral("productCategoryInput"), QStringLiteral(""));
    // Removes the "Q" typed earlier, so the product goes out without a category of its own and is
    // filed under "General".
    find<QLineEdit>(QStringLiteral("productCategoryInput"))->clear();
    click(find(QStringLiteral("productSubmit")));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    const json::Object sent = server.requestsTo(QStringLiteral("/api/v1/pos/inventory/product")).back().jsonBody().as_object();
    EXPECT_EQ(json::readString(sent, "name"), QStringLiteral("Ginger Shot"));
    EXPECT_EQ(json::readString(sent, "category_name"), QStringLiteral("General"));
    EXPECT_EQ(sent.at("sale_price"), json::Value(0.0));
    EXPECT_EQ(sent.at("cost_price"), json::Value(0.0)); // empty: 0
    EXPECT_EQ(sent.at("current_stock"), json::Value(0.0));
    // An empty description is left out of a new product's request, whereas the empty numbers above
    // are sent as 0.
    EXPECT_FALSE(sent.contains("description"));
}

TEST_F(ProductSheetsTest, AnEditLeavesTheStockAloneAndUploadsAPickedPhoto)
{
    // The fourth product has id 4, which is why the upload address below contains a 4.
    ProductModel tea = provider->products()[3];
    auto* sheet = open<ProductFormSheet>(std::optional<ProductModel>(tea));
    ASSERT_TRUE(sheet);
    // When editing, a note takes the place of the initial stock field.
    EXPECT_TRUE(find(QStringLiteral("productStockNote")));
    EXPECT_FALSE(find(QStringLiteral("productInitialStock")));

    // A real picture, encoded in memory, so the preview has something it can decode.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picker.next = PickedFile{QStringLiteral("tea.png"), png};
    click(find(QStringLiteral("productPickPhoto")));
    auto* preview = sheet->findChild<ProductImagePreview*>();
    ASSERT_TRUE(eventually([&] { return preview->showing() == u"photo"; }));
    EXPECT_TRUE(picker.lastExtensions.contains(QStringLiteral("png")));

    find<QLineEdit>(QStringLiteral("productBarcodeInput"))->clear(); // emptied: sent empty, so the server clears it
    click(find(QStringLiteral("productSubmit")));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    const json::Object sent = server.requestsTo(QStringLiteral("/api/v1/pos/inventory/product")).back().jsonBody().as_object();
    // With no stock in the request, saving an edit cannot overwrite the current count with the one
    // the form was opened with.
    EXPECT_FALSE(sent.contains("current_stock"));
    // The fallback "absent" tells a field that was sent empty from one that was not sent.
    EXPECT_EQ(json::readString(sent, "barcode", QStringLiteral("absent")), QString());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/inventory/product/4/image")).size(), 1u);
    EXPECT_EQ(json::readString(demo->products()[3].as_object(), "image_url"), QStringLiteral("/storage/products/4/tea.png"));
    EXPECT_EQ(json::readString(demo->products()[3].as_object(), "barcode"), QString());
}

// The photo row offers the camera as well as the gallery: a photo taken is the product's picture, uploaded
// after the save; a machine without a camera says so.
TEST_F(ProductSheetsTest, APhotoFromTheCameraIsUploadedWithTheProduct)
{
    FakeCamera camera;
    SduiDevices::setCamera(&camera);
    // The camera is a process-wide pointer to a local object. The guard is declared after the
    // camera and so runs before it is destroyed, also when an ASSERT returns early.
    const auto restore = qScopeGuard([] { SduiDevices::setCamera(nullptr); });
    ProductModel tea = provider->products()[3];
    auto* sheet = open<ProductFormSheet>(std::optional<ProductModel>(tea));
    ASSERT_TRUE(sheet);
    auto* preview = sheet->findChild<ProductImagePreview*>();

    // No photo stands for a cancelled capture. The capture count is waited for, since otherwise
    // the preview could be checked before the camera was asked at all.
    camera.photo.reset();
    click(find(QStringLiteral("productTakePhoto")));
    ASSERT_TRUE(eventually([&] { return camera.captures == 1; }));
    EXPECT_NE(preview->showing(), u"photo") << "a cancelled capture picks nothing";

    QImage photo(16, 12, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    camera.photo = photo;
    click(find(QStringLiteral("productTakePhoto")));
    ASSERT_TRUE(eventually([&] { return preview->showing() == u"photo"; }));
    click(find(QStringLiteral("productSubmit")));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    const auto uploads = server.requestsTo(QStringLiteral("/api/v1/pos/inventory/product/4/image"));
    ASSERT_EQ(uploads.size(), 1u);
    // A taken photo has no file name of its own, so the upload uses a fixed one.
    EXPECT_TRUE(uploads[0].body.contains("filename=\"camera.jpg\""));
}

TEST_F(ProductSheetsTest, GeneratedImageNeedsANameAndIsSavedWithTheProduct)
{
    auto* sheet = open<ProductFormSheet>(std::optional<ProductModel>());
    ASSERT_TRUE(sheet);
    auto* generate = waitFor<QPushButton>(QStringLiteral("productGenerateImage"));
    ASSERT_TRUE(generate);
    // Pressed without a name on purpose: the form asks for one instead of generating a picture.
    click(generate);
    ASSERT_TRUE(eventually([&] { return anySnackText() == QStringLiteral("Enter a product name first."); }));
    type(QStringLiteral("productNameInput"), QStringLiteral("Lemon Tart"));
    type(QStringLiteral("productSalePriceInput"), QStringLiteral("3"));
    click(generate);
    auto* preview = sheet->findChild<ProductImagePreview*>();
    // The preview reports a generated picture as "image" and a picked or taken one as "photo".
    ASSERT_TRUE(eventually([&] { return preview->showing() == u"image"; }));
    EXPECT_TRUE(find(QStringLiteral("productImageDiscard")));
    click(find(QStringLiteral("productSubmit")));
    ASSERT_TRUE(eventually([&] { return !find(QStringLiteral("productFormSheet")); }));
    // The generated picture travels inside the product as a data URL, unlike a picked photo, which
    // is uploaded to an address of its own.
    EXPECT_TRUE(json::readString(demo->products().back().as_object(), "image_url").startsWith(QStringLiteral("data:image/png")));

    // Not offered when the server says it is unavailable.
    demo->aiImageAvailable = false;
    auto* again = open<ProductFormSheet>(std::optional<ProductModel>());
    // The button is also missing while the form is still asking whether generation is available.
    // Waiting for that answer makes its absence below mean something.
    QSignalSpy settled(again, &ProductFormSheet::availabilitySettled);
    ASSERT_TRUE(settled.wait(3000));
    EXPECT_FALSE(find(QStringLiteral("productGenerateImage")));
}

TEST_F(ProductSheetsTest, ScannedCodeFillsTheBarcode)
{
    // The factory is static and shared by every product form, so it is put back at the end of the
    // test.
    ProductFormSheet::scannerFactory = [] { return new FakeBarcodeScanner; };
    auto* sheet = open<ProductFormSheet>(std::optional<ProductModel>());
    ASSERT_TRUE(sheet);
    type(QStringLiteral("productBarcodeInput"), QStringLiteral("111"));
    click(find(QStringLiteral("productScanBarcode")));
    auto* scanner = waitFor<BarcodeScannerScreen>(QStringLiteral("barcodeScannerScreen"));
    ASSERT_TRUE(scanner);
    // Reports a code directly, in place of a camera reading one.
    scanner->onDetected({QStringLiteral("4006381333931")});
    ASSERT_TRUE(eventually([&] { return find(QStringLiteral("productFormSheet")) != nullptr; }));
    // A scanned code replaces the typed "111", while automatic generation leaves a typed barcode
    // alone.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("productBarcodeInput"))->text(), QStringLiteral("4006381333931"));
    ProductFormSheet::scannerFactory = nullptr;
}

TEST_F(ProductSheetsTest, AdjustmentPreviewValidationAndAFailedSave)
{
    ProductModel p = provider->products()[0];
    // Set on a local copy so that the preview's numbers are known: 10 - 15 gives -5, which is
    // shown as it is and not cut off at 0.
    p.currentStock = 10;
    auto* sheet = open<AdjustStockSheet>(p);
    ASSERT_TRUE(sheet);
    click(find(QStringLiteral("adjustType_subtract")));
    type(QStringLiteral("adjustQuantityInput"), QStringLiteral("15"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("adjustPreview"))->text(), QStringLiteral("Current: 10 pcs → New: -5 pcs"));
    click(find(QStringLiteral("adjustType_add")));
    type(QStringLiteral("adjustQuantityInput"), QStringLiteral("2.5"));
    // 10 + 2.5 is 12.5, which the preview shows rounded as 13.
    EXPECT_EQ(find<QLabel>(QStringLiteral("adjustPreview"))->text(), QStringLiteral("Current: 10 pcs → New: 13 pcs"));
    click(find(QStringLiteral("adjustType_set")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("adjustQuantityLabel"))->text(), QStringLiteral("New stock count"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("adjustQuantityInput"))->text(), QStringLiteral("2.5")); // kept
    for (const char* bad : {"-3", "abc", ""}) {
        type(QStringLiteral("adjustQuantityInput"), QLatin1String(bad));
        if (QLatin1String(bad).isEmpty())
            find<QLineEdit>(QStringLiteral("adjustQuantityInput"))->clear();
        click(find(QStringLiteral("adjustSave")));
        EXPECT_EQ(sheet->findChild<FormField*>(QStringLiteral("adjustQuantity"))->error(),
                  QStringLiteral("Enter a valid quantity")) << bad;
    }
    // None of the refused quantities reached the server.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/api/v1/pos/inventory/adjust")).empty());

    // From here on the server refuses with a 409 and a message of its own, which the sheet is
    // expected to show.
    server.posRoute("POST", "/inventory/adjust", ServerReply::json(json::Object{{"message", "Stock is locked."}}, 409));
    // As a new stock count 0 is valid: it empties the shelf.
    type(QStringLiteral("adjustQuantityInput"), QStringLiteral("0"));
    click(find(QStringLiteral("adjustSave")));
    ASSERT_TRUE(eventually([&] { return anySnackText() == QStringLiteral("Stock is locked."); }));
    // After a failed save the sheet stays open, so the entry is not lost.
    EXPECT_TRUE(find(QStringLiteral("adjustStockSheet")));
    const json::Object sent = server.requestsTo(QStringLiteral("/api/v1/pos/inventory/adjust")).back().jsonBody().as_object();
    EXPECT_EQ(json::readString(sent, "type"), QStringLiteral("set"));
    // No reason was given, so the field is left out and not sent empty.
    EXPECT_FALSE(sent.contains("reason"));
}

// On a page that runs right to left the quantity's unit sits at the left end of the field, where the typed
// number starts: the digits begin after the unit instead of running under it; a page that turns back to left
// to right puts the unit back at the right end.
TEST_F(ProductSheetsTest, TheQuantitysUnitStaysClearOfItsDigitsRightToLeft)
{
    // The direction applies to the whole application and is set before the sheet is built. The
    // guard restores it for later tests even after an early return.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    ProductModel p = provider->products()[0];
    p.unit = QStringLiteral("pcs");
    auto* sheet = open<AdjustStockSheet>(p);
    ASSERT_TRUE(sheet);
    type(QStringLiteral("adjustQuantityInput"), QStringLiteral("123456"));
    auto* field = find<QLineEdit>(QStringLiteral("adjustQuantityInput"));
    auto* unit = sheet->findChild<QLabel*>(QStringLiteral("adjustQuantitySuffix"));
    ASSERT_TRUE(field && unit);
    // Where the digits are drawn: from the cursor before the first to the cursor after the last.
    const auto digits = [&] {
        // The cursor's rectangle tells where the text is really drawn, with alignment and margins
        // included. Smaller and larger x are sorted out because either end of the number may be
        // the left one.
        field->setCursorPosition(0);
        const QRect first = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        field->setCursorPosition(int(field->text().size()));
        const QRect last = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return std::pair(std::min(first.center().x(), last.center().x()), std::max(first.center().x(), last.center().x()));
    };
    for (const Qt::LayoutDirection page : {Qt::RightToLeft, Qt::LeftToRight}) {
        QApplication::setLayoutDirection(page);
        // Delivers the change of direction to the open sheet before anything is measured; the
        // second pass tests the turn back on the same sheet.
        QApplication::processEvents();
        const auto [from, to] = digits();
        const QRect shown = unit->geometry();
        // The digits must end before the unit begins or start after it ends. Digits from 40 to 90
        // beside a unit from 8 to 30 pass, as 40 is greater than 30.
        EXPECT_TRUE(to < shown.left() || from > shown.right())
            << "digits " << from << ".." << to << ", unit " << shown.left() << ".." << shown.right() << ", page " << page;
        // Staying clear is not enough: the unit also has to be in the left half from right to left
        // and in the other half otherwise.
        EXPECT_EQ(shown.center().x() < field->width() / 2, page == Qt::RightToLeft) << page;
        screenshots::save(sheet, QStringLiteral("adjust_stock_%1").arg(page == Qt::RightToLeft ? "rtl" : "ltr"));
    }
}

TEST_F(ProductSheetsTest, ImportSendsThePickedFileAndReportsTheCount)
{
    auto* page = new BulkImportScreen;
    nav->push(page);
    auto* submit = find<ProgressButton>(QStringLiteral("importSubmit"));
    EXPECT_FALSE(submit->isEnabled());
    // No file has been prepared yet, so this first choice counts as cancelled.
    click(find(QStringLiteral("importChooseFile")));
    EXPECT_EQ(picker.lastExtensions, QStringList({"csv", "txt"}));
    EXPECT_FALSE(page->pickedFile()); // cancelled
    // A header and one data row, hence the count of 1 reported below.
    picker.next = PickedFile{QStringLiteral("stock.csv"),
                             QByteArray("name,category,item_code,barcode,cost_price,sale_price,stock\nRye Bread,Bakery,,,1,3,5\n")};
    click(find(QStringLiteral("importChooseFile")));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("importChooseFile"))->text(), QStringLiteral("stock.csv"));
    picker.next.reset();
    click(find(QStringLiteral("importChooseFile")));
    EXPECT_EQ(page->pickedFile()->name, QStringLiteral("stock.csv")); // cancelling keeps the earlier file
    ASSERT_TRUE(submit->isEnabled());

    // Created before the click so that the page's closing cannot be missed.
    QSignalSpy popped(nav, &AppNavigator::pagePopped);
    click(submit);
    ASSERT_TRUE(popped.wait(5000));
    // The second argument of the signal is the page's result: true when something was imported,
    // false for a count of 0, as at the end of this test.
    EXPECT_EQ(popped[0][1].toBool(), true);
    EXPECT_EQ(anySnackText(), QStringLiteral("1 product(s) imported."));

    // A refusal shows in red and keeps the file; an answer without "imported" counts as 0.
    page = new BulkImportScreen;
    nav->push(page);
    picker.next = PickedFile{QStringLiteral("empty.txt"), QByteArray("x")};
    click(find(QStringLiteral("importChooseFile")));
    // Replaces the demo's import with a refusal; the page stays open and shows the server's
    // message.
    server.posRoute("POST", "/inventory/import", ServerReply::json(json::Object{{"message", "The file is empty."}}, 422));
    click(find(QStringLiteral("importSubmit")));
    auto* error = waitFor<QLabel>(QStringLiteral("importError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), QStringLiteral("The file is empty."));
    // The second attempt sends the same file without choosing it again, which works because the
    // refusal kept it.
    server.posRoute("POST", "/inventory/import", ServerReply::json(json::Object{{"success", true}}));
    // Drops the first page's entry, so that index 0 below is the closing of this page.
    popped.clear();
    click(find(QStringLiteral("importSubmit")));
    ASSERT_TRUE(popped.wait(5000));
    EXPECT_EQ(popped[0][1].toBool(), false);
    EXPECT_EQ(anySnackText(), QStringLiteral("0 product(s) imported."));
}

} // namespace
