#pragma once
#include "core/json/Json.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// The failure of any server call. `message` is ready to show; `statusCode` is none when no answer came
// (time-out, no connection, a refused request); `data` is the decoded answer map of an answer below 500.
class ApiException : public std::exception {
public:
    ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                 std::optional<json::Object> data = std::nullopt);

    // The client refused the request before sending it (not on the configured origin, not under "/api/",
    // an unsupported method, no client): nothing reached the server, so nothing may be retried later.
    static ApiException refusedBeforeSending(QString message);

    QString message;
    std::optional<int> statusCode;
    std::optional<json::Object> data;
    bool notSent = false;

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
