/*
 * Draws cells that carry a foreground colour in two steps, the style's part without text and then
 * the text by hand, so that a style sheet's text colour does not apply. Other cells go to the base
 * class unchanged.
 */
#include "core/widgets/ColumnTableCellDelegate.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QStyle>

void ColumnTableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (!colour.canConvert<QBrush>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* view = cell.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    // Measured while the text is still set, because the style lays out the cell from its content;
    // clearing it first could change the area.
    const QRect textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
    const QString text = cell.text;
    // The style draws the cell's background, divider and icon; the text follows in the cell's own colour.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(colour.value<QBrush>().color());
    const int wrap = cell.features.testFlag(QStyleOptionViewItem::WrapText) ? int(Qt::TextWordWrap) : 0;
    painter->drawText(textArea, int(cell.displayAlignment) | wrap, text);
    painter->restore();
}
