/*
 * Loads service orders for the chosen status filter and shows them as cards, or shows a catalog
 * page when the active business mode does not handle services. A reload marks the screen as
 * loading, raises generation_ and starts a load; render() then picks the loading, error or content
 * view from loading_ and listing_. Filter clicks, successful status changes and deletes, and
 * closed details lead back to reload(), so rows are never edited in place. Each coroutine holds a
 * QPointer to the screen and tests it after waiting, because the screen may be destroyed
 * meanwhile.
 */
#include "features/service_orders/screens/ServiceOrdersScreen.h"

#include "core/api/ApiException.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "core/providers/SignedInCompany.h"
#include "features/service_orders/ServiceOrderStatus.h"
#include "features/service_orders/screens/ServiceOrderDetailsScreen.h"
#include "features/service_orders/screens/ServiceOrderFormSheet.h"
#include "features/service_orders/widgets/ServiceOrderCardDelegate.h"
#include "features/service_orders/widgets/ServiceOrderStatusMenu.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

const QString ServiceOrdersScreen::loadFailure = QStringLiteral("Could not load service orders.");
const QString ServiceOrdersScreen::catalogRoute = QStringLiteral("/api/tenant/views/service-catalog");
const QString ServiceOrdersScreen::catalogTitle = QStringLiteral("Service Catalog & Rates");

namespace {

// Doubles as the chip code and the key of the total count. It is not sent as a status:
// selectFilter() turns it into an empty filter_.
const QString kAll = QStringLiteral("all");

// Chip codes are the status codes themselves, so a clicked chip can be used as the filter
// unchanged. The zero counts stand until render() relabels the chips from a listing.
std::vector<FilterChipRow::Chip> statusChips()
{
    std::vector<FilterChipRow::Chip> chips{{kAll, QStringLiteral("All (0)")}};
    for (const ServiceOrderStatus::Entry& entry : ServiceOrderStatus::table())
        chips.push_back({entry.code, entry.label + QStringLiteral(" (0)")});
    return chips;
}

} // namespace

ServiceOrdersScreen::ServiceOrdersScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceOrdersScreen"));
    // Without providers or an API, repository_ stays empty: load() then ends in the error view,
    // and the other actions return early.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->api())
        repository_.emplace(*providers->api());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    listPage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(listPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Service Orders"), listPage_));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    stack_ = new QStackedWidget;
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);
    error_ = new ErrorView(loadFailure, [this] { reload(); }, stack_);
    error_->setObjectName(QStringLiteral("serviceOrdersError"));
    stack_->addWidget(error_);

    content_ = new QWidget(stack_);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    chips_ = new FilterChipRow(statusChips(), QStringLiteral("serviceOrderChip_"), currentTheme().colorScheme().primary,
                               content_);
    chips_->setFixedHeight(44);
    chips_->setSelected(kAll);
    connect(chips_, &FilterChipRow::chipClicked, this, &ServiceOrdersScreen::selectFilter);
    contentColumn->addWidget(chips_);
    // Kept in no member: render() reaches this stack through list_->parentWidget(), so the list
    // must remain its direct child.
    auto* listStack = new QStackedWidget(content_);
    empty_ = new PlainLabel(QStringLiteral("No service orders found."), listStack);
    empty_->setObjectName(QStringLiteral("serviceOrdersEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    listStack->addWidget(empty_);
    model_ = new VectorListModel<ServiceOrderModel>(this);
    list_ = new QListView(listStack);
    list_->setObjectName(QStringLiteral("serviceOrdersList"));
    list_->setModel(model_);
    ActionCardDelegate::prepareList(list_, true);
    delegate_ = new ServiceOrderCardDelegate(list_);
    list_->setItemDelegate(delegate_);
    connect(delegate_, &ServiceOrderCardDelegate::actionTriggered, this,
            [this](const QModelIndex& index, int action, const QRect& area) {
                const ServiceOrderModel* order = VectorListModel<ServiceOrderModel>::of(index);
                // An index that yields no order is ignored. Any action other than the menu opens
                // the details.
                if (!order)
                    return;
                if (action == ServiceOrderCardDelegate::menu)
                    showMenu(*order, area);
                else
                    startDetached(openDetails(*order), "ServiceOrdersScreen details");
            });
    listStack->addWidget(list_);
    contentColumn->addWidget(listStack, 1);
    stack_->addWidget(content_);
    bodyColumn->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &ServiceOrdersScreen::reload);
    column->addWidget(new DesktopContentArea(body, 960, 32, listPage_), 1);

    // A child of body but in no layout. It must exist before the render() call below, which
    // touches it first.
    add_ = new FloatingActionButton(glyph::add, QStringLiteral("New service order"), body);
    add_->setObjectName(QStringLiteral("serviceOrdersAdd"));
    connect(add_, &QPushButton::clicked, this, [this] { startDetached(openForm(), "ServiceOrdersScreen form"); });
    pages_->addWidget(listPage_);
    // Needs listPage_ already in pages_, since a stacked widget can only switch to pages it holds.
    // As loading_ starts true, the render() that follows shows the loading view; no request is
    // made until the first show.
    applyMode();
    render();
}

