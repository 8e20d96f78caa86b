/*
 * Shows one product in a scrolling sheet, where the customer picks a quantity, puts it in the cart
 * and reads or writes reviews. The constructor builds the fixed widgets once, seeds the rating
 * from the product and then starts loadReviews. That coroutine changes the review fields, and
 * showReviews turns them into the rating line, the summary and the cards, so it has to run after a
 * change to them. Screen and provider are held in QPointers, which turn null when the object is
 * deleted, and the handlers test them before use.
 */
#include "features/storefront/screens/StorefrontProductSheet.h"

#include "core/json/Json.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/AppNetworkImage.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/screens/StorefrontReviewDialog.h"
#include "features/storefront/screens/StorefrontScreen.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The result has five characters whatever the input: filled stars up to the rating, outlines after
// it. 3 gives ★★★☆☆, 0 or less gives five outlines and anything above 5 gives five filled ones, so
// callers need not check the range.
QString stars(int filled)
{
    QString out;
    for (int i = 1; i <= 5; ++i)
        out += i <= filled ? QStringLiteral("★") : QStringLiteral("☆");
    return out;
}

} // namespace

// Counts whole units by rounding down: 2.7 reads "In Stock (2 available)" and 0.5 reads "Out of
// stock". A negative stock, or one for which json::wholeOf gives no value, also ends up as "Out of
// stock".
QString StorefrontProductSheet::availabilityText(double stock)
{
    // Only stock the store actually holds is offered as in stock.
    const qint64 units = json::wholeOf(std::floor(stock)).value_or(0);
    return units > 0 ? QStringLiteral("In Stock (%1 available)").arg(units) : QStringLiteral("Out of stock");
}

