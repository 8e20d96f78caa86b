#pragma once
#include "features/pos/CartItem.h"

#include <QString>

#include <optional>
#include <vector>

// A finished counter sale, as it was when the cashier pressed the button: what the screen reports and hands
// to the invoice actions.
struct PosCheckoutResult {
    QString saleId;
    QString invoiceNumber; // "POS-" and the first 8 characters of the sale id, upper case; documents only
    std::vector<CartItem> items;
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    double amountPaid = 0.0;
    double dueAmount = 0.0;
    bool isPendingSync = false; // in the outbox, not yet at the server
};
