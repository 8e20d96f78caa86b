#pragma once
// The tenant's time zone: dates of business records are shown in it, not in the zone of this computer.
// One instance for the process; the session holder sets the zone from the signed-in company (UTC when
// signed out), the business profile settings set it again after a save.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class TenantTimeService {
public:
    static TenantTimeService& instance();

    // An IANA zone name such as "Asia/Kolkata". An empty name or one the zone database does not know
    // gives UTC. Never fails.
    void setTimezone(const QString& name);
    const QTimeZone& timeZone() const { return zone_; }

    // The same instant as a date-time of the tenant zone (its calendar fields and offset are the zone's).
    QDateTime toTenantTime(const QDateTime& instant) const;

    // An instant as the client writes it for people, in the tenant zone: "Mar 5, 2025 · 9:00 AM".
    QString instantText(const QDateTime& instant) const;
    // The same in another zone.
    static QString instantText(const QDateTime& instant, const QTimeZone& zone);

    TenantTimeService() = default;

private:
    QTimeZone zone_ = QTimeZone::utc();
};
