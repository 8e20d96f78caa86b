#pragma once
#include "core/models/DiningTableModel.h"
#include "core/models/KitchenTicketModel.h"
#include "core/models/ProductModel.h"
#include "core/models/RestaurantSaleModel.h"
#include "features/restaurant/ItemCustomization.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <vector>

class RestaurantRepository;
struct UserModel;

// The state of one order pad: the lines the kitchen already has for the open order, the lines not sent yet,
// the seats and the minutes of the next kitchen ticket. Only the new lines can change here; sent lines are as
// the server last returned them. Emits changed() after every change.
class RestaurantOrderPad : public QObject {
    Q_OBJECT
public:
    RestaurantOrderPad(RestaurantRepository& repository, std::optional<DiningTableModel> table, QString serviceType,
                       QObject* parent = nullptr);

    // The number of seats offered: at least 4, and at least the table's capacity and the guest count.
    static int seatCount(int capacity, int guestCount);
    // A typed unit price as it will be stored: two decimals. None for no number or a negative one.
    static std::optional<double> overridePrice(const QString& text);
    // "Table 7", or the service's own title without a table.
    static QString titleFor(const std::optional<DiningTableModel>& table, const QString& serviceType);

    const std::optional<DiningTableModel>& table() const { return table_; }
    const QString& serviceType() const { return serviceType_; }
    RestaurantRepository& repository() const { return repository_; }
    QString title() const { return titleFor(table_, serviceType_); }

    bool isLoading() const { return loading_; }
    const std::optional<QString>& error() const { return error_; }
    bool isSending() const { return sending_; }
    // This visit sent a ticket or settled the bill.
    bool hasChanged() const { return changed_; }
    const std::optional<QString>& openOrderId() const { return openOrderId_; }
    const std::vector<RestaurantOrderItemModel>& sentLines() const { return sent_; }
    const std::vector<RestaurantOrderItemModel>& newLines() const { return new_; }
    int guestCount() const { return guestCount_; }
    int prepMinutes() const { return prepMinutes_; }
    int alertMinutes() const { return alertMinutes_; }
    const std::vector<int>& seats() const { return seats_; }
    int activeSeat() const { return activeSeat_; }

    double sentTotal() const;
    double newTotal() const;
    double subtotal() const { return sentTotal() + newTotal(); }
    // What the bill asks for: the open order's total as the server keeps it (tax included), or the sent
    // lines' sum when the server gave no total.
    double amountDue() const;
    bool canSend() const { return !new_.empty() && !sending_; }
    bool canSettle() const { return openOrderId_.has_value() && !sent_.empty() && new_.empty(); }
    static bool canOverridePrices(const std::optional<UserModel>& user);

    // Reads the table's open order (nothing to read without a table). A failure becomes the error text.
    QCoro::Task<void> load();
    // Applies what the table's read gave.
    void applyLoaded(const std::optional<RestaurantSaleModel>& openOrder);

    void addProduct(const ProductModel& product);
    void addCustomised(const ProductModel& product, const ItemCustomization::Result& result);
    void increase(std::size_t index);
    void decrease(std::size_t index);
    // Sets the unit price of a new line from the typed text; false when the text changed nothing.
    bool setPrice(std::size_t index, const QString& text);

    void setActiveSeat(int seat);
    void addSeat();
    void setPrepMinutes(int minutes);
    void setAlertMinutes(int minutes);

    struct SendOutcome {
        std::optional<KitchenTicketModel> ticket; // the new ticket when the kitchen got the lines
        std::optional<QString> error;             // why not, for a message; the new lines stay
    };
    // Sends the new lines as one kitchen ticket. Nothing is sent without new lines or while a send runs.
    QCoro::Task<SendOutcome> send();
    // The bill was settled: the pad holds no order any more.
    void settled();

Q_SIGNALS:
    void changed();

private:
    RestaurantRepository& repository_;
    std::optional<DiningTableModel> table_;
    QString serviceType_;
    bool loading_ = true;
    std::optional<QString> error_;
    bool changed_ = false;
    bool sending_ = false;
    std::optional<QString> openOrderId_;
    std::optional<double> openOrderTotal_;
    std::vector<RestaurantOrderItemModel> sent_;
    std::vector<RestaurantOrderItemModel> new_;
    int guestCount_ = 1;
    int prepMinutes_ = 15;
    int alertMinutes_ = 0;
    std::vector<int> seats_{1};
    int activeSeat_ = 1;
};
