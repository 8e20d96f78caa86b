#pragma once
// The cart sheet's decisions that follow from the cart engine alone: which payment methods it offers, when
// the sale may be completed, whether the loyalty code must be asked first, and the documents it hands to
// the receipt preview and, after the sale, to the invoice actions.

#include "core/config/LoyaltySettings.h"
#include "core/documents/InvoiceActionsData.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/UserModel.h"
#include "features/pos/InvoicePreviewData.h"
#include "features/pos/PosCheckoutResult.h"

#include <QString>

#include <optional>
#include <vector>

struct CompanyModel;
class PosProvider;

class CartSheetRules {
public:
    // Cash, Card, UPI, Credit and Other: offered when the server gave no payment method.
    static std::vector<PaymentMethodModel> builtInMethods();
    // The tenant lets the store wallet be spent and the user may spend it (no one signed in: allowed).
    static bool walletAllowed(const LoyaltySettings& settings, const std::optional<UserModel>& user);
    // The active server methods in order (the built-ins when there are none), with the store wallet added
    // when allowed and none is listed, or every wallet method removed when not allowed.
    static std::vector<PaymentMethodModel> methodsFor(const std::vector<PaymentMethodModel>& serverMethods,
                                                      bool walletAllowed);
    // Every condition of the complete-sale button.
    static bool canCompleteSale(const PosProvider& pos);
    // The purpose the attached customer must be verified for before this sale ("wallet_spend" or
    // "points_redemption"), or none when no verification is needed.
    static std::optional<QString> verificationPurpose(const PosProvider& pos);
    // "GST" for a company in India, else "Tax"; none without a company.
    static std::optional<QString> taxLabelFor(const CompanyModel* company);
    // The company's currency symbol; none without a company or symbol.
    static std::optional<QString> currencySymbolOf(const CompanyModel* company);
    // The trade name, else the name, else "".
    static QString companyNameOf(const CompanyModel* company);
    // The receipt the preview shows for the cart as it is.
    static InvoicePreviewData previewFor(const PosProvider& pos, const CompanyModel* company);
    // The finished sale handed to the invoice actions. The tax rate is taken on what the tax was computed
    // on (the subtotal before discounts), so a sale of 10 % items shows 10 %.
    static InvoiceActionsData invoiceActionsFor(const PosCheckoutResult& result, const CompanyModel* company);
};
