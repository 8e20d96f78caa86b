#pragma once
#include "core/config/LoyaltySettings.h"
#include "core/json/Json.h"
#include "core/models/CategoryModel.h"
#include "core/models/CustomerModel.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/ProductModel.h"
#include "core/models/UserModel.h"
#include "features/inventory/CatalogStatus.h"
#include "features/pos/CartItem.h"
#include "features/pos/HeldCart.h"
#include "features/pos/PaymentEntry.h"
#include "features/pos/PosCatalog.h"
#include "features/pos/PosCheckoutResult.h"
#include "features/sales/SalesRepository.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CashRegisterRepository;
class Connectivity;
class HeldCartsStore;
class InventoryRepository;
class SignedInSession;
class SyncEngine;

// The cart engine of one counter-sale screen: the catalog with its search and category filter, the cart
// lines, customer, discounts, points, coupon, payment settings and due date of the sale being rung up, the
// register check, checkout and held carts. Every amount is computed from the state when it is read; nothing
// is cached. Emits changed() once at the end of every change.
class PosProvider : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using LoyaltySource = std::function<LoyaltySettings()>;
    using UserSource = std::function<std::optional<UserModel>()>;
    using SessionSource = std::function<SignedInSession*()>;
    using Line = std::pair<QString, CartItem>;

    // Refusals of checkout, fixed English texts.
    static const QString customerNeededMessage;
    static const QString walletDisabledMessage;
    static const QString walletCustomerNeededMessage;
    static const QString walletShortMessagePrefix;
    static const QString walletNotPermittedMessage;
    static const QString splitOverpaidMessage;
    static const QString cashShortMessage;
    // Said when redeemed points are dropped because the cart changed hands.
    static const QString pointsClearedMessage;
    // Said when a held cart could not be written to disk.
    static const QString holdNotSavedMessage;
    // A cart resumed from the held carts is not sold while its held copy could not be taken off the disk.
    static const QString heldCopyNotRemovedMessage;
    // A sale refused because the server no longer knows the session: the session ends and the cart is kept
    // for the same user's next sign-in.
    static const QString sessionEndedMessage;

    PosProvider(CashRegisterRepository& cashRegister, HeldCartsStore& heldCarts, InventoryRepository& inventory,
                SalesRepository& sales, SyncEngine& sync, Connectivity& connectivity, QObject* parent = nullptr);
    ~PosProvider() override;

    // Tests fix "now" and the loyalty settings; by default the local clock and the bootstrap cache's settings.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setLoyaltySource(LoyaltySource source) { loyalty_ = std::move(source); }
    // The user whose permissions checkout applies; by default the signed-in one.
    void setUserSource(UserSource source) { user_ = std::move(source); }
    // The session a refused sale asks about; by default the running root's.
    void setSessionSource(SessionSource source) { session_ = std::move(source); }

    // ---- state ----
    std::optional<bool> isRegisterOpen() const { return isRegisterOpen_; }
    CatalogStatus catalogStatus() const { return catalogStatus_; }
    const std::optional<QString>& catalogError() const { return catalogError_; }
    const std::vector<ProductModel>& products() const { return catalog_.products(); }
    // The catalog itself, for a view that shows it after the provider moves on to another one.
    std::shared_ptr<const std::vector<ProductModel>> sharedProducts() const { return catalog_.sharedProducts(); }
    const std::vector<CategoryModel>& categories() const { return categories_; }
    const std::vector<PaymentMethodModel>& paymentMethods() const { return paymentMethods_; }
    const QString& searchQuery() const { return searchQuery_; }
    const std::optional<QString>& selectedCategoryId() const { return selectedCategoryId_; }
    const std::vector<Line>& cart() const { return cart_; }
    const std::optional<CustomerModel>& customer() const { return customer_; }
    const QString& paymentMethod() const { return paymentMethod_; }
    const QString& orderNotes() const { return orderNotes_; }
    double discountValue() const { return discountValue_; }
    bool isPercentDiscount() const { return isPercentDiscount_; }
    qint64 redeemedPoints() const { return redeemedPoints_; }
    double pointsDiscount() const { return pointsDiscount_; }
    const std::optional<QString>& verifiedLoyaltyCustomerId() const { return verifiedLoyaltyCustomerId_; }
    const std::optional<QString>& couponCode() const { return couponCode_; }
    double couponDiscount() const { return couponDiscount_; }
    bool isProcessing() const { return isProcessing_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    bool isSplitPayment() const { return isSplitPayment_; }
    const std::vector<PaymentEntry>& splitPayments() const { return splitPayments_; }
    const std::optional<double>& amountPaidOverride() const { return amountPaidOverride_; }
    double cashTendered() const { return cashTendered_; }
    bool hasCashTendered() const { return hasCashTendered_; }
    const std::optional<QDateTime>& dueDate() const { return dueDate_; }
    const std::optional<QDateTime>& dueReminderAt() const { return dueReminderAt_; }
    const QString& secondaryPaymentMethod() const { return secondaryPaymentMethod_; }
    double secondaryCashTendered() const { return secondaryCashTendered_; }
    bool hasSecondaryCashTendered() const { return hasSecondaryCashTendered_; }
    // The hand-off context of a prescription or repair ticket (filled by the hand-off loaders).
    const std::optional<QString>& handoffKind() const { return handoffKind_; }
    const std::optional<QString>& handoffReferenceId() const { return handoffReferenceId_; }
    const std::optional<QString>& handoffNumber() const { return handoffNumber_; }
    // The doctor's name of a prescription, the device of a repair ticket.
    const std::optional<QString>& handoffSubject() const { return handoffSubject_; }
    const std::optional<QString>& doctorRegistrationNo() const { return doctorRegistrationNo_; }
    // The name of a hand-off customer who has no customer record (so none is attached to the sale).
    const std::optional<QString>& handoffCustomerName() const { return handoffCustomerName_; }
    const std::vector<json::Object>& pendingHandoffItems() const { return pendingHandoffItems_; }
    const QSet<QString>& unresolvedHandoffKeys() const { return unresolvedHandoffKeys_; }

    // ---- totals, computed on every read ----
    // Every amount below is in whole units of the currency's smallest coin (minorDecimals()): each line's
    // amount and tax, the discounts, the total and what is paid are rounded once where they are worked out or
    // typed (money::round), so what the sheet shows is what the sale records and sends, and it adds up.
    double subtotal() const;
    double taxTotal() const;
    double baseDiscount() const;
    double discount() const;
    double grandTotal() const;
    // The split rows or the amount paid now, within the total.
    double amountPaid() const;
    // Grand total less the amount paid: what the sale records as paid and as due adds up to its total.
    double dueAmount() const;
    // Some of the total is left unpaid: at least one unit of the currency.
    bool hasDue() const;
    double effectiveCashTendered() const;
    double changeDue() const;
    bool isPartialWallet() const;
    // The attached customer's whole wallet balance leaves at least a unit of `amount` to pay; without a
    // customer, any amount worth a unit.
    bool walletShortOf(double amount) const;
    double walletDeductAmount() const;
    // What the second method pays beside a partial wallet: the amount paid less the wallet debit.
    double walletRemainingAmount() const;
    double effectiveSecondaryCashTendered() const;
    double secondaryChangeDue() const;
    bool requiresCustomerForDue() const;
    // The chosen due date, else 15 days from now (time of day kept).
    QDateTime effectiveDueDate() const;
    // The chosen reminder, else 09:00 on the effective due date.
    QDateTime effectiveDueReminderAt() const;
    bool isRepairContext() const;
    bool hasRxContext() const;
    // The most a split row may hold so that the rows together do not pay more than the grand total, as the
    // screen shows the total and the other rows.
    double splitRowLimit(int index) const;
    // How much the split rows pay beyond the grand total (0 when split payment is off or they do not).
    double splitExcess() const;
    bool isSplitOverpaid() const { return splitExcess() > 0.0; }
    // Cash entered for a cash payment (or for the cash rest of a wallet payment) that is less than that payment.
    bool isCashTenderedShort() const;
    // The signed-in user may take store wallet payments (no user, no permission).
    bool walletPermitted() const;
    // The decimals of the unit money is compared in, typed against worked out (money::minorDecimals of the
    // signed-in company's currency): 2, or 0 for a currency without cents.
    int minorDecimals() const;

    // ---- loyalty figures of the attached customer ----
    // The tenant's settings as this cart applies them.
    LoyaltySettings loyaltySettings() const { return loyalty(); }
    // "points_balance" when above 0, else "loyalty_points"; 0 without a customer.
    qint64 customerPointsBalance() const;
    // The money value of one point (the tenant's, 1 when it is not above 0).
    double pointValue() const;
    // The whole points this sale earns: grand total / spend per point x points per spend x tier multiplier.
    qint64 pointsEarned() const;
    // The most points this cart may redeem: what is left of the subtotal after the other discounts, limited
    // by the tenant's percentage cap (from 1 to 99), in points, and not above the customer's balance.
    qint64 maxRedeemablePoints() const;

    std::vector<CartItem> cartItems() const;
    // The quantities, each rounded up to a whole number.
    qint64 cartCount() const;
    bool cartIsEmpty() const { return cart_.empty(); }
    // Active products of the selected category whose name, SKU or barcode contains the search text (case
    // ignored), in catalog order. The pointers stay valid until the catalog changes (changed() tells).
    std::vector<const ProductModel*> filteredProducts() const;
    // The same products as their positions in products().
    std::vector<int> filteredRows() const;
    // The active product whose barcode is exactly `code`, or null (first in catalog order wins).
    const ProductModel* productForBarcode(const QString& code) const;
    std::vector<HeldCart> heldCarts() const;

    // ---- cart lines ----
    void addToCart(const ProductModel& product);
    void incrementQuantity(const QString& key);
    void decrementQuantity(const QString& key);
    void clearCart();

    // ---- customer, notes, discount ----
    // Another customer than the attached one drops the code verification and the redeemed points.
    void setCustomer(const CustomerModel& customer);
    void setOrderNotes(const QString& notes);
    void setDiscount(double value, bool isPercent = false);

    // ---- payment ----
    void setPaymentMethod(const QString& code);
    void setSecondaryPaymentMethod(const QString& code);
    void toggleSplitPayment();
    void addSplitRow();
    void removeSplitRow(int index);
    void updateSplitRow(int index, std::optional<double> amount, std::optional<QString> methodCode);
    void setAmountPaid(double amount);
    void setCashTendered(double value);
    // An emptied field: the tendered cash follows the amount paid again.
    void clearCashTendered();
    void setSecondaryCashTendered(double value);
    void clearSecondaryCashTendered();
    void setDueDate(const QDateTime& when);
    void setDueReminderAt(const QDateTime& when);

    // ---- loyalty and coupon ----
    // Points are whole numbers; the value per point is the caller's fallback for the tenant's own.
    void applyRewardPoints(qint64 points, double valuePerPoint);
    void clearRewardPoints();
    // The coupon id is accepted and not kept.
    void applyCoupon(const QString& code, const QString& couponId, double discountAmount);
    void clearCoupon();
    void markLoyaltyCustomerVerified(const QString& customerId);
    bool isLoyaltyCustomerVerified(const QString& customerId) const;

    // ---- prescription and repair hand-off ----
    // Each starts a new cart from the payload: its customer, notes and lines (placed at once with stand-in
    // products where the catalog does not know them yet; the next catalog load swaps in the real ones).
    void loadPrescription(const json::Object& payload);
    void loadRepairTicket(const json::Object& payload);
    // The cart line key of a hand-off line: its product id, else "rx-" and a hash of its name.
    static QString handoffLineKey(const json::Object& line);
    // The stand-in product of a hand-off line the catalog does not know: no tax, unit "service" or "pcs".
    static ProductModel synthesizeRxProduct(const json::Object& line);
    // The catalog product with the line's product id (first in catalog order), or null.
    static const ProductModel* resolveRxProduct(const json::Object& line, const std::vector<ProductModel>& products);

    // ---- catalog and register ----
    QCoro::Task<void> loadCatalog();
    void setCategory(const std::optional<QString>& categoryId);
    void setSearchQuery(const QString& text);
    // Never fails: a failed check leaves the register state as it was.
    QCoro::Task<void> checkRegisterStatus();

    // ---- checkout ----
    // None for an empty cart, a refusal (errorMessage says why), a server error with a status (the cart
    // stays) or a second press while one runs. A sale that gets no answer, or that is made offline, goes to
    // the outbox with the same id and is reported pending. A sale refused with 401 asks whether the server
    // still knows the session; when it does not, the session ends and the cart is kept for the same user's
    // next sign-in (errorMessage says so).
    QCoro::Task<std::optional<PosCheckoutResult>> checkout(std::optional<QString> currencySymbol,
                                                           std::optional<QString> taxLabel);

    // ---- held carts ----
    // Parks the cart and starts a new one at once; completes once the held cart is on disk (the wait is
    // beside the event loop), false when it could not be written (it is then kept for this run only) or
    // the cart was empty.
    QCoro::Task<bool> holdCurrentCart();
    // Lines in the cart are parked first, so nothing is dropped. The payment settings start afresh: they
    // belonged to another sale. The cart is on the counter at once; completes once the held list without it
    // (and with the parked cart, which is listed then) is on disk, false when the parked cart could not be
    // written (it is kept for this run only). A sale of the resumed cart waits for that write (see checkout).
    QCoro::Task<bool> resumeHeldCart(HeldCart held);
    // Completes once the list without the cart is on disk, false when the disk refused it.
    QCoro::Task<bool> deleteHeldCart(QString id);

Q_SIGNALS:
    void changed();
    // Something the cashier should be told that is not an error (the screen shows it as a snack bar).
    void notice(const QString& message);

private:
    struct Snapshot; // one checkout's sale, taken before its first wait

    int indexOf(const QString& key) const;
    void reindex();
    void placeHandoffLines();
    // Payment method, split rows, amount paid, tendered cash and due date as a new sale has them.
    void resetPaymentSettings();
    // After a sale refused with 401: keeps the cart for the signed-in user and asks whether the server still
    // knows the session. True when the session ended (the cart is then empty and errorMessage says why).
    QCoro::Task<bool> keepCartUntilSignIn();
    void attachHandoffCustomer(const json::Object& payload);
    // Drops the redeemed points; true when there were any.
    bool dropRedeemedPoints();
    // Works the points value and the coupon discount out again from the current cart: each keeps what was
    // asked for (the points applied, the server's coupon amount) within the room the cart has now, the one
    // applied first taking its room first. Called after every change of the lines, discount or customer.
    void rederive();
    void appendHandoffLine(json::Object line);
    HeldCart parkedCart() const;
    QString newHeldCartId() const;
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    LoyaltySettings loyalty() const;
    // What is left of the subtotal for points: after the base and coupon discounts, under the percentage cap.
    double redemptionCap() const;
    qint64 maxPointsFor(double cap, double pointValue) const;
    // The attached customer's wallet balance in whole units; 0 without a customer.
    double walletBalance() const;
    // The wallet spend of the current payment settings.
    double walletSpend() const;
    Snapshot takeSnapshot(const std::optional<QString>& taxLabel) const;
    QCoro::Task<std::optional<PosCheckoutResult>> finishCheckout(Snapshot snapshot);
    void endCheckout();

    CashRegisterRepository& cashRegister_;
    HeldCartsStore& heldCarts_;
    InventoryRepository& inventory_;
    SalesRepository& sales_;
    SyncEngine& sync_;
    Connectivity& connectivity_;
    Clock clock_;
    LoyaltySource loyalty_;
    UserSource user_;
    SessionSource session_;

    std::optional<bool> isRegisterOpen_;
    CatalogStatus catalogStatus_ = CatalogStatus::loading;
    // Counts the catalog loads begun: only the latest one's outcome is taken in, so a slower earlier load
    // (its answer or its index late) never puts an older catalog over a newer one.
    quint64 catalogLoads_ = 0;
    std::optional<QString> catalogError_;
    // Replaced whole, never changed in place: views may hold the products they show.
    PosCatalog catalog_;
    std::vector<CategoryModel> categories_;
    std::vector<PaymentMethodModel> paymentMethods_;
    QString searchQuery_;
    std::optional<QString> selectedCategoryId_;
    std::vector<Line> cart_;
    QHash<QString, int> cartIndex_;
    std::optional<QString> handoffKind_;
    std::optional<QString> handoffReferenceId_;
    std::optional<QString> handoffNumber_;
    std::optional<QString> handoffSubject_;
    std::optional<QString> doctorRegistrationNo_;
    std::optional<QString> handoffCustomerName_;
    std::vector<json::Object> pendingHandoffItems_;
    QSet<QString> unresolvedHandoffKeys_;
    std::optional<CustomerModel> customer_;
    QString paymentMethod_ = QStringLiteral("cash");
    QString orderNotes_;
    double discountValue_ = 0.0;
    bool isPercentDiscount_ = false;
    qint64 redeemedPoints_ = 0;
    double pointsDiscount_ = 0.0;
    std::optional<QString> verifiedLoyaltyCustomerId_;
    std::optional<QString> couponCode_;
    double couponDiscount_ = 0.0;
    // What was asked for: the points applied (at most what the cart allowed then) and the server's coupon
    // amount; the discounts above are these within what the cart allows now.
    qint64 requestedPoints_ = 0;
    double requestedPointValue_ = 1.0;
    double requestedCoupon_ = 0.0;
    bool couponBeforePoints_ = false;
    bool isProcessing_ = false;
    // The cart on the counter was resumed from the held carts (cleared with the cart).
    bool resumedFromHeld_ = false;
    std::optional<QString> errorMessage_;
    bool isSplitPayment_ = false;
    std::vector<PaymentEntry> splitPayments_;
    std::optional<double> amountPaidOverride_;
    double cashTendered_ = 0.0;
    std::optional<QDateTime> dueDate_;
    std::optional<QDateTime> dueReminderAt_;
    QString secondaryPaymentMethod_ = QStringLiteral("cash");
    double secondaryCashTendered_ = 0.0;
    bool hasSecondaryCashTendered_ = false;
    bool hasCashTendered_ = false;
};
