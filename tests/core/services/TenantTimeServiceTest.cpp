/*
 * Checks the conversion of instants into the tenant's time zone, with UTC as the start value and
 * as the fallback for a name that is not a zone. Most tests use a service of their own, so a zone
 * set in one does not reach the next.
 */
#include "core/services/TenantTimeService.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

QString local(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

} // namespace

TEST(TenantTimeService, StartsInUtc)
{
    TenantTimeService service;
    const QDateTime t = service.toTenantTime(utc("2024-03-31T23:30:00Z"));
    EXPECT_EQ(local(t), "2024-03-31 23:30");
    EXPECT_EQ(t.offsetFromUtc(), 0);
    EXPECT_EQ(TenantTimeService::instance().timeZone(), QTimeZone::utc());
}

TEST(TenantTimeService, ConvertsIntoTheTenantZone)
{
    TenantTimeService service;
    service.setTimezone("Asia/Kolkata");
    const QDateTime kolkata = service.toTenantTime(utc("2024-01-01T20:00:00Z"));
    EXPECT_EQ(local(kolkata), "2024-01-02 01:30");
    // 19800 seconds: 20:00 UTC plus 5:30 is 01:30 on the next day.
    EXPECT_EQ(kolkata.offsetFromUtc(), 5 * 3600 + 1800);
    // QDateTime compares instants, not the local date and time shown.
    EXPECT_EQ(kolkata, utc("2024-01-01T20:00:00Z")); // the same instant

    // New York leaves standard time at 07:00 UTC on 2024-03-10.
    service.setTimezone("America/New_York");
    // Five hours behind UTC gives 01:59; one minute later the clock jumps from 02:00 to 03:00 and
    // the offset is four hours.
    EXPECT_EQ(local(service.toTenantTime(utc("2024-03-10T06:59:00Z"))), "2024-03-10 01:59");
    EXPECT_EQ(local(service.toTenantTime(utc("2024-03-10T07:00:00Z"))), "2024-03-10 03:00");
    EXPECT_EQ(service.toTenantTime(utc("2024-03-10T07:00:00Z")).offsetFromUtc(), -4 * 3600);

    // Input in another zone is the same instant.
    const QDateTime fromTokyo(QDate(2024, 7, 1), QTime(9, 0), QTimeZone("Asia/Tokyo"));
    // 09:00 in Tokyo is 00:00 UTC, which is 20:00 the evening before in New York's summer time.
    EXPECT_EQ(local(service.toTenantTime(fromTokyo)), "2024-06-30 20:00");
}

TEST(TenantTimeService, UnknownOrEmptyZoneGivesUtc)
{
    TenantTimeService service;
    for (const char* name : {"Mars/Olympus_Mons", "", "asia/kolkata_x"}) {
        // A valid zone comes first, so the check fails if a bad name merely leaves the old zone in
        // place.
        service.setTimezone("Asia/Kolkata");
        service.setTimezone(QString::fromLatin1(name));
        EXPECT_EQ(service.timeZone(), QTimeZone::utc()) << name;
        EXPECT_EQ(local(service.toTenantTime(utc("2024-01-01T20:00:00Z"))), "2024-01-01 20:00") << name;
    }
}
