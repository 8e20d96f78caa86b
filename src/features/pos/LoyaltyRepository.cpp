/*
 * Sends the loyalty and coupon requests through the API client and turns the answers into plain
 * values. Each request builds a JSON body and awaits the post; nothing is caught here, so a
 * failure travels on to the caller. Both coupon checks end in the same reader, so the counter and
 * the storefront judge an answer alike.
 */
#include "features/pos/LoyaltyRepository.h"

#include <QUrl>

QCoro::Task<LoyaltyOtpRoute> LoyaltyRepository::requestOtp(QString customerId, QString purpose, LoyaltyOtpRoute route)
{
    json::Object body{{"customer_id", json::str(customerId)}, {"purpose", json::str(purpose)}};
    const QString path = QStringLiteral("/loyalty/auth/request-otp");
    const json::Object answer = co_await api_->post(path, json::Value(std::move(body)));
    // Only what the answer states overwrites the route, so details the caller already had survive
    // an answer that leaves them out.
    route.update(answer);
    co_return route;
}

QCoro::Task<void> LoyaltyRepository::verifyOtp(QString customerId, QString otp, QString purpose)
{
    json::Object body{
        {"customer_id", json::str(customerId)}, {"otp", json::str(otp.trimmed())}, {"purpose", json::str(purpose)}};
    const QString path = QStringLiteral("/loyalty/auth/verify-otp");
    // The answer's content is not read: returning normally is the acceptance, and a refusal has to
    // arrive as an exception.
    co_await api_->post(path, json::Value(std::move(body)));
}

CouponAnswer LoyaltyRepository::readCouponAnswer(const json::Object& answer)
{
    CouponAnswer out;
    out.accepted = json::readBool(answer, "valid") || json::readBool(answer, "success");
    out.message = json::readOptString(answer, "message");
    if (out.message && out.message->isEmpty())
        out.message.reset();
    out.discountAmount = json::strictOptDouble(answer, "discount_amount");
    if (const json::Value* c = answer.if_contains("code"); c && !c->is_null() && !json::textForm(*c).isEmpty())
        out.code = json::textForm(*c);
    return out;
}

QCoro::Task<CouponAnswer> LoyaltyRepository::validateCoupon(QString code, double subtotal,
                                                            std::optional<CustomerModel> customer)
{
    json::Object body{{"code", json::str(code.trimmed())}, {"subtotal", subtotal}};
    // Without a customer the three keys are left out of the body, not sent as null.
    if (customer) {
        body["customer_id"] = json::str(customer->id);
        body["phone"] = json::str(customer->phone);
        body["email"] = json::str(customer->email);
    }
    const QString path = QStringLiteral("/api/v1/storefront/coupons/validate");
    const json::Object answer = co_await api_->postAbsolute(path, json::Value(std::move(body)));
    co_return readCouponAnswer(answer);
}

QCoro::Task<CouponAnswer> LoyaltyRepository::validateStorefrontCoupon(QString storeSlug, QString code, double subtotal,
                                                                      std::optional<QString> authToken)
{
    json::Object body{{"code", json::str(code)},
                      {"subtotal", subtotal},
                      {"store_slug", json::str(storeSlug)},
                      {"auth_token", authToken ? json::str(*authToken) : json::Value(nullptr)}};
    // The slug goes into a query, so it is percent-encoded: "a&b" becomes "a%26b" and cannot start
    // a second parameter. The encoded form is ASCII, which makes the Latin-1 conversion lossless.
    const QString path = QStringLiteral("/api/v1/storefront/coupons/validate?store=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(storeSlug));
    const json::Object answer = co_await api_->post(path, json::Value(std::move(body)));
    co_return readCouponAnswer(answer);
}
