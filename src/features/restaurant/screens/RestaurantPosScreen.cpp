/*
 * Lays out a title bar over a centred column with an icon, two lines of text and three service
 * cards, then wires each card's click to a navigation step. The dine-in card pushes the floor
 * plan, while the other two open an order pad with no table, differing only in the service type
 * string they pass. The navigator and the API client are looked up at the moment of the click, not
 * at construction, so the page can be built before either exists.
 */
#include "features/restaurant/screens/RestaurantPosScreen.h"

#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TextLabel.h"
#include "features/restaurant/RestaurantRepository.h"
#include "features/restaurant/screens/RestaurantOrderScreen.h"
#include "features/restaurant/screens/RestaurantTablesScreen.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char16_t kRestaurant = 0xe56c; // restaurant
constexpr char16_t kTable = 0xeac6;      // table_restaurant
constexpr char16_t kBag = 0xf1cc;        // shopping_bag
constexpr char16_t kRider = 0xea72;      // delivery_dining
constexpr char16_t kChevron = 0xe5cc;    // chevron_right

// Word wrap is on, so a long translation grows downwards instead of forcing the card or the column
// wider.
QLabel* posText(const QString& value, QWidget* parent, int pixelSize, bool bold, const QColor& colour)
{
    QLabel* label = makeTextLabel(value, pixelSize, bold ? QFont::Bold : QFont::Normal, colour, parent);
    label->setWordWrap(true);
    return label;
}

// The object name does two jobs: it identifies the card and it is the selector of the card's own
// style sheet, so it must be usable as an id selector. The rules then match this frame and not the
// labels inside it. The caller still has to set onClick.
ClickableFrame* serviceCard(QWidget* parent, const QString& name, char16_t icon, const QString& title,
                            const QString& subtitle)
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    auto* card = new ClickableFrame(parent);
    card->setObjectName(name);
    // The four-argument arg() fills every place marker in one pass, so %1 is replaced in both the
    // normal and the hover rule.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"
                                       " #%1:hover { border-color: %4; }")
                            .arg(name, theme.surface().name(), theme.border().name(), scheme.primary.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    auto* badge = new PlainLabel(card);
    badge->setFixedSize(48, 48);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(icon, scheme.onPrimaryContainer, 26));
    // The radius is half of the fixed 48 px side, which turns the square label into a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 24px; border: none;").arg(scheme.primaryContainer.name()));
    row->addWidget(badge);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(posText(title, card, 16, true, theme.strongText()));
    words->addWidget(posText(subtitle, card, 13, false, theme.secondaryText()));
    // The stretch of 1 gives the words all the spare width and so pushes the chevron to the right
    // edge.
    row->addLayout(words, 1);
    auto* chevron = new PlainLabel(card);
    chevron->setPixmap(MaterialIcon::pixmap(kChevron, theme.secondaryText(), 24));
    chevron->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    row->addWidget(chevron);
    return card;
}

} // namespace

RestaurantPosScreen::RestaurantPosScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("restaurantPosScreen"));
    const AppLocalizations l10n = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(l10n.featureRestaurantPos(), this));

    auto* area = new QHBoxLayout;
    area->setContentsMargins(16, 16, 16, 16);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("restaurantLauncherBody"));
    body->setMaximumWidth(420);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    auto* icon = new PlainLabel(body);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcon::pixmap(kRestaurant, theme.colorScheme().primary, 56));
    inner->addWidget(icon);
    QLabel* start = posText(l10n.restaurantPosStartOrder(), body, 22, true, theme.strongText());
    start->setAlignment(Qt::AlignCenter);
    inner->addWidget(start);
    QLabel* subtitle = posText(l10n.restaurantPosSubtitle(), body, 14, false, theme.secondaryText());
    subtitle->setAlignment(Qt::AlignCenter);
    inner->addWidget(subtitle);
    inner->addSpacing(12);

    ClickableFrame* dineIn = serviceCard(body, QStringLiteral("launcherDineIn"), kTable, l10n.restaurantPosDineIn(),
                                         l10n.restaurantPosDineInSubtitle());
    dineIn->onClick = [this] { openTables(); };
    ClickableFrame* takeaway = serviceCard(body, QStringLiteral("launcherTakeaway"), kBag, l10n.restaurantPosTakeaway(),
                                           l10n.restaurantPosTakeawaySubtitle());
    // A click handler cannot await, so the coroutine is started detached, with a text that names
    // it.
    takeaway->onClick = [this] {
        startDetached(startTakeawayOrDelivery(QStringLiteral("takeaway")), "RestaurantPosScreen takeaway");
    };
    ClickableFrame* delivery = serviceCard(body, QStringLiteral("launcherDelivery"), kRider, l10n.restaurantPosDelivery(),
                                           l10n.restaurantPosDeliverySubtitle());
    delivery->onClick = [this] {
        startDetached(startTakeawayOrDelivery(QStringLiteral("delivery")), "RestaurantPosScreen delivery");
    };
    inner->addWidget(dineIn);
    inner->addWidget(takeaway);
    inner->addWidget(delivery);

    auto* centre = new QVBoxLayout;
    centre->addStretch(1);
    centre->addWidget(body);
    centre->addStretch(1);
    // With an area 820 px wide, the 32 px of margins leave 788; the body stops at 420 and each
    // side gets about 184.
    area->addStretch(1);
    // The column takes up to its 420 px; the two stretches share what is left, so it stays centred.
    area->addLayout(centre, 1000);
    area->addStretch(1);
    column->addLayout(area, 1);
}

// Without a navigator above this widget the click does nothing. The pushed screen finds its own
// API client.
void RestaurantPosScreen::openTables()
{
    if (AppNavigator* navigator = AppNavigator::of(this))
        navigator->push(new RestaurantTablesScreen);
}

// The service type is taken by value so that it lives in the coroutine's frame. Nothing of this
// screen is used after the wait, so no guard against its destruction is needed, and the pad's
// result is dropped because there is no list here to refresh.
QCoro::Task<void> RestaurantPosScreen::startTakeawayOrDelivery(QString serviceType)
{
    const AppProviders* providers = AppProviders::current();
    AppNavigator* navigator = AppNavigator::of(this);
    // All three are checked before the repository is built, since the next step dereferences the
    // API client.
    if (!providers || !providers->api() || !navigator)
        co_return;
    // A new repository per order, kept by the pad.
    auto repository = std::make_unique<RestaurantRepository>(*providers->api());
    // Moving the repository into the pad ties its life to the pad, not to this page. The empty
    // table marks an order that belongs to no table.
    co_await navigator->pushForResult(new RestaurantOrderScreen(std::move(repository), std::nullopt, serviceType));
}
