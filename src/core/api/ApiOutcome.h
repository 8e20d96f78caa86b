#pragma once
#include "core/api/ApiException.h"
#include "core/json/Json.h"
#include "core/utils/ErrorText.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// What became of one repository call: its value, or the message of its failure. A failure that is not the
// server's (a fault of the client's own set-up, such as an unusable server address) must still end the
// request as a failure, with its own words.
template <typename T>
struct ApiOutcome {
    std::optional<T> value;
    QString failure;
};

// Awaits `call` and catches its failure into the outcome.
template <typename T>
QCoro::Task<ApiOutcome<T>> attemptCall(QCoro::Task<T> call)
{
    ApiOutcome<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(call));
    } catch (const std::exception& e) {
        outcome.failure = errorText(e);
    }
    co_return outcome;
}

// Sends the write that `send` starts and tells what became of it: none when the server took it, else the
// message to show: the failure's own (an id refused before sending included), or ApiAnswer::unconfirmedMessage
// when `confirmed` is asked and the answer's "success" is not true.
QCoro::Task<std::optional<QString>> writeFailure(std::function<QCoro::Task<json::Object>()> send, bool confirmed);
