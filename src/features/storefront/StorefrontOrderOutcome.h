#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>

// How the server answered a storefront order. Only `accepted` (an answer that names the order's number)
// empties the cart; `held` waits for the one-time code the server sent; anything else is `failed` and keeps
// the cart, with a message to show. `invalid`: the delivery details were incomplete and nothing was sent.
struct StorefrontOrderOutcome {
    enum class Kind { accepted, held, failed, invalid };
    Kind kind = Kind::failed;
    QString saleNumber;
    std::optional<QString> trackingCode;
    // Held: how the code travelled ("EMAIL & SMS"), and the server's reason when it refused a code.
    QString channelLabel;
    std::optional<QString> message;
};
