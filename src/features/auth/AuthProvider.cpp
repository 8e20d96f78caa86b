/*
 * Moves the client between signed out, signing in and signed in. login, verifyOtp and
 * sendRegistration meet in completeSignIn, which saves the token, fills user and company and
 * hydrates before it announces the session; restoreSession gets there from the saved token.
 * applyUser and applyCompany write the members together with the API client's ids, so changes to
 * either go through them. Other calls can run while a coroutine is suspended, which is why status
 * and token are tested again after an answer arrives and a QPointer tells whether the provider
 * still exists.
 */
#include "features/auth/AuthProvider.h"

#include "core/api/ApiClient.h"
#include "core/services/TenantTimeService.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/SessionCache.h"
#include "core/utils/AsyncBound.h"
#include "core/utils/Detached.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <cstdlib>
#define MERKA_HAVE_CXXABI 1
#endif

const QString AuthProvider::restoreTimeoutMessage = QStringLiteral("Session restore timed out");

namespace {

// The readable name of an exception's type, for the failure texts shown after an unexpected error.
QString kindOf(const std::exception& e)
{
    const char* raw = typeid(e).name();
#ifdef MERKA_HAVE_CXXABI
    int status = 0;
    // The demangler allocates the buffer with malloc, so it has to be released with free on both
    // paths; on failure it is null, which free accepts.
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    QString name = QString::fromUtf8(raw);
    // Reached when there is no demangler or it failed. Some compilers put the kind of type in
    // front of the name: "class std::runtime_error" becomes "std::runtime_error".
    for (const char* prefix : {"class ", "struct "}) {
        if (name.startsWith(QLatin1String(prefix)))
            name.remove(0, int(qstrlen(prefix)));
    }
    return name;
}

QString textOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

void log(const char* prefix, const QString& error) { qDebug().noquote() << QLatin1String(prefix) + error; }

} // namespace

AuthProvider::AuthProvider(ApiClient& api, AuthRepository& repository, SecureStorageService& secureStore,
                           SessionCache& sessionCache, QObject* parent)
    : SignedInSession(parent), api_(api), repository_(repository), secureStore_(secureStore), sessionCache_(sessionCache)
{
    // The API client is only referenced here and may outlive this provider; its handler then finds
    // the pointer null and does nothing.
    QPointer<AuthProvider> self(this);
    api_.onUnauthorized = [self] {
        if (self)
            self->handleUnauthorized();
    };
}

AuthProvider::~AuthProvider() = default;

// ---- applying the session ------------------------------------------------------------------------------

void AuthProvider::applyUser(std::optional<UserModel> user)
{
    user_ = std::move(user);
    // Read from user_, because the parameter has just been moved from.
    api_.userId = user_ ? std::optional<QString>(user_->id) : std::nullopt;
}

void AuthProvider::applyCompany(std::optional<CompanyModel> company)
{
    // Taken before the move below, and compared with the id the API client still holds. Going from
    // company "a" to "a", as on a reload, keeps the selected store; going from "a" to "b" or to
    // none drops it. The client's id must therefore be written after the comparison.
    const std::optional<QString> id = company ? std::optional<QString>(company->id) : std::nullopt;
    // A store belongs to one company: another company starts without a selected store.
    if (id != api_.companyId)
        api_.storeId.reset();
    company_ = std::move(company);
    api_.companyId = id;
    TenantTimeService::instance().setTimezone(company_ ? company_->timezone : QString());
}

