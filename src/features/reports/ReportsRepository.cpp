/*
 * Fetches the reports from the server and turns the answers into typed records. A ranged fetch
 * goes through getRanged(), which adds the two dates, and then through readAnswer(), which runs
 * the strict reader and reports an unreadable answer with one common message. Aging skips the
 * dates, and the CSV export skips the reader because its answer is plain text. The class keeps a
 * pointer to the API client, which must outlive the requests.
 */
#include "features/reports/ReportsRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/models/ModelFields.h"

const QString ReportsRepository::unreadableAnswerMessage = QStringLiteral("The server's report could not be read.");

namespace {

const QString kReportsAging = QStringLiteral("/reports/aging");
const QString kReportsCommissions = QStringLiteral("/reports/commissions");
const QString kReportsPaymentMethods = QStringLiteral("/reports/payment-methods");
const QString kReportsProfitLoss = QStringLiteral("/reports/profit-loss");
const QString kReportsSummary = QStringLiteral("/reports/summary");
const QString kReportsTillClosings = QStringLiteral("/reports/till-closings");

// ISO form: 5 March 2024 becomes "2024-03-05".
QString day(const QDate& date) { return date.toString(Qt::ISODate); }

ApiClient::Query rangeQuery(const QDate& start, const QDate& end)
{
    return {{QStringLiteral("start_date"), day(start)}, {QStringLiteral("end_date"), day(end)}};
}

// Runs `read` inside ApiAnswer::readOrFail and returns whatever type `read` returns. Only the
// reading belongs in here; a failure of the request itself is thrown earlier, at the co_await, and
// passes by unchanged. The context names the calling method, as in "ReportsRepository.fetchAging".
template <typename Read>
auto readAnswer(const char* method, Read read) -> decltype(read())
{
    const std::string context = "ReportsRepository." + std::string(method);
    return ApiAnswer::readOrFail(context.c_str(), ReportsRepository::unreadableAnswerMessage, read);
}

// The records of the list under `key` (none when missing or null).
template <typename Record>
std::vector<Record> listOf(const json::Object& answer, std::string_view key)
{
    // The entries are used as pointers, so `answer` must stay alive until the loop ends.
    std::vector<Record> records;
    for (const json::Value* entry : ApiAnswer::objects(answer, key))
        records.push_back(Record::fromJson(*entry));
    return records;
}

} // namespace

// Path and dates are taken by value, so they live in the coroutine's own frame while the request
// runs.
QCoro::Task<json::Object> ReportsRepository::getRanged(QString path, QDate start, QDate end)
{
    ApiClient::Query query = rangeQuery(start, end);
    co_return co_await api_->get(path, std::move(query));
}

QCoro::Task<ReportSummary> ReportsRepository::fetchSummary(QDate start, QDate end)
{
    // The answer is a local of the coroutine, and the reader that captures it by reference runs
    // before the coroutine returns.
    const json::Object answer = co_await getRanged(kReportsSummary, start, end);
    co_return readAnswer("fetchSummary", [&] { return ReportSummary::fromJson(answer); });
}

QCoro::Task<DreStatement> ReportsRepository::fetchProfitLoss(QDate start, QDate end)
{
    const json::Object answer = co_await getRanged(kReportsProfitLoss, start, end);
    co_return readAnswer("fetchProfitLoss",
                         [&] { return DreStatement::fromJson(ModelFields::requiredObject(answer, "dre")); });
}

QCoro::Task<std::vector<PaymentMethodStat>> ReportsRepository::fetchPaymentMethods(QDate start, QDate end)
{
    const json::Object answer = co_await getRanged(kReportsPaymentMethods, start, end);
    co_return readAnswer("fetchPaymentMethods", [&] { return listOf<PaymentMethodStat>(answer, "payment_methods"); });
}

QCoro::Task<std::vector<TillClosingStat>> ReportsRepository::fetchTillClosings(QDate start, QDate end)
{
    const json::Object answer = co_await getRanged(kReportsTillClosings, start, end);
    co_return readAnswer("fetchTillClosings", [&] { return listOf<TillClosingStat>(answer, "till_closings"); });
}

QCoro::Task<std::vector<CommissionStat>> ReportsRepository::fetchCommissions(QDate start, QDate end)
{
    const json::Object answer = co_await getRanged(kReportsCommissions, start, end);
    co_return readAnswer("fetchCommissions", [&] { return listOf<CommissionStat>(answer, "commissions"); });
}

QCoro::Task<AgingReport> ReportsRepository::fetchAging()
{
    const json::Object answer = co_await api_->get(kReportsAging);
    co_return readAnswer("fetchAging", [&] { return AgingReport::fromJson(answer); });
}

QCoro::Task<QString> ReportsRepository::exportCsv(QString report, QDate start, QDate end)
{
    ApiClient::Query query{{QStringLiteral("report"), report}};
    // Appends the dates after "report", so the query is sent as report, start_date, end_date. The
    // pairs can be moved because rangeQuery() returns a temporary that lives as long as the loop.
    for (auto& pair : rangeQuery(start, end))
        query.push_back(std::move(pair));
    co_return co_await api_->getRaw(std::move(query));
}
