/*
 * Keeps the sale at the counter (lines, customer, discounts, payment choices, hand-off data) and
 * sells, parks or resumes it. Totals are computed from the lines on request, while the points and
 * coupon discounts are stored and must be derived again by rederive() when lines, customer or
 * discount change. Checkout tests the payment, freezes the cart into a snapshot and then sends or
 * queues the sale from that. The coroutines may outlive this object, so they hold a QPointer or
 * references to the services and do not touch members unguarded after a wait.
 */
#include "features/pos/PosProvider.h"

#include "core/api/ApiException.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInSession.h"
#include "core/services/Connectivity.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/StorageException.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/OffThread.h"
#include "core/utils/Rounding.h"
#include "features/auth/SignedInUser.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/BankDetails.h"
#include "features/pos/HeldCartsStore.h"

#include <QDebug>
#include <QPointer>
#include <QStringMatcher>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>

using money::atLeastZero;
using money::clamp;
using money::clean;

const QString PosProvider::customerNeededMessage = QStringLiteral("Attach a customer for due, partial, or credit sales.");
const QString PosProvider::walletDisabledMessage = QStringLiteral("Customer store wallet payments are currently disabled.");
const QString PosProvider::walletCustomerNeededMessage =
    QStringLiteral("Please select a registered customer to settle via Store Wallet.");
const QString PosProvider::walletShortMessagePrefix = QStringLiteral("Insufficient customer wallet balance. Short by ");
const QString PosProvider::walletNotPermittedMessage =
    QStringLiteral("You do not have permission to take store wallet payments.");
const QString PosProvider::splitOverpaidMessage =
    QStringLiteral("The split payments add up to more than the total. Edit the split before completing the sale.");
const QString PosProvider::cashShortMessage =
    QStringLiteral("The cash tendered is less than the amount paid in cash.");
const QString PosProvider::pointsClearedMessage =
    QStringLiteral("Redeemed points were removed: points belong to the customer who earned them.");
const QString PosProvider::holdNotSavedMessage =
    QStringLiteral("The held cart could not be saved on this computer: it is kept only until the app closes.");
const QString PosProvider::heldCopyNotRemovedMessage =
    QStringLiteral("This cart could not be taken off the held carts on this computer, so it was not sold: after a "
                   "restart it would be held again. Try again.");
const QString PosProvider::sessionEndedMessage =
    QStringLiteral("Your session has ended. Sign in again: this cart is kept and waits under Held orders.");

namespace {

const QString kCash = QStringLiteral("cash");
const QString kWallet = QStringLiteral("wallet");

// The text is 36 characters with hyphens; the invoice number takes the first 8 and a held cart's
// id the first 6, all of them hex digits.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

json::Object saleLine(const CartItem& line)
{
    json::Object o;
    o["id"] = json::str(line.product.id);
    o["product_id"] = json::str(line.product.id);
    o["name"] = json::str(line.product.name);
    o["price"] = line.product.salePrice;
    o["quantity"] = line.quantity;
    o["tax_rate"] = line.product.taxRate;
    return o;
}

} // namespace

// What a checkout needs after the button is pressed, taken at one moment so that later edits of
// the cart cannot reach a sale already on its way.
struct PosProvider::Snapshot {
    SaleValues values;
    QDateTime createdAt;
    PosCheckoutResult result; // isPendingSync decided at the end
};

PosProvider::PosProvider(CashRegisterRepository& cashRegister, HeldCartsStore& heldCarts, InventoryRepository& inventory,
                         SalesRepository& sales, SyncEngine& sync, Connectivity& connectivity, QObject* parent)
    : QObject(parent),
      cashRegister_(cashRegister),
      heldCarts_(heldCarts),
      inventory_(inventory),
      sales_(sales),
      sync_(sync),
      connectivity_(connectivity)
{
    // The held carts are part of this engine's state: a cart parked is listed once it is on disk.
    connect(&heldCarts_, &HeldCartsStore::changed, this, &PosProvider::changed);
}

PosProvider::~PosProvider() = default;

int PosProvider::minorDecimals() const
{
    const SignedInSession* session = session_ ? session_() : AppProviders::currentSession();
    const std::optional<CompanyModel> none;
    const std::optional<CompanyModel>& company = session ? session->company() : none;
    return money::minorDecimals(company ? company->currency : QString());
}

LoyaltySettings PosProvider::loyalty() const
{
    return loyalty_ ? loyalty_() : BootstrapCache::instance().loyaltySettings();
}

// ---- totals -------------------------------------------------------------------------------------------------

double PosProvider::subtotal() const
{
    const int decimals = minorDecimals();
    double sum = 0.0;
    for (const auto& [key, line] : cart_)
        sum += line.lineAmount(decimals);
    return clean(sum);
}

double PosProvider::taxTotal() const
{
    // On the undiscounted line amounts: no discount, coupon or points lowers the tax. Each line's tax is whole,
    // so the sum is what the lines show.
    const int decimals = minorDecimals();
    double sum = 0.0;
    for (const auto& [key, line] : cart_)
        sum += line.taxAmount(decimals);
    return clean(sum);
}

// A percentage is taken of the subtotal, a flat value as it is, and both stay within it: on a
// subtotal of 80, 10 percent gives 8 and a flat 100 gives 80. Zero or a negative setting gives no
// discount.
double PosProvider::baseDiscount() const
{
    if (discountValue_ <= 0.0)
        return 0.0;
    const double sub = subtotal();
    const double raw = isPercentDiscount_ ? sub * discountValue_ / 100.0 : discountValue_;
    return clamp(money::round(raw, minorDecimals()), 0.0, sub);
}

// The three discounts are limited together to the subtotal, so the tax is the least that remains
// to pay.
double PosProvider::discount() const
{
    return clamp(clean(baseDiscount() + pointsDiscount_ + couponDiscount_), 0.0, subtotal());
}

double PosProvider::grandTotal() const { return atLeastZero(clean(subtotal() - discount() + taxTotal())); }

// Split rows win over a typed amount, and with neither the sale counts as paid in full. The result
// is held to the total, so rows of 70 and 50 on a total of 100 read as 100 paid; the 20 too much
// shows in splitExcess().
double PosProvider::amountPaid() const
{
    const double total = grandTotal();
    double paid = total;
    if (isSplitPayment_) {
        double sum = 0.0;
        for (const PaymentEntry& row : splitPayments_)
            sum += row.amount;
        paid = clean(sum);
    } else if (amountPaidOverride_) {
        paid = *amountPaidOverride_;
    }
    return clamp(paid, 0.0, total);
}

double PosProvider::dueAmount() const { return atLeastZero(clean(grandTotal() - amountPaid())); }

bool PosProvider::hasDue() const { return money::compare(dueAmount(), 0.0, minorDecimals()) > 0; }

// Until cash is typed in, the exact amount is assumed, which makes the change 0.
double PosProvider::effectiveCashTendered() const { return hasCashTendered_ ? cashTendered_ : amountPaid(); }

double PosProvider::changeDue() const
{
    return atLeastZero(money::difference(effectiveCashTendered(), amountPaid(), minorDecimals()));
}

