/*
 * Checks the shopper's details, builds the order request and sorts the server's answer into held,
 * accepted or failed. body() does no check of its own, so missingDetail() has to be asked first.
 * When an order is held for verification, the typed code travels in another body(), while
 * resendBody() carries just the contact details and token. The functions share no state, and those
 * that take the details trim them themselves.
 */
#include "features/storefront/StorefrontOrder.h"

#include <QStringList>

const QString StorefrontOrder::unconfirmedMessage =
    QStringLiteral("The store did not confirm the order. Your cart is kept, so you can try again.");

// Reports one gap at a time, in the order name or phone, city, address. Spaces alone count as
// missing, and the email may stay empty.
std::optional<QString> StorefrontOrder::missingDetail(const StorefrontCheckout& given)
{
    const StorefrontCheckout c = given.trimmed();
    if (c.name.isEmpty() || c.phone.isEmpty())
        return QStringLiteral("Please enter your full name and phone number.");
    if (c.city.isEmpty())
        return QStringLiteral("Please enter your city.");
    if (c.address.isEmpty())
        return QStringLiteral("Please enter your delivery street address.");
    return std::nullopt;
}

namespace {

// Keeps the key in the request with a null value when there is no text, instead of leaving it out.
json::Value textOrNull(const std::optional<QString>& text)
{
    return text ? json::str(*text) : json::Value(nullptr);
}

} // namespace

json::Object StorefrontOrder::body(const StorefrontCheckout& given, const Terms& terms,
                                   const std::vector<StorefrontItem>& items, const std::optional<QString>& code)
{
    const StorefrontCheckout c = given.trimmed();
    // An empty email is sent as null under both keys, unlike in resendBody(), where it stays an
    // empty text.
    const json::Value email = c.email.isEmpty() ? json::Value(nullptr) : json::str(c.email);
    json::Object body{
        {"customer_name", json::str(c.name)},
        {"customer_phone", json::str(c.phone)},
        {"customer_email", email},
        {"email", email},
        {"delivery_address", json::str(c.address)},
        {"address", json::str(c.address)},
        {"city", json::str(c.city)},
        {"payment_method", json::str(terms.paymentMethod)},
        {"discount", terms.discount},
        {"coupon_code", textOrNull(terms.couponCode)},
        {"auth_token", textOrNull(terms.authToken)},
    };
    const QString typed = code.value_or(QString()).trimmed();
    // A missing code and a blank one are alike: neither key is added. A typed " 1234 " is sent as
    // "1234" under both.
    if (!typed.isEmpty()) {
        body["verification_code"] = json::str(typed);
        body["otp"] = json::str(typed);
    }
    json::Array lines;
    // The price comes from the product held in the cart line, so a later price change elsewhere
    // does not alter the request.
    for (const StorefrontItem& item : items) {
        lines.push_back(json::Object{{"id", json::str(item.product.id)},
                                     {"name", json::str(item.product.name)},
                                     {"quantity", item.quantity},
                                     {"price", item.product.salePrice}});
    }
    body["items"] = std::move(lines);
    return body;
}

json::Object StorefrontOrder::resendBody(const StorefrontCheckout& given, const std::optional<QString>& authToken)
{
    const StorefrontCheckout c = given.trimmed();
    return json::Object{{"phone", json::str(c.phone)},
                        {"email", json::str(c.email)},
                        {"customer_phone", json::str(c.phone)},
                        {"customer_email", json::str(c.email)},
                        {"auth_token", textOrNull(authToken)}};
}

QString StorefrontOrder::channelLabel(const json::Object& answer)
{
    QStringList channels;
    if (const json::Array* list = json::asArray(answer.if_contains("channels"))) {
        for (const json::Value& channel : *list)
            channels.append(json::textForm(channel).toUpper());
    }
    // Covers a missing list, a value that is not an array and an empty array. With "sms" and
    // "email" the label is "SMS & EMAIL".
    return channels.isEmpty() ? QStringLiteral("Email / SMS / WhatsApp") : channels.join(QStringLiteral(" & "));
}

bool StorefrontOrder::isHeld(const json::Object& answer)
{
    const json::Value* held = answer.if_contains("verification_required");
    return held && held->is_bool() && held->get_bool();
}

StorefrontOrderOutcome StorefrontOrder::read(const json::Object& answer)
{
    StorefrontOrderOutcome out;
    // Tested before the sale number, so a held answer is not taken as accepted even if it also
    // names a sale.
    if (isHeld(answer)) {
        out.kind = StorefrontOrderOutcome::Kind::held;
        out.channelLabel = channelLabel(answer);
        const json::Value* failed = answer.if_contains("verification_failed");
        // Filled only when the server says verification failed, so a plain hold leaves the message
        // at its default.
        if (failed && failed->is_bool() && failed->get_bool())
            out.message = json::readString(answer, "message");
        return out;
    }
    // Only an answer that names the order is an acceptance: anything else could be a page or a refusal the
    // server wrapped in a success status, and the shopper must not be told the order went through.
    const json::Value* number = answer.if_contains("sale_number");
    // Null is ruled out before the conversion to text, and a number made only of spaces is trimmed
    // to nothing; both end as unconfirmed.
    const QString saleNumber = number && !number->is_null() ? json::textForm(*number).trimmed() : QString();
    if (saleNumber.isEmpty()) {
        out.kind = StorefrontOrderOutcome::Kind::failed;
        out.message = unconfirmedMessage;
        return out;
    }
    out.kind = StorefrontOrderOutcome::Kind::accepted;
    out.saleNumber = saleNumber;
    // A tracking code is optional: if it is missing, null or empty, the order is still accepted
    // and trackingCode is not set.
    if (const json::Value* tracking = answer.if_contains("tracking_code"); tracking && !tracking->is_null()) {
        const QString code = json::textForm(*tracking);
        if (!code.isEmpty())
            out.trackingCode = code;
    }
    return out;
}
