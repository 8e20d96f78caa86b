/*
 * Draws one record card per list row straight from the list model and tells the view how tall that
 * row is. sizeHint and paint rely on the same arithmetic, so the base height, the history block
 * and the outer margin have to change in both, or history lines are cut off or leave a gap. Both
 * check that the index belongs directly to an SduiGenericListModel and that the row is a record.
 * No card or theme is kept between calls; paint reads them afresh.
 */
#include "core/sdui/widgets/SduiRecordCardDelegate.h"

#include "core/sdui/SduiGenericListController.h"
#include "core/sdui/SduiGenericListModel.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Code points in the icon font: paint shows arrowDown beside a credit and arrowUp beside any other
// history line.
constexpr char16_t arrowDown = 0xe5db;
constexpr char16_t arrowUp = 0xe5d8;

// Copies the view's font, so its family stays while size and boldness change. Sizes are in pixels,
// like the text boxes in paint that have to hold them.
QFont sized(const QFont& base, int pixelSize, bool bold = false)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

// The callback is asked for the height of rows that are not records; when it is empty, such rows
// get height 0.
SduiRecordCardDelegate::SduiRecordCardDelegate(std::function<int(int row)> widgetRowHeight, QObject* parent)
    : QStyledItemDelegate(parent), widgetRowHeight_(std::move(widgetRowHeight))
{
}

// With history a record adds 1 for the divider, 30 for gap and heading (8 + 22 in paint), 36 per
// line and 6 below. Two lines give 76 + 1 + 30 + 72 + 6 = 185, and the outer margins make it 197;
// without history a card takes 88. The width of 100 is nominal, as paint takes its width from
// option.rect.
QSize SduiRecordCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A proxy model in between would make this cast fail, and the row would get an invalid size.
    const auto* model = qobject_cast<const SduiGenericListModel*>(index.model());
    if (!model)
        return {};
    if (model->kind(index.row()) != SduiGenericListModel::Kind::Record)
        return QSize(100, widgetRowHeight_ ? widgetRowHeight_(index.row()) : 0);
    const SduiGenericListModel::Card& card = model->card(index.row());
    int height = cardBaseHeight;
    if (!card.history.empty())
        height += 1 + 30 + historyLineHeight * static_cast<int>(card.history.size()) + 6;
    return QSize(100, height + 2 * outerMargin);
}

void SduiRecordCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SduiGenericListModel*>(index.model());
    if (!model || model->kind(index.row()) != SduiGenericListModel::Kind::Record)
        return;
    const SduiGenericListModel::Card& card = model->card(index.row());
    const AppTheme theme = currentTheme();
    // The view goes on to use this painter for other rows, so pen, brush, font and render hint
    // must be put back by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect box = option.rect.adjusted(16, outerMargin, -16, -outerMargin);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), 12, 12);
    painter->fillPath(shape, theme.surface());
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->setPen(QPen(hovered || focused ? theme.secondaryText() : theme.border(), 1));
    painter->drawPath(shape);

    // Avatar.
    const QRect avatar(box.left() + 16, box.top() + 16, 44, 44);
    painter->setPen(Qt::NoPen);
    // The circle is 44 px high with 16 above and below, which adds up to the base height of 76.
    // Its fill is the badge colour at 46/255, about 18%.
    QColor avatarFill = card.badgeColor;
    avatarFill.setAlpha(46);
    painter->setBrush(avatarFill);
    painter->drawEllipse(avatar);
    painter->setPen(AppTheme::inkOn(card.badgeColor, theme.surface()));
    painter->setFont(sized(option.font, 16, true));
    painter->drawText(avatar, Qt::AlignCenter, QFontMetrics(painter->font()).elidedText(card.avatar, Qt::ElideRight, 40));

    // Badge chip at the end.
    int textRight = box.right() - 16;
    if (!card.badge.isEmpty()) {
        const QFont badgeFont = sized(option.font, 11, true);
        const QFontMetrics metrics(badgeFont);
        // Text is cut at a third of the card so that a long badge leaves room for the title; the
        // 20 added to its width is 10 px at each side. Top 26 and height 24 centre the chip in the
        // 76 px base.
        const QString text = metrics.elidedText(card.badge, Qt::ElideRight, box.width() / 3);
        const int width = metrics.horizontalAdvance(text) + 20;
        const QRect chip(box.right() - 16 - width, box.top() + 26, width, 24);
        QColor fill = card.badgeColor;
        fill.setAlpha(40);
        painter->setPen(QPen(card.badgeColor, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(chip), 12, 12);
        painter->setPen(AppTheme::inkOn(card.badgeColor, theme.surface()));
        painter->setFont(badgeFont);
        painter->drawText(chip, Qt::AlignCenter, text);
        textRight = chip.left() - 12;
    }

    // Title and subtitle.
    const int textLeft = avatar.right() + 14;
    const int textWidth = std::max(0, textRight - textLeft);
    const QFont titleFont = sized(option.font, 15, true);
    painter->setFont(titleFont);
    painter->setPen(theme.strongText());
    // A title alone is centred: 28 + 20 + 28 = 76. With a subtitle the two lines fill 18 to 58,
    // which leaves 18 below as well.
    const int titleTop = card.subtitle.isEmpty() ? box.top() + 28 : box.top() + 18;
    painter->drawText(QRect(textLeft, titleTop, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, textWidth));
    if (!card.subtitle.isEmpty()) {
        const QFont subtitleFont = sized(option.font, 13);
        painter->setFont(subtitleFont);
        painter->setPen(theme.secondaryText());
        painter->drawText(QRect(textLeft, box.top() + 40, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(subtitleFont).elidedText(card.subtitle, Qt::ElideRight, textWidth));
    }

    // Recent top-ups.
    if (!card.history.empty()) {
        int y = box.top() + cardBaseHeight;
        painter->setPen(QPen(theme.border(), 1));
        painter->drawLine(box.left() + 16, y, box.right() - 16, y);
        y += 8;
        painter->setFont(sized(option.font, 12, true));
        painter->setPen(theme.secondaryText());
        painter->drawText(QRect(box.left() + 16, y, box.width() - 32, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Recent Top-ups & Activity:"));
        y += 22;
        const QFont lineFont = sized(option.font, 13);
        const QFont amountFont = sized(option.font, 13, true);
        const QFont dateFont = sized(option.font, 11);
        for (const SduiGenericListModel::HistoryLine& line : card.history) {
            // The tone colours the arrow and, as the pen is not changed in between, the amount
            // too. The date switches the pen, so it has to come after the amount.
            const QColor tone = line.credit ? SduiGenericListController::green() : debitColor();
            const QRect row(box.left() + 16, y, box.width() - 32, historyLineHeight);
            painter->setFont(MaterialIcon::font(16));
            painter->setPen(tone);
            painter->drawText(QRect(row.left(), row.top(), 20, 20), Qt::AlignCenter,
                              MaterialIcon::text(line.credit ? arrowDown : arrowUp));
            // The amount and date take the end; the label and bonus what is left.
            const QFontMetrics amountMetrics(amountFont);
            const int amountWidth = std::max(amountMetrics.horizontalAdvance(line.amount),
                                             QFontMetrics(dateFont).horizontalAdvance(line.date));
            painter->setFont(amountFont);
            painter->drawText(QRect(row.right() - amountWidth, row.top(), amountWidth, 18), Qt::AlignRight | Qt::AlignVCenter,
                              line.amount);
            if (!line.date.isEmpty()) {
                painter->setFont(dateFont);
                painter->setPen(theme.secondaryText());
                painter->drawText(QRect(row.right() - amountWidth, row.top() + 17, amountWidth, 15),
                                  Qt::AlignRight | Qt::AlignVCenter, line.date);
            }
            int labelLeft = row.left() + 26;
            int labelRight = row.right() - amountWidth - 12;
            const QFontMetrics lineMetrics(lineFont);
            if (!line.bonus.isEmpty()) {
                // The bonus gets its own width plus 4, but at most half of what the amount leaves.
                // With 200 px free, a bonus of 150 is cut to 100 and the label keeps 200 - 100 - 8
                // = 92.
                const int bonusWidth = std::min(lineMetrics.horizontalAdvance(line.bonus) + 4, (labelRight - labelLeft) / 2);
                painter->setFont(lineFont);
                painter->setPen(amber());
                painter->drawText(QRect(labelRight - bonusWidth, row.top(), bonusWidth, 18), Qt::AlignRight | Qt::AlignVCenter,
                                  lineMetrics.elidedText(line.bonus, Qt::ElideRight, bonusWidth));
                labelRight -= bonusWidth + 8;
            }
            painter->setFont(lineFont);
            painter->setPen(theme.bodyText());
            const int labelWidth = std::max(0, labelRight - labelLeft);
            painter->drawText(QRect(labelLeft, row.top(), labelWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                              lineMetrics.elidedText(line.label, Qt::ElideRight, labelWidth));
            y += historyLineHeight;
        }
    }
    painter->restore();
}
