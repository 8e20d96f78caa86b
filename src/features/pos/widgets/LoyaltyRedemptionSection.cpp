/*
 * Shows where the sale's customer stands with loyalty points and offers to redeem them or take
 * them off again. refresh() does the work: it reads customer, settings and balance from
 * PosProvider, settles on one of four modes (hidden, applied, below the minimum, redeemable) and
 * sets texts, colours, icon and buttons to match. It runs at construction and on each changed
 * signal; the buttons only act on the provider or open PointsRedeemDialog, and leave the redrawing
 * to that signal.
 */
#include "features/pos/widgets/LoyaltyRedemptionSection.h"

#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/PaymentTones.h"
#include "features/pos/widgets/PointsRedeemDialog.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kLock = 0xe897;
constexpr char16_t kLoyalty = 0xe89a; // card_membership

QString points(qint64 count) { return AppLocalizations::current().pointsCount(count); }
} // namespace

LoyaltyRedemptionSection::LoyaltyRedemptionSection(PosProvider& pos, std::optional<LoyaltyRepository> repo,
                                                   const QString& symbol, std::optional<UserModel> user,
                                                   QWidget* parent)
    : QFrame(parent), pos_(&pos), repo_(repo), symbol_(symbol), user_(std::move(user))
{
    setObjectName(QStringLiteral("loyaltySection"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    icon_ = new PlainLabel(this);
    icon_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The loop goes over the addresses of the members, so that it fills the members themselves and
    // not copies of their null pointers.
    for (QLabel** l : {&first_, &second_, &third_}) {
        *l = new PlainLabel(this);
        (*l)->setWordWrap(true);
        column->addWidget(*l);
    }
    first_->setObjectName(QStringLiteral("loyaltyLine1"));
    second_->setObjectName(QStringLiteral("loyaltyLine2"));
    third_->setObjectName(QStringLiteral("loyaltyLine3"));
    row->addLayout(column, 1);
    redeem_ = new QPushButton(AppLocalizations::current().redeem(), this);
    redeem_->setObjectName(QStringLiteral("loyaltyRedeem"));
    remove_ = new QPushButton(AppLocalizations::current().removeMarked(), this);
    remove_->setObjectName(QStringLiteral("loyaltyRemovePoints"));
    remove_->setProperty("variant", QStringLiteral("text"));
    row->addWidget(redeem_, 0, Qt::AlignVCenter);
    row->addWidget(remove_, 0, Qt::AlignVCenter);
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (pos_)
            pos_->clearRewardPoints();
    });
    connect(redeem_, &QPushButton::clicked, this, [this] {
        if (pos_)
            startDetached(PointsRedeemDialog::open(this, *pos_, repo_, symbol_), "LoyaltyRedemptionSection redeem");
    });
    connect(&pos, &PosProvider::changed, this, &LoyaltyRedemptionSection::refresh);
    refresh();
}

// Nobody signed in is nobody allowed.
bool LoyaltyRedemptionSection::allowed(const QString& permission) const { return user_ && user_->can(permission); }

QStringList LoyaltyRedemptionSection::lines() const
{
    QStringList out;
    for (QLabel* l : {first_, second_, third_}) {
        // Uses each label's own hidden flag, so the lines can be read even when the window is not
        // on screen.
        if (!l->isHidden() && !l->text().isEmpty())
            out.append(l->text());
    }
    return out;
}

void LoyaltyRedemptionSection::refresh()
{
    if (!pos_)
        return;
    const auto& customer = pos_->customer();
    const LoyaltySettings settings = pos_->loyaltySettings();
    // Needs a customer with an id, points switched on, and a user with either permission. Viewing
    // alone is enough to see the section; the redeem button is decided at the end.
    const bool visible = customer && !customer->id.isEmpty() &&
                         (allowed(QStringLiteral("loyalty.view")) || allowed(QStringLiteral("loyalty.redeem_points"))) &&
                         settings.isPointsEnabled;
    if (!visible) {
        mode_ = Mode::hidden;
        hide();
        return;
    }
    show();
    const qint64 balance = pos_->customerPointsBalance();
    const double value = pos_->pointValue();
    const AppLocalizations texts = AppLocalizations::current();
    // The balance with its worth: 250 points at 0.05 each read as 12.50 after the symbol. Passing
    // all values in one arg() call keeps a tier name containing something like %2 from being
    // filled in itself.
    const QString standing = QStringLiteral("%1 • %2 (%3%4)")
                                 .arg(customer->tierName, texts.pointsBalance(balance), symbol_,
                                      formatFixed(double(balance) * value, 2));
    const QString earns = texts.earnsOnSale(points(pos_->pointsEarned()));
    QColor tone = paymentTones::amber();
    char16_t glyph = kLoyalty;
    // Tested before the minimum, so points already on the sale show as applied whatever the
    // balance is.
    if (pos_->redeemedPoints() > 0) {
        mode_ = Mode::applied;
        tone = paymentTones::green();
        glyph = glyph::star;
        first_->setText(texts.pointsApplied(points(pos_->redeemedPoints()), symbol_ + formatFixed(pos_->pointsDiscount(), 2)));
        // The balance still includes the points on this sale: 500 with 200 applied leaves 300.
        second_->setText(texts.pointsLeft(points(balance - pos_->redeemedPoints())));
        third_->clear();
    } else if (balance < settings.minPointsToRedeem) {
        // With a minimum of 100 and a balance of 60, 40 more are needed. A balance of exactly 100
        // is already redeemable.
        mode_ = Mode::belowMinimum;
        glyph = kLock;
        tone = currentTheme().secondaryText();
        first_->setText(standing);
        second_->setText(texts.pointsNeeded(points(settings.minPointsToRedeem - balance), points(settings.minPointsToRedeem)));
        third_->setText(earns);
    } else {
        mode_ = Mode::redeemable;
        first_->setText(standing);
        second_->setText(earns);
        // Emptied because the label may still hold the text of an earlier mode; an empty third
        // line is hidden below and takes no room.
        third_->clear();
    }
    third_->setVisible(!third_->text().isEmpty());
    // Colours are set on each refresh, since they depend on the mode and on the current theme.
    first_->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; background: transparent; border: none;")
                              .arg(mode_ == Mode::applied ? paymentTones::green().name()
                                                          : currentTheme().strongText().name()));
    for (QLabel* l : {second_, third_})
        l->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent; border: none;")
                             .arg(currentTheme().secondaryText().name()));
    icon_->setPixmap(MaterialIcon::pixmap(glyph, tone, 22));
    // Only the mode below the minimum uses the secondary text colour; its lock icon is drawn in
    // it, while the box stays amber.
    setStyleSheet(paymentTones::boxStyle(objectName(), tone == currentTheme().secondaryText() ? paymentTones::amber()
                                                                                               : tone));
    remove_->setVisible(mode_ == Mode::applied);
    // A user who may only view sees the standing without this button.
    redeem_->setVisible(mode_ == Mode::redeemable && allowed(QStringLiteral("loyalty.redeem_points")));
}
