/*
 * Turns calls into requests to the cash register endpoints and the JSON answers into models. A
 * posting call first builds its body, then waits for the API client, and only then hands the
 * answer to readAnswer(). Failures of the client and answers of the wrong shape therefore leave by
 * separate paths. The client is not owned, so it has to exist whenever a call starts.
 */
#include "features/cash_register/CashRegisterRepository.h"

#include "core/api/ApiAnswer.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/ModelFields.h"

#include <QDebug>

const QString CashRegisterRepository::unreadableAnswerMessage =
    QStringLiteral("The server's cash register answer could not be read.");

namespace {

const QString kCurrent = QStringLiteral("/cash-register/current");
const QString kHistory = QStringLiteral("/cash-register/history");
const QString kOpen = QStringLiteral("/cash-register/open");

// Reads an answer; a shape the readers refuse becomes the repository's failure, with the detail logged.
template <typename Read>
auto readAnswer(const char* method, Read read) -> decltype(read())
{
    // Names the failing call, for example "CashRegisterRepository.fetchHistory". The string is a
    // local because c_str() has to stay valid while readOrFail() runs.
    const std::string context = "CashRegisterRepository." + std::string(method);
    return ApiAnswer::readOrFail(context.c_str(), CashRegisterRepository::unreadableAnswerMessage, read);
}

} // namespace

QCoro::Task<std::optional<CashRegisterModel>> CashRegisterRepository::fetchCurrent()
{
    // The wait stands outside readAnswer(), so an exception from the client passes through
    // unchanged and is not reported as an unreadable answer.
    const json::Object answer = co_await api_->get(kCurrent);
    // The return type is spelled out because the lambda returns both nullopt and a model, from
    // which no common type can be deduced.
    co_return readAnswer("fetchCurrent", [&]() -> std::optional<CashRegisterModel> {
        const json::Value* shift = answer.if_contains("register");
        if (!shift || !shift->is_object())
            return std::nullopt;
        return CashRegisterModel::fromJson(*shift);
    });
}

QCoro::Task<std::vector<CashRegisterModel>> CashRegisterRepository::fetchHistory()
{
    const json::Object answer = co_await api_->get(kHistory);
    co_return readAnswer("fetchHistory", [&] {
        std::vector<CashRegisterModel> shifts;
        const json::Value* list = answer.if_contains("registers");
        // A missing or null list means no past shifts and gives an empty vector. Another non-array
        // value, such as {"registers": {}}, throws and ends as the unreadable-answer failure.
        if (!list || list->is_null())
            return shifts;
        if (!list->is_array())
            throw json::TypeError("JSON field \"registers\" must be an array");
        shifts.reserve(list->get_array().size());
        // One entry that fromJson() refuses fails the whole call; no shortened history is
        // returned.
        for (const json::Value& entry : list->get_array())
            shifts.push_back(CashRegisterModel::fromJson(entry));
        return shifts;
    });
}

QCoro::Task<CashRegisterDetail> CashRegisterRepository::fetchDetail(QString id)
{
    // The detail reader gets the whole answer, not one named object inside it as the opening and
    // closing calls do.
    const json::Object answer = co_await api_->get(ApiEndpoints::cashRegister(id));
    co_return readAnswer("fetchDetail", [&] { return CashRegisterDetail::fromJson(answer); });
}

QCoro::Task<CashRegisterModel> CashRegisterRepository::openRegister(double openingFloat, QString notes)
{
    json::Object body{{"opening_balance", openingFloat}};
    if (!notes.isEmpty())
        body["opening_notes"] = json::str(notes);
    json::Value payload(std::move(body));
    const json::Object answer = co_await api_->post(kOpen, std::move(payload));
    // Unlike fetchCurrent(), a missing "register" is a failure here: a shift that was just opened
    // has to be in the answer.
    co_return readAnswer("openRegister", [&] { return CashRegisterModel::fromJson(ModelFields::requiredObject(answer, "register")); });
}

QCoro::Task<CashRegisterModel> CashRegisterRepository::closeRegister(QString id, double counted, QString notes)
{
    json::Object body{{"counted_closing_balance", counted}};
    if (!notes.isEmpty())
        body["notes"] = json::str(notes);
    json::Value payload(std::move(body));
    const json::Object answer = co_await api_->post(ApiEndpoints::cashRegisterClose(id), std::move(payload));
    co_return readAnswer("closeRegister", [&] { return CashRegisterModel::fromJson(ModelFields::requiredObject(answer, "register")); });
}

QCoro::Task<CashRegisterTransactionModel> CashRegisterRepository::recordTransaction(QString id, QString type,
                                                                                    QString category, double amount,
                                                                                    QString reason)
{
    // The direction of the movement is carried by `type`; the amount is sent as given, without a
    // sign being added. Taking out 5 sends "cash_out" with 5.0.
    json::Object body{{"type", json::str(type)}, {"category", json::str(category)}, {"amount", amount}};
    if (!reason.isEmpty())
        body["reason"] = json::str(reason);
    json::Value payload(std::move(body));
    const json::Object answer = co_await api_->post(ApiEndpoints::cashRegisterTransaction(id), std::move(payload));
    co_return readAnswer("recordTransaction",
                         [&] { return CashRegisterTransactionModel::fromJson(ModelFields::requiredObject(answer, "transaction")); });
}
