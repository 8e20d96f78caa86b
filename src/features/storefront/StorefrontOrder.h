#pragma once
#include "core/json/Json.h"
#include "features/storefront/StorefrontCheckout.h"
#include "features/storefront/StorefrontItem.h"
#include "features/storefront/StorefrontOrderOutcome.h"

#include <QString>

#include <optional>
#include <vector>

// The storefront order on the wire: the checks of the delivery details, the order and code-resend bodies
// (keys in the order the server reads them) and the reading of the order's answer.
class StorefrontOrder {
public:
    static const QString unconfirmedMessage;

    // The message for the first missing detail, or none when the order may be sent.
    static std::optional<QString> missingDetail(const StorefrontCheckout& checkout);

    struct Terms {
        QString paymentMethod;
        double discount = 0.0;
        std::optional<QString> couponCode;
        std::optional<QString> authToken;
    };
    // `code`: the verification code typed (trimmed here); sent only when not empty.
    static json::Object body(const StorefrontCheckout& checkout, const Terms& terms,
                             const std::vector<StorefrontItem>& items, const std::optional<QString>& code);
    static json::Object resendBody(const StorefrontCheckout& checkout, const std::optional<QString>& authToken);

    // "EMAIL & SMS" for ["email", "sms"]; "Email / SMS / WhatsApp" when the answer names no channel.
    static QString channelLabel(const json::Object& answer);
    // True when the answer holds the order for a code (the JSON boolean true, nothing else).
    static bool isHeld(const json::Object& answer);
    // What a 2xx answer decided: held, accepted (it names the order number) or failed.
    static StorefrontOrderOutcome read(const json::Object& answer);
};
