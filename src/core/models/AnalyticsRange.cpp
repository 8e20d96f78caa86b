/*
 * Turns a range into the code sent to the server and the label shown in menus, through two
 * switches that share no state. Neither switch has a default case, so compilers that check enum
 * coverage can point out an enumerator missing here.
 */
#include "core/models/AnalyticsRange.h"

QString analyticsRangeCode(AnalyticsRange range)
{
    switch (range) {
    case AnalyticsRange::today: return QStringLiteral("today");
    case AnalyticsRange::yesterday: return QStringLiteral("yesterday");
    case AnalyticsRange::last7: return QStringLiteral("last7");
    case AnalyticsRange::last30: return QStringLiteral("last30");
    case AnalyticsRange::thisMonth: return QStringLiteral("month");
    case AnalyticsRange::lastMonth: return QStringLiteral("last_month");
    case AnalyticsRange::thisYear: return QStringLiteral("year");
    case AnalyticsRange::allTime: return QStringLiteral("all");
    case AnalyticsRange::custom: return QStringLiteral("custom");
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; it
    // then gets the text of kDefaultAnalyticsRange.
    return QStringLiteral("month");
}

QString analyticsRangeLabel(AnalyticsRange range)
{
    switch (range) {
    case AnalyticsRange::today: return QStringLiteral("Today");
    case AnalyticsRange::yesterday: return QStringLiteral("Yesterday");
    case AnalyticsRange::last7: return QStringLiteral("Last 7 Days");
    case AnalyticsRange::last30: return QStringLiteral("Last 30 Days");
    case AnalyticsRange::thisMonth: return QStringLiteral("This Month");
    case AnalyticsRange::lastMonth: return QStringLiteral("Last Month");
    case AnalyticsRange::thisYear: return QStringLiteral("This Year");
    case AnalyticsRange::allTime: return QStringLiteral("All Time");
    case AnalyticsRange::custom: return QStringLiteral("Custom Range");
    }
    // Must stay in step with the fallback code "month" above.
    return QStringLiteral("This Month");
}
