#pragma once
// Paints one product of a SduiCatalogModel as a tile of the catalog grid: on a card with 12 px corners
// and a 12 px inset, the picture filling the height the text leaves, the name (13 px semi-bold, at most two
// lines), and the price in the primary colour with the stock note at the other end. The cell holds the
// card and the 12 px gap that follows it across and below.

#include "core/config/AppTheme.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/sdui/SduiProductImage.h"

#include <QCache>
#include <QStaticText>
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
    // The texts of a tile laid out once and kept: laying text out costs more than the rest of a tile, and
    // scrolling draws the same tiles again and again.
    struct NameBlock {
        QList<QStaticText> lines;
    };
    const NameBlock& nameBlock(const QString& name, const QFont& font, int width) const;
    const QStaticText& staticText(const QString& text, const QFont& font) const;

    mutable QCache<QString, NameBlock> names_{2000};
    mutable QCache<QString, QStaticText> texts_{2000};
    CurrencyFormatter money_;
    AppTheme theme_;
    SduiProductImage image_;
    QSize cell_{200, 240};
};
