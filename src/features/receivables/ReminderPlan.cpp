/*
 * Fills in a missing due date or reminder time, working in the given zone.
 */
#include "features/receivables/ReminderPlan.h"

ReminderPlan ReminderPlan::initial(const std::optional<QDateTime>& dueDate,
                                   const std::optional<QDateTime>& reminderAt, const QDateTime& now,
                                   const QTimeZone& zone)
{
    ReminderPlan plan;
    plan.dueDate = dueDate ? dueDate->toTimeZone(zone) : now.toTimeZone(zone).addSecs(604800);
    // Needs plan.dueDate already converted: 20:00 UTC is the next day at UTC+5.
    plan.reminderAt = reminderAt ? reminderAt->toTimeZone(zone) : QDateTime(plan.dueDate.date(), QTime(9, 0), zone);
    return plan;
}
