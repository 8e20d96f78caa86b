/*
 * Pins which date texts the parser accepts and what time they mean. A text with a zone becomes an
 * instant in UTC, one without is read as local time, and the rest gives an empty optional.
 */
#include "core/utils/IsoDateTime.h"

#include <gtest/gtest.h>

TEST(IsoDateTime, ZonedTextsGiveTheInstantInUtc)
{
    // Apart from the row with a fraction, which is cut to milliseconds, the rows write one instant
    // in different ways: 05:00 at +05:30 on the 6th is 23:30 UTC on the 5th.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-03-05T23:30:00Z", "2025-03-05T23:30:00.000Z"},
        {"2025-03-05T23:30:00.123456Z", "2025-03-05T23:30:00.123Z"},
        {"2025-03-05 23:30:00z", "2025-03-05T23:30:00.000Z"},
        {"2025-03-06T05:00:00+05:30", "2025-03-05T23:30:00.000Z"},
        {"2025-03-05T15:30:00-0800", "2025-03-05T23:30:00.000Z"},
        {"2025-03-06T01:30+02", "2025-03-05T23:30:00.000Z"},
        {"20250305T233000Z", "2025-03-05T23:30:00.000Z"},
    };
    for (const auto& [text, utc] : cases) {
        const auto parsed = IsoDateTime::parse(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << text;
        EXPECT_EQ(parsed->toString(Qt::ISODateWithMs), QString::fromLatin1(utc)) << text;
    }
}

TEST(IsoDateTime, TextsWithoutZoneAreLocalTimes)
{
    const auto dateOnly = IsoDateTime::parse(QStringLiteral("2025-03-05"));
    ASSERT_TRUE(dateOnly.has_value());
    // QDateTime equality compares instants, so the local time spec needs its own check.
    EXPECT_EQ(dateOnly->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*dateOnly, QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::LocalTime));

    const auto withTime = IsoDateTime::parse(QStringLiteral("2025-03-05 10:15:30"));
    ASSERT_TRUE(withTime.has_value());
    EXPECT_EQ(*withTime, QDateTime(QDate(2025, 3, 5), QTime(10, 15, 30), Qt::LocalTime));
}

TEST(IsoDateTime, AnythingElseGivesNone)
{
    // A date alone may not carry a zone, and surrounding text or blanks are not trimmed away.
    for (const char* text : {"", "yesterday", "05/03/2025", "2025-13-01", "2025-02-30", "2025-03-05T25:00",
                             "2025-03-05T10:60", "2025-03-05Z", "2025-03-05T10:00:00+05:99", " 2025-03-05",
                             "2025-03-05T10:00:00Zjunk"})
        EXPECT_FALSE(IsoDateTime::parse(QString::fromLatin1(text)).has_value()) << text;
}
