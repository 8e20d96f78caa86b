#pragma once
// Draws a product's picture into a rectangle of a list or grid cell: the picture cropped to cover, with
// rounded corners, once the shared image loader has it; until then, and for a product without a picture
// or one that cannot be had, a grey box with the product-box icon. A picture that is not loaded yet is
// asked for once, and the view is repainted when it arrives.

#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QAbstractItemView;
class QPainter;
class QRect;
struct ProductModel;

class SduiProductImage {
public:
    explicit SduiProductImage(QAbstractItemView* view);

    void setBaseUrl(const QString& baseUrl) { baseUrl_ = baseUrl; }
    void paint(QPainter* painter, const QRect& rect, const ProductModel& product, int radius, int iconSize) const;
    // The same for any picture address or server path (none: the fallback box).
    void paint(QPainter* painter, const QRect& rect, const std::optional<QString>& address, int radius, int iconSize) const;

    static constexpr char16_t fallbackIcon = 0xe1a1; // inventory_2

private:
    void request(const QString& url) const;

    QPointer<QAbstractItemView> view_;
    QString baseUrl_;
    mutable QSet<QString> requested_;
};
