/*
 * Keeps the working state of one order, from reading the table's open order to sending lines and
 * settling. Edits touch only the unsent lines; after a successful send the server's copy of the
 * sale replaces the sent lines, the order id and the total. Loading and sending are coroutines
 * that can outlive the pad, so each checks that it still exists before touching members again.
 * Listeners learn of changes through one signal and read the state back through the getters.
 */
#include "features/restaurant/RestaurantOrderPad.h"

#include "core/api/ApiException.h"
#include "core/models/UserModel.h"
#include "core/providers/SignedInCompany.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/TypedAmount.h"
#include "features/restaurant/RestaurantRepository.h"
#include "l10n/AppLocalizations.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Plain price times quantity with no rounding; an empty list gives 0.
double sumOf(const std::vector<RestaurantOrderItemModel>& lines)
{
    double sum = 0.0;
    for (const RestaurantOrderItemModel& line : lines)
        sum += line.price * line.quantity;
    return sum;
}

// The message of any failure of an awaited step: the server's own words when it answered.
QString failureText(const std::exception_ptr& failure)
{
    // Rethrowing is how the stored exception gets its type back. The pointer must not be null, so
    // callers test it first.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return errorText(e, QStringLiteral("The server's answer could not be read. Please try again."));
    }
}

} // namespace

RestaurantOrderPad::RestaurantOrderPad(RestaurantRepository& repository, std::optional<DiningTableModel> table,
                                       QString serviceType, QObject* parent)
    : QObject(parent)
    , repository_(repository)
    , table_(std::move(table))
    , serviceType_(std::move(serviceType))
{
}

int RestaurantOrderPad::seatCount(int capacity, int guestCount)
{
    // Capacity 2 with 6 guests gives 6 seats; capacity 2 with 1 guest gives the minimum of 4.
    return std::max({4, capacity, guestCount});
}

// Zero is a valid price. The sign is tested before rounding, so a tiny negative is refused rather
// than becoming zero; 12.3456 is stored as 12.35.
std::optional<double> RestaurantOrderPad::overridePrice(const QString& text)
{
    const std::optional<double> typed = TypedAmount::parse(text.trimmed());
    if (!typed || *typed < 0)
        return std::nullopt;
    // Stored as shown: two decimals, read back.
    return QString::number(*typed, 'f', 2).toDouble();
}

QString RestaurantOrderPad::titleFor(const std::optional<DiningTableModel>& table, const QString& serviceType)
{
    // A table wins over the service type; a service type outside the three known ones gives the
    // plain "Order".
    if (table)
        return QStringLiteral("Table ") + table->tableNumber;
    if (serviceType == u"dine_in" || serviceType == u"takeaway" || serviceType == u"delivery")
        return AppLocalizations::current().serviceType(serviceType);
    return QStringLiteral("Order");
}

double RestaurantOrderPad::sentTotal() const
{
    return sumOf(sent_);
}

double RestaurantOrderPad::newTotal() const
{
    return sumOf(new_);
}

double RestaurantOrderPad::amountDue() const
{
    // The comparison uses the signed-in company's minor decimals, so a total that is zero at that
    // precision counts as none. With sent lines of 100, a server total of 110 gives 110, and a
    // total of 0 gives 100.
    if (openOrderTotal_ && money::compare(*openOrderTotal_, 0.0, signedInMinorDecimals()) > 0)
        return *openOrderTotal_;
    return sentTotal();
}

bool RestaurantOrderPad::canOverridePrices(const std::optional<UserModel>& user)
{
    return user && user->can(QStringLiteral("pos.edit"));
}

