#pragma once
// One line of the cart: the product with its unit price (and its tax when it carries one), a quantity
// stepper, and the line amount before tax. The owner updates it in place while the line stays.

#include "core/utils/CurrencyFormatter.h"
#include "features/pos/CartItem.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

class CartLineRow : public QWidget {
    Q_OBJECT
public:
    CartLineRow(QString key, std::function<void(const QString&)> onIncrement,
                std::function<void(const QString&)> onDecrement, QWidget* parent = nullptr);

    // `decimals`: those of the currency's smallest unit, in which the line's amount and tax are whole.
    void update(const CartItem& item, const CurrencyFormatter& money, const QString& taxLabel, int decimals);
    const QString& key() const { return key_; }

    // The quantity as shown: whole numbers without decimals, others with two.
    static QString quantityText(double quantity);

    QToolButton* plusButton() const { return plus_; }
    QToolButton* minusButton() const { return minus_; }
    QLabel* nameLabel() const { return name_; }
    QString quantityShown() const;
    QString totalShown() const;
    QString taxShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideName();

    QString key_;
    QLabel* name_ = nullptr;
    QLabel* price_ = nullptr;
    QLabel* tax_ = nullptr;
    QToolButton* minus_ = nullptr;
    QLabel* quantity_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* total_ = nullptr;
    QString shownName_;
};
