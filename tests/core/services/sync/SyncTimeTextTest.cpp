/*
 * Checks the wording of the time since the last sync and the text form of two sync states.
 */
#include "core/services/sync/SyncState.h"
#include "core/services/sync/SyncTimeText.h"

#include <gtest/gtest.h>

TEST(SyncTimeText, CountsWholeUnitsOfTheTimeElapsed)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
    // Units are rounded down: 90 seconds are one minute and 30 hours one day. A time five seconds
    // ahead of the clock reads "just now" as well.
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {-5, "just now"}, {0, "just now"},   {59, "just now"},  {60, "1m ago"},    {90, "1m ago"},
        {3599, "59m ago"}, {3600, "1h ago"}, {3 * 3600, "3h ago"}, {86399, "23h ago"}, {30 * 3600, "1d ago"},
        {9 * 86400 + 5, "9d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncTimeText::relative(now.addSecs(-c.secondsAgo), now), QLatin1String(c.text)) << c.secondsAgo;
}

TEST(SyncState, TextFormNamesTheValue)
{
    EXPECT_EQ(syncStateText(SyncState::synced), QStringLiteral("SyncState.synced"));
    EXPECT_EQ(syncStateText(SyncState::failed), QStringLiteral("SyncState.failed"));
}
