#include "core/api/ApiOutcome.h"

#include "core/api/ApiAnswer.h"

QCoro::Task<std::optional<QString>> writeFailure(std::function<QCoro::Task<json::Object>()> send, bool confirmed)
{
    std::optional<QString> failure;
    try {
        QCoro::Task<json::Object> call = send();
        const json::Object answer = co_await std::move(call);
        if (confirmed && !ApiAnswer::succeeded(answer))
            failure = ApiAnswer::unconfirmedMessage;
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    co_return failure;
}
