/*
 * Lets the shop moderate product reviews: read them by filter and search, approve or hide them,
 * delete them and change the review settings. Reads pass through reload(), which starts load()
 * with a new number and the current filter and search text; load() stores the figures, settings
 * and rows of one answer together, and render() redraws from that state. A change is sent first
 * and applied only once the call has succeeded, then followed by a reload, so the totals come from
 * the server and are not counted here.
 */
#include "features/storefront/screens/ProductReviewsScreen.h"

#include "core/api/ApiOutcome.h"
#include "core/api/ApiEndpoints.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ConfirmDialog.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopBoundedField.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SearchLineEdit.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/storefront/screens/ReviewSettingsSheet.h"
#include "features/storefront/widgets/ReviewCardDelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QStringList ProductReviewsScreen::routeNames = {QStringLiteral("product_reviews"), QStringLiteral("reviews"),
                                                      QStringLiteral("settings/storefront/reviews")};

namespace {

constexpr char16_t kSettings = 0xe8b8;
constexpr char16_t kPending = 0xe8ae; // hourglass: awaiting a decision
constexpr char16_t kCheck = 0xe876;
constexpr char16_t kStar = 0xe838;
constexpr char16_t kReviews = 0xe560;

const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kDarkBlue(0x1E, 0x3A, 0x8A);
const QColor kDarkGrey(0x42, 0x42, 0x42);

// load() reads this path and showSettings() posts to it with "/settings" added, so a change here
// moves both.
const QString kReviewsPath = QStringLiteral("/tenant/storefront/reviews");

// Makes one bold number of the stats card. It starts at "0" and render() replaces the text; the
// colour goes in as a style sheet value, where kBlue reads "#2563eb".
QLabel* figure(QWidget* parent, const QString& name, const QColor& colour)
{
    auto* label = new PlainLabel(QStringLiteral("0"), parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPixelSize(22);
    f.setWeight(QFont::Bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// Stacks a number over its caption. A glyph of 0 means no icon; otherwise icon and number share a
// row with equal stretches on both sides, which keeps the pair centred. Putting `value` in the
// layout also makes it a child of the block, whatever parent it was created with.
QWidget* figureBlock(QLabel* value, const QString& caption, QWidget* parent, char16_t glyph = 0)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (glyph) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addStretch(1);
        auto* icon = new PlainLabel(block);
        icon->setPixmap(MaterialIcon::pixmap(glyph, kAmber, 22));
        row->addWidget(icon);
        row->addWidget(value);
        row->addStretch(1);
        column->addLayout(row);
    } else {
        column->addWidget(value);
    }
    auto* text = new PlainLabel(caption, block);
    text->setAlignment(Qt::AlignCenter);
    QFont f = text->font();
    f.setPixelSize(12);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(text);
    return block;
}

// Exact comparison. An empty id would match each record that has none, which is why the click
// handler, toggleApproval() and deleteReview() all turn empty ids away first.
bool sameId(const ProductReviewRecord& review, const QString& id) { return review.id == id; }

} // namespace

// Builds the page from top to bottom: title bar, figures, search, filter chips, then a stack of
// loading, empty and list pages. No request is sent from here; the first one waits for
// showEvent().
ProductReviewsScreen::ProductReviewsScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productReviewsScreen"));
    if (const AppProviders* providers = AppProviders::current())
        api_ = providers->api();
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(QStringLiteral("Product Ratings & Reviews"), this);
    pendingBadge_ = bar->addTitleBadge(kAmber, QStringLiteral("reviewsPendingBadge"));
    connect(bar->addAction(kSettings, QStringLiteral("Settings"), QStringLiteral("reviewsSettings")), &QToolButton::clicked,
            this, [this] { startDetached(showSettings(), "ProductReviewsScreen settings"); });
    connect(bar->addAction(glyph::refresh, QStringLiteral("Refresh"), QStringLiteral("reviewsRefresh")), &QToolButton::clicked,
            this, &ProductReviewsScreen::reload);
    column->addWidget(bar);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 0);
    bodyColumn->setSpacing(12);

    auto* statsCard = new QFrame(body);
    statsCard->setObjectName(QStringLiteral("reviewsStats"));
    // The selector names the card itself. Labels are frames too in Qt, so a bare QFrame rule would
    // draw the border and the background around each number and caption as well.
    statsCard->setStyleSheet(QStringLiteral("QFrame#reviewsStats { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                 .arg(theme.surface().name(), theme.border().name()));
    auto* statsRow = new QHBoxLayout(statsCard);
    statsRow->setContentsMargins(12, 12, 12, 12);
    total_ = figure(statsCard, QStringLiteral("reviewsTotal"), kBlue);
    approved_ = figure(statsCard, QStringLiteral("reviewsApproved"), kGreen);
    pending_ = figure(statsCard, QStringLiteral("reviewsPending"), kAmber);
    average_ = figure(statsCard, QStringLiteral("reviewsAverage"), theme.strongText());
    statsRow->addWidget(figureBlock(total_, QStringLiteral("Total"), statsCard), 1);
    statsRow->addWidget(figureBlock(approved_, QStringLiteral("Approved"), statsCard), 1);
    statsRow->addWidget(figureBlock(pending_, QStringLiteral("Pending"), statsCard), 1);
    statsRow->addWidget(figureBlock(average_, QStringLiteral("Average"), statsCard, kStar), 1);
    bodyColumn->addWidget(statsCard);

    // Typing alone sends nothing: submitting or clearing the box reloads, and reload() reads the
    // text from the box at that moment.
    search_ = new SearchLineEdit(QStringLiteral("Search reviews, products, or customers..."), QStringLiteral("reviewsSearch"));
    connect(search_, &SearchLineEdit::submitted, this, &ProductReviewsScreen::reload);
    connect(search_, &SearchLineEdit::cleared, this, &ProductReviewsScreen::reload);
    bodyColumn->addWidget(new DesktopBoundedField(search_, 520));

    // The first string of each chip is the value that chooseFilter() receives and the query is
    // built from; the second is only its label. "all" is also written out in render(),
    // chooseFilter() and resetAndReload(), so renaming it here alone would break them.
    chips_ = new FilterChipRow({{QStringLiteral("all"), QStringLiteral("All Reviews")},
                                {QStringLiteral("pending"), QStringLiteral("Pending"), kPending},
                                {QStringLiteral("approved"), QStringLiteral("Approved"), kCheck},
                                {QStringLiteral("5"), QStringLiteral("5 \u2605")},
                                {QStringLiteral("4"), QStringLiteral("4 \u2605")},
                                {QStringLiteral("3"), QStringLiteral("3 \u2605")},
                                {QStringLiteral("2"), QStringLiteral("2 \u2605")},
                                {QStringLiteral("1"), QStringLiteral("1 \u2605")}},
                               QStringLiteral("reviewsFilter_"), kDarkBlue, body);
    connect(chips_, &FilterChipRow::chipClicked, this, &ProductReviewsScreen::chooseFilter);
    bodyColumn->addWidget(chips_);

    stack_ = new QStackedWidget;
    loadingView_ = new LoadingIndicator(stack_);
    stack_->addWidget(loadingView_);

    empty_ = new QWidget(stack_);
    empty_->setObjectName(QStringLiteral("reviewsEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* emptyIcon = new PlainLabel(empty_);
    emptyIcon->setPixmap(MaterialIcon::pixmap(kReviews, theme.secondaryText(), 64));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    auto* emptyHeading = new PlainLabel(QStringLiteral("No Customer Reviews Found"), empty_);
    QFont ef = emptyHeading->font();
    ef.setPixelSize(18);
    ef.setWeight(QFont::Bold);
    emptyHeading->setFont(ef);
    emptyHeading->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHeading);
    emptyMessage_ = new PlainLabel(empty_);
    emptyMessage_->setObjectName(QStringLiteral("reviewsEmptyMessage"));
    emptyMessage_->setAlignment(Qt::AlignCenter);
    emptyMessage_->setWordWrap(true);
    emptyMessage_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    emptyColumn->addWidget(emptyMessage_);
    auto* emptyRefresh = new QPushButton(QStringLiteral("Refresh"), empty_);
    emptyRefresh->setObjectName(QStringLiteral("reviewsEmptyRefresh"));
    emptyRefresh->setCursor(Qt::PointingHandCursor);
    // Unlike the refresh button in the title bar, this one also drops the filter and the search
    // text, since those may be why the list is empty.
    connect(emptyRefresh, &QPushButton::clicked, this, &ProductReviewsScreen::resetAndReload);
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addStretch(1);
    refreshRow->addWidget(emptyRefresh);
    refreshRow->addStretch(1);
    emptyColumn->addLayout(refreshRow);
    // Twice the stretch below as above sets the block over the middle: of 300 spare pixels, 100 go
    // above and 200 below.
    emptyColumn->addStretch(2);
    stack_->addWidget(empty_);

    model_ = new VectorListModel<ProductReviewRecord>(this);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("reviewsList"));
    list_->setModel(model_);
    ActionCardDelegate::prepareList(list_, false);
    delegate_ = new ReviewCardDelegate(list_);
    list_->setItemDelegate(delegate_);
    connect(delegate_, &ReviewCardDelegate::actionTriggered, this, [this](const QModelIndex& index, int action, const QRect&) {
        const ProductReviewRecord* review = VectorListModel<ProductReviewRecord>::of(index);
        if (!review || review->id.isEmpty())
            return;
        // The id and the shown approval state are copied into the tasks, because `review` points
        // into the model and a reload replaces its rows.
        if (action == ReviewCardDelegate::toggleApproval)
            startDetached(toggleApproval(review->id, review->isApproved), "ProductReviewsScreen toggle");
        else if (action == ReviewCardDelegate::remove)
            startDetached(deleteReview(review->id), "ProductReviewsScreen delete");
    });
    stack_->addWidget(list_);
    bodyColumn->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &ProductReviewsScreen::reload);

    column->addWidget(new DesktopContentArea(body, 1100, 32, this), 1);
    render();
}

