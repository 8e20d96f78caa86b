/*
 * Builds the sheet that creates a product or, when given one, edits it, and saves through the
 * InventoryProvider it is handed. The constructor lays out and fills the fields, then starts two
 * requests, for image generation and for tax rules, whose answers complete the form later. photo_
 * and generatedImage_ hold pictures not saved yet: submit() sends a generated one with the
 * product, but uploads a photo afterwards, since the upload needs the saved id. The coroutines
 * guard the sheet with a QPointer, as it can be closed while they wait.
 */
#include "features/inventory/screens/ProductFormSheet.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/SduiDevices.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PercentText.h"
#include "core/utils/Rounding.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/CameraCapture.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DeleteConfirmation.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/FormField.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SheetFoot.h"
#include "core/widgets/SnackBar.h"
#include "features/inventory/InventoryProvider.h"
#include "features/inventory/ProductIdentifiers.h"
#include "features/inventory/screens/InventoryScreen.h"
#include "features/inventory/widgets/ProductImagePreview.h"
#include "features/taxes/TaxesRepository.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr char16_t kPhotoCamera = 0xe412;
constexpr char16_t kPhotoLibrary = 0xe413;
constexpr char16_t kAutoAwesome = 0xe65f;
constexpr char16_t kScanner = 0xf206;

// Puts two widgets side by side at equal width. The returned row has no parent yet, so the caller
// has to add it to a layout, which then owns it.
QHBoxLayout* pair(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}
} // namespace

// Empty unless something sets it, and scanBarcode() then hands the scanning page a null scanner.
std::function<BarcodeScanner*()> ProductFormSheet::scannerFactory;

