/*
 * Answers the sign-up requests of a store platform from memory: which store types exist, whether a
 * subdomain is free, and the creation of a store with its owner. The GET routes and the register
 * handler share the same helpers for store types, subdomain format and taken names, so a name
 * judged free by the check is judged by the same rules on submit. A successful registration
 * appends one tenant to registered_, and the lookups by owner e-mail search that list. Depending
 * on options_, the new owner is either signed in at once or first sent an e-mail code.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace testserver {

namespace {

// Reported to the client as expires_in, in seconds, so a new owner is told ten minutes.
constexpr int kRegistrationCodeSeconds = 600;
// PBKDF2 rounds. A digest matches only one made with the same count, so salt, count and length
// belong together.
constexpr int kDigestIterations = 10000;
// The first registered store gets this id and later ones count up from it.
constexpr int kFirstTenantId = 1001;

// The store types the platform offers at registration, in the order it shows them.
json::Array registrationModes()
{
    // These keys are also what isMode accepts, so the default_mode sent with the list has to
    // remain one of them.
    return json::Array{
        json::Object{{"key", "retail"}, {"title", "Retail"}, {"subtitle", "Shops, groceries and boutiques"},
                     {"icon", "storefront"}},
        json::Object{{"key", "restaurant"}, {"title", "Restaurant"}, {"subtitle", "Tables, kitchen and takeaway"},
                     {"icon", "restaurant"}},
        json::Object{{"key", "salon"}, {"title", "Salon"}, {"subtitle", "Appointments and services"},
                     {"icon", "content_cut"}},
        json::Object{{"key", "repair"}, {"title", "Repair shop"}, {"subtitle", "Service and repair orders"},
                     {"icon", "handyman"}},
    };
}

bool isMode(const QString& key)
{
    // The comparison is exact, case included: "retail" passes and "Retail" does not. The range-for
    // keeps the returned array alive for the whole loop.
    for (const json::Value& mode : registrationModes())
        if (json::readString(mode.get_object(), "key") == key)
            return true;
    return false;
}

// Lower-case letters and digits in groups joined by single hyphens, 3 to 63 characters: a DNS label.
bool validSubdomain(const QString& subdomain)
{
    // The pattern refuses a leading, trailing or doubled hyphen: "my-shop" passes, "-shop" and
    // "my--shop" fail. It does not bound the length, so the size tests do that. Callers trim and
    // lower-case first.
    static const QRegularExpression label(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return subdomain.size() >= 3 && subdomain.size() <= 63 && label.match(subdomain).hasMatch();
}

// Names the platform keeps for itself.
bool reservedSubdomain(const QString& subdomain)
{
    // Matched exactly, so callers pass the name already in lower case.
    static const QStringList reserved{QStringLiteral("www"), QStringLiteral("api"), QStringLiteral("app"),
                                      QStringLiteral("admin"), QStringLiteral("mail"), QStringLiteral("demo")};
    return reserved.contains(subdomain);
}

// Turns a business name into subdomain text: "Joe's Café" becomes "joe-s-caf-" after the
// replacement and "joe-s-caf" after trimming. A name without any Latin letter a to z or digit
// gives an empty string, which the caller has to handle.
QString slugOf(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QString slug = name.trimmed().toLower().replace(separators, QStringLiteral("-"));
    // A name that starts or ends with punctuation leaves a hyphen there, which validSubdomain
    // would refuse.
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

// An unlisted code stands in for its own symbol, so "CHF" yields "CHF". The lookup is
// case-sensitive.
QString currencySymbol(const QString& code)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("USD"), QStringLiteral("$")},      {QStringLiteral("EUR"), QStringLiteral("\u20AC")},
        {QStringLiteral("GBP"), QStringLiteral("\u00A3")}, {QStringLiteral("INR"), QStringLiteral("\u20B9")},
        {QStringLiteral("JPY"), QStringLiteral("\u00A5")}, {QStringLiteral("AUD"), QStringLiteral("$")},
        {QStringLiteral("CAD"), QStringLiteral("$")},      {QStringLiteral("NGN"), QStringLiteral("\u20A6")},
    };
    return symbols.value(code, code);
}

} // namespace

// Finds a store by its owner's e-mail, ignoring case and the spaces around the given address. The
// pointer refers to the element inside registered_, so changes through it are kept, and it must
// not outlive that element. Null means no such owner.
DemoTenant::RegisteredTenant* DemoTenant::registeredTenant(const QString& email)
{
    for (RegisteredTenant& tenant : registered_)
        if (json::readString(tenant.owner, "email").compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return &tenant;
    return nullptr;
}

const DemoTenant::RegisteredTenant* DemoTenant::registeredTenant(const QString& email) const
{
    // Reuses the search above. The cast is sound as long as that overload modifies nothing itself.
    return const_cast<DemoTenant*>(this)->registeredTenant(email);
}

// Hands out a copy of the company, so the caller's changes do not reach the stored tenant.
std::optional<json::Object> DemoTenant::registeredCompany(const QString& ownerEmail) const
{
    if (const RegisteredTenant* tenant = registeredTenant(ownerEmail))
        return tenant->company;
    return std::nullopt;
}

// Derives 32 bytes from the password and salt. The same pair gives the same result, so a password
// can be checked by deriving again and comparing, without keeping the password.
QByteArray DemoTenant::passwordDigest(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              kDigestIterations, 32);
}

// A name is taken if it is reserved, belongs to the built-in company or was given to an earlier
// registration. The comparisons are exact, so the name must come in lower case.
bool DemoTenant::subdomainTaken(const QString& subdomain) const
{
    if (reservedSubdomain(subdomain) || json::readString(company_, {"subdomain", "slug"}) == subdomain)
        return true;
    for (const RegisteredTenant& tenant : registered_)
        if (json::readString(tenant.company, "subdomain") == subdomain)
            return true;
    return false;
}

void DemoTenant::installRegistrationRoutes(MerkaTestServer& server)
{
    // The options are read when a request arrives, not at installation, so a later change shows in
    // the next answer. The handlers capture this, so the tenant must outlive their use.
    auto metadata = [this](RecordedRequest&) {
        return ServerReply::json(json::Object{
            {"success", true},
            {"enable_registration_domain_setup", options_.registrationDomainSetup},
            {"registration_modes", registrationModes()},
            {"default_mode", "retail"},
        });
    };
    server.route("GET", QStringLiteral("/api/app/registration-meta"), metadata);
    server.posRoute("GET", QStringLiteral("/auth/registration-config"), metadata);

    auto checkSubdomain = [this](RecordedRequest& request) {
        const QString asked = request.queryValue(QStringLiteral("subdomain"));
        // The answer echoes this normalized form, so " My-Shop " is checked and returned as
        // "my-shop".
        const QString subdomain = asked.trimmed().toLower();
        json::Object answer{{"success", true}, {"subdomain", json::toJsonString(subdomain)}};
        // A malformed name is still a successful check: success stays true and only available
        // turns false, with a message in place of a suggestion.
        if (!validSubdomain(subdomain)) {
            answer["available"] = false;
            answer["message"] = "Use at least 3 lower-case letters, digits or hyphens.";
        } else if (subdomainTaken(subdomain)) {
            QString suggestion;
            // Counts up from 2 until a free name turns up: "demo" is reserved, so "demo-2" is
            // offered, or "demo-3" if that is registered too. The empty test makes the loop run at
            // least once.
            for (int n = 2; suggestion.isEmpty() || subdomainTaken(suggestion); ++n)
                suggestion = subdomain + u'-' + QString::number(n);
            answer["available"] = false;
            answer["suggestion"] = json::toJsonString(suggestion);
        } else {
            answer["available"] = true;
        }
        ServerReply reply = ServerReply::json(answer);
        // The delay callback is optional and receives the text exactly as asked, before trimming.
        // A negative result counts as no delay.
        if (options_.subdomainCheckDelayMs)
            reply.after(std::max(0, options_.subdomainCheckDelayMs(asked)));
        return reply;
    };
    server.posRoute("GET", QStringLiteral("/auth/check-subdomain"), checkSubdomain);
    server.route("GET", QStringLiteral("/api/v1/public/check-subdomain"), checkSubdomain);

    // The checks run in a fixed order and the first failure decides the message. Nothing is stored
    // before all have passed, so a refused request leaves no half-made tenant.
    server.posRoute("POST", QStringLiteral("/auth/register"), [this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const QString storeName = json::readString(body, "store_name").trimmed();
        const QString name = json::readString(body, "name").trimmed();
        const QString email = json::readString(body, "email").trimmed();
        // Unlike the other text, the password is not trimmed, because spaces may be part of it.
        const QString password = json::readString(body, "password");
        const QString mode = json::readString(body, "pos_mode");
        QString subdomain = json::readString(body, "subdomain").trimmed().toLower();

        if (storeName.isEmpty() || name.isEmpty() || email.isEmpty() || password.isEmpty())
            return failure(QStringLiteral("The store name, name, email and password fields are required."), 422);
        if (!email.contains(u'@'))
            return failure(QStringLiteral("The email must be a valid email address."), 422);
        if (password.size() < 6)
            return failure(QStringLiteral("The password must be at least 6 characters."), 422);
        // The built-in owner is not in registered_, so that login needs its own comparison.
        if (email.compare(options_.ownerLogin, Qt::CaseInsensitive) == 0 || registeredTenant(email))
            return failure(QStringLiteral("The email has already been taken."), 422);
        if (mode.isEmpty())
            return failure(QStringLiteral("The store type field is required."), 422);
        if (!isMode(mode))
            return failure(QStringLiteral("The selected store type is invalid."), 422);
        if (subdomain.isEmpty()) {
            // Without a chosen address the platform names the store after the business.
            const QString base = slugOf(storeName).isEmpty() ? QStringLiteral("store") : slugOf(storeName);
            subdomain = base;
            // The loop also repairs names that are too short: "AB" gives the base "ab", which is
            // under 3 characters, so the store becomes "ab-2".
            for (int n = 2; !validSubdomain(subdomain) || subdomainTaken(subdomain); ++n)
                subdomain = base + u'-' + QString::number(n);
        } else if (!validSubdomain(subdomain)) {
            return failure(QStringLiteral("The subdomain format is invalid."), 422);
        } else if (subdomainTaken(subdomain)) {
            return failure(QStringLiteral("The subdomain has already been taken."), 422);
        }

        // The count before insertion makes the ids 1001, 1002 and so on. They stay unique as long
        // as no tenant is removed from the list. Company and owner share the number.
        const int id = kFirstTenantId + int(registered_.size());
        const QString currency = json::readString(body, "currency", QStringLiteral("USD"));
        RegisteredTenant tenant;
        tenant.company = json::Object{
            {"id", id},
            {"name", json::toJsonString(storeName)},
            {"email", json::toJsonString(email)},
            {"phone", json::toJsonString(json::readString(body, "phone"))},
            {"currency", json::toJsonString(currency)},
            {"currency_symbol", json::toJsonString(currencySymbol(currency))},
            {"country", json::toJsonString(json::readString(body, "country"))},
            {"timezone", json::toJsonString(json::readString(body, "timezone", QStringLiteral("UTC")))},
            {"business_mode", json::toJsonString(mode)},
            {"subdomain", json::toJsonString(subdomain)},
            {"slug", json::toJsonString(subdomain)},
            {"is_demo", false},
        };
        tenant.owner = json::Object{
            {"id", id},
            {"name", json::toJsonString(name)},
            {"email", json::toJsonString(email)},
            {"phone", json::toJsonString(json::readString(body, "phone"))},
            {"role", "owner"},
            {"permissions", json::Array{}},
        };
        // The 16 bytes are filled as four 32-bit words, so both numbers must change together;
        // otherwise part of the salt would stay uninitialized.
        tenant.salt = QByteArray(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(tenant.salt.data()), 4);
        tenant.passwordDigest = passwordDigest(password, tenant.salt);
        tenant.emailConfirmed = !options_.registrationRequiresEmailCode;
        // The local tenant is moved from here, so the code below uses the stored element instead.
        registered_.push_back(std::move(tenant));
        RegisteredTenant& created = registered_.back();

        // An unconfirmed owner gets requires_otp and no sign-in answer, although the store already
        // exists and its e-mail and subdomain count as taken.
        if (!created.emailConfirmed) {
            sendEmailCode(email);
            return ServerReply::json(
                json::Object{
                    {"success", true},
                    {"message", "Your store was created. We sent a verification code to your e-mail."},
                    {"data", json::Object{{"requires_otp", true}, {"email", json::toJsonString(email)},
                                          {"expires_in", kRegistrationCodeSeconds}}},
                },
                201);
        }
        return ServerReply::json(signedInAnswer(&created), 201);
    });
}

} // namespace testserver
