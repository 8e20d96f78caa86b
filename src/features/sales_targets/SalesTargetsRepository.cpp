/*
 * Loads and saves a month's targets through the API client, using one path for both directions.
 * Nothing is cached, so a caller that wants the saved state has to fetch again.
 */
#include "features/sales_targets/SalesTargetsRepository.h"

#include "core/api/ApiAnswer.h"

const QString SalesTargetsRepository::unreadableAnswerMessage =
    QStringLiteral("The server's sales targets could not be read.");

namespace {

const QString kTargets = QStringLiteral("/sales-targets");

} // namespace

// Takes the month before the year, while saveTargets() takes the year first; both are plain ints,
// so the compiler does not catch a swap.
QCoro::Task<SalesTargetsBundle> SalesTargetsRepository::fetchTargets(int month, int year, QDate today)
{
    ApiClient::Query query{{QStringLiteral("year"), QString::number(year)}, {QStringLiteral("month"), QString::number(month)}};
    const json::Object answer = co_await api_->get(kTargets, std::move(query));
    // Parsing runs inside the reader, so an answer that fromJson() refuses fails with
    // unreadableAnswerMessage.
    co_return ApiAnswer::readOrFail("SalesTargetsRepository.fetchTargets", unreadableAnswerMessage,
                                    [&] { return SalesTargetsBundle::fromJson(answer, today); });
}

QCoro::Task<void> SalesTargetsRepository::saveTargets(int year, int month, double companyTarget, QString notes,
                                                      std::vector<UserTargetInput> userTargets)
{
    json::Object body;
    body["year"] = year;
    body["month"] = month;
    body["company_target_amount"] = companyTarget;
    if (!notes.isEmpty())
        body["company_notes"] = json::str(notes);
    json::Array users;
    for (const UserTargetInput& u : userTargets)
        users.push_back(json::Object{{"user_id", json::str(u.userId)}, {"target_amount", u.targetAmount}});
    // Sent even when the list is empty.
    body["user_targets"] = std::move(users);
    co_await api_->post(kTargets, std::move(body));
}