// The mode decides which widgets exist: stock_ and minStock_ are created only for a new product,
// delete_ only for an existing one. They stay null otherwise, so code that uses them has to check
// first.
ProductFormSheet::ProductFormSheet(QPointer<InventoryProvider> provider, std::optional<ProductModel> product,
                                   QWidget* parent)
    : QWidget(parent), provider_(std::move(provider)), product_(std::move(product))
{
    setObjectName(QStringLiteral("productFormSheet"));
    const AppTheme theme = currentTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("productForm"));
    scroll->setWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* title = new PlainLabel(isEditing() ? QStringLiteral("Edit product") : QStringLiteral("New product"));
    title->setObjectName(QStringLiteral("productFormTitle"));
    title->setProperty("role", QStringLiteral("heading"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);

    preview_ = new ProductImagePreview;
    // Drops both unsaved pictures at once, so the preview falls back to the product's stored image
    // if it has one.
    connect(preview_, &ProductImagePreview::discardRequested, this, [this] {
        photo_.reset();
        generatedImage_.reset();
        refreshPreview();
    });
    column->addWidget(preview_, 0, Qt::AlignHCenter);

    auto* imageButtons = new QHBoxLayout;
    imageButtons->addStretch(1);
    auto* camera = new QPushButton(MaterialIcon::themed(kPhotoCamera, ThemeInk::primary, 18), QStringLiteral("Camera"));
    camera->setObjectName(QStringLiteral("productTakePhoto"));
    camera->setProperty("variant", QStringLiteral("text"));
    connect(camera, &QPushButton::clicked, this, [this] { startDetached(takePhoto(), "ProductFormSheet.takePhoto"); });
    imageButtons->addWidget(camera);
    auto* gallery = new QPushButton(MaterialIcon::themed(kPhotoLibrary, ThemeInk::primary, 18), QStringLiteral("Gallery"));
    gallery->setObjectName(QStringLiteral("productPickPhoto"));
    gallery->setProperty("variant", QStringLiteral("text"));
    connect(gallery, &QPushButton::clicked, this, [this] { startDetached(pickImage(), "ProductFormSheet.pickImage"); });
    imageButtons->addWidget(gallery);
    generate_ = new QPushButton(MaterialIcon::themed(kAutoAwesome, ThemeInk::primary, 18), QStringLiteral("Generate with AI"));
    generate_->setObjectName(QStringLiteral("productGenerateImage"));
    generate_->setProperty("variant", QStringLiteral("text"));
    // Hidden until loadAvailability() learns that the server offers image generation.
    generate_->hide();
    connect(generate_, &QPushButton::clicked, this, [this] { startDetached(generateAiImage(), "ProductFormSheet.generateAiImage"); });
    imageButtons->addWidget(generate_);
    imageButtons->addStretch(1);
    column->addLayout(imageButtons);

    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("productName"));
    column->addWidget(name_);
    description_ = new FormField(QStringLiteral("Description"), QStringLiteral("productDescription"), nullptr, 3);
    description_->setPlaceholder(QStringLiteral("Add product description for invoices, quotations, and online storefront…"));
    column->addWidget(description_);

    salePrice_ = new FormField(QStringLiteral("Sale price"), QStringLiteral("productSalePrice"));
    costPrice_ = new FormField(QStringLiteral("Cost price"), QStringLiteral("productCostPrice"));
    // The hint only steers on-screen keyboards. Other text can still be typed, and validate() and
    // submit() deal with it through number().
    for (FormField* f : {salePrice_, costPrice_})
        f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addLayout(pair(salePrice_, costPrice_));

    if (!isEditing()) {
        stock_ = new FormField(QStringLiteral("Initial stock"), QStringLiteral("productInitialStock"));
        minStock_ = new FormField(QStringLiteral("Minimum stock"), QStringLiteral("productMinimumStock"));
        column->addLayout(pair(stock_, minStock_));
    } else {
        auto* note = new PlainLabel(QStringLiteral("Current stock: ") + formatFixed(product_->currentStock, 0) + u' '
                                + product_->unit
                                + QStringLiteral(" — use \"Adjust stock\" from the product list to change it."));
        note->setObjectName(QStringLiteral("productStockNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
        column->addWidget(note);
    }

    barcode_ = new FormField(QStringLiteral("Barcode"), QStringLiteral("productBarcode"));
    auto* scan = new QToolButton(barcode_->lineEdit());
    scan->setObjectName(QStringLiteral("productScanBarcode"));
    scan->setToolTip(QStringLiteral("Scan barcode"));
    scan->setAutoRaise(true);
    scan->setCursor(Qt::PointingHandCursor);
    scan->setIcon(MaterialIcon::themed(kScanner, ThemeInk::secondaryText, 20));
    scan->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    {
        auto* inside = new QHBoxLayout(barcode_->lineEdit());
        inside->setContentsMargins(0, 0, 6, 0);
        inside->addStretch(1);
        inside->addWidget(scan);
        // Keeps typed text from running under the scan button, which sits inside the field at its
        // right end.
        barcode_->lineEdit()->setTextMargins(0, 0, 28, 0);
    }
    connect(scan, &QToolButton::clicked, this, [this] { startDetached(scanBarcode(), "ProductFormSheet.scanBarcode"); });
    sku_ = new FormField(QStringLiteral("SKU"), QStringLiteral("productSku"));
    column->addLayout(pair(barcode_, sku_));

    auto* autoGenerate = new QPushButton(MaterialIcon::themed(kAutoAwesome, ThemeInk::primary, 18),
                                         escapeMnemonic(QStringLiteral("Auto-generate barcode & SKU")));
    autoGenerate->setObjectName(QStringLiteral("productAutoGenerate"));
    autoGenerate->setProperty("variant", QStringLiteral("text"));
    connect(autoGenerate, &QPushButton::clicked, this, &ProductFormSheet::autoGenerateIdentifiers);
    column->addWidget(autoGenerate, 0, Qt::AlignLeft);

    unit_ = new FormField(QStringLiteral("Unit"), QStringLiteral("productUnit"));
    unit_->setPlaceholder(QStringLiteral("pcs"));
    auto* taxColumn = new QWidget;
    auto* taxLayout = new QVBoxLayout(taxColumn);
    taxLayout->setContentsMargins(0, 0, 0, 0);
    taxLayout->setSpacing(8);
    auto* taxLabel = new PlainLabel(QStringLiteral("Tax rule"));
    taxLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 500;").arg(theme.secondaryText().name()));
    taxLayout->addWidget(taxLabel);
    taxRule_ = new QComboBox;
    taxRule_->setObjectName(QStringLiteral("productTaxRule"));
    taxRule_->setAccessibleName(QStringLiteral("Tax rule"));
    // The only choice until loadTaxRules() has its answer, and the last one after that.
    taxRule_->addItem(QStringLiteral("Custom %"));
    // Keeps long rule names from widening the box and with it the whole row.
    taxRule_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    taxRule_->setMinimumContentsLength(8);
    // activated fires for choices the user makes, not for setCurrentIndex(), so loadTaxRules() has
    // to call the handler itself.
    connect(taxRule_, &QComboBox::activated, this, &ProductFormSheet::onTaxRuleChosen);
    taxLayout->addWidget(taxRule_);
    taxRate_ = new FormField(QStringLiteral("Tax rate %"), QStringLiteral("productTaxRate"));
    taxRate_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    taxLayout->addWidget(taxRate_);
    auto* unitRow = pair(unit_, taxColumn);
    // The tax column is the taller of the two, and grows or shrinks as its rate field comes and
    // goes; the unit field stays level with its top.
    unitRow->setAlignment(unit_, Qt::AlignTop);
    column->addLayout(unitRow);

    category_ = new FormField(QStringLiteral("Category"), QStringLiteral("productCategory"));
    brand_ = new FormField(QStringLiteral("Brand (optional)"), QStringLiteral("productBrand"));
    column->addLayout(pair(category_, brand_));

    submit_ = new ProgressButton(isEditing() ? QStringLiteral("Save changes") : QStringLiteral("Create product"));
    submit_->setDefault(true);
    submit_->setObjectName(QStringLiteral("productSubmit"));
    connect(submit_, &QPushButton::clicked, this, [this] { startDetached(submit(), "ProductFormSheet.submit"); });
    // The buttons below the scrolling form, in view however long it is.
    QVBoxLayout* foot = addSheetFoot(outer);
    foot->addWidget(submit_);
    if (isEditing()) {
        const QColor red = theme.colorScheme().error;
        delete_ = new QPushButton(MaterialIcon::icon(glyph::trash, red, 18), QStringLiteral("Delete / Archive Product"));
        delete_->setObjectName(QStringLiteral("productDelete"));
        delete_->setProperty("variant", QStringLiteral("outlined"));
        delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(red.name()));
        connect(delete_, &QPushButton::clicked, this, [this] { startDetached(confirmDelete(), "ProductFormSheet.confirmDelete"); });
        foot->addWidget(delete_);
    }
    column->addStretch(1);

    // Starting texts.
    if (product_) {
        const ProductModel& p = *product_;
        name_->setText(p.name);
        description_->setText(p.description.value_or(QString()));
        salePrice_->setText(formatFixed(p.salePrice, 2));
        costPrice_->setText(formatFixed(p.costPrice, 2));
        barcode_->setText(p.barcode);
        sku_->setText(p.sku);
        // A product stored without a unit shows the same default that submit() would fill in.
        unit_->setText(p.unit.isEmpty() ? QStringLiteral("pcs") : p.unit);
        category_->setText(p.categoryName);
        brand_->setText(p.brandName);
        // This text stays in force if no tax rule matches the product's rate, so an unusual rate
        // survives an edit.
        taxRate_->setText(percentFieldText(p.taxRate));
    } else {
        stock_->setText(QStringLiteral("0"));
        minStock_->setText(QStringLiteral("0"));
        unit_->setText(QStringLiteral("pcs"));
        taxRate_->setText(QStringLiteral("0"));
    }

    // Any change of the provider updates the buttons, so they also lock while it is busy with work
    // that was started elsewhere.
    if (provider_)
        connect(provider_, &InventoryProvider::changed, this, &ProductFormSheet::refreshBusy);
    refreshBusy();
    refreshPreview();
    // Started last because a coroutine runs up to its first wait at once, and because the tax
    // rules may overwrite the rate text set above.
    startDetached(loadAvailability(), "ProductFormSheet.loadAvailability");
    startDetached(loadTaxRules(), "ProductFormSheet.loadTaxRules");
}

