/*
 * Signs clients in to the demo tenant over HTTP: a correct password yields a bearer token at once
 * or first calls for an e-mail code, which a second request exchanges for the token. Issued tokens
 * are kept in tokens_, and those of registered tenants are also mapped to the owner's e-mail in
 * tenantTokens_, so an accepted token missing from that map stands for the built-in owner. Login,
 * verification and resend share one pending code, emailCode_. Handlers hold a pointer to the
 * tenant, which must therefore outlive their use by the server.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QRandomGenerator>

namespace testserver {

namespace {

// Sets both the stored expiry and the expires_in told to the client, so the two agree.
constexpr int kSignInCodeSeconds = 600;

// Ignores case and outer blanks, so " Owner@Shop" equals "owner@shop ". Blanks inside an address
// still count.
bool sameAddress(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString newEmailCode()
{
    // bounded() yields 0 to 999999, padded to six digits: 42 becomes "000042". Codes are compared
    // as text, so the leading zeros count.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

} // namespace

// Records the token as it creates it, so each call signs in one more session and leaves earlier
// tokens valid.
QString DemoTenant::issueToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts 32-bit words: 32 bytes make 8 words, later 64 hex digits. The buffer starts
    // uninitialised, so its size must stay a multiple of 4 for every byte to be written.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString token = QString::fromLatin1(bytes.toHex());
    tokens_.insert(token);
    return token;
}

namespace {

QString bearerToken(const RecordedRequest& request)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return {};
    // Skips the 7 characters of "Bearer ". The prefix test above is case-sensitive, so "bearer x"
    // counts as no token.
    return QString::fromLatin1(header.mid(7)).trimmed();
}

} // namespace

bool DemoTenant::isSignedIn(const RecordedRequest& request) const
{
    const QString token = bearerToken(request);
    return !token.isEmpty() && tokens_.contains(token);
}

// Null means either no accepted token or the built-in owner's token. Callers that must tell these
// apart check isSignedIn() first.
const DemoTenant::RegisteredTenant* DemoTenant::tenantOf(const RecordedRequest& request) const
{
    const QString token = bearerToken(request);
    const auto it = tenantTokens_.constFind(token);
    return token.isEmpty() || it == tenantTokens_.constEnd() ? nullptr : registeredTenant(*it);
}

std::optional<QString> DemoTenant::pendingEmailCode() const
{
    if (!emailCode_)
        return std::nullopt;
    return emailCode_->code;
}

void DemoTenant::sendEmailCode(const QString& email)
{
    // Replaces any earlier pending code, whoever it was for, so only the latest one can be
    // verified. The code is kept here for pendingEmailCode() to hand out.
    emailCode_ = EmailCode{email, newEmailCode(), QDateTime::currentDateTimeUtc().addSecs(kSignInCodeSeconds)};
}

// A null tenant selects the built-in owner and company. Each call issues a new token, so build
// this answer only once a sign-in has succeeded.
json::Object DemoTenant::signedInAnswer(const RegisteredTenant* tenant)
{
    const QString token = issueToken();
    if (tenant)
        tenantTokens_.insert(token, json::readString(tenant->owner, "email"));
    return json::Object{
        {"success", true},
        {"data", json::Object{{"token", json::toJsonString(token)},
                              {"user", tenant ? tenant->owner : owner_},
                              {"company", tenant ? tenant->company : company_}}},
    };
}

void DemoTenant::installAuthRoutes(MerkaTestServer& server)
{
    auto codeSent = [](const QString& email) {
        return ServerReply::json(json::Object{
            {"success", true},
            {"message", "We sent a verification code to your e-mail."},
            {"data", json::Object{{"requires_otp", true}, {"email", json::toJsonString(email)},
                                  {"expires_in", kSignInCodeSeconds}}},
        });
    };

    // codeSent is captured by copy because it is a local that is gone by the time a request
    // arrives.
    server.posRoute("POST", QStringLiteral("/auth/login"), [=, this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const QString email = json::readString(body, "email").trimmed();
        const QString password = json::readString(body, "password");
        if (email.isEmpty() || password.isEmpty())
            return failure("The email and password fields are required.", 422);
        // Registered tenants are tried first, and this branch always returns, so their addresses
        // never reach the built-in owner's check below.
        if (const RegisteredTenant* tenant = registeredTenant(email)) {
            if (passwordDigest(password, tenant->salt) != tenant->passwordDigest)
                return failure("These credentials do not match our records.", 401);
            if (!tenant->emailConfirmed) {
                // Uses the address on record, not the one typed, because verification later finds
                // the tenant by it.
                const QString address = json::readString(tenant->owner, "email");
                sendEmailCode(address);
                return codeSent(address);
            }
            return ServerReply::json(signedInAnswer(tenant));
        }
        if (!sameAddress(email, options_.ownerLogin) || password != options_.ownerPassword)
            return failure("These credentials do not match our records.", 401);
        if (!options_.ownerRequiresEmailCode)
            return ServerReply::json(signedInAnswer(nullptr));
        sendEmailCode(options_.ownerLogin);
        return codeSent(options_.ownerLogin);
    });

    server.posRoute("POST", QStringLiteral("/auth/verify-otp"), [=, this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const QString email = json::readString(body, "email");
        const QString code = json::readString(body, "otp").trimmed();
        // The emailCode_ test must come first, since the later operands dereference it. The expiry
        // is exclusive: at exactly 600 seconds the code is refused.
        const bool valid = emailCode_ && sameAddress(email, emailCode_->email) && !code.isEmpty() &&
                           code == emailCode_->code && QDateTime::currentDateTimeUtc() < emailCode_->expiresAt;
        if (!valid)
            return failure("The verification code is invalid or has expired.", 422);
        // Looked up before the reset, which destroys the address used here. Null means the code
        // was the built-in owner's.
        RegisteredTenant* tenant = registeredTenant(emailCode_->email);
        emailCode_.reset(); // one use only
        if (tenant)
            tenant->emailConfirmed = true;
        return ServerReply::json(signedInAnswer(tenant));
    });

    server.posRoute("POST", QStringLiteral("/auth/resend-otp"), [=, this](RecordedRequest& request) {
        const QString email = json::readString(bodyOf(request), "email");
        if (!emailCode_ || !sameAddress(email, emailCode_->email))
            return failure("No verification is pending for this e-mail address.", 422);
        // Copied out because sendEmailCode() overwrites the object that holds it. Expiry is not
        // tested, so a lapsed code can also be renewed for another 600 seconds.
        const QString address = emailCode_->email;
        sendEmailCode(address);
        return ServerReply::json(json::Object{{"success", true}, {"message", "A new verification code has been sent."}});
    });

    // The demo has no Google or Facebook application behind it; the sign-in page hides both buttons for it
    // (see "/auth/auth-config"), and a client that asks anyway gets a plain refusal.
    server.posRoute("GET", QStringLiteral("/auth/{provider}/redirect"), [](RecordedRequest& request) {
        const QString provider = request.params.value(QStringLiteral("provider"));
        if (provider != QLatin1String("google") && provider != QLatin1String("facebook"))
            return failure("Unknown sign-in provider.", 404);
        return failure("Social sign-in is not set up on the demo server.", 422);
    });

    // A reset link "sent" by e-mail. The answer is the same whether or not the address belongs to an
    // account, so the page cannot be used to find out which addresses have one.
    server.route("POST", QStringLiteral("/api/tenant/password/email"), [](RecordedRequest& request) {
        const QString email = json::readString(bodyOf(request), "email").trimmed();
        if (email.isEmpty())
            return failure("The email field is required.", 422);
        return ServerReply::json(json::Object{
            {"success", true}, {"message", "If an account exists for that email, a reset link has been sent."}});
    });

    server.posRoute("GET", QStringLiteral("/auth/session"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure("Unauthenticated.", 401);
        // Past the sign-in check, null can be read as the built-in owner.
        const RegisteredTenant* tenant = tenantOf(request);
        return ServerReply::json(json::Object{
            {"success", true},
            {"data", json::Object{{"user", tenant ? tenant->owner : owner_},
                                  {"company", tenant ? tenant->company : company_}}}});
    });
}

} // namespace testserver