// True when the wallet holds something but less than is paid now. An empty wallet is not partial:
// walletSpend() then reports the whole amount and checkout refuses it as short.
bool PosProvider::isPartialWallet() const
{
    if (paymentMethod_ != kWallet || isSplitPayment_ || !customer_)
        return false;
    // Against what is paid now, not the whole total: with part of the sale left due, the wallet and the
    // second method share only the part paid now.
    return walletBalance() > 0.0 && walletShortOf(amountPaid());
}

// With 100 to pay now, a balance of 30 gives 30 here and leaves 70 for the second method; a
// balance of 150 gives 100. Split rows are not counted, walletSpend() adds those up.
double PosProvider::walletDeductAmount() const
{
    if (!customer_)
        return 0.0;
    if (isPartialWallet())
        return clamp(walletBalance(), 0.0, amountPaid());
    if (paymentMethod_ == kWallet && !isSplitPayment_)
        return clamp(amountPaid(), 0.0, walletBalance());
    return 0.0;
}

double PosProvider::walletRemainingAmount() const
{
    return isPartialWallet() ? atLeastZero(clean(amountPaid() - walletDeductAmount())) : 0.0;
}

double PosProvider::effectiveSecondaryCashTendered() const
{
    return hasSecondaryCashTendered_ ? secondaryCashTendered_ : walletRemainingAmount();
}

double PosProvider::secondaryChangeDue() const
{
    return atLeastZero(money::difference(effectiveSecondaryCashTendered(), walletRemainingAmount(), minorDecimals()));
}

bool PosProvider::walletShortOf(double amount) const
{
    return money::compare(amount, walletBalance(), minorDecimals()) > 0;
}

double PosProvider::walletBalance() const
{
    // Whole units, as every amount of the sale: a balance of 99.9995 pays 100.00, and a wallet is never
    // debited a fraction of a cent.
    return customer_ ? money::round(customer_->walletBalance, minorDecimals()) : 0.0;
}

bool PosProvider::requiresCustomerForDue() const { return hasDue() && !customer_; }

// 1296000 seconds are 15 days, used until a due date is chosen.
QDateTime PosProvider::effectiveDueDate() const { return dueDate_ ? *dueDate_ : now().addSecs(1296000); }

QDateTime PosProvider::effectiveDueReminderAt() const
{
    if (dueReminderAt_)
        return *dueReminderAt_;
    // Nine in the morning, local time, on the day of the due date in force, whether chosen or
    // assumed.
    return QDateTime(effectiveDueDate().date(), QTime(9, 0));
}

bool PosProvider::isRepairContext() const { return handoffKind_ == QStringLiteral("repair"); }

bool PosProvider::hasRxContext() const
{
    return (handoffNumber_ && !handoffNumber_->isEmpty()) || (handoffReferenceId_ && !handoffReferenceId_->isEmpty());
}

std::vector<CartItem> PosProvider::cartItems() const
{
    std::vector<CartItem> items;
    items.reserve(cart_.size());
    for (const auto& [key, line] : cart_)
        items.push_back(line);
    return items;
}

// Each line's quantity is rounded up by itself: lines of 2 and 0.5 count as 3.
qint64 PosProvider::cartCount() const
{
    qint64 count = 0;
    for (const auto& [key, line] : cart_)
        count += qint64(std::ceil(line.quantity));
    return count;
}

std::vector<int> PosProvider::filteredRows() const { return catalog_.rows(searchQuery_, selectedCategoryId_); }

std::vector<const ProductModel*> PosProvider::filteredProducts() const
{
    const std::vector<ProductModel>& products = catalog_.products();
    std::vector<const ProductModel*> shown;
    for (const int i : filteredRows())
        shown.push_back(&products[std::size_t(i)]);
    return shown;
}

const ProductModel* PosProvider::productForBarcode(const QString& code) const { return catalog_.productForBarcode(code); }

std::vector<HeldCart> PosProvider::heldCarts() const { return heldCarts_.carts(); }

// ---- cart lines ---------------------------------------------------------------------------------------------

int PosProvider::indexOf(const QString& key) const { return cartIndex_.value(key, -1); }

// cart_ keeps the lines in order and cartIndex_ maps each key to its position. Taking a line out
// shifts those after it, so the map is rebuilt; adding at the end needs only one new entry.
void PosProvider::reindex()
{
    cartIndex_.clear();
    for (int i = 0; i < int(cart_.size()); ++i)
        cartIndex_.insert(cart_[std::size_t(i)].first, i);
}

void PosProvider::addToCart(const ProductModel& product)
{
    // A product already in the cart only gains quantity; the line keeps the product data it was
    // made with, price included.
    if (const int i = indexOf(product.id); i >= 0) {
        cart_[std::size_t(i)].second.quantity += 1.0;
    } else {
        cart_.emplace_back(product.id, CartItem{product, 1.0});
        cartIndex_.insert(product.id, int(cart_.size()) - 1);
    }
    rederive();
    Q_EMIT changed();
}

void PosProvider::incrementQuantity(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return;
    cart_[std::size_t(i)].second.quantity += 1.0;
    rederive();
    Q_EMIT changed();
}

void PosProvider::decrementQuantity(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return;
    CartItem& line = cart_[std::size_t(i)].second;
    // A line does not fall to zero or below: 1.5 becomes 0.5, while 1 or 0.5 removes the line.
    if (line.quantity > 1.0) {
        line.quantity -= 1.0;
    } else {
        cart_.erase(cart_.begin() + i);
        reindex();
    }
    rederive();
    Q_EMIT changed();
}

// Resets the sale as a whole, with the points and coupon requests and the hand-off, but leaves the
// catalog, the search and the last error message alone. It notifies, so a caller that fills fields
// afterwards has to notify again.
void PosProvider::clearCart()
{
    cart_.clear();
    cartIndex_.clear();
    handoffKind_.reset();
    handoffReferenceId_.reset();
    handoffNumber_.reset();
    handoffSubject_.reset();
    doctorRegistrationNo_.reset();
    handoffCustomerName_.reset();
    // Emptied so that a later catalog load does not put the old hand-off's lines into the next
    // cart.
    pendingHandoffItems_.clear();
    unresolvedHandoffKeys_.clear();
    customer_.reset();
    orderNotes_.clear();
    discountValue_ = 0.0;
    isPercentDiscount_ = false;
    redeemedPoints_ = 0;
    pointsDiscount_ = 0.0;
    verifiedLoyaltyCustomerId_.reset();
    couponCode_.reset();
    couponDiscount_ = 0.0;
    requestedPoints_ = 0;
    requestedCoupon_ = 0.0;
    couponBeforePoints_ = false;
    resumedFromHeld_ = false;
    resetPaymentSettings();
    Q_EMIT changed();
}

// Does not notify; clearCart() and resumeHeldCart() do that once their other fields agree. The
// catalog's first method is the default, or cash while there is none.
void PosProvider::resetPaymentSettings()
{
    paymentMethod_ = paymentMethods_.empty() ? kCash : BankDetails::methodKey(paymentMethods_.front());
    isSplitPayment_ = false;
    splitPayments_.clear();
    amountPaidOverride_.reset();
    cashTendered_ = 0.0;
    hasCashTendered_ = false;
    dueDate_.reset();
    dueReminderAt_.reset();
    secondaryPaymentMethod_ = kCash;
    secondaryCashTendered_ = 0.0;
    hasSecondaryCashTendered_ = false;
}

