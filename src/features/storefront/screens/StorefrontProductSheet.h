#pragma once
#include "core/models/ProductModel.h"
#include "features/storefront/StorefrontReviews.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class StorefrontProvider;
class StorefrontScreen;

// A product's detail: picture, price, description, its attribute rows, a quantity with "Buy Now", and
// when the store takes reviews, the rating and the latest reviews with "Write Review". Only figures the
// server stated are shown.
class StorefrontProductSheet : public QWidget {
    Q_OBJECT
public:
    StorefrontProductSheet(StorefrontScreen* screen, StorefrontProvider* provider, ProductModel product,
                           QString serverAddress, QWidget* parent = nullptr);

    // Loads the reviews again (after a review was sent).
    QCoro::Task<void> refreshReviews();
    static QString availabilityText(double stock);

Q_SIGNALS:
    void reviewsSettled();

private:
    QCoro::Task<void> loadReviews(bool first);
    void showReviews();
    void setQuantity(int quantity);

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    ProductModel product_;
    int quantity_ = 1;
    bool loading_ = true;
    bool reviewsShown_ = true;
    std::vector<StorefrontReview> reviews_;
    std::optional<double> average_;
    qint64 count_ = 0;
    QLabel* quantityLabel_ = nullptr;
    QLabel* ratingLine_ = nullptr;
    QWidget* reviewsSection_ = nullptr;
    QLabel* summary_ = nullptr;
    QVBoxLayout* reviewList_ = nullptr;
};
