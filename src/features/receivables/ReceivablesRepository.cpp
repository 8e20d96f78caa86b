/*
 * Reads the due receivables and stores reminders through the API client it is given, which must
 * outlive the repository.
 */
#include "features/receivables/ReceivablesRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/models/ModelList.h"

QCoro::Task<std::vector<ReceivableModel>> ReceivablesRepository::fetchDueReceivables()
{
    ApiClient& api = api_;
    const json::Object answer = co_await api.get(QStringLiteral("/receivables/due"));
    co_return ModelList::fromValues<ReceivableModel>(ApiAnswer::objects(ApiAnswer::body(answer), "receivables"));
}

// The due date is taken in the zone dueDate already carries, so convert it before calling. The
// reminder is converted here: 09:00 at UTC+5 is sent as 04:00 UTC.
json::Object ReceivablesRepository::reminderBody(const QDateTime& dueDate, const QDateTime& reminderAt)
{
    json::Object body;
    body["due_date"] = json::str(dueDate.date().toString(Qt::ISODate));
    body["reminder_at"] = json::str(reminderAt.toUTC().toString(Qt::ISODateWithMs));
    return body;
}

QCoro::Task<void> ReceivablesRepository::scheduleReminder(QString saleId, QDateTime dueDate, QDateTime reminderAt)
{
    ApiClient& api = api_;
    // A missing id can also arrive as the text "null"; both are refused before a request path is
    // built from them.
    if (saleId.isEmpty() || saleId == u"null")
        throw ApiException::refused(QStringLiteral("This sale has no id on the server; no reminder was set."));
    const QString path = ApiEndpoints::receivableReminder(saleId);
    json::Object body = reminderBody(dueDate, reminderAt);
    co_await api.put(path, json::Value(std::move(body)));
}
