/*
 * Builds the sale screen's widgets once and from then on fills, swaps or hides them to match its
 * provider. The provider's changed() signal leads to refresh(), which picks the loading, error or
 * content page and passes to the banner, chip and catalog steps; each of these compares a state
 * string with its last one and returns early when nothing it shows has changed. Taps on tiles, the
 * banner button and the cart bar go through dispatchAction(), whose dispatcher offers the action
 * to the provider's cart through beforeDispatch(). Tasks run detached, so code that touches the
 * screen after a wait checks a QPointer first.
 */
#include "features/pos_universal/screens/UniversalPosScreen.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/SduiFormKey.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/utils/Breakpoints.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "features/auth/AuthProvider.h"
#include "core/providers/SignedInCompany.h"
#include "features/pos_universal/UniversalCatalogModel.h"
#include "features/pos_universal/UniversalPosProvider.h"
#include "features/pos_universal/widgets/UniversalCatalogCard.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

std::function<BarcodeScanner*()> UniversalPosScreen::scannerFactory;
const QString UniversalPosScreen::loadFailedMessage = QStringLiteral("Could not load this screen.");

namespace {
// Glyph codes for MaterialIcon; kInfo goes to the icon registry along with the banner's own icon
// name.
constexpr char16_t kSearch = 0xe8b6;
constexpr char16_t kQrScanner = 0xf206;
constexpr char16_t kClear = 0xe14c;
constexpr char16_t kCartCheckout = 0xeb88;
constexpr char16_t kInfo = 0xe88e;
// Shared side margin in pixels, so that banner, search row, chips, tiles and cart bar line up.
constexpr int kSide = 16;

// Built-in texts such as the default title go through the same translation as texts from the
// schema.
QString serverText(const QString& text) { return DynamicSchemaParser::tr(text); }

} // namespace