ProductFormSheet::~ProductFormSheet() = default;

void ProductFormSheet::snack(const QString& text) { showSnackBar(this, text, std::nullopt, 4000); }

// Without a provider the form counts as idle, and submit() then returns without saving. The delete
// button exists only when editing.
void ProductFormSheet::refreshBusy()
{
    const bool busy = provider_ && provider_->busy();
    submit_->setBusy(busy);
    if (delete_)
        delete_->setEnabled(!busy);
}

// Works out the preview afresh from photo_, generatedImage_, the product and generating_. Call it
// after changing any of them, as nothing else updates the picture or the generate button.
void ProductFormSheet::refreshPreview()
{
    std::optional<QImage> photo;
    if (photo_)
        photo = QImage::fromData(photo_->bytes);
    std::optional<QString> address = generatedImage_;
    // The stored image is used only when nothing has been generated in this sheet.
    if (!address && product_)
        address = product_->imageUrl;
    AppProviders* providers = AppProviders::current();
    const QString base = providers && providers->api() ? providers->api()->baseUrl : QString();
    // A picked photo wins over a generated image, which wins over the stored one.
    preview_->display(photo, photo_ ? std::nullopt : address, base);
    // Only unsaved pictures can be discarded here; the stored one cannot.
    preview_->setDiscardable(photo_.has_value() || generatedImage_.has_value());
    preview_->setGenerating(generating_);
    generate_->setEnabled(!generating_);
}

