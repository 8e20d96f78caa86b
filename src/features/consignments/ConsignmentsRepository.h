#pragma once
#include "core/api/ApiClient.h"
#include "features/consignments/ConsignmentLine.h"
#include "features/consignments/ConsignmentListing.h"
#include "features/consignments/ConsignmentModel.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <utility>
#include <vector>

// The server's consignments: list with counts, one consignment, creation as a draft, dispatch, reconciliation
// of returned quantities and finalisation into a sale. Online only. Every call fails with ApiException: the
// client's own unchanged, and `unreadableAnswerMessage` (without a status) for an answer of the wrong shape
// (a missing "consignment" or "sale" object, a field of the wrong type). Ids go into paths encoded; an empty
// one refuses the request before it is sent.
class ConsignmentsRepository {
public:
    static const QString unreadableAnswerMessage;

    explicit ConsignmentsRepository(ApiClient& api) : api_(&api) {}

    ApiClient& api() const { return *api_; }

    // "status" goes into the query only when not empty.
    QCoro::Task<ConsignmentListing> fetchConsignments(QString status = {});
    QCoro::Task<ConsignmentModel> fetchConsignment(QString id);
    // Body: customer_id, items [{product_id, quantity, unit_price}], due_date "yyyy-MM-dd", notes (only when
    // not empty), status "draft".
    QCoro::Task<ConsignmentModel> createConsignment(QString customerId, QDate dueDate, std::vector<ConsignmentLine> lines,
                                                    QString notes);
    QCoro::Task<ConsignmentModel> dispatchConsignment(QString id);
    // One {"id", "returned_qty"} per line.
    QCoro::Task<ConsignmentModel> reconcile(QString id, std::vector<std::pair<QString, double>> returned);
    // The sale the server created (its "sale_number" among others).
    QCoro::Task<json::Object> finalize(QString id, QString paymentMethod);

private:
    ApiClient* api_;
};
