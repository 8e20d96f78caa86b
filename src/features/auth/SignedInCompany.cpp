/*
 * Follows the chain from the running providers to the session holder; a missing link gives null,
 * which signedInMoney() passes on to the formatter.
 */
#include "features/auth/SignedInCompany.h"

#include "core/providers/AppProviders.h"
#include "features/auth/AuthProvider.h"

const CompanyModel* signedInCompany()
{
    const AppProviders* providers = AppProviders::current();
    const AuthProvider* auth = providers ? providers->auth() : nullptr;
    return auth && auth->company() ? &*auth->company() : nullptr;
}

CurrencyFormatter signedInMoney() { return CurrencyFormatter::forCompany(signedInCompany()); }