// Asks the server whether image generation is offered and shows the button only on a clear yes.
QCoro::Task<void> ProductFormSheet::loadAvailability()
{
    QPointer<ProductFormSheet> self(this);
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    bool available = false;
    try {
        const json::Object answer = co_await providers->api()->get(QStringLiteral("/ai-image/availability"));
        const json::Value* v = answer.if_contains("available");
        // A missing key or a value that is not a boolean counts as no.
        available = v && v->is_bool() && v->get_bool();
    } catch (const ApiException&) {
        // No answer or a refusal: the option stays hidden.
    }
    if (!self)
        co_return;
    aiAvailable_ = available;
    generate_->setVisible(available);
    // Emitted after an answer and after an ApiException alike, since both settle the question.
    Q_EMIT availabilitySettled();
}

// Fills the tax box with the server's rules, with "Custom %" last, and preselects one. A failed
// request leaves the rule list empty, and the code below then offers "Custom %" alone.
QCoro::Task<void> ProductFormSheet::loadTaxRules()
{
    QPointer<ProductFormSheet> self(this);
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api()) {
        Q_EMIT taxRulesSettled();
        co_return;
    }
    std::vector<TaxRuleModel> rules;
    try {
        // Lives in the coroutine's frame, so it lasts until the fetch has finished.
        TaxesRepository repository(*providers->api(), providers->database());
        rules = co_await repository.fetchTaxes();
    } catch (const ApiException&) {
        // Only "Custom %" is offered; the rate can still be typed.
    }
    if (!self)
        co_return;
    int chosen = -1;
    // Stops at the first match. An edited product is matched by rate, with a small tolerance for
    // floating-point error: a rate of 18 against rules of 5, 18 and 18 picks index 1. A new
    // product gets the first rule marked as default.
    for (std::size_t i = 0; i < rules.size() && chosen < 0; ++i) {
        const bool match = product_ ? std::abs(rules[i].rate - product_->taxRate) < 0.001 : rules[i].isDefault;
        if (match)
            chosen = int(i);
    }
    // Stored in the order in which the box is filled, because selectedTaxRule() uses the box's
    // index to look up the rule.
    taxRules_ = std::move(rules);
    taxRule_->clear();
    for (const TaxRuleModel& rule : taxRules_)
        taxRule_->addItem(rule.name + QStringLiteral(" (") + percentText(rule.rate) + u')');
    taxRule_->addItem(QStringLiteral("Custom %"));
    // With no match the index equals the number of rules, which is the "Custom %" entry: after
    // three rules at 0 to 2 it is 3.
    taxRule_->setCurrentIndex(chosen >= 0 ? chosen : int(taxRules_.size()));
    // Called by hand since setting the index in code does not emit activated; it brings the rate
    // field in line with the selection.
    onTaxRuleChosen(taxRule_->currentIndex());
    Q_EMIT taxRulesSettled();
}

