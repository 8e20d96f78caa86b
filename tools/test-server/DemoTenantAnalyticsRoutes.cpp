/*
 * Answers the two JSON requests behind a home dashboard: one for a set of figures over a named
 * range, one for a charted period. Both handlers reload the sales through the same helper on each
 * request, so every sale already carries its day in the tenant's zone before any range is applied.
 * A range or chart point is then a span of whole days, and nearly all the revenue and order totals
 * come from adding up the sales inside such a span. Product and customer counts are read straight
 * from the tenant, whatever store or range was asked for.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include "core/models/DashboardSummaryModel.h"
#include "core/models/SaleModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/dashboard/DashboardFigures.h"

#include <QLocale>
#include <QMap>
#include <QTimeZone>

#include <algorithm>

// The home figures of the demo tenant, computed from its sale history (cancelled sales left out).
//
// Days are calendar days of the tenant's time zone (the company's "timezone"; UTC when unknown), whole days,
// both ends included. With t = today in that zone, "/analytics?range=" reads:
//   today = t..t              yesterday = t-1..t-1
//   last7 = t-6..t            last30 = t-29..t
//   month = the 1st..t        last_month = the whole previous calendar month
//   year = 1 January..t       all = every sale (no comparison period)
//   custom = from..to (both "YYYY-MM-DD"; without both dates, the current month)
// The comparison period ("prev_range_...") is the same number of days just before the range. An unknown code
// reads as month. The request's "X-Store-Id", when given, keeps the sales of that store.
//
// "/api/v1/dashboard/sales-chart?period=" reads:
//   last_7_days = 7 daily points t-6..t      this_month = daily points the 1st..t
//   quarter = 13 weekly points ending at t   all_time = monthly points from the first sale's month to t's
//   custom = daily points startDate..endDate (start_date/end_date accepted too; weekly beyond 62 days)
// with "store_id" keeping one store's sales; the trends compare with the same span just before.

namespace testserver {

namespace {

// A sale with its creation time moved into the tenant's zone. The day decides which ranges hold
// the sale, while the full local time orders the list and supplies the printed time.
struct DaySale {
    SaleModel sale;
    QDate day;
    QDateTime local;
};

// A run of calendar days with both ends included. An invalid date at either end lifts the limit on
// that side, so two invalid dates cover every sale.
struct Span {
    QDate start; // invalid: open
    QDate end;
    bool contains(const QDate& day) const
    {
        return (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
    }
    // The +1 counts both ends: 1 March to 10 March is 9 days apart but 10 days long. It means
    // something only when both dates are valid.
    qint64 days() const { return start.daysTo(end) + 1; }
    // Gives the equally long span that ends the day before this one starts. For 1 to 10 March 2023
    // that is 19 to 28 February, not 1 to 10 February. With an invalid start the result is open
    // again and would match everything, so callers skip it for open ranges.
    Span before() const { return {start.addDays(-days()), start.addDays(-1)}; }
};

struct Totals {
    double revenue = 0;
    qint64 orders = 0;
};

// Adds up the sales whose tenant day lies in the span, scanning the whole list each time, so the
// list's order doesn't matter here. No matching sale gives zero revenue and zero orders.
Totals totalsIn(const std::vector<DaySale>& sales, const Span& span)
{
    Totals t;
    for (const DaySale& s : sales) {
        if (span.contains(s.day)) {
            t.revenue += s.sale.total;
            ++t.orders;
        }
    }
    t.revenue = money(t.revenue);
    return t;
}

// Products at or below their minimum stock (5 when they name none).
qint64 lowStockCount(const json::Array& products)
{
    qint64 low = 0;
    for (const json::Value& v : products) {
        const json::Object& p = v.as_object();
        // A product without a stock figure is skipped rather than counted as zero. With no minimum
        // named, a stock of 5 counts as low and 6 does not.
        const std::optional<double> stock = json::readOptDouble(p, {"current_stock", "stock_quantity"});
        if (stock && *stock <= json::readDouble(p, {"minimum_stock", "reorder_level"}, 5))
            ++low;
    }
    return low;
}

// Turns a payment method code into display text. Codes outside the table get spaces for
// underscores and a capital first letter, so "gift_card" becomes "Gift card". An empty code stays
// empty, which is why the length is checked before the first character is touched.
QString methodLabel(const QString& method)
{
    static const QMap<QString, QString> labels{{QStringLiteral("cash"), QStringLiteral("Cash")},
                                               {QStringLiteral("card"), QStringLiteral("Card")},
                                               {QStringLiteral("upi"), QStringLiteral("UPI")},
                                               {QStringLiteral("bank_transfer"), QStringLiteral("Bank Transfer")},
                                               {QStringLiteral("wallet"), QStringLiteral("Store Wallet")}};
    if (labels.contains(method))
        return labels.value(method);
    QString text = method;
    text.replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// Registers both handlers. They run after this method has returned, so they hold copies of the
// local helpers and the locale, while the captured tenant pointer must stay valid for as long as
// the routes can be called.
void DemoTenant::installAnalyticsRoutes(MerkaTestServer& server)
{
    const QLocale english(QLocale::English);
    // The sales with their tenant day, newest first; one store's when a store is named.
    auto salesOf = [this](std::optional<qint64> store) {
        const QTimeZone zone(json::readString(company_, "timezone").toUtf8());
        // An id Qt doesn't know yields an invalid zone, so UTC steps in. The zone is read on each
        // call, so a changed company setting applies from the next request.
        const QTimeZone tz = zone.isValid() ? zone : QTimeZone::utc();
        std::vector<DaySale> out;
        for (const json::Value& v : listedSales()) {
            const json::Object* o = v.if_object();
            if (!o)
                continue;
            const std::optional<qint64> saleStore = json::readOptInt(*o, "store_id");
            // Only a sale that names a different store is dropped; one without a store_id is kept
            // for whichever store is asked for.
            if (store && saleStore && *saleStore != *store)
                continue;
            SaleModel sale = SaleModel::fromJson(v);
            // A sale without a creation time can't be placed on a day, so it is left out along
            // with the cancelled ones.
            if (sale.isCancelled() || !sale.createdAt)
                continue;
            // Must be worked out before the sale is moved into the list, because it reads the
            // sale's own time. In a zone five hours behind UTC, 02:30 UTC on 2 March becomes 21:30
            // on 1 March, and the sale counts for 1 March.
            const QDateTime local = sale.createdAt->toTimeZone(tz);
            out.push_back({std::move(sale), local.date(), local});
        }
        // Newest first is what lets the analytics handler take its recent transactions and
        // customers from the front of the list. Sales with the same time may come out in any
        // order.
        std::sort(out.begin(), out.end(), [](const DaySale& a, const DaySale& b) { return a.local > b.local; });
        return out;
    };
    // Uses the same zone and UTC fallback as the sales above. If the two differed, a sale made
    // just now could fall on a day other than today.
    auto today = [this] {
        const QTimeZone zone(json::readString(company_, "timezone").toUtf8());
        return QDateTime::currentDateTimeUtc().toTimeZone(zone.isValid() ? zone : QTimeZone::utc()).date();
    };

    server.posRoute("GET", QStringLiteral("/analytics"), [this, salesOf, today, english](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        bool storeGiven = false;
        // The conversion sets the flag only when the header holds a whole number. A missing or
        // non-numeric header leaves it false and the figures cover all stores.
        const qint64 storeId = QString::fromLatin1(request.header("X-Store-Id")).toLongLong(&storeGiven);
        const std::vector<DaySale> sales = salesOf(storeGiven ? std::optional<qint64>(storeId) : std::nullopt);
        const QDate t = today();
        const QString code = request.queryValue(QStringLiteral("range"));

        // The month is the starting value, so a code that matches none of the branches below keeps
        // this span, label and code.
        Span span{QDate(t.year(), t.month(), 1), t};
        QString label = QStringLiteral("This Month");
        QString shownCode = QStringLiteral("month");
        bool open = false;
        if (code == u"today") {
            span = {t, t};
            label = QStringLiteral("Today");
        } else if (code == u"yesterday") {
            span = {t.addDays(-1), t.addDays(-1)};
            label = QStringLiteral("Yesterday");
        } else if (code == u"last7") {
            span = {t.addDays(-6), t};
            label = QStringLiteral("Last 7 Days");
        } else if (code == u"last30") {
            span = {t.addDays(-29), t};
            label = QStringLiteral("Last 30 Days");
        } else if (code == u"last_month") {
            const QDate first = QDate(t.year(), t.month(), 1).addMonths(-1);
            // Starting from the 1st, the last day is the month's length minus one further on: 1
            // February plus 27 days is 28 February in a common year.
            span = {first, first.addDays(first.daysInMonth() - 1)};
            label = QStringLiteral("Last Month");
        } else if (code == u"year") {
            span = {QDate(t.year(), 1, 1), t};
            label = QStringLiteral("This Year");
        } else if (code == u"all") {
            span = {QDate(), QDate()};
            // Remembers that the span has no dates, so that the comparison totals and the from/to
            // fields are left out further down.
            open = true;
            label = QStringLiteral("All Time");
        } else if (code == u"custom") {
            const QDate from = QDate::fromString(request.queryValue(QStringLiteral("from")), Qt::ISODate);
            const QDate to = QDate::fromString(request.queryValue(QStringLiteral("to")), Qt::ISODate);
            label = QStringLiteral("Custom Range");
            // Missing, malformed or reversed dates keep the month span set above, while the label
            // stays "Custom Range" and the code sent back is still "custom".
            if (from.isValid() && to.isValid() && from <= to) {
                span = {from, to};
                label = DashboardFigures::dateRangeLabel(from, to);
            }
        }
        if (code == u"today" || code == u"yesterday" || code == u"last7" || code == u"last30" || code == u"last_month" ||
            code == u"year" || code == u"all" || code == u"custom")
            shownCode = code;

        const Totals range = totalsIn(sales, span);
        // An open span has no days before it. Without this test, its preceding span would be open
        // as well and repeat the all-time totals.
        const Totals previous = open ? Totals{} : totalsIn(sales, span.before());
        // Today, month and all-time figures ignore the requested range, but they still follow the
        // store filter because they use the same sales list.
        const Totals todays = totalsIn(sales, {t, t});
        const Totals month = totalsIn(sales, {QDate(t.year(), t.month(), 1), t});
        const Totals all = totalsIn(sales, {QDate(), QDate()});
        // Adds up what is owed on every sale in the list, not just on those in the range.
        double receivables = 0;
        for (const DaySale& s : sales)
            receivables += s.sale.dueAmount;
        const qint64 lowStock = lowStockCount(products_);

        // Payment methods, categories, products and customers of the range.
        struct Bucket {
            qint64 count = 0;
            double total = 0;
        };
        // Each map gathers totals by name, and the list beside it records names in order of first
        // appearance. QMap iterates by key, so the lists are what carry the ranking later on.
        QMap<QString, Bucket> methods;
        QStringList methodOrder;
        QMap<QString, int> tags;
        QStringList tagOrder;
        QMap<QString, std::pair<double, double>> products;
        QStringList productOrder;
        json::Array transactions;
        json::Array customers;
        QMap<QString, std::pair<int, double>> customerTotals;
        QStringList customerOrder;
        for (const DaySale& s : sales) {
            if (!span.contains(s.day))
                continue;
            // Grouping goes by the label rather than the raw code, so "cash" and "Cash" land in
            // the same bucket.
            const QString method = methodLabel(s.sale.paymentMethod);
            if (!methods.contains(method))
                methodOrder << method;
            methods[method].count += 1;
            methods[method].total += s.sale.total;
            for (const json::Object& item : s.sale.items) {
                const QString category = json::readString(item, {"category_name", "category"});
                if (!category.isEmpty()) {
                    if (!tags.contains(category))
                        tagOrder << category;
                    // Counts item lines, not units: one line with a quantity of 4 adds 1 to its
                    // category.
                    tags[category] += 1;
                }
                const QString name = json::readString(item, {"product_name", "name"});
                if (!products.contains(name))
                    productOrder << name;
                // An item that gives no quantity counts as one unit. Products are matched by name,
                // so lines sharing a name are added together.
                products[name].first += json::readDouble(item, {"quantity", "qty"}, 1);
                products[name].second += json::readDouble(item, "total");
            }
            // The sales arrive newest first, so the first six inside the range are the six latest.
            if (transactions.size() < 6) {
                // Any amount due makes the sale pending; the label then tells whether something
                // was paid. With 20 due, 30 paid gives "Partial" and 0 paid gives "Unpaid".
                const bool owing = s.sale.dueAmount > 0;
                transactions.push_back(json::Object{
                    {"id", json::str(s.sale.id)},
                    {"reference", json::str(s.sale.saleNumber)},
                    {"customer", json::str(s.sale.customerName.value_or(QString()))},
                    {"date", json::str(english.toString(s.local, QStringLiteral("MMM d, h:mm AP")))},
                    {"status_label", owing ? (s.sale.paidAmount > 0 ? "Partial" : "Unpaid") : "Paid"},
                    {"status_key", owing ? "pending" : "paid"},
                    {"amount", money(s.sale.total)},
                });
            }
            // Sales with a blank customer name add nothing to the customer figures, though they
            // still count in the other groups.
            const QString customer = s.sale.customerName.value_or(QString()).trimmed();
            if (!customer.isEmpty()) {
                if (!customerTotals.contains(customer))
                    customerOrder << customer;
                customerTotals[customer].first += 1;
                customerTotals[customer].second += s.sale.total;
                // A count of 1 marks the customer's latest sale in the range, so each name is
                // listed once, with that date. The list stops at five, but the totals keep growing
                // for everyone. The id is just the position in this order, starting at 1.
                if (customerTotals[customer].first == 1 && customers.size() < 5)
                    customers.push_back(json::Object{{"id", json::str(QString::number(customerOrder.size()))},
                                                     {"name", json::str(customer)},
                                                     {"detail", ""},
                                                     {"time", json::str(english.toString(s.local, QStringLiteral("MMM d")))}});
            }
        }
        // The detail text has to wait until the loop above is done, since a customer's older sales
        // are still being added after the entry is created. Entries find their totals again by
        // name, giving for example "3 orders" followed by the formatted sum.
        for (json::Value& v : customers) {
            json::Object& c = v.as_object();
            const auto& [count, total] = customerTotals.value(json::readString(c, "name"));
            c["detail"] = json::str(QStringLiteral("%1 %2 · %3")
                                        .arg(count)
                                        .arg(count == 1 ? QStringLiteral("order") : QStringLiteral("orders"),
                                             CurrencyFormatter(QStringLiteral("$")).format(total)));
        }
        // Largest total first; methods with equal totals may come out in either order.
        std::sort(methodOrder.begin(), methodOrder.end(),
                  [&](const QString& a, const QString& b) { return methods.value(a).total > methods.value(b).total; });
        json::Array breakdown;
        for (const QString& m : methodOrder)
            breakdown.push_back(json::Object{{"method", json::str(m)}, {"count", methods.value(m).count},
                                             {"total", money(methods.value(m).total)}});
        // The stable sort keeps equal counts in order of first appearance, so the category seen in
        // the more recent sale stays ahead. The six highest are sent.
        std::stable_sort(tagOrder.begin(), tagOrder.end(), [&](const QString& a, const QString& b) { return tags.value(a) > tags.value(b); });
        json::Array popular;
        for (const QString& tag : tagOrder.mid(0, 6))
            popular.push_back(json::str(tag));
        // Ranks by revenue, not by units sold, with ties again left in order of first appearance.
        std::stable_sort(productOrder.begin(), productOrder.end(), [&](const QString& a, const QString& b) {
            return products.value(a).second > products.value(b).second;
        });
        json::Array top;
        for (const QString& name : productOrder.mid(0, 5))
            top.push_back(json::Object{{"name", json::str(name)}, {"units_sold", products.value(name).first},
                                       {"revenue", money(products.value(name).second)}});

        // Seven days up to the range's last day (today for open ranges).
        const QDate trendEnd = span.end.isValid() ? span.end : t;
        json::Array trend;
        // Runs from six days back to the last day, oldest first. The totals come from the full
        // sales list, so a range of "today" still shows seven days; "yesterday" covers t-7 to t-1.
        // Days without sales appear with zero.
        for (int i = 6; i >= 0; --i) {
            const QDate day = trendEnd.addDays(-i);
            trend.push_back(json::Object{{"date", json::str(day.toString(Qt::ISODate))},
                                         {"day", json::str(english.toString(day, QStringLiteral("ddd")))},
                                         {"revenue", totalsIn(sales, {day, day}).revenue}});
        }
        // Twelve months up to the range's last month: completed (settled) and pending (still owing) orders.
        json::Array monthly;
        // Stepping back from the 1st avoids short months: going back one month from 31 March would
        // be cut to the end of February. With a trend ending on 15 March, the months run from
        // April of the year before to March, each counted whole.
        const QDate lastMonth(trendEnd.year(), trendEnd.month(), 1);
        for (int i = 11; i >= 0; --i) {
            const QDate first = lastMonth.addMonths(-i);
            const Span m{first, first.addDays(first.daysInMonth() - 1)};
            qint64 completed = 0;
            qint64 pending = 0;
            for (const DaySale& s : sales) {
                if (m.contains(s.day))
                    ++(s.sale.dueAmount > 0 ? pending : completed);
            }
            monthly.push_back(json::Object{{"month", json::str(english.toString(first, QStringLiteral("MMM")))},
                                           {"year", first.year()},
                                           {"completed", completed},
                                           {"pending", pending}});
        }

        json::Object rangeObject{{"code", json::str(shownCode)}, {"label", json::str(label)}};
        // An open range has no dates to print, so "from" and "to" are absent rather than empty.
        if (!open) {
            rangeObject["from"] = json::str(span.start.toString(Qt::ISODate));
            rangeObject["to"] = json::str(span.end.toString(Qt::ISODate));
        }
        return ServerReply::json(json::Object{
            {"kpis", json::Object{{"today_revenue", todays.revenue},
                                  {"today_orders", todays.orders},
                                  {"range_revenue", range.revenue},
                                  {"range_orders", range.orders},
                                  {"prev_range_revenue", previous.revenue},
                                  {"prev_range_orders", previous.orders},
                                  {"month_revenue", month.revenue},
                                  {"month_orders", month.orders},
                                  {"all_time_revenue", all.revenue},
                                  {"all_time_orders", all.orders},
                                  {"average_order_value", range.orders ? money(range.revenue / double(range.orders)) : 0.0},
                                  {"total_receivables", money(receivables)},
                                  {"low_stock_count", lowStock},
                                  {"product_count", qint64(products_.size())},
                                  {"customer_count", qint64(customers_.size())}}},
            {"range", std::move(rangeObject)},
            {"payment_breakdown", std::move(breakdown)},
            {"revenue_trend", std::move(trend)},
            {"monthly_activity", std::move(monthly)},
            {"popular_tags", std::move(popular)},
            {"recent_transactions", std::move(transactions)},
            {"recent_customers", std::move(customers)},
            {"top_products", std::move(top)},
        });
    });

    server.route("GET", QStringLiteral("/api/v1/dashboard/sales-chart"), [this, salesOf, today, english](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        bool storeGiven = false;
        // Here the store comes from the query, not from a header. Text that isn't a whole number
        // again means all stores.
        const qint64 storeId = request.queryValue(QStringLiteral("store_id")).toLongLong(&storeGiven);
        const std::vector<DaySale> sales = salesOf(storeGiven ? std::optional<qint64>(storeId) : std::nullopt);
        const QDate t = today();
        const QString period = request.queryValue(QStringLiteral("period"));
        // Tries the second name whenever the first gives no valid date, so a malformed value is
        // treated like a missing one. If both fail, the date returned is invalid and the caller
        // must check it.
        auto dateParam = [&request](const char* a, const char* b) {
            QDate d = QDate::fromString(request.queryValue(QLatin1String(a)), Qt::ISODate);
            return d.isValid() ? d : QDate::fromString(request.queryValue(QLatin1String(b)), Qt::ISODate);
        };

        // One point of the chart: the days it sums, its axis label and a longer description. The
        // branches below fill the list oldest first, and the comparison at the end relies on that
        // order.
        struct Bin {
            Span span;
            QString label;
            QString day;
        };
        std::vector<Bin> bins;
        bool compare = true;
        auto daily = [&](const QDate& from, const QDate& to, const char* labelFormat) {
            for (QDate d = from; d <= to; d = d.addDays(1))
                bins.push_back(Bin{Span{d, d}, english.toString(d, QString::fromLatin1(labelFormat)),
                                english.toString(d, QStringLiteral("ddd, MMM d"))});
        };
        // Walks back from the last day in steps of seven, so the newest weeks are full and any
        // short one is the oldest. Each bin goes in at the front to keep the list in date order.
        auto weekly = [&](const QDate& from, const QDate& to) {
            for (QDate end = to; end >= from; end = end.addDays(-7)) {
                // Stops the oldest week from reaching back past the start of the period.
                const QDate start = std::max(from, end.addDays(-6));
                bins.insert(bins.begin(), Bin{Span{start, end}, english.toString(start, QStringLiteral("MMM d")),
                                              QStringLiteral("Week of ") + english.toString(start, QStringLiteral("MMM d"))});
            }
        };
        if (period == u"last_7_days") {
            daily(t.addDays(-6), t, "ddd");
        } else if (period == u"this_month") {
            daily(QDate(t.year(), t.month(), 1), t, "MMM d");
        } else if (period == u"quarter") {
            // Day t-90 to t is 91 days, which splits into exactly 13 full weeks.
            weekly(t.addDays(-90), t);
        } else if (period == u"all_time") {
            // The series already starts at the first sale's month, so there is no earlier span to
            // compare with.
            compare = false;
            // Starting from the current month means a tenant without sales still gets one point.
            QDate first(t.year(), t.month(), 1);
            for (const DaySale& s : sales)
                first = std::min(first, QDate(s.day.year(), s.day.month(), 1));
            // The last bin is cut off at today. Labels show the month alone and so repeat from
            // year to year; the longer text carries the year.
            for (QDate m = first; m <= t; m = m.addMonths(1))
                bins.push_back(Bin{Span{m, std::min(t, m.addDays(m.daysInMonth() - 1))}, english.toString(m, QStringLiteral("MMM")),
                                english.toString(m, QStringLiteral("MMMM yyyy"))});
        } else if (period == u"custom") {
            const QDate from = dateParam("startDate", "start_date");
            const QDate to = dateParam("endDate", "end_date");
            if (!from.isValid() || !to.isValid() || from > to)
                return ServerReply::json(json::Object{{"success", false}, {"message", "Choose a start and an end date."}}, 422);
            // The difference leaves out one end: 62 apart still gives 63 daily points. At 63
            // apart, the 64 days become nine full weeks plus a one-day bin at the start.
            if (from.daysTo(to) > 62)
                weekly(from, to);
            else
                daily(from, to, "MMM d");
        } else {
            // An empty or unknown period is refused, unlike the range code of the other route,
            // which falls back to the month.
            return ServerReply::json(json::Object{{"success", false}, {"message", "Unknown period."}}, 422);
        }

        json::Array series;
        Totals total;
        for (const Bin& b : bins) {
            // The bins don't overlap, so no sale is counted twice and the sums of the points are
            // the totals of the whole period.
            const Totals in = totalsIn(sales, b.span);
            total.revenue += in.revenue;
            total.orders += in.orders;
            series.push_back(json::Object{{"label", json::str(b.label)}, {"day", json::str(b.day)},
                                          {"date", json::str(b.span.start.toString(Qt::ISODate))},
                                          {"amount", in.revenue}, {"orders", in.orders}});
        }
        total.revenue = money(total.revenue);
        const CurrencyFormatter dollars(QStringLiteral("$"));
        json::Object answer{{"success", true},
                            {"period", json::str(period)},
                            {"series", std::move(series)},
                            {"total_sales", total.revenue},
                            {"total_orders", total.orders},
                            {"formatted_total_sales", json::str(dollars.format(total.revenue))},
                            {"formatted_total_orders", json::str(QString::number(total.orders))}};
        if (compare && !bins.empty()) {
            // Joins the first and last bins into one span, so its preceding span is as long as the
            // whole chart. For the last seven days that is t-13 to t-7.
            const Span whole{bins.front().span.start, bins.back().span.end};
            const Totals before = totalsIn(sales, whole.before());
            // Returns the change as a fraction: 150 after 100 gives 0.5, and 50 after 100 gives
            // -0.5. With nothing before, dividing is impossible, so any sales now count as 1.0 and
            // none as 0.0. No change counts as positive in the flags below.
            auto growth = [](double now, double then) { return then > 0 ? (now - then) / then : (now > 0 ? 1.0 : 0.0); };
            const double salesGrowth = growth(total.revenue, before.revenue);
            const double ordersGrowth = growth(double(total.orders), double(before.orders));
            answer["sales_trend"] = json::str(DashboardSummaryModel::changeText(salesGrowth));
            answer["is_sales_positive"] = salesGrowth >= 0;
            answer["orders_trend"] = json::str(DashboardSummaryModel::changeText(ordersGrowth));
            answer["is_orders_positive"] = ordersGrowth >= 0;
        }
        // These counts cover the whole tenant and don't change with the period or store.
        answer["total_customers"] = qint64(customers_.size());
        answer["formatted_total_customers"] = json::str(QString::number(customers_.size()));
        answer["low_stock_items"] = lowStockCount(products_);
        return ServerReply::json(answer);
    });
}

} // namespace testserver
