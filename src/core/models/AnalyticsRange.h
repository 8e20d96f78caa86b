#pragma once

#include <QString>

#include <array>

// The date ranges the analytics endpoint understands, in the order the range menus offer them.
enum class AnalyticsRange { today, yesterday, last7, last30, thisMonth, lastMonth, thisYear, allTime, custom };

inline constexpr AnalyticsRange kDefaultAnalyticsRange = AnalyticsRange::thisMonth;

inline constexpr std::array<AnalyticsRange, 9> kAnalyticsRanges = {
    AnalyticsRange::today,     AnalyticsRange::yesterday, AnalyticsRange::last7,
    AnalyticsRange::last30,    AnalyticsRange::thisMonth, AnalyticsRange::lastMonth,
    AnalyticsRange::thisYear,  AnalyticsRange::allTime,   AnalyticsRange::custom,
};

// The value of the "range" query parameter. The server's codes are of mixed style ("last7" beside
// "last_month") and must be sent exactly so.
QString analyticsRangeCode(AnalyticsRange range);
// The English label of the range menus.
QString analyticsRangeLabel(AnalyticsRange range);
