#pragma once
// The date-range picker of the dashboards and reports, with the system's defaults: selectable days from
// 1 January two years before the current year to 1 January two years after it, and the last seven days
// chosen at first.

#include "core/utils/DateRange.h"

#include <QDateTime>
#include <qcorotask.h>

#include <optional>

class QWidget;
class PosDateRangeDialog;

// What the picker opens with.
struct PosDateRangeSetup {
    PosDateRangeSetup(QDate first, QDate last, DateRange range) : firstDate(first), lastDate(last), initial(range) {}

    QDate firstDate;
    QDate lastDate;
    DateRange initial;
};

// The picker's limits and first range at `now` (the local date and time): given values win; an initial
// range is kept within the limits.
PosDateRangeSetup posDateRangeSetup(const QDateTime& now, std::optional<DateRange> initial,
                                    std::optional<QDate> firstDate, std::optional<QDate> lastDate);

// The chosen range, or none when cancelled. `now`: the current local time unless given (tests).
QCoro::Task<std::optional<DateRange>> showPosDateRangePicker(QWidget* context,
                                                             std::optional<DateRange> initial = std::nullopt,
                                                             std::optional<QDate> firstDate = std::nullopt,
                                                             std::optional<QDate> lastDate = std::nullopt,
                                                             std::optional<QDateTime> now = std::nullopt);

// Opens the picker and returns it (it deletes itself when closed), for callers that follow it themselves.
PosDateRangeDialog* openPosDateRangePicker(QWidget* context, std::optional<DateRange> initial = std::nullopt,
                                           std::optional<QDate> firstDate = std::nullopt,
                                           std::optional<QDate> lastDate = std::nullopt,
                                           std::optional<QDateTime> now = std::nullopt);
