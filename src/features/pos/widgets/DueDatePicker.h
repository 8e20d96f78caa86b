#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QTimeEdit;

// A day (and, for a reminder, a time) picked from today up to `lastDay`. Closes with the picked QDateTime;
// dismissing it picks nothing.
class DueDatePicker : public QWidget {
    Q_OBJECT
public:
    DueDatePicker(const QDate& today, const QDate& selected, const QDate& lastDay, std::optional<QTime> time,
                  QWidget* parent = nullptr);

    static QCoro::Task<std::optional<QDateTime>> pick(QWidget* context, QDate today, QDate selected, QDate lastDay,
                                                      std::optional<QTime> time);

    QCalendarWidget* calendar() const { return calendar_; }
    QTimeEdit* timeEdit() const { return time_; }

private:
    QCalendarWidget* calendar_ = nullptr;
    QTimeEdit* time_ = nullptr;
};
