#include "test-server/DemoTenant.h"

#include "test-server/MerkaTestServer.h"

#include <QDebug>
#include <QRandomGenerator>

#include <cmath>

namespace testserver {

namespace {

ServerReply failure(const QString& message, int status)
{
    return ServerReply::json(json::Object{{"success", false}, {"message", json::str(message)}}, status);
}

json::Object bodyObject(const RecordedRequest& request)
{
    const json::Value body = request.jsonBody();
    const json::Object* object = body.if_object();
    return object ? *object : json::Object{};
}

QString codeKey(const QString& customerId, const QString& purpose) { return customerId + u'\n' + purpose; }

// "+15550111" -> "+1555****11": enough for the customer to recognise, not enough to read it off the screen.
QString maskedPhone(const QString& phone)
{
    if (phone.size() <= 6)
        return phone;
    return phone.left(5) + QStringLiteral("****") + phone.right(2);
}

QString maskedEmail(const QString& email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0)
        return {};
    return email.left(1) + QStringLiteral("***") + email.mid(at);
}

} // namespace

std::optional<QString> DemoTenant::pendingLoyaltyCode(const QString& customerId, const QString& purpose) const
{
    const auto found = loyaltyCodes_.constFind(codeKey(customerId, purpose));
    if (found == loyaltyCodes_.constEnd())
        return std::nullopt;
    return *found;
}

void DemoTenant::installLoyaltyRoutes(MerkaTestServer& server)
{
    static const QStringList purposes{QStringLiteral("points_redemption"), QStringLiteral("wallet_spend")};
    auto customerOf = [this](const QString& id) -> const json::Object* {
        for (const json::Value& v : customers_) {
            const json::Object& c = v.get_object();
            if (json::readString(c, "id") == id)
                return &c;
        }
        return nullptr;
    };

    // A new code replaces the customer's previous unused one for the purpose. The demo "sends" it by
    // printing it, so whoever runs the demo client can type it.
    server.posRoute("POST", QStringLiteral("/loyalty/auth/request-otp"), [this, customerOf](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyObject(request);
        const QString customerId = json::readString(body, "customer_id");
        const QString purpose = json::readString(body, "purpose");
        if (!purposes.contains(purpose))
            return failure(QStringLiteral("The purpose must be points_redemption or wallet_spend."), 422);
        const json::Object* customer = customerOf(customerId);
        if (!customer)
            return failure(QStringLiteral("Customer not found."), 404);
        const QString code =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
        loyaltyCodes_.insert(codeKey(customerId, purpose), code);
        qInfo().noquote() << "demo loyalty code for customer" << customerId << "(" << purpose << "):" << code;
        json::Object answer{{"success", true}, {"message", "Verification code sent."}};
        const QString phone = json::readString(*customer, "phone");
        const QString email = json::readString(*customer, "email");
        json::Array channels;
        if (!phone.isEmpty()) {
            answer["phone_tip"] = json::str(maskedPhone(phone));
            channels.emplace_back("whatsapp");
            channels.emplace_back("sms");
        }
        if (!email.isEmpty()) {
            answer["email_tip"] = json::str(maskedEmail(email));
            channels.emplace_back("email");
        }
        answer["channel"] = channels.empty() ? json::Value("sms") : channels.front();
        answer["channels"] = std::move(channels);
        return ServerReply::json(answer);
    });

    // Only the code issued last for the customer and purpose passes, and only once.
    server.posRoute("POST", QStringLiteral("/loyalty/auth/verify-otp"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const json::Object body = bodyObject(request);
        const QString key = codeKey(json::readString(body, "customer_id"), json::readString(body, "purpose"));
        const QString otp = json::readString(body, "otp").trimmed();
        const auto found = loyaltyCodes_.find(key);
        if (found == loyaltyCodes_.end() || otp.isEmpty() || *found != otp)
            return failure(QStringLiteral("The verification code is invalid or has expired."), 422);
        loyaltyCodes_.erase(found);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Customer verified."}});
    });

    // The storefront's coupon check. SAVE10 takes 10.00 off, TENPCT 10 % of the subtotal (both answer
    // "valid"); WELCOME5 answers only "success" and 5.00 without naming its code; FREESHIP is valid but
    // says no amount (a delivery coupon). Anything else is not valid.
    server.route("POST", QStringLiteral("/api/v1/storefront/coupons/validate"), [](RecordedRequest& request) {
        const json::Object body = bodyObject(request);
        const QString code = json::readString(body, "code").trimmed().toUpper();
        const double subtotal = json::readDouble(body, "subtotal", 0.0);
        if (code == QStringLiteral("SAVE10"))
            return ServerReply::json(json::Object{{"valid", true}, {"code", "SAVE10"}, {"discount_amount", 10.0}});
        if (code == QStringLiteral("TENPCT")) {
            const double amount = std::round(subtotal * 10.0) / 100.0;
            return ServerReply::json(json::Object{{"valid", true}, {"code", "TENPCT"}, {"discount_amount", amount}});
        }
        if (code == QStringLiteral("WELCOME5"))
            return ServerReply::json(json::Object{{"success", true}, {"discount_amount", 5.0}});
        if (code == QStringLiteral("FREESHIP"))
            return ServerReply::json(json::Object{{"valid", true}, {"code", "FREESHIP"}});
        return ServerReply::json(json::Object{{"valid", false}, {"message", "This coupon code is not valid."}});
    });
}

} // namespace testserver
