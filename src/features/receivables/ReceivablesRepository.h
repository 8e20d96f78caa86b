#pragma once
#include "core/models/ReceivableModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <vector>

class ApiClient;

// The unpaid sales and their push reminders. Nothing is cached: every failure reaches the caller.
class ReceivablesRepository {
public:
    explicit ReceivablesRepository(ApiClient& api) : api_(api) {}

    QCoro::Task<std::vector<ReceivableModel>> fetchDueReceivables();
    // Sends the due date's calendar date and the reminder instant in UTC.
    QCoro::Task<void> scheduleReminder(QString saleId, QDateTime dueDate, QDateTime reminderAt);

    // The body of a reminder, in the server's key order.
    static json::Object reminderBody(const QDateTime& dueDate, const QDateTime& reminderAt);

private:
    ApiClient& api_;
};
