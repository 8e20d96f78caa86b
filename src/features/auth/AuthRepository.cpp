/*
 * Builds the JSON bodies of the authentication requests, sends them through the API client and
 * turns the answers into records. Login and registration answers go to readOutcome(), which either
 * reports a wait for the e-mail code or hands over to readCompletedSignIn(); the answer to a
 * verified code goes to the latter directly, and the session answer to readSession(). These
 * readers unwrap the answer with payloadOf() first. The coroutines take their arguments by value,
 * because these must outlive the wait for the server.
 */
#include "features/auth/AuthRepository.h"

#include "core/api/ApiClient.h"

#include <climits>

const QString AuthRepository::invalidResponseMessage =
    QStringLiteral("The server returned an invalid authentication response.");
const QString AuthRepository::missingTokenMessage =
    QStringLiteral("The server did not return an authentication token.");

namespace {

// Answers come either wrapped in a "data" object or bare.
const json::Object& payloadOf(const json::Object& answer)
{
    // A "data" that is not an object, such as null or a list, is ignored and the answer itself is
    // read. Either result refers into the argument, so the answer must outlive it.
    if (const json::Value* data = answer.if_contains("data"); data && data->is_object())
        return data->get_object();
    return answer;
}

const json::Object& requiredObject(const json::Object& payload, std::string_view key)
{
    const json::Value* v = payload.if_contains(key);
    if (!v || !v->is_object())
        throw ApiException(AuthRepository::invalidResponseMessage);
    return v->get_object();
}

const json::Object* objectAt(const json::Object& o, std::string_view key)
{
    const json::Value* v = o.if_contains(key);
    return v && v->is_object() ? &v->get_object() : nullptr;
}

// The text of a key, none when it is missing, null or not a scalar.
std::optional<QString> optionalText(const json::Object& o, std::string_view key)
{
    const json::Value* v = o.if_contains(key);
    return v ? json::textOf(*v) : std::nullopt;
}

bool hasNonNullId(const json::Object& o)
{
    const json::Value* id = o.if_contains("id");
    return id && !id->is_null();
}

// Any one of three signals is enough. For requires_otp only a real boolean true counts, not 1 or
// "true"; a missing status or action compares unequal to its literal and falls through.
bool requiresVerification(const json::Object& p)
{
    if (const json::Value* v = p.if_contains("requires_otp"); v && v->is_bool() && v->get_bool())
        return true;
    if (optionalText(p, "status") == QStringLiteral("requires_verification"))
        return true;
    if (optionalText(p, "action") == QStringLiteral("navigate")) {
        // Matched as a substring, so a route with more text around verify-otp counts as well.
        if (const auto route = optionalText(p, "route"); route && route->contains(u"verify-otp"))
            return true;
    }
    return false;
}

// Used by readCompletedSignIn() when the answer has no company object, so the result still carries
// a name and a currency.
CompanyModel fallbackCompany()
{
    return CompanyModel::fromJson(json::Object{
        {"id", 0}, {"name", "My Store"}, {"slug", "my-store"}, {"currency", "USD"}, {"currency_symbol", "$"}});
}

void putIfNotEmpty(json::Object& body, std::string_view key, const QString& value)
{
    if (!value.isEmpty())
        body[key] = json::toJsonString(value);
}

} // namespace

AuthRepository::AuthRepository(ApiClient& api) : api_(api) {}

AuthRepository::SessionAnswer AuthRepository::readSession(const json::Object& answer)
{
    const json::Object& p = payloadOf(answer);
    SessionAnswer s;
    if (const json::Object* user = objectAt(p, "user"))
        s.user = UserModel::fromJson(*user);
    // The company is mandatory here: without it the read throws, with no fallback as in a
    // completed sign-in.
    s.company = CompanyModel::fromJson(requiredObject(p, "company"));
    return s;
}

LoginResult AuthRepository::readCompletedSignIn(const json::Object& answer)
{
    const json::Object& p = payloadOf(answer);
    const auto token = optionalText(p, "token");
    // Checked before the user, so an answer lacking both reports the missing token.
    if (!token || token->isEmpty())
        throw ApiException(missingTokenMessage);
    LoginResult r;
    r.token = *token;
    r.user = UserModel::fromJson(requiredObject(p, "user"));
    if (const json::Object* company = objectAt(p, "company"))
        r.company = CompanyModel::fromJson(*company);
    else
        r.company = fallbackCompany();
    return r;
}