QCoro::Task<void> RestaurantOrderPad::load()
{
    if (!table_) {
        loading_ = false;
        Q_EMIT changed();
        co_return;
    }
    loading_ = true;
    error_.reset();
    Q_EMIT changed();
    // The pad may be destroyed while the answer is awaited. The guard and the copied table id live
    // in the coroutine's frame, so they stay usable then.
    QPointer<RestaurantOrderPad> self(this);
    const QString tableId = table_->id;
    std::exception_ptr failure;
    std::optional<RestaurantSaleModel> order;
    try {
        RestaurantRepository::TableWithOrder read = co_await repository_.fetchTable(tableId);
        order = std::move(read.openOrder);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failure leaves the lines, seats and order id as they were. On success applyLoaded emits
    // changed() itself while isLoading() is still true, and a second signal follows once loading
    // has ended.
    if (failure)
        error_ = failureText(failure);
    else
        applyLoaded(order);
    loading_ = false;
    Q_EMIT changed();
}

// Replaces the pad's order state, so unsent lines are dropped and seat 1 becomes active. The guest
// count comes from the open order first, then from the table if positive, else it is 1. A table
// for 4 whose open order has 6 guests gets seats 1 to 6.
void RestaurantOrderPad::applyLoaded(const std::optional<RestaurantSaleModel>& openOrder)
{
    if (openOrder)
        guestCount_ = openOrder->guestCount;
    else if (table_ && table_->guestCount > 0)
        guestCount_ = table_->guestCount;
    else
        guestCount_ = 1;
    const int count = seatCount(table_ ? table_->seatingCapacity : 0, guestCount_);
    seats_.clear();
    for (int seat = 1; seat <= count; ++seat)
        seats_.push_back(seat);
    openOrderId_ = openOrder ? std::optional<QString>(openOrder->id) : std::nullopt;
    openOrderTotal_ = openOrder ? std::optional<double>(openOrder->total) : std::nullopt;
    sent_ = openOrder ? openOrder->items : std::vector<RestaurantOrderItemModel>{};
    new_.clear();
    activeSeat_ = 1;
    Q_EMIT changed();
}

void RestaurantOrderPad::addProduct(const ProductModel& product)
{
    for (RestaurantOrderItemModel& line : new_) {
        // Only a plain line for the same product and seat absorbs another unit; a note, variant,
        // modifier or spice level keeps a line apart. Price is not compared, so a line repriced
        // through setPrice grows at its new price.
        if (line.productId == product.id && line.note.isEmpty() && line.seat == activeSeat_ && !line.variant
            && line.modifiers.empty() && !line.spiceLevel) {
            line.quantity += 1;
            Q_EMIT changed();
            return;
        }
    }
    RestaurantOrderItemModel line;
    line.productId = product.id;
    line.name = product.name;
    line.price = product.salePrice;
    // Both prices start equal, and setPrice later changes only the price, which keeps the starting
    // price readable.
    line.basePrice = product.salePrice;
    line.seat = activeSeat_;
    new_.push_back(std::move(line));
    Q_EMIT changed();
}

// Each call adds its own line, even for identical choices, because no matching line is searched
// for.
void RestaurantOrderPad::addCustomised(const ProductModel& product, const ItemCustomization::Result& result)
{
    RestaurantOrderItemModel line;
    line.productId = product.id;
    line.name = product.name;
    line.price = result.unitPrice;
    line.basePrice = result.unitPrice;
    line.variant = result.variant;
    line.modifiers = result.modifiers;
    line.spiceLevel = result.spiceLevel;
    line.note = result.note;
    line.seat = activeSeat_;
    new_.push_back(std::move(line));
    Q_EMIT changed();
}

void RestaurantOrderPad::increase(std::size_t index)
{
    if (index >= new_.size())
        return;
    new_[index].quantity += 1;
    Q_EMIT changed();
}

void RestaurantOrderPad::decrease(std::size_t index)
{
    if (index >= new_.size())
        return;
    // A quantity of 1 or less removes the line, so a quantity never reaches zero; the lines after
    // it then move down one index.
    if (new_[index].quantity > 1)
        new_[index].quantity -= 1;
    else
        new_.erase(new_.begin() + std::ptrdiff_t(index));
    Q_EMIT changed();
}

bool RestaurantOrderPad::setPrice(std::size_t index, const QString& text)
{
    const std::optional<double> price = overridePrice(text);
    // A bad index or unusable text returns false without a signal, leaving the old price.
    if (index >= new_.size() || !price)
        return false;
    new_[index].price = *price;
    Q_EMIT changed();
    return true;
}

void RestaurantOrderPad::setActiveSeat(int seat)
{
    activeSeat_ = seat;
    Q_EMIT changed();
}

void RestaurantOrderPad::addSeat()
{
    // Seats are numbered in ascending order, so the last one plus 1 is free: after 1 to 4 comes 5.
    // Applying a loaded order rebuilds the list and drops seats added here.
    const int next = seats_.empty() ? 1 : seats_.back() + 1;
    seats_.push_back(next);
    activeSeat_ = next;
    Q_EMIT changed();
}

void RestaurantOrderPad::setPrepMinutes(int minutes)
{
    prepMinutes_ = minutes;
    Q_EMIT changed();
}

void RestaurantOrderPad::setAlertMinutes(int minutes)
{
    alertMinutes_ = minutes;
    Q_EMIT changed();
}

QCoro::Task<RestaurantOrderPad::SendOutcome> RestaurantOrderPad::send()
{
    // A refused call returns an outcome with neither ticket nor error, so callers must not read a
    // missing error as success.
    if (!canSend())
        co_return SendOutcome{};
    // Set before the first wait, so a second call made meanwhile is turned away by canSend().
    sending_ = true;
    Q_EMIT changed();
    RestaurantRepository::SendToKitchenRequest request;
    // With a table the order goes out as dine-in, whatever service type the pad was given.
    request.serviceType = table_ ? QStringLiteral("dine_in") : serviceType_;
    if (table_)
        request.tableId = table_->id;
    request.saleId = openOrderId_;
    request.guestCount = guestCount_;
    request.prepMinutes = prepMinutes_;
    request.intimationMinutes = alertMinutes_;
    // Copied, not moved: after a failure the lines must still be here for another try.
    request.items = new_;
    QPointer<RestaurantOrderPad> self(this);
    std::exception_ptr failure;
    std::optional<RestaurantRepository::SentToKitchen> sent;
    try {
        sent = co_await repository_.sendToKitchen(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return SendOutcome{};
    sending_ = false;
    SendOutcome outcome;
    if (failure) {
        outcome.error = failureText(failure);
    } else {
        changed_ = true;
        // Keeping the returned id makes the next send name this same sale instead of going out
        // without one.
        openOrderId_ = sent->sale.id;
        openOrderTotal_ = sent->sale.total;
        // The sale's items replace the sent lines rather than being appended, since the answer's
        // list is taken as the whole order.
        sent_ = sent->sale.items;
        new_.clear();
        outcome.ticket = sent->kot;
    }
    Q_EMIT changed();
    co_return outcome;
}

// Without an order id canSettle() turns false, so the same bill can't be settled twice from this
// pad. Seats, guest count and minutes are kept.
void RestaurantOrderPad::settled()
{
    changed_ = true;
    openOrderId_.reset();
    openOrderTotal_.reset();
    sent_.clear();
    new_.clear();
    Q_EMIT changed();
}
