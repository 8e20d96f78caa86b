/*
 * Checks the rules behind the counter sale's cart sheet: which payment methods it lists, who may
 * pay from the wallet, what an invoice carries, when a customer must be verified and when a sale
 * may complete. The first two tests pass plain values straight to the rules. The last two bring
 * the fixture's `pos` into a state through its setters and ask the rules about it after each step,
 * so the order of those steps matters.
 */
#include "PosFixture.h"

#include "core/models/CompanyModel.h"
#include "features/pos/CartSheetRules.h"

#include <gtest/gtest.h>

namespace {

// Falls back to the id when a method has no code, so serverMethod("wallet", "") shows up as
// "wallet" in the expected lists.
QStringList keys(const std::vector<PaymentMethodModel>& methods)
{
    QStringList out;
    for (const PaymentMethodModel& m : methods)
        out << (m.code.isEmpty() ? m.id : m.code);
    return out;
}

PaymentMethodModel serverMethod(const QString& id, const QString& code, bool active = true)
{
    PaymentMethodModel m;
    m.id = id;
    m.code = code;
    m.name = id;
    m.isActive = active;
    return m;
}

} // namespace

TEST(CartSheetRulesTest, PaymentMethodListTable)
{
    const std::vector<PaymentMethodModel> none;
    EXPECT_EQ(keys(CartSheetRules::methodsFor(none, false)),
              (QStringList{"cash", "card", "upi", "credit", "other"}));
    EXPECT_EQ(keys(CartSheetRules::methodsFor(none, true)),
              (QStringList{"cash", "card", "upi", "credit", "other", "wallet"}));
    // A server wallet spelled in capitals keeps the built-in one out, and goes when the wallet is not allowed.
    const std::vector<PaymentMethodModel> server{serverMethod("1", "cash"), serverMethod("2", "WALLET"),
                                                 serverMethod("3", "card", false), serverMethod("wallet", "")};
    // The server's list replaces the built-in one, so "upi", "credit" and "other" are absent, and
    // the inactive card is dropped. Both wallets stay, one known by its code and one by its id
    // alone.
    EXPECT_EQ(keys(CartSheetRules::methodsFor(server, true)), (QStringList{"cash", "WALLET", "wallet"}));
    EXPECT_EQ(keys(CartSheetRules::methodsFor(server, false)), (QStringList{"cash"}));

    // The wallet needs the tenant's switch and a signed-in user who may spend it: nobody signed in may not.
    LoyaltySettings settings;
    UserModel owner;
    owner.role = QStringLiteral("owner");
    UserModel cashier;
    cashier.role = QStringLiteral("cashier");
    // Differs from the plain cashier by this one permission, so the differing answers below can
    // only come from it. The owner needs no such entry.
    UserModel walletCashier = cashier;
    walletCashier.permissions = {{QStringLiteral("loyalty.spend_wallet"), true}};
    EXPECT_TRUE(CartSheetRules::walletAllowed(settings, owner));
    EXPECT_TRUE(CartSheetRules::walletAllowed(settings, walletCashier));
    EXPECT_FALSE(CartSheetRules::walletAllowed(settings, cashier));
    EXPECT_FALSE(CartSheetRules::walletAllowed(settings, std::nullopt));
    settings.isWalletEnabled = false;
    EXPECT_FALSE(CartSheetRules::walletAllowed(settings, owner));
}

TEST(CartSheetRulesTest, InvoiceActionsTakeTheTaxRateOnTheSubtotalBeforeDiscounts)
{
    PosCheckoutResult r;
    r.saleId = QStringLiteral("abc");
    r.invoiceNumber = QStringLiteral("POS-ABC");
    CartItem line;
    line.product.name = QStringLiteral("Tea");
    line.product.salePrice = 2.5;
    line.quantity = 4;
    r.items = {line};
    r.subtotal = 10.0;
    // With the discount taken off first the base would be 0. On the full subtotal the rate is 1.0
    // / 10.0, or 10 percent.
    r.discount = 10.0; // the whole subtotal
    r.tax = 1.0;
    r.total = 1.0;
    r.amountPaid = 1.0;
    CompanyModel india;
    india.name = QStringLiteral("Demo");
    india.tradeName = QStringLiteral("Demo Mart");
    india.country = QStringLiteral("IN");
    india.taxId = QStringLiteral("29ABCDE1234F1Z5");
    const InvoiceActionsData d = CartSheetRules::invoiceActionsFor(r, &india);
    EXPECT_EQ(d.taxRate, 10.0);
    EXPECT_EQ(d.companyName, QStringLiteral("Demo Mart"));
    EXPECT_EQ(d.taxLabel, QStringLiteral("GST"));
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].lineTotal, 10.0);
    EXPECT_EQ(d.batchDispatchEndpoint, std::optional<QString>(QStringLiteral("/api/v1/tenant/dispatch/batch-send")));

    // The tax stays at 1.0, so the rate must come out as 0 and not as a division by zero. The null
    // company brings out the fallback label, symbol and empty name.
    r.subtotal = 0.0;
    const InvoiceActionsData none = CartSheetRules::invoiceActionsFor(r, nullptr);
    EXPECT_EQ(none.taxRate, 0.0);
    EXPECT_EQ(none.taxLabel, QStringLiteral("Tax"));
    EXPECT_EQ(none.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(none.companyName, QString());
}

// GoogleTest does not allow TEST and TEST_F to share a suite name, so the tests needing the
// fixture get their own.
class CartSheetRulesPosTest : public PosFixture {};

TEST_F(CartSheetRulesPosTest, VerificationIsAskedForWalletOrPointsOfAnUnverifiedCustomer)
{
    add(product("a", 50.0));
    EXPECT_FALSE(CartSheetRules::verificationPurpose(*pos));
    pos->setCustomer(customer("1", 100.0, 500));
    pos->setPaymentMethod(QStringLiteral("wallet"));
    EXPECT_EQ(CartSheetRules::verificationPurpose(*pos), std::optional<QString>(QStringLiteral("wallet_spend")));
    // Leaving the wallet removes the first reason to verify, so the points alone must account for
    // the next answer.
    pos->setPaymentMethod(QStringLiteral("cash"));
    pos->applyRewardPoints(10, 1.0);
    EXPECT_EQ(CartSheetRules::verificationPurpose(*pos), std::optional<QString>(QStringLiteral("points_redemption")));
    // The points stay applied; only the verification changes.
    pos->markLoyaltyCustomerVerified(QStringLiteral("1"));
    EXPECT_FALSE(CartSheetRules::verificationPurpose(*pos));
}

TEST_F(CartSheetRulesPosTest, ThePartialWalletBlocksCompletionOnlyWhileEnteredCashFallsShort)
{
    add(product("a", 100.0));
    pos->setCustomer(customer("1", 40.0));
    pos->setPaymentMethod(QStringLiteral("wallet"));
    // The wallet's 40 leaves 60 of the 100 to pay. With no cash entered the sale may complete, 10
    // falls short, and exactly 60 is enough.
    ASSERT_TRUE(pos->isPartialWallet());
    EXPECT_TRUE(CartSheetRules::canCompleteSale(*pos));
    pos->setSecondaryCashTendered(10.0);
    EXPECT_FALSE(CartSheetRules::canCompleteSale(*pos));
    pos->setSecondaryCashTendered(60.0);
    EXPECT_TRUE(CartSheetRules::canCompleteSale(*pos));
    // A balance of a tenth of a cent is not enough to let the sale complete.
    pos->setCustomer(customer("2", 0.001));
    EXPECT_FALSE(CartSheetRules::canCompleteSale(*pos));
}
