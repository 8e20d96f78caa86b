#pragma once
#include "core/api/ApiClient.h"
#include "features/reports/AgingReport.h"
#include "features/reports/CommissionStat.h"
#include "features/reports/DreStatement.h"
#include "features/reports/PaymentMethodStat.h"
#include "features/reports/ReportSummary.h"
#include "features/reports/TillClosingStat.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <vector>

// The server's reports for a range of calendar days (both ends included, sent as "start_date" and
// "end_date", "YYYY-MM-DD"). Members are read from the top level of each answer. Holds only the API client.
// Every call fails with ApiException: the client's own unchanged, and `unreadableAnswerMessage` (no status)
// for an answer the strict readers refuse.
class ReportsRepository {
public:
    static const QString unreadableAnswerMessage;

    explicit ReportsRepository(ApiClient& api) : api_(&api) {}

    QCoro::Task<ReportSummary> fetchSummary(QDate start, QDate end);
    QCoro::Task<DreStatement> fetchProfitLoss(QDate start, QDate end);
    QCoro::Task<std::vector<PaymentMethodStat>> fetchPaymentMethods(QDate start, QDate end);
    QCoro::Task<std::vector<TillClosingStat>> fetchTillClosings(QDate start, QDate end);
    QCoro::Task<std::vector<CommissionStat>> fetchCommissions(QDate start, QDate end);
    // Not limited to a range: no query.
    QCoro::Task<AgingReport> fetchAging();
    // The CSV text of a report code ("sales_summary", "payment_methods", "commissions", "aging"), "" for
    // an empty body.
    QCoro::Task<QString> exportCsv(QString report, QDate start, QDate end);

private:
    QCoro::Task<json::Object> getRanged(QString path, QDate start, QDate end);

    ApiClient* api_;
};
