/*
 * Chooses the failure text by the exception's runtime type: an ApiException supplies its message,
 * others give what() or the caller's wording.
 */
#include "core/utils/ErrorText.h"

#include "core/api/ApiException.h"

QString errorText(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiException*>(&error))
        return api->message;
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception& error, const QString& otherFailure)
{
    if (const auto* api = dynamic_cast<const ApiException*>(&error))
        return api->message;
    return otherFailure;
}
