#include "core/services/TenantTimeService.h"

TenantTimeService& TenantTimeService::instance()
{
    static TenantTimeService service;
    return service;
}

void TenantTimeService::setTimezone(const QString& name)
{
    if (name.isEmpty()) {
        zone_ = QTimeZone::utc();
        return;
    }
    const QTimeZone zone(name.toUtf8());
    zone_ = zone.isValid() ? zone : QTimeZone::utc();
}

QDateTime TenantTimeService::toTenantTime(const QDateTime& instant) const { return instant.toTimeZone(zone_); }
