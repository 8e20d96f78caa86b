/*
 * Shows either a field for a coupon code or the applied coupon, depending on whether the cart
 * holds a code. Apply goes through validate() to the coroutine runValidate(), which sends the code
 * with the subtotal and the customer to the repository and hands an accepted discount to the cart.
 * The cart alone keeps the applied coupon; its changed signal runs refresh(), which picks the half
 * to show. busy_ lets one check run at a time.
 */
#include "features/pos/widgets/CouponSection.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopInputRules.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/PaymentTones.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kTag = 0xe892;    // local_offer
constexpr char16_t kTicket = 0xe638; // confirmation_number
} // namespace

CouponSection::CouponSection(PosProvider& pos, std::optional<LoyaltyRepository> repo, const QString& symbol,
                             QWidget* parent)
    : QWidget(parent), pos_(&pos), repo_(repo), symbol_(symbol)
{
    setObjectName(QStringLiteral("couponSection"));
    const AppLocalizations words = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // Both halves are built once and stay alive; refresh() only switches their visibility.
    input_ = new QWidget(this);
    auto* row = new QHBoxLayout(input_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    field_ = new QLineEdit(input_);
    field_->setObjectName(QStringLiteral("couponField"));
    field_->setPlaceholderText(words.couponHint());
    field_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    field_->setMinimumHeight(40);
    field_->addAction(MaterialIcon::themed(kTag, ThemeInk::secondaryText, 18), QLineEdit::LeadingPosition);
    apply_ = new ProgressButton(words.apply(), input_, 18);
    apply_->setObjectName(QStringLiteral("couponApply"));
    apply_->setMinimumHeight(40);
    row->addWidget(field_, 1);
    row->addWidget(apply_);
    column->addWidget(input_);
    connect(apply_, &QPushButton::clicked, this, &CouponSection::validate);
    DesktopInputRules::setEnterAction(field_, apply_);

    applied_ = new QFrame(this);
    applied_->setObjectName(QStringLiteral("couponApplied"));
    applied_->setStyleSheet(paymentTones::boxStyle(applied_->objectName(), paymentTones::green()));
    auto* box = new QHBoxLayout(applied_);
    box->setContentsMargins(12, 8, 8, 8);
    auto* icon = new PlainLabel(applied_);
    icon->setPixmap(MaterialIcon::pixmap(kTicket, paymentTones::green(), 22));
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    box->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    appliedTitle_ = new PlainLabel(applied_);
    appliedTitle_->setObjectName(QStringLiteral("couponAppliedTitle"));
    appliedTitle_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; background: transparent; border: none;")
                                     .arg(paymentTones::green().name()));
    appliedDiscount_ = new PlainLabel(applied_);
    appliedDiscount_->setObjectName(QStringLiteral("couponAppliedDiscount"));
    appliedDiscount_->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent; border: none;"));
    texts->addWidget(appliedTitle_);
    texts->addWidget(appliedDiscount_);
    box->addLayout(texts, 1);
    auto* remove = new QPushButton(words.removeMarked(), applied_);
    remove->setObjectName(QStringLiteral("couponRemove"));
    remove->setProperty("variant", QStringLiteral("text"));
    box->addWidget(remove);
    column->addWidget(applied_);
    // The view is not switched here: that is left to refresh(), once the cart reports its change.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (!pos_)
            return;
        pos_->clearCoupon();
        showSnackBar(this, AppLocalizations::current().couponRemoved());
    });

    connect(&pos, &PosProvider::changed, this, &CouponSection::refresh);
    // Picks the starting half, so a coupon applied before this widget existed is shown at once.
    refresh();
}

// Reads the box's own hidden flag, so the answer does not depend on whether the section is on
// screen.
bool CouponSection::showsApplied() const { return !applied_->isHidden(); }

// The labels keep their last texts after a coupon is removed, so this is meaningful only while
// showsApplied() is true.
QString CouponSection::appliedText() const { return appliedTitle_->text() + u'\n' + appliedDiscount_->text(); }

void CouponSection::refresh()
{
    if (!pos_)
        return;
    const auto& code = pos_->couponCode();
    input_->setVisible(!code);
    applied_->setVisible(code.has_value());
    if (code) {
        const AppLocalizations texts = AppLocalizations::current();
        appliedTitle_->setText(texts.couponAppliedTitle(*code));
        // The discount is read from the cart at each change, so the line follows when the cart
        // works out another one.
        appliedDiscount_->setText(texts.couponDiscountLine(symbol_ + formatFixed(pos_->couponDiscount(), 2)));
    }
}

void CouponSection::validate()
{
    const QString code = field_->text().trimmed();
    // Blank input sends nothing, and busy_ stops a second check while the first still waits for
    // its answer.
    if (code.isEmpty() || busy_ || !pos_)
        return;
    // Nobody waits for the task, so it can still be running when this widget is gone;
    // runValidate() guards itself against that.
    startDetached(runValidate(code), "CouponSection validate");
}

// The code is taken by value because the coroutine outlives the local string in validate(); a
// reference would dangle after the first suspension.
QCoro::Task<void> CouponSection::runValidate(QString code)
{
    // Created before the wait, while the widget surely exists. After it, members are reached
    // through self only.
    QPointer<CouponSection> self(this);
    busy_ = true;
    apply_->setBusy(true);
    // Nothing has been awaited on this path, so the members can still be used directly.
    if (!repo_) {
        busy_ = false;
        apply_->setBusy(false);
        showSnackBar(this, AppLocalizations::current().unableToConnect(), snackColors::failure());
        co_return;
    }
    // The subtotal and a copy of the customer are taken before the wait, and validate() has
    // already checked pos_.
    const double subtotal = pos_->subtotal();
    const std::optional<CustomerModel> customer = pos_->customer();
    std::optional<CouponAnswer> answer;
    std::optional<QString> failure;
    try {
        answer = co_await repo_->validateCoupon(code, subtotal, customer);
    } catch (const std::exception& e) {
        // The text is only stored here; it is shown after the check that the widget still exists.
        failure = errorText(e, AppLocalizations::current().couponCheckFailed(QString::fromUtf8(e.what())));
    }
    // The widget was destroyed during the wait, so there is no busy state to reset and no place
    // for a message.
    if (!self)
        co_return;
    self->busy_ = false;
    self->apply_->setBusy(false);
    if (failure) {
        showSnackBar(self, *failure, snackColors::failure());
        co_return;
    }
    // Without a failure the await has filled answer, so it can be dereferenced from here on.
    if (!answer->accepted) {
        showSnackBar(self, answer->message.value_or(AppLocalizations::current().couponInvalid()), snackColors::failure());
        co_return;
    }
    // An accepted code without an amount is not applied. An amount of 0 is a present value and
    // passes this test.
    if (!answer->discountAmount) {
        showSnackBar(self, AppLocalizations::current().couponWithoutAmount(), snackColors::failure());
        co_return;
    }
    // The cart can disappear during the wait while the widget remains, so it is checked
    // separately.
    if (!self->pos_)
        co_return;
    const double amount = *answer->discountAmount;
    // The server's spelling of the code wins. If it sends none, the typed one is used in capitals,
    // so "save10" becomes "SAVE10".
    self->pos_->applyCoupon(answer->code.value_or(code.toUpper()), QString(), amount);
    self->field_->clear();
    // The amount the cart takes off (the server's, within what the other discounts left), as the totals show.
    showSnackBar(self,
                 AppLocalizations::current().couponAppliedMessage(self->symbol_
                                                                  + formatFixed(self->pos_->couponDiscount(), 2)),
                 snackColors::success());
}
