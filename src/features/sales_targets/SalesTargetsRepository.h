#pragma once
#include "core/api/ApiClient.h"
#include "features/sales_targets/SalesTargetsBundle.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <vector>

// One salesperson's target as it is saved.
struct UserTargetInput {
    QString userId;
    double targetAmount = 0.0;
};

// The monthly sales targets on the server. Holds only the API client. Fails with ApiException: the client's
// own, and `unreadableAnswerMessage` for an answer the readers refuse.
class SalesTargetsRepository {
public:
    static const QString unreadableAnswerMessage;

    explicit SalesTargetsRepository(ApiClient& api) : api_(&api) {}

    // GET "/sales-targets" with "year" and "month"; `today` fills a year or month the answer lacks.
    QCoro::Task<SalesTargetsBundle> fetchTargets(int month, int year, QDate today);
    // POST "/sales-targets": "year", "month", "company_target_amount", "company_notes" (only when not empty),
    // "user_targets" ([{"user_id", "target_amount"}]), in that order.
    QCoro::Task<void> saveTargets(int year, int month, double companyTarget, QString notes,
                                  std::vector<UserTargetInput> userTargets);

private:
    ApiClient* api_;
};
