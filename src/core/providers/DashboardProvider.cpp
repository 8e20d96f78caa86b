/*
 * Fetches the sales overview for a period and keeps the figures, trends and sparklines that the
 * dashboard shows. fetchSalesOverview() records the request, announces the loading state, waits
 * for the server and passes the answer to apply(), which replaces the stored values. changed() is
 * emitted once before the request and once after it. Errors are logged and not passed on, so after
 * a failed request the earlier figures stay on show.
 */
#include "core/providers/DashboardProvider.h"

#include "core/api/ApiClient.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

// "Any value, taken as its text": missing or null gives "".
QString anyText(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, json::Keys(key));
    if (!v)
        return {};
    if (const std::optional<QString> text = json::textOf(*v))
        return *text;
    // A value for which textOf() gives nothing is shown as its JSON text.
    return QString::fromStdString(json::write(*v));
}

bool isJsonTrue(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, json::Keys(key));
    return v && v->is_bool() && v->get_bool();
}

// A list of numbers, each as a double; none when the key holds no list. Other elements fail the read.
std::optional<std::vector<double>> numberList(const json::Object& o, std::string_view key)
{
    const json::Value* v = json::find(o, json::Keys(key));
    if (!v || !v->is_array())
        return std::nullopt;
    std::vector<double> out;
    for (const json::Value& e : v->get_array()) {
        // One element that is not a number fails the whole list; skipping it would shift the later
        // points of the line.
        if (!e.is_number())
            throw json::TypeError(std::string(key) + " holds a value that is not a number");
        out.push_back(e.to_number<double>());
    }
    return out;
}

} // namespace

DashboardProvider::DashboardProvider(ApiClient& api, QObject* parent) : QObject(parent), api_(api) {}

void DashboardProvider::setSalesOverview(SalesOverviewData data)
{
    // The period is copied before the next line moves the data away.
    period_ = data.period;
    salesOverview_ = std::move(data);
    Q_EMIT changed();
}

// The arguments are taken by value because the coroutine outlives the call: references could
// dangle once it is suspended.
QCoro::Task<void> DashboardProvider::fetchSalesOverview(QString period, std::optional<int> storeId,
                                                        std::optional<QString> startDate,
                                                        std::optional<QString> endDate)
{
    // The provider may be destroyed while the request is under way. This guard lives in the
    // coroutine and is tested after the wait, before a member is touched again.
    QPointer<DashboardProvider> self(this);
    period_ = period;
    // Dates that are not empty are remembered whatever the period, but sent only for "custom". A
    // custom fetch from "2025-03-01" followed by one without a start date sends "2025-03-01"
    // again; an empty text does not clear it.
    if (startDate && !startDate->isEmpty())
        startDate_ = startDate;
    if (endDate && !endDate->isEmpty())
        endDate_ = endDate;
    QString start;
    QString end;
    if (period == u"custom") {
        start = startDate && !startDate->isEmpty() ? *startDate : startDate_.value_or(QString());
        end = endDate && !endDate->isEmpty() ? *endDate : endDate_.value_or(QString());
    }
    loading_ = true;
    Q_EMIT changed();

    ApiClient::Query query{{QStringLiteral("period"), period}};
    if (storeId)
        query.emplace_back(QStringLiteral("store_id"), QString::number(*storeId));
    if (!start.isEmpty()) {
        // Each date goes out under both spellings of its key.
        query.emplace_back(QStringLiteral("startDate"), start);
        query.emplace_back(QStringLiteral("start_date"), start);
    }
    if (!end.isEmpty()) {
        query.emplace_back(QStringLiteral("endDate"), end);
        query.emplace_back(QStringLiteral("end_date"), end);
    }
    // Stays empty when the request throws, which skips apply() but still ends the loading state
    // below.
    std::optional<json::Object> answer;
    try {
        const QString path = QString::fromLatin1(salesChartPath);
        answer = co_await api_.getAbsolute(path, std::move(query));
    } catch (const std::exception& error) {
        qDebug().noquote() << "DashboardProvider.fetchSalesOverview error:" << error.what();
    }
    if (!self)
        co_return;
    if (answer) {
        // A separate try, so that an answer of the wrong shape is logged too and loading_ is still
        // reset.
        try {
            apply(period, *answer);
        } catch (const std::exception& error) {
            qDebug().noquote() << "DashboardProvider.fetchSalesOverview error:" << error.what();
        }
    }
    loading_ = false;
    Q_EMIT changed();
}

