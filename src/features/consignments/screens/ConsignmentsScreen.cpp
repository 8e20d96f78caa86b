/*
 * Loads the consignments for a status filter and keeps the list, the counts and the chips in step
 * with that one listing. Loads start in reload(): on the first show, on pull to refresh, on retry,
 * after a chip click, and after a detail screen or form that returned true. load() stores the
 * result in listing_, and render() decides from loading_ and listing_ which page is visible. Loads
 * can overlap, so each carries a number and only the newest may store its result.
 */
#include "features/consignments/screens/ConsignmentsScreen.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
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
#include "core/widgets/showAdaptiveSheet.h"
#include "core/providers/SignedInCompany.h"
#include "features/consignments/screens/ConsignmentDetailScreen.h"
#include "features/consignments/screens/ConsignmentFormSheet.h"
#include "features/consignments/widgets/ConsignmentCardDelegate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

const QString ConsignmentsScreen::loadFailure = QStringLiteral("Could not load consignments.");

namespace {

// Used only as the code of the "All" chip. selectFilter() turns it into an empty filter, so it is
// not sent to the repository as a status.
const QString kAll = QStringLiteral("all");

// A count tile: the number large and bold over its label.
QLabel* countTile(QHBoxLayout* row, const QString& label, const QString& objectName)
{
    const AppTheme theme = currentTheme();
    auto* tile = new QFrame;
    // The frame gets its own name so that the selector below matches it and not the labels inside:
    // "consignmentsDispatched" gives "#consignmentsDispatchedTile".
    tile->setObjectName(objectName + QStringLiteral("Tile"));
    tile->setStyleSheet(QStringLiteral("#%1Tile { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(objectName, theme.surface().name(), theme.border().name()));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 10, 14, 10);
    auto* count = new PlainLabel(QStringLiteral("0"), tile);
    count->setObjectName(objectName);
    QFont f = count->font();
    f.setPixelSize(22);
    f.setBold(true);
    count->setFont(f);
    column->addWidget(count);
    auto* caption = new PlainLabel(label, tile);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
    column->addWidget(caption);
    row->addWidget(tile, 1);
    // Returns the label with the number, not the tile, so that render() can fill it in later.
    // Until then it reads 0.
    return count;
}

} // namespace

ConsignmentsScreen::ConsignmentsScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("consignmentsScreen"));
    // Without an API the repository stays empty. load() then ends without a listing and the error
    // page appears, while openDetail() and openForm() return at once.
    if (const AppProviders* providers = AppProviders::current(); providers && providers->api())
        repository_.emplace(*providers->api());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Consignments"), this));

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    stack_ = new QStackedWidget;
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);
    error_ = new ErrorView(loadFailure, [this] { reload(); }, stack_);
    error_->setObjectName(QStringLiteral("consignmentsError"));
    stack_->addWidget(error_);

    content_ = new QWidget(stack_);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(10);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    dispatched_ = countTile(tiles, QStringLiteral("Dispatched"), QStringLiteral("consignmentsDispatched"));
    reconciled_ = countTile(tiles, QStringLiteral("Reconciled"), QStringLiteral("consignmentsReconciled"));
    finalized_ = countTile(tiles, QStringLiteral("Finalized"), QStringLiteral("consignmentsFinalized"));
    contentColumn->addLayout(tiles);
    std::vector<FilterChipRow::Chip> chips{{kAll, QStringLiteral("All")}};
    // The code serves both as the key of the chip and as its text, and it is passed on as the
    // status when the list is fetched.
    for (const char* code : {"draft", "dispatched", "reconciled", "finalized"})
        chips.push_back({QString::fromLatin1(code), QString::fromLatin1(code)});
    chips_ = new FilterChipRow(chips, QStringLiteral("consignmentChip_"), currentTheme().colorScheme().primary, content_);
    chips_->setFixedHeight(44);
    chips_->setSelected(kAll);
    connect(chips_, &FilterChipRow::chipClicked, this, &ConsignmentsScreen::selectFilter);
    contentColumn->addWidget(chips_);

    listStack_ = new QStackedWidget(content_);
    empty_ = new PlainLabel(QStringLiteral("No consignments found."), listStack_);
    empty_->setObjectName(QStringLiteral("consignmentsEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    listStack_->addWidget(empty_);
    model_ = new VectorListModel<ConsignmentModel>(this);
    list_ = new QListView(listStack_);
    list_->setObjectName(QStringLiteral("consignmentsList"));
    list_->setModel(model_);
    ActionCardDelegate::prepareList(list_, true);
    delegate_ = new ConsignmentCardDelegate(list_);
    list_->setItemDelegate(delegate_);
    // The action number and the rectangle are ignored because a card has a single area, the one
    // that opens it. An index without a row is skipped.
    connect(delegate_, &ConsignmentCardDelegate::actionTriggered, this, [this](const QModelIndex& index, int, const QRect&) {
        if (const ConsignmentModel* consignment = VectorListModel<ConsignmentModel>::of(index))
            startDetached(openDetail(consignment->id), "ConsignmentsScreen detail");
    });
    listStack_->addWidget(list_);
    contentColumn->addWidget(listStack_, 1);
    stack_->addWidget(content_);
    bodyColumn->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &ConsignmentsScreen::reload);
    column->addWidget(new DesktopContentArea(body, 960, 32, this), 1);

    // Has body as its parent but is put in none of the layouts here, so it takes no room from the
    // list.
    add_ = new FloatingActionButton(glyph::add, QStringLiteral("New consignment"), body);
    add_->setObjectName(QStringLiteral("consignmentsAdd"));
    connect(add_, &QPushButton::clicked, this, [this] { startDetached(openForm(), "ConsignmentsScreen form"); });
    // loading_ starts as true, so this shows the loading page before any request has begun. It
    // needs add_ and stack_ to exist.
    render();
}

