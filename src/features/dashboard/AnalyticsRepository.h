#pragma once
// The analytics figures of the home dashboards and the analytics screen, for one date range.

#include "core/models/AnalyticsModel.h"
#include "core/models/AnalyticsRange.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class ApiClient;

class AnalyticsRepository {
public:
    explicit AnalyticsRepository(ApiClient& api) : api_(api) {}

    // GET "/analytics" with "range" = the range's code and, for a custom range with both dates, "from" and
    // "to" as "YYYY-MM-DD". Fails with ApiException.
    QCoro::Task<AnalyticsModel> fetchAnalytics(AnalyticsRange range, std::optional<QDate> from = std::nullopt,
                                               std::optional<QDate> to = std::nullopt);

private:
    ApiClient& api_;
};
