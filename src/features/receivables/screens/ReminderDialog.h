#pragma once
#include "features/receivables/ReminderPlan.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class QDateEdit;
class QTimeEdit;

// "Schedule push reminder": the invoice's due date and the reminder's day and time, in the device's zone.
// Closes with the pair on "Schedule", with nothing on "Cancel".
class ReminderDialog : public QWidget {
    Q_OBJECT
public:
    ReminderDialog(ReminderPlan plan, QDateTime now, QTimeZone zone, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<ReminderPlan>> ask(QWidget* context, ReminderPlan plan, QDateTime now,
                                                        QTimeZone zone);

    ReminderPlan plan() const;

private:
    QTimeZone zone_;
    QDateEdit* due_ = nullptr;
    QDateEdit* reminderDay_ = nullptr;
    QTimeEdit* reminderTime_ = nullptr;
};