// The provider must be alive here, because its review setting, rating check and money format are
// read without a test. The product is moved into product_, so the body has to read product_ and
// not the parameter.
StorefrontProductSheet::StorefrontProductSheet(StorefrontScreen* screen, StorefrontProvider* provider, ProductModel product,
                                               QString serverAddress, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider), product_(std::move(product))
{
    setObjectName(QStringLiteral("storefrontProductSheet"));
    // This is the starting value for the visibility of the reviews section. The first answer to
    // loadReviews replaces it when it states its own setting.
    reviewsShown_ = provider_->reviewsEnabled();
    // When the provider sees no rating, average_ stays empty and count_ stays 0, which makes
    // showReviews hide the rating line until an answer brings figures.
    if (provider_->hasRating(product_)) {
        average_ = product_.averageRating;
        count_ = product_.reviewsCount;
    }
    const AppTheme theme = currentTheme();
    const QColor accent = theme.colorScheme().primary;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("storefrontProductContent"));
    content->setStyleSheet(QStringLiteral("#storefrontProductContent { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(10);

    // A missing address and one made only of spaces both lead to the bag picture in a tinted box,
    // so the image widget is created only with some text to load from.
    if (product_.imageUrl && !product_.imageUrl->trimmed().isEmpty()) {
        auto* image = new AppNetworkImage(*product_.imageUrl, serverAddress, std::nullopt, 220, ImageFit::contain,
                                          storefrontGlyph::bag, Qt::AlignCenter, content);
        image->setObjectName(QStringLiteral("storefrontDetailImage"));
        column->addWidget(image);
    } else {
        auto* bag = new PlainLabel(content);
        bag->setObjectName(QStringLiteral("storefrontDetailBag"));
        bag->setPixmap(MaterialIcon::pixmap(storefrontGlyph::bag, theme.secondaryText(), 96));
        bag->setAlignment(Qt::AlignCenter);
        bag->setMinimumHeight(180);
        bag->setAttribute(Qt::WA_StyledBackground);
        bag->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(theme.inputFill().name()));
        column->addWidget(bag);
    }
    auto* badgeRow = new QHBoxLayout;
    auto* category = makeTextLabel(product_.categoryName, 12, QFont::DemiBold, QColor(0x16, 0x65, 0x34), content);
    category->setStyleSheet(QStringLiteral("background: #DCFCE7; border-radius: 8px; padding: 2px 10px;"));
    badgeRow->addWidget(category);
    badgeRow->addStretch(1);
    ratingLine_ = makeTextLabel(QString(), 13, QFont::Normal, theme.secondaryText(), content);
    ratingLine_->setObjectName(QStringLiteral("storefrontDetailRating"));
    badgeRow->addWidget(ratingLine_);
    column->addLayout(badgeRow);
    auto* name = makeTextLabel(product_.name, 21, QFont::Bold, theme.strongText(), content);
    name->setObjectName(QStringLiteral("storefrontDetailName"));
    name->setWordWrap(true);
    column->addWidget(name);
    auto* price = makeTextLabel(provider_->money().format(product_.salePrice), 22, QFont::Bold, accent, content);
    price->setObjectName(QStringLiteral("storefrontDetailPrice"));
    column->addWidget(price);
    // Trimming comes before the test, so a description of blanks leaves out the heading as well as
    // the text.
    const QString description = product_.description.value_or(QString()).trimmed();
    if (!description.isEmpty()) {
        column->addWidget(makeTextLabel(QStringLiteral("Description"), 14, QFont::Bold, theme.strongText(), content));
        auto* text = makeTextLabel(description, 13, QFont::Normal, theme.bodyText(), content);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    auto* specs = new QWidget(content);
    specs->setObjectName(QStringLiteral("storefrontSpecs"));
    specs->setAttribute(Qt::WA_StyledBackground);
    specs->setStyleSheet(QStringLiteral("#storefrontSpecs { background: %1; border-radius: 10px; }").arg(theme.inputFill().name()));
    auto* specColumn = new QVBoxLayout(specs);
    // The first row shows the barcode when the product has no SKU. The rows are not dropped when
    // empty: with neither code, the label stays beside an empty value.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("SKU / Code"), product_.sku.isEmpty() ? product_.barcode : product_.sku},
        {QStringLiteral("Unit"), product_.unit},
        {QStringLiteral("Availability"), availabilityText(product_.currentStock)}};
    for (const auto& [label, value] : rows) {
        auto* row = new QHBoxLayout;
        row->addWidget(makeTextLabel(label, 13, QFont::Normal, theme.secondaryText(), specs), 1);
        auto* v = makeTextLabel(value, 13, QFont::Bold, theme.strongText(), specs);
        // The object name takes the first word of the label, so "SKU / Code" gives
        // storefrontSpec_SKU and "Availability" gives storefrontSpec_Availability. A new row needs
        // a first word of its own to be found by name, and rewording a label changes its name.
        v->setObjectName(QStringLiteral("storefrontSpec_") + label.section(u' ', 0, 0));
        row->addWidget(v);
        specColumn->addLayout(row);
    }
    column->addWidget(specs);

    auto* buyRow = new QHBoxLayout;
    // The app's button padding leaves no room for the sign in a 40 px square; these draw it on their own.
    const QString stepLook = QStringLiteral("QPushButton { padding: 0; min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px;"
                                            " border-radius: 10px;"
                                            " border: 1px solid %1; background: transparent; color: %2;"
                                            " font-size: 20px; font-weight: 700; }")
                                 .arg(theme.colorScheme().outline.name(), theme.strongText().name());
    auto* minus = new QPushButton(QStringLiteral("−"), content);
    minus->setObjectName(QStringLiteral("storefrontDetailMinus"));
    minus->setFixedSize(40, 40);
    minus->setStyleSheet(stepLook);
    // The lower limit sits here and not in setQuantity: from 3 the button goes to 2, and at 1 it
    // stays at 1.
    connect(minus, &QPushButton::clicked, this, [this] { setQuantity(quantity_ > 1 ? quantity_ - 1 : 1); });
    buyRow->addWidget(minus);
    // This text has to match the initial value of quantity_, since setQuantity is not called while
    // the sheet is being built.
    quantityLabel_ = makeTextLabel(QStringLiteral("1"), 16, QFont::Bold, theme.strongText(), content);
    quantityLabel_->setObjectName(QStringLiteral("storefrontDetailQty"));
    quantityLabel_->setAlignment(Qt::AlignCenter);
    quantityLabel_->setMinimumWidth(36);
    buyRow->addWidget(quantityLabel_);
    auto* plus = new QPushButton(QStringLiteral("+"), content);
    plus->setObjectName(QStringLiteral("storefrontDetailPlus"));
    plus->setFixedSize(40, 40);
    plus->setStyleSheet(stepLook);
    connect(plus, &QPushButton::clicked, this, [this] { setQuantity(quantity_ + 1); });
    buyRow->addWidget(plus);
    auto* buy = new QPushButton(QStringLiteral("Buy Now"), content);
    buy->setObjectName(QStringLiteral("storefrontBuyNow"));
    buy->setMinimumHeight(42);
    buy->setStyleSheet(QStringLiteral("background: %1; color: %2; border: none; border-radius: 10px; font-weight: 700;")
                           .arg(accent.name(), AppTheme::readableOn(accent).name()));
    // The cart is filled first, while product_ and quantity_ surely still exist, and only then is
    // the sheet closed. If the provider has gone, nothing is added but the sheet still closes.
    connect(buy, &QPushButton::clicked, this, [this] {
        if (provider_)
            provider_->addToCart(product_, quantity_);
        // The delayed call runs after the close, when this sheet may no longer exist, so it works
        // from a local copy of the pointer and not from the member. The copy is tested again at
        // that point because the screen can go in between.
        QPointer<StorefrontScreen> screen = screen_;
        AdaptiveSheetHost::close(this);
        // The drawer opens once this sheet has gone.
        QTimer::singleShot(0, screen, [screen] {
            if (screen)
                screen->showCartDrawer();
        });
    });
    buyRow->addWidget(buy, 1);
    column->addLayout(buyRow);

    reviewsSection_ = new QWidget(content);
    reviewsSection_->setObjectName(QStringLiteral("storefrontReviewsSection"));
    auto* reviewColumn = new QVBoxLayout(reviewsSection_);
    reviewColumn->setContentsMargins(0, 8, 0, 0);
    auto* line = new QFrame(reviewsSection_);
    line->setFrameShape(QFrame::HLine);
    reviewColumn->addWidget(line);
    auto* head = new QHBoxLayout;
    auto* headTexts = new QVBoxLayout;
    headTexts->addWidget(makeTextLabel(QStringLiteral("Ratings & Reviews"), 16, QFont::Bold, theme.strongText(), reviewsSection_));
    summary_ = makeTextLabel(QString(), 13, QFont::Normal, theme.secondaryText(), reviewsSection_);
    summary_->setObjectName(QStringLiteral("storefrontReviewSummary"));
    headTexts->addWidget(summary_);
    head->addLayout(headTexts, 1);
    auto* write = new QPushButton(QStringLiteral("Write Review"), reviewsSection_);
    write->setObjectName(QStringLiteral("storefrontWriteReview"));
    // Does nothing once the screen or the provider has gone, as the dialog needs both.
    connect(write, &QPushButton::clicked, this, [this] {
        if (!screen_ || !provider_)
            return;
        // The dialog runs its callback after a successful post, and this sheet may have been
        // closed by then. The guarded pointer makes the callback do nothing in that case;
        // otherwise it reloads the reviews so that the new one can appear.
        QPointer<StorefrontProductSheet> sheet(this);
        screen_->openSheet(
            [this, sheet](QWidget*) {
                return new StorefrontReviewDialog(screen_, provider_, product_, [sheet] {
                    if (sheet)
                        startDetached(sheet->refreshReviews(), "StorefrontProductSheet.refreshReviews");
                });
            },
            480);
    });
    head->addWidget(write);
    reviewColumn->addLayout(head);
    reviewList_ = new QVBoxLayout;
    reviewList_->setSpacing(8);
    reviewColumn->addLayout(reviewList_);
    column->addWidget(reviewsSection_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    setMinimumHeight(600);
    // Has to come after the rating line, the summary, the section and the list layout have been
    // created, because showReviews uses all of them unchecked. loading_ starts as true, so the
    // list opens with the spinner.
    showReviews();
    // A QCoro task starts running when it is called, so the first part of loadReviews executes
    // inside this constructor, up to its first real wait. That is why it stands last.
    startDetached(loadReviews(true), "StorefrontProductSheet.loadReviews");
}

// Changes the number and its label together, so what the customer reads is what "Buy Now" passes
// on. It applies no limit of its own; a new caller has to keep the value at 1 or more.
void StorefrontProductSheet::setQuantity(int quantity)
{
    quantity_ = quantity;
    quantityLabel_->setText(QString::number(quantity_));
}

// Passing false lets a reload renew the reviews, the count and the average while leaving the
// visibility of the section as it was.
QCoro::Task<void> StorefrontProductSheet::refreshReviews() { co_await loadReviews(false); }

// Shows the spinner, waits for the provider, then takes over the answer and redraws. Without an
// answer the earlier reviews, count and average stay as they were. reviewsSettled follows in both
// cases; it is left out only when the provider had gone before the start or the sheet was deleted
// during the wait.
QCoro::Task<void> StorefrontProductSheet::loadReviews(bool first)
{
    if (!provider_)
        co_return;
    // The sheet can be deleted while the coroutine waits. This pointer lives in the coroutine and
    // not in the sheet, so it can be tested afterwards, and that test has to come before any
    // member is touched, loading_ included.
    QPointer<StorefrontProductSheet> self(this);
    loading_ = true;
    showReviews();
    // The id is copied so that the argument stays valid during the wait even if the sheet, and
    // product_ with it, is destroyed.
    const QString id = product_.id;
    const std::optional<StorefrontReviews> answer = co_await provider_->loadReviews(id);
    if (!self)
        co_return;
    loading_ = false;
    if (answer) {
        reviews_ = answer->reviews;
        // A stated total wins over the number of reviews received: a total of 40 with 10 reviews
        // gives 40, and no total with 3 reviews gives 3.
        count_ = answer->totalReviews.value_or(qint64(answer->reviews.size()));
        // An answer without an average keeps the earlier one, such as that seeded from the
        // product, and does not clear it.
        if (answer->averageRating)
            average_ = answer->averageRating;
        // Only the first load may switch the section on or off, so it does not vanish under a
        // customer who has just sent a review.
        if (first && answer->reviewsEnabled)
            reviewsShown_ = *answer->reviewsEnabled;
    }
    showReviews();
    Q_EMIT reviewsSettled();
}

// Draws the current state and changes none of the data fields, so it can be called again at any
// time. The list ends up as one of three things: the spinner while loading, a line of text when
// there are no reviews, or the cards.
void StorefrontProductSheet::showReviews()
{
    const AppTheme theme = currentTheme();
    // Both figures are needed: an average with a count of 0 is treated as unknown. With 4.26 and
    // 12 the line reads "★ 4.3 (12)", while an unknown rating hides the line and leaves only the
    // count text in the summary.
    const bool known = average_.has_value() && count_ > 0;
    ratingLine_->setVisible(known);
    if (known)
        ratingLine_->setText(QStringLiteral("★ %1 (%2)").arg(QString::number(*average_, 'f', 1)).arg(count_));
    reviewsSection_->setVisible(reviewsShown_);
    summary_->setText(known ? QStringLiteral("★ %1 out of 5 %2").arg(QString::number(*average_, 'f', 1), StorefrontReviews::countText(count_))
                            : StorefrontReviews::countText(count_));
    // The list is rebuilt from nothing on each call; otherwise the spinner would stay above the
    // cards. The widgets added below are created without a parent and get the reviews section as
    // theirs when they enter the layout.
    clearLayout(reviewList_);
    if (loading_) {
        auto* spinner = new LoadingIndicator;
        spinner->setObjectName(QStringLiteral("storefrontReviewsLoading"));
        spinner->setFixedHeight(48);
        reviewList_->addWidget(spinner);
        return;
    }
    if (reviews_.empty()) {
        auto* none = makeTextLabel(QStringLiteral("No reviews yet for this product. Be the first to review!"), 13,
                                   QFont::Normal, theme.secondaryText(), nullptr);
        none->setObjectName(QStringLiteral("storefrontNoReviews"));
        reviewList_->addWidget(none);
        return;
    }
    // At most the first five reviews get a card, in the order received. The summary uses count_,
    // so it can state more: 12 reviews still give five cards.
    const size_t shown = std::min<size_t>(5, reviews_.size());
    for (size_t i = 0; i < shown; ++i) {
        const StorefrontReview& r = reviews_[i];
        auto* card = new QWidget;
        // The cards share one object name, so the same rule fits each of them, and the selector
        // keeps the border off the labels inside.
        card->setObjectName(QStringLiteral("storefrontReviewCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#storefrontReviewCard { border: 1px solid %1; border-radius: 10px; }").arg(theme.border().name()));
        auto* c = new QVBoxLayout(card);
        c->setSpacing(3);
        auto* top = new QHBoxLayout;
        top->addWidget(makeTextLabel(r.customerName, 13, QFont::Bold, theme.strongText(), card));
        if (r.verifiedPurchase)
            top->addWidget(makeTextLabel(QStringLiteral("Verified"), 11, QFont::DemiBold, QColor(0x16, 0xA3, 0x4A), card));
        top->addStretch(1);
        top->addWidget(makeTextLabel(r.createdAt, 11, QFont::Normal, theme.secondaryText(), card));
        c->addLayout(top);
        c->addWidget(makeTextLabel(stars(r.rating), 14, QFont::Normal, QColor(0xF5, 0x9E, 0x0B), card));
        // Title and comment may each be empty; skipping the label then avoids a blank line in the
        // card.
        if (!r.title.isEmpty())
            c->addWidget(makeTextLabel(r.title, 13, QFont::Bold, theme.strongText(), card));
        if (!r.comment.isEmpty()) {
            auto* comment = makeTextLabel(r.comment, 13, QFont::Normal, theme.bodyText(), card);
            comment->setWordWrap(true);
            c->addWidget(comment);
        }
        reviewList_->addWidget(card);
    }
}
