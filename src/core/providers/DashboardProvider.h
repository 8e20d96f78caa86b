#pragma once
#include "core/models/SalesOverviewData.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class ApiClient;

// The holder of the home sales chart and of the sales figures that come with it, shared below the
// application root for the whole run. Seeded with the series the dashboard summary derives from the
// analytics answer, then replaced by each accepted answer of the dashboard sales-chart endpoint. The texts
// it keeps are shown as the server sends them. Emits changed() after every change.
class DashboardProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* initialPeriod = "last_7_days";
    static constexpr const char* salesChartPath = "/api/v1/dashboard/sales-chart";

    explicit DashboardProvider(ApiClient& api, QObject* parent = nullptr);

    ApiClient& api() const { return api_; }

    const QString& period() const { return period_; }
    const std::optional<QString>& startDate() const { return startDate_; }
    const std::optional<QString>& endDate() const { return endDate_; }
    const std::optional<SalesOverviewData>& salesOverview() const { return salesOverview_; }
    // Set by each fetch at its start and cleared at its end (two fetches in flight: cleared by the first to end).
    bool isLoading() const { return loading_; }

    const QString& formattedTotalSales() const { return formattedTotalSales_; }
    const QString& formattedTotalOrders() const { return formattedTotalOrders_; }
    const QString& salesTrend() const { return salesTrend_; }
    bool isSalesPositive() const { return salesPositive_; }
    const QString& ordersTrend() const { return ordersTrend_; }
    bool isOrdersPositive() const { return ordersPositive_; }
    const std::vector<double>& salesSparkline() const { return salesSparkline_; }
    const std::vector<double>& ordersSparkline() const { return ordersSparkline_; }
    qint64 totalCustomers() const { return totalCustomers_; }
    const QString& formattedTotalCustomers() const { return formattedTotalCustomers_; }
    // Empty until an answer carries "customer_trend": there is nothing to compare the count with before.
    const QString& customerTrend() const { return customerTrend_; }
    qint64 lowStockItems() const { return lowStockItems_; }
    const QString& formattedLowStockItems() const { return formattedLowStockItems_; }

    // True once the figures came from the server or a series was set.
    bool isLoaded() const { return !formattedTotalSales_.isEmpty() || salesOverview_.has_value(); }

    // GET "/api/v1/dashboard/sales-chart" on the server root with "period", "store_id" (when given) and, for
    // the period "custom", the start and end dates under both spellings ("startDate"/"start_date",
    // "endDate"/"end_date"); dates not given fall back to the last ones remembered. Never fails: a failed
    // or unreadable answer keeps what was there (what was already taken of it stays).
    QCoro::Task<void> fetchSalesOverview(QString period, std::optional<int> storeId,
                                         std::optional<QString> startDate = std::nullopt,
                                         std::optional<QString> endDate = std::nullopt);
    void setSalesOverview(SalesOverviewData data);

Q_SIGNALS:
    void changed();

private:
    void apply(const QString& period, const json::Object& answer);

    ApiClient& api_;
    QString period_ = QString::fromLatin1(initialPeriod);
    std::optional<QString> startDate_;
    std::optional<QString> endDate_;
    std::optional<SalesOverviewData> salesOverview_;
    bool loading_ = false;
    QString formattedTotalSales_;
    QString formattedTotalOrders_;
    QString salesTrend_;
    bool salesPositive_ = true;
    QString ordersTrend_;
    bool ordersPositive_ = true;
    std::vector<double> salesSparkline_;
    std::vector<double> ordersSparkline_;
    qint64 totalCustomers_ = 0;
    QString formattedTotalCustomers_;
    QString customerTrend_;
    qint64 lowStockItems_ = 0;
    QString formattedLowStockItems_;
};