void DashboardProvider::apply(const QString& period, const json::Object& answer)
{
    const json::Value* series = json::find(answer, "series");
    // An answer with neither a true "success" nor a series changes nothing; a series alone is
    // enough.
    if (!isJsonTrue(answer, "success") && !series)
        return;

    SalesOverviewData data;
    data.period = period;
    if (series) {
        if (!series->is_array())
            throw json::TypeError("series is not a list");
        for (const json::Value& v : series->get_array()) {
            // Elements that are not objects are passed over, whereas a series that is not a list
            // fails the read.
            if (v.is_object())
                data.points.push_back(SalesOverviewPoint::fromJson(v));
        }
    }
    // Copied and not moved, because the sparklines below may still be built from data.points.
    salesOverview_ = data;

    // These two reads only check the types. A bad total throws here, before the texts below are
    // replaced but after the new series is stored.
    json::strictDouble(answer, "total_sales");
    json::strictDouble(answer, "total_orders");
    formattedTotalSales_ = anyText(answer, "formatted_total_sales");
    formattedTotalOrders_ = anyText(answer, "formatted_total_orders");
    salesTrend_ = anyText(answer, "sales_trend");
    salesPositive_ = isJsonTrue(answer, "is_sales_positive");
    ordersTrend_ = anyText(answer, "orders_trend");
    ordersPositive_ = isJsonTrue(answer, "is_orders_positive");

    // Unlike the sales and orders texts, which become empty when missing, the customer and stock
    // figures keep their last values when the answer leaves them out. A count of 1250 without a
    // formatted text is shown as "1250".
    if (const std::optional<qint64> customers = json::strictOptWhole(answer, "total_customers")) {
        totalCustomers_ = *customers;
        formattedTotalCustomers_ = json::find(answer, "formatted_total_customers")
                                       ? anyText(answer, "formatted_total_customers")
                                       : QString::number(*customers);
    }
    if (json::find(answer, "customer_trend"))
        customerTrend_ = anyText(answer, "customer_trend");
    if (const std::optional<qint64> low = json::strictOptWhole(answer, "low_stock_items")) {
        lowStockItems_ = *low;
        formattedLowStockItems_ = json::find(answer, "formatted_low_stock_items")
                                      ? anyText(answer, "formatted_low_stock_items")
                                      : QString::number(*low);
    }

    // A list from the server wins, even an empty one. Otherwise the line is drawn from the amounts
    // of the series, and with no points either the old line stays.
    if (std::optional<std::vector<double>> sales = numberList(answer, "sales_sparkline")) {
        salesSparkline_ = std::move(*sales);
    } else if (!data.points.empty()) {
        salesSparkline_.clear();
        for (const SalesOverviewPoint& p : data.points)
            salesSparkline_.push_back(p.amount);
    }
    if (std::optional<std::vector<double>> orders = numberList(answer, "orders_sparkline")) {
        ordersSparkline_ = std::move(*orders);
    } else if (!data.points.empty()) {
        ordersSparkline_.clear();
        // A point without an order count adds 0, so counts of 3, none and 5 give 3, 0, 5 and the
        // line keeps one value for each point.
        for (const SalesOverviewPoint& p : data.points)
            ordersSparkline_.push_back(double(p.orders.value_or(0)));
    }
}