ServiceOrdersScreen::~ServiceOrdersScreen() = default;

// catalog_ stays null until applyMode() first needs it.
bool ServiceOrdersScreen::showsCatalog() const { return catalog_ && pages_->currentWidget() == catalog_; }

void ServiceOrdersScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The mode may have changed while the screen was hidden, so it is checked at each show, while
    // the automatic load happens only at the first.
    applyMode();
    if (!started_) {
        started_ = true;
        reload();
    }
}

void ServiceOrdersScreen::applyMode()
{
    if (ServiceOrderStatus::isServiceBusinessMode(BootstrapCache::instance().activeMode())) {
        pages_->setCurrentWidget(listPage_);
        return;
    }
    // Built on first need and then kept, so switching modes back and forth reuses the same page.
    if (!catalog_) {
        catalog_ = new DynamicSchemaPage({.route = catalogRoute, .title = catalogTitle}, pages_);
        pages_->addWidget(catalog_);
    }
    pages_->setCurrentWidget(catalog_);
}

CurrencyFormatter ServiceOrdersScreen::money() const { return signedInMoney(); }

// loading_ must be set before render() for the loading view to appear. Raising generation_ makes a
// load still in flight stale: if load 1 is running when a chip click starts load 2, load 1 finds 1
// != 2 and leaves without touching the state or emitting settled().
void ServiceOrdersScreen::reload()
{
    loading_ = true;
    applyMode();
    render();
    startDetached(load(++generation_), "ServiceOrdersScreen load");
}

QCoro::Task<void> ServiceOrdersScreen::load(quint64 generation)
{
    QPointer<ServiceOrdersScreen> self(this);
    std::optional<ServiceOrderListing> listing;
    if (repository_) {
        // The repository and status are copied into the coroutine, so the request does not lean on
        // members of a screen that may vanish while it runs. No filter is passed as an empty
        // string.
        ServiceOrdersRepository repository = *repository_;
        const QString status = filter_.value_or(QString());
        try {
            listing = co_await repository.fetchOrders(status);
        } catch (const std::exception&) {
        }
    }
    // Only the newest load is shown; an older one that ends later is dropped.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    // After a failure listing is empty, so this also discards the previous orders and render()
    // shows the error view.
    listing_ = std::move(listing);
    render();
    Q_EMIT settled();
}

