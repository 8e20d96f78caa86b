/*
 * Converts instants to one held zone, which setTimezone() keeps valid by falling back to UTC.
 */
#include "core/services/TenantTimeService.h"

#include <QLocale>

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

QString TenantTimeService::instantText(const QDateTime& instant) const { return instantText(instant, zone_); }

QString TenantTimeService::instantText(const QDateTime& instant, const QTimeZone& zone)
{
    // The fixed English locale keeps month names and AM/PM independent of the system language;
    // with AP, h counts twelve hours, so 15:05 reads "3:05 PM".
    return QLocale(QLocale::English).toString(instant.toTimeZone(zone), QStringLiteral("MMM d, yyyy \u00B7 h:mm AP"));
}