// Box rows and taxRules_ share their indexes. A row past the last rule is "Custom %" and gives
// nothing, as does -1 for an empty box.
std::optional<TaxRuleModel> ProductFormSheet::selectedTaxRule() const
{
    const int index = taxRule_->currentIndex();
    if (index < 0 || index >= int(taxRules_.size()))
        return std::nullopt;
    return taxRules_[std::size_t(index)];
}

// A rule writes its rate into the field before hiding it, so submit() reads taxRate_ in both
// cases. Going back to "Custom %" shows the field with the last rule's rate as a starting value.
// The index argument is not needed, as the box is read directly.
void ProductFormSheet::onTaxRuleChosen(int)
{
    if (const std::optional<TaxRuleModel> rule = selectedTaxRule()) {
        taxRate_->setText(percentFieldText(rule->rate));
        taxRate_->hide();
    } else {
        taxRate_->show();
    }
}

// Fills only fields that are blank, so typed or scanned values are kept. The SKU is made from the
// category text of this moment, and a later change of category does not alter it.
void ProductFormSheet::autoGenerateIdentifiers()
{
    if (barcode_->text().trimmed().isEmpty())
        barcode_->setText(ProductIdentifiers::generateBarcode());
    if (sku_->text().trimmed().isEmpty())
        sku_->setText(ProductIdentifiers::generateSku(category_->text()));
}

// Opens the scanning page and puts the code it returns into the barcode field, replacing what was
// there.
QCoro::Task<void> ProductFormSheet::scanBarcode()
{
    QPointer<ProductFormSheet> self(this);
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator)
        co_return;
    // The scanning page opens under the sheet's frame: the frame steps aside until it returns.
    AdaptiveSheetHost* host = AdaptiveSheetHost::of(this);
    // Guarded, because the frame may be destroyed while the scanning page is open.
    QPointer<QDialog> frame = host ? host->frame() : nullptr;
    if (frame)
        frame->hide();
    BarcodeScanner* scanner = scannerFactory ? scannerFactory() : nullptr;
    const QVariant code = co_await navigator->pushForResult(new BarcodeScannerScreen(scanner));
    // Comes before the check on the sheet, so a frame that still exists is shown again in either
    // case.
    if (frame)
        frame->show();
    if (!self)
        co_return;
    // Leaving the page without a code gives an empty text, and the barcode entered before is kept.
    if (const QString text = code.toString(); !text.isEmpty())
        barcode_->setText(text);
}

// Takes a picture file as the new photo. It is only held in memory here; the upload happens in
// submit().
QCoro::Task<void> ProductFormSheet::pickImage()
{
    QPointer<ProductFormSheet> self(this);
    const std::optional<PickedFile> file =
        co_await FilePicker::current().pickFile(QStringLiteral("Choose a product photo"), FilePicker::imageExtensions());
    // A closed sheet, a cancelled choice and an empty file all end without a message.
    if (!self || !file || file->bytes.isEmpty())
        co_return;
    // Decoded once as a test, so that a file the preview could not show never becomes the photo to
    // upload.
    if (QImage::fromData(file->bytes).isNull()) {
        snack(QStringLiteral("That file is not a picture the client can show."));
        co_return;
    }
    // A generated image may stay set beside the photo: the photo wins in the preview and in
    // submit().
    photo_ = file;
    refreshPreview();
}

