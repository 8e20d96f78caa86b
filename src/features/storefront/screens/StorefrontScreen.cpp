/*
 * Builds the shop page a customer browses inside the client and keeps it in step with
 * StorefrontProvider, the source of its products, filter, cart and customer. The constructor
 * stacks a spinner, an error view and the scrollable page, connects the provider's changed signal
 * to refresh(), and starts the provider last. Typing, chip clicks and tile buttons call the
 * provider, and refresh() copies its state back into the widgets. Theme changes go through
 * restyle(), width changes through layoutGrid(). Sheets open through openSheet(), and
 * handleOrderOutcome() decides which of them close or open once an order is answered.
 */
#include "features/storefront/screens/StorefrontScreen.h"

#include "core/api/ApiClient.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/TextLabel.h"
#include "features/auth/AuthProvider.h"
#include "features/storefront/StorefrontProductListModel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontAccountSheet.h"
#include "features/storefront/screens/StorefrontAuthSheet.h"
#include "features/storefront/screens/StorefrontCartSheet.h"
#include "features/storefront/screens/StorefrontFaqSheet.h"
#include "features/storefront/screens/StorefrontOrderAcceptedDialog.h"
#include "features/storefront/screens/StorefrontProductSheet.h"
#include "features/storefront/screens/StorefrontVerificationDialog.h"
#include "core/widgets/AdaptiveDialog.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"
#include "features/storefront/widgets/StorefrontProductDelegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Writes #AARRGGBB, a form Qt style sheets accept. QColor::name() without the format drops the
// alpha, so a translucent theme colour would come out opaque.
QString argbName(const QColor& c) { return c.name(QColor::HexArgb); }

// The object name is what the selectors in restyle() match, so a renamed button loses its look. No
// icon is set here: the glyph is stored as a dynamic property, and the symbol the shopper sees is
// part of the text that restyle() and refresh() write later.
QPushButton* iconTextButton(char16_t glyph, const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("glyph", int(glyph));
    return button;
}

} // namespace

StorefrontScreen::StorefrontScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storefrontScreen"));
    AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    AuthProvider* auth = providers ? providers->auth() : nullptr;
    const CompanyModel* company = auth && auth->company() ? &*auth->company() : nullptr;
    // The id is taken from the auth provider's company, then from the api client, then becomes
    // "unknown", so the provider is not handed an empty one. With an empty company id and "42" on
    // the client, it gets "42".
    QString companyId = company ? company->id : QString();
    if (companyId.isEmpty() && api && api->companyId)
        companyId = *api->companyId;
    if (companyId.isEmpty())
        companyId = QStringLiteral("unknown");
    serverAddress_ = api ? api->baseUrl : QString();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The way back out of the shop, whatever it shows (loading, a failure, the page).
    auto* bar = new PageTitleBar(QStringLiteral("Online Storefront"), this);
    bar->setObjectName(QStringLiteral("storefrontTitleBar"));
    layout->addWidget(bar);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    // Has to stay the first page added to the stack: refresh() shows the spinner by index 0, while
    // the other pages are selected by pointer.
    auto* spinner = new LoadingIndicator(stack_);
    spinner->setObjectName(QStringLiteral("storefrontLoading"));
    stack_->addWidget(spinner);

    // Without an api client the constructor stops here, with provider_, scroll_, grid_ and the
    // rest of the page still null. This is the state that the null checks in refresh(),
    // layoutGrid(), showCartDrawer() and showAccountPortal() answer to.
    if (!api) {
        error_ = new ErrorView(QStringLiteral("The shop cannot be shown before the client is set up."), {}, stack_);
        stack_->addWidget(error_);
        stack_->setCurrentWidget(error_);
        return;
    }
    // Has to exist before buildPage() runs, since the tile delegate made there is given provider_
    // and serverAddress_.
    provider_ = new StorefrontProvider(*api, SecureStorageService::current(), companyId, this);
    error_ = new ErrorView(QString(), [this] { startDetached(provider_->loadStorefrontData(), "StorefrontScreen.retry"); },
                           stack_);
    error_->setObjectName(QStringLiteral("storefrontLoadError"));
    stack_->addWidget(error_);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("storefrontScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(buildPage());
    // The viewport can change width while the screen does not, for instance when the vertical
    // scroll bar appears. The filter catches that case, which resizeEvent() would miss.
    scroll_->viewport()->installEventFilter(this);
    stack_->addWidget(scroll_);

    connect(provider_, &StorefrontProvider::changed, this, &StorefrontScreen::refresh);
    // providers needs no check at this point: api came from it, and a null api has already
    // returned.
    if (ThemeProvider* theme = providers->theme())
        connect(theme, &ThemeProvider::changed, this, &StorefrontScreen::restyle);
    // On this first call chips_ is still null, so restyle() leaves the chips to refresh(). start()
    // comes last so that whatever it signals finds the page built and the connections made.
    restyle();
    refresh();
    provider_->start();
}

