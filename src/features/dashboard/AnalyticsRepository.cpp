/*
 * Asks the server for the analytics of one date range and turns the JSON answer into a model; an
 * exception from the request passes through to the caller.
 */
#include "features/dashboard/AnalyticsRepository.h"

#include "core/api/ApiClient.h"

QCoro::Task<AnalyticsModel> AnalyticsRepository::fetchAnalytics(AnalyticsRange range, std::optional<QDate> from,
                                                                std::optional<QDate> to)
{
    ApiClient::Query query{{QStringLiteral("range"), analyticsRangeCode(range)}};
    // With one date missing neither is sent, and dates given with another range are ignored.
    if (range == AnalyticsRange::custom && from && to) {
        query.emplace_back(QStringLiteral("from"), from->toString(Qt::ISODate));
        query.emplace_back(QStringLiteral("to"), to->toString(Qt::ISODate));
    }
    const QString path = QStringLiteral("/analytics");
    const json::Object answer = co_await api_.get(path, std::move(query));
    co_return AnalyticsModel::fromJson(answer);
}
