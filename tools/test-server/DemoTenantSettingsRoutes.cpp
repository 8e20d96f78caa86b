/*
 * Holds the demo tenant's settings in memory and serves the routes that read and change them, from
 * the shop profile to the payment methods. The state is created on first use; profile and
 * financial settings are built later still, on first read, from company_ with demo values as
 * fallback. Changes to these two work on a copy that is stored back, and profile, currency and
 * image changes are also written to company_ to keep it in step. Receipts and payment methods are
 * edited in place. Two switches let a caller make a route answer with a server error.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QHash>
#include <QRegularExpression>

namespace testserver {

namespace {

// A missing key and a value that is not a string both give an empty string, so callers cannot tell
// them apart from text left blank.
QString textOf(const json::Object& object, const char* key)
{
    const json::Value* v = object.if_contains(key);
    return v && v->is_string() ? QString::fromUtf8(v->get_string().data(), int(v->get_string().size())) : QString();
}

// The zone the demo server picks for a country when the profile names none.
QString countryZone(const QString& country)
{
    // Built once and kept. The code is trimmed and upper-cased before the lookup, so " gb " finds
    // Europe/London; a country not listed gets UTC.
    static const QHash<QString, QString> zones{{QStringLiteral("IN"), QStringLiteral("Asia/Kolkata")},
                                               {QStringLiteral("GB"), QStringLiteral("Europe/London")},
                                               {QStringLiteral("AE"), QStringLiteral("Asia/Dubai")},
                                               {QStringLiteral("DE"), QStringLiteral("Europe/Berlin")},
                                               {QStringLiteral("US"), QStringLiteral("America/New_York")}};
    return zones.value(country.trimmed().toUpper(), QStringLiteral("UTC"));
}

json::Object method(int id, const char* name, const char* code, const char* description, bool active, int order)
{
    return json::Object{{"id", id},           {"name", name},           {"code", code},
                        {"description", description}, {"is_active", active}, {"order_index", order},
                        {"metadata", nullptr}};
}

} // namespace

// A member type of DemoTenant::SettingsData, which other files know by name: it lives beside it, outside the
// anonymous namespace.
struct StoredImage {
    QByteArray bytes;
    // Worked out from the file name at upload, and sent along when the image is served.
    QByteArray type;
};

struct DemoTenant::SettingsData {
    // Empty until settingsProfile() first fills it from company_. From then on this copy is what
    // gets read, so a later change to company_ alone does not reach it.
    std::optional<json::Object> profile;
    json::Object receipts{{"invoice_prefix", "DM-INV-"},
                          {"quotation_prefix", "DM-QT-"},
                          {"invoice_terms", "Goods once sold are exchangeable within 14 days with the receipt."},
                          {"quote_terms", "Prices are valid for 30 days."},
                          {"bank_details", "Demo Bank, account 0012 3456 7890"}};
    std::optional<json::Object> financial;
    json::Array paymentMethods{method(1, "Cash", "cash", "", true, 0),
                               method(2, "Card", "card", "Visa, Mastercard and contactless", true, 1),
                               method(3, "Bank Transfer", "bank_transfer", "", true, 2),
                               method(4, "Mobile Wallet", "mobile_wallet", "Scan-to-pay apps", false, 3)};
    // Follows the seeded ids 1 to 4 and only grows, so the id of a deleted method is not given out
    // again.
    int nextMethodId = 5;
    int nextImage = 1;
    // While set, the app preferences route answers 500 before it reads the body, so nothing is
    // stored.
    bool appPreferencesFailing = false;
    // Affects only the route that lists the methods; creating, editing, toggling and deleting go
    // on working.
    bool paymentMethodsFailing = false;
    // Keyed by the decimal text of nextImage. Removing an image from the profile leaves its entry
    // here, so an old address still answers.
    QHash<QString, StoredImage> images;
};

// The first call creates the state, whether it comes from a route or from one of the failure
// switches; later calls return the same object.
DemoTenant::SettingsData& DemoTenant::settingsData()
{
    if (!settings_)
        settings_ = std::make_shared<SettingsData>();
    return *settings_;
}

// Returns a copy. A change takes effect only when the caller stores it back in
// settingsData().profile, as the routes below do.
json::Object DemoTenant::settingsProfile()
{
    SettingsData& data = settingsData();
    if (!data.profile) {
        // A string in company_ wins; a missing key or another type gives the fallback.
        auto text = [this](const char* key, const char* fallback) {
            const json::Value* v = company_.if_contains(key);
            return v && v->is_string() ? *v : json::Value(fallback);
        };
        const QString host = QString::fromUtf8(build::platformHost);
        // timezone is what the shop chose and resolved_timezone the one in force. They start
        // equal, and part only when an update leaves the choice empty.
        data.profile = json::Object{
            {"name", text("name", "Demo Mart")},
            {"trade_name", "Demo Mart Groceries"},
            {"tax_id", "US-NY-1188"},
            {"email", text("email", "hello@demo-mart.example")},
            {"phone", text("phone", "+15550100")},
            {"website", "https://demo-mart.example"},
            {"address", "12 Main Street"},
            {"city", "New York"},
            {"state", "NY"},
            {"postal_code", "10001"},
            {"country", text("country", "US")},
            {"primary_color", "#1d4ed8"},
            {"logo_url", nullptr},
            {"favicon_url", nullptr},
            {"drawer_cover_url", nullptr},
            {"default_commission_rate", 2.5},
            {"default_commission_type", "percentage"},
            {"timezone", text("timezone", "America/New_York")},
            {"resolved_timezone", text("timezone", "America/New_York")},
            {"default_timezone_for_country", "America/New_York"},
            {"subdomain", "demo-mart"},
            {"store_website", "https://demo-mart.example"},
            {"storefront_url", json::str(QStringLiteral("https://demo-mart.%1").arg(host))},
            {"custom_domain", ""},
            {"cname_target", json::str(QStringLiteral("cname.%1").arg(host))},
            {"ssl_status", "not_configured"},
        };
    }
    return *data.profile;
}

json::Object DemoTenant::settingsReceipts() { return settingsData().receipts; }

// Same first-read filling and same return by copy as settingsProfile(), so changes here also need
// storing back.
json::Object DemoTenant::settingsFinancial()
{
    SettingsData& data = settingsData();
    if (!data.financial) {
        auto text = [this](const char* key, const char* fallback) {
            const json::Value* v = company_.if_contains(key);
            return v && v->is_string() ? *v : json::Value(fallback);
        };
        data.financial = json::Object{{"currency", text("currency", "USD")},
                                      {"currency_symbol", text("currency_symbol", "$")},
                                      {"currency_decimals", 2},
                                      {"currency_symbol_position", "prefix"},
                                      {"other_currencies",
                                       json::Array{json::Object{{"code", "EUR"}, {"name", "Euro"}, {"symbol", "€"},
                                                                {"exchange_rate", 0.92}}}}};
    }
    return *data.financial;
}

// A reference to the live list: changes by the caller are seen by the routes, and adding or
// removing entries can invalidate pointers and iterators into it.
json::Array& DemoTenant::paymentMethods() { return settingsData().paymentMethods; }
void DemoTenant::setAppPreferencesFailure(bool failing) { settingsData().appPreferencesFailing = failing; }
void DemoTenant::setPaymentMethodsFailure(bool failing) { settingsData().paymentMethodsFailing = failing; }

void DemoTenant::installSettingsRoutes(MerkaTestServer& server)
{
    server.posRoute("GET", QStringLiteral("/settings"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Object data{
            {"profile", settingsProfile()},
            {"receipts", settingsReceipts()},
            {"financial", settingsFinancial()},
            {"nav", navConfig()},
            {"timezones", json::Array{"UTC", "America/New_York", "America/Chicago", "America/Los_Angeles",
                                      "Europe/London", "Europe/Berlin", "Asia/Dubai", "Asia/Kolkata"}},
        };
        return ServerReply::json(json::Object{{"success", true}, {"data", std::move(data)}});
    });

    server.posRoute("PUT", QStringLiteral("/settings/profile"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        if (textOf(body, "name").trimmed().isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        // The rate may be left out, but if sent it must be a number: "2.5" as text and an explicit
        // null are both refused.
        const json::Value* rate = body.if_contains("default_commission_rate");
        if (rate && !rate->is_number())
            return invalidField("default_commission_rate", QStringLiteral("The default commission rate must be a number."));
        // Starts from the current profile, so members that are not sent keep their values.
        json::Object profile = settingsProfile();
        // Copies whatever members the body has, even ones the profile lacked.
        // default_timezone_for_country, resolved_timezone and ssl_status are set after this loop,
        // so values sent for those three do not stand.
        for (const auto& member : body)
            profile[member.key()] = member.value();
        const QString country = textOf(profile, "country");
        const QString zone = textOf(profile, "timezone");
        const QString countryDefault = countryZone(country);
        profile["default_timezone_for_country"] = json::str(countryDefault);
        // Country GB with no timezone resolves to Europe/London; with Asia/Dubai chosen, that
        // stays in force and London remains only the country's default.
        profile["resolved_timezone"] = json::str(zone.isEmpty() ? countryDefault : zone);
        const QString custom = textOf(profile, "custom_domain");
        // Depends only on whether a custom domain is set; each profile update that has one puts
        // the status at pending.
        profile["ssl_status"] = custom.isEmpty() ? "not_configured" : "pending";
        const QString subdomain = textOf(profile, "subdomain");
        if (!subdomain.isEmpty())
            profile["storefront_url"] =
                json::str(QStringLiteral("https://%1.%2").arg(subdomain, QString::fromUtf8(build::platformHost)));
        settingsData().profile = profile;
        // The session's company follows the profile, as the real server's does.
        for (const char* key : {"name", "email", "phone", "country"})
            company_[key] = profile[key];
        // The resolved zone, not the chosen one, so company_ has a zone even when the profile
        // names none.
        company_["timezone"] = profile["resolved_timezone"];
        return ServerReply::json(
            json::Object{{"success", true}, {"message", "Profile updated."}, {"data", json::Object{{"profile", profile}}}});
    });

    server.posRoute("PUT", QStringLiteral("/settings/receipts"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        json::Object& receipts = settingsData().receipts;
        for (const char* key : {"invoice_prefix", "quotation_prefix", "invoice_terms", "quote_terms", "bank_details"}) {
            // Missing keys and values that are not strings keep the old text, while an empty
            // string clears it.
            if (const json::Value* v = body.if_contains(key); v && v->is_string())
                receipts[key] = *v;
        }
        return ServerReply::json(json::Object{
            {"success", true}, {"message", "Receipt settings saved."}, {"data", json::Object{{"receipts", receipts}}}});
    });

    server.posRoute("PUT", QStringLiteral("/settings/financial"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        const QString currency = textOf(body, "currency").trimmed();
        if (currency.isEmpty() || currency.size() > 3)
            return invalidField("currency", QStringLiteral("The currency must be a code of at most 3 letters."));
        const json::Value* decimals = body.if_contains("currency_decimals");
        // The order of the tests matters: the pointer, then the type, then the value. Only a JSON
        // integer passes, so 2 is accepted while 2.0 and "2" are refused, as is 5.
        if (!decimals || !decimals->is_int64() || decimals->get_int64() < 0 || decimals->get_int64() > 4)
            return invalidField("currency_decimals", QStringLiteral("The currency decimals must be between 0 and 4."));
        const QString position = textOf(body, "currency_symbol_position");
        if (position != QStringLiteral("prefix") && position != QStringLiteral("suffix"))
            return invalidField("currency_symbol_position", QStringLiteral("The symbol position is invalid."));
        // Starting from the stored settings keeps other_currencies, which this route does not
        // change.
        json::Object financial = settingsFinancial();
        for (const char* key : {"currency", "currency_symbol", "currency_decimals", "currency_symbol_position"})
            financial[key] = body.at(key);
        settingsData().financial = financial;
        // Only the code and symbol are passed on; decimals and symbol position stay in the
        // financial settings.
        company_["currency"] = financial["currency"];
        company_["currency_symbol"] = financial["currency_symbol"];
        return ServerReply::json(json::Object{
            {"success", true}, {"message", "Financial settings saved."}, {"data", json::Object{{"financial", financial}}}});
    });

    // The branding images: stored here and served from "/storage/branding/<n>/<name>".
    const std::array<std::pair<const char*, const char*>, 3> kinds{
        {{"logo", "logo"}, {"favicon", "favicon"}, {"drawer-cover", "drawer_cover"}}};
    // The segment names the URL, and the field names the form part and the profile key:
    // drawer-cover is posted with a part called drawer_cover and kept as drawer_cover_url.
    for (const auto& [segment, field] : kinds) {
        const QString path = QStringLiteral("/settings/profile/") + QString::fromLatin1(segment);
        const std::string key = std::string(field) + "_url";
        const QByteArray fieldName(field);
        // The handler outlives the loop, so it takes its own copies of the key and field name.
        server.posRoute("POST", path, [this, key, fieldName](RecordedRequest& request) {
            if (!isSignedIn(request))
                return unauthenticated();
            const std::optional<RecordedRequest::FormPart> file = request.multipartField(fieldName);
            if (!file || file->content.isEmpty())
                return invalidField(fieldName.constData(), QStringLiteral("Please choose an image."));
            const QString name = RecordedRequest::plainFileName(file->fileName, QStringLiteral("image"));
            SettingsData& data = settingsData();
            // The number is part of the address, so a second upload under the same name gets a new
            // one: /storage/branding/1/logo.png, then /storage/branding/2/logo.png.
            const QString id = QString::number(data.nextImage++);
            data.images.insert(id, StoredImage{file->content, RecordedRequest::mimeTypeOf(name)});
            const QString address = QStringLiteral("/storage/branding/%1/%2").arg(id, name);
            json::Object profile = settingsProfile();
            profile[key] = json::str(address);
            data.profile = profile;
            company_[key] = json::str(address);
            return ServerReply::json(json::Object{{"success", true}, {"message", "Image uploaded."},
                                                  {key, json::str(address)}});
        });
        server.posRoute("DELETE", path, [this, key](RecordedRequest& request) {
            if (!isSignedIn(request))
                return unauthenticated();
            json::Object profile = settingsProfile();
            profile[key] = nullptr;
            settingsData().profile = profile;
            // The profile keeps the key with a null value, whereas company_ loses the key
            // altogether.
            company_.erase(key);
            return ServerReply::json(json::Object{{"success", true}, {"message", "Image removed."}});
        });
    }
    server.route("GET", QStringLiteral("/storage/branding/{id}/{name}"), [this](RecordedRequest& request) {
        const auto found = settingsData().images.constFind(request.params.value(QStringLiteral("id")));
        if (found == settingsData().images.constEnd())
            return failure(QStringLiteral("Not found."), 404);
        return ServerReply::bytes(found->bytes, found->type);
    });

    // The brand colour of the appearance preferences, and its older route.
    auto keepColour = [this](const json::Object& body) {
        // primary_color wins when both are sent, and brand_color is used only when it is missing
        // or empty. On false nothing has been stored, so the routes can answer with an error
        // straight away.
        const QString colour = textOf(body, "primary_color").isEmpty() ? textOf(body, "brand_color")
                                                                        : textOf(body, "primary_color");
        // Needs the hash and exactly six hex digits: #1d4ed8 passes, #fff and 1d4ed8 do not.
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(colour).hasMatch())
            return false;
        json::Object profile = settingsProfile();
        profile["primary_color"] = json::str(colour);
        settingsData().profile = profile;
        return true;
    };
    // keepColour is captured by value because it is a local of this function, which has returned
    // by the time a request comes in.
    server.posRoute("POST", QStringLiteral("/settings/app-preferences"), [this, keepColour](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (settingsData().appPreferencesFailing)
            return failure(QStringLiteral("Server Error"), 500);
        if (!keepColour(bodyOf(request)))
            return invalidField("brand_color", QStringLiteral("The brand colour must be #RRGGBB."));
        return ServerReply::json(json::Object{{"success", true}, {"message", "Preferences saved."}});
    });
    server.posRoute("POST", QStringLiteral("/settings/brand-color"), [this, keepColour](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (!keepColour(bodyOf(request)))
            return invalidField("brand_color", QStringLiteral("The brand colour must be #RRGGBB."));
        return ServerReply::json(json::Object{{"success", true}, {"message", "Brand colour saved."}});
    });

    // Payment methods.
    auto findMethod = [this](const QString& id) -> json::Object* {
        // Looks for the id in text form, since the path delivers it as text. The pointer leads
        // into the live list, so it must not be kept across an insert or erase; null means no such
        // method.
        for (json::Value& v : settingsData().paymentMethods) {
            json::Object& m = v.get_object();
            if (json::textForm(m.at("id")) == id)
                return &m;
        }
        return nullptr;
    };
    server.posRoute("GET", QStringLiteral("/settings/payment-methods"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (settingsData().paymentMethodsFailing)
            return failure(QStringLiteral("Server Error"), 500);
        return ServerReply::json(json::Object{
            {"success", true}, {"data", json::Object{{"payment_methods", settingsData().paymentMethods}}}});
    });
    server.posRoute("POST", QStringLiteral("/settings/payment-methods"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const json::Object body = bodyOf(request);
        const QString name = textOf(body, "name").trimmed();
        if (name.isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        SettingsData& data = settingsData();
        QString code = name.toLower();
        // Each run of other characters becomes one underscore: "Gift Card" gives gift_card and
        // "Visa / Amex" gives visa_amex.
        code.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
        // The list size is read before the new entry goes in, so with the four seeded methods the
        // first addition gets id 5 and order_index 4.
        json::Object created{{"id", data.nextMethodId++},
                             {"name", json::str(name)},
                             {"code", json::str(code)},
                             {"description", json::str(textOf(body, "description"))},
                             {"is_active", true},
                             {"order_index", int(data.paymentMethods.size())},
                             {"metadata", nullptr}};
        data.paymentMethods.push_back(created);
        return ServerReply::json(json::Object{{"success", true}, {"data", created}}, 201);
    });
    server.posRoute("PUT", QStringLiteral("/settings/payment-methods/{id}"), [this, findMethod](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // Looked up before the body is checked, so an unknown id answers 404 even when the name is
        // missing too.
        json::Object* m = findMethod(request.params.value(QStringLiteral("id")));
        if (!m)
            return failure(QStringLiteral("Payment method not found."), 404);
        const json::Object body = bodyOf(request);
        const QString name = textOf(body, "name").trimmed();
        if (name.isEmpty())
            return invalidField("name", QStringLiteral("The name field is required."));
        (*m)["name"] = json::str(name);
        // A missing description is kept; an empty string clears it.
        if (const json::Value* d = body.if_contains("description"); d && d->is_string())
            (*m)["description"] = *d;
        return ServerReply::json(json::Object{{"success", true}, {"data", *m}});
    });
    server.posRoute("DELETE", QStringLiteral("/settings/payment-methods/{id}"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        json::Array& methods = settingsData().paymentMethods;
        const QString id = request.params.value(QStringLiteral("id"));
        for (auto it = methods.begin(); it != methods.end(); ++it) {
            if (json::textForm(it->get_object().at("id")) == id) {
                // erase invalidates the iterator, so the loop must end here. The order_index of
                // the remaining methods is not renumbered.
                methods.erase(it);
                return ServerReply::json(json::Object{{"success", true}, {"message", "Payment method deleted."}});
            }
        }
        return failure(QStringLiteral("Payment method not found."), 404);
    });
    server.posRoute("POST", QStringLiteral("/settings/payment-methods/{id}/toggle"),
                    [this, findMethod](RecordedRequest& request) {
                        if (!isSignedIn(request))
                            return unauthenticated();
                        json::Object* m = findMethod(request.params.value(QStringLiteral("id")));
                        if (!m)
                            return failure(QStringLiteral("Payment method not found."), 404);
                        // Anything but true counts as inactive, so a value that is not a boolean
                        // turns into true.
                        const json::Value& active = m->at("is_active");
                        (*m)["is_active"] = !(active.is_bool() && active.get_bool());
                        return ServerReply::json(json::Object{{"success", true}, {"data", *m}});
                    });

    // The custom form labels page's form.
    server.route("POST", QStringLiteral("/api/tenant/settings/form-labels"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // Signed-in requests get a success answer; the submitted labels are not read or kept.
        return ServerReply::json(json::Object{{"success", true}, {"message", "Form labels saved."}});
    });
}

} // namespace testserver