ProductReviewsScreen::~ProductReviewsScreen() = default;

void ProductReviewsScreen::defineRoute()
{
    // The names all lead to the same kind of screen; each opening builds a new one with its own
    // filter and state.
    for (const QString& name : routeNames)
        AppRouter::define(name, [](const RouteSettings&) { return new ProductReviewsScreen; });
}

void ProductReviewsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        reload();
    }
}

void ProductReviewsScreen::reload()
{
    loading_ = true;
    render();
    // The number goes up before the query is sent, so any load still waiting finds itself
    // outdated. The query is built now, from the filter and search text of this moment, and later
    // edits do not touch it.
    startDetached(load(++generation_, ProductReviewRecord::listQuery(filter_, search_->text())),
                  "ProductReviewsScreen load");
}

QCoro::Task<void> ProductReviewsScreen::load(quint64 generation, ApiClient::Query query)
{
    QPointer<ProductReviewsScreen> self(this);
    if (!api_) {
        loading_ = false;
        render();
        co_return;
    }
    QCoro::Task<json::Object> call = api_->get(kReviewsPath, std::move(query));
    const ApiOutcome<json::Object> answer = co_await attemptCall(std::move(call));
    // An older answer that arrives after a newer request was sent speaks for a filter no longer shown.
    if (!self || generation != generation_)
        co_return;
    // A failed call and an answer that cannot be parsed end up in the same text. In both cases
    // `listing` stays empty, so the previous figures, settings and rows remain in use and only the
    // snack bar tells of the failure.
    QString failure = answer.failure;
    std::optional<ProductReviewListing> listing;
    if (answer.value) {
        try {
            listing = ProductReviewListing::fromAnswer(*answer.value);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    loading_ = false;
    if (listing) {
        stats_ = listing->stats;
        settings_ = listing->settings;
        model_->setRows(std::move(listing->reviews));
    }
    render();
    if (!failure.isEmpty())
        showSnackBar(this, QStringLiteral("Failed to load reviews: ") + failure);
    Q_EMIT settled();
}

void ProductReviewsScreen::chooseFilter(const QString& value)
{
    // Choosing the active chip again switches it off: with "pending" active, a second click on it
    // returns to "all".
    filter_ = value == filter_ ? QStringLiteral("all") : value;
    chips_->setSelected(filter_);
    reload();
}

void ProductReviewsScreen::resetAndReload()
{
    search_->clear();
    filter_ = QStringLiteral("all");
    chips_->setSelected(filter_);
    reload();
}

// Draws the page from the members and sends nothing, so it can be called at any time after
// construction. While a load runs, the figures of the last good answer stay visible and only the
// list area gives way to the loading view.
void ProductReviewsScreen::render()
{
    chips_->setSelected(filter_);
    pendingBadge_->setVisible(stats_.pending > 0);
    pendingBadge_->setText(QString::number(stats_.pending) + QStringLiteral(" pending"));
    total_->setText(QString::number(stats_.total));
    approved_->setText(QString::number(stats_.approved));
    pending_->setText(QString::number(stats_.pending));
    // Shown with one decimal: 4 reads "4.0" and 4.67 reads "4.7".
    average_->setText(QString::number(stats_.averageRating, 'f', 1));
    // An empty list means something different when it was narrowed, so the hint about the
    // storefront appears only with no filter and an empty search box.
    emptyMessage_->setText(filter_ == u"all" && search_->text().isEmpty()
                               ? QStringLiteral("When customers submit ratings and reviews on your storefront, they will appear here.")
                               : QStringLiteral("Try changing your search keywords or filter."));
    if (loading_)
        stack_->setCurrentWidget(loadingView_);
    else
        stack_->setCurrentWidget(model_->rowCount() ? list_ : empty_);
}

QCoro::Task<void> ProductReviewsScreen::toggleApproval(QString id, bool approved)
{
    QPointer<ProductReviewsScreen> self(this);
    QPointer<ApiClient> api = api_;
    if (!api || id.isEmpty())
        co_return;
    const bool next = !approved;
    // Captures its own copies and not the screen, so closing the page during the call leaves the
    // request's data intact.
    std::function<QCoro::Task<json::Object>()> send = [api, id, next] {
        return api->post(ApiEndpoints::storefrontReviewToggleApproval(id), json::Value(json::Object{{"is_approved", next}}));
    };
    const std::optional<QString> failure = co_await writeFailure(std::move(send), true);
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to update review: ") + *failure);
        co_return;
    }
    // The row is corrected at once, both the flag and the raw record behind it. Should the reload
    // below fail, the list keeps these rows and still shows what the server accepted.
    model_->changeFirst([&id](const ProductReviewRecord& review) { return sameId(review, id); },
                        [next](ProductReviewRecord& review) {
                            review.isApproved = next;
                            review.source["is_approved"] = next;
                        });
    if (next)
        showSnackBar(this, QStringLiteral("Review approved and published"), kGreen);
    else
        showSnackBar(this, QStringLiteral("Review hidden from store"), kDarkGrey);
    reload();
}

// Asks first, then deletes on the server, and takes the row out only on success. After a failure
// the list is left alone, so the deletion can be tried again from the same card.
QCoro::Task<void> ProductReviewsScreen::deleteReview(QString id)
{
    QPointer<ProductReviewsScreen> self(this);
    if (id.isEmpty())
        co_return;
    const QString title = QStringLiteral("Delete Review");
    const QString text = QStringLiteral("Are you sure you want to permanently delete this customer review?");
    const QString confirm = QStringLiteral("Delete");
    const bool yes = co_await ConfirmDialog::ask(this, title, text, confirm);
    QPointer<ApiClient> api = api_;
    if (!self || !yes || !api)
        co_return;
    std::function<QCoro::Task<json::Object>()> send = [api, id] { return api->del(ApiEndpoints::storefrontReview(id)); };
    const std::optional<QString> failure = co_await writeFailure(std::move(send), false);
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to delete review: ") + *failure);
        co_return;
    }
    // Removed here as well as by the reload, since a failed reload would otherwise bring the
    // deleted review back into view.
    model_->removeAll([&id](const ProductReviewRecord& review) { return sameId(review, id); });
    showSnackBar(this, QStringLiteral("Review deleted successfully"));
    reload();
}

