/*
 * Runs the counter sale by drawing what the cart engine holds and by turning clicks, typing and
 * scans into calls on it. Change signals from the engine, the held carts and the sign-in lead to
 * refresh(), which brings the notices, chips, catalog and bottom bar in line. The width decides
 * whether the cart stands in the side panel or opens as a sheet, and both ways end in
 * handleCheckoutResult(). The screen's own coroutines hold a guarded pointer to it, since it can
 * close while they wait. Without the shared services no engine exists, and the screen shows only
 * its title and an error.
 */
#include "features/pos/screens/PosScreen.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/models/CompanyModel.h"
#include "core/providers/AppProviders.h"
#include "core/services/sync/SyncEngine.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/BarcodeScannerScreen.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/auth/AuthProvider.h"
#include "core/providers/SignedInCompany.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/cash_register/screens/OpenRegisterSheet.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/CartSheetRules.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "features/pos/RxCartHandoff.h"
#include "features/pos/screens/CartSheet.h"
#include "features/pos/screens/showInvoiceActionsSheet.h"
#include "features/pos/widgets/PaymentTones.h"
#include "features/sales/SalesRepository.h"
#include "l10n/AppLocalizations.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

std::function<BarcodeScanner*()> PosScreen::scannerFactory;

namespace {
constexpr char16_t kInfo = 0xe88e;
constexpr char16_t kScan = 0xe3b9; // camera
constexpr char16_t kQrScanner = 0xf206;
constexpr char16_t kClear = 0xe14c;
constexpr char16_t kCartCheckout = 0xeb88;

const QString kJoin = QStringLiteral("  ·  ");

// An optional that holds an empty string counts as missing, so a blank number or name adds no
// empty part to the hand-off strip.
bool given(const std::optional<QString>& text) { return text && !text->isEmpty(); }

} // namespace

// The cart engine and the repositories it was made on. A sale still on its way when the screen closes is
// finished by the engine, which needs its repositories until then; so they are released together, once
// the engine is idle.
struct PosScreen::Engine {
    // The repositories stand before pos because members are destroyed in reverse order: the engine
    // goes first, and what it works on goes after it.
    std::unique_ptr<CashRegisterRepository> registers;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<SalesRepository> sales;
    std::unique_ptr<CustomersRepository> customers;
    std::unique_ptr<PosProvider> pos;
    // Set once the deletion is queued. Another change signal before that turn would otherwise
    // queue a second delete of the same object.
    bool releasing = false;

    // Takes over ownership. An idle or missing engine is destroyed on return by the pointer
    // itself. A busy one is detached from the pointer and deleted after the first change signal
    // that finds it no longer processing, so this relies on PosProvider emitting changed when a
    // sale ends.
    static void release(std::unique_ptr<Engine> engine)
    {
        if (!engine || !engine->pos || !engine->pos->isProcessing())
            return;
        Engine* raw = engine.release();
        // The engine is its own context object, so the connection lasts as long as the engine and
        // does not depend on the closed screen.
        QObject::connect(raw->pos.get(), &PosProvider::changed, raw->pos.get(), [raw] {
            if (raw->releasing || raw->pos->isProcessing())
                return;
            raw->releasing = true;
            // The signal comes from the engine itself, so deleting it here would destroy the
            // sender in the middle of its own emission. The zero timer moves the delete to a later
            // turn of the event loop.
            QTimer::singleShot(0, [raw] { delete raw; });
        });
    }
};

