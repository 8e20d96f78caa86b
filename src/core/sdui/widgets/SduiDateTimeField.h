#pragma once
// The "date_time_picker" component: a rounded row with the label, the current value (or "Tap to select")
// and a calendar or clock icon. A tap opens the date picker, the time picker, or both one after the other
// ("datetime" / "date_time"); a completed pick writes "YYYY-MM-DD", "HH:MM" or "YYYY-MM-DD HH:MM", and a
// cancelled one changes nothing. With "required" true an empty value fails the page form's validation; the
// outline then turns to the error colour and the message stands under the row.
//
// The row is "sduiField_<name>"; the pickers are SduiDateTimeDialog windows.

#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiInputField.h"

#include <QCoroTask>
#include <QDateTime>

class QLabel;
class QPushButton;

class SduiDateTimeField : public SduiInputField {
    Q_OBJECT
public:
    SduiDateTimeField(QWidget* parent, const json::Object& description);

    static QWidget* build(QWidget* context, const json::Object& description);

    const QString& value() const { return value_; }
    QPushButton* row() const { return row_; }
    QCoro::Task<void> pick();

    // The range of the date picker: "first_date" and "last_date" read as ISO dates, else 1 January 1900
    // and 1 January 2100.
    static QDate firstDate(const json::Object& description);
    static QDate lastDate(const json::Object& description);

    // "Now" for the pickers' starting point; the system clock unless a test sets one.
    static void setNowForTests(std::optional<QDateTime> now);

private:
    void refresh();

    SduiInputRules::DateTimeMode mode_;
    QString value_;
    QPushButton* row_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* valueLabel_ = nullptr;
};
