/*
 * Decides what the checkout offers and allows, and gathers the data for invoices. The payment
 * methods come from the server's list or a built-in one, with the wallet added or removed by
 * permission. Two checks read the sale's state from PosProvider: whether it can be completed, and
 * whether the customer must be verified first. previewFor() describes the sale still in the cart,
 * invoiceActionsFor() a finished one; both use the same company helpers, so their names, symbols
 * and tax labels agree.
 */
#include "features/pos/CartSheetRules.h"

#include "core/models/CompanyModel.h"
#include "core/utils/MoneyMath.h"
#include "features/pos/PosProvider.h"

#include <algorithm>

namespace {

const QString kWalletMethod = QStringLiteral("wallet");

// Either field may name the wallet, in any letter case.
bool isWalletMethod(const PaymentMethodModel& m) { return m.code.toLower() == kWalletMethod || m.id.toLower() == kWalletMethod; }

// Id and code get the same key, so a built-in method is found by either.
PaymentMethodModel method(const QString& key, const QString& name, qint64 order, const QString& description = {})
{
    PaymentMethodModel m;
    m.id = key;
    m.code = key;
    m.name = name;
    m.description = description;
    m.isActive = true;
    m.orderIndex = order;
    return m;
}

} // namespace

std::vector<PaymentMethodModel> CartSheetRules::builtInMethods()
{
    return {method(QStringLiteral("cash"), QStringLiteral("Cash"), 0),
            method(QStringLiteral("card"), QStringLiteral("Card"), 1),
            method(QStringLiteral("upi"), QStringLiteral("UPI"), 2),
            method(QStringLiteral("credit"), QStringLiteral("Credit"), 3),
            method(QStringLiteral("other"), QStringLiteral("Other"), 4)};
}

bool CartSheetRules::walletAllowed(const LoyaltySettings& settings, const std::optional<UserModel>& user)
{
    // Nobody signed in is nobody allowed: the wallet is the customer's money.
    return settings.isWalletEnabled && user && user->can(QStringLiteral("loyalty.spend_wallet"));
}

// The built-in methods stand in only for an empty server list. If the server sends methods and all
// are inactive, the result has none of them, and no built-in ones either.
std::vector<PaymentMethodModel> CartSheetRules::methodsFor(const std::vector<PaymentMethodModel>& serverMethods,
                                                           bool walletAllowed)
{
    std::vector<PaymentMethodModel> out;
    if (serverMethods.empty()) {
        out = builtInMethods();
    } else {
        std::copy_if(serverMethods.begin(), serverMethods.end(), std::back_inserter(out),
                     [](const PaymentMethodModel& m) { return m.isActive; });
    }
    // The wallet is added at the end unless the list has one already, so it never appears twice.
    // When it isn't allowed, it is removed even if the server sent it as active.
    if (walletAllowed) {
        if (std::none_of(out.begin(), out.end(), isWalletMethod))
            out.push_back(method(kWalletMethod, QStringLiteral("Store Wallet"), 99,
                                 QStringLiteral("Customer store prepaid wallet")));
    } else {
        out.erase(std::remove_if(out.begin(), out.end(), isWalletMethod), out.end());
    }
    return out;
}

// Refuses an empty cart, a sale already in progress and a due amount that still needs a customer,
// then looks at the payment itself: wallet, cash tendered and split rows.
bool CartSheetRules::canCompleteSale(const PosProvider& pos)
{
    if (pos.cartIsEmpty() || pos.isProcessing() || pos.requiresCustomerForDue())
        return false;
    // Paying by wallet needs a chosen customer whose balance is above zero, compared at the
    // currency's decimals.
    if (pos.paymentMethod() == kWalletMethod
        && !(pos.customer() && money::compare(pos.customer()->walletBalance, 0.0, pos.minorDecimals()) > 0))
        return false;
    return !pos.isCashTenderedShort() && !pos.isSplitOverpaid();
}