StorefrontScreen::~StorefrontScreen() = default;

void StorefrontScreen::defineRoute()
{
    // The route settings are ignored: "c/demo" opens the same shop as "shop", because the
    // constructor takes the company from the app's providers and not from the route.
    const AppRouter::Builder builder = [](const RouteSettings&) -> QWidget* { return new StorefrontScreen; };
    for (const char* name : {"store", "storefront", "shop"})
        AppRouter::define(QString::fromLatin1(name), builder);
    AppRouter::definePrefix(QStringLiteral("c/"), builder);
}

// Runs once; the widgets made here get their live contents from refresh(). page_ is created
// without a parent because QScrollArea::setWidget() takes ownership of it.
QWidget* StorefrontScreen::buildPage()
{
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("storefrontPage"));
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(buildTopBar());

    auto* body = new QWidget(page_);
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(24, 16, 24, 0);
    content->setSpacing(16);
    content->addWidget(buildHeader());
    content->addWidget(buildBanner());

    search_ = new SearchLineEdit(QStringLiteral("Search products in store…"), QStringLiteral("storefrontSearch"), body);
    search_->setMinimumHeight(42);
    // The text is not applied to the model here. The provider keeps the query, and refresh() loads
    // whatever filteredProducts() then returns.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { provider_->setSearchQuery(text); });
    content->addWidget(search_);
    // An empty layout that holds the chip row's place between the search field and the grid, so
    // rebuildChips() can delete the row and add a new one without disturbing the order of the
    // column.
    chipsHolder_ = new QVBoxLayout;
    chipsHolder_->setContentsMargins(0, 0, 0, 0);
    content->addLayout(chipsHolder_);

    model_ = new StorefrontProductListModel(this);
    grid_ = new QListView(body);
    grid_->setObjectName(QStringLiteral("storefrontGrid"));
    ActionCardDelegate::prepareList(grid_, true);
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    // The grid's own bars stay off because layoutGrid() gives it a fixed height counted from its
    // rows, which leaves scroll_ to move the page as a whole.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setModel(model_);
    // setItemDelegate() does not take ownership, so having grid_ as its parent is what frees the
    // delegate.
    delegate_ = new StorefrontProductDelegate(provider_, serverAddress_, grid_);
    grid_->setItemDelegate(delegate_);
    connect(delegate_, &ActionCardDelegate::actionTriggered, this,
            [this](const QModelIndex& index, int action, const QRect&) { onTileAction(index, action); });
    content->addWidget(grid_);
    empty_ = makeTextLabel(QStringLiteral("No products match your search or filter."), 15, QFont::Normal, QColor(), body);
    empty_->setObjectName(QStringLiteral("storefrontEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(120);
    content->addWidget(empty_);
    content->addWidget(buildServices());
    column->addWidget(body);
    column->addStretch(1);
    return page_;
}

QWidget* StorefrontScreen::buildTopBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("storefrontTopBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 6, 24, 6);
    row->setSpacing(12);
    phone_ = new PlainLabel(bar);
    phone_->setObjectName(QStringLiteral("storefrontPhone"));
    row->addWidget(phone_);
    auto* promo = new PlainLabel(QStringLiteral("Get 50% Off on Selected Items | Shop Now"), bar);
    promo->setObjectName(QStringLiteral("storefrontPromo"));
    promo->setAlignment(Qt::AlignCenter);
    promo->setMinimumWidth(40);
    // Ignored takes the promo text's own width out of the layout's reckoning. A narrow window
    // squeezes the label, down to 40 pixels, instead of the text forcing the page wider than a
    // viewport whose horizontal scroll bar is switched off.
    promo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(promo, 1);
    themeSwitch_ = iconTextButton(storefrontGlyph::moon, QStringLiteral("Dark"), QStringLiteral("storefrontThemeSwitch"), bar);
    connect(themeSwitch_, &QPushButton::clicked, this, [] {
        AppProviders* providers = AppProviders::current();
        ThemeProvider* theme = providers ? providers->theme() : ThemeProvider::current();
        if (!theme)
            return;
        // Flips the brightness now on show, so a click asks for the opposite of what the shopper
        // sees. The button's own text is not touched here; it changes in restyle() when the theme
        // provider signals.
        const bool dark = currentTheme().brightness() == Brightness::dark;
        theme->setThemeMode(dark ? ThemeMode::light : ThemeMode::dark);
    });
    row->addWidget(themeSwitch_);
    city_ = new PlainLabel(bar);
    city_->setObjectName(QStringLiteral("storefrontCity"));
    row->addWidget(city_);
    return bar;
}

// The store name and avatar start empty, and the two button texts stand only until refresh() first
// reaches the page. The names column takes the row's stretch, which keeps the buttons at the far
// end.
QWidget* StorefrontScreen::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    avatar_ = new PlainLabel(header);
    avatar_->setObjectName(QStringLiteral("storefrontAvatar"));
    avatar_->setFixedSize(48, 48);
    avatar_->setAlignment(Qt::AlignCenter);
    row->addWidget(avatar_);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    storeName_ = new PlainLabel(header);
    storeName_->setObjectName(QStringLiteral("storefrontStoreName"));
    // No badge: the server says nothing of the store being verified, and the page claims nothing it was
    // not told.
    nameRow->addWidget(storeName_);
    nameRow->addStretch(1);
    names->addLayout(nameRow);
    auto* line = new PlainLabel(QStringLiteral("Online Storefront"), header);
    line->setObjectName(QStringLiteral("storefrontSubtitle"));
    names->addWidget(line);
    row->addLayout(names, 1);
    account_ = iconTextButton(storefrontGlyph::personOutline, QStringLiteral("Sign In"),
                              QStringLiteral("storefrontAccountButton"), header);
    connect(account_, &QPushButton::clicked, this, &StorefrontScreen::showAccountPortal);
    row->addWidget(account_);
    cart_ = iconTextButton(storefrontGlyph::bag, QStringLiteral("Cart"), QStringLiteral("storefrontCartButton"), header);
    connect(cart_, &QPushButton::clicked, this, &StorefrontScreen::showCartDrawer);
    row->addWidget(cart_);
    return header;
}