// Works in three steps: the title bar with the check for services, the engine with a waiting
// hand-off, then the widgets. Signals are connected and the loads started only after the widgets
// that refresh() relies on exist, and the closing refresh() draws the first state.
PosScreen::PosScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("posScreen"));
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    // Each lookup gives null when the one before it did, so the single check further down covers
    // the whole chain.
    AppProviders* providers = AppProviders::current();
    ApiClient* api = providers ? providers->api() : nullptr;
    SyncEngine* sync = providers ? providers->sync() : nullptr;
    HeldCartsStore* heldCarts = providers ? providers->heldCarts() : nullptr;
    Connectivity* connectivity = sync ? sync->connectivity() : nullptr;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new PageTitleBar(BootstrapCache::instance().activeModule().title, this);
    outer->addWidget(title_);

    // On this path engine_ and the widget pointers set further down stay null. Methods that can
    // still be called, such as openCart() and updateLayoutMode(), test for the engine first.
    if (!api || !sync || !heldCarts || !connectivity) {
        outer->addWidget(new ErrorView(AppLocalizations::current().counterSaleSignInFirst(), {}, this), 1);
        return;
    }

    engine_ = std::make_unique<Engine>();
    engine_->registers = std::make_unique<CashRegisterRepository>(*api);
    engine_->inventory = std::make_unique<InventoryRepository>(*api, providers->database());
    engine_->sales = std::make_unique<SalesRepository>(*api);
    engine_->customers = std::make_unique<CustomersRepository>(*api, providers->database());
    engine_->pos = std::make_unique<PosProvider>(*engine_->registers, *heldCarts, *engine_->inventory, *engine_->sales,
                                                 *sync, *connectivity);
    PosProvider& cart = *engine_->pos;
    // The hand-off is loaded before the change signal is connected; the refresh() at the end of
    // the constructor is what brings it to the screen. Only the kind "repair" goes in as a repair
    // ticket, and any other kind is loaded as a prescription.
    if (std::optional<json::Object> payload = RxCartHandoff::instance().take()) {
        if (json::readString(*payload, "_handoff_kind") == u"repair")
            cart.loadRepairTicket(*payload);
        else
            cart.loadPrescription(*payload);
    }

    held_ = new QToolButton(this);
    held_->setObjectName(QStringLiteral("heldOrdersButton"));
    held_->setToolTip(plainToolTip(texts.text(QStringLiteral("heldOrders"), QStringLiteral("Held orders"))));
    held_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    held_->setIcon(MaterialIcon::themed(glyph::pause, ThemeInk::strongText, 22));
    held_->setAutoRaise(true);
    title_->setActions({held_});
    // Opens the same cart sheet as the bottom bar does, also on a wide screen where the cart
    // already stands in the side panel.
    connect(held_, &QToolButton::clicked, this, &PosScreen::openCart);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("posContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // ---- register notice ----
    notice_ = new QFrame(content);
    notice_->setObjectName(QStringLiteral("registerNotice"));
    notice_->setStyleSheet(QStringLiteral("#registerNotice { background: %1; border-bottom: 1px solid %2; }")
                               .arg(paymentTones::css(paymentTones::tint(paymentTones::amber(), 40)),
                                    paymentTones::css(paymentTones::tint(paymentTones::amber(), 120))));
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(16, 8, 12, 8);
    auto* noticeIcon = new PlainLabel(notice_);
    noticeIcon->setPixmap(MaterialIcon::pixmap(kInfo, paymentTones::amber(), 20));
    noticeRow->addWidget(noticeIcon);
    auto* noticeText = new PlainLabel(texts.text(QStringLiteral("registerOptionalBanner"),
                                             QStringLiteral("No cash register is open. Sales can continue outside a register session.")),
                                  notice_);
    noticeText->setWordWrap(true);
    noticeRow->addWidget(noticeText, 1);
    auto* openRegister = new QPushButton(texts.text(QStringLiteral("open"), QStringLiteral("Open")), notice_);
    openRegister->setObjectName(QStringLiteral("openRegisterButton"));
    openRegister->setProperty("variant", QStringLiteral("text"));
    noticeRow->addWidget(openRegister);
    connect(openRegister, &QPushButton::clicked, this, &PosScreen::openRegisterPrompt);
    column->addWidget(notice_);

    // ---- hand-off strip ----
    strip_ = new QFrame(content);
    strip_->setObjectName(QStringLiteral("handoffStrip"));
    strip_->setStyleSheet(QStringLiteral("#handoffStrip { background: %1; }")
                              .arg(paymentTones::css(paymentTones::tint(paymentTones::green(), 40))));
    auto* stripRow = new QHBoxLayout(strip_);
    stripRow->setContentsMargins(16, 8, 16, 8);
    stripIcon_ = new PlainLabel(strip_);
    stripRow->addWidget(stripIcon_);
    stripText_ = new PlainLabel(strip_);
    stripText_->setObjectName(QStringLiteral("handoffStripText"));
    stripText_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    stripRow->addWidget(stripText_, 1);
    column->addWidget(strip_);

    // ---- search ----
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 8);
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("posSearchField"));
    search_->setPlaceholderText(texts.text(QStringLiteral("searchProductsHint"), QStringLiteral("Search products, SKU, or barcode")));
    search_->setMinimumHeight(42);
    search_->addAction(MaterialIcon::themed(glyph::search, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    searchRow->addWidget(search_, 1);
    clearSearch_ = new QToolButton(content);
    clearSearch_->setObjectName(QStringLiteral("posSearchClear"));
    clearSearch_->setIcon(MaterialIcon::themed(kClear, ThemeInk::secondaryText, 20));
    clearSearch_->setAutoRaise(true);
    clearSearch_->setFixedSize(36, 36);
    searchRow->addWidget(clearSearch_);
    scan_ = new QToolButton(content);
    scan_->setObjectName(QStringLiteral("posScanButton"));
    scan_->setToolTip(plainToolTip(texts.text(QStringLiteral("scanBarcode"), QStringLiteral("Scan barcode"))));
    scan_->setIcon(MaterialIcon::themed(kQrScanner, ThemeInk::primary, 22));
    scan_->setAutoRaise(true);
    scan_->setFixedSize(40, 40);
    {
        // An absent flag shows the scan button; only false hides it.
        const ModuleSchema module = BootstrapCache::instance().activeModule();
        const json::Value* flag = module.features.if_contains("has_barcode_scanner");
        scan_->setVisible(!(flag && flag->is_bool() && !flag->as_bool()));
    }
    searchRow->addWidget(scan_);
    column->addLayout(searchRow);
    // textEdited reports what the user types, but not setText() or clear(). So refresh() can write
    // the query back into the field without starting a new search, while the clear button and a
    // finished scan have to pass the query on themselves.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (pos())
            pos()->setSearchQuery(text);
    });
    // A scanner that types like a keyboard ends its code with Enter: the code stays as the search, selected,
    // so the next scan replaces it as a camera scan would.
    connect(search_, &QLineEdit::returnPressed, search_, &QLineEdit::selectAll);
    connect(clearSearch_, &QToolButton::clicked, this, [this] {
        search_->clear();
        if (pos())
            pos()->setSearchQuery(QString());
    });
    connect(scan_, &QToolButton::clicked, this, &PosScreen::scanBarcode);

    // ---- categories ----
    chipsScroll_ = new QScrollArea(content);
    chipsScroll_->setObjectName(QStringLiteral("posCategoryChips"));
    chipsScroll_->setFixedHeight(50);
    chipsScroll_->setFrameShape(QFrame::NoFrame);
    chipsScroll_->setWidgetResizable(true);
    chipsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bar under the chips: it would take half the row on a narrow window. The wheel over the row moves it
    // sideways, and a chip reached with Tab is brought into view.
    chipsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events reach the viewport before the scroll area, so the filter has to sit there for
    // eventFilter() to turn them into sideways movement.
    chipsScroll_->viewport()->installEventFilter(this);
    auto* chipsHost = new QWidget(chipsScroll_);
    chipsRow_ = new QHBoxLayout(chipsHost);
    chipsRow_->setContentsMargins(16, 6, 16, 6);
    chipsRow_->setSpacing(8);
    chipsScroll_->setWidget(chipsHost);
    column->addWidget(chipsScroll_);
    column->addSpacing(8);

    // ---- catalog ----
    auto* catalogHost = new QWidget(content);
    // Shows one page at a time, chosen by refreshCatalog(). The grid joins the loading and error
    // pages once a catalog has loaded.
    catalogStack_ = new QStackedLayout(catalogHost);
    loading_ = new LoadingIndicator(catalogHost);
    catalogStack_->addWidget(loading_);
    error_ = new ErrorView(texts.text(QStringLiteral("couldNotLoadProducts"), QStringLiteral("Could not load products.")),
                           [this] {
                               if (pos())
                                   startDetached(pos()->loadCatalog(), "PosScreen.retryCatalog");
                           },
                           catalogHost);
    error_->setObjectName(QStringLiteral("posCatalogError"));
    catalogStack_->addWidget(error_);
    column->addWidget(catalogHost, 1);

    // ---- narrow: the bottom bar ----
    bottomBar_ = new QFrame(content);
    bottomBar_->setObjectName(QStringLiteral("posBottomBar"));
    auto* barRow = new QHBoxLayout(bottomBar_);
    barRow->setContentsMargins(16, 8, 16, 12);
    bottomButton_ = new QPushButton(bottomBar_);
    bottomButton_->setObjectName(QStringLiteral("viewCartButton"));
    bottomButton_->setMinimumHeight(48);
    bottomButton_->setIcon(MaterialIcon::themed(kCartCheckout, ThemeInk::onPrimary, 20));
    barRow->addWidget(bottomButton_);
    connect(bottomButton_, &QPushButton::clicked, this, &PosScreen::openCart);
    column->addWidget(bottomBar_);
    body->addWidget(content, 1);

    // ---- wide: the side panel ----
    divider_ = new QFrame(this);
    divider_->setFixedWidth(1);
    divider_->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme.border().name()));
    body->addWidget(divider_);
    // Empty at first: buildSidePanel() puts the cart sheet into it later, while updateLayoutMode()
    // shows and hides only this container.
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("posSidePanel"));
    panel_->setFixedWidth(sidePanelWidth);
    auto* panelColumn = new QVBoxLayout(panel_);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    body->addWidget(panel_);
    outer->addLayout(body, 1);

    // Several sources can make the screen stale. They share one refresh(), which reads the current
    // state anew, so none of them has to say what changed.
    connect(&cart, &PosProvider::changed, this, &PosScreen::refresh);
    connect(&cart, &PosProvider::notice, this, [this](const QString& message) { showSnackBar(this, message); });
    connect(heldCarts, &HeldCartsStore::changed, this, &PosScreen::refresh);
    if (providers->auth())
        connect(providers->auth(), &AuthProvider::changed, this, &PosScreen::refresh);

    // Gives the grid a starting value until askServerAddress() has the client's answer.
    serverAddress_ = api->baseUrl;
    startDetached(askServerAddress(), "PosScreen.serverAddress");
    startDetached(cart.loadCatalog(), "PosScreen.loadCatalog");
    startDetached(cart.checkRegisterStatus(), "PosScreen.checkRegister");
    // Comes before refresh(), which reads wide_ to decide on the bottom bar.
    updateLayoutMode();
    refresh();
}

