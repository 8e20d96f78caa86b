/*
 * Provides one lazily built instance and an initialize() that completes without changing state.
 */
#include "core/services/PushNotificationService.h"

PushNotificationService& PushNotificationService::instance()
{
    static PushNotificationService service;
    return service;
}

QCoro::Task<void> PushNotificationService::initialize()
{
    co_return;
}