// Takes a picture with the camera and turns it into the same form as a picked file, so preview and
// upload need no second path.
QCoro::Task<void> ProductFormSheet::takePhoto()
{
    QPointer<ProductFormSheet> self(this);
    std::optional<QImage> photo;
    try {
        // A failure arrives as an exception and its text is shown, whereas an empty result or a
        // null image ends quietly.
        photo = co_await SduiDevices::camera().capture(this);
    } catch (const std::exception& e) {
        if (self)
            snack(QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self || !photo || photo->isNull())
        co_return;
    // Uploaded as a picked file would be, at the quality a phone's picker gives.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!photo->save(&buffer, "JPG", 85)) {
        snack(QStringLiteral("The photo could not be kept."));
        co_return;
    }
    // The made-up name carries the extension of the format encoded above, and submit() passes it
    // on with the bytes.
    photo_ = PickedFile{QStringLiteral("camera.jpg"), bytes};
    refreshPreview();
}

// Asks the server for a picture made from the product's name and, if filled in, its category. The
// answer is an address, which is kept for submit() and shown in the preview.
QCoro::Task<void> ProductFormSheet::generateAiImage()
{
    QPointer<ProductFormSheet> self(this);
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        snack(QStringLiteral("Enter a product name first."));
        co_return;
    }
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    // Set before the request and cleared after success and ApiException alike. Meanwhile
    // refreshPreview() keeps the button disabled, so a second click cannot start another request.
    generating_ = true;
    refreshPreview();
    json::Object body;
    body["name"] = json::str(name);
    if (const QString category = category_->text().trimmed(); !category.isEmpty())
        body["category"] = json::str(category);
    const json::Value data(std::move(body));
    try {
        const json::Object answer = co_await providers->api()->post(QStringLiteral("/ai-image/generate"), data);
        const QString url = json::readString(answer, "image_url");
        // An answer without an address changes nothing, so the earlier picture stays.
        if (self && !url.isEmpty()) {
            generatedImage_ = url;
            // The photo has to go, because it would win over the generated image both in the
            // preview and on saving.
            photo_.reset();
        }
    } catch (const ApiException& e) {
        if (self)
            snack(e.message);
    }
    if (!self)
        co_return;
    generating_ = false;
    refreshPreview();
}

// Checks both fields before returning, so all errors show at once, and clears the message of a
// field that has been put right. A price of 0 passes, while an unreadable or negative one does
// not.
bool ProductFormSheet::validate()
{
    bool ok = true;
    if (name_->text().trimmed().isEmpty()) {
        name_->setError(QStringLiteral("Required"));
        ok = false;
    } else {
        name_->setError(std::nullopt);
    }
    const std::optional<double> price = salePrice_->number();
    if (!price || *price < 0) {
        salePrice_->setError(QStringLiteral("Required"));
        ok = false;
    } else {
        salePrice_->setError(std::nullopt);
    }
    return ok;
}

