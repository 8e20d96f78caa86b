/*
 * Reads the company and its money rules from the current session, looked up anew on each call.
 */
#include "core/providers/SignedInCompany.h"

#include "core/providers/AppProviders.h"
#include "core/providers/SignedInSession.h"
#include "core/utils/MoneyMath.h"

const CompanyModel* signedInCompany()
{
    const SignedInSession* session = AppProviders::currentSession();
    // The pointer leads into the session's own optional, so it must not be kept across a session
    // change.
    return session && session->company() ? &*session->company() : nullptr;
}

CurrencyFormatter signedInMoney() { return CurrencyFormatter::forCompany(signedInCompany()); }

int signedInMinorDecimals()
{
    const CompanyModel* company = signedInCompany();
    return money::minorDecimals(company ? company->currency : QString());
}
