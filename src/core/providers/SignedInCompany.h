#pragma once
#include "core/utils/CurrencyFormatter.h"

struct CompanyModel;

// The signed-in company of the running root, or null when no one is signed in (or there is no root).
const CompanyModel* signedInCompany();
// The money formatter of the signed-in company: its symbol, "$" without a company or a symbol.
CurrencyFormatter signedInMoney();
// The decimals of the unit the signed-in company's money is compared in (money::minorDecimals of its
// currency): 2, or 0 for a currency without cents; 2 without a company.
int signedInMinorDecimals();