// Gives the purpose to verify the customer for, or nullopt when neither wallet nor points are
// used, no customer is chosen, or this customer is verified already. With both in use the wallet's
// purpose wins, so one sale asks for one purpose.
std::optional<QString> CartSheetRules::verificationPurpose(const PosProvider& pos)
{
    bool walletUse = pos.paymentMethod() == kWalletMethod;
    if (pos.isSplitPayment()) {
        // In a split payment one wallet row is enough, whatever the main method is.
        for (const PaymentEntry& row : pos.splitPayments())
            walletUse = walletUse || row.methodCode == kWalletMethod;
    }
    const bool pointsUse = pos.redeemedPoints() > 0;
    if (!(walletUse || pointsUse) || !pos.customer() || pos.isLoyaltyCustomerVerified(pos.customer()->id))
        return std::nullopt;
    return walletUse ? QStringLiteral("wallet_spend") : QStringLiteral("points_redemption");
}

std::optional<QString> CartSheetRules::taxLabelFor(const CompanyModel* company)
{
    if (!company)
        return std::nullopt;
    return company->taxLabel();
}

// An empty symbol counts as none, which lets callers supply their own fallback through value_or().
std::optional<QString> CartSheetRules::currencySymbolOf(const CompanyModel* company)
{
    if (!company || company->currencySymbol.isEmpty())
        return std::nullopt;
    return company->currencySymbol;
}

QString CartSheetRules::companyNameOf(const CompanyModel* company)
{
    if (!company)
        return {};
    return company->tradeName.isEmpty() ? company->name : company->tradeName;
}

// Takes the totals from the provider as they stand, without adding up the items again, so the
// preview shows the provider's own figures. Without a customer the three customer fields keep
// their defaults.
InvoicePreviewData CartSheetRules::previewFor(const PosProvider& pos, const CompanyModel* company)
{
    InvoicePreviewData d;
    d.title = QStringLiteral("Invoice");
    d.companyName = companyNameOf(company);
    d.items = pos.cartItems();
    d.subtotal = pos.subtotal();
    d.discount = pos.discount();
    d.tax = pos.taxTotal();
    d.total = pos.grandTotal();
    if (const auto& c = pos.customer()) {
        d.customerName = c->name;
        d.customerPhone = c->phone;
        d.customerEmail = c->email;
    }
    d.notes = pos.orderNotes();
    d.currencySymbol = currencySymbolOf(company).value_or(QStringLiteral("$"));
    if (company)
        d.taxId = company->taxId;
    d.taxLabel = taxLabelFor(company).value_or(QStringLiteral("Tax"));
    d.isIndia = company && company->isIndia();
    d.minorDecimals = pos.minorDecimals();
    d.amountPaid = pos.amountPaid();
    d.dueAmount = pos.dueAmount();
    return d;
}

// Reads the sale from the checkout result alone and takes no PosProvider, so a cart changed since
// then doesn't affect the invoice.
InvoiceActionsData CartSheetRules::invoiceActionsFor(const PosCheckoutResult& result, const CompanyModel* company)
{
    // No company means an empty currency code, for which minorDecimals() chooses the number of
    // decimals.
    const int decimals = money::minorDecimals(company ? company->currency : QString());
    InvoiceActionsData d;
    d.documentType = QStringLiteral("invoice");
    d.documentId = result.saleId;
    d.invoiceNumber = result.invoiceNumber;
    d.companyName = companyNameOf(company);
    for (const CartItem& item : result.items)
        d.lines.push_back(
            ReceiptLine{item.product.name, item.quantity, item.product.salePrice, item.lineAmount(decimals)});
    d.subtotal = result.subtotal;
    d.discount = result.discount;
    d.tax = result.tax;
    d.total = result.total;
    d.customerName = result.customerName;
    d.customerPhone = result.customerPhone;
    d.customerEmail = result.customerEmail;
    d.currencySymbol = currencySymbolOf(company).value_or(QStringLiteral("$"));
    if (company)
        d.taxId = company->taxId;
    d.taxLabel = taxLabelFor(company).value_or(QStringLiteral("Tax"));
    d.isIndia = company && company->isIndia();
    // An overall rate worked back from the totals, not the rate of a product: tax 18 on a subtotal
    // of 200 gives 9, even if the lines are taxed at different rates. A subtotal of zero gives 0
    // instead of a division by zero.
    d.taxRate = result.subtotal > 0 ? money::clean(result.tax / result.subtotal * 100.0) : 0.0;
    d.paidAmount = result.amountPaid;
    d.dueAmount = result.dueAmount;
    d.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    return d;
}
