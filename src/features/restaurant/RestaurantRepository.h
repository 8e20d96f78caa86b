/*
 * Declares the awaitable calls that read and change dining floors, tables, kitchen tickets and
 * sales through an ApiClient it does not own. A caller fills a request struct, which can turn
 * itself into JSON, and awaits a model or a small struct bundling the parts of one answer. The
 * instance methods take their arguments by value, so a caller's strings may go away while a call
 * is still waiting.
 */
#pragma once
#include "core/models/DiningFloorModel.h"
#include "core/models/KdsAlertSettings.h"
#include "core/models/KitchenTicketModel.h"
#include "core/models/RestaurantSaleModel.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>

#include <optional>
#include <vector>

class ApiClient;

// The restaurant's server calls. It keeps nothing (no cache, no queue, no retry): every failure reaches the
// caller, an ApiException from the client, or a json::TypeError when an answer has the wrong shape.
class RestaurantRepository {
public:
    // openOrder is empty when the table has no order, so test it before reading the sale.
    struct TableWithOrder {
        std::optional<RestaurantSaleModel> openOrder;
        DiningTableModel table;
    };
    struct KotBoard {
        KdsAlertSettings alertSettings;
        std::vector<KitchenTicketModel> completedTickets;
        QHash<QString, int> counts;
        std::vector<KitchenTicketModel> tickets;
    };
    struct SentToKitchen {
        KitchenTicketModel kot;
        RestaurantSaleModel sale;
    };
    // The defaults describe a dine-in order with no table, no existing sale and zero guests and
    // minutes; a caller sets what differs.
    struct SendToKitchenRequest {
        QString serviceType = QStringLiteral("dine_in");
        std::optional<QString> tableId;
        std::optional<QString> saleId;
        int guestCount = 0;
        QString notes;
        int prepMinutes = 0;
        int intimationMinutes = 0;
        std::vector<RestaurantOrderItemModel> items;

        json::Object toJson() const;
    };
    struct SettleRequest {
        QString saleId;
        std::optional<QString> paymentMethod;
        // Unset is distinct from 0.0: the first says no cash amount was given, the second that it
        // was zero.
        std::optional<double> cashTendered;
        bool isSplitPayment = false;
        std::optional<json::Array> splitPayments; // rows in the payment row wire form
        std::optional<QString> dueDate;           // "YYYY-MM-DD"
        std::optional<QString> customerId;

        json::Object toJson() const;
    };

    explicit RestaurantRepository(ApiClient& api);

    QCoro::Task<std::vector<DiningFloorModel>> fetchFloors();
    QCoro::Task<DiningFloorModel> saveFloor(QString name);
    QCoro::Task<void> deleteFloor(QString floorId);
    QCoro::Task<TableWithOrder> fetchTable(QString tableId);
    QCoro::Task<DiningTableModel> saveTable(QString tableNumber, std::optional<QString> diningFloorId,
                                            int seatingCapacity, std::optional<QString> status,
                                            std::optional<QString> id);
    QCoro::Task<void> deleteTable(QString tableId);
    QCoro::Task<KotBoard> fetchKot();
    QCoro::Task<KitchenTicketModel> updateKotStatus(QString ticketId, QString status);
    QCoro::Task<void> dismissKotAlarm(QString ticketId);
    QCoro::Task<SentToKitchen> sendToKitchen(SendToKitchenRequest request);
    QCoro::Task<RestaurantSaleModel> settle(SettleRequest request);

    // The board of a "/restaurant/kot" answer (strict).
    static KotBoard readKotBoard(const json::Object& answer);

private:
    // Weak pointer: it turns null when the client is destroyed, so a repository that outlives its
    // client is not left with a dangling address.
    QPointer<ApiClient> api_;
};
