#pragma once
#include "features/storefront/StorefrontOrderOutcome.h"

#include <QWidget>

// "Your order has been accepted!": the order number, the tracking code with a copy button when the server
// gave one, and "Continue Shopping".
class StorefrontOrderAcceptedDialog : public QWidget {
    Q_OBJECT
public:
    explicit StorefrontOrderAcceptedDialog(const StorefrontOrderOutcome& accepted, QWidget* parent = nullptr);
};
