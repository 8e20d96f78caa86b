#pragma once
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The due date and reminder a reminder dialog starts with, in the given zone (the device's): the sale's own
// when it has them, else a week from now (same time of day) and 09:00 on that day.
struct ReminderPlan {
    QDateTime dueDate;
    QDateTime reminderAt;

    static ReminderPlan initial(const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt,
                                const QDateTime& now, const QTimeZone& zone);
};
