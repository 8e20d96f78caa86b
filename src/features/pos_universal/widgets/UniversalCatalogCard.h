#pragma once
// Paints one item of a UniversalCatalogModel as a tile of the salon and repair sale screens' grid: on a card
// with 12 px corners and a 12 px inset, the picture filling the height the text leaves, the title on one line
// with the item's badge beside it, the subtitle when there is one, and the price with the stock note at the
// other end. Titles, subtitles and badges are shown as the server wrote them. The cell holds the card and the
// 12 px gap that follows it across and below.

#include "core/config/AppTheme.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/sdui/SduiProductImage.h"

#include <QStyledItemDelegate>

class UniversalCatalogCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int gap = 12;
    static constexpr double aspectRatio = 0.85;

    UniversalCatalogCard(CurrencyFormatter money, QAbstractItemView* view, QObject* parent = nullptr);

    void setMoney(CurrencyFormatter money) { money_ = std::move(money); }
    void setBaseUrl(const QString& baseUrl) { image_.setBaseUrl(baseUrl); }
    void setTheme(const AppTheme& theme) { theme_ = theme; }
    void setCellSize(const QSize& size) { cell_ = size; }
    QSize cellSize() const { return cell_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CurrencyFormatter money_;
    AppTheme theme_;
    SduiProductImage image_;
    QSize cell_{200, 240};
};