ConsignmentsScreen::~ConsignmentsScreen() = default;

// The first load waits until the screen is really shown. started_ keeps later shows, such as
// coming back to the screen, from loading again.
void ConsignmentsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        reload();
    }
}

// Raising generation_ makes any load still under way out of date. The loading page is shown first,
// so the old rows are not visible during the wait.
void ConsignmentsScreen::reload()
{
    loading_ = true;
    render();
    startDetached(load(++generation_), "ConsignmentsScreen load");
}

// A missing repository and a failed fetch end the same way: listing stays empty, which render()
// shows as the error page. The exception text is not used.
QCoro::Task<void> ConsignmentsScreen::load(quint64 generation)
{
    QPointer<ConsignmentsScreen> self(this);
    std::optional<ConsignmentListing> listing;
    if (repository_) {
        // The coroutine works on its own copy, so the repository it calls lasts through the wait
        // even if the screen is destroyed.
        ConsignmentsRepository repository = *repository_;
        const QString status = filter_.value_or(QString());
        try {
            listing = co_await repository.fetchConsignments(status);
        } catch (const std::exception&) {
        }
    }
    // If a chip is clicked while load 3 is waiting, generation_ becomes 4 and load 3 stops here.
    // It leaves loading_ alone, so the loading page stays until load 4 is done.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    // A failed load also replaces the earlier listing, so old rows do not come back after an
    // error.
    listing_ = std::move(listing);
    render();
    Q_EMIT settled();
}

// Picks one of three pages: loading, then error if there is no listing, then content. The add
// button is hidden only while loading and stays available on the error page.
void ConsignmentsScreen::render()
{
    add_->setVisible(!loading_);
    if (loading_) {
        stack_->setCurrentWidget(loadingView_);
        return;
    }
    if (!listing_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    // The currency is read anew on each render and set before the rows, so the cards are drawn
    // with the signed-in company's format.
    delegate_->setFormatter(signedInMoney());
    dispatched_->setText(QString::number(listing_->stats.dispatched));
    reconciled_->setText(QString::number(listing_->stats.reconciled));
    finalized_->setText(QString::number(listing_->stats.finalized));
    chips_->setSelected(filter_.value_or(kAll));
    model_->setRows(listing_->consignments);
    // The cast gives both branches one pointer type; QListView* and QLabel* have no common type
    // that the conditional operator would find by itself.
    listStack_->setCurrentWidget(model_->rowCount() ? static_cast<QWidget*>(list_) : empty_);
    stack_->setCurrentWidget(content_);
}

// filter_ must be set before reload(), because load() reads it. The chip is marked at once rather
// than when the rows arrive.
void ConsignmentsScreen::selectFilter(const QString& chip)
{
    filter_ = chip == kAll ? std::nullopt : std::optional<QString>(chip);
    chips_->setSelected(chip);
    reload();
}

// The id is taken by value because the row it came from may be replaced while the detail screen is
// open.
QCoro::Task<void> ConsignmentsScreen::openDetail(QString id)
{
    QPointer<ConsignmentsScreen> self(this);
    AppNavigator* navigator = AppNavigator::of(this);
    if (!navigator || !repository_)
        co_return;
    auto* detail = new ConsignmentDetailScreen(id, *repository_, signedInMoney());
    const QVariant result = co_await navigator->pushForResult(detail);
    // Only a finalisation changes what the list shows.
    if (self && result.toBool())
        self->reload();
}

QCoro::Task<void> ConsignmentsScreen::openForm()
{
    QPointer<ConsignmentsScreen> self(this);
    if (!repository_)
        co_return;
    const ConsignmentsRepository repository = *repository_;
    const CurrencyFormatter formatter = signedInMoney();
    // The builder captures copies of the repository and the formatter, so it does not reach back
    // into this screen when it makes the form.
    AdaptiveSheetBuilder builder = [repository, formatter](QWidget* frame) -> QWidget* {
        return new ConsignmentFormSheet(repository, formatter, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // Closing the form without saving gives no true value, so the list is left as it is.
    if (self && result.toBool())
        self->reload();
}