// The order matters: take a reference to the catalog while the engine can still be asked, delete
// the cart sheet that works on the engine, then hand the engine over. With a sale still in
// progress the engine outlives the screen.
PosScreen::~PosScreen()
{
    // An extra reference, so that neither the engine nor the grid drops the last one. It has to be
    // taken here, because pos() is null once engine_ has been moved away.
    std::shared_ptr<const std::vector<ProductModel>> shown = pos() ? pos()->sharedProducts() : nullptr;
    // The cart sheet goes before the engine it shows.
    delete panel_;
    panel_ = nullptr;
    panelSheet_ = nullptr;
    Engine::release(std::move(engine_));
    // The grid (a child, deleted after this) and the engine share the catalog: once both are gone, its last
    // reference goes beside the event loop, so closing the screen does not free 100k products on it.
    if (shown && !shown->empty()) {
        // qApp is the context because the screen no longer exists when this runs. The lambda is
        // mutable so that it can pass its reference on by move instead of keeping one itself.
        QTimer::singleShot(0, qApp, [shown = std::move(shown)]() mutable {
            startDetached(PosCatalog::letGo(std::move(shown)), "PosScreen.letGoOfCatalog");
        });
    }
}

PosProvider* PosScreen::pos() const { return engine_ ? engine_->pos.get() : nullptr; }

