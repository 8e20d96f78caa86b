#pragma once
#include "core/json/Json.h"
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"
#include "core/providers/SignedInSession.h"
#include "features/auth/AuthRepository.h"
#include "features/auth/AuthStatus.h"
#include "features/auth/LoginResult.h"
#include "features/auth/RegisterResult.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ApiClient;
class SecureStorageService;
class SessionCache;

// The one sign-in state of the client. It restores the saved session at start-up (from the server, or
// from the cached copy when the server cannot be asked), signs users in, registers stores, completes
// sign-ins that wait for an e-mail code, ends sessions, and keeps the API client's company, user and store
// ids and the tenant time zone in step with the session. Emits changed() after every state change; the core
// follows it as its SignedInSession.
//
// Seams that start-up wires to services built elsewhere (each defaults to doing nothing):
//  - setBootstrapHydrate: the tenant bootstrap hydration, `[&](bool force) { return cache.hydrate(api, force); }`.
//    Awaited after every sign-in (force), at restore (no force), on reload and when an offline session
//    is confirmed again (force). Its failures never change the sign-in. The function must return the task
//    of a member coroutine, not be a capturing lambda coroutine (the lambda would die before the task).
//  - setDeviceTokenSource: the push-notification device token sent with a sign-in ("fcm_token").
//  - onConnectivityChanged: connect the platform's connectivity-change stream here. Each event is the
//    list of current connection kinds, with "none" meaning no connection; an event equal to the one before
//    it is ignored, and any kind other than "none" confirms an offline session with the server.
class AuthProvider : public SignedInSession {
    Q_OBJECT
public:
    using Hydrate = std::function<QCoro::Task<void>(bool force)>;
    using DeviceTokenSource = std::function<std::optional<QString>()>;

    struct Bounds {
        // Reading the stored token at restore; a longer read counts as no token.
        int tokenReadMs = 4000;
        // The session check at restore; a longer wait counts as a server that cannot be reached.
        int sessionCheckMs = 6000;
    };

    static const QString restoreTimeoutMessage;

    // Installs the handler of downloads answered 401 as `api.onUnauthorized`.
    AuthProvider(ApiClient& api, AuthRepository& repository, SecureStorageService& secureStore,
                 SessionCache& sessionCache, QObject* parent = nullptr);
    ~AuthProvider() override;

    AuthStatus status() const { return status_; }
    bool isSignedIn() const override { return status_ == AuthStatus::authenticated; }
    const std::optional<UserModel>& user() const override { return user_; }
    const std::optional<CompanyModel>& company() const override { return company_; }
    const std::optional<QString>& token() const { return token_; }
    const std::optional<QString>& error() const { return error_; }
    bool isOfflineSession() const { return isOfflineSession_; }
    const std::optional<RegisterResult>& pendingVerification() const { return pendingVerification_; }

    void setBootstrapHydrate(Hydrate hydrate) { hydrate_ = std::move(hydrate); }
    void setDeviceTokenSource(DeviceTokenSource source) { deviceToken_ = std::move(source); }
    void setBounds(Bounds bounds) { bounds_ = bounds; }

    // Settles the state to authenticated or unauthenticated; never fails.
    QCoro::Task<void> restoreSession();
    // True when signed in; false on failure (see error()) and when an e-mail code is awaited (see
    // pendingVerification()).
    QCoro::Task<bool> login(QString accountId, QString email, QString password);
    // The outcome, or none on failure (see error()). A result that awaits a code leaves the state
    // unauthenticated and pendingVerification() untouched: the caller opens the code page itself.
    QCoro::Task<std::optional<RegisterResult>> registerStore(const AuthRepository::Registration& form);
    QCoro::Task<bool> verifyOtp(QString email, QString code);
    // Fails with the sign-in service's error; changes no state.
    QCoro::Task<void> resendOtp(QString email);
    QCoro::Task<json::Object> checkSubdomain(QString subdomain);
    // Local only: no request reaches the server.
    QCoro::Task<void> logout();
    // Re-reads a signed-in session; any failure leaves everything as it was. Never fails.
    QCoro::Task<void> reloadSession();
    void updateCompany(const std::function<CompanyModel(const CompanyModel&)>& change);
    // Confirms an offline session with the server: a 401 ends it, no answer keeps it. Never fails.
    QCoro::Task<void> refreshSessionIfOffline();
    // Asks the server whether it still knows the signed-in session, after a request of the session was
    // refused with 401: a 401 on the session check ends the session as a sign-out does (the sign-in page
    // shows); an answer, or none, keeps it. What waits in the outboxes is not touched. A call while a check
    // runs completes with that check. Never fails.
    QCoro::Task<void> confirmSession() override;

public Q_SLOTS:
    void onConnectivityChanged(const QStringList& connectionKinds);

Q_SIGNALS:
    // A check that confirmSession started has ended: the session stands, or it has ended.
    void sessionChecked();

private:
    QCoro::Task<std::optional<RegisterResult>> sendRegistration(AuthRepository::Registration form);
    QCoro::Task<void> completeSignIn(LoginResult result);
    QCoro::Task<void> hydrate(bool force);
    QCoro::Task<void> hydrateIgnoringFailures(bool force);
    void handleUnauthorized();
    // The server no longer knows the token: token, cached session, user and company go.
    QCoro::Task<void> endRefusedSession();
    void applyUser(std::optional<UserModel> user);
    void applyCompany(std::optional<CompanyModel> company);

    ApiClient& api_;
    AuthRepository& repository_;
    SecureStorageService& secureStore_;
    SessionCache& sessionCache_;
    Hydrate hydrate_;
    DeviceTokenSource deviceToken_;
    Bounds bounds_;

    AuthStatus status_ = AuthStatus::unknown;
    std::optional<UserModel> user_;
    std::optional<CompanyModel> company_;
    std::optional<QString> token_;
    std::optional<QString> error_;
    bool isOfflineSession_ = false;
    std::optional<RegisterResult> pendingVerification_;
    std::optional<QStringList> lastConnectionKinds_;
    bool confirming_ = false;
};
