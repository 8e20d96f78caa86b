#pragma once
// Paints one product of a SduiCatalogModel as a row of the catalog list: on a card, the 48 px picture,
// the name (semi-bold, one line), the price in the primary colour with the stock note, and an add-to-cart
// button at the end, greyed out when the product cannot be added. Rows are 8 px apart.

#include "core/config/AppTheme.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/sdui/SduiProductImage.h"

#include <QStyledItemDelegate>

class SduiProductListTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 72;
    static constexpr int gap = 8;

    SduiProductListTile(CurrencyFormatter money, QAbstractItemView* view, QObject* parent = nullptr);

    void setBaseUrl(const QString& baseUrl) { image_.setBaseUrl(baseUrl); }
    // The colours to paint with; the owner sets them again when the theme changes (working them out
    // for every tile would cost more than painting it).
    void setTheme(const AppTheme& theme) { theme_ = theme; }
    // The add button inside a row drawn in `rect`.
    static QRect addButtonRect(const QRect& rect, Qt::LayoutDirection direction);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CurrencyFormatter money_;
    AppTheme theme_;
    SduiProductImage image_;
};
