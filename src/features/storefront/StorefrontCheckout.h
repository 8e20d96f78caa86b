#pragma once
#include <QString>

// The delivery details the shopper types in the cart drawer; the order reads them trimmed.
struct StorefrontCheckout {
    QString name;
    QString phone;
    QString email;
    QString address;
    QString city;

    StorefrontCheckout trimmed() const
    {
        return {name.trimmed(), phone.trimmed(), email.trimmed(), address.trimmed(), city.trimmed()};
    }
};
