#pragma once
#include "core/api/ApiClient.h"
#include "features/service_orders/ServiceOrderDraft.h"
#include "features/service_orders/ServiceOrderListing.h"
#include "features/service_orders/ServiceOrderModel.h"

#include <QCoroTask>
#include <QString>

// The server's service orders: list with counts, one order, create or replace, status change (which may settle
// the order into a sale) and deletion. Online only: nothing is cached or queued. Every call fails with
// ApiException: the client's own unchanged, and `unreadableAnswerMessage` (without a status) for an answer of
// the wrong shape. Ids go into paths encoded; an empty one refuses the request before it is sent.
class ServiceOrdersRepository {
public:
    static const QString unreadableAnswerMessage;

    explicit ServiceOrdersRepository(ApiClient& api) : api_(&api) {}

    ApiClient& api() const { return *api_; }

    // "status" goes into the query only when not empty.
    QCoro::Task<ServiceOrderListing> fetchOrders(QString status = {});
    QCoro::Task<ServiceOrderModel> fetchOrder(QString id);
    // POST for a draft without an id, PUT to the order's path otherwise.
    QCoro::Task<ServiceOrderModel> saveOrder(ServiceOrderDraft draft);
    QCoro::Task<ServiceOrderModel> updateStatus(QString id, QString status);
    QCoro::Task<void> deleteOrder(QString id);

private:
    ApiClient* api_;
};
