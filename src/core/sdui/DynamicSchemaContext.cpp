/*
 * Gives the components of a page one point of access to form values, actions and the API client.
 * Writes and actions go to the callbacks given at construction, and either callback may be empty.
 * The form map and the masked names sit behind shared pointers, so they live as long as their last
 * holder.
 */
#include "core/sdui/DynamicSchemaContext.h"

#include "core/api/ApiClient.h"
#include "core/sdui/ScopeLookup.h"

DynamicSchemaContext::DynamicSchemaContext(QObject* provider, std::shared_ptr<json::Object> formValues,
                                           SetValue setValue, Dispatch dispatch, ApiClient* apiClient,
                                           std::shared_ptr<QSet<QString>> maskedNames)
    : QObject(provider), formValues_(formValues ? std::move(formValues) : std::make_shared<json::Object>()),
      maskedNames_(maskedNames ? std::move(maskedNames) : std::make_shared<QSet<QString>>()),
      setValue_(std::move(setValue)), dispatch_(std::move(dispatch)), apiClient_(apiClient)
{
}

DynamicSchemaContext* DynamicSchemaContext::of(const QObject* node)
{
    return nearestScope<DynamicSchemaContext>(node);
}

void DynamicSchemaContext::setValue(const QString& name, const json::Value& value) const
{
    // With a callback, getting the value into the map is left to the provider; nothing is written
    // here.
    if (setValue_)
        setValue_(name, value);
    else
        (*formValues_)[json::toJsonString(name)] = value;
}

QCoro::Task<void> DynamicSchemaContext::dispatch(json::Object action) const
{
    if (!dispatch_)
        co_return;
    // A copy: the scope may go with its screen while the action runs.
    const Dispatch run = dispatch_;
    co_await run(std::move(action));
}

ApiClient* DynamicSchemaContext::apiClient() const
{
    return apiClient_.data();
}

void DynamicSchemaContext::setApiClient(ApiClient* apiClient)
{
    // Setting the same client again emits nothing, so a rebuild does not stir the followers.
    if (apiClient_ == apiClient)
        return;
    apiClient_ = apiClient;
    Q_EMIT changed();
}