// The client may need a while to settle on its address, so the constructor starts with baseUrl and
// this corrects it afterwards. When both are equal nothing is redrawn.
QCoro::Task<void> PosScreen::askServerAddress()
{
    // The screen can be destroyed during the wait below. The guarded pointer is then null, and the
    // coroutine ends without touching a member.
    QPointer<PosScreen> self(this);
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    const QString address = co_await providers->api()->currentBaseUrl();
    if (self && address != self->serverAddress_) {
        self->serverAddress_ = address;
        self->catalogState_.clear();
        self->refresh();
    }
}

// isHidden() tells whether the strip itself was hidden, whereas isVisible() would also be false
// while the screen has not been shown yet. The text of a hidden strip may be left from earlier, so
// it is not returned.
QString PosScreen::handoffStripText() const { return strip_ && !strip_->isHidden() ? stripText_->text() : QString(); }

// May be called at any time, also without an engine. The cheap parts are simply set again; the
// chips and the grid compare a state string first, because this also runs on each change of the
// cart.
void PosScreen::refresh()
{
    PosProvider* p = pos();
    if (!p)
        return;
    const AppLocalizations texts = AppLocalizations::current();
    const int heldCount = int(p->heldCarts().size());
    held_->setVisible(heldCount > 0);
    held_->setText(QString::number(heldCount));

    const bool alerts = json::readBool(BootstrapCache::instance().config(), "show_cash_register_alerts", false);
    // The register state has three values. An unknown one, such as before the first check has
    // answered, is an empty optional and does not equal false, so the notice does not flash up
    // while the screen opens.
    notice_->setVisible(p->isRegisterOpen() == std::optional<bool>(false) && alerts);

    strip_->setVisible(p->hasRxContext());
    if (p->hasRxContext()) {
        const bool repair = p->isRepairContext();
        stripIcon_->setPixmap(MaterialIcon::pixmap(repair ? glyph::build : glyph::medical, paymentTones::green(), 20));
        QStringList parts;
        if (given(p->handoffNumber()))
            parts << (repair ? texts.handoffTicket(*p->handoffNumber()) : texts.handoffRx(*p->handoffNumber()));
        // The linked customer wins over the name that came with the hand-off, so only one of the
        // two appears. A number, a customer and a subject give three parts with two separators; a
        // missing part leaves no stray separator, since join() sees only what was added.
        if (p->customer() && !p->customer()->name.isEmpty())
            parts << texts.handoffCustomerLinked(p->customer()->name);
        else if (given(p->handoffCustomerName()))
            parts << *p->handoffCustomerName();
        if (given(p->handoffSubject()))
            parts << (repair ? *p->handoffSubject() : texts.handoffDoctor(*p->handoffSubject()));
        stripText_->setText(parts.join(kJoin));
    }

    // While the field has the focus, the user's text leads and the query follows. Writing the text
    // back at that moment would move the cursor to the end in the middle of an edit.
    if (search_->text() != p->searchQuery() && !search_->hasFocus())
        search_->setText(p->searchQuery());
    clearSearch_->setVisible(!p->searchQuery().isEmpty());
    refreshChips();
    refreshCatalog();

    // The same rule stands in updateLayoutMode(): cart changes arrive here and width changes
    // there, so the two must stay in step.
    bottomBar_->setVisible(!wide_ && !p->cartIsEmpty());
    const qint64 count = p->cartCount();
    bottomButton_->setText(texts.viewCart() + QStringLiteral(" · ") + texts.itemsCountBadge(int(count))
                           + QStringLiteral(" · ") + signedInMoney().format(p->grandTotal()));
}

