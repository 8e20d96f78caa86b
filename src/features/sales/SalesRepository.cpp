/*
 * Builds the records in which sales are sent and reads sales back from the server. Single and
 * offline sales share salePayload, so their fields cannot drift apart; the offline one also
 * carries its creation time. Both filtered fetches end in fetchSalesFiltered, which asks "/sales"
 * and, if that fails, takes the recent sales of the sync endpoint and narrows them on the device
 * with filterLocalSales. The result records which way was taken.
 */
#include "features/sales/SalesRepository.h"

#include "core/api/ApiException.h"
#include "core/providers/SignedInCompany.h"

#include "core/storage/AppDatabase.h"


namespace {

const QString kSyncPush = QStringLiteral("/sync-push");
const QString kSyncPull = QStringLiteral("/sync-pull");
const QString kSales = QStringLiteral("/sales");

// "2025-03-05T18:00:00" -> "2025-03-05": the calendar date of the time as it is held.
QString datePart(const QDateTime& time) { return time.toString(Qt::ISODate).section(u'T', 0, 0); }

std::vector<SaleModel> salesOf(const json::Array& list)
{
    std::vector<SaleModel> sales;
    sales.reserve(list.size());
    for (const json::Value& v : list)
        sales.push_back(SaleModel::fromJson(v));
    return sales;
}

bool isPaid(const SaleModel& sale) { return sale.paymentStatus == u"paid"; }

// The needle must already be lower case, since only the sale's own texts are lowered here.
bool matchesQuery(const SaleModel& sale, const QString& needle)
{
    if (sale.saleNumber.toLower().contains(needle))
        return true;
    if (sale.customerName && sale.customerName->toLower().contains(needle))
        return true;
    for (const json::Object& item : sale.items) {
        QString name = json::readString(item, "product_name");
        // The fallback depends on the key being found, not on the text: an empty "product_name"
        // does not bring in "name".
        if (!json::find(item, "product_name"))
            name = json::readString(item, "name");
        if (name.toLower().contains(needle))
            return true;
    }
    return false;
}

} // namespace

// Most optional values are left out when unset, so the server sees no key rather than an empty
// one.
json::Object SalesRepository::salePayload(const SaleValues& sale, const std::optional<QDateTime>& createdAt)
{
    json::Object o;
    o["id"] = json::str(sale.id);
    o["total"] = sale.total;
    o["discount"] = sale.discount;
    o["tax_amount"] = sale.taxAmount;
    if (sale.taxName)
        o["tax_name"] = json::str(*sale.taxName);
    // Unlike the other optional fields, the payment method is sent as an explicit null when there
    // is none.
    o["payment_method"] = sale.paymentMethod ? json::str(*sale.paymentMethod) : json::Value(nullptr);
    if (sale.customerId)
        o["customer_id"] = json::str(*sale.customerId);
    if (sale.customerName)
        o["customer_name"] = json::str(*sale.customerName);
    o["items"] = sale.items;
    if (createdAt)
        o["createdAt"] = json::str(AppDatabase::localTimeText(*createdAt));
    if (!sale.payments.empty())
        o["payments"] = sale.payments;
    if (sale.paidAmount)
        o["paid_amount"] = *sale.paidAmount;
    if (sale.tendered)
        o["tendered"] = *sale.tendered;
    o["change_returned"] = sale.changeReturned;
    // The due date is a calendar day and goes out as held, without time zone conversion, which
    // could shift it to a neighbouring day. The reminder below is an instant and goes out in UTC:
    // 18:00 at UTC+5:30 is sent as 12:30.
    if (sale.dueDate)
        o["due_date"] = json::str(datePart(*sale.dueDate));
    if (sale.dueReminderAt)
        o["due_reminder_at"] = json::str(sale.dueReminderAt->toUTC().toString(Qt::ISODateWithMs));
    // Zero points count as none and are left out, as are an empty coupon code and empty notes
    // below.
    if (sale.redeemedPoints && *sale.redeemedPoints > 0)
        o["redeemed_points"] = *sale.redeemedPoints;
    if (sale.couponCode && !sale.couponCode->isEmpty())
        o["coupon_code"] = json::str(*sale.couponCode);
    if (sale.notes && !sale.notes->isEmpty())
        o["notes"] = json::str(*sale.notes);
    return o;
}

QCoro::Task<json::Object> SalesRepository::pushSale(const SaleValues& sale)
{
    // The record is built before the request starts, so the caller's values need not outlive it.
    json::Object body{{"sales", json::Array{salePayload(sale, std::nullopt)}}};
    return api_.post(kSyncPush, json::Value(std::move(body)));
}

json::Object SalesRepository::buildOfflineSalePayload(const SaleValues& sale, const QDateTime& createdAt) const
{
    return salePayload(sale, createdAt);
}

QCoro::Task<QStringList> SalesRepository::pushSalesBatch(json::Array records, std::optional<int> storeId)
{
    // An empty batch completes without a request.
    if (records.empty())
        co_return QStringList{};
    json::Value body(json::Object{{"sales", std::move(records)}});
    // GCC 12 mishandles co_await inside a conditional expression: one await per statement.
    json::Object answer;
    if (storeId)
        answer = co_await api_.postForStore(kSyncPush, std::move(body), *storeId);
    else
        answer = co_await api_.post(kSyncPush, std::move(body));
    QStringList ids;
    // An answer without a "synced_ids" array gives an empty list, not an error. Ids are returned
    // as text whatever their JSON type.
    if (const json::Array* list = json::asArray(answer.if_contains("synced_ids"))) {
        for (const json::Value& id : *list)
            ids << json::textForm(id);
    }
    co_return ids;
}

