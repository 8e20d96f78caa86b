#pragma once
// The dark date or time picker of the server pages' date and time fields, coloured like the date-range
// picker of the dashboards (emerald on dark slate whatever the theme): a month calendar limited to a range,
// or the hour (24-hour clock) and minute; Cancel and OK. OK emits chosen() with a QDate or a QTime.

#include <QDate>
#include <QDialog>
#include <QTime>
#include <QVariant>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QSpinBox;

class SduiDateTimeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { date, time };

    // `initial`: the date shown (kept within first…last) or the time shown.
    SduiDateTimeDialog(Mode mode, QDate initialDate, QTime initialTime, QDate first, QDate last, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    QDate date() const;
    QTime time() const;
    QCalendarWidget* calendar() const { return calendar_; }
    QSpinBox* hourBox() const { return hour_; }
    QSpinBox* minuteBox() const { return minute_; }
    QPushButton* okButton() const { return ok_; }

Q_SIGNALS:
    // A QDate in date mode, a QTime in time mode.
    void chosen(const QVariant& value);

private:
    void refresh();

    Mode mode_;
    QCalendarWidget* calendar_ = nullptr;
    QSpinBox* hour_ = nullptr;
    QSpinBox* minute_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* ok_ = nullptr;
};
