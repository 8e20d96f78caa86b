#pragma once
#include "core/models/ProductModel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class ProgressButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StorefrontProvider;
class StorefrontScreen;

// "Rate & Review": stars, the author's name, an optional title and the review. A shop customer need not be
// signed in; the token travels with the review when there is one.
class StorefrontReviewDialog : public QWidget {
    Q_OBJECT
public:
    StorefrontReviewDialog(StorefrontScreen* screen, StorefrontProvider* provider, ProductModel product,
                           std::function<void()> onSubmitted, QWidget* parent = nullptr);

private:
    void setRating(int rating);
    QCoro::Task<void> submit();

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    ProductModel product_;
    std::function<void()> onSubmitted_;
    int rating_ = 5;
    bool submitting_ = false;
    std::vector<QPushButton*> stars_;
    QLabel* word_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* submit_ = nullptr;
};