QWidget* StorefrontScreen::buildBanner()
{
    auto* banner = new QWidget;
    banner->setObjectName(QStringLiteral("storefrontBanner"));
    banner->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(banner);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(8);
    // The banner's texts take their colour from the screen's style (readable on the store's colour).
    const auto bannerText = [banner](const QString& text, int pixelSize, int weight) {
        QLabel* label = makeTextLabel(text, pixelSize, weight, Qt::white, banner);
        label->setStyleSheet(QStringLiteral("background: transparent;"));
        return label;
    };
    column->addWidget(bannerText(QStringLiteral("✨ SPECIAL STORE DEALS"), 12, QFont::Bold));
    auto* heading = bannerText(QStringLiteral("Grab Up To 50% Off On Selected Products"), 24, QFont::Bold);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* line = bannerText(QStringLiteral("Explore our verified store selection. Instant live sync with POS inventory."),
                            14, QFont::Normal);
    line->setWordWrap(true);
    column->addWidget(line);
    auto* row = new QHBoxLayout;
    // search_ does not exist yet while the banner is built, as buildPage() creates it afterwards.
    // The click handler therefore captures this and reads search_ and scroll_ at the time of the
    // click, then scrolls just far enough to show the search field with 24 pixels to spare.
    auto* shop = new QPushButton(QStringLiteral("Shop Now"), banner);
    shop->setObjectName(QStringLiteral("storefrontShopNow"));
    shop->setCursor(Qt::PointingHandCursor);
    // The banner's button takes the shopper to the products.
    connect(shop, &QPushButton::clicked, this, [this] { scroll_->ensureWidgetVisible(search_, 0, 24); });
    row->addWidget(shop);
    row->addSpacing(12);
    // No store rating: the server sends none, so none is shown.
    row->addWidget(bannerText(QStringLiteral("🚚 Fast Dispatch"), 13, QFont::Normal));
    row->addStretch(1);
    column->addLayout(row);
    return banner;
}

