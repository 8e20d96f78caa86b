/*
 * Shows a searchable list of products to choose one from, with category chips above it, and hands
 * the chosen product back to a coroutine caller. One catalog fetch supplies both the products,
 * which go to the list model, and the categories, which become chips. Search text and the selected
 * category then narrow the rows inside that model, with no further fetch here. The failure flag
 * and the held catalog together decide which state the list area shows. In spare-part mode
 * services are left out of the products and of the chips by separate rules.
 */
#include "features/inventory/screens/ProductPickerSheet.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/inventory/InventoryRepository.h"
#include "features/inventory/ProductListModel.h"
#include "features/inventory/widgets/ProductPickerDelegate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QString ProductPickerSheet::sparePartsEmptyText =
    QStringLiteral("No spare parts found. Salon services and non-part items are excluded.");

namespace {
constexpr char16_t kBuildCircle = 0xef48;
constexpr char16_t kInventoryBox = 0xe1a1;

// Categories of services, which the spare-part mode leaves out.
bool isServiceCategory(const CategoryModel& c)
{
    if (c.isSalon())
        return true;
    const QString name = c.name.toLower();
    for (const char* word : {"hair", "styling", "facial", "spa", "massage"}) {
        if (name.contains(QLatin1String(word)))
            return true;
    }
    return false;
}
} // namespace

// The widgets, model and delegate must all exist before render() and reload() at the end, because
// both work on them through the members.
ProductPickerSheet::ProductPickerSheet(std::unique_ptr<InventoryRepository> repository, bool sparePartsOnly,
                                       std::optional<QString> title, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), spare_(sparePartsOnly)
{
    setObjectName(QStringLiteral("productPickerSheet"));
    const AppTheme theme = currentTheme();
    ProductListModel::Rules rules;
    rules.categoryMatchesName = true;
    rules.searchCategoryName = true;
    // This covers the products only; shownCategories() applies the matching rule to the chips, so
    // a change to one usually needs the other.
    rules.excludeServices = spare_;
    model_ = new ProductListModel(rules, this);
    model_->setFormatter(signedInMoney());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout;
    auto* icon = new PlainLabel;
    icon->setPixmap(MaterialIcon::pixmap(spare_ ? kBuildCircle : kInventoryBox, theme.colorScheme().primary, 24));
    heading->addWidget(icon);
    auto* titleLabel = new PlainLabel(title.value_or(spare_ ? QStringLiteral("Select Spare Part") : QStringLiteral("Select Product")));
    titleLabel->setObjectName(QStringLiteral("productPickerTitle"));
    titleLabel->setProperty("role", QStringLiteral("heading"));
    QFont bold = titleLabel->font();
    bold.setPixelSize(18);
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("productPickerSearch"));
    search_->setPlaceholderText(spare_ ? QStringLiteral("Search spare parts, SKU, or barcode")
                                       : QStringLiteral("Search products, SKU, or barcode"));
    search_->addAction(MaterialIcon::themed(glyph::search, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &ProductPickerSheet::setSearchText);
    column->addWidget(search_);

    chipStrip_ = new QScrollArea;
    chipStrip_->setObjectName(QStringLiteral("productPickerChips"));
    chipStrip_->setFixedHeight(40);
    chipStrip_->setFrameShape(QFrame::NoFrame);
    chipStrip_->setWidgetResizable(true);
    chipStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chipHolder = new QWidget;
    chipRow_ = new QHBoxLayout(chipHolder);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(8);
    chipStrip_->setWidget(chipHolder);
    // The strip stays hidden until rebuildChips() finds at least one category to show.
    chipStrip_->hide();
    column->addWidget(chipStrip_);

    // The callback gives the state view a way to start the load again, for instance after an
    // error.
    states_ = new ListStates(QStringLiteral("productPicker"),
                             spare_ ? sparePartsEmptyText : QStringLiteral("No products found."), [this] { reload(); });
    states_->emptyLabel()->setWordWrap(true);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("productPickerList"));
    list_->setModel(model_);
    delegate_ = new ProductPickerDelegate(list_, spare_, list_);
    list_->setItemDelegate(delegate_);
    // The view may measure one row and reuse that size for the rest, so the delegate has to give
    // each row the same height.
    list_->setUniformItemSizes(true);
    // Without tracking, Qt sends mouse moves only while a button is held.
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setCursor(Qt::PointingHandCursor);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    states_->setContent(list_);
    column->addWidget(states_, 1);

    // The address known now is used for the first paint; refreshBaseUrl() replaces it later if the
    // awaited one differs.
    if (AppProviders* providers = AppProviders::current(); providers && providers->api())
        baseUrl_ = providers->api()->baseUrl;
    delegate_->setBaseUrl(baseUrl_);
    render();
    reload();
    startDetached(refreshBaseUrl(), "ProductPickerSheet.refreshBaseUrl");
}

