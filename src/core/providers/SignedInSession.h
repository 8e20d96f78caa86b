#pragma once
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

// The signed-in session as the core reads it: whether someone is signed in, who and for which company, and
// a check with the server when one of the session's requests was refused. The session holder of the
// features (sign-in, registration, restore, sign-out) implements it; mechanisms of the core that follow the
// session (the sync engine, server-driven screens) need nothing more, so they do not depend on how a
// session is made. Emits changed() after every change of the session.
class SignedInSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Signed in: the session was confirmed (or restored from the cached copy) and not ended since.
    virtual bool isSignedIn() const = 0;
    virtual const std::optional<UserModel>& user() const = 0;
    virtual const std::optional<CompanyModel>& company() const = 0;
    // Asks the server whether it still knows the session, after a request of the session was refused
    // with 401; the session ends when the server no longer knows it. Never fails.
    virtual QCoro::Task<void> confirmSession() = 0;

Q_SIGNALS:
    void changed();
};