// The cards come from a table whose topic does double duty: it ends the card's object name and is
// the argument to showFaqs(). "Payment" gives storefrontService_Payment, so two cards with one
// topic would share a name.
QWidget* StorefrontScreen::buildServices()
{
    auto* services = new QWidget;
    auto* column = new QVBoxLayout(services);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    auto* heading = new PlainLabel(QStringLiteral("Services To Help You Shop"), services);
    heading->setObjectName(QStringLiteral("storefrontServicesHeading"));
    column->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    struct Card {
        const char* emoji;
        const char* title;
        const char* subtitle;
        const char* topic;
    };
    const Card cards[] = {{"❓", "Frequently Asked Questions", "Direct answers from store staff", "all"},
                          {"💳", "Online Payment Process", "COD, UPI, Cards & NetBanking", "Payment"},
                          {"🚚", "Home Delivery Options", "Same-day store counter dispatch", "Delivery"}};
    for (const Card& c : cards) {
        auto* card = new ClickableFrame(services);
        card->setObjectName(QStringLiteral("storefrontService_") + QString::fromUtf8(c.topic));
        // Attribute selectors in restyle(), such as ClickableFrame[storefrontCard="true"], match
        // these dynamic properties. Qt does not re-evaluate such selectors by itself when a
        // property changes later, so they are set while building, before the constructor first
        // applies the sheet.
        card->setProperty("storefrontCard", true);
        card->setCursor(Qt::PointingHandCursor);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 14, 16, 14);
        inner->setSpacing(4);
        auto* emoji = new PlainLabel(QString::fromUtf8(c.emoji), card);
        emoji->setProperty("storefrontEmoji", true);
        inner->addWidget(emoji);
        auto* title = new PlainLabel(QString::fromUtf8(c.title), card);
        title->setProperty("storefrontCardTitle", true);
        title->setWordWrap(true);
        inner->addWidget(title);
        auto* subtitle = new PlainLabel(QString::fromUtf8(c.subtitle), card);
        subtitle->setProperty("storefrontMuted", true);
        subtitle->setWordWrap(true);
        inner->addWidget(subtitle);
        auto* link = new PlainLabel(QStringLiteral("View FAQs →"), card);
        link->setProperty("storefrontLink", true);
        inner->addWidget(link);
        // The handler keeps its own copy, because cards is local to this call and a reference to c
        // would dangle by the time of a click.
        const QString topic = QString::fromUtf8(c.topic);
        connect(card, &ClickableFrame::clicked, this, [this, topic] { showFaqs(topic); });
        row->addWidget(card, 1);
    }
    column->addLayout(row);
    return services;
}

