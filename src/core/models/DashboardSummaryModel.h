#pragma once

#include "core/models/AnalyticsModel.h"
#include "core/models/GreetingData.h"
#include "core/models/MetricsSummaryData.h"
#include "core/models/ReceivablesSummaryData.h"
#include "core/models/RecentTransactionItem.h"
#include "core/models/SalesOverviewData.h"
#include "core/models/StatusBadgesData.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// The view record of the redesigned home dashboard, built in one pass from the analytics answer.
// Only what the answer carries is shown: a figure it has no source for (weather, history series, the
// customers' trend, the split of the receivables) stays none or empty instead of being made up.
struct DashboardSummaryModel {
    using MoneyFormat = std::function<QString(double)>;

    GreetingData greeting;
    StatusBadgesData statusBadges;
    MetricsSummaryData metrics;
    SalesOverviewData salesOverview;
    ReceivablesSummaryData receivables;
    std::vector<RecentTransactionItem> recentTransactions;

    // formatMoney: the company's money text (currency symbol in front); displayName: the name to greet.
    // Reads the local clock once.
    static DashboardSummaryModel fromAnalytics(const AnalyticsModel& analytics, const MoneyFormat& formatMoney,
                                               const QString& displayName);
    // The same at a given local time.
    static DashboardSummaryModel fromAnalytics(const AnalyticsModel& analytics, const MoneyFormat& formatMoney,
                                               const QString& displayName, const QDateTime& localNow);

    // "+12.5%", "-3.0%", "+0.0%": the growth as a percentage with one decimal (halves away from zero).
    static QString changeText(double growth);

    bool operator==(const DashboardSummaryModel&) const = default;
};