// ---- customer, notes, discount --------------------------------------------------------------------------------

bool PosProvider::dropRedeemedPoints()
{
    // The points asked for count too: a small cart can derive 0 redeemed points while the request
    // still waits to grow back.
    if (redeemedPoints_ == 0 && pointsDiscount_ == 0.0 && requestedPoints_ == 0)
        return false;
    requestedPoints_ = 0;
    redeemedPoints_ = 0;
    pointsDiscount_ = 0.0;
    // The amount typed was meant for the lower total; without it the sale counts as paid in full
    // again. The caller still has to rederive, since the coupon may take up the freed room.
    amountPaidOverride_.reset();
    return true;
}

void PosProvider::setCustomer(const CustomerModel& customer)
{
    bool dropped = false;
    // Another customer, or the first one, voids the verification and the points. The same id only
    // refreshes the record, and the balance in it then limits the points through rederive().
    if (!customer_ || customer_->id != customer.id) {
        verifiedLoyaltyCustomerId_.reset();
        dropped = dropRedeemedPoints();
    }
    customer_ = customer;
    rederive();
    Q_EMIT changed();
    if (dropped)
        Q_EMIT notice(pointsClearedMessage);
}

void PosProvider::setOrderNotes(const QString& notes)
{
    orderNotes_ = notes;
    Q_EMIT changed();
}

void PosProvider::setDiscount(double value, bool isPercent)
{
    discountValue_ = value;
    isPercentDiscount_ = isPercent;
    rederive();
    Q_EMIT changed();
}

// ---- payment ----------------------------------------------------------------------------------------------------

void PosProvider::setPaymentMethod(const QString& code)
{
    paymentMethod_ = code;
    if (code == kWallet) {
        secondaryPaymentMethod_ = kCash;
        secondaryCashTendered_ = 0.0;
        hasSecondaryCashTendered_ = false;
    }
    Q_EMIT changed();
}

void PosProvider::setSecondaryPaymentMethod(const QString& code)
{
    secondaryPaymentMethod_ = code;
    hasSecondaryCashTendered_ = false;
    secondaryCashTendered_ = 0.0;
    Q_EMIT changed();
}

void PosProvider::toggleSplitPayment()
{
    isSplitPayment_ = !isSplitPayment_;
    // The first switch starts with one row for the whole total. Switching off keeps the rows, so
    // switching on again brings them back as they were left.
    if (isSplitPayment_ && splitPayments_.empty())
        splitPayments_.push_back(PaymentEntry{paymentMethod_, grandTotal(), std::nullopt, 0.0});
    Q_EMIT changed();
}

void PosProvider::addSplitRow()
{
    // In a split sale the new row takes what the others leave open: 100 to pay with a row of 60
    // adds a row of 40, and one of 0 when the rows already cover the total.
    splitPayments_.push_back(PaymentEntry{paymentMethod_, dueAmount(), std::nullopt, 0.0});
    Q_EMIT changed();
}

void PosProvider::removeSplitRow(int index)
{
    if (index < 0 || index >= int(splitPayments_.size()))
        return;
    splitPayments_.erase(splitPayments_.begin() + index);
    Q_EMIT changed();
}

void PosProvider::updateSplitRow(int index, std::optional<double> amount, std::optional<QString> methodCode)
{
    if (index < 0 || index >= int(splitPayments_.size()))
        return;
    PaymentEntry& row = splitPayments_[std::size_t(index)];
    if (methodCode)
        row.methodCode = *methodCode;
    if (amount)
        row.amount = money::round(*amount, minorDecimals());
    Q_EMIT changed();
}

void PosProvider::setAmountPaid(double amount)
{
    // Limited to the total of now; amountPaid() limits it again on reading, because the total can
    // fall afterwards. Set 80 of 100, drop to a total of 50, and 50 counts as paid.
    amountPaidOverride_ = clamp(money::round(amount, minorDecimals()), 0.0, grandTotal());
    Q_EMIT changed();
}

void PosProvider::setCashTendered(double value)
{
    cashTendered_ = money::round(value, minorDecimals());
    // The flag tells a typed 0 from nothing typed: a typed 0 is short of a positive amount, while
    // without input the exact amount is assumed.
    hasCashTendered_ = true;
    Q_EMIT changed();
}

void PosProvider::clearCashTendered()
{
    cashTendered_ = 0.0;
    hasCashTendered_ = false;
    Q_EMIT changed();
}

void PosProvider::setSecondaryCashTendered(double value)
{
    secondaryCashTendered_ = money::round(value, minorDecimals());
    hasSecondaryCashTendered_ = true;
    Q_EMIT changed();
}

void PosProvider::clearSecondaryCashTendered()
{
    secondaryCashTendered_ = 0.0;
    hasSecondaryCashTendered_ = false;
    Q_EMIT changed();
}

void PosProvider::setDueDate(const QDateTime& when)
{
    // Only the local day of the choice counts, stored as its midnight. The reminder is filled in
    // when there is none, so a later change of the due date leaves it as it stands.
    const QDate day = when.toLocalTime().date();
    dueDate_ = QDateTime(day, QTime(0, 0));
    if (!dueReminderAt_)
        dueReminderAt_ = QDateTime(day, QTime(9, 0));
    Q_EMIT changed();
}

void PosProvider::setDueReminderAt(const QDateTime& when)
{
    dueReminderAt_ = when;
    Q_EMIT changed();
}

// ---- loyalty and coupon ---------------------------------------------------------------------------------------

void PosProvider::applyRewardPoints(qint64 points, double valuePerPoint)
{
    const LoyaltySettings settings = loyalty();
    const qint64 balance = customerPointsBalance();
    // A request that cannot be honoured also removes points redeemed before; clearRewardPoints()
    // does the notifying.
    if (points <= 0 || !settings.isPointsEnabled || balance < settings.minPointsToRedeem) {
        clearRewardPoints();
        return;
    }
    const double pointValue = settings.redemptionValuePerPoint > 0.0 ? settings.redemptionValuePerPoint : valuePerPoint;
    // A coupon already applied keeps its room; the points take what it left.
    couponBeforePoints_ = couponCode_.has_value();
    // Without a coupon the stored coupon discount has to be 0, since redemptionCap() takes it off
    // the room.
    if (!couponBeforePoints_)
        couponDiscount_ = 0.0;
    const double cap = redemptionCap();
    // The request is cut to what fits now, so it does not grow beyond this when lines are added
    // later. It can shrink and recover: 50 points on a cart that falls to room for 20 redeem 20,
    // and 50 again once the room is back.
    requestedPoints_ = std::clamp<qint64>(points, 0, std::max<qint64>(maxPointsFor(cap, pointValue), 0));
    requestedPointValue_ = valuePerPoint;
    rederive();
    amountPaidOverride_.reset();
    Q_EMIT changed();
}

