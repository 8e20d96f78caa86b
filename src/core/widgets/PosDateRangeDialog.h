#pragma once
// The dark date-range picker: one month calendar on which the first press picks the start and the second
// the end, the chosen range above it, and Cancel / Save. Coloured the same whatever the application theme:
// emerald with white text for the chosen days, white on dark slate elsewhere. Opened by
// showPosDateRangePicker, which closes it through its AdaptiveSheetHost.

#include "core/utils/DateRange.h"

#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

class PosDateRangeDialog : public QDialog {
    Q_OBJECT
public:
    static QColor emerald() { return QColor(0x10, 0xB9, 0x81); }
    static QColor slate() { return QColor(0x0F, 0x17, 0x2A); }
    // The dark look shared by the date pickers: the dialog named `dialogName`, its labels (the one named
    // `helpName` muted) and its calendar.
    static QString darkStyleSheet(const QString& dialogName, const QString& helpName);
    // A calendar in that look: English names, single-letter day headers, no week numbers or grid.
    static void styleCalendar(QCalendarWidget* calendar);

    PosDateRangeDialog(const DateRange& initial, QDate firstDate, QDate lastDate, QWidget* parent = nullptr);

    QDate firstDate() const { return first_; }
    QDate lastDate() const { return last_; }
    // The chosen start, and the end (none while only the start is picked).
    QDate start() const { return start_; }
    std::optional<QDate> end() const { return end_; }
    // What Save gives: the end is the start while none is picked.
    DateRange selection() const { return DateRange(start_, end_.value_or(start_)); }

    QCalendarWidget* calendar() const { return calendar_; }

    // A press on a day of the calendar.
    void pick(QDate day);

Q_SIGNALS:
    void saved(const DateRange& range);

private:
    void refresh();

    QDate first_;
    QDate last_;
    QDate start_;
    std::optional<QDate> end_;
    QCalendarWidget* calendar_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* save_ = nullptr;
    QList<QDate> painted_;
};
