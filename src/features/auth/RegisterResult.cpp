/*
 * Turns an outcome into a completed sign-in by copying its three parts, so the outcome itself
 * stays usable afterwards.
 */
#include "features/auth/RegisterResult.h"

#include "core/api/ApiException.h"

LoginResult RegisterResult::toLoginResult() const
{
    if (!token || !user || !company)
        throw ApiException(QStringLiteral("The server did not return an authentication token."));
    LoginResult result;
    result.token = *token;
    result.user = *user;
    result.company = *company;
    return result;
}