// Works out the points and coupon discounts afresh from what was asked for and leaves the requests
// themselves untouched. It does not notify; the caller does. Whichever of the two was applied
// first gets its room first.
void PosProvider::rederive()
{
    const LoyaltySettings settings = loyalty();
    auto derivePoints = [&] {
        redeemedPoints_ = 0;
        pointsDiscount_ = 0.0;
        if (requestedPoints_ <= 0 || !settings.isPointsEnabled || customerPointsBalance() < settings.minPointsToRedeem)
            return;
        const double value =
            settings.redemptionValuePerPoint > 0.0 ? settings.redemptionValuePerPoint : requestedPointValue_;
        const double cap = redemptionCap();
        redeemedPoints_ = std::clamp<qint64>(requestedPoints_, 0, std::max<qint64>(maxPointsFor(cap, value), 0));
        pointsDiscount_ = clamp(money::round(double(redeemedPoints_) * value, minorDecimals()), 0.0, cap);
    };
    auto deriveCoupon = [&] {
        couponDiscount_ = 0.0;
        if (!couponCode_)
            return;
        const double sub = subtotal();
        const double room = clamp(clean(sub - baseDiscount() - pointsDiscount_), 0.0, sub);
        couponDiscount_ = clamp(money::round(requestedCoupon_, minorDecimals()), 0.0, room);
    };
    // The one derived first must see the other as 0, or a stale value would take room from it.
    // Subtotal 100, coupon 30, points worth 80: coupon first gives 30 and 70, points first gives
    // 80 and 20.
    if (couponBeforePoints_) {
        pointsDiscount_ = 0.0;
        deriveCoupon();
        derivePoints();
    } else {
        couponDiscount_ = 0.0;
        derivePoints();
        deriveCoupon();
    }
}

// The room for points is the smaller of two limits: what the base discount and coupon leave of the
// subtotal, and the allowed percentage of the undiscounted subtotal. For 200 less 10 at 50 percent
// that is 100; at 0 or 100 the percentage does not apply and it is 190.
double PosProvider::redemptionCap() const
{
    const LoyaltySettings settings = loyalty();
    const double sub = subtotal();
    double cap = clamp(clean(sub - baseDiscount() - couponDiscount_), 0.0, sub);
    const qint64 percentage = settings.maxRedemptionPercentage;
    if (percentage >= 1 && percentage <= 99)
        cap = clamp(money::round(sub * double(percentage) / 100.0, minorDecimals()), 0.0, cap);
    return cap;
}

qint64 PosProvider::maxPointsFor(double cap, double pointValue) const
{
    // The negated comparison also catches NaN. The result can be negative when the balance is,
    // which is why the callers raise it to at least 0.
    if (!(pointValue > 0.0) || !std::isfinite(cap))
        return std::min<qint64>(0, customerPointsBalance());
    // The most whole points whose value, in whole units as the points discount takes it, is no more than the
    // room. Points worth less than the room's upper half unit all round to at most the room; the count starts
    // there and steps down past a value that rounds up. The quotient is cleaned first: 30 / 0.1 is
    // 299.99999999999994 in binary and allows 300.
    const int decimals = minorDecimals();
    // With a room of 10.00 and points of 0.03 at two decimals, the ceiling is 10.005, the quotient
    // 333.5 and the start 333, worth 9.99. With a room of 0.01 and points of 0.005 the start is 3;
    // if 0.015 rounds to 0.02, the loop settles at 2.
    const double unit = std::pow(10.0, -decimals);
    const double ceiling = clean((double(money::minorUnits(cap, decimals)) + 0.5) * unit);
    qint64 maxPoints = qint64(std::floor(clean(ceiling / pointValue)));
    while (maxPoints > 0 && money::compare(money::round(double(maxPoints) * pointValue, decimals), cap, decimals) > 0)
        --maxPoints;
    return std::min(std::max<qint64>(maxPoints, 0), customerPointsBalance());
}

qint64 PosProvider::customerPointsBalance() const
{
    if (!customer_)
        return 0;
    // A positive points balance wins; zero or less falls back to the loyalty points of the record.
    return customer_->pointsBalance > 0 ? customer_->pointsBalance : customer_->loyaltyPoints;
}

double PosProvider::pointValue() const
{
    const double value = loyalty().redemptionValuePerPoint;
    return value > 0.0 ? value : 1.0;
}

// Counted on the grand total, so after discounts and with tax. Settings of 0 or less are replaced
// by one point per 100 spent. A total of 250 with a multiplier of 1.5 then gives 3.75, and only
// whole points count: 3.
qint64 PosProvider::pointsEarned() const
{
    const LoyaltySettings settings = loyalty();
    const double spend = settings.spendAmountPerPoint > 0.0 ? settings.spendAmountPerPoint : 100.0;
    const double awarded = settings.pointsAwarded > 0.0 ? settings.pointsAwarded : 1.0;
    const double multiplier = customer_ ? customer_->pointsMultiplier : 1.0;
    const double earned = clean(grandTotal() / spend * awarded * multiplier);
    return earned > 0.0 ? qint64(std::floor(earned)) : 0;
}

qint64 PosProvider::maxRedeemablePoints() const { return std::max<qint64>(maxPointsFor(redemptionCap(), pointValue()), 0); }

// amountPaid() hides an overpayment by limiting it, so the rows are summed anew here: 70 and 50 on
// a total of 100 exceed it by 20.
double PosProvider::splitExcess() const
{
    if (!isSplitPayment_)
        return 0.0;
    double sum = 0.0;
    for (const PaymentEntry& row : splitPayments_)
        sum += row.amount;
    return atLeastZero(money::difference(clean(sum), grandTotal(), minorDecimals()));
}

// Only cash that was typed in can be short. For a partial wallet payment the second method's cash
// is held against the remainder, not the whole amount. Split rows are not tested here.
bool PosProvider::isCashTenderedShort() const
{
    if (isSplitPayment_)
        return false;
    if (paymentMethod_ == kCash)
        return hasCashTendered_ && money::below(cashTendered_, amountPaid(), minorDecimals());
    if (isPartialWallet() && secondaryPaymentMethod_ == kCash)
        return hasSecondaryCashTendered_
               && money::below(secondaryCashTendered_, walletRemainingAmount(), minorDecimals());
    return false;
}

bool PosProvider::walletPermitted() const
{
    const std::optional<UserModel> user = user_ ? user_() : signedInUser();
    return user && user->can(QStringLiteral("loyalty.spend_wallet"));
}

// What the other rows leave of the total: with rows of 60 and 25 on 100, the first may hold up to
// 75. An index outside the rows leaves none out and gives what is still open.
double PosProvider::splitRowLimit(int index) const
{
    double others = 0.0;
    for (int i = 0; i < int(splitPayments_.size()); ++i) {
        if (i != index)
            others += splitPayments_[std::size_t(i)].amount;
    }
    return atLeastZero(money::difference(grandTotal(), clean(others), minorDecimals()));
}

void PosProvider::clearRewardPoints()
{
    requestedPoints_ = 0;
    redeemedPoints_ = 0;
    pointsDiscount_ = 0.0;
    amountPaidOverride_.reset();
    Q_EMIT changed();
}

