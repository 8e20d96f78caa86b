/*
 * Runs one write and turns its exception or unconfirmed answer into a message.
 */
#include "core/api/ApiOutcome.h"

#include "core/api/ApiAnswer.h"
#include "core/utils/ErrorText.h"

QCoro::Task<std::optional<QString>> writeFailure(std::function<QCoro::Task<json::Object>()> send, bool confirmed)
{
    std::optional<QString> failure;
    try {
        // Called inside the try, so an id refused while send builds its path also becomes a
        // message.
        QCoro::Task<json::Object> call = send();
        const json::Object answer = co_await std::move(call);
        if (confirmed && !ApiAnswer::succeeded(answer))
            failure = ApiAnswer::unconfirmedMessage;
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    co_return failure;
}
