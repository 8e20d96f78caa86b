#pragma once
#include "core/json/Json.h"
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"
#include "features/auth/LoginResult.h"
#include "features/auth/RegisterResult.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The session, sign-in, registration, e-mail code and subdomain requests of the platform server, read into
// the records the session holder works with. Holds nothing but the API client. Every failure is an
// ApiException (the client's own, or one of the two answer-shape messages below).
class AuthRepository {
public:
    // What "/auth/session" says about the token: its company, and its user when the server names one.
    struct SessionAnswer {
        CompanyModel company;
        std::optional<UserModel> user;
    };

    // The ten values of a new store's registration. Empty texts are left out of the request, except the
    // business mode, which is always sent.
    struct Registration {
        QString country;
        QString currency;
        QString email;
        QString name;
        QString password;
        QString phone;
        QString businessMode;
        QString storeName;
        QString subdomain;
        QString timezone;
    };

    static const QString invalidResponseMessage;
    static const QString missingTokenMessage;

    explicit AuthRepository(ApiClient& api);

    QCoro::Task<SessionAnswer> session();
    QCoro::Task<RegisterResult> login(QString accountId, QString email, std::optional<QString> pushToken,
                                      QString password);
    // Not a coroutine itself: the form is copied before the request starts, so a braced temporary is safe.
    QCoro::Task<RegisterResult> registerStore(const Registration& form);
    QCoro::Task<LoginResult> verifyOtp(QString email, QString code);
    QCoro::Task<void> resendOtp(QString email);
    // Asks the point-of-sale check first and the public one when that fails for any reason; the answer
    // object comes back as the server sent it.
    QCoro::Task<json::Object> checkSubdomain(QString subdomain);

    // Answer readers, shared by the requests above.
    static RegisterResult readOutcome(const json::Object& answer, const QString& sentEmail);
    static LoginResult readCompletedSignIn(const json::Object& answer);
    static SessionAnswer readSession(const json::Object& answer);

private:
    QCoro::Task<RegisterResult> sendRegistration(Registration form);

    ApiClient& api_;
};
