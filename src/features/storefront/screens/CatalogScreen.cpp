/*
 * Shows the published catalog links and runs copying, revoking and publishing on them. What is
 * shown comes from one read: reload() numbers the read and starts load(), which fills the model
 * and the product options, and render() turns the loading and failure flags into what is visible.
 * Copying stays local, while a revoke or a publish that succeeds calls reload() instead of editing
 * the rows. The tasks run detached, so load(), revoke() and openPublish() watch the screen through
 * a QPointer across their waits.
 */
#include "features/storefront/screens/CatalogScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FloatingActionButton.h"
#include "core/widgets/ListStates.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/storefront/screens/PublishCatalogSheet.h"
#include "features/storefront/widgets/CatalogCardDelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

const QString CatalogScreen::routeName = QStringLiteral("catalog");
const QString CatalogScreen::loadFailure = QStringLiteral("Could not load catalogs.");

namespace {

constexpr char16_t kAdd = 0xe145;

} // namespace

CatalogScreen::CatalogScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("catalogScreen"));
    // With no API at hand the repository stays empty; load() then ends in the error state, and
    // revoke() and openPublish() send nothing.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->api())
        repository_.emplace(*providers->api());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Online Catalog"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);

    states_ = new ListStates(QStringLiteral("catalog"), QStringLiteral("No catalogs published yet."), [this] { reload(); });

    model_ = new VectorListModel<PublishedCatalogModel>(this);
    list_ = new QListView(states_);
    list_->setObjectName(QStringLiteral("catalogList"));
    list_->setModel(model_);
    ActionCardDelegate::prepareList(list_, true);
    delegate_ = new CatalogCardDelegate(list_);
    list_->setItemDelegate(delegate_);
    connect(delegate_, &CatalogCardDelegate::actionTriggered, this,
            [this](const QModelIndex& index, int action, const QRect&) {
                const PublishedCatalogModel* catalog = VectorListModel<PublishedCatalogModel>::of(index);
                if (!catalog)
                    return;
                // revoke() takes the record by value, since the row it comes from may be replaced
                // by a reload while the question is open.
                if (action == CatalogCardDelegate::copyLink)
                    copyLink(catalog->url);
                else if (action == CatalogCardDelegate::revoke)
                    startDetached(revoke(*catalog), "CatalogScreen revoke");
            });
    states_->setContent(list_);
    bodyColumn->addWidget(states_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &CatalogScreen::reload);

    column->addWidget(new DesktopContentArea(body, 960, 32, this), 1);

    add_ = new FloatingActionButton(kAdd, QStringLiteral("Publish catalog"), body);
    add_->setObjectName(QStringLiteral("catalogAdd"));
    connect(add_, &QPushButton::clicked, this, [this] { startDetached(openPublish(), "CatalogScreen publish"); });
    render();
}

CatalogScreen::~CatalogScreen() = default;

void CatalogScreen::defineRoute()
{
    AppRouter::define(routeName, [](const RouteSettings&) { return new CatalogScreen; });
}

void CatalogScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show reads; later shows keep the rows already there.
    if (!started_) {
        started_ = true;
        reload();
    }
}

void CatalogScreen::reload()
{
    loading_ = true;
    render();
    // Raising the number makes every earlier read outdated: with reads 1 and 2 under way, the
    // answer to 1 is dropped and the loading state lasts until 2 ends.
    startDetached(load(++generation_), "CatalogScreen load");
}

QCoro::Task<void> CatalogScreen::load(quint64 generation)
{
    QPointer<CatalogScreen> self(this);
    std::optional<CatalogListing> listing;
    if (repository_) {
        // A copy in the coroutine's own frame, so the call does not depend on the screen's member
        // after the screen is gone.
        CatalogRepository repository = *repository_;
        try {
            listing = co_await repository.fetchCatalogs();
        } catch (const std::exception&) {
        }
    }
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    // An exception and an absent repository both leave `listing` empty. The old rows and products
    // are kept, but render() then chooses the error view.
    failed_ = !listing;
    if (listing) {
        products_ = std::move(listing->products);
        model_->setRows(std::move(listing->catalogs));
    }
    render();
    Q_EMIT settled();
}

void CatalogScreen::render()
{
    add_->setVisible(!loading_ && !failed_);
    // Publishing needs at least one product to pick from; openPublish() checks the same again.
    add_->setEnabled(!products_.empty());
    if (loading_)
        states_->showLoading();
    else if (failed_)
        states_->showError(loadFailure);
    else
        states_->showRows(model_->rowCount() > 0);
}

void CatalogScreen::copyLink(const QString& url)
{
    QGuiApplication::clipboard()->setText(url);
    showSnackBar(this, QStringLiteral("Link copied to clipboard."));
}

QCoro::Task<void> CatalogScreen::revoke(PublishedCatalogModel catalog)
{
    QPointer<CatalogScreen> self(this);
    const QString title = QStringLiteral("Revoke \"") + catalog.title + QStringLiteral("\"?");
    const QString text = QStringLiteral("The public link will stop working immediately.");
    const QString confirm = QStringLiteral("Revoke");
    const bool yes = co_await ConfirmDialog::ask(this, title, text, confirm);
    if (!self || !yes || !repository_)
        co_return;
    CatalogRepository repository = *repository_;
    std::optional<QString> failure;
    try {
        co_await repository.revoke(catalog.id);
    } catch (const std::exception& e) {
        // Stored rather than shown here, as the screen may have closed during the call and must be
        // checked first.
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (failure)
        showSnackBar(this, *failure);
    else
        reload();
}

QCoro::Task<void> CatalogScreen::openPublish()
{
    QPointer<CatalogScreen> self(this);
    if (!repository_ || products_.empty())
        co_return;
    CatalogRepository repository = *repository_;
    // The sheet gets its own copies, so a reload that replaces products_ while it is open does not
    // change its choices.
    std::vector<CatalogProductOption> products = products_;
    AdaptiveSheetBuilder builder = [repository, products](QWidget* frame) -> QWidget* {
        return new PublishCatalogSheet(repository, products, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // Only a result that reads as true reloads; a sheet dismissed without one leaves the list as
    // it is.
    if (self && result.toBool())
        self->reload();
}