// Opens the sheet with the settings of the last good listing and posts what was chosen. settings_
// is not written here: the closing reload() brings in the values the server now holds, and after a
// failed post the old ones stay.
QCoro::Task<void> ProductReviewsScreen::showSettings()
{
    QPointer<ProductReviewsScreen> self(this);
    const ProductReviewListing::Settings current = settings_;
    // The sheet works on a copy, so a load that ends while it is open changes settings_ but not
    // the choices on screen.
    AdaptiveSheetBuilder builder = [current](QWidget* frame) -> QWidget* { return new ReviewSettingsSheet(current, frame); };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    const std::optional<ProductReviewListing::Settings> chosen = ReviewSettingsSheet::chosen(result);
    QPointer<ApiClient> api = api_;
    if (!self || !chosen || !api)
        co_return;
    // Both switches are sent, even when just one of them was changed.
    const json::Object body{{"enable_product_reviews", chosen->enableProductReviews},
                            {"require_review_approval", chosen->requireReviewApproval}};
    std::function<QCoro::Task<json::Object>()> send = [api, body] {
        return api->post(kReviewsPath + QStringLiteral("/settings"), json::Value(body));
    };
    const std::optional<QString> failure = co_await writeFailure(std::move(send), true);
    if (!self)
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Failed to update settings: ") + *failure);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Review settings updated successfully"));
    reload();
}
