/*
 * Lets the cashier choose how many points to redeem and applies them to the sale. apply() checks
 * the typed text first: no points clears the redemption, too many are refused, and a valid count
 * goes to the coroutine runApply. That asks for a one-time code if the attached customer is not
 * yet verified, then applies the points and closes the sheet. Because the wait for the code can
 * outlast both dialog and provider, each is checked again afterwards.
 */
#include "features/pos/widgets/PointsRedeemDialog.h"

#include "core/json/Json.h"
#include "core/utils/CountText.h"
#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/LoyaltyOtpDialog.h"
#include "features/pos/widgets/PaymentTones.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

QString PointsRedeemDialog::capMessage(qint64 maxPoints)
{
    return QStringLiteral("Cannot redeem more than %1 (cart cap).")
        .arg(countText(maxPoints, QStringLiteral("point"), QStringLiteral("points")));
}

PointsRedeemDialog::PointsRedeemDialog(PosProvider& pos, std::optional<LoyaltyRepository> repo, const QString& symbol,
                                       QWidget* parent)
    : QWidget(parent), pos_(&pos), repo_(repo), symbol_(symbol)
{
    setObjectName(QStringLiteral("pointsRedeemDialog"));
    // These figures fill the labels once and are not updated while the dialog is open; the MAX
    // button and apply() ask the provider for the cap again.
    const qint64 balance = pos.customerPointsBalance();
    const qint64 maxPoints = pos.maxRedeemablePoints();
    const double value = pos.pointValue();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    auto* title = new PlainLabel(QStringLiteral("Redeem Reward Points"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(title);
    // The money value is points times point value: 200 points at 0.05 each show as 10.00 after the
    // symbol.
    auto* available = new PlainLabel(QStringLiteral("Available Balance: %1 (%2%3)")
                                     .arg(countText(balance, QStringLiteral("pt"), QStringLiteral("pts")), symbol,
                                          formatFixed(double(balance) * value, 2)),
                                 this);
    available->setObjectName(QStringLiteral("pointsAvailable"));
    column->addWidget(available);
    auto* cap = new PlainLabel(QStringLiteral("Max redeemable (Cap %1% of cart): %2 (-%3%4)")
                               .arg(pos.loyaltySettings().maxRedemptionPercentage)
                               .arg(countText(maxPoints, QStringLiteral("pt"), QStringLiteral("pts")), symbol,
                                    formatFixed(double(maxPoints) * value, 2)),
                           this);
    cap->setObjectName(QStringLiteral("pointsCap"));
    cap->setWordWrap(true);
    cap->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(cap);

    auto* caption = new PlainLabel(QStringLiteral("Points to Redeem"), this);
    column->addWidget(caption);
    auto* fieldRow = new QHBoxLayout;
    // Starts at the largest amount allowed, so applying without typing redeems the maximum.
    field_ = new QLineEdit(QString::number(maxPoints), this);
    field_->setObjectName(QStringLiteral("pointsField"));
    field_->setMinimumHeight(40);
    field_->addAction(MaterialIcon::icon(glyph::star, paymentTones::amber(), 18), QLineEdit::LeadingPosition);
    caption->setBuddy(field_);
    auto* max = new QPushButton(QStringLiteral("MAX"), this);
    max->setObjectName(QStringLiteral("pointsMax"));
    max->setProperty("variant", QStringLiteral("outlined"));
    fieldRow->addWidget(field_, 1);
    fieldRow->addWidget(max);
    column->addLayout(fieldRow);
    connect(max, &QPushButton::clicked, this, [this] {
        // Reads the cap at the moment of the click, as the cart may have changed since the label
        // was written.
        if (pos_)
            field_->setText(QString::number(pos_->maxRedeemablePoints()));
    });

    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pointsCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* applyButton = new QPushButton(QStringLiteral("Apply Points"), this);
    applyButton->setObjectName(QStringLiteral("pointsApply"));
    applyButton->setDefault(true);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(applyButton);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(applyButton, &QPushButton::clicked, this, &PointsRedeemDialog::apply);
    setFocusProxy(field_);
}

// Repository and symbol are taken by value because a coroutine can outlive its caller's variables;
// the builder holds copies of its own.
QCoro::Task<void> PointsRedeemDialog::open(QWidget* context, PosProvider& pos, std::optional<LoyaltyRepository> repo,
                                           QString symbol)
{
    QPointer<PosProvider> target(&pos);
    const AdaptiveSheetBuilder builder = [target, repo, symbol](QWidget* frame) -> QWidget* {
        return target ? new PointsRedeemDialog(*target, repo, symbol, frame) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 480);
}

void PointsRedeemDialog::apply()
{
    // busy_ is set while a code is being asked for, so a second press cannot start another
    // verification.
    if (!pos_ || busy_)
        return;
    const QString text = field_->text().trimmed();
    double value = 0.0;
    // An empty field skips the parser and counts as 0, which leads to the clearing branch below
    // instead of the error message.
    if (!text.isEmpty()) {
        const std::optional<double> typed = TypedAmount::parse(text);
        if (!typed) {
            showSnackBar(this, QStringLiteral("Enter a number of points."), snackColors::failure());
            return;
        }
        value = *typed;
    }
    // Points are whole: a fraction typed goes down to the points below it.
    const qint64 points = json::wholeOf(std::floor(value)).value_or(0);
    // Zero is a valid choice meaning no redemption: a blank field, 0 or 0.7 (rounded down to 0)
    // removes points applied earlier and closes without a message.
    if (points <= 0) {
        pos_->clearRewardPoints();
        AdaptiveSheetHost::close(this);
        return;
    }
    const qint64 maxPoints = pos_->maxRedeemablePoints();
    // Compares the number as typed, not the rounded one: with a cap of 100, 100 passes but 100.5
    // is refused. The dialog stays open so the entry can be corrected.
    if (value > double(maxPoints)) {
        showSnackBar(this, capMessage(maxPoints), snackColors::failure());
        return;
    }
    startDetached(runApply(points), "PointsRedeemDialog apply");
}

QCoro::Task<void> PointsRedeemDialog::runApply(qint64 points)
{
    // Both weak pointers are locals of the coroutine, so they can still be tested after the wait
    // even if this dialog, and its members with it, has been destroyed.
    QPointer<PointsRedeemDialog> self(this);
    QPointer<PosProvider> pos = pos_;
    const auto& customer = pos->customer();
    // A sale without a customer, or one whose customer is already marked as verified, goes
    // straight to applying the points.
    if (customer && !pos->isLoyaltyCustomerVerified(customer->id)) {
        // Codes need the server, so without a repository an unverified customer's points are not
        // applied and the dialog stays open.
        if (!repo_) {
            showSnackBar(this, QStringLiteral("Unable to connect to server."), snackColors::failure());
            co_return;
        }
        busy_ = true;
        // A copy, because the reference points into the provider, whose customer can change while
        // the code is awaited.
        const CustomerModel who = *customer;
        const QString purpose = LoyaltyRepository::pointsRedemption;
        const bool verified = co_await LoyaltyOtpDialog::verifyCustomer(this, *repo_, who, purpose);
        // Must come before the first use of a member after the wait; busy_ needs no reset when the
        // dialog itself is gone.
        if (!self || !pos)
            co_return;
        // Released before the result is looked at, so after a failed or cancelled check the
        // cashier can press Apply Points again.
        self->busy_ = false;
        if (!verified)
            co_return;
        // Marks the customer the code was sent for, using the copy, so a later redemption can skip
        // the code.
        pos->markLoyaltyCustomerVerified(who.id);
    }
    // Has to precede the message below, which reads the resulting discount back from the provider
    // instead of multiplying it out here.
    pos->applyRewardPoints(points, pos->pointValue());
    const QString message = QStringLiteral("Applied %1 reward points (-%2%3)!")
                                .arg(points)
                                .arg(symbol_, formatFixed(pos->pointsDiscount(), 2));
    // Told in the window behind: this dialog closes now.
    AdaptiveSheetHost* host = AdaptiveSheetHost::of(this);
    // The parent of the sheet's frame is the window behind it; without a host or frame the message
    // falls back to this widget.
    QWidget* behind = host && host->frame() ? host->frame()->parentWidget() : nullptr;
    showSnackBar(behind ? behind : this, message, snackColors::success());
    AdaptiveSheetHost::close(this, true);
}
