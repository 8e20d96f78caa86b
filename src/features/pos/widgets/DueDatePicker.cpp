#include "features/pos/widgets/DueDatePicker.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QPainter>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A calendar whose days that cannot be picked (before the first day, after the last) look it: greyed, as
// are the days of the neighbouring months. The application's style sheet gives every day the same text
// colour, so the calendar draws these days itself.
class GreyedDaysCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        const bool unavailable = date < minimumDate() || date > maximumDate();
        if (date == selectedDate() || (!unavailable && date.month() == monthShown())) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        QColor grey = currentTheme().strongText();
        grey.setAlphaF(0.38);
        painter->save();
        painter->setPen(grey);
        painter->drawText(rect, Qt::AlignCenter, locale().toString(date.day()));
        painter->restore();
    }
};

} // namespace

DueDatePicker::DueDatePicker(const QDate& today, const QDate& selected, const QDate& lastDay, std::optional<QTime> time,
                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dueDatePicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    calendar_ = new GreyedDaysCalendar(this);
    calendar_->setObjectName(QStringLiteral("dueCalendar"));
    calendar_->setDateRange(today, lastDay);
    calendar_->setSelectedDate(selected < today ? today : selected);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // At its own height: stretched to the window's, a month is a page of empty cells.
    calendar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The month and year sit on the sheet's own surface in the theme's text colour: on the toolkit's
    // highlight bar they were grey on green and could not be read, in either theme.
    const AppTheme theme = currentTheme();
    calendar_->setStyleSheet(
        QStringLiteral("#dueCalendar #qt_calendar_navigationbar { background-color: %1; border-bottom: 1px solid %3; }"
                       "#dueCalendar QToolButton { color: %2; background: transparent; border: none; font-weight: 700; "
                       "padding: 4px 8px; }"
                       "#dueCalendar QToolButton:hover { background-color: %4; border-radius: 6px; }"
                       "#dueCalendar QToolButton::menu-indicator { image: none; width: 0px; }"
                       "#dueCalendar QMenu { background-color: %1; color: %2; }"
                       "#dueCalendar QSpinBox { background-color: %1; color: %2; }")
            .arg(theme.surface().name(), theme.strongText().name(), theme.border().name(),
                 theme.colorScheme().primaryContainer.name()));
    column->addWidget(calendar_);
    if (time) {
        time_ = new QTimeEdit(*time, this);
        time_->setObjectName(QStringLiteral("dueTime"));
        time_->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
        time_->setMinimumHeight(40);
        column->addWidget(time_);
    }
    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("duePickerOk"));
    ok->setDefault(true);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(ok, &QPushButton::clicked, this, [this] {
        const QTime at = time_ ? time_->time() : QTime(0, 0);
        AdaptiveSheetHost::close(this, QDateTime(calendar_->selectedDate(), at));
    });
}

QCoro::Task<std::optional<QDateTime>> DueDatePicker::pick(QWidget* context, QDate today, QDate selected, QDate lastDay,
                                                          std::optional<QTime> time)
{
    const AdaptiveSheetBuilder builder = [today, selected, lastDay, time](QWidget* frame) -> QWidget* {
        return new DueDatePicker(today, selected, lastDay, time, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 420);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toDateTime();
}