// Replaces the screen's single style sheet, at construction and on theme changes. It uses
// themeSwitch_ and grid_ unchecked, so it may run only after buildPage().
void StorefrontScreen::restyle()
{
    const AppTheme theme = currentTheme();
    const bool dark = theme.brightness() == Brightness::dark;
    const QColor accent = theme.colorScheme().primary;
    const QColor page = theme.pageBackground();
    // Rule order matters where selectors weigh the same: the cart button's own rule must follow
    // the one it shares with the account button, and the banner's label colour must follow the
    // page's. The nine-value arg() fills %1 to %9 and leaves %10 to the second call. The gradient
    // ends in a darker accent: darker(140) divides the colour's brightness by 1.4, so 210 becomes
    // 150.
    setStyleSheet(QStringLiteral(
        "#storefrontScreen, #storefrontPage, #storefrontScroll { background: %1; }"
        "#storefrontPage QLabel { color: %2; }"
        "#storefrontTopBar { background: %3; }"
        "#storefrontTopBar QLabel, #storefrontTopBar QPushButton { color: %4; font-size: 12px; }"
        "#storefrontThemeSwitch { border: 1px solid %4; border-radius: 11px; padding: 2px 10px; background: transparent; }"
        "#storefrontAvatar { background: %5; color: %10; border-radius: 10px; font-size: 22px; font-weight: 700; }"
        "#storefrontStoreName { font-size: 22px; font-weight: 700; }"
        "#storefrontSubtitle, QLabel[storefrontMuted=\"true\"] { color: %6; font-size: 12px; }"
        "#storefrontAccountButton, #storefrontCartButton { border: 1px solid %7; border-radius: 18px; padding: 8px 16px;"
        " background: %8; color: %2; font-weight: 600; }"
        "#storefrontCartButton { background: %5; color: %10; border: none; }"
        "#storefrontBanner { border-radius: 18px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %5, stop:1 %9); }"
        "#storefrontBanner QLabel { color: %10; }"
        "#storefrontShopNow { background: %10; color: %5; border: none; border-radius: 16px; padding: 8px 18px; font-weight: 700; }"
        "#storefrontServicesHeading { font-size: 18px; font-weight: 700; }"
        "ClickableFrame[storefrontCard=\"true\"] { background: %8; border: 1px solid %7; border-radius: 14px; }"
        "QLabel[storefrontEmoji=\"true\"] { font-size: 24px; }"
        "QLabel[storefrontCardTitle=\"true\"] { font-size: 14px; font-weight: 700; }"
        "QLabel[storefrontLink=\"true\"] { color: %5; font-size: 12px; font-weight: 600; }"
        "#storefrontEmpty { color: %6; }")
                      .arg(argbName(page), argbName(theme.strongText()), dark ? QStringLiteral("#0B1220") : QStringLiteral("#111827"),
                           QStringLiteral("#E5E7EB"), argbName(accent), argbName(theme.secondaryText()),
                           argbName(theme.border()), argbName(theme.surface()), argbName(accent.darker(dark ? 170 : 140)))
                      // What sits on the store's colour is white, or black where white would not read on it.
                      .arg(argbName(AppTheme::readableOn(accent))));
    // Names the theme a click leads to, not the one on show.
    themeSwitch_->setText(dark ? QStringLiteral("☀ Light") : QStringLiteral("☾ Dark"));
    if (chips_) {
        shownCategories_.clear(); // new accent: build the row anew
        rebuildChips();
    }
    // Tiles are painted by the delegate and are not widgets of their own, so the grid is asked to
    // repaint after a theme change.
    grid_->viewport()->update();
}

// Makes a new row when the categories differ from those last shown, and otherwise only updates
// label and selection. Keeping the row matters: a chip's click can come back here through the
// provider's changed signal while the row is still emitting, and deleting it then would destroy
// the sender.
void StorefrontScreen::rebuildChips()
{
    const QStringList categories = provider_->categories();
    if (!chips_ || categories != shownCategories_) {
        // The first chip has the value "all" and no text yet. Its label is set further down,
        // because its count can change while the categories stay the same.
        std::vector<FilterChipRow::Chip> list{{QStringLiteral("all"), QString()}};
        for (const QString& name : categories)
            list.push_back({name, name});
        delete chips_;
        chips_ = new FilterChipRow(list, QStringLiteral("storefrontChip_"), currentTheme().colorScheme().primary, page_);
        connect(chips_, &FilterChipRow::chipClicked, this, [this](const QString& value) { provider_->setSelectedCategory(value); });
        chipsHolder_->addWidget(chips_);
        shownCategories_ = categories;
    }
    // Counts products(), not the filtered list: with 37 products and a search that matches 3, the
    // chip still reads "All (37)".
    chips_->setLabel(QStringLiteral("all"), QStringLiteral("All (%1)").arg(provider_->products().size()));
    chips_->setSelected(provider_->selectedCategory());
}

