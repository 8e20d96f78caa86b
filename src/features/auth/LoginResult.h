#pragma once
#include "core/models/CompanyModel.h"
#include "core/models/UserModel.h"

#include <QString>

// A completed sign-in: the bearer token with the user and company it belongs to.
struct LoginResult {
    QString token;
    UserModel user;
    CompanyModel company;
};
