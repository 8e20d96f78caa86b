#pragma once
#include "core/api/ApiException.h"

#include <QCoroTask>
#include <QString>

#include <exception>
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
    } catch (const ApiException& e) {
        outcome.failure = e.message;
    } catch (const std::exception& e) {
        outcome.failure = QString::fromUtf8(e.what());
    }
    co_return outcome;
}