void PosProvider::applyCoupon(const QString& code, const QString& couponId, double discountAmount)
{
    Q_UNUSED(couponId);
    // Points already redeemed keep their room; the coupon takes what they left.
    couponBeforePoints_ = requestedPoints_ <= 0;
    couponCode_ = code;
    // Kept as asked; rederive() decides how much fits, so a coupon of 30 on a cart with room for
    // 20 gives 20 and returns to 30 when the cart grows.
    requestedCoupon_ = discountAmount;
    rederive();
    amountPaidOverride_.reset();
    Q_EMIT changed();
}

void PosProvider::clearCoupon()
{
    // With the coupon gone, rederive() may give its room to the points, as far as they were asked
    // for.
    couponCode_.reset();
    couponDiscount_ = 0.0;
    requestedCoupon_ = 0.0;
    rederive();
    amountPaidOverride_.reset();
    Q_EMIT changed();
}

void PosProvider::markLoyaltyCustomerVerified(const QString& customerId)
{
    verifiedLoyaltyCustomerId_ = customerId;
    Q_EMIT changed();
}

bool PosProvider::isLoyaltyCustomerVerified(const QString& customerId) const
{
    return verifiedLoyaltyCustomerId_ && *verifiedLoyaltyCustomerId_ == customerId;
}

// ---- catalog and register ---------------------------------------------------------------------------------------

// ---- prescription and repair hand-off ---------------------------------------------------------------------------

namespace {

// The text form of a payload value; none for an absent key or null.
std::optional<QString> textAt(const json::Object& object, std::string_view key)
{
    const json::Value* v = json::find(object, key);
    return v ? json::anyTextOf(*v) : std::nullopt;
}

bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A whole quantity of a hand-off line: the fraction cut off, 1 when absent. A line always sells at least one.
double handoffQuantity(const json::Object& line)
{
    // 2.7 becomes 2, while 0, a negative number, NaN and infinity give 1.
    const std::optional<double> q = json::readOptDouble(line, "quantity");
    if (!q || !std::isfinite(*q))
        return 1.0;
    return std::max(1.0, std::trunc(*q));
}

} // namespace

// Identifies a hand-off line across calls: the product id when there is one, otherwise a hash of
// the name. Merging, placing and the later swap for the catalog's product rely on the same line
// giving the same key.
QString PosProvider::handoffLineKey(const json::Object& line)
{
    const QString id = textAt(line, "product_id").value_or(QString());
    if (!id.isEmpty())
        return id;
    QString name = textAt(line, "product_name").value_or(QString());
    if (name.isEmpty())
        name = QStringLiteral("Prescribed medicine");
    // Seed 0: the same name gives the same key for the whole run (and across runs).
    return QStringLiteral("rx-") + QString::number(qHash(name, 0));
}

// Makes up a product from the line alone, for one the catalog does not have. Its id is the line's
// key, so cart line and product agree; the tax rate is 0 and the stock equals the quantity asked
// for.
ProductModel PosProvider::synthesizeRxProduct(const json::Object& line)
{
    QString name = textAt(line, "product_name").value_or(QString());
    if (name.isEmpty())
        name = QStringLiteral("Prescribed medicine");
    const bool service = json::readBool(line, "is_service", false);
    json::Object o;
    o["id"] = json::str(handoffLineKey(line));
    o["name"] = json::str(name);
    o["sale_price"] = json::readDouble(line, "unit_price", 0.0);
    o["tax_rate"] = 0;
    o["active"] = true;
    o["unit"] = service ? "service" : "pcs";
    o["current_stock"] = qint64(handoffQuantity(line));
    return ProductModel::fromJson(o);
}