RegisterResult AuthRepository::readOutcome(const json::Object& answer, const QString& sentEmail)
{
    const json::Object& p = payloadOf(answer);
    RegisterResult r;
    if (!requiresVerification(p)) {
        // The whole answer goes on, not p: readCompletedSignIn() unwraps it itself, and a payload
        // holding a "data" object of its own would otherwise be unwrapped twice.
        LoginResult done = readCompletedSignIn(answer);
        r.token = std::move(done.token);
        r.user = std::move(done.user);
        r.company = std::move(done.company);
        return r;
    }

    r.requiresVerification = true;
    const json::Object* user = objectAt(p, "user");
    const json::Object* company = objectAt(p, "company");
    // The address is looked for in the payload, then in its arguments, then in the user. The one
    // sent with the request is the last resort, so r.email is set in this branch whatever the
    // server leaves out.
    std::optional<QString> email = optionalText(p, "email");
    if (!email) {
        if (const json::Object* arguments = objectAt(p, "arguments"))
            email = optionalText(*arguments, "email");
    }
    if (!email && user)
        email = optionalText(*user, "email");
    r.email = email ? *email : sentEmail;
    if (const json::Value* e = p.if_contains("expires_in"); e && (e->is_int64() || e->is_uint64())) {
        // The range is checked before narrowing to int: 300 is taken over, while 3000000000 lies
        // above INT_MAX and leaves the default of 600, as a text or a fraction does.
        if (const auto seconds = json::integerOf(*e); seconds && *seconds >= INT_MIN && *seconds <= INT_MAX)
            r.expiresIn = int(*seconds);
    }
    r.token = optionalText(p, "token");
    // An object whose id is missing or null is dropped and the field stays empty; toLoginResult()
    // then throws instead of passing on a record without an id.
    if (user && hasNonNullId(*user))
        r.user = UserModel::fromJson(*user);
    if (company && hasNonNullId(*company))
        r.company = CompanyModel::fromJson(*company);
    return r;
}

QCoro::Task<AuthRepository::SessionAnswer> AuthRepository::session()
{
    const json::Object answer = co_await api_.get(QStringLiteral("/auth/session"));
    co_return readSession(answer);
}

QCoro::Task<RegisterResult> AuthRepository::login(QString accountId, QString email,
                                                  std::optional<QString> pushToken, QString password)
{
    json::Object body;
    body["email"] = json::toJsonString(email);
    body["password"] = json::toJsonString(password);
    putIfNotEmpty(body, "account_id", accountId);
    if (pushToken)
        putIfNotEmpty(body, "fcm_token", *pushToken);
    const json::Object answer = co_await api_.post(QStringLiteral("/auth/login"), json::Value(std::move(body)));
    co_return readOutcome(answer, email);
}

QCoro::Task<RegisterResult> AuthRepository::registerStore(const Registration& form)
{
    return sendRegistration(form);
}

QCoro::Task<RegisterResult> AuthRepository::sendRegistration(Registration form)
{
    json::Object body;
    body["store_name"] = json::toJsonString(form.storeName);
    body["name"] = json::toJsonString(form.name);
    body["email"] = json::toJsonString(form.email);
    body["password"] = json::toJsonString(form.password);
    putIfNotEmpty(body, "phone", form.phone);
    putIfNotEmpty(body, "currency", form.currency);
    putIfNotEmpty(body, "country", form.country);
    putIfNotEmpty(body, "timezone", form.timezone);
    body["pos_mode"] = json::toJsonString(form.businessMode);
    putIfNotEmpty(body, "subdomain", form.subdomain);
    const json::Object answer =
        co_await api_.post(QStringLiteral("/auth/register"), json::Value(std::move(body)));
    co_return readOutcome(answer, form.email);
}

QCoro::Task<LoginResult> AuthRepository::verifyOtp(QString email, QString code)
{
    json::Object body;
    body["email"] = json::toJsonString(email);
    body["otp"] = json::toJsonString(code);
    const json::Object answer =
        co_await api_.post(QStringLiteral("/auth/verify-otp"), json::Value(std::move(body)));
    co_return readCompletedSignIn(answer);
}

QCoro::Task<void> AuthRepository::resendOtp(QString email)
{
    json::Object body;
    body["email"] = json::toJsonString(email);
    co_await api_.post(QStringLiteral("/auth/resend-otp"), json::Value(std::move(body)));
}

QCoro::Task<json::Object> AuthRepository::checkSubdomain(QString subdomain)
{
    ApiClient::Query query{{QStringLiteral("subdomain"), subdomain}};
    try {
        // The await sits inside the try, or a failure would go straight to the caller. The query
        // is not moved here, since the second request needs it again.
        co_return co_await api_.get(QStringLiteral("/auth/check-subdomain"), query);
    } catch (...) {
        // Any failure, a 4xx included: older servers only answer the public check.
    }
    // Placed after the handler because co_await is not allowed inside a catch block. A failure of
    // this second request does reach the caller.
    co_return co_await api_.getAbsolute(QStringLiteral("/api/v1/public/check-subdomain"), std::move(query));
}
