#pragma once
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class ProgressButton;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QVBoxLayout;
class StorefrontProductListModel;
class StorefrontProvider;
class StorefrontScreen;

// The cart drawer: the cart's lines, the delivery details, the payment choice, the coupon, the totals and
// "Place Order Now". Everything it shows and changes is the storefront's state, so closing and reopening it
// shows the same cart.
class StorefrontCartSheet : public QWidget {
    Q_OBJECT
public:
    StorefrontCartSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent = nullptr);

private:
    void refresh();
    void rebuildPayments();
    QWidget* field(const QString& label, const QString& name, int which, QLineEdit** out);
    QCoro::Task<void> applyCoupon();
    QCoro::Task<void> placeOrder();
    void chooseSavedAddress();

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    QLabel* title_ = nullptr;
    QWidget* emptyView_ = nullptr;
    QWidget* filled_ = nullptr;
    QListView* lines_ = nullptr;
    StorefrontProductListModel* model_ = nullptr;
    QPushButton* savedAddresses_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* city_ = nullptr;
    QLineEdit* address_ = nullptr;
    QVBoxLayout* payments_ = nullptr;
    QString shownPayments_;
    QLineEdit* coupon_ = nullptr;
    QWidget* applied_ = nullptr;
    QLabel* appliedText_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QWidget* discountRow_ = nullptr;
    QLabel* discount_ = nullptr;
    QLabel* total_ = nullptr;
    ProgressButton* placeOrder_ = nullptr;
};
