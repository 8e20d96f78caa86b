/*
 * Builds the failures of server calls, keeping the message also as UTF-8 for what().
 */
#include "core/api/ApiException.h"

// utf8_ reads the member, as message_ is already moved from; message must stay declared before it.
ApiException::ApiException(QString message_, std::optional<int> statusCode_, std::optional<json::Object> data_)
    : message(std::move(message_)), statusCode(statusCode_), data(std::move(data_)), utf8_(message.toStdString())
{
}

ApiException ApiException::refusedBeforeSending(QString message)
{
    ApiException refused(std::move(message));
    refused.notSent = true;
    return refused;
}
