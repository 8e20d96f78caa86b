#pragma once
#include <QStyledItemDelegate>

// Paints a column table's cell; a cell that asks for its own text colour (a balance due in red) gets it. The
// application's style sheet gives every item view's items one text colour, which would otherwise win.
class ColumnTableCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
