/*
 * Builds a modal picker around one of two sets of controls, a calendar or a pair of spin boxes,
 * chosen by the mode given at construction. The set that is not built stays null, and date() and
 * time() test for that to decide whether they have a value. A change in the controls runs
 * refresh(), which rewrites the summary line from the same two getters. OK reads them too, emits
 * chosen() and then accepts; Cancel rejects without emitting.
 */
#include "core/sdui/widgets/SduiDateTimeDialog.h"

#include "core/widgets/PlainLabel.h"
#include "core/widgets/PosDateRangeDialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Style sheets read eight hex digits as alpha first, so an opaque colour comes out as #ff and then
// its six digits.
QString argbName(const QColor& c) { return c.name(QColor::HexArgb); }

// The range runs from 0 to maximum inclusive. With wrapping, one step up from 23 or 59 goes back
// to 0, and the other box is not carried along.
QSpinBox* clockBox(int maximum, int value, const QString& name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setValue(value);
    box->setWrapping(true);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumSize(96, 64);
    QFont big = box->font();
    big.setPixelSize(32);
    big.setWeight(QFont::DemiBold);
    box->setFont(big);
    return box;
}

} // namespace

SduiDateTimeDialog::SduiDateTimeDialog(Mode mode, QDate initialDate, QTime initialTime, QDate first, QDate last, QWidget* parent)
    : QDialog(parent), mode_(mode)
{
    // Set before the style sheet is built, because objectName() is passed into it below.
    setObjectName(QStringLiteral("sduiDateTimeDialog"));
    setWindowTitle(mode == Mode::date ? QStringLiteral("Select date") : QStringLiteral("Select time"));
    setModal(true);
    const QString emerald = argbName(PosDateRangeDialog::emerald());
    // arg() binds to the second literal only, so a percent sign in the shared sheet is left
    // untouched.
    setStyleSheet(PosDateRangeDialog::darkStyleSheet(objectName(), QStringLiteral("sduiDateTimeHelp")) +
                  QStringLiteral("#sduiHour, #sduiMinute { background-color: #1E293B; color: white; border: 1px solid #334155; "
                                 "border-radius: 12px; selection-background-color: %1; }"
                                 "#sduiHour:focus, #sduiMinute:focus { border: 2px solid %1; }"
                                 "#sduiDateTimeCancel { color: %1; background: transparent; border: none; padding: 8px 16px; "
                                 "font-weight: 600; min-height: 36px; }"
                                 "#sduiDateTimeOk { color: white; background-color: %1; border: none; border-radius: 18px; "
                                 "padding: 8px 20px; font-weight: 600; min-height: 36px; }")
                      .arg(emerald));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    // Repeats the window title, which therefore has to be set first.
    auto* help = new PlainLabel(windowTitle(), this);
    help->setObjectName(QStringLiteral("sduiDateTimeHelp"));
    column->addWidget(help);
    summary_ = new PlainLabel(this);
    summary_->setObjectName(QStringLiteral("sduiDateTimeSummary"));
    QFont big = summary_->font();
    big.setPixelSize(22);
    summary_->setFont(big);
    column->addWidget(summary_);

    if (mode == Mode::date) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("sduiDateCalendar"));
        calendar_->setDateRange(first, last);
        PosDateRangeDialog::styleCalendar(calendar_);
        calendar_->setMinimumSize(340, 280);
        // A date outside the range moves to the nearer end: with 1900-01-01 to 2100-01-01,
        // 2150-05-03 opens on 2100-01-01.
        calendar_->setSelectedDate(qBound(first, initialDate, last));
        connect(calendar_, &QCalendarWidget::selectionChanged, this, &SduiDateTimeDialog::refresh);
        column->addWidget(calendar_, 1);
    } else {
        auto* clock = new QHBoxLayout;
        clock->addStretch(1);
        hour_ = clockBox(23, initialTime.hour(), QStringLiteral("sduiHour"), this);
        clock->addWidget(hour_);
        auto* colon = new PlainLabel(QStringLiteral(":"), this);
        colon->setFont(big);
        clock->addWidget(colon);
        minute_ = clockBox(59, initialTime.minute(), QStringLiteral("sduiMinute"), this);
        clock->addWidget(minute_);
        clock->addStretch(1);
        column->addLayout(clock);
        // Connected once both boxes exist, since refresh() goes through time(), which reads the
        // two together.
        connect(hour_, &QSpinBox::valueChanged, this, &SduiDateTimeDialog::refresh);
        connect(minute_, &QSpinBox::valueChanged, this, &SduiDateTimeDialog::refresh);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("sduiDateTimeCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("sduiDateTimeOk"));
    ok_->setDefault(true);
    // The value goes out before accept(), so a listener has it by the time the dialog finishes.
    connect(ok_, &QPushButton::clicked, this, [this] {
        Q_EMIT chosen(mode_ == Mode::date ? QVariant(date()) : QVariant(time()));
        accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(ok_);
    column->addLayout(buttons);
    // The starting values were set before the signals were connected, so the summary needs this
    // first fill.
    refresh();
}

// Gives a null QDate in time mode.
QDate SduiDateTimeDialog::date() const
{
    return calendar_ ? calendar_->selectedDate() : QDate();
}

// Gives a null QTime in date mode; hour_ and minute_ are created together, so testing one is
// enough.
QTime SduiDateTimeDialog::time() const
{
    return hour_ ? QTime(hour_->value(), minute_->value()) : QTime();
}

void SduiDateTimeDialog::refresh()
{
    // Day and month names are English whatever the system locale, as in "Tue, Mar 5, 2024"; times
    // keep leading zeros, as in "07:05".
    if (mode_ == Mode::date)
        summary_->setText(QLocale(QLocale::English).toString(date(), QStringLiteral("ddd, MMM d, yyyy")));
    else
        summary_->setText(time().toString(QStringLiteral("HH:mm")));
}
