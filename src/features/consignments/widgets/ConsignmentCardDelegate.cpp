/*
 * Draws one consignment as a card and tells the base class where a tap counts. Painting and tap
 * areas both take the card from cardOf(), so the part that reacts is the part that is drawn.
 */
#include "features/consignments/widgets/ConsignmentCardDelegate.h"

#include "core/models/VectorListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "features/consignments/ConsignmentModel.h"

#include <QPainter>

namespace {

// Leaves the gap below the card free: a row 76 pixels high gives a card of 68.
QRect cardOf(const QRect& rect) { return rect.adjusted(0, 0, 0, -ConsignmentCardDelegate::gap); }

} // namespace

// An index without a consignment gets no area, so it cannot be opened.
std::vector<ActionCardDelegate::Area> ConsignmentCardDelegate::actionAreas(const QRect& rect, const QModelIndex& index) const
{
    std::vector<Area> out;
    if (VectorListModel<ConsignmentModel>::of(index))
        out.emplace_back(open, cardOf(rect));
    return out;
}

void ConsignmentCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ConsignmentModel* consignment = VectorListModel<ConsignmentModel>::of(index);
    if (!consignment)
        return;
    const AppTheme theme = currentTheme();
    const QRect card = cardOf(option.rect);
    // The view uses the same painter for other rows, so its font and pen must be put back at the
    // end.
    painter->save();
    paintCard(painter, card, hovered(index, open) ? theme.inputFill() : theme.surface(), theme.border(), 1);
    const QString amount = formatter_.format(consignment->totalDispatchedAmount);
    const QFont amountFont = sized(option.font, 15, QFont::DemiBold);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    const int left = card.left() + 16;
    // The amount is measured first and the texts get what remains. With card edges 0 and 399 and
    // an amount 70 wide, the texts run from 16 to 301, which is 285 pixels, and longer ones are
    // elided.
    const int textRight = card.right() - 16 - amountWidth - 12;
    painter->setFont(sized(option.font, 15, QFont::DemiBold));
    painter->setPen(theme.strongText());
    paintElided(painter, QRect(left, card.top() + 10, textRight - left, 22), consignment->consignmentNumber);
    painter->setFont(sized(option.font, 13));
    painter->setPen(theme.secondaryText());
    paintElided(painter, QRect(left, card.top() + 34, textRight - left, 20),
                consignment->customerName + QStringLiteral(" · ") + consignment->status);
    painter->setFont(amountFont);
    painter->setPen(theme.strongText());
    painter->drawText(QRect(card.right() - 16 - amountWidth, card.top(), amountWidth, card.height()),
                      Qt::AlignRight | Qt::AlignVCenter, amount);
    painter->restore();
}

QSize ConsignmentCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, cardHeight + gap);
}