// Watches the chip viewport for the wheel and the chips for keyboard focus. The filter is
// installed on the viewport by the constructor and on each new chip by refreshChips().
bool PosScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (chipsScroll_ && watched == chipsScroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // The larger axis wins, so a sideways swipe on a touchpad works as well as a wheel. A
        // common wheel notch towards the user gives -120; minus half of that adds 60 to the bar's
        // value, and the row moves on by 60 px.
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = chipsScroll_->horizontalScrollBar();
        // When all chips fit there is nothing to move, and the event goes on its usual way instead
        // of being swallowed.
        if (bar->maximum() == 0 || step == 0)
            return false;
        bar->setValue(bar->value() - step / 2);
        return true;
    }
    // The parent check picks out the chips among the watched objects. The event is not consumed,
    // so the chip still gets its focus; the margin of 16 equals the row's own side margin.
    if (chipsScroll_ && event->type() == QEvent::FocusIn) {
        auto* chip = qobject_cast<QWidget*>(watched);
        if (chip && chip->parentWidget() == chipsScroll_->widget())
            chipsScroll_->ensureWidgetVisible(chip, 16, 0);
    }
    return QWidget::eventFilter(watched, event);
}

// Relies on refresh() having checked that the engine exists. The row is rebuilt as a whole when
// the selection or an id, a name or the order of the categories differs from the last build, and
// is otherwise left alone.
void PosScreen::refreshChips()
{
    PosProvider* p = pos();
    const auto& categories = p->categories();
    // No selection is written as a control character, so it differs from a category with an empty
    // id. With category 3 selected among 3 (Tea) and 5 (Milk), the state reads 3|3=Tea|5=Milk.
    QString state = p->selectedCategoryId().value_or(QStringLiteral("\x01"));
    for (const CategoryModel& c : categories)
        state += u'|' + c.id + u'=' + c.name;
    chipsScroll_->setVisible(!categories.empty());
    if (state == chipsState_)
        return;
    chipsState_ = state;
    // takeAt() hands over the layout item, which is deleted at once. The chip itself goes later,
    // because a rebuild can run inside that chip's own clicked signal. The stretch at the end is
    // an item without a widget.
    while (QLayoutItem* item = chipsRow_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const AppTheme theme = currentTheme();
    // The height is 22 px of content, twice 4 px of padding and twice 1 px of border, 32 px in
    // all, so a radius of 16 px gives fully round ends. The row offers 50 - 6 - 6 = 38 px, which
    // leaves room for it.
    const QString chipStyle = QStringLiteral(
        "QPushButton { border: 1px solid %1; border-radius: 16px; padding: 4px 14px; min-height: 22px; max-height: 22px;"
        " background: transparent; color: %4; }"
        "QPushButton:checked { background: %2; color: %3; border-color: %2; font-weight: 600; }")
        .arg(theme.border().name(), theme.colorScheme().primary.name(), theme.colorScheme().onPrimary.name(),
             theme.strongText().name());
    auto addChip = [&](const QString& label, const std::optional<QString>& id) {
        // "&" in a category name is text, not a shortcut marker.
        auto* chip = new QPushButton(escapeMnemonic(label), chipsRow_->parentWidget());
        chip->setObjectName(id ? QStringLiteral("categoryChip_") + *id : QStringLiteral("categoryChipAll"));
        chip->setCheckable(true);
        // With no category selected, both sides are empty optionals and compare equal, which
        // checks the "All" chip.
        chip->setChecked(p->selectedCategoryId() == id);
        chip->setStyleSheet(chipStyle);
        chip->setCursor(Qt::PointingHandCursor);
        chip->installEventFilter(this);
        // A click toggles a checkable button, so clicking the selected chip would uncheck it. The
        // selection stays the same then, no rebuild would follow, and the row would show no choice
        // at all; hence it is checked again first.
        connect(chip, &QPushButton::clicked, this, [this, id, chip] {
            chip->setChecked(true);
            if (pos())
                pos()->setCategory(id);
        });
        chipsRow_->addWidget(chip);
    };
    addChip(AppLocalizations::current().text(QStringLiteral("all"), QStringLiteral("All")), std::nullopt);
    for (const CategoryModel& c : categories)
        addChip(c.name, c.id);
    chipsRow_->addStretch();
}

// Chooses the page by the catalog status. Loading and error leave catalogState_ as it is, so a
// catalog that is unchanged afterwards comes back without being set again.
void PosScreen::refreshCatalog()
{
    PosProvider* p = pos();
    switch (p->catalogStatus()) {
    case CatalogStatus::loading:
        catalogStack_->setCurrentWidget(loading_);
        return;
    case CatalogStatus::error:
        error_->setMessage(p->catalogError().value_or(
            AppLocalizations::current().text(QStringLiteral("couldNotLoadProducts"), QStringLiteral("Could not load products."))));
        catalogStack_->setCurrentWidget(error_);
        return;
    case CatalogStatus::loaded:
        break;
    }
    // Only a new catalog, search or category changes what the grid holds; cart changes leave it alone, and
    // do not search again.
    const QString state = QString::number(quintptr(p->products().data())) + u'|' + QString::number(p->products().size())
                          + u'|' + p->searchQuery() + u'|' + p->selectedCategoryId().value_or(QString()) + u'|'
                          + serverAddress_;
    if (catalog_ && state == catalogState_) {
        catalogStack_->setCurrentWidget(catalog_);
        return;
    }
    catalogState_ = state;
    // Made with the first loaded catalog and kept from then on. As a child widget the grid is
    // still there after the destructor has let the engine go, so its callback checks both the
    // screen and the engine.
    if (!catalog_) {
        QPointer<PosScreen> self(this);
        catalog_ = new SduiCatalogLayout(
            BootstrapCache::instance().activeModule().layoutType, {}, signedInMoney(), serverAddress_,
            [self](const ProductModel& product) {
                if (self && self->pos())
                    self->pos()->addToCart(product);
            },
            AppLocalizations::current().text(QStringLiteral("noProductsFound"), QStringLiteral("No products found.")),
            catalogStack_->parentWidget());
        catalogStack_->addWidget(catalog_);
    }
    // The grid shares the provider's catalog: a product's tile shows it without a copy of 100k products.
    catalog_->setProducts(p->sharedProducts(), p->filteredRows());
    catalogStack_->setCurrentWidget(catalog_);
}

void PosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

// At 768 px the screen is wide, at 767 px narrow. Without an engine the panel, divider and bottom
// bar were not made, so there is nothing to switch.
void PosScreen::updateLayoutMode()
{
    if (!engine_)
        return;
    const bool wide = width() >= sidePanelBreakpoint;
    // Several resizes can arrive before the queued call runs; the pending flag lets only the first
    // of them queue it.
    if (wide && !panelSheet_ && !panelPending_) {
        // The cart panel is the largest part of the screen: made in the turn of the click that opened the
        // screen, it would hold the window still for a visible moment. It follows in the next turn, before
        // the page transition takes its picture of the screen.
        panelPending_ = true;
        QMetaObject::invokeMethod(this, &PosScreen::buildSidePanel, Qt::QueuedConnection);
    }
    wide_ = wide;
    divider_->setVisible(wide);
    panel_->setVisible(wide);
    bottomBar_->setVisible(!wide && pos() && !pos()->cartIsEmpty());
}

// Checks its conditions again, because a turn of the event loop has passed. The window may be
// narrow by now; the sheet is built all the same, stays unseen in the hidden panel and is kept, so
// widening again needs no second one.
void PosScreen::buildSidePanel()
{
    panelPending_ = false;
    if (!engine_ || !panel_ || panelSheet_)
        return;
    QPointer<PosScreen> self(this);
    panelSheet_ = new CartSheet(*engine_->pos, *engine_->customers,
                                [self](const PosCheckoutResult& result) {
                                    if (self)
                                        self->onCompleted(result);
                                },
                                panel_);
    panel_->layout()->addWidget(panelSheet_);
    // Shown now rather than from the layout's own queued call, which would land in the transition's turn.
    if (panel_->isVisible())
        panelSheet_->show();
}

// The reference need not outlast the sheet's callback. handleCheckoutResult() takes the result by
// value, so the coroutine has its own copy while it waits.
void PosScreen::onCompleted(const PosCheckoutResult& result)
{
    startDetached(handleCheckoutResult(result), "PosScreen.afterSale");
}

void PosScreen::openCart() { startDetached(runOpenCart(), "PosScreen.openCart"); }

// Here the sale result travels as the return value of the sheet, unlike in the side panel, whose
// callback leads straight to onCompleted().
QCoro::Task<void> PosScreen::runOpenCart()
{
    QPointer<PosScreen> self(this);
    if (!engine_)
        co_return;
    PosProvider* target = engine_->pos.get();
    CustomersRepository* customers = engine_->customers.get();
    // The opened sheet closes itself with the sale; the screen handles it once the sheet is gone.
    const AdaptiveSheetBuilder make = [target, customers](QWidget* frame) -> QWidget* {
        // The callback needs the sheet, which does not exist until the callback has been passed to
        // its constructor. The shared holder is filled right after that, and its guarded pointer
        // turns null if the sheet is destroyed.
        auto holder = std::make_shared<QPointer<CartSheet>>();
        auto* sheet = new CartSheet(
            *target, *customers,
            [holder](const PosCheckoutResult& result) {
                if (*holder)
                    AdaptiveSheetHost::close(*holder, QVariant::fromValue(result));
            },
            frame);
        *holder = sheet;
        return sheet;
    };
    const QVariant result = co_await showAdaptiveSheet(this, make);
    // A sheet dismissed without a sale brings back no PosCheckoutResult, and then there is nothing
    // to report.
    if (!self || !result.canConvert<PosCheckoutResult>())
        co_return;
    co_await self->handleCheckoutResult(result.value<PosCheckoutResult>());
}

// The last step of a sale from either cart layout. A sale that is still waiting for its sync ends
// with a message; only a completed one goes on to the invoice actions.
QCoro::Task<void> PosScreen::handleCheckoutResult(PosCheckoutResult result)
{
    QPointer<PosScreen> self(this);
    const AppLocalizations texts = AppLocalizations::current();
    if (result.isPendingSync) {
        showSnackBar(this, texts.saleQueuedOffline());
        co_return;
    }
    showSnackBar(this, texts.saleCompleted());
    InvoiceActionsData data = CartSheetRules::invoiceActionsFor(result, signedInCompany());
    co_await showInvoiceActionsSheet(this, std::move(data));
    Q_UNUSED(self);
}

void PosScreen::scanBarcode() { startDetached(runScan(), "PosScreen.scan"); }

QCoro::Task<void> PosScreen::runScan()
{
    QPointer<PosScreen> self(this);
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator)
        co_return;
    BarcodeScanner* scanner = scannerFactory ? scannerFactory() : nullptr;
    const QVariant code = co_await navigator->pushForResult(new BarcodeScannerScreen(scanner));
    if (!self || !self->pos())
        co_return;
    // A scan that was left without a code converts to an empty string, and the present search then
    // stays as it was.
    const QString text = code.toString();
    if (text.isEmpty())
        co_return;
    // The field is set before the query, so a refresh() started by the new query finds both equal.
    self->search_->setText(text);
    self->pos()->setSearchQuery(text);
}

void PosScreen::openRegisterPrompt() { startDetached(runRegisterPrompt(), "PosScreen.openRegister"); }

QCoro::Task<void> PosScreen::runRegisterPrompt()
{
    QPointer<PosScreen> self(this);
    AppProviders* providers = AppProviders::current();
    if (!providers || !providers->api())
        co_return;
    // Lives in the coroutine's frame and so lasts until the sheet is done. It has a repository of
    // its own and therefore does not depend on the engine, which may go if the screen closes
    // meanwhile.
    CashRegisterProvider registers{CashRegisterRepository(*providers->api())};
    co_await OpenRegisterSheet::present(this, registers);
    if (!self || !self->pos())
        co_return;
    // The sheet worked on a separate provider, so the engine learns of a newly opened register
    // only by asking again. This also runs when the sheet was dismissed.
    co_await self->pos()->checkRegisterStatus();
}