void ServiceOrdersScreen::render()
{
    // Hidden only while loading, so a new order can still be started from the error view.
    add_->setVisible(!loading_);
    if (loading_) {
        stack_->setCurrentWidget(loadingView_);
        return;
    }
    if (!listing_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    delegate_->setFormatter(money());
    chips_->setLabel(kAll, QStringLiteral("All (%1)").arg(listing_->count(kAll)));
    for (const ServiceOrderStatus::Entry& entry : ServiceOrderStatus::table())
        chips_->setLabel(entry.code, QStringLiteral("%1 (%2)").arg(entry.label).arg(listing_->count(entry.code)));
    chips_->setSelected(filter_.value_or(kAll));
    model_->setRows(listing_->orders);
    auto* listStack = static_cast<QStackedWidget*>(list_->parentWidget());
    // The cast gives both branches a common type; QListView* and QLabel* do not convert to each
    // other.
    listStack->setCurrentWidget(model_->rowCount() ? static_cast<QWidget*>(list_) : empty_);
    stack_->setCurrentWidget(content_);
}

void ServiceOrdersScreen::selectFilter(const QString& chip)
{
    filter_ = chip == kAll ? std::nullopt : std::optional<QString>(chip);
    // Marked here because render() returns before updating the chips while a load is running.
    chips_->setSelected(chip);
    reload();
}

void ServiceOrdersScreen::showMenu(const ServiceOrderModel& order, const QRect& area)
{
    auto* menu = new ServiceOrderStatusMenu(order.status, this);
    // Copied because the reference points at a model row, which a reload may replace before a
    // choice arrives. A choice is either deleteChoice or the code of the new status.
    const QString id = order.id;
    const ServiceOrderModel copy = order;
    connect(menu, &ServiceOrderStatusMenu::chosen, this, [this, id, copy](const QString& choice) {
        if (choice == ServiceOrderStatusMenu::deleteChoice)
            startDetached(remove(copy), "ServiceOrdersScreen delete");
        else
            startDetached(changeStatus(id, choice), "ServiceOrdersScreen status");
    });
    // The area is in viewport coordinates, so the viewport, not the list, maps it to the screen.
    menu->popup(list_->viewport()->mapToGlobal(area.bottomLeft()));
}

// Parameters are taken by value so that they live in the coroutine across the wait. Only an
// ApiException becomes a message; it is held in failure until the screen is known to exist.
QCoro::Task<void> ServiceOrdersScreen::changeStatus(QString id, QString status)
{
    QPointer<ServiceOrdersScreen> self(this);
    if (!repository_)
        co_return;
    ServiceOrdersRepository repository = *repository_;
    std::optional<QString> failure;
    try {
        co_await repository.updateStatus(id, status);
    } catch (const ApiException& e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // The list never opens the invoice: settling from here only moves the order.
    if (failure)
        showSnackBar(this, *failure);
    else
        reload();
}

QCoro::Task<void> ServiceOrdersScreen::remove(ServiceOrderModel order)
{
    QPointer<ServiceOrdersScreen> self(this);
    const bool yes = co_await ServiceOrderDetailsScreen::confirmDelete(this, order);
    // self must be tested first: repository_ is read through this, which is invalid if the screen
    // went away during the confirmation.
    if (!self || !yes || !repository_)
        co_return;
    ServiceOrdersRepository repository = *repository_;
    std::optional<QString> failure;
    try {
        co_await repository.deleteOrder(order.id);
    } catch (const ApiException& e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure)
        showSnackBar(this, *failure);
    else
        reload();
}

QCoro::Task<void> ServiceOrdersScreen::openDetails(ServiceOrderModel order)
{
    QPointer<ServiceOrdersScreen> self(this);
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator || !repository_)
        co_return;
    auto* details = new ServiceOrderDetailsScreen(*repository_, money(), std::move(order));
    co_await navigator->pushForResult(details);
    // However the details closed, the list may have changed.
    if (self)
        self->reload();
}

QCoro::Task<void> ServiceOrdersScreen::openForm()
{
    QPointer<ServiceOrdersScreen> self(this);
    if (!repository_)
        co_return;
    const ServiceOrdersRepository repository = *repository_;
    const CurrencyFormatter formatter = money();
    // Captures copies and not this, so building the sheet does not depend on the screen. Passing
    // nullopt as the order makes the form create one.
    AdaptiveSheetBuilder builder = [repository, formatter](QWidget* frame) -> QWidget* {
        return new ServiceOrderFormSheet(repository, formatter, std::nullopt, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // A sheet closed without a result gives an invalid QVariant, which converts to false, so the
    // list is left as it is.
    if (self && result.toBool())
        self->reload();
}