QCoro::Task<std::vector<SaleModel>> SalesRepository::fetchRecentSales()
{
    const json::Object answer = co_await api_.get(kSyncPull);
    co_return salesOf(json::readArray(answer, "sales"));
}

QCoro::Task<std::vector<SaleModel>> SalesRepository::fetchSales(const SaleListFilter& filter)
{
    // This is a plain function, not a coroutine, so the copy is made while the caller's filter is
    // still alive. The coroutine then owns it by value; a reference could dangle once it suspends.
    SaleListFilter copy = filter;
    return fetchSalesOnly(std::move(copy));
}

QCoro::Task<std::vector<SaleModel>> SalesRepository::fetchSalesOnly(SaleListFilter filter)
{
    SaleListResult result = co_await fetchSalesFiltered(std::move(filter));
    co_return std::move(result.sales);
}

QCoro::Task<SaleListResult> SalesRepository::fetchSaleList(const SaleListFilter& filter)
{
    // Copied before the coroutine starts, for the same reason as in fetchSales.
    SaleListFilter copy = filter;
    return fetchSalesFiltered(std::move(copy));
}

QCoro::Task<SaleListResult> SalesRepository::fetchSalesFiltered(SaleListFilter filter)
{
    // Stays empty unless "/sales" was read in full. C++ does not allow co_await inside a catch
    // handler, so the handlers only note the failure and the fallback request follows after them.
    std::optional<std::vector<SaleModel>> sales;
    std::optional<int> failedStatus;
    bool unreadable = false;
    try {
        ApiClient::Query query;
        // Blank or unset criteria are not sent at all. The dates go as calendar days, without
        // their time.
        if (const QString q = filter.query.trimmed(); !q.isEmpty())
            query.emplace_back(QStringLiteral("query"), q);
        if (!filter.filter.isEmpty())
            query.emplace_back(QStringLiteral("filter"), filter.filter);
        if (filter.startDate)
            query.emplace_back(QStringLiteral("start_date"), datePart(*filter.startDate));
        if (filter.endDate)
            query.emplace_back(QStringLiteral("end_date"), datePart(*filter.endDate));
        if (filter.storeId)
            query.emplace_back(QStringLiteral("store_id"), QString::number(*filter.storeId));
        const json::Object answer = co_await api_.get(kSales, std::move(query));
        // The list is looked for under "data", then under "sales". An answer with neither counts
        // as an empty list and does not trigger the fallback.
        const json::Array* list = json::asArray(answer.if_contains("data"));
        if (!list)
            list = json::asArray(answer.if_contains("sales"));
        sales = list ? salesOf(*list) : std::vector<SaleModel>{};
    } catch (const ApiException& e) {
        // Whatever went wrong with "/sales", the recent sales of the sync endpoint serve instead; what went
        // wrong is kept for the note that says so.
        failedStatus = e.statusCode;
    } catch (...) {
        unreadable = true;
    }
    if (sales)
        co_return SaleListResult{std::move(*sales), false};
    // This request is outside the try block, so if it fails as well, the exception reaches the
    // caller.
    std::vector<SaleModel> recent = co_await fetchRecentSales();
    co_return SaleListResult{filterLocalSales(std::move(recent), filter), true, failedStatus, unreadable};
}

std::vector<SaleModel> SalesRepository::filterLocalSales(std::vector<SaleModel> sales, const SaleListFilter& filter,
                                                         const QDateTime& now)
{
    std::vector<SaleModel> kept;
    const QString needle = filter.query.trimmed().toLower();
    // The day is taken in the device's local time zone, and the due-date filters below compare
    // against it.
    const QDate today = now.toLocalTime().date();
    const QString& f = filter.filter;
    const int decimals = signedInMinorDecimals();

    auto dueWithin = [&](const SaleModel& s, int days) {
        if (!s.dueDate || isPaid(s))
            return false;
        const QDate due = s.dueDate->date();
        // Both ends are included: on 5 March, 7 days covers due dates from 5 to 12 March.
        return !(due < today) && !(due > today.addDays(days));
    };

    for (SaleModel& s : sales) {
        if (!needle.isEmpty() && !matchesQuery(s, needle))
            continue;
        // A filter key that matches no branch, or "custom_date" without any date, leaves this
        // true, so only the search text narrows the list.
        bool pass = true;
        if (f == u"overdue") {
            pass = s.isOverdueOn(today, decimals);
        } else if (f == u"due_today") {
            pass = s.dueDate && s.dueDate->date() == today && !isPaid(s);
        } else if (f == u"due_7_days") {
            pass = dueWithin(s, 7);
        } else if (f == u"due_15_days") {
            pass = dueWithin(s, 15);
        } else if (f == u"custom_date" && (filter.startDate || filter.endDate)) {
            // A sale without a creation time cannot be placed in a range and is dropped. The
            // bounds are local times: 5 to 6 March runs from 00:00:00 on the 5th to 23:59:59 on
            // the 6th, and either end may be open.
            pass = s.createdAt.has_value();
            if (pass && filter.startDate)
                pass = !(*s.createdAt < QDateTime(filter.startDate->date(), QTime(0, 0)));
            if (pass && filter.endDate)
                pass = !(*s.createdAt > QDateTime(filter.endDate->date(), QTime(23, 59, 59)));
        }
        // The list was taken by value, so its sales can be moved out; s must not be read after
        // this.
        if (pass)
            kept.push_back(std::move(s));
    }
    return kept;
}
