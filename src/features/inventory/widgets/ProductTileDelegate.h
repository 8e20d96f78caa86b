#pragma once
#include <QStyledItemDelegate>

class ProductListModel;

// Paints one product of a ProductListModel as a card of the narrow product list: the name, the SKU and
// barcode line and the price on the left; the stock chip and the "⋮" menu on the right.
class ProductTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int tileHeight = 96;
    static constexpr int gap = 8; // between tiles

    enum class Part { card, stock, menu };

    explicit ProductTileDelegate(QObject* parent = nullptr);

    // Which part of the tile drawn in `rect` a point falls on.
    static Part partAt(const QRect& rect, const QPoint& pos);
    // The areas of the stock chip and the menu inside a tile's rectangle.
    static QRect stockChipRect(const QRect& rect, int chipWidth);
    static QRect menuRect(const QRect& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
