/*
 * Looks the user up through the running providers at every call and gives none when a link is
 * missing.
 */
#include "features/auth/SignedInUser.h"

#include "core/providers/AppProviders.h"
#include "features/auth/AuthProvider.h"

std::optional<UserModel> signedInUser()
{
    const AppProviders* providers = AppProviders::current();
    const AuthProvider* auth = providers ? providers->auth() : nullptr;
    return auth ? auth->user() : std::nullopt;
}