QCoro::Task<void> AuthProvider::hydrate(bool force)
{
    if (!hydrate_)
        co_return;
    // A failure leaves from here, without the extra turn of the event loop. completeSignIn logs
    // it, and the other callers go through hydrateIgnoringFailures.
    co_await hydrate_(force);
    // The bootstrap answer may have brought a new look, and applying it restyles every widget; the change
    // announced next builds the home shell. Each gets a turn of the event loop of its own, so the window is
    // never held still for both at once.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QCoro::Task<void> AuthProvider::hydrateIgnoringFailures(bool force)
{
    try {
        co_await hydrate(force);
    } catch (...) {
        // The bootstrap cache reports its own failures; the session stands without it.
    }
}

// ---- restore -------------------------------------------------------------------------------------------

QCoro::Task<void> AuthProvider::restoreSession()
{
    using std::chrono::milliseconds;
    QPointer<AuthProvider> self(this);
    try {
        const auto read = co_await awaitWithin(secureStore_.readToken(), milliseconds(bounds_.tokenReadMs));
        if (!self)
            co_return;
        // A read that took too long and a store without a token both end up as none, and an empty
        // token is treated alike. Nothing is erased from the store on that path, so a token that
        // was merely read too late can still be found at the next start.
        const std::optional<QString> stored = read ? *read : std::nullopt;
        if (!stored || stored->isEmpty()) {
            token_.reset();
            status_ = AuthStatus::unauthenticated;
        } else {
            token_ = *stored;
            // After the inner try exactly one of these two is set, which is what lets the 401 test
            // below dereference failure without asking. An exception of another type skips all of
            // it and reaches the outer handlers, which settle on unauthenticated.
            std::optional<AuthRepository::SessionAnswer> answer;
            std::optional<ApiException> failure;
            try {
                auto checked = co_await awaitWithin(repository_.session(), milliseconds(bounds_.sessionCheckMs));
                if (checked)
                    answer = std::move(*checked);
                else
                    failure = ApiException(restoreTimeoutMessage);
            } catch (const ApiException& e) {
                failure = e;
            }
            if (!self)
                co_return;

            if (answer) {
                applyUser(answer->user);
                applyCompany(answer->company);
                co_await sessionCache_.save(answer->company, answer->user);
                if (!self)
                    co_return;
                isOfflineSession_ = false;
                // Hydration comes after user and company are applied, and the status follows it,
                // so whoever hears changed() finds the ids and the hydrated data in place.
                co_await hydrateIgnoringFailures(false);
                if (!self)
                    co_return;
                status_ = AuthStatus::authenticated;
            } else if (failure->statusCode == 401) {
                // The server no longer knows the token: nothing of the session may be used again.
                token_.reset();
                co_await secureStore_.clearToken();
                co_await sessionCache_.clear();
                if (!self)
                    co_return;
                isOfflineSession_ = false;
                status_ = AuthStatus::unauthenticated;
            } else {
                // The server could not confirm the token either way: continue offline when we can.
                const auto cached = co_await sessionCache_.load();
                if (!self)
                    co_return;
                // A cached copy without a company id cannot carry a session, so it counts as no
                // copy.
                if (cached && !cached->company.id.isEmpty()) {
                    applyUser(cached->user);
                    applyCompany(cached->company);
                    isOfflineSession_ = true;
                    co_await hydrateIgnoringFailures(false);
                    if (!self)
                        co_return;
                    status_ = AuthStatus::authenticated;
                } else {
                    // Unlike the 401 branch, this one leaves the saved token in the store: the
                    // server did not refuse it, and the next start can try it again.
                    status_ = AuthStatus::unauthenticated;
                }
            }
        }
    } catch (const std::exception& e) {
        log("AuthProvider.restoreSession error: ", textOf(e));
        if (self)
            status_ = AuthStatus::unauthenticated;
    } catch (...) {
        log("AuthProvider.restoreSession error: ", QStringLiteral("unknown exception"));
        if (self)
            status_ = AuthStatus::unauthenticated;
    }
    // The outcomes above only set the state; this is their single announcement, also after an
    // error.
    if (self)
        Q_EMIT changed();
}

// ---- sign-in -------------------------------------------------------------------------------------------

QCoro::Task<void> AuthProvider::completeSignIn(LoginResult result)
{
    QPointer<AuthProvider> self(this);
    token_ = result.token;
    // Done first, and not guarded here: if saving throws, the exception goes to the caller's
    // handlers, which turn the whole sign-in into a failure.
    co_await secureStore_.saveToken(result.token);
    if (!self)
        co_return;
    applyUser(result.user);
    applyCompany(result.company);

    // The session answer is the fuller picture of the company (and user) the sign-in answer named.
    try {
        // This request only refines what the sign-in answer gave. When it fails, the user and
        // company applied above stay and the sign-in goes on.
        const AuthRepository::SessionAnswer answer = co_await repository_.session();
        if (!self)
            co_return;
        applyCompany(answer.company);
        // An answer without a user must not wipe the one the sign-in answer named.
        if (answer.user)
            applyUser(answer.user);
    } catch (...) {
    }
    if (!self)
        co_return;

    try {
        // The status is still authenticating here, so handleUnauthorized ignores a refused
        // download during the hydration and the new session is not torn down half built.
        co_await hydrate(true);
    } catch (const std::exception& e) {
        log("Bootstrap pre-hydration error: ", textOf(e));
    } catch (...) {
        log("Bootstrap pre-hydration error: ", QStringLiteral("unknown exception"));
    }
    if (!self)
        co_return;

    // Saved only now, so that the copy for offline starts holds the company from the session
    // answer when there was one. Without a company nothing is saved.
    if (company_) {
        co_await sessionCache_.save(*company_, user_);
        if (!self)
            co_return;
    }
    isOfflineSession_ = false;
    status_ = AuthStatus::authenticated;
    Q_EMIT changed();
}

QCoro::Task<bool> AuthProvider::login(QString accountId, QString email, QString password)
{
    QPointer<AuthProvider> self(this);
    status_ = AuthStatus::authenticating;
    // What the last attempt left is cleared and announced before the request starts, so listeners
    // do not show an old error beside the running sign-in.
    error_.reset();
    pendingVerification_.reset();
    Q_EMIT changed();

    QString failure;
    try {
        // Called inside the try, so a token source that throws gives a failed sign-in with a text
        // instead of leaving the status at authenticating.
        const std::optional<QString> pushToken = deviceToken_ ? deviceToken_() : std::nullopt;
        RegisterResult result = co_await repository_.login(accountId, email, pushToken, password);
        if (!self)
            co_return false;
        if (result.requiresVerification) {
            // Returns false with error() empty, which is how a caller tells an awaited code from a
            // failure.
            pendingVerification_ = std::move(result);
            status_ = AuthStatus::unauthenticated;
            Q_EMIT changed();
            co_return false;
        }
        LoginResult done = result.toLoginResult();
        co_await completeSignIn(std::move(done));
        // completeSignIn also returns normally when the provider was destroyed meanwhile, so no
        // member may be touched from here on.
        co_return true;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        log("AuthProvider.login unexpected error: ", textOf(e));
        // Gives, for example, "Sign-in failed (std::runtime_error): disk full". Both values go
        // into one arg call, so a "%2" inside the first is not taken for a placeholder, as it
        // would be with chained calls.
        failure = QStringLiteral("Sign-in failed (%1): %2").arg(kindOf(e), textOf(e));
    } catch (...) {
        log("AuthProvider.login unexpected error: ", QStringLiteral("unknown exception"));
        failure = QStringLiteral("Sign-in failed (unknown): unknown exception");
    }
    if (!self)
        co_return false;
    // The handlers only pick the text; the state is put back in one place, after the check that
    // the provider still exists. Without this the status would stay at authenticating.
    error_ = failure;
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
    co_return false;
}

QCoro::Task<bool> AuthProvider::verifyOtp(QString email, QString code)
{
    QPointer<AuthProvider> self(this);
    // Unlike login, this leaves pendingVerification_ alone, so after a wrong code the page can
    // still read it for another try.
    status_ = AuthStatus::authenticating;
    error_.reset();
    Q_EMIT changed();

    QString failure;
    try {
        LoginResult result = co_await repository_.verifyOtp(email, code);
        if (!self)
            co_return false;
        co_await completeSignIn(std::move(result));
        co_return true;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        log("AuthProvider._attempt unexpected error: ", textOf(e));
        failure = QStringLiteral("Sign-in failed (%1): %2").arg(kindOf(e), textOf(e));
    } catch (...) {
        log("AuthProvider._attempt unexpected error: ", QStringLiteral("unknown exception"));
        failure = QStringLiteral("Sign-in failed (unknown): unknown exception");
    }
    if (!self)
        co_return false;
    error_ = failure;
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
    co_return false;
}

QCoro::Task<std::optional<RegisterResult>> AuthProvider::registerStore(const AuthRepository::Registration& form)
{
    // Not a coroutine itself: the call copies the form into the by-value parameter of
    // sendRegistration, which lives in that coroutine's frame. A coroutine taking the reference
    // directly could resume after the caller's form is gone.
    return sendRegistration(form);
}

QCoro::Task<std::optional<RegisterResult>> AuthProvider::sendRegistration(AuthRepository::Registration form)
{
    QPointer<AuthProvider> self(this);
    status_ = AuthStatus::authenticating;
    error_.reset();
    Q_EMIT changed();

    QString failure;
    try {
        RegisterResult result = co_await repository_.registerStore(form);
        if (!self)
            co_return std::nullopt;
        if (result.requiresVerification) {
            // Waiting for a code is no failure: the result is returned, error() stays empty, and
            // the status leaves authenticating so that verifyOtp can start the next step.
            status_ = AuthStatus::unauthenticated;
            Q_EMIT changed();
            co_return result;
        }
        LoginResult done = result.toLoginResult();
        co_await completeSignIn(std::move(done));
        co_return result;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        log("AuthProvider.register unexpected error: ", textOf(e));
        failure = QStringLiteral("Registration failed (%1): %2").arg(kindOf(e), textOf(e));
    } catch (...) {
        log("AuthProvider.register unexpected error: ", QStringLiteral("unknown exception"));
        failure = QStringLiteral("Registration failed (unknown): unknown exception");
    }
    if (!self)
        co_return std::nullopt;
    error_ = failure;
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
    co_return std::nullopt;
}

QCoro::Task<void> AuthProvider::resendOtp(QString email)
{
    try {
        co_await repository_.resendOtp(email);
    } catch (const std::exception& e) {
        // Logged and passed on, so the caller's await fails and the page can show it. Nothing else
        // is changed, and a sign-in waiting for its code keeps its state.
        log("AuthProvider.resendOtp error: ", textOf(e));
        throw;
    }
}

QCoro::Task<json::Object> AuthProvider::checkSubdomain(QString subdomain)
{
    co_return co_await repository_.checkSubdomain(subdomain);
}

// ---- ending and re-reading the session -----------------------------------------------------------------

QCoro::Task<void> AuthProvider::logout()
{
    QPointer<AuthProvider> self(this);
    // Dropped before the first co_await. The status stays authenticated until the stores are
    // cleared, and confirmSession, which needs a token, starts no new check in that time.
    token_.reset();
    api_.storeId.reset();
    co_await secureStore_.clearToken();
    // Shoppers signed in on the storefront page under this staff session go with it.
    co_await secureStore_.clearShopCustomerTokens();
    co_await sessionCache_.clear();
    if (!self)
        co_return;
    applyUser(std::nullopt);
    applyCompany(std::nullopt);
    isOfflineSession_ = false;
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
}

void AuthProvider::handleUnauthorized()
{
    // Only a live session ends here; a sign-in in progress is left to finish.
    if (status_ != AuthStatus::authenticated)
        return;
    token_.reset();
    api_.storeId.reset();
    // The API client calls this as a plain function, so it cannot await the stores. The clears run
    // on their own while the members are reset in the same call; a second 401 right behind the
    // first finds the status unauthenticated and returns at the top.
    startDetached(secureStore_.clearToken(), "SecureStorageService.clearToken");
    startDetached(secureStore_.clearShopCustomerTokens(), "SecureStorageService.clearShopCustomerTokens");
    startDetached(sessionCache_.clear(), "SessionCache.clear");
    applyUser(std::nullopt);
    applyCompany(std::nullopt);
    isOfflineSession_ = false;
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
}

QCoro::Task<void> AuthProvider::reloadSession()
{
    if (status_ != AuthStatus::authenticated)
        co_return;
    QPointer<AuthProvider> self(this);
    try {
        const AuthRepository::SessionAnswer answer = co_await repository_.session();
        // A sign-out while the answer travelled must not bring the session back.
        if (!self || status_ != AuthStatus::authenticated)
            co_return;
        applyUser(answer.user);
        applyCompany(answer.company);
        co_await sessionCache_.save(answer.company, answer.user);
        if (!self)
            co_return;
        // The cache is forced to refresh here, while restoreSession asks without force.
        co_await hydrateIgnoringFailures(true);
        if (!self)
            co_return;
        Q_EMIT changed();
    } catch (...) {
        // Anything that failed left the session as it was.
    }
}

void AuthProvider::updateCompany(const std::function<CompanyModel(const CompanyModel&)>& change)
{
    if (!company_)
        return;
    // The callback reads the current company and returns a new one, which replaces it only after
    // the callback is done. Should it return a different id, applyCompany also deselects the
    // store.
    applyCompany(change(*company_));
    // The change counts in memory at once; writing it to the cache is not awaited, and without a
    // user the cached copy is left as it is.
    if (user_)
        startDetached(sessionCache_.save(*company_, user_), "SessionCache.save");
    Q_EMIT changed();
}

QCoro::Task<void> AuthProvider::refreshSessionIfOffline()
{
    if (!isOfflineSession_ || status_ != AuthStatus::authenticated)
        co_return;
    QPointer<AuthProvider> self(this);
    std::optional<AuthRepository::SessionAnswer> answer;
    bool unauthorized = false;
    try {
        answer = co_await repository_.session();
    } catch (const ApiException& e) {
        // Only a 401 is remembered. After any other failure both answer and unauthorized are
        // unset, so neither branch below runs and the session stays offline until the next
        // attempt.
        unauthorized = e.statusCode == 401;
    } catch (...) {
    }
    // Signed out, or confirmed by someone else, while the answer travelled: nothing left to do.
    if (!self || !isOfflineSession_ || status_ != AuthStatus::authenticated)
        co_return;

    if (answer) {
        applyUser(answer->user);
        applyCompany(answer->company);
        co_await sessionCache_.save(answer->company, answer->user);
        if (!self)
            co_return;
        // Cleared before the hydration, so a connectivity event arriving during it finds the
        // session confirmed and does not ask the server again.
        isOfflineSession_ = false;
        co_await hydrateIgnoringFailures(true);
        if (!self)
            co_return;
        Q_EMIT changed();
    } else if (unauthorized) {
        co_await endRefusedSession();
    }
}

QCoro::Task<void> AuthProvider::endRefusedSession()
{
    QPointer<AuthProvider> self(this);
    // The token goes before the first co_await, while user, company and status follow once the
    // stores are cleared. Listeners hear of the end only when nothing is left on the device that
    // could restore this session.
    token_.reset();
    co_await secureStore_.clearToken();
    co_await sessionCache_.clear();
    if (!self)
        co_return;
    isOfflineSession_ = false;
    applyUser(std::nullopt);
    // Going from a company to none also resets the selected store inside applyCompany, so it needs
    // no reset of its own here.
    applyCompany(std::nullopt);
    status_ = AuthStatus::unauthenticated;
    Q_EMIT changed();
}

QCoro::Task<void> AuthProvider::confirmSession()
{
    if (status_ != AuthStatus::authenticated || !token_)
        co_return;
    // One check at a time: every request of a forgotten session is refused, and one answer settles them all.
    // A caller that comes meanwhile learns the outcome with the check that runs.
    if (confirming_) {
        co_await qCoro(this, &AuthProvider::sessionChecked);
        co_return;
    }
    QPointer<AuthProvider> self(this);
    // A copy, since token_ may be replaced or dropped while the request is under way. It is
    // compared below to tell whether the refused session is still the current one.
    const QString checked = *token_;
    confirming_ = true;
    bool unauthorized = false;
    try {
        // The answer itself is not used, and running out of time gives an empty result instead of
        // an exception. Only a thrown 401 can end the session, so a slow or unreachable server
        // keeps it.
        co_await awaitWithin(repository_.session(), std::chrono::milliseconds(bounds_.sessionCheckMs));
    } catch (const ApiException& e) {
        unauthorized = e.statusCode == 401;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Signed out, or signed in anew, while the answer travelled: that session is not the one refused.
    if (unauthorized && status_ == AuthStatus::authenticated && token_ == checked) {
        // confirming_ stays true during this, so callers that joined the check wake up only after
        // the session has really ended.
        co_await endRefusedSession();
        if (!self)
            co_return;
    }
    // Reset before the signal: a caller woken by it may ask again at once and must start a new
    // check, not wait for one that is already over.
    confirming_ = false;
    Q_EMIT sessionChecked();
}

void AuthProvider::onConnectivityChanged(const QStringList& connectionKinds)
{
    // Nothing is stored before the first event, so that one always passes. The lists are compared
    // in order, so the same kinds in another order count as a change.
    if (lastConnectionKinds_ && *lastConnectionKinds_ == connectionKinds)
        return;
    lastConnectionKinds_ = connectionKinds;
    // An empty list has no kind other than "none" and counts as no connection. From "none" to
    // "wifi" starts a refresh; from "wifi" to "wifi" and "vpn" does too, but
    // refreshSessionIfOffline returns at once unless the session is offline.
    const bool connected = std::any_of(connectionKinds.begin(), connectionKinds.end(),
                                       [](const QString& kind) { return kind != u"none"; });
    if (connected)
        startDetached(refreshSessionIfOffline(), "AuthProvider.refreshSessionIfOffline");
}
