#pragma once
#include "core/api/ApiClient.h"
#include "core/json/Json.h"
#include "core/models/SaleModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The values of one sale as checkout hands them over. Optional values that are absent (or empty, or 0 for
// the redeemed points) leave their key out of the sale record.
struct SaleValues {
    QString id;                          // a version-4 UUID made by checkout
    double total = 0.0;
    double discount = 0.0;
    double taxAmount = 0.0;
    std::optional<QString> taxName;
    std::optional<QString> paymentMethod; // null on the wire when absent
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    json::Array items;
    json::Array payments;                // left out when empty
    std::optional<double> paidAmount;
    std::optional<double> tendered;
    double changeReturned = 0.0;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> dueReminderAt;
    std::optional<qint64> redeemedPoints; // whole points
    std::optional<QString> couponCode;
    std::optional<QString> notes;
};

// What a sale list asks for. Empty texts and absent dates leave their query parameter out.
struct SaleListFilter {
    QString filter;   // "overdue", "due_today", "due_7_days", "due_15_days", "custom_date", or empty
    QString query;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
    std::optional<int> storeId;
};

// A sale list and where it came from: the server's list, or the recent sales kept for the device's sync
// narrowed here because the server's list could not be had.
struct SaleListResult {
    std::vector<SaleModel> sales;
    bool fromDevice = false;
    // Why the device's sales serve, when they do: the server's status when it answered with an error,
    // none when no answer came (or the answer could not be read; see `unreadable`).
    std::optional<int> failedStatus;
    bool unreadable = false;
};

// The server's sales: the sale record checkout sends, online sales, batches of queued offline sales for the
// sync engine, and sale lists with a local fallback. Holds only the API client; keeps no cache.
class SalesRepository {
public:
    explicit SalesRepository(ApiClient& api) : api_(api) {}

    // POST "/sync-push" with one sale record (no "createdAt"), under the request's default store.
    // Resolves to the answer; fails with the request's ApiException.
    QCoro::Task<json::Object> pushSale(const SaleValues& sale);
    // The record for the outbox: the same record with "createdAt" set to the sale's local time.
    json::Object buildOfflineSalePayload(const SaleValues& sale, const QDateTime& createdAt) const;
    // POST "/sync-push" with the records, for `storeId` only when given. Resolves to the ids the server
    // reports as synced, as texts. An empty list sends nothing.
    QCoro::Task<QStringList> pushSalesBatch(json::Array records, std::optional<int> storeId);

    // "/sales" with the filter's query; any failure of that request or its answer falls back to
    // fetchRecentSales filtered here. Only a failure of the fallback reaches the caller.
    QCoro::Task<std::vector<SaleModel>> fetchSales(const SaleListFilter& filter);
    // The same, saying whether the list is the fallback.
    QCoro::Task<SaleListResult> fetchSaleList(const SaleListFilter& filter);
    // GET "/sync-pull" without a cursor: its "sales" list.
    QCoro::Task<std::vector<SaleModel>> fetchRecentSales();

    // The sale record, keys in their fixed order; "createdAt" only when a creation time is given.
    static json::Object salePayload(const SaleValues& sale, const std::optional<QDateTime>& createdAt);
    // The local form of the list filter, with "today" taken from `now`.
    static std::vector<SaleModel> filterLocalSales(std::vector<SaleModel> sales, const SaleListFilter& filter,
                                                   const QDateTime& now = QDateTime::currentDateTime());

private:
    QCoro::Task<SaleListResult> fetchSalesFiltered(SaleListFilter filter);
    QCoro::Task<std::vector<SaleModel>> fetchSalesOnly(SaleListFilter filter);

    ApiClient& api_;
};
