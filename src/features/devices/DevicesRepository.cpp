/*
 * Lists the web sessions and signs one out, each as a coroutine around a single request.
 */
#include "features/devices/DevicesRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"

QCoro::Task<std::vector<DeviceSessionModel>> DevicesRepository::fetchDevices()
{
    const json::Object answer = co_await api_.get(QStringLiteral("/devices"));
    std::vector<DeviceSessionModel> sessions;
    // A missing or null list counts as no sessions, whereas a single malformed record throws and
    // no sessions are returned.
    if (const json::Value* list = answer.if_contains("sessions"); list && !list->is_null()) {
        if (!list->is_array())
            throw json::TypeError("\"sessions\" is not a list");
        for (const json::Value& session : list->get_array())
            sessions.push_back(DeviceSessionModel::fromJson(session));
    }
    co_return sessions;
}

QCoro::Task<void> DevicesRepository::revoke(QString token)
{
    co_await api_.post(ApiEndpoints::deviceRevoke(token));
}
