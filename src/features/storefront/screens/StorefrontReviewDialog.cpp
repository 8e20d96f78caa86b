/*
 * Collects a star rating, a name, a title and a text for one product and posts them through the
 * provider. The constructor builds the form, and setRating keeps the rating, the star buttons and
 * the word beside them in step. submit is a coroutine that checks the text and waits for the post.
 * A failure is shown in the form, which stays open for another try; a success closes it, shows a
 * snack bar and calls onSubmitted, which StorefrontProductSheet uses to reload its reviews.
 */
#include "features/storefront/screens/StorefrontReviewDialog.h"

#include "core/json/Json.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/StorefrontReviews.h"
#include "features/storefront/screens/StorefrontScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The provider must be alive here, since it is read without a test to fill in the name.
StorefrontReviewDialog::StorefrontReviewDialog(StorefrontScreen* screen, StorefrontProvider* provider, ProductModel product,
                                               std::function<void()> onSubmitted, QWidget* parent)
    : QWidget(parent), screen_(screen), provider_(provider), product_(std::move(product)), onSubmitted_(std::move(onSubmitted))
{
    setObjectName(QStringLiteral("storefrontReviewDialog"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(8);
    column->addWidget(makeTextLabel(QStringLiteral("Rate & Review"), 18, QFont::Bold, theme.strongText(), this));
    column->addWidget(makeTextLabel(product_.name, 13, QFont::Normal, theme.secondaryText(), this));
    auto* starRow = new QHBoxLayout;
    for (int i = 1; i <= 5; ++i) {
        auto* star = new QPushButton(this);
        star->setObjectName(QStringLiteral("storefrontStar_%1").arg(i));
        star->setFlat(true);
        star->setFixedSize(34, 34);
        star->setStyleSheet(QStringLiteral("font-size: 24px; color: #F59E0B; border: none;"));
        // The handler takes i by value, so each button keeps its own rating: the third one sends 3
        // whatever the loop did afterwards.
        connect(star, &QPushButton::clicked, this, [this, i] { setRating(i); });
        starRow->addWidget(star);
        stars_.push_back(star);
    }
    word_ = makeTextLabel(QString(), 13, QFont::DemiBold, theme.strongText(), this);
    word_->setObjectName(QStringLiteral("storefrontRatingWord"));
    starRow->addWidget(word_);
    starRow->addStretch(1);
    column->addLayout(starRow);
    auto labelled = [&](const QString& label, QWidget* input) {
        column->addWidget(makeTextLabel(label, 12, QFont::Normal, theme.secondaryText(), this));
        column->addWidget(input);
    };
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("storefrontReviewName"));
    // The name typed at checkout is the starting point, and a customer record with a name that is
    // not empty takes precedence. The result only fills the field, which can still be edited.
    QString initial = provider_->checkout().name.trimmed();
    if (provider_->customer()) {
        const QString customerName = json::readString(*provider_->customer(), "name");
        if (!customerName.isEmpty())
            initial = customerName;
    }
    name_->setText(initial);
    labelled(QStringLiteral("Your Name"), name_);
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("storefrontReviewTitle"));
    labelled(QStringLiteral("Review Title (Optional)"), title_);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("storefrontReviewText"));
    text_->setFixedHeight(80);
    labelled(QStringLiteral("Your Review *"), text_);
    error_ = makeTextLabel(QString(), 12, QFont::Normal, snackColors::failure(), this);
    error_->setObjectName(QStringLiteral("storefrontReviewError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("storefrontReviewCancel"));
    // Declining looks lighter than the action it declines.
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    actions->addWidget(cancel);
    submit_ = new ProgressButton(QStringLiteral("Submit Review"), this);
    submit_->setDefault(true);
    submit_->setObjectName(QStringLiteral("storefrontSubmitReview"));
    submit_->setMinimumWidth(140);
    connect(submit_, &QPushButton::clicked, this, [this] { startDetached(submit(), "StorefrontReviewDialog.submit"); });
    actions->addWidget(submit_);
    column->addLayout(actions);
    // The stars were created without text, so this call draws them for the first time. It has to
    // follow the creation of the buttons and of word_.
    setRating(5);
}

// Positions count from 0 and ratings from 1, so a rating of 3 fills the buttons at 0, 1 and 2 and
// outlines the other two.
void StorefrontReviewDialog::setRating(int rating)
{
    rating_ = rating;
    for (int i = 0; i < int(stars_.size()); ++i)
        stars_[size_t(i)]->setText(i < rating ? QStringLiteral("★") : QStringLiteral("☆"));
    word_->setText(StorefrontReviews::ratingWord(rating));
}

QCoro::Task<void> StorefrontReviewDialog::submit()
{
    // A second click while a post is still under way is dropped here, so one review is not sent
    // twice.
    if (submitting_ || !provider_)
        co_return;
    const QString comment = text_->toPlainText().trimmed();
    // The length is taken after trimming, so "ok" padded with spaces counts as 2 and is refused.
    // Nothing has been marked busy yet, so the form stays usable.
    if (comment.size() < 3) {
        error_->setText(QStringLiteral("Please write a brief review comment."));
        error_->show();
        co_return;
    }
    // Both pointers are local to the coroutine because the dialog or the screen can be deleted
    // during the wait. They are tested before any member is used again.
    QPointer<StorefrontReviewDialog> self(this);
    QPointer<StorefrontScreen> screen = screen_;
    submitting_ = true;
    submit_->setBusy(true);
    error_->hide();
    // These copies belong to the coroutine, so the arguments outlive the dialog and its fields if
    // it is closed during the post.
    const QString id = product_.id;
    const QString title = title_->text();
    const QString name = name_->text();
    const std::optional<QString> failure = co_await provider_->postReview(id, rating_, comment, title, name);
    if (!self || !screen)
        co_return;
    // The form is released before the result is looked at, so that a failed post can be sent
    // again.
    submitting_ = false;
    submit_->setBusy(false);
    if (failure) {
        error_->setText(*failure);
        error_->show();
        co_return;
    }
    // The callback is copied out first because closing may destroy the dialog together with
    // onSubmitted_. For the same reason the snack bar is shown on the screen and not on this
    // widget.
    const std::function<void()> done = onSubmitted_;
    AdaptiveSheetHost::close(this);
    showSnackBar(screen, QStringLiteral("🎉 Thank you! Your review has been submitted."), snackColors::success());
    if (done)
        done();
}
