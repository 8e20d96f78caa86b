#pragma once
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"
#include "features/auth/LoginResult.h"

#include <QString>

#include <optional>

// The outcome of a sign-in or a registration: either a session ready to start, or a wait for the e-mail
// code sent to `email`.
struct RegisterResult {
    bool requiresVerification = false;
    std::optional<QString> token;
    std::optional<UserModel> user;
    std::optional<CompanyModel> company;
    // The address the code went to; only set while a code is awaited.
    std::optional<QString> email;
    // Seconds the code stays valid.
    int expiresIn = 600;

    // Throws ApiException "The server did not return an authentication token." unless token, user and
    // company are all present.
    LoginResult toLoginResult() const;
};
