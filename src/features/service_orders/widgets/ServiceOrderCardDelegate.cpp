/*
 * Paints an order as a card and tells which parts of it react to the pointer. Painting and hit
 * areas both start from cardOf(), so they stay aligned, and paint() takes the menu button's place
 * from areaOf() instead of working it out again. An index without an order gets no areas and no
 * painting.
 */
#include "features/service_orders/widgets/ServiceOrderCardDelegate.h"

#include "core/models/VectorListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "features/service_orders/ServiceOrderModel.h"
#include "features/service_orders/ServiceOrderStatus.h"

#include <QPainter>

namespace {

constexpr char16_t kMoreVert = 0xe5d4;
constexpr int kButton = 32;

// Takes off the gap that sizeHint() adds below each card, leaving cardHeight.
QRect cardOf(const QRect& rect) { return rect.adjusted(0, 0, 0, -ServiceOrderCardDelegate::gap); }

} // namespace

std::vector<ActionCardDelegate::Area> ServiceOrderCardDelegate::actionAreas(const QRect& rect, const QModelIndex& index) const
{
    std::vector<Area> out;
    if (!VectorListModel<ServiceOrderModel>::of(index))
        return out;
    const QRect card = cardOf(rect);
    // QRect::right() is the last pixel inside, hence the + 1. For a card spanning x 0 to 299, the
    // button starts at 299 - 8 - 32 + 1 = 260 and ends at 291, leaving 8 pixels free.
    out.emplace_back(menu, QRect(card.right() - 8 - kButton + 1, card.bottom() - 6 - kButton + 1, kButton, kButton));
    // Covers the whole card, the button included, so the menu area is listed ahead of it.
    out.emplace_back(open, card);
    return out;
}

QString ServiceOrderCardDelegate::subtitleOf(const ServiceOrderModel& order)
{
    return order.customerName + QStringLiteral(" · ") + order.statusLabel + QStringLiteral(" · ")
           + ServiceOrderStatus::priorityLabel(order.priority);
}

QString ServiceOrderCardDelegate::actionToolTip(int action) const
{
    return action == menu ? QStringLiteral("More") : QString();
}

void ServiceOrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ServiceOrderModel* order = VectorListModel<ServiceOrderModel>::of(index);
    if (!order)
        return;
    const AppTheme theme = currentTheme();
    const QRect card = cardOf(option.rect);
    painter->save();
    const QColor fill = hovered(index, open) ? theme.inputFill() : theme.surface();
    paintCard(painter, card, fill, theme.border(), 1);

    const QString amount = formatter_.format(order->totalAmount);
    const QFont amountFont = sized(option.font, 15, QFont::DemiBold);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    const int left = card.left() + 16;
    // Both text lines end before the wider of amount and button. With card.right() at 599, an
    // amount 70 wide gives 599 - 16 - 70 - 12 = 501; one 20 wide counts as 32 and gives 539.
    const int textRight = card.right() - 16 - std::max(amountWidth, kButton) - 12;

    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    painter->setPen(theme.strongText());
    paintElided(painter, QRect(left, card.top() + 12, textRight - left, 22),
                QStringLiteral("#") + order->orderNumber + QStringLiteral(" · ") + order->equipmentName);
    painter->setFont(sized(option.font, 13));
    painter->setPen(theme.secondaryText());
    paintElided(painter, QRect(left, card.top() + 38, textRight - left, 20),
                subtitleOf(*order));

    // Must be the font amountWidth was measured with, or the amount may not fit its rectangle.
    painter->setFont(amountFont);
    painter->setPen(theme.strongText());
    painter->drawText(QRect(card.right() - 16 - amountWidth, card.top() + 10, amountWidth, 22),
                      Qt::AlignRight | Qt::AlignVCenter, amount);
    paintIconButton(painter, areaOf(option.rect, index, menu), kMoreVert, theme.secondaryText(), hovered(index, menu));
    painter->restore();
}

QSize ServiceOrderCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, cardHeight + gap);
}
