#pragma once

#include "core/json/Json.h"
#include "core/models/MonthlyActivityPoint.h"
#include "core/models/PaymentBreakdownEntry.h"
#include "core/models/RecentContactEntry.h"
#include "core/models/RevenueTrendPoint.h"
#include "core/models/TopProductEntry.h"
#include "core/models/TransactionEntry.h"

#include <QString>

#include <vector>

// The parsed answer of the analytics endpoint: key figures of the chosen range and the lists the
// dashboards and the analytics screen draw. Figures are read from "kpis", the label from "range", the lists
// from the top level. Numbers must arrive as JSON numbers: anything else fails the whole answer.
struct AnalyticsModel {
    double todayRevenue = 0.0;
    qint64 todayOrders = 0;
    QString rangeLabel = QStringLiteral("This Month");
    double rangeRevenue = 0.0;
    qint64 rangeOrders = 0;
    double prevRangeRevenue = 0.0;
    qint64 prevRangeOrders = 0;
    double monthRevenue = 0.0;
    qint64 monthOrders = 0;
    double allTimeRevenue = 0.0;
    qint64 allTimeOrders = 0;
    double averageOrderValue = 0.0;
    double totalReceivables = 0.0;
    qint64 lowStockCount = 0;
    qint64 productCount = 0;
    qint64 customerCount = 0;
    std::vector<PaymentBreakdownEntry> paymentBreakdown;
    std::vector<RevenueTrendPoint> revenueTrend;
    std::vector<MonthlyActivityPoint> monthlyActivity;
    std::vector<QString> popularTags;
    std::vector<TransactionEntry> recentTransactions;
    std::vector<RecentContactEntry> recentCustomers;
    std::vector<TopProductEntry> topProducts;

    // Throws json::TypeError on a value of the wrong JSON type.
    static AnalyticsModel fromJson(const boost::json::value& value);

    // Growth of the range against the comparison period as a fraction (0.25 is 25 %); a first sale after
    // an empty comparison period counts as 1.
    double revenueDelta() const;
    double ordersDelta() const;

    bool operator==(const AnalyticsModel&) const = default;
};
