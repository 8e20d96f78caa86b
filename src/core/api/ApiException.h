#pragma once
#include "core/json/Json.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// The failure of any server call. `message` is ready to show; `statusCode` is none when no answer came
// (time-out, no connection) and for a request the client refused to send; `data` is the decoded answer
// map of an answer below 500.
class ApiException : public std::exception {
public:
    ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                 std::optional<json::Object> data = std::nullopt);

    // A request that never left the client (an invalid id, an address outside the configured origin or
    // outside "/api/", an unsupported method, no client): sending it later would fail the same way.
    static ApiException refused(QString message);

    // No status because the request went out and no answer came back: worth trying again later.
    bool gotNoAnswer() const { return !statusCode && !refusedBeforeSending; }

    QString message;
    std::optional<int> statusCode;
    std::optional<json::Object> data;
    bool refusedBeforeSending = false;

    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::string utf8_;
};

// The configured server address is not an absolute address with a host. Not an ApiException: callers treat
// it as an unexpected error.
class InvalidServerAddressError : public std::runtime_error {
public:
    explicit InvalidServerAddressError(const QString& address)
        : std::runtime_error(("Invalid server address: " + address).toStdString())
    {
    }
};