// Matches by id only; a line without one stays made up even if its name is in the catalog.
const ProductModel* PosProvider::resolveRxProduct(const json::Object& line, const std::vector<ProductModel>& products)
{
    const QString id = textAt(line, "product_id").value_or(QString());
    if (id.isEmpty())
        return nullptr;
    for (const ProductModel& p : products) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

void PosProvider::attachHandoffCustomer(const json::Object& payload)
{
    const json::Object* c = json::asObject(json::find(payload, "customer"));
    if (!c || !hasText(textAt(*c, "name")))
        return;
    // Without a customer record there is nobody to attach: a made-up id would put the sale (and any due
    // balance) on a customer that does not exist. The name is still shown with the hand-off.
    const json::Value* id = json::find(*c, "id");
    const QString idText = id ? json::anyTextOf(*id).value_or(QString()).trimmed() : QString();
    if (idText.isEmpty() || idText == u"0") {
        handoffCustomerName_ = textAt(*c, "name");
        return;
    }
    json::Object o;
    o["id"] = *id;
    // The name is known to be there: without its text the method has already returned.
    o["name"] = *json::find(*c, "name");
    const json::Value* phone = json::find(*c, "phone");
    o["phone"] = phone ? *phone : json::Value("");
    customer_ = CustomerModel::fromJson(o);
}

void PosProvider::loadPrescription(const json::Object& payload)
{
    // Comes first because it wipes the hand-off fields and the customer filled in below. Its own
    // notification shows an empty cart, the one at the end the loaded cart.
    clearCart();
    handoffKind_ = QStringLiteral("rx");
    handoffReferenceId_ = textAt(payload, "rx_id");
    handoffNumber_ = textAt(payload, "rx_number");
    std::optional<QString> doctor;
    if (const json::Object* d = json::asObject(json::find(payload, "doctor"))) {
        handoffSubject_ = doctor = textAt(*d, "name");
        doctorRegistrationNo_ = textAt(*d, "registration_no");
    }
    attachHandoffCustomer(payload);
    QStringList notes;
    if (hasText(handoffNumber_))
        notes << QStringLiteral("Rx #") + *handoffNumber_;
    if (hasText(doctor)) {
        QString part = QStringLiteral("Dr. ") + *doctor;
        if (hasText(doctorRegistrationNo_))
            part += QStringLiteral(" (") + *doctorRegistrationNo_ + QLatin1Char(')');
        notes << part;
    }
    // A full payload reads like "Rx #12 · Dr. X (R7)"; parts without text drop out together with
    // their separator.
    if (!notes.isEmpty())
        orderNotes_ = notes.join(QStringLiteral(" · "));
    if (const json::Array* items = json::asArray(json::find(payload, "items"))) {
        for (const json::Value& item : *items) {
            if (const json::Object* o = json::asObject(item))
                appendHandoffLine(*o);
        }
    }
    // Lines are merged while pending and placed only after the last one, because placing does not
    // add quantity to a key already in the cart.
    placeHandoffLines();
    Q_EMIT changed();
}

void PosProvider::loadRepairTicket(const json::Object& payload)
{
    clearCart();
    handoffKind_ = QStringLiteral("repair");
    handoffReferenceId_ = textAt(payload, "ticket_id");
    handoffNumber_ = textAt(payload, "ticket_number");
    // Only an absent number falls back to the ticket's id; an empty one stays empty, and the id
    // still serves as the suffix below.
    if (!handoffNumber_)
        handoffNumber_ = textAt(payload, "ticket_id");
    handoffSubject_ = textAt(payload, "device");
    doctorRegistrationNo_.reset();
    attachHandoffCustomer(payload);
    QStringList notes;
    if (hasText(handoffNumber_))
        notes << QStringLiteral("Ticket #") + *handoffNumber_;
    if (hasText(handoffSubject_))
        notes << *handoffSubject_;
    if (!notes.isEmpty())
        orderNotes_ = notes.join(QStringLiteral(" · "));

    // Ties the service lines' ids to this ticket: number 42 gives "repair-labor-42".
    const QString suffix = hasText(handoffNumber_)        ? *handoffNumber_
                           : hasText(handoffReferenceId_) ? *handoffReferenceId_
                                                          : QString();
    const QString device = hasText(handoffSubject_) ? *handoffSubject_ : QStringLiteral("Repair Service");
    auto serviceLine = [](const QString& id, const QString& name, double price) {
        json::Object o;
        o["product_id"] = json::str(id);
        o["product_name"] = json::str(name);
        o["unit_price"] = price;
        o["quantity"] = 1;
        o["is_service"] = true;
        return o;
    };
    if (const double labor = json::readDouble(payload, "labor_cost", 0.0); labor > 0)
        appendHandoffLine(
            serviceLine(QStringLiteral("repair-labor-") + suffix, QStringLiteral("Labor: ") + device, labor));
    if (const double fee = json::readDouble(payload, "diagnostic_fee", 0.0); fee > 0)
        appendHandoffLine(
            serviceLine(QStringLiteral("repair-diagnostic-") + suffix, QStringLiteral("Diagnostic charge"), fee));
    if (const json::Array* parts = json::asArray(json::find(payload, "parts"))) {
        for (const json::Value& item : *parts) {
            const json::Object* part = json::asObject(item);
            if (!part)
                continue;
            json::Object o;
            const json::Value* id = json::find(*part, "product_id");
            // A missing id becomes null, which makes handoffLineKey() use the part's name instead.
            o["product_id"] = id ? *id : json::Value(nullptr);
            QString name = json::readString(*part, {"name", "product_name"});
            o["product_name"] = json::str(name.isEmpty() ? QStringLiteral("Replacement part") : name);
            const json::Value* price = json::find(*part, {"unit_price", "price"});
            o["unit_price"] = price ? *price : json::Value(0);
            const json::Value* quantity = json::find(*part, "quantity");
            o["quantity"] = quantity ? *quantity : json::Value(1);
            appendHandoffLine(std::move(o));
        }
    }
    placeHandoffLines();
    Q_EMIT changed();
}

void PosProvider::appendHandoffLine(json::Object line)
{
    // One product prescribed (or fitted) twice is one cart line of both quantities: the cart keys a line by
    // its product, so a second line of the same key would otherwise be dropped.
    const QString key = handoffLineKey(line);
    // The first line of a key keeps its name and price; only the quantities add up, each made
    // whole first: 2.7 and 1 give 3.
    for (json::Object& earlier : pendingHandoffItems_) {
        if (handoffLineKey(earlier) == key) {
            earlier["quantity"] = handoffQuantity(earlier) + handoffQuantity(line);
            return;
        }
    }
    pendingHandoffItems_.push_back(std::move(line));
}

// Runs when a hand-off is loaded and again when a catalog load ends, so the two can come in either
// order. A line the catalog does not know enters as a made-up product and its key is remembered;
// once a catalog has the product, only that is swapped and the cart line's quantity stays.
void PosProvider::placeHandoffLines()
{
    for (const json::Object& line : pendingHandoffItems_) {
        const QString key = handoffLineKey(line);
        const ProductModel* product = resolveRxProduct(line, catalog_.products());
        if (const int i = indexOf(key); i < 0) {
            cart_.emplace_back(key, CartItem{product ? *product : synthesizeRxProduct(line), handoffQuantity(line)});
            cartIndex_.insert(key, int(cart_.size()) - 1);
            if (product)
                unresolvedHandoffKeys_.remove(key);
            else
                unresolvedHandoffKeys_.insert(key);
        } else if (product && unresolvedHandoffKeys_.contains(key)) {
            cart_[std::size_t(i)].second.product = *product;
            unresolvedHandoffKeys_.remove(key);
        }
    }
    // A swapped product can change the price, and with it the room for points and coupon.
    rederive();
}

QCoro::Task<void> PosProvider::loadCatalog()
{
    QPointer<PosProvider> self(this);
    // Numbers the loads, so that one overtaken by a newer one gives up after its wait and cannot
    // put back an older catalog or end the newer one's loading state.
    const quint64 load = ++catalogLoads_;
    catalogStatus_ = CatalogStatus::loading;
    Q_EMIT changed();
    std::optional<InventoryCatalog> catalog;
    std::optional<QString> failure;
    try {
        catalog = co_await inventory_.fetchCatalog();
    } catch (const std::exception& e) {
        // Shown in place of the catalog; the log keeps it too (a reading that failed beside the event loop).
        qDebug().noquote() << "PosProvider.loadCatalog error:" << e.what();
        failure = errorText(e);
    }
    // This object may be gone after the wait, so self is tested before a member is read.
    if (!self || catalogLoads_ != load)
        co_return;
    if (catalog) {
        // With a large shop, building the search index and the barcode table takes longer than a frame: they
        // are built beside the event loop, and the products come in with them in one step, so a search or a
        // scan never meets another catalog's products.
        // Named: GCC 12 destroys a temporary made inside a co_await expression twice, the capture included.
        auto building = OffThread::run([products = std::move(catalog->products)]() mutable {
            return PosCatalog(std::move(products));
        });
        PosCatalog built = co_await std::move(building);
        if (!self || catalogLoads_ != load)
            co_return;
        catalog_ = std::move(built);
        categories_ = std::move(catalog->categories);
        paymentMethods_ = std::move(catalog->paymentMethods);
        // A method chosen while the catalog was on its way stays if the list knows it by code or
        // id; otherwise the first listed takes its place. An empty list changes nothing.
        const bool known = std::any_of(paymentMethods_.begin(), paymentMethods_.end(), [&](const PaymentMethodModel& m) {
            return m.code == paymentMethod_ || m.id == paymentMethod_;
        });
        if (!paymentMethods_.empty() && !known)
            paymentMethod_ = BankDetails::methodKey(paymentMethods_.front());
        catalogStatus_ = CatalogStatus::loaded;
        catalogError_.reset();
    } else {
        // The previous catalog stays in place, so searches and scans go on working with it.
        catalogError_ = failure;
        catalogStatus_ = CatalogStatus::error;
    }
    placeHandoffLines();
    Q_EMIT changed();
}

void PosProvider::setCategory(const std::optional<QString>& categoryId)
{
    selectedCategoryId_ = categoryId;
    Q_EMIT changed();
}

void PosProvider::setSearchQuery(const QString& text)
{
    searchQuery_ = text;
    Q_EMIT changed();
}

QCoro::Task<void> PosProvider::checkRegisterStatus()
{
    QPointer<PosProvider> self(this);
    // The outer optional tells whether an answer came, the inner whether it holds a register.
    // Without an answer the last known state stays; an answer without a register means not open.
    std::optional<std::optional<CashRegisterModel>> answer;
    try {
        answer = co_await cashRegister_.fetchCurrent();
    } catch (const ApiException&) {
        // Not shown: the register only drives a notice.
    } catch (const std::exception& e) {
        qDebug().noquote() << "PosProvider.checkRegisterStatus error:" << e.what();
    }
    if (!self)
        co_return;
    if (answer)
        isRegisterOpen_ = *answer && (*answer)->isOpen();
    Q_EMIT changed();
}

// ---- checkout ---------------------------------------------------------------------------------------------------

double PosProvider::walletSpend() const
{
    // For a full wallet payment this is the amount paid now, even beyond the balance, so that
    // checkout can see the shortage: an empty wallet and 40 to pay give 40. A partial payment
    // counts only what the wallet covers.
    if (paymentMethod_ == kWallet && !isSplitPayment_)
        return isPartialWallet() ? walletDeductAmount() : amountPaid();
    if (isSplitPayment_) {
        double sum = 0.0;
        for (const PaymentEntry& row : splitPayments_) {
            if (row.methodCode == kWallet)
                sum += row.amount;
        }
        return clean(sum);
    }
    return 0.0;
}

// Reads the figures in one go, without a wait in between, so that they belong to one state of the
// cart. The new id names the sale in the request, in the outbox and in the result.
PosProvider::Snapshot PosProvider::takeSnapshot(const std::optional<QString>& taxLabel) const
{
    Snapshot s;
    SaleValues& v = s.values;
    PosCheckoutResult& r = s.result;
    v.id = newUuid();
    s.createdAt = now();

    r.saleId = v.id;
    r.invoiceNumber = QStringLiteral("POS-") + v.id.left(8).toUpper();
    r.items = cartItems();
    r.subtotal = subtotal();
    r.tax = taxTotal();
    r.discount = discount();
    r.total = grandTotal();
    if (customer_) {
        r.customerName = customer_->name;
        r.customerPhone = customer_->phone;
        r.customerEmail = customer_->email;
    }

    const bool partialWallet = isPartialWallet();
    const double walletDeduct = walletDeductAmount();
    const double walletRemaining = walletRemainingAmount();
    const QString secondary = secondaryPaymentMethod_;
    const bool secondaryIsCash = secondary == kCash;
    const double secondaryTendered = effectiveSecondaryCashTendered();
    const double secondaryChange = secondaryChangeDue();

    // Also for a wallet payment: the wallet and its second method pay what is paid now, the rest stays due.
    r.amountPaid = amountPaid();
    r.dueAmount = dueAmount();

    v.total = r.total;
    v.discount = r.discount;
    v.taxAmount = r.tax;
    if (r.tax > 0.0)
        v.taxName = taxLabel && !taxLabel->isEmpty() ? *taxLabel : QStringLiteral("Tax");
    // A wallet payment completed by a second method is sent as a split of two rows: 100 to pay
    // with 30 in the wallet gives wallet 30 and cash 70, and 80 tendered for the rest gives 10
    // change.
    v.paymentMethod = partialWallet ? QStringLiteral("split") : paymentMethod_;
    if (customer_) {
        v.customerId = customer_->id;
        v.customerName = customer_->name;
    }
    for (const CartItem& line : r.items)
        v.items.push_back(saleLine(line));

    if (isSplitPayment_) {
        // Rows typed in whole units that pay the total in full add up to it exactly.
        for (const PaymentEntry& row : splitPayments_)
            v.payments.push_back(row.toJson());
    } else if (partialWallet) {
        v.payments.push_back(PaymentEntry{kWallet, walletDeduct, std::nullopt, 0.0}.toJson());
        v.payments.push_back(PaymentEntry{secondary, walletRemaining,
                                          secondaryIsCash ? std::optional<double>(secondaryTendered) : std::nullopt,
                                          secondaryIsCash ? secondaryChange : 0.0}
                                 .toJson());
    }

    if (isSplitPayment_)
        v.changeReturned = 0.0;
    else if (paymentMethod_ == kCash)
        v.changeReturned = changeDue();
    else if (partialWallet && secondaryIsCash)
        v.changeReturned = secondaryChange;

    // A sale paid in full has the total itself as its amount paid and sends none: the server takes the
    // total as paid.
    const bool due = hasDue();
    // Split rows state by themselves what was paid, so the field stays unset for them even when
    // something is due.
    if (!isSplitPayment_ && due)
        v.paidAmount = r.amountPaid;
    if (due) {
        v.dueDate = effectiveDueDate();
        v.dueReminderAt = effectiveDueReminderAt();
    }
    if (paymentMethod_ == kCash && !isSplitPayment_)
        v.tendered = effectiveCashTendered();
    else if (partialWallet && secondaryIsCash)
        v.tendered = secondaryTendered;

    if (redeemedPoints_ > 0)
        v.redeemedPoints = redeemedPoints_;
    v.couponCode = couponCode_;
    v.notes = orderNotes_;
    return s;
}

QCoro::Task<std::optional<PosCheckoutResult>> PosProvider::checkout(std::optional<QString> currencySymbol,
                                                                    std::optional<QString> taxLabel)
{
    // A second press while a sale is on its way must not make a second sale.
    if (isProcessing_ || cart_.empty())
        co_return std::nullopt;

    // The checks stop at the first reason. The wallet comes last, and there the setting, the
    // permission, the customer and the balance are asked in that order.
    std::optional<QString> refusal;
    if (isSplitOverpaid()) {
        refusal = splitOverpaidMessage;
    } else if (requiresCustomerForDue()) {
        refusal = customerNeededMessage;
    } else if (isCashTenderedShort()) {
        refusal = cashShortMessage;
    } else if (const double spend = walletSpend(); money::compare(spend, 0.0, minorDecimals()) > 0) {
        if (!loyalty().isWalletEnabled) {
            refusal = walletDisabledMessage;
        } else if (!walletPermitted()) {
            refusal = walletNotPermittedMessage;
        } else if (!customer_) {
            refusal = walletCustomerNeededMessage;
        } else if (walletShortOf(spend)) {
            // Reached by split rows above the balance or by an empty wallet, since a partial
            // payment takes no more than the balance. Spending 45.50 with 30 in the wallet and no
            // symbol given ends in "Short by $15.50."
            const QString symbol = currencySymbol.value_or(QStringLiteral("$"));
            refusal = walletShortMessagePrefix + symbol + formatFixed(clean(spend - walletBalance()), 2) +
                      QStringLiteral(".");
        }
    }
    if (refusal) {
        errorMessage_ = refusal;
        Q_EMIT changed();
        co_return std::nullopt;
    }

    // Set before the first wait, so that a second press meanwhile is turned away above;
    // finishCheckout() resets it.
    isProcessing_ = true;
    errorMessage_.reset();
    Q_EMIT changed();
    Snapshot snapshot = takeSnapshot(taxLabel);
    co_return co_await finishCheckout(std::move(snapshot));
}

// Sends the sale when there is a connection and falls back to the outbox when the attempt brought
// no verdict. A refusal keeps the cart and shows a message, an ended session parks the cart, and
// otherwise the cart is cleared and the result returned. A refusal also keeps the sale out of the
// outbox.
QCoro::Task<std::optional<PosCheckoutResult>> PosProvider::finishCheckout(Snapshot snapshot)
{
    // The sale is completed even when the screen closes meanwhile: the repository, the engine and the
    // connectivity live for the whole run; only the cart's own state needs this object.
    QPointer<PosProvider> self(this);
    SalesRepository& sales = sales_;
    SyncEngine& sync = sync_;
    Connectivity& connectivity = connectivity_;
    HeldCartsStore& heldCarts = heldCarts_;

    std::optional<QString> refusal;
    // A resumed cart is sold only once the held list without it is on disk: after a crash it must not come
    // back to be sold again.
    if (resumedFromHeld_ && !co_await heldCarts.saved())
        refusal = heldCopyNotRemovedMessage;

    bool online = false;
    try {
        const QStringList kinds = co_await connectivity.check();
        online = Connectivity::isConnected(kinds);
    } catch (const std::exception& e) {
        // A failed check counts as offline, so the sale is queued.
        qDebug().noquote() << "PosProvider.checkout connectivity error:" << e.what();
    }

    bool queue = !online;
    bool unauthorized = false;
    if (online && !refusal) {
        try {
            co_await sales.pushSale(snapshot.values);
        } catch (const ApiException& e) {
            // A status code means the server answered and turned the sale down, so it must not be
            // queued. Without one the outcome is unknown, and the sale goes to the outbox under
            // the same id as the attempt.
            if (e.statusCode)
                refusal = e.message;
            else
                queue = true;
            unauthorized = e.statusCode == 401;
        } catch (const std::exception& e) {
            qDebug().noquote() << "PosProvider.checkout push error:" << e.what();
            queue = true;
        }
    }

    if (queue && !refusal) {
        try {
            json::Object record = sales.buildOfflineSalePayload(snapshot.values, snapshot.createdAt);
            co_await sync.queueOfflineSale(snapshot.createdAt, snapshot.values.id, std::move(record));
        } catch (const std::exception& e) {
            // The sale is neither at the server nor in the outbox: it stays in the cart to be tried again.
            refusal = QStringLiteral("The sale could not be saved: ") + StorageException::reasonShown(e);
        }
    }

    // By now the sale is sent, queued or refused; with this object gone only the cart's state and
    // the report are left out.
    if (!self)
        co_return std::nullopt;
    // When true, the cart has been cleared and the message set already. When false, the cart is
    // still in place and the server's refusal is shown below.
    if (unauthorized && co_await keepCartUntilSignIn()) {
        if (self) {
            isProcessing_ = false;
            Q_EMIT changed();
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    if (refusal) {
        errorMessage_ = refusal;
        isProcessing_ = false;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    // Clearing notifies; the result is built from the snapshot, so it still describes the sold cart.
    isProcessing_ = false;
    // Comes after the flag is reset, so that the notification from clearing already shows a
    // finished checkout.
    clearCart();
    snapshot.result.isPendingSync = queue;
    co_return std::move(snapshot.result);
}

// ---- held carts -------------------------------------------------------------------------------------------------

QString PosProvider::newHeldCartId() const
{
    // Six characters can repeat and held carts are removed by id, so a draw that is already taken
    // is repeated.
    const std::vector<HeldCart> existing = heldCarts_.carts();
    for (;;) {
        const QString id = newUuid().left(6).toUpper();
        const bool taken = std::any_of(existing.begin(), existing.end(), [&](const HeldCart& c) { return c.id == id; });
        if (!taken)
            return id;
    }
}

// Copies the cart to be held; the counter stays as it is until the caller clears it. The discount
// entered is kept, while points, coupon and payment choices are not part of the copy.
HeldCart PosProvider::parkedCart() const
{
    HeldCart held;
    held.id = newHeldCartId();
    held.name = customer_ ? QStringLiteral("Cart (") + customer_->name + QStringLiteral(")")
                          : QStringLiteral("Held #") + held.id;
    held.cart = cart_;
    held.customer = customer_;
    held.notes = orderNotes_;
    held.discount = discountValue_;
    held.isPercentDiscount = isPercentDiscount_;
    held.heldAt = now();
    return held;
}

QCoro::Task<bool> PosProvider::holdCurrentCart()
{
    if (cart_.empty())
        co_return false;
    HeldCartsStore& store = heldCarts_;
    // Copied before clearing, and cleared before the wait, so the counter is free for the next
    // customer while the cart is being saved.
    HeldCart held = parkedCart();
    clearCart();
    // The store lives for the whole run; this engine may not.
    co_return co_await store.add(std::move(held));
}

QCoro::Task<bool> PosProvider::keepCartUntilSignIn()
{
    QPointer<PosProvider> self(this);
    // The session, too, may be gone after a wait, hence the guard; a vanished one counts as ended.
    QPointer<SignedInSession> session(session_ ? session_() : AppProviders::currentSession());
    const QString owner = session && session->isSignedIn() ? HeldCartsStore::ownerOf(*session) : QString();
    if (owner.isEmpty())
        co_return false;
    HeldCartsStore& store = heldCarts_;
    const HeldCart cart = parkedCart();
    // Kept before the session can end: the sign-in page then takes the sale screen, and this cart, along.
    const bool kept = co_await store.keepUntilSignIn(owner, cart);
    if (session)
        co_await session->confirmSession();
    if (session && session->isSignedIn()) {
        // The server still knows the session: the refusal was about something else, and the cart stays.
        store.forgetKept(owner, cart.id);
        co_return false;
    }
    if (self) {
        // Clearing notifies before the message is set; finishCheckout() notifies once more with
        // it.
        clearCart();
        errorMessage_ = kept ? sessionEndedMessage
                             : QStringLiteral("Your session has ended. Sign in again. ") + holdNotSavedMessage;
    }
    co_return true;
}

QCoro::Task<bool> PosProvider::resumeHeldCart(HeldCart held)
{
    HeldCartsStore& store = heldCarts_;
    std::optional<HeldCart> parked;
    // Taken before the held cart overwrites the fields it is read from.
    if (!cart_.empty())
        parked = parkedCart();
    cart_ = held.cart;
    reindex();
    customer_ = held.customer;
    orderNotes_ = held.notes;
    discountValue_ = held.discount;
    isPercentDiscount_ = held.isPercentDiscount;
    // The coupon stays (limited to the resumed lines below); what was to be paid and how, and when the rest
    // falls due, belonged to the cart that was on the counter.
    resetPaymentSettings();
    // Comes before rederive(), so that the coupon is derived with the points already gone.
    const bool dropped = dropRedeemedPoints();
    rederive();
    // Makes checkout wait for the removal to reach the disk before it sells this cart.
    resumedFromHeld_ = true;
    store.remove(held.id);
    Q_EMIT changed();
    if (dropped)
        Q_EMIT notice(pointsClearedMessage);
    // One write takes the resumed cart off the list and puts the parked one on.
    if (parked)
        co_return co_await store.add(std::move(*parked));
    // The outcome is not passed on, because checkout asks saved() again before selling this cart.
    co_await store.saved();
    co_return true;
}

QCoro::Task<bool> PosProvider::deleteHeldCart(QString id)
{
    HeldCartsStore& store = heldCarts_;
    store.remove(id);
    Q_EMIT changed();
    co_return co_await store.saved();
}
