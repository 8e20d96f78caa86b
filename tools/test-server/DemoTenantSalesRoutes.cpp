/*
 * Answers the sales history, report, CSV export and sales target requests of a demo tenant from
 * data held in memory. Sample sales are built once from the tenant's products. Each request then
 * takes a fresh copy with the synced sales added, so a newly synced sale shows up in the next
 * reply. Date range filtering and the sums work on SaleModel values parsed from that JSON. Sign-in
 * is checked before a failure set by a test, and that before any figures are worked out. The CSV
 * export calls the same builders as the JSON reports, so both give the same numbers.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include "core/models/SaleModel.h"
#include "features/sales/SalesRepository.h"

#include <QHash>
#include <QMap>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace testserver {

// The seeded sale history (made on first use, dated back from that moment), the report failures tests
// switch on, and the sales targets saved per month ("<year>-<month>").
struct DemoTenant::SalesData {
    // Kept as JSON in the shape the sales route sends, and parsed into SaleModel again whenever a
    // filter or report needs it.
    json::Array sales;
    // The HTTP status the sales list answers with; empty means it works normally. Reports do not
    // look at it.
    std::optional<int> salesFailure;
    // Keyed by report path, or by "*" for all the report routes; the value is the HTTP status and
    // the error text.
    QHash<QString, std::pair<int, QString>> reportFailures;
    // The whole posted body is kept per month, so notes and user targets come along with the
    // company amount. The month in the key has no leading zero, as in "2024-3".
    QHash<QString, json::Object> targets;
};

namespace {

// Reads an ISO date from the query. A missing or impossible date, such as 2024-02-30, gives
// nullopt, which callers treat as a range open on that side and not as an error.
std::optional<QDate> dateParam(const RecordedRequest& request, const char* key)
{
    const QDate date = QDate::fromString(request.queryValue(QLatin1String(key)), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The seeded sales: a few weeks of counter sales in both stores, some on credit (overdue, due today, due
// within a week or two), one cancelled.
json::Array seededSales(const json::Array& products)
{
    // The empty third name stands for a sale without a customer and is sent as null below.
    const char* customers[] = {"Ada Lovelace", "Grace Hopper", "", "Alan Turing", "Katherine Johnson", "Hedy Lamarr"};
    const char* categories[] = {"Coffee Beans", "Dairy & Alternatives", "Bakery"};
    const char* methods[] = {"cash", "card", "upi", "bank_transfer"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    json::Array sales;
    for (int n = 0; n < 36; ++n) {
        // Sale 0 is the newest and each later one is at least 31 hours older, so the 36 sales
        // reach back about 45 days. The extra 1700-second steps vary the spacing.
        const QDateTime created = now.addSecs(-qint64(n) * 31 * 3600 - (n % 5) * 1700);
        json::Array items;
        double subtotal = 0.0;
        // One to three lines per sale. With no products there are no lines and all amounts are
        // zero, which also keeps the modulo by products.size() below from dividing by zero.
        const int lines = products.empty() ? 0 : 1 + n % 3;
        for (int l = 0; l < lines; ++l) {
            // Steps through the products so that neighbouring sales differ but every run picks the
            // same ones. Sale n = 4 with 10 products has two lines: index 12 % 10 = 2 with
            // quantity 1, and index 17 % 10 = 7 with quantity 2.
            const json::Object& p = products.at((n * 3 + l * 5) % products.size()).as_object();
            const double price = productPrice(p);
            const int qty = 1 + (n + l) % 4;
            const double total = money(price * qty);
            subtotal += total;
            const json::Value name = json::str(json::readString(p, "name"));
            items.push_back(json::Object{{"product_id", p.contains("id") ? p.at("id") : json::Value(nullptr)},
                                         {"name", name},
                                         {"product_name", name},
                                         {"category_name", categories[json::readInt(p, "category_id") % 3]},
                                         {"quantity", qty},
                                         {"price", price},
                                         {"total", total}});
        }
        // Every sixth sale gets 5% off, and tax is charged on what is left. A subtotal of 160.00
        // gives a discount of 8.00, tax on 152.00 of 13.49 and a total of 165.49.
        const double discount = n % 6 == 0 ? money(subtotal * 0.05) : 0.0;
        const double tax = money((subtotal - discount) * 0.08875);
        const double total = money(subtotal - discount + tax);
        json::Object sale{{"id", json::str(QStringLiteral("demo-sale-%1").arg(n + 1))},
                          {"sale_number", json::str(QStringLiteral("INV-%1").arg(24100 - n))},
                          {"customer_name", customers[n % 6][0] ? json::Value(customers[n % 6]) : json::Value(nullptr)},
                          {"items", std::move(items)},
                          {"total", total},
                          {"discount", discount},
                          {"tax", tax},
                          {"payment_method", methods[n % 4]},
                          {"store_id", 1 + (n % 7 == 3 ? 1 : 0)},
                          {"created_at", json::str(isoUtcWithMs(created))}};
        // Every fifth sale went on credit: part paid, the rest due on a date around today.
        const int dueInDays[] = {-9, 0, 5, 12, -2, 30, -20};
        // This picks n = 1, 6, 11 and so on up to 31, so n / 5 runs from 0 to 6 and uses each
        // entry of dueInDays once. For n = 11 the entry is 5: a total of 100.00 is 40.00 paid and
        // 60.00 due in five days. Changing the number of sales or the step changes which due dates
        // occur.
        if (n % 5 == 1) {
            const double paid = money(total * 0.4);
            sale["payment_status"] = "partial";
            sale["paid_amount"] = paid;
            sale["due_amount"] = money(total - paid);
            sale["due_date"] = json::str(now.date().addDays(dueInDays[(n / 5) % 7]).toString(Qt::ISODate));
        } else {
            sale["payment_status"] = "paid";
            sale["paid_amount"] = total;
            sale["due_amount"] = 0.0;
        }
        // Sale 7 is not one of the credit sales, so the cancelled sale never counts as money owed.
        sale["status"] = n == 7 ? "cancelled" : "completed";
        sales.push_back(std::move(sale));
    }
    return sales;
}

// The sales of the range (both days included, by their UTC date), cancelled ones left out unless asked.
std::vector<SaleModel> salesIn(const json::Array& sales, std::optional<QDate> start, std::optional<QDate> end,
                               bool withCancelled = false)
{
    // Keeps the order of the input. The commission and target figures share sales out by position
    // in this list, so reordering it would move sales from one person to another.
    std::vector<SaleModel> kept;
    for (const json::Value& v : sales) {
        SaleModel sale = SaleModel::fromJson(v);
        if (!withCancelled && sale.isCancelled())
            continue;
        // The day is taken in UTC whatever offset the sale was stored with, so a sale made late in
        // the evening local time may count for the next day.
        const QDate day = sale.createdAt ? sale.createdAt->toUTC().date() : QDate();
        // A sale without a usable date fails as soon as either bound is given, but stays in when
        // the range is fully open.
        if ((start && (!day.isValid() || day < *start)) || (end && (!day.isValid() || day > *end)))
            continue;
        kept.push_back(std::move(sale));
    }
    return kept;
}

double itemNumber(const json::Object& item, const char* key) { return json::readDouble(item, key); }

// Percentage change, split into a size without sign and a direction. From 200 to 150 gives value
// 25 and is_positive false. With nothing before there is no base to divide by, so any current
// amount counts as 100% growth and none as 0%, which is marked positive.
json::Object growth(double current, double previous)
{
    const double change = previous > 0 ? (current - previous) / previous * 100.0 : (current > 0 ? 100.0 : 0.0);
    return json::Object{{"value", money(std::abs(change))}, {"is_positive", change >= 0}};
}

// Quotes a field only when it holds a comma, a quote or a line feed, and doubles the quotes inside
// it. Tea, "hot" becomes "Tea, ""hot""" and plain text is returned as it is.
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Two decimals with a point whatever the system locale, so 12.5 becomes 12.50 and the amount
// cannot add a comma to the CSV row.
QString csvAmount(double value) { return QString::number(value, 'f', 2); }

} // namespace

// Turns a synced sale record into the shape of the seeded sales, so the list and the reports can
// treat both alike. Fields it does not set pass through unchanged, while total, paid, due and
// payment status are worked out again and replace what the record held.
json::Object DemoTenant::bookedSale(const json::Object& record)
{
    json::Object sale = record;
    if (!sale.contains("tax"))
        sale["tax"] = json::readDouble(record, "tax_amount");
    // Without a creation time the sale would drop out of every dated report, so the time of the
    // last update takes its place. Either spelling of the key counts as present.
    if (!sale.contains("created_at") && !sale.contains("createdAt"))
        sale["created_at"] = json::str(json::readString(record, "updated_at"));
    const double total = money(json::readDouble(record, "total"));
    double paid = total;
    // An explicit paid amount wins over the payment rows, and the rows are added up only when it
    // is absent. With neither, or with an empty list of rows, the sale counts as fully paid.
    if (const std::optional<double> sent = json::readOptDouble(record, "paid_amount")) {
        paid = money(*sent);
    } else if (const json::Array rows = json::readArray(record, "payments"); !rows.empty()) {
        paid = 0.0;
        for (const json::Value& v : rows) {
            if (const json::Object* row = v.if_object())
                paid = money(paid + money(json::readDouble(*row, "amount")));
        }
    }
    // Overpaying leaves nothing due instead of a negative amount: a total of 20 with 50 paid is
    // "paid" with 0 due. A total of 30 with rows of 10 and 5 has 15 paid and 15 due, so "partial".
    const double due = std::max(0.0, money(total - paid));
    sale["total"] = total;
    sale["paid_amount"] = paid;
    sale["due_amount"] = due;
    sale["payment_status"] = due > 0 ? (paid > 0 ? "partial" : "unpaid") : "paid";
    return sale;
}

// Creates the data on the first call and returns the same object afterwards. The sample sales are
// built from products_ as it stands at that moment, so later product changes do not reach them.
// The setters below also come through here, so setting a failure may be what triggers the seeding.
DemoTenant::SalesData& DemoTenant::salesData()
{
    if (!salesData_) {
        salesData_ = std::make_shared<SalesData>();
        salesData_->sales = seededSales(products_);
    }
    return *salesData_;
}

// Hands out the stored array itself, so a change made through it shows in every later reply. The
// synced sales are not in it. Entries must stay JSON objects, as the sales route reads each one as
// an object.
json::Array& DemoTenant::demoSales() { return salesData().sales; }

// Works on a copy, so adding the synced sales does not grow the stored history with every request.
// They go after the seeded ones, which means the list as a whole is not sorted by date.
json::Array DemoTenant::listedSales()
{
    json::Array sales = salesData().sales;
    for (const json::Value& v : syncedSales()) {
        if (const json::Object* record = v.if_object())
            sales.push_back(bookedSale(*record));
    }
    return sales;
}

// Stays in force for later requests until called again with nullopt.
void DemoTenant::setSalesFailure(std::optional<int> status) { salesData().salesFailure = status; }

// Passing "*" as the path makes all the report routes and the export fail; a failure set for one
// exact path is looked up first. Clearing removes only the entry for the given path, so a "*"
// entry stays until it is cleared itself.
void DemoTenant::setReportFailure(const QString& path, std::optional<int> status, const QString& message)
{
    if (status)
        salesData().reportFailures.insert(path, {*status, message});
    else
        salesData().reportFailures.remove(path);
}

// The handlers keep this pointer and read the tenant's data when a request comes in, so the tenant
// must outlive the routes registered here. Failures and targets changed after installation
// therefore take effect without registering again.
void DemoTenant::installSalesRoutes(MerkaTestServer& server)
{
    auto allSales = [this] { return listedSales(); };

    server.posRoute("GET", QStringLiteral("/sales"), [this, allSales](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Comes after the sign-in check, so a signed-out client still gets 401 while a failure is
        // switched on.
        if (const std::optional<int> status = salesData().salesFailure)
            return failure(QStringLiteral("The sale history is not available right now."), *status);
        SaleListFilter filter;
        filter.filter = request.queryValue(QStringLiteral("filter"));
        filter.query = request.queryValue(QStringLiteral("query"));
        if (const std::optional<QDate> start = dateParam(request, "start_date"))
            filter.startDate = QDateTime(*start, QTime(0, 0));
        if (const std::optional<QDate> end = dateParam(request, "end_date"))
            filter.endDate = QDateTime(*end, QTime(0, 0));
        bool storeGiven = false;
        // A missing or non-numeric store_id leaves storeGiven false, and sales of all stores are
        // listed.
        const qint64 store = request.queryValue(QStringLiteral("store_id")).toLongLong(&storeGiven);

        json::Array kept;
        for (const json::Value& v : allSales()) {
            const json::Object& sale = v.as_object();
            const std::optional<qint64> saleStore = json::readOptInt(sale, "store_id");
            // A sale that carries no store is kept whichever store was asked for.
            if (storeGiven && saleStore && *saleStore != store)
                continue;
            // Each sale goes through the repository's own filter as a list of one. That tells
            // whether it matches while the original JSON is at hand, so the reply keeps fields a
            // SaleModel may not carry.
            if (SalesRepository::filterLocalSales({SaleModel::fromJson(v)}, filter).empty())
                continue;
            kept.push_back(sale);
        }
        return ServerReply::json(json::Object{{"success", true}, {"data", std::move(kept)}});
    });

    // A report route: the set failure, else the handler's answer for the range asked.
    auto report = [this, &server](const char* path, std::function<json::Object(std::optional<QDate>, std::optional<QDate>)> build) {
        // The name is copied into the handler, which runs long after this call has returned. It
        // serves both as the route and as the key for a set failure.
        const QString name = QString::fromLatin1(path);
        server.posRoute("GET", name, [this, name, build](RecordedRequest& request) {
            if (!isSignedIn(request))
                return failure(QStringLiteral("Unauthenticated."), 401);
            const SalesData& data = salesData();
            // The exact path is tried before "*", so one report can fail in its own way while all
            // the others share a general failure.
            for (const QString& key : {name, QStringLiteral("*")}) {
                if (data.reportFailures.contains(key)) {
                    const auto& [status, message] = data.reportFailures.value(key);
                    return ServerReply::json(json::Object{{"error", json::str(message)}}, status);
                }
            }
            json::Object answer{{"success", true}};
            // The builder's members go at the top level beside "success", so a builder must not
            // return a member of that name unless it means to replace it.
            for (const auto& member : build(dateParam(request, "start_date"), dateParam(request, "end_date")))
                answer[member.key()] = member.value();
            return ServerReply::json(answer);
        });
    };

    // Builds the key figures, totals and best sellers of a range in one pass over its sales, with
    // further passes for cancelled sales and for the period before. Shared with the CSV export,
    // which uses only the "summary" part.
    auto summaryOf = [allSales](std::optional<QDate> start, std::optional<QDate> end) {
        // Fetched once, so the current, cancelled and previous figures all come from the same
        // list.
        const json::Array sales = allSales();
        const std::vector<SaleModel> inRange = salesIn(sales, start, end);
        double revenue = 0, discount = 0, tax = 0, paid = 0, due = 0, items = 0;
        QMap<QString, std::pair<double, double>> products; // name: quantity, revenue
        QStringList order;
        for (const SaleModel& s : inRange) {
            revenue += s.total;
            discount += s.discount;
            tax += s.tax;
            paid += s.paidAmount;
            due += s.dueAmount;
            for (const json::Object& item : s.items) {
                const QString product = json::readString(item, "name");
                // Must be tested before products[product] below creates the entry, or no name
                // would ever reach the order list. Products are told apart by name alone, so two
                // with the same name are added together.
                if (!products.contains(product))
                    order << product;
                auto& [qty, value] = products[product];
                qty += itemNumber(item, "quantity");
                // Line totals are before the sale's discount and tax, so product revenues need not
                // add up to total_revenue.
                value += itemNumber(item, "total");
                items += itemNumber(item, "quantity");
            }
        }
        double cancelledValue = 0;
        qint64 cancelled = 0;
        // The first pass left cancelled sales out, so the range is read again with them included
        // and only those are counted. They never enter revenue or the order count.
        for (const SaleModel& s : salesIn(sales, start, end, true)) {
            if (s.isCancelled()) {
                ++cancelled;
                cancelledValue += s.total;
            }
        }
        // The same number of days just before the range, for the growth figures.
        double previousRevenue = 0;
        qint64 previousCount = 0;
        if (start && end) {
            // Both end days count. For 8 to 14 March that is 7 days, and the period compared with
            // is 1 to 7 March. With either bound missing there is no such period, the previous
            // figures stay 0 and growth shows 100% once there are sales.
            const qint64 days = start->daysTo(*end) + 1;
            for (const SaleModel& s : salesIn(sales, start->addDays(-days), start->addDays(-1))) {
                previousRevenue += s.total;
                ++previousCount;
            }
        }
        const qint64 count = qint64(inRange.size());
        const double aov = count ? revenue / double(count) : 0.0;
        const double previousAov = previousCount ? previousRevenue / double(previousCount) : 0.0;
        // Highest revenue first. Products with equal revenue may come in any order, as std::sort
        // does not keep their original one.
        std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
            return products.value(a).second > products.value(b).second;
        });
        json::Array top;
        for (const QString& name : order.mid(0, 5))
            top.push_back(json::Object{{"name", json::str(name)}, {"qty", products.value(name).first},
                                       {"revenue", money(products.value(name).second)}});
        return json::Object{
            {"kpis", json::Object{{"total_revenue", money(revenue)},
                                  {"revenue_growth", growth(revenue, previousRevenue)},
                                  {"transactions_count", count},
                                  {"transactions_growth", growth(double(count), double(previousCount))},
                                  {"aov", money(aov)},
                                  {"aov_growth", growth(aov, previousAov)}}},
            {"summary", json::Object{{"gross_sales", money(revenue + discount)},
                                     {"total_discount", money(discount)},
                                     {"total_tax", money(tax)},
                                     {"total_paid", money(paid)},
                                     {"total_due", money(due)},
                                     {"orders_count", count},
                                     {"items_sold_count", items},
                                     {"cancelled_count", cancelled},
                                     {"cancelled_value", money(cancelledValue)}}},
            {"top_products", std::move(top)}};
    };
    report("/reports/summary", summaryOf);

    // A profit statement made from sales totals and fixed rates. Only revenue, discounts, taxes
    // and the share paid by card come from the sales; product cost is taken as 58% of net revenue.
    report("/reports/profit-loss", [allSales](std::optional<QDate> start, std::optional<QDate> end) {
        double gross = 0, discounts = 0, taxes = 0, card = 0;
        for (const SaleModel& s : salesIn(allSales(), start, end)) {
            // The total already has the discount taken off and tax added, so adding the discount
            // back gives gross including tax. Taking discounts and taxes off later leaves net
            // revenue without tax.
            gross += s.total + s.discount;
            discounts += s.discount;
            taxes += s.tax;
            if (s.paymentMethod == u"card")
                card += s.total * 0.018;
        }
        const double net = gross - discounts - taxes;
        const double cogs = net * 0.58;
        const double grossProfit = net - cogs;
        // Cash and operating costs are flat whatever the range. With net 5000 and no card sales,
        // gross profit is 2100, commissions are 150 and ebitda is 2100 - 150 - 120 - 850 = 980, a
        // net margin of 19.6%. A range without sales gives -970 and margins of 0.
        const double commissions = net * 0.03, cash = 120.0, operating = 850.0;
        const double ebitda = grossProfit - card - commissions - cash - operating;
        return json::Object{{"dre", json::Object{{"gross_revenue", money(gross)},
                                                 {"discounts", money(discounts)},
                                                 {"taxes", money(taxes)},
                                                 {"net_revenue", money(net)},
                                                 {"cogs", money(cogs)},
                                                 {"gross_profit", money(grossProfit)},
                                                 {"gross_margin", net > 0 ? money(grossProfit / net * 100) : 0.0},
                                                 {"card_fees", money(card)},
                                                 {"commissions", money(commissions)},
                                                 {"cash_expenses", cash},
                                                 {"operating_expenses", operating},
                                                 {"ebitda", money(ebitda)},
                                                 {"net_margin", net > 0 ? money(ebitda / net * 100) : 0.0}}}};
    });

    // Adds up amount and number of sales per payment method and lists them in the order first met.
    // Shares are rounded one by one, so they may not add up to exactly 100.
    auto paymentMethodsOf = [allSales](std::optional<QDate> start, std::optional<QDate> end) {
        QMap<QString, std::pair<double, qint64>> methods;
        QStringList order;
        double all = 0;
        for (const SaleModel& s : salesIn(allSales(), start, end)) {
            if (!methods.contains(s.paymentMethod))
                order << s.paymentMethod;
            methods[s.paymentMethod].first += s.total;
            methods[s.paymentMethod].second += 1;
            all += s.total;
        }
        json::Array list;
        for (const QString& method : order) {
            const auto [amount, count] = methods.value(method);
            list.push_back(json::Object{{"method", json::str(method)}, {"amount", money(amount)}, {"count", count},
                                        {"share", all > 0 ? money(amount / all * 100) : 0.0}});
        }
        return json::Object{{"payment_methods", std::move(list)}};
    };
    report("/reports/payment-methods", paymentMethodsOf);

    // A fixed set of closings dated back from today, unrelated to the sales. Each bound applies
    // only if given: a start two days ago with no end keeps the first two entries.
    report("/reports/till-closings", [](std::optional<QDate> start, std::optional<QDate> end) {
        json::Array list;
        const QDate today = QDate::currentDate();
        const struct {
            const char* till;
            int daysAgo;
            double counted;
            double difference;
        } closings[] = {{"Main POS", 1, 1284.5, 0.0}, {"Front Counter", 2, 932.1, -5.0},
                        {"Main POS", 4, 1511.0, 2.5}, {"Front Counter", 9, 780.25, 0.0}};
        for (const auto& c : closings) {
            const QDate day = today.addDays(-c.daysAgo);
            if ((start && day < *start) || (end && day > *end))
                continue;
            list.push_back(json::Object{{"terminal_id", c.till},
                                        {"closed_at", json::str(isoUtcWithMs(QDateTime(day, QTime(21, 30), Qt::UTC)))},
                                        {"counted_closing_balance", c.counted},
                                        {"cash_difference", c.difference}});
        }
        return json::Object{{"till_closings", std::move(list)}};
    });

    // Sales are not linked to staff here, so they are dealt out in turn. The first person gets
    // sales 0, 3, 6 and so on, the second 1, 4, 7. Seven sales split into 3, 2 and 2. A different
    // range shifts the positions, so the same sale may then count for someone else.
    auto commissionsOf = [allSales](std::optional<QDate> start, std::optional<QDate> end) {
        const struct {
            const char* name;
            const char* role;
            double rate;
        } staff[] = {{"Maya Patel", "Cashier", 0.02}, {"Leo Martins", "Sales Associate", 0.03}, {"Demo Owner", "Owner", 0.0}};
        const std::vector<SaleModel> sales = salesIn(allSales(), start, end);
        json::Array list;
        for (int i = 0; i < 3; ++i) {
            qint64 count = 0;
            double revenue = 0;
            for (size_t n = size_t(i); n < sales.size(); n += 3) {
                ++count;
                revenue += sales[n].total;
            }
            list.push_back(json::Object{{"name", staff[i].name},
                                        {"role", staff[i].role},
                                        {"sales_count", count},
                                        {"total_revenue", money(revenue)},
                                        {"formatted_rate", json::str(QStringLiteral("%1%").arg(staff[i].rate * 100))},
                                        {"total_commission", money(revenue * staff[i].rate)}});
        }
        return json::Object{{"commissions", std::move(list)}};
    };
    report("/reports/commissions", commissionsOf);

    // Shows what is owed as of today, so it ignores the range it is given and takes all sales that
    // are not cancelled. The two parameters are there only to fit the signature report() expects.
    auto agingOf = [allSales](std::optional<QDate>, std::optional<QDate>) {
        const QDate today = QDate::currentDate();
        struct Bucket {
            const char* key;
            const char* label;
            int from;
            int to;
            double amount = 0;
            qint64 count = 0;
        };
        // The ranges meet without gap or overlap over whole days, so each unpaid sale lands in
        // exactly one bucket. Keep that when changing a limit, or an amount would count in the
        // total but in no bucket.
        Bucket buckets[] = {{"current", "Current", INT_MIN, 0}, {"1_30", "1–30 days", 1, 30},
                            {"31_60", "31–60 days", 31, 60}, {"61_90", "61–90 days", 61, 90},
                            {"90_plus", "Over 90 days", 91, INT_MAX}};
        QMap<QString, std::tuple<double, qint64, qint64>> customers; // due, oldest days overdue, invoices
        QStringList order;
        double total = 0;
        for (const SaleModel& s : salesIn(allSales(), std::nullopt, std::nullopt)) {
            if (s.dueAmount <= 0)
                continue;
            // A sale not yet due, or without a due date, counts as 0 days overdue and so goes
            // under "current".
            const qint64 overdue = s.dueDate ? std::max<qint64>(0, s.dueDate->date().daysTo(today)) : 0;
            for (Bucket& b : buckets) {
                if (overdue >= b.from && overdue <= b.to) {
                    b.amount += s.dueAmount;
                    ++b.count;
                    break;
                }
            }
            const QString name = s.customerName.value_or(QString());
            if (!customers.contains(name))
                order << name;
            // A new entry starts at zero. For two invoices of one customer, 9 and 20 days overdue,
            // it ends with the sum of both, 20 days and 2 invoices.
            auto& [due, days, invoices] = customers[name];
            due += s.dueAmount;
            days = std::max(days, overdue);
            ++invoices;
            total += s.dueAmount;
        }
        json::Object brackets;
        for (const Bucket& b : buckets)
            brackets[b.key] = json::Object{{"label", b.label}, {"amount", money(b.amount)}, {"count", b.count}};
        json::Array list;
        for (const QString& name : order) {
            const auto [due, days, invoices] = customers.value(name);
            json::Object c;
            // Sales without a customer share one row under the empty name. The name is left out of
            // the JSON so that the reader can choose its own label, as the CSV export does.
            if (!name.isEmpty())
                c["name"] = json::str(name);
            c["total_due"] = money(due);
            c["days_overdue"] = days;
            c["invoices_count"] = invoices;
            list.push_back(std::move(c));
        }
        return json::Object{{"total_receivables", money(total)}, {"brackets", std::move(brackets)},
                            {"customers", std::move(list)}};
    };
    report("/reports/aging", agingOf);

    // The CSV of one report, as text.
    server.posRoute("GET", QStringLiteral("/reports/export"),
                    [this, summaryOf, paymentMethodsOf, commissionsOf, agingOf](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const SalesData& data = salesData();
        // This route is not made through report(), so it does the failure lookup itself. A failure
        // set for a single report such as "/reports/aging" does not stop that report from being
        // exported.
        for (const QString& key : {QStringLiteral("/reports/export"), QStringLiteral("*")}) {
            if (data.reportFailures.contains(key)) {
                const auto& [status, message] = data.reportFailures.value(key);
                return ServerReply::json(json::Object{{"error", json::str(message)}}, status);
            }
        }
        const QString code = request.queryValue(QStringLiteral("report"));
        const std::optional<QDate> start = dateParam(request, "start_date");
        const std::optional<QDate> end = dateParam(request, "end_date");
        QStringList rows;
        if (code == u"sales_summary") {
            // The summary is copied out because the object summaryOf returns is gone at the end of
            // this statement.
            const json::Object s = summaryOf(start, end).at("summary").as_object();
            rows << QStringLiteral("metric,value");
            for (const auto& member : s)
                rows << json::toQString(member.key()) + u',' + json::textForm(member.value());
        } else if (code == u"payment_methods") {
            rows << QStringLiteral("method,amount,count,share");
            const json::Object report = paymentMethodsOf(start, end);
            for (const json::Value& v : report.at("payment_methods").as_array()) {
                const json::Object& m = v.as_object();
                rows << csvField(json::readString(m, "method")) + u',' + csvAmount(json::readDouble(m, "amount")) + u','
                            + json::textForm(m.at("count")) + u',' + csvAmount(json::readDouble(m, "share"));
            }
        } else if (code == u"commissions") {
            rows << QStringLiteral("name,role,sales_count,total_revenue,rate,total_commission");
            const json::Object report = commissionsOf(start, end);
            for (const json::Value& v : report.at("commissions").as_array()) {
                const json::Object& m = v.as_object();
                rows << csvField(json::readString(m, "name")) + u',' + csvField(json::readString(m, "role")) + u','
                            + json::textForm(m.at("sales_count")) + u','
                            + csvAmount(json::readDouble(m, "total_revenue")) + u','
                            + csvField(json::readString(m, "formatted_rate")) + u','
                            + csvAmount(json::readDouble(m, "total_commission"));
            }
        } else if (code == u"aging") {
            rows << QStringLiteral("customer,total_due,days_overdue,invoices_count");
            // The range is passed on but has no effect, so this export lists all open debts
            // whatever dates were asked for.
            const json::Object report = agingOf(start, end);
            for (const json::Value& v : report.at("customers").as_array()) {
                const json::Object& m = v.as_object();
                rows << csvField(json::readString(m, "name", QStringLiteral("Walk-in Client"))) + u','
                            + csvAmount(json::readDouble(m, "total_due")) + u',' + json::textForm(m.at("days_overdue"))
                            + u',' + json::textForm(m.at("invoices_count"));
            }
        } else {
            // Only the four codes above have a CSV form. The profit statement and the till
            // closings are served as JSON only and end up here.
            return ServerReply::json(json::Object{{"error", "Unknown report."}}, 422);
        }
        // The last row also ends in a line feed. A range without sales still gives a valid file:
        // the header alone, or for the summary its metrics at zero.
        return ServerReply::text((rows.join(u'\n') + u'\n').toUtf8(), 200, "text/csv; charset=utf-8");
    });

    // Monthly targets: the saved ones of the month, else a default target; progress from the month's sales.
    server.posRoute("GET", QStringLiteral("/sales-targets"), [this, allSales](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        const QDate today = QDate::currentDate();
        bool yearOk = false, monthOk = false;
        int year = request.queryValue(QStringLiteral("year")).toInt(&yearOk);
        int month = request.queryValue(QStringLiteral("month")).toInt(&monthOk);
        // Year and month are taken together or not at all: if one is missing or out of range, both
        // fall back to the current month.
        if (!yearOk || !monthOk || month < 1 || month > 12) {
            year = today.year();
            month = today.month();
        }
        const QDate first(year, month, 1);
        // Going a month ahead and one day back finds the last day whatever the month's length, 29
        // February in 2024 for example.
        const QDate last = first.addMonths(1).addDays(-1);
        const std::vector<SaleModel> sales = salesIn(allSales(), first, last);
        // The key must be built exactly as in the POST handler below. An unsaved month gives an
        // empty object, so the reads that follow use their defaults. The default of 25000 equals
        // the sum of the three staff targets, but a saved company target does not change those.
        const json::Object saved = salesData().targets.value(QStringLiteral("%1-%2").arg(year).arg(month));
        const double target = json::readDouble(saved, "company_target_amount", 25000.0);
        double achieved = 0;
        for (const SaleModel& s : sales)
            achieved += s.total;

        const struct {
            const char* id;
            const char* name;
            double target;
        } staff[] = {{"2", "Maya Patel", 10000.0}, {"3", "Leo Martins", 8000.0}, {"1", "Demo Owner", 7000.0}};
        json::Array users;
        for (int i = 0; i < 3; ++i) {
            double userTarget = staff[i].target;
            for (const json::Value& u : json::readArray(saved, "user_targets")) {
                // If a user appears more than once in the saved rows, the last one counts. Staff
                // without a row keep the default above.
                if (const json::Object* row = u.if_object(); row && json::readString(*row, "user_id") == QLatin1String(staff[i].id))
                    userTarget = json::readDouble(*row, "target_amount");
            }
            double userAchieved = 0;
            qint64 count = 0;
            // The same dealing out as in the commissions report, with the staff in the same order,
            // so both agree for a full month.
            for (size_t n = size_t(i); n < sales.size(); n += 3) {
                userAchieved += sales[n].total;
                ++count;
            }
            users.push_back(json::Object{{"user_id", json::str(QLatin1String(staff[i].id))},
                                         {"name", staff[i].name},
                                         {"target_amount", userTarget},
                                         {"achieved_amount", money(userAchieved)},
                                         {"percentage", userTarget > 0 ? money(userAchieved / userTarget * 100) : 0.0},
                                         {"sales_count", count}});
        }
        // Today counts as a day still to use: on 28 April there are 3 days left. A past month has
        // none and a future month has all its days.
        const qint64 remainingDays = today > last ? 0 : (today < first ? first.daysTo(last) + 1 : today.daysTo(last) + 1);
        // Stops at zero once the target is passed, while the percentage may go above 100. With
        // 3000 missing and 3 days left the daily rate needed is 1000; with no days left it is
        // given as 0.
        const double remaining = std::max(0.0, target - achieved);
        json::Object answer{{"success", true},
                            {"year", year},
                            {"month", month},
                            {"company_target_amount", target},
                            {"company_notes", json::str(json::readString(saved, "company_notes"))},
                            {"overall_progress", json::Object{{"achieved", money(achieved)},
                                                              {"percentage", target > 0 ? money(achieved / target * 100) : 0.0},
                                                              {"remaining", money(remaining)}}},
                            {"remaining_days", remainingDays},
                            {"daily_run_rate_needed", remainingDays > 0 ? money(remaining / double(remainingDays)) : 0.0},
                            {"user_targets", std::move(users)}};
        return ServerReply::json(answer);
    });

    server.posRoute("POST", QStringLiteral("/sales-targets"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return failure(QStringLiteral("Unauthenticated."), 401);
        // Held in a variable because body and target point into it and are used until the end of
        // the handler.
        const json::Value parsed = request.jsonBody();
        const json::Object* body = parsed.if_object();
        const json::Value* target = body ? body->if_contains("company_target_amount") : nullptr;
        const std::optional<qint64> year = body ? json::readOptInt(*body, "year") : std::nullopt;
        const std::optional<qint64> month = body ? json::readOptInt(*body, "month") : std::nullopt;
        // Covers an absent or non-object body too, since target is then null. The type has to be
        // checked before to_number below, which cannot convert something that is not a number.
        if (!target || !target->is_number() || !year || !month || *month < 1 || *month > 12)
            return failure(QStringLiteral("The company target must be a number."), 422);
        // Zero is accepted; the GET handler then reports 0% instead of dividing by it.
        if (target->to_number<double>() < 0)
            return failure(QStringLiteral("The company target cannot be negative."), 422);
        // Replaces whatever was saved for that month without merging, so a body without notes or
        // user targets drops the earlier ones.
        salesData().targets.insert(QStringLiteral("%1-%2").arg(*year).arg(*month), *body);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Targets saved."}});
    });
}

} // namespace testserver