// Saves the form in one or two requests: the product first, then its photo under the id that came
// back. The sheet closes once the product is saved, and stays open with its texts if the save
// fails.
QCoro::Task<void> ProductFormSheet::submit()
{
    QPointer<ProductFormSheet> self(this);
    // validate() comes first, so field errors show even when nothing can be sent. The busy check
    // stops a second save while one is running.
    if (!validate() || !provider_ || provider_->busy())
        co_return;

    // No id tells the provider that there is no existing product to update.
    const std::optional<QString> id = product_ ? std::optional<QString>(product_->id) : std::nullopt;
    const QString name = name_->text().trimmed();
    const QString description = description_->text().trimmed();
    const QString barcode = barcode_->text().trimmed();
    const QString sku = sku_->text().trimmed();
    const QString brand = brand_->text().trimmed();
    // validate() has made sure of the sale price, but the cost price is not checked and becomes 0
    // when it cannot be read.
    const double salePrice = salePrice_->number().value_or(0.0);
    const double costPrice = costPrice_->number().value_or(0.0);
    // An edit leaves the stock to the stock adjustment: the count is not sent at all.
    const std::optional<double> stock =
        product_ ? std::nullopt : std::optional<double>(stock_->number().value_or(0.0));
    // The minimum has no field when editing, so the product's own value is sent back unchanged.
    const double minimum = product_ ? product_->minimumStock : minStock_->number().value_or(0.0);
    QString unit = unit_->text().trimmed();
    if (unit.isEmpty())
        unit = QStringLiteral("pcs");
    QString category = category_->text().trimmed();
    if (category.isEmpty())
        category = QStringLiteral("General");
    const double taxRate = taxRate_->number().value_or(0.0);
    // With a photo chosen no generated address is sent, as the upload below supplies the picture.
    const std::optional<QString> image = photo_ ? std::nullopt : generatedImage_;
    // Copied before the wait, so that discarding or changing the picture during the save does not
    // affect the upload.
    const std::optional<PickedFile> photo = photo_;

    QPointer<InventoryProvider> provider = provider_;
    const std::optional<QString> savedId = co_await provider->saveProduct(
        id, name, description, barcode, sku, salePrice, costPrice, stock, minimum, unit, category, brand, taxRate, image);
    if (!self)
        co_return;
    // Without an id there is nothing to attach a photo to, so this ends here with the provider's
    // message, if it has one.
    if (!savedId) {
        if (provider && provider->actionError())
            snack(*provider->actionError());
        co_return;
    }
    if (photo) {
        AppProviders* providers = AppProviders::current();
        try {
            InventoryRepository repository(*providers->api(), providers->database());
            co_await repository.uploadProductImage(*savedId, photo->bytes, photo->name);
            // The picture was attached after the product was saved, so the catalog is loaded again
            // to pick it up.
            if (provider)
                co_await provider->loadCatalog();
        } catch (const ApiException& e) {
            // The product is already saved and is not undone. After this message the sheet closes
            // as it does on success.
            if (self)
                snack(QStringLiteral("Product saved, but image upload failed: ") + e.message);
        }
        if (!self)
            co_return;
    }
    AdaptiveSheetHost::close(this, true);
}

// Asks first, then deletes through the provider and closes the sheet. A refusal or a failed
// deletion leaves it open.
QCoro::Task<void> ProductFormSheet::confirmDelete()
{
    QPointer<ProductFormSheet> self(this);
    if (!product_)
        co_return;
    // Copied, so that the name and the id do not depend on the sheet's member during the waits.
    const ProductModel product = *product_;
    const std::optional<bool> confirmed = co_await confirmDeletion(this, product.name, InventoryScreen::deleteMessage);
    // A dismissed question counts as a "no", and the provider is checked again because it may have
    // gone while the question was open.
    if (!self || confirmed != true || !provider_)
        co_return;
    QPointer<InventoryProvider> provider = provider_;
    const bool deleted = co_await provider->deleteProduct(product.id);
    if (!self)
        co_return;
    if (deleted) {
        // The message outlives the sheet: it goes to the bar of the window under it.
        QPointer<QWidget> page = AppNavigator::of(this);
        // The page is looked up before this call, while the sheet still has its place in the
        // widget tree to search from.
        AdaptiveSheetHost::close(this, true);
        showSnackBar(page, QStringLiteral("Product deleted successfully."), std::nullopt, 4000);
    } else if (provider && provider->actionError()) {
        snack(*provider->actionError());
    }
}
