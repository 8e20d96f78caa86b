#pragma once
// Paints one product of a SduiCatalogModel as a tile of the catalog grid: on a card with 12 px corners
// and a 12 px inset, the picture filling the height the text leaves, the name (13 px semi-bold, at most two
// lines), and the price in the primary colour with the stock note at the other end. The cell holds the
// card and the 12 px gap that follows it across and below.

#include "core/config/AppTheme.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/sdui/SduiProductImage.h"

#include <QStyledItemDelegate>

class SduiProductCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int gap = 12;
    static constexpr double aspectRatio = 0.85; // width : height of a card

    SduiProductCard(CurrencyFormatter money, QAbstractItemView* view, QObject* parent = nullptr);

    void setBaseUrl(const QString& baseUrl) { image_.setBaseUrl(baseUrl); }
    // The colours to paint with; the owner sets them again when the theme changes (working them out
    // for every tile would cost more than painting it).
    void setTheme(const AppTheme& theme) { theme_ = theme; }
    // The size of every cell; the owner sets it whenever the grid's width changes.
    void setCellSize(const QSize& size) { cell_ = size; }
    QSize cellSize() const { return cell_; }
    // The card inside a cell (the gap falls after it in the reading direction and below it).
    static QRect cardRect(const QRect& cell, Qt::LayoutDirection direction);
    // The card itself: the surface with 12 px corners and a 1 px border, tinted while the pointer is over it.
    static void paintCard(QPainter* painter, const QRect& card, const AppTheme& theme, bool hovered);
    // `base` at a pixel size and weight (the tiles' and rows' texts).
    static QFont sized(const QFont& base, int pixelSize, QFont::Weight weight);
    // The name cut to at most two lines of `width`.
    static QStringList nameLines(const QString& name, const QFont& font, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CurrencyFormatter money_;
    AppTheme theme_;
    SduiProductImage image_;
    QSize cell_{200, 240};
};