// Loading is tested before the error, so a retry shows the spinner even if the earlier error is
// still set. Both cases return early and leave the page widgets with the contents they had.
void StorefrontScreen::refresh()
{
    if (!provider_)
        return;
    if (provider_->isLoading()) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (provider_->loadError()) {
        error_->setMessage(QStringLiteral("Could not load this store's products. ") + *provider_->loadError());
        stack_->setCurrentWidget(error_);
        return;
    }
    stack_->setCurrentWidget(scroll_);
    phone_->setText(QStringLiteral("☎ ") + provider_->storePhone());
    city_->setText(QStringLiteral("📍 ") + provider_->storeCity());
    const QString name = provider_->storeName();
    // "  corner shop" gives the initial "C". A blank name falls back to a built-in word so the
    // avatar is not empty, while storeName_ still shows the name as it came.
    const QString initialSource = name.trimmed().isEmpty() ? QStringLiteral("Velmora") : name.trimmed();
    avatar_->setText(initialSource.left(1).toUpper());
    storeName_->setText(name);
    // A button reads "&" as a shortcut mark, so an account label such as "A & B" would lose its
    // ampersand without the escape.
    account_->setText(escapeMnemonic(QStringLiteral("👤 ") + provider_->accountLabel()));
    account_->setProperty("signedIn", provider_->customer().has_value());
    const int count = provider_->cartTotalCount();
    cart_->setText(count > 0 ? QStringLiteral("🛍 Cart  %1 · %2").arg(count).arg(provider_->money().format(provider_->cartFinalPrice()))
                             : QStringLiteral("🛍 Cart"));
    rebuildChips();
    // The model is filled before rowCount() picks between the grid and the empty text, and before
    // layoutGrid() works out a height from the same count.
    model_->setProducts(provider_->filteredProducts());
    const bool none = model_->rowCount() == 0;
    grid_->setVisible(!none);
    empty_->setVisible(none);
    layoutGrid();
}

// Gives the grid its tile width and a fixed height from the viewport's width and the number of
// products. It has to run again when either changes, hence the calls from refresh(), resizeEvent()
// and eventFilter().
void StorefrontScreen::layoutGrid()
{
    if (!grid_ || !scroll_)
        return;
    // 48 is the left and right margin of 24 that buildPage() gives the content, so the two must
    // change together. A viewport of 800 leaves 752; one narrower than 208 is treated as leaving
    // 160.
    const int available = std::max(160, scroll_->viewport()->width() - 48);
    const int spacing = StorefrontProductDelegate::spacing;
    // Rounding up finds the fewest columns whose tiles need not exceed the maximum width. If the
    // spacing were 16 and the maximum 220, then 752 would give 768 / 236 = 3.25, so 4 columns, and
    // tiles of (752 - 48) / 4 = 176.
    const int columns = std::max(1, int(std::ceil(double(available + spacing) / (StorefrontProductDelegate::maxTileWidth + spacing))));
    const int tile = std::min(StorefrontProductDelegate::maxTileWidth, (available - (columns - 1) * spacing) / columns);
    // The delegate gets its width before tileHeight() is asked below, so a height that depends on
    // the width is up to date.
    delegate_->setTileWidth(tile);
    grid_->setGridSize(QSize(tile + spacing, delegate_->tileHeight() + spacing));
    // Rounds up to whole rows: 10 products in 4 columns make (10 + 3) / 4 = 3. An empty model
    // still gets the height of one row. The new height can show or hide the page's scroll bar,
    // which leads back here through eventFilter().
    const int rows = (model_->rowCount() + columns - 1) / columns;
    grid_->setFixedHeight(std::max(1, rows) * (delegate_->tileHeight() + spacing));
    grid_->doItemsLayout();
}

void StorefrontScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

// Watches without consuming: the base class result is returned, so the viewport still handles its
// own resize.
bool StorefrontScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void StorefrontScreen::onTileAction(const QModelIndex& index, int action)
{
    if (!index.isValid() || index.row() >= model_->rowCount())
        return;
    // A copy, because the calls below can lead through the provider's changed signal to refresh(),
    // which replaces the model's rows while the product is still in use.
    const ProductModel product = model_->at(index.row());
    switch (action) {
    case StorefrontProductDelegate::openFromImage:
    case StorefrontProductDelegate::openFromName:
        showProductDetail(product);
        break;
    case StorefrontProductDelegate::heart:
        startDetached(provider_->toggleWishlist(product), "StorefrontProvider.toggleWishlist");
        break;
    case StorefrontProductDelegate::add:
    case StorefrontProductDelegate::plus:
        provider_->addToCart(product);
        break;
    case StorefrontProductDelegate::minus:
        provider_->decreaseQty(product.id);
        break;
    default:
        break;
    }
}

