#pragma once
#include "core/models/ProductModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

class QAbstractItemView;

// One product row of the product picker: the product's picture in a small circle (or a box icon, a
// spanner in spare-part mode), the name, and "$12.50 · Stock 7 · General" below it.
class ProductPickerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    ProductPickerDelegate(QAbstractItemView* view, bool sparePartsOnly, QObject* parent = nullptr);

    void setBaseUrl(const QString& baseUrl) { baseUrl_ = baseUrl; }
    // "$12.50 · Stock 7 · General": the sale price as `money` writes it, the stock rounded to a whole number,
    // the category name.
    static QString subtitleOf(const CurrencyFormatter& money, const ProductModel& product);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void request(const QString& url) const;

    QPointer<QAbstractItemView> view_;
    bool spare_;
    QString baseUrl_;
    mutable QSet<QString> requested_;
};