// The order matters towards the end: applyTheme() needs the card, the search field and the buttons
// to exist, and changed() must be connected before the fetch starts, or refresh() could miss its
// first result.
UniversalPosScreen::UniversalPosScreen(QString route, QWidget* parent)
    : QWidget(parent), provider_(new UniversalPosProvider(std::move(route), this)),
      formKey_(std::make_shared<SduiFormKey>())
{
    setObjectName(QStringLiteral("universalPosScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new PageTitleBar(serverText(PosScreenModel::defaultTitle), this);
    outer->addWidget(title_);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    loading_ = new LoadingIndicator(body);
    stack_->addWidget(loading_);
    // The retry callback is a plain function without a receiver that Qt could disconnect, so it
    // has to find out for itself whether the screen still exists.
    QPointer<UniversalPosScreen> self(this);
    error_ = new ErrorView(serverText(loadFailedMessage),
                           [self] {
                               if (self)
                                   startDetached(self->fetchScreen(), "UniversalPosScreen.retry");
                           },
                           body);
    error_->setObjectName(QStringLiteral("universalPosError"));
    stack_->addWidget(error_);

    content_ = new QWidget(body);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stays in the column for good and holds the place above the search row; refreshBanner() puts
    // the current banner into it or leaves it empty.
    bannerSlot_ = new QVBoxLayout;
    column->addLayout(bannerSlot_);

    // ---- search ----
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(kSide, 12, kSide, 8);
    searchRow->setSpacing(4);
    search_ = new QLineEdit(content_);
    search_->setObjectName(QStringLiteral("universalSearchField"));
    search_->setMinimumHeight(42);
    searchRow->addWidget(search_, 1);
    clear_ = new QToolButton(content_);
    clear_->setObjectName(QStringLiteral("universalSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setFixedSize(36, 36);
    clear_->hide();
    searchRow->addWidget(clear_);
    scan_ = new QToolButton(content_);
    scan_->setObjectName(QStringLiteral("universalScanButton"));
    scan_->setToolTip(plainToolTip(serverText(QStringLiteral("Scan Barcode"))));
    scan_->setAutoRaise(true);
    scan_->setFixedSize(40, 40);
    searchRow->addWidget(scan_);
    column->addLayout(searchRow);
    // Typing, the clear button and a finished scan all change the field's text and so arrive here,
    // which gives the provider's search text a single way in.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { provider_->setSearchText(text); });
    connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
    connect(scan_, &QToolButton::clicked, this, &UniversalPosScreen::scanBarcode);

    // ---- categories ----
    chipsScroll_ = new QScrollArea(content_);
    chipsScroll_->setObjectName(QStringLiteral("universalCategoryChips"));
    chipsScroll_->setFixedHeight(40);
    chipsScroll_->setFrameShape(QFrame::NoFrame);
    // The host widget fills the scroll area when the chips are few and grows wider than it when
    // they are many, which is when the horizontal bar appears.
    chipsScroll_->setWidgetResizable(true);
    chipsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipsHost = new QWidget(chipsScroll_);
    chipsRow_ = new QHBoxLayout(chipsHost);
    chipsRow_->setContentsMargins(kSide, 4, kSide, 4);
    chipsRow_->setSpacing(8);
    chipsScroll_->setWidget(chipsHost);
    chipsScroll_->hide();
    column->addWidget(chipsScroll_);
    column->addSpacing(8);

    // ---- catalog ----
    auto* catalogHost = new QWidget(content_);
    catalogStack_ = new QStackedLayout(catalogHost);
    empty_ = new PlainLabel(serverText(QStringLiteral("No products found.")), catalogHost);
    empty_->setObjectName(QStringLiteral("universalCatalogEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    catalogStack_->addWidget(empty_);
    viewHost_ = new QWidget(catalogHost);
    // With a gap of 12 the right and bottom margins come to 16 - 12 = 4, and the gap inside the
    // last cell makes up the rest of the 16.
    auto* hostLayout = new QVBoxLayout(viewHost_);
    // Each cell carries the 12 px gap after its tile, so the view reaches that much further right and down.
    hostLayout->setContentsMargins(kSide, 0, kSide - UniversalCatalogCard::gap, kSide - UniversalCatalogCard::gap);
    view_ = new QListView(viewHost_);
    view_->setObjectName(QStringLiteral("universalCatalogGrid"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setMouseTracking(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because the delegate's sizeHint() gives the same cell size for every index; a card
    // with a height of its own would break the layout.
    view_->setUniformItemSizes(true);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->verticalScrollBar()->setSingleStep(24);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFlow(QListView::LeftToRight);
    view_->setWrapping(true);
    // In Fixed mode the view does not arrange its items again when resized; the grid size that
    // fitGrid() sets does that.
    view_->setResizeMode(QListView::Fixed);
    view_->viewport()->setAutoFillBackground(false);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // setModel() and setItemDelegate() take no ownership, so model and card get the view as parent
    // and go away with it.
    model_ = new UniversalCatalogModel(view_);
    view_->setModel(model_);
    // The view is passed twice: first for the card's image painter, then as the owner.
    card_ = new UniversalCatalogCard(signedInMoney(), view_, view_);
    view_->setItemDelegate(card_);
    // The viewport can change size while the screen does not, for example when the vertical scroll
    // bar appears, so its resizes are watched separately.
    view_->viewport()->installEventFilter(this);
    hostLayout->addWidget(view_);
    catalogStack_->addWidget(viewHost_);
    column->addWidget(catalogHost, 1);
    // The row is checked against the model before itemAt() is called. dispatchAction() takes the
    // action by value, so a search or reload that replaces the model's items while the action runs
    // does not touch it.
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid() || index.row() >= model_->rowCount())
            return;
        const PosCatalogItem& item = model_->itemAt(index.row());
        if (item.isTappable())
            startDetached(dispatchAction(item.onTap), "UniversalPosScreen.itemTap");
    });

    stack_->addWidget(content_);
    outer->addWidget(body, 1);

    // ---- cart bar ----
    cartBarHost_ = new QFrame(this);
    cartBarHost_->setObjectName(QStringLiteral("universalCartBarHost"));
    auto* barRow = new QHBoxLayout(cartBarHost_);
    barRow->setContentsMargins(kSide, 8, kSide, 12);
    cartBar_ = new QPushButton(cartBarHost_);
    cartBar_->setObjectName(QStringLiteral("universalCartBar"));
    cartBar_->setMinimumHeight(48);
    cartBar_->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(cartBar_);
    cartBarHost_->hide();
    outer->addWidget(cartBarHost_);
    connect(cartBar_, &QPushButton::clicked, this, &UniversalPosScreen::openCheckout);

    applyTheme();
    connect(provider_, &UniversalPosProvider::changed, this, &UniversalPosScreen::refresh);
    AppProviders* providers = AppProviders::current();
    if (providers && providers->auth()) {
        // Another sign-in can bring another currency format. The catalog's state string knows
        // nothing of money, so the tiles are repainted here directly, while refresh() rewrites the
        // total on the cart bar.
        connect(providers->auth(), &AuthProvider::changed, this, [this] {
            card_->setMoney(signedInMoney());
            view_->viewport()->update();
            refresh();
        });
    }
    // The address known right now lets images start at once; askServerAddress() replaces it if the
    // client later reports a different one.
    imageBase_ = providers && providers->api() ? providers->api()->baseUrl : QString();
    card_->setBaseUrl(imageBase_);
    startDetached(askServerAddress(), "UniversalPosScreen.serverAddress");
    startDetached(fetchScreen(), "UniversalPosScreen.fetch");
}

UniversalPosScreen::~UniversalPosScreen()
{
    // The provider is a child and is deleted only after this destructor body, when the screen's
    // own part is already gone; a changed() sent that late must not reach refresh().
    disconnect(provider_, nullptr, this, nullptr);
}

QCoro::Task<void> UniversalPosScreen::askServerAddress()
{
    // The wait below can outlast the screen, so afterwards members are reached only through this
    // pointer.
    QPointer<UniversalPosScreen> self(this);
    AppProviders* providers = AppProviders::current();
    QPointer<ApiClient> api = providers ? providers->api() : nullptr;
    if (!api)
        co_return;
    const QString address = co_await api->currentBaseUrl();
    // An unchanged address needs no repaint; a new one is stored, given to the card and drawn at
    // once, since no model change would trigger it.
    if (!self || address == self->imageBase_)
        co_return;
    self->imageBase_ = address;
    self->card_->setBaseUrl(address);
    self->view_->viewport()->update();
}

QCoro::Task<void> UniversalPosScreen::fetchScreen()
{
    // The client is looked up anew for every fetch and may be null, which is passed on to the
    // provider. The result does not come back here but through changed().
    AppProviders* providers = AppProviders::current();
    QPointer<ApiClient> api = providers ? providers->api() : nullptr;
    co_await provider_->fetchScreen(api);
}

// Each action gets a new dispatcher, yet all of them share formKey_ and the provider's one value
// map, so what one action or sheet stores is there for the next. The callbacks hold the screen
// weakly and the map strongly: late calls skip a closed screen but can still write values.
SduiActionDispatcher UniversalPosScreen::makeDispatcher()
{
    QPointer<UniversalPosScreen> self(this);
    std::shared_ptr<json::Object> values = provider_->formValues();
    SduiActionDispatcher::Fields fields;
    fields.apiClientGetter = []() -> ApiClient* {
        AppProviders* providers = AppProviders::current();
        return providers ? providers->api() : nullptr;
    };
    fields.formKey = formKey_;
    fields.formValues = values;
    // Writes to the same map that formValues points to; a second value under the same name
    // replaces the first.
    fields.setValue = [values](const QString& name, const json::Value& value) {
        (*values)[json::toJsonString(name)] = value;
    };
    // Resetting comes before the fetch, so cart and form values are already empty while the new
    // schema loads, and stay so if that fetch fails.
    fields.reload = [self] {
        if (!self)
            return;
        self->provider_->resetForReload();
        startDetached(self->fetchScreen(), "UniversalPosScreen.reload");
    };
    fields.showToast = [self](const QString& message, bool isError) {
        if (self)
            self->showToast(message, isError);
    };
    // This lambda is no coroutine itself: it returns the task of a static function whose by-value
    // parameters live in the coroutine's own frame, so the task does not depend on the lambda or
    // the screen staying alive.
    fields.beforeDispatch = [self](QWidget*, json::Object action) { return beforeDispatch(self, std::move(action)); };
    return SduiActionDispatcher(std::move(fields));
}

// Gives the cart the first look at an action and answers whether it took it. An action of type
// "add_to_cart" yields true and shows the toast takeAction() supplies, if there is one; other
// types yield false. With the screen gone nothing is added and the answer is false.
QCoro::Task<bool> UniversalPosScreen::beforeDispatch(QPointer<UniversalPosScreen> self, json::Object action)
{
    if (!self)
        co_return false;
    const UniversalPosProvider::Taken taken = self->provider_->takeAction(action);
    if (taken.toast)
        self->showToast(*taken.toast, taken.isError);
    co_return taken.handled;
}

QCoro::Task<void> UniversalPosScreen::dispatchAction(json::Object action)
{
    // A local of the coroutine, so the dispatcher lives until the awaited dispatch has ended.
    SduiActionDispatcher dispatcher = makeDispatcher();
    co_await dispatcher.dispatch(this, std::move(action));
}

void UniversalPosScreen::showToast(const QString& message, bool isError)
{
    // Above the cart bar: the cashier checks the count and total there right after adding.
    showSnackBarAbove(this, cartBarHost_, message,
                      isError ? DynamicSchemaPage::errorToastColor() : DynamicSchemaPage::successToastColor(), toastMs);
}

void UniversalPosScreen::openCheckout()
{
    // This call also stores the cart's items in the form values under "items", so it must come
    // before dispatchAction(), whose dispatcher reads the same map. When neither an error nor an
    // action comes back, the tap does nothing.
    UniversalPosProvider::Checkout checkout = provider_->prepareCheckout();
    if (checkout.error)
        showToast(*checkout.error, true);
    else if (checkout.action)
        startDetached(dispatchAction(std::move(*checkout.action)), "UniversalPosScreen.checkout");
}

void UniversalPosScreen::scanBarcode() { startDetached(runScan(), "UniversalPosScreen.scan"); }

QCoro::Task<void> UniversalPosScreen::runScan()
{
    // The screen may be closed while the scanner is open, so it is checked again once the result
    // arrives.
    QPointer<UniversalPosScreen> self(this);
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator)
        co_return;
    BarcodeScanner* scanner = scannerFactory ? scannerFactory() : nullptr;
    // Suspends until the scanner screen hands back a result. A result without text, such as an
    // invalid QVariant, becomes an empty string and leaves the current search alone.
    const QVariant code = co_await navigator->pushForResult(new BarcodeScannerScreen(scanner));
    const QString text = code.toString();
    if (!self || text.isEmpty())
        co_return;
    // Replaces the search text instead of adding to it; the field's textChanged then filters the
    // catalog as typing would.
    self->search_->setText(text);
}

// ---- rendering ---------------------------------------------------------------------------------------------

void UniversalPosScreen::refresh()
{
    const UniversalPosProvider& p = *provider_;
    const PosScreenModel* schema = p.shownSchema();
    // Uses the last schema read, not the shown one, so the title stays put during a reload or
    // after a failed one; the default appears only before the first schema.
    title_->setTitle(serverText(p.schema() ? p.schema()->title : PosScreenModel::defaultTitle));
    switch (p.status()) {
    case UniversalPosProvider::Status::loading:
        stack_->setCurrentWidget(loading_);
        break;
    case UniversalPosProvider::Status::error:
        error_->setMessage(p.errorMessage().value_or(serverText(loadFailedMessage)));
        stack_->setCurrentWidget(error_);
        break;
    case UniversalPosProvider::Status::loaded:
        // Should a loaded status come without a schema, the error page is shown rather than empty
        // content.
        stack_->setCurrentWidget(schema ? content_ : static_cast<QWidget*>(error_));
        break;
    }
    // Skipped while loading or on an error: the hidden content keeps its old widgets, and the next
    // schema's new generation number makes all three steps rebuild.
    if (schema) {
        search_->setPlaceholderText(serverText(schema->searchPlaceholder));
        scan_->setVisible(schema->scannerEnabled);
        refreshBanner();
        refreshChips();
        refreshCatalog();
    }
    clear_->setVisible(!search_->text().isEmpty());
    // Needs both a shown schema and something in the cart, so a filled cart stays out of sight
    // while the page loads.
    const bool showBar = schema && !p.cart().isEmpty();
    cartBarHost_->setVisible(showBar);
    // A button reads "&" as a shortcut marker, so it is escaped to appear as written.
    if (showBar)
        cartBar_->setText(escapeMnemonic(p.cartBarLabel(signedInMoney())));
}

void UniversalPosScreen::refreshBanner()
{
    const PosScreenModel* schema = provider_->shownSchema();
    const bool dark = DynamicSchemaParser::isDark();
    // Schema generation plus theme, such as "3d" for the third schema in dark mode; switching to
    // light gives "3l" and so a new banner.
    const QString state = QString::number(provider_->schemaGeneration()) + (dark ? u'd' : u'l');
    if (state == bannerState_)
        return;
    // Stored before the early return below, so a schema without a banner also counts as done.
    bannerState_ = state;
    if (banner_) {
        // Deleted later, not at once, because the rebuild may have been set off by a click on this
        // banner's own button.
        banner_->deleteLater();
        banner_ = nullptr;
    }
    // An empty slot takes no room.
    bannerSlot_->setContentsMargins(0, 0, 0, 0);
    if (!schema || !schema->banner)
        return;
    bannerSlot_->setContentsMargins(kSide, 12, kSide, 0);
    const PosScreenBanner& b = *schema->banner;
    // The schema's background and text colours count only in dark mode; in light mode fixed ones
    // are used even if the schema sets its own. Border and action colours follow the schema in
    // both.
    const QColor background = dark ? b.backgroundColor.value_or(QColor(QRgb(0xFF2A1E17))) : QColor(QRgb(0xFFFEF3C7));
    const QColor icon = dark ? b.textColor.value_or(QColor(QRgb(0xFFFCD34D))) : QColor(QRgb(0xFFD97706));
    const QColor text = dark ? b.textColor.value_or(QColor(QRgb(0xFFFCD34D))) : QColor(QRgb(0xFF854D0E));
    const QColor border = b.borderColor.value_or(QColor(QRgb(0xFFD97706)));

    banner_ = new QFrame(content_);
    banner_->setObjectName(QStringLiteral("universalBanner"));
    // The id selector keeps the border off the child widgets, which a bare rule would reach too.
    banner_->setStyleSheet(QStringLiteral("#universalBanner { background: %1; border: 1px solid %2; border-radius: %3px; }")
                               .arg(cssRgba(background, background.alphaF()), cssRgba(border, border.alphaF()))
                               .arg(b.borderRadius));
    auto* row = new QHBoxLayout(banner_);
    row->setContentsMargins(kSide, 10, kSide, 10);
    row->setSpacing(8);
    auto* iconLabel = new PlainLabel(banner_);
    iconLabel->setPixmap(MaterialIcon::pixmap(
        SduiIconRegistry::resolve(b.icon, SduiIconRegistry::Icon{.codePoint = kInfo}), icon, 18));
    iconLabel->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* message = new PlainLabel(serverText(b.message), banner_);
    message->setObjectName(QStringLiteral("universalBannerMessage"));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("background: transparent; border: none; font-size: 12px; color: %1;")
                               .arg(cssRgba(text, text.alphaF())));
    row->addWidget(message, 1);
    if (b.action) {
        // An actionLabel wins even when it is empty; without one the action's "title" is used, and
        // without that "Open".
        QString label = b.actionLabel.value_or(QString());
        if (!b.actionLabel)
            label = json::readOptString(*b.action, "title").value_or(QStringLiteral("Open"));
        auto* button = new QPushButton(escapeMnemonic(serverText(label)), banner_);
        button->setObjectName(QStringLiteral("universalBannerAction"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        const QColor colour = b.actionTextColor.value_or(QColor(QRgb(0xFF10B981)));
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; font-weight: bold;"
                                             " color: %1; padding: 4px 8px; min-height: 0; }")
                                  .arg(cssRgba(colour, colour.alphaF())));
        // The button keeps its own copy, because the schema this belongs to can be replaced before
        // the click.
        const json::Object action = *b.action;
        connect(button, &QPushButton::clicked, this,
                [this, action] { startDetached(dispatchAction(action), "UniversalPosScreen.bannerAction"); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    bannerSlot_->addWidget(banner_);
    // The parent may already be visible, and a child created afterwards does not appear with it.
    banner_->show();
}

void UniversalPosScreen::refreshChips()
{
    const PosScreenModel* schema = provider_->shownSchema();
    const std::optional<json::Value>& selected = provider_->selectedCategory();
    // The value's kind is part of the key because ids of different kinds can read alike, such as
    // the number 1 and the string "1". With no category chosen the key ends at the bar, as in
    // "2|".
    QString state = QString::number(provider_->schemaGeneration()) + u'|'
                    + (selected ? json::textForm(*selected) + u':' + QString::number(int(selected->kind())) : QString());
    if (state == chipsState_)
        return;
    chipsState_ = state;
    // takeAt() hands over the layout item but not its widget, so both are disposed of. Chips go by
    // deleteLater() since a chip's own click can lead here through selectCategory(); the trailing
    // stretch has no widget.
    while (QLayoutItem* item = chipsRow_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const bool any = schema && !schema->categories.empty();
    chipsScroll_->setVisible(any);
    if (!any)
        return;
    const AppTheme theme = currentTheme();
    const QString chipStyle = QStringLiteral(
        "QPushButton { border: 1px solid %1; border-radius: 14px; padding: 2px 14px; min-height: 22px; max-height: 24px;"
        " background: transparent; color: %4; }"
        "QPushButton:checked { background: %2; color: %3; border-color: %2; font-weight: 600; }")
        .arg(theme.border().name(), theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name(),
             theme.strongText().name());
    int index = 0;
    for (const PosCategory& category : schema->categories) {
        auto* chip = new QPushButton(escapeMnemonic(serverText(category.label)), chipsRow_->parentWidget());
        chip->setObjectName(QStringLiteral("universalCategoryChip_%1").arg(index++));
        chip->setCheckable(true);
        // With nothing selected, a chip is checked only if its category has no id either.
        chip->setChecked(category.id == selected);
        chip->setStyleSheet(chipStyle);
        chip->setCursor(Qt::PointingHandCursor);
        // Copied for the click handler, which can outlive the schema's category list.
        const std::optional<json::Value> id = category.id;
        connect(chip, &QPushButton::clicked, this, [this, id] { provider_->selectCategory(id); });
        chipsRow_->addWidget(chip);
    }
    // Pushes the chips to the leading side; the next rebuild takes it out along with them.
    chipsRow_->addStretch();
}

void UniversalPosScreen::refreshCatalog()
{
    const std::optional<json::Value>& selected = provider_->selectedCategory();
    // The search text joins the key here, the cart does not, so adding an item neither refills the
    // grid nor loses the scroll position.
    const QString state = QString::number(provider_->schemaGeneration()) + u'|' + provider_->searchText() + u'|'
                          + (selected ? json::textForm(*selected) + u':' + QString::number(int(selected->kind())) : QString());
    if (state == catalogState_)
        return;
    catalogState_ = state;
    std::vector<PosCatalogItem> items;
    // filteredItems() returns pointers to the provider's items; the model gets copies and so does
    // not depend on that schema staying in place.
    for (const PosCatalogItem* item : provider_->filteredItems())
        items.push_back(*item);
    // Must be read before the move below, which leaves the vector's content unspecified.
    const bool none = items.empty();
    model_->setItems(std::move(items));
    catalogStack_->setCurrentWidget(none ? static_cast<QWidget*>(empty_) : viewHost_);
    view_->scrollToTop();
    fitGrid();
}

void UniversalPosScreen::fitGrid()
{
    // The column count comes from the host's width, which a vertical scroll bar does not alter,
    // while the cell is measured on the view itself.
    const int columns = gridColumnsFor(viewHost_->width());
    const QSize cell = SduiCatalogLayout::gridCell(view_, columns, UniversalCatalogCard::aspectRatio, UniversalCatalogCard::gap);
    // Besides saving work this ends a circle: a new grid size can resize the viewport, whose event
    // filter calls this method again.
    if (columns == columns_ && cell == card_->cellSize())
        return;
    columns_ = columns;
    // Set before the grid size, so that sizeHint() already agrees when the view lays out its
    // items.
    card_->setCellSize(cell);
    view_->setProperty("columns", columns);
    view_->setGridSize(cell);
}

void UniversalPosScreen::applyTheme()
{
    const AppTheme theme = currentTheme();
    card_->setTheme(theme);
    const QIcon searchIcon = MaterialIcon::themed(kSearch, ThemeInk::secondaryText, 20);
    // The icon's action is created once and reused; adding it on every theme change would line up
    // several icons in the field.
    if (searchIcon_)
        searchIcon_->setIcon(searchIcon);
    else
        searchIcon_ = search_->addAction(searchIcon, QLineEdit::LeadingPosition);
    clear_->setIcon(MaterialIcon::themed(kClear, ThemeInk::secondaryText, 20));
    scan_->setIcon(MaterialIcon::themed(kQrScanner, ThemeInk::primary, 22));
    cartBar_->setIcon(MaterialIcon::themed(kCartCheckout, ThemeInk::onPrimary, 20));
    cartBar_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                           " font-weight: bold; font-size: 15px; padding: 0 16px; }")
                                .arg(theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name()));
    // The card paints from its own copy of the theme, so a repaint is enough and the model stays
    // untouched.
    view_->viewport()->update();
}

void UniversalPosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGrid();
}

bool UniversalPosScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks on: the event still goes to the base class and reaches the viewport.
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        fitGrid();
    return QWidget::eventFilter(watched, event);
}

void UniversalPosScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The application sets a new palette when the theme changes.
    if (event->type() == QEvent::PaletteChange) {
        applyTheme();
        // The chip key holds no theme and the banner key only dark or light, so both are cleared
        // to force a rebuild with the new colours. This happens even when no schema is shown; the
        // next refresh() then rebuilds them.
        bannerState_.clear();
        chipsState_.clear();
        if (provider_->shownSchema()) {
            refreshBanner();
            refreshChips();
        }
    }
}