void StorefrontScreen::showCartDrawer()
{
    // Allows one drawer at a time. A closed host lives on until its deleteLater() is carried out,
    // so a non-null pointer alone does not mean the drawer is open.
    if (!provider_ || (cartHost_ && !cartHost_->isClosed()))
        return;
    cartHost_ = openSheet([this](QWidget*) { return new StorefrontCartSheet(this, provider_); }, 640);
}

AdaptiveSheetHost* StorefrontScreen::openSheet(const std::function<QWidget*(QWidget*)>& build, int maxWidth,
                                               std::optional<int> maxHeight, bool keepOnOutsidePress)
{
    const QColor surface = currentTheme().surface();
    std::unique_ptr<AdaptiveSheetHost> host = openAdaptiveSheet(this, build, surface, maxHeight, maxWidth);
    // Ownership passes from the unique_ptr to the screen as Qt parent. The host is deleted through
    // deleteLater() because closed is emitted by the host itself. The returned pointer is good
    // only until then, which is why cartHost_ and verificationHost_ are QPointers.
    AdaptiveSheetHost* kept = host.release();
    kept->setParent(this);
    connect(kept, &AdaptiveSheetHost::closed, kept, &QObject::deleteLater);
    if (keepOnOutsidePress) {
        // The cast gives null when the frame is not an AdaptiveDialog, and keepOnOutsidePress then
        // changes nothing.
        if (auto* dialog = qobject_cast<AdaptiveDialog*>(kept->frame()))
            dialog->setDismissOnOutsidePress(false);
    }
    return kept;
}

void StorefrontScreen::handleOrderOutcome(const StorefrontOrderOutcome& outcome, QWidget* from)
{
    QWidget* context = from ? from : this;
    switch (outcome.kind) {
    case StorefrontOrderOutcome::Kind::invalid:
        showSnackBar(context, outcome.message.value_or(QString()));
        return;
    case StorefrontOrderOutcome::Kind::failed:
        showSnackBar(context, outcome.message.value_or(QString()), snackColors::failure());
        return;
    case StorefrontOrderOutcome::Kind::held:
        // A further held answer, as after a code was submitted from the open dialog, updates that
        // dialog in place. Without this check a second one would open on top of it.
        if (verification_ && verificationHost_ && !verificationHost_->isClosed()) {
            verification_->showHeldAgain(outcome);
            return;
        }
        // The builder stores the dialog in verification_, which is how the next held answer finds
        // it. The outcome is captured by value, so the builder does not depend on the caller's
        // reference.
        verificationHost_ = openSheet(
            [this, outcome](QWidget*) {
                auto* dialog = new StorefrontVerificationDialog(this, provider_, outcome);
                verification_ = dialog;
                return dialog;
            },
            460, std::nullopt, true);
        return;
    case StorefrontOrderOutcome::Kind::accepted:
        // Both sheets are finished before the accepted-order dialog opens, so it does not land on
        // top of them. Either pointer may be null, for instance when no code was asked for.
        if (verificationHost_)
            verificationHost_->finish({});
        if (cartHost_)
            cartHost_->finish({});
        showOrderAccepted(outcome);
        return;
    }
}

void StorefrontScreen::showProductDetail(const ProductModel& product)
{
    // The product is captured by value, since the reference may be to a caller's local, as it is
    // in onTileAction().
    if (provider_)
        openSheet([this, product](QWidget*) { return new StorefrontProductSheet(this, provider_, product, serverAddress_); }, 640);
}

void StorefrontScreen::showAccountPortal()
{
    if (!provider_)
        return;
    if (provider_->isCustomerSignedIn())
        openSheet([this](QWidget*) { return new StorefrontAccountSheet(this, provider_); }, 680);
    else
        openSheet([this](QWidget*) { return new StorefrontAuthSheet(this, provider_); }, 480);
}

void StorefrontScreen::showFaqs(const QString& topic)
{
    if (provider_)
        openSheet([this, topic](QWidget*) { return new StorefrontFaqSheet(provider_, topic); }, 640);
}

void StorefrontScreen::showOrderAccepted(const StorefrontOrderOutcome& outcome)
{
    // Needs no provider: the outcome is copied into the builder and is all the dialog is given.
    openSheet([outcome](QWidget*) { return new StorefrontOrderAcceptedDialog(outcome); }, 460);
}