// Defined here, where InventoryRepository is a complete type, as the unique_ptr needs that to
// destroy it.
ProductPickerSheet::~ProductPickerSheet() = default;

// Builds a repository from the current providers and passes it to the other overload. With no
// providers or no API no sheet opens, and the caller gets none, just as after a dismissal.
QCoro::Task<std::optional<ProductModel>> ProductPickerSheet::pick(QWidget* context, bool sparePartsOnly,
                                                                  std::optional<QString> title)
{
    const AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return std::nullopt;
    auto repository = std::make_unique<InventoryRepository>(*providers->api(), providers->database());
    co_return co_await pick(context, std::move(repository), sparePartsOnly, std::move(title));
}

// Opens the sheet and suspends until it closes. The product travels through the callback, while
// the sheet's result only says whether a choice was made.
QCoro::Task<std::optional<ProductModel>> ProductPickerSheet::pick(QWidget* context,
                                                                  std::unique_ptr<InventoryRepository> repository,
                                                                  bool sparePartsOnly, std::optional<QString> title)
{
    // Shared by this coroutine and the sheet's callback, so the product can still be read once the
    // sheet itself is gone.
    auto chosen = std::make_shared<std::optional<ProductModel>>();
    // A lambda that captured the unique_ptr directly could not be copied, which a std::function
    // requires of its target. The builder moves the repository out, so it can supply one sheet
    // only.
    auto owned = std::make_shared<std::unique_ptr<InventoryRepository>>(std::move(repository));
    AdaptiveSheetBuilder builder = [chosen, owned, sparePartsOnly, title](QWidget*) -> QWidget* {
        auto* sheet = new ProductPickerSheet(std::move(*owned), sparePartsOnly, title);
        sheet->onChosen = [chosen](const ProductModel& product) { *chosen = product; };
        return sheet;
    };
    const QVariant result = co_await showAdaptiveSheet(context, std::move(builder));
    // choose() closes with true; a result that does not convert to true counts as no choice.
    if (!result.toBool())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<void> ProductPickerSheet::refreshBaseUrl()
{
    QPointer<ProductPickerSheet> self(this);
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    const QString address = co_await providers->api()->currentBaseUrl();
    // The sheet may have been destroyed during the wait, so self is tested before a member is
    // read.
    if (!self || address == baseUrl_)
        co_return;
    baseUrl_ = address;
    delegate_->setBaseUrl(address);
    // The model has not changed, so the view would not repaint by itself for the delegate's new
    // address.
    list_->viewport()->update();
}

void ProductPickerSheet::reload() { startDetached(load(), "ProductPickerSheet.load"); }

// Fetches the catalog and moves the sheet from loading to rows or to an error. The result stays in
// a local until the sheet is known to be alive.
QCoro::Task<void> ProductPickerSheet::load()
{
    QPointer<ProductPickerSheet> self(this);
    // Both are cleared before render(), since a kept catalog or an old failure would hide the
    // loading state.
    catalog_.reset();
    failed_ = false;
    render();
    std::optional<InventoryCatalog> catalog;
    try {
        catalog = co_await repository_->fetchCatalog();
    } catch (const std::exception& e) {
        qDebug() << "ProductPickerSheet.load error:" << e.what();
    }
    if (!self)
        co_return;
    // An exception leaves the local empty, and that alone marks the failure.
    failed_ = !catalog;
    if (catalog) {
        // The products are handed over before the next line moves the catalog away.
        model_->setProducts(catalog->products);
        catalog_ = std::move(catalog);
    }
    // Runs after a failure too: with no catalog there are no categories, so the chip strip is
    // hidden.
    rebuildChips();
    render();
    // Emitted after success and failure alike, once the widgets show the outcome.
    Q_EMIT loaded();
}

// Empty until a catalog has loaded. Outside spare-part mode the categories pass through
// unfiltered, in catalog order.
std::vector<CategoryModel> ProductPickerSheet::shownCategories() const
{
    std::vector<CategoryModel> out;
    if (!catalog_)
        return out;
    for (const CategoryModel& c : catalog_->categories) {
        if (!spare_ || !isServiceCategory(c))
            out.push_back(c);
    }
    return out;
}

std::vector<ProductModel> ProductPickerSheet::shownProducts() const { return model_->filteredProducts(); }

QString ProductPickerSheet::rowSubtitle(int row) const
{
    return ProductPickerDelegate::subtitleOf(model_->formatter(), model_->productAt(row));
}

void ProductPickerSheet::setSearchText(const QString& text)
{
    model_->setSearchQuery(text);
    render();
}

void ProductPickerSheet::selectCategory(const std::optional<QString>& categoryId)
{
    // An empty id means no category, so the "All" chip becomes the checked one.
    category_ = categoryId && !categoryId->isEmpty() ? categoryId : std::nullopt;
    model_->setCategory(category_);
    rebuildChips();
    render();
}

void ProductPickerSheet::choose(int row)
{
    // The row counts within the filtered rows, not the whole catalog: with 3 matches, 0 to 2 are
    // accepted and 3 is ignored.
    if (row < 0 || row >= model_->filteredCount())
        return;
    // The callback runs before the close, because pick() reads the stored product once the sheet
    // has closed.
    if (onChosen)
        onChosen(model_->productAt(row));
    AdaptiveSheetHost::close(this, true);
}

// Builds the chips anew after a load or a category change, so their checked look follows
// category_.
void ProductPickerSheet::rebuildChips()
{
    // takeAt() passes ownership of the item to the caller. The trailing stretch has no widget, and
    // deleting null does nothing.
    while (QLayoutItem* item = chipRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<CategoryModel> categories = shownCategories();
    chipStrip_->setVisible(!categories.empty());
    if (categories.empty())
        return;
    const AppTheme theme = currentTheme();
    auto addChip = [&](const QString& label, const std::optional<QString>& id, const QString& name) {
        // Qt buttons read a single "&" as a shortcut mark, so a name such as "Nuts & Bolts" needs
        // escaping to show in full.
        auto* chip = new QPushButton(escapeMnemonic(label));
        chip->setObjectName(name);
        chip->setCheckable(true);
        // The "All" chip has no id and is on when no category is set. With category_ "c1", the
        // chip for "c1" is on, while "All" and "c2" are off.
        const bool on = id ? category_ == id : !category_;
        chip->setChecked(on);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { min-height: 32px; max-height: 32px; padding: 0px 12px; "
                                           "border-radius: 8px; font-size: 13px; background-color: %1; color: %2; "
                                           "border: 1px solid %3; }")
                                .arg(on ? theme.colorScheme().secondaryContainer.name() : QStringLiteral("transparent"),
                                     on ? theme.colorScheme().onSecondaryContainer.name() : theme.bodyText().name(),
                                     on ? theme.colorScheme().secondaryContainer.name() : theme.border().name()));
        // Choosing the selected chip again clears the selection.
        connect(chip, &QPushButton::clicked, this, [this, id] {
            selectCategory(id && category_ == id ? std::nullopt : id);
        });
        chipRow_->addWidget(chip);
        chip->show();
    };
    addChip(QStringLiteral("All"), std::nullopt, QStringLiteral("productPickerChipAll"));
    for (const CategoryModel& c : categories)
        addChip(c.name, c.id, QStringLiteral("productPickerChip_") + c.id);
    chipRow_->addStretch(1);
}

void ProductPickerSheet::render()
{
    // Failure is tested first because a failed load also leaves catalog_ empty, and would
    // otherwise look like one still running. With a catalog, a filtered count of 0 selects the
    // empty state.
    if (failed_)
        states_->showError(QStringLiteral("Could not load products."));
    else if (!catalog_)
        states_->showLoading();
    else
        states_->showRows(model_->filteredCount() > 0);
}
