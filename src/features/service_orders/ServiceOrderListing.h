#pragma once
#include "features/service_orders/ServiceOrderModel.h"

#include <QHash>
#include <QString>

#include <vector>

// One answer of the order list: the counts per status code (and "all") and the orders, in the server's order.
struct ServiceOrderListing {
    QHash<QString, qint64> counts;
    std::vector<ServiceOrderModel> orders;

    qint64 count(const QString& code) const { return counts.value(code, 0); }
};
