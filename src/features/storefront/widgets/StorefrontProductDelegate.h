#pragma once
#include "core/widgets/ActionCardDelegate.h"

#include <QPointer>
#include <QSet>
#include <QString>

class StorefrontProvider;

// One product tile of the storefront grid: the picture, the wishlist heart, the price, the name, the
// description, the rating the server stated, and "Add to Cart" or the quantity stepper.
class StorefrontProductDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { openFromImage, openFromName, heart, add, minus, plus };
    static constexpr int maxTileWidth = 220;
    static constexpr int spacing = 14;
    static constexpr double aspect = 0.62;
    static constexpr int imageHeight = 140;

    StorefrontProductDelegate(const StorefrontProvider* provider, QString serverAddress, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    QString actionToolTip(int action) const override;

    void setTileWidth(int width) { tileWidth_ = width; }
    int tileWidth() const { return tileWidth_; }
    int tileHeight() const { return int(tileWidth_ / aspect); }

private:
    QRect tileRect(const QRect& cell) const;
    void requestImage(const QString& address) const;

    QPointer<const StorefrontProvider> provider_;
    QString serverAddress_;
    QPointer<QAbstractItemView> view_;
    int tileWidth_ = maxTileWidth;
    mutable QSet<QString> requested_;
};
