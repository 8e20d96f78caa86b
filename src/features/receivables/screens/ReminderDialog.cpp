/*
 * Shows the form for a push reminder and turns its three editors back into a plan. ask() opens the
 * form in an adaptive sheet and waits for the value the sheet closes with. The constructor fills
 * the editors from the given plan, and plan() reads them again when Schedule is clicked. Both
 * directions use wall-clock dates and times in the one zone kept in zone_.
 */
#include "features/receivables/screens/ReminderDialog.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// The plan travels from the Schedule button to ask() inside a QVariant, which needs it as a
// metatype.
Q_DECLARE_METATYPE(ReminderPlan)

namespace {

constexpr char16_t kCalendar = 0xe916;
constexpr char16_t kAlarm = 0xe855;

// The label takes the stretch, so the editors sit at the right edge. The widgets start without a
// parent; adding them to the layout gives them to the box.
QWidget* row(char16_t glyph, const QString& title, QWidget* a, QWidget* b = nullptr)
{
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* icon = new PlainLabel;
    icon->setPixmap(MaterialIcon::themed(glyph, ThemeInk::primary, 22).pixmap(22, 22));
    line->addWidget(icon);
    line->addWidget(new PlainLabel(title), 1);
    line->addWidget(a);
    if (b)
        line->addWidget(b);
    return box;
}

} // namespace

ReminderDialog::ReminderDialog(ReminderPlan plan, QDateTime now, QTimeZone zone, QWidget* parent)
    : QWidget(parent), zone_(std::move(zone))
{
    setObjectName(QStringLiteral("reminderDialog"));
    // The same instant can be two dates: 01:00 UTC on 10 May is still 9 May at UTC-3. Read zone_
    // here, as the parameter has been moved from.
    const QDate today = now.toTimeZone(zone_).date();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* title = new PlainLabel(QStringLiteral("Schedule push reminder"));
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    column->addWidget(title);

    due_ = new QDateEdit;
    due_->setObjectName(QStringLiteral("reminderDueDate"));
    due_->setCalendarPopup(true);
    due_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A stored date outside the offered days still shows: the range widens to hold it.
    due_->setDateRange(std::min(QDate(2020, 1, 1), plan.dueDate.date()), std::max(today.addDays(3650), plan.dueDate.date()));
    due_->setDate(plan.dueDate.date());
    column->addWidget(row(kCalendar, QStringLiteral("Invoice due date"), due_));

    reminderDay_ = new QDateEdit;
    reminderDay_->setObjectName(QStringLiteral("reminderDay"));
    reminderDay_->setCalendarPopup(true);
    reminderDay_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A reminder day already past lowers the minimum, or the editor would clamp it to today: with
    // today 10 May and a reminder on 8 May, the range starts on 8 May.
    reminderDay_->setDateRange(std::min(today, plan.reminderAt.date()), std::max(today.addDays(3650), plan.reminderAt.date()));
    reminderDay_->setDate(plan.reminderAt.date());
    reminderTime_ = new QTimeEdit;
    reminderTime_->setObjectName(QStringLiteral("reminderTime"));
    reminderTime_->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    // date() and time() are read without conversion, so the caller's plan must already be in the
    // dialog's zone.
    reminderTime_->setTime(plan.reminderAt.time());
    column->addWidget(row(kAlarm, QStringLiteral("Reminder date & time"), reminderDay_, reminderTime_));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("reminderCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* schedule = new QPushButton(QStringLiteral("Schedule"));
    schedule->setObjectName(QStringLiteral("reminderSchedule"));
    schedule->setDefault(true);
    schedule->setProperty("variant", QStringLiteral("filled"));
    buttons->addWidget(cancel);
    buttons->addWidget(schedule);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(schedule, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, QVariant::fromValue(this->plan())); });
}

ReminderPlan ReminderDialog::plan() const
{
    ReminderPlan plan;
    plan.dueDate = QDateTime(due_->date(), QTime(0, 0), zone_);
    // Rebuilt from hour and minute alone, so seconds in the incoming plan are dropped: 14:30:45
    // comes back as 14:30:00.
    plan.reminderAt = QDateTime(reminderDay_->date(), QTime(reminderTime_->time().hour(), reminderTime_->time().minute()), zone_);
    return plan;
}

QCoro::Task<std::optional<ReminderPlan>> ReminderDialog::ask(QWidget* context, ReminderPlan plan, QDateTime now,
                                                             QTimeZone zone)
{
    // Captures copies, so the builder does not depend on this coroutine's parameters. The frame
    // becomes the dialog's parent and owns it.
    AdaptiveSheetBuilder builder = [=](QWidget* frame) -> QWidget* { return new ReminderDialog(plan, now, zone, frame); };
    const QVariant result = co_await showAdaptiveSheet(context, std::move(builder), std::nullopt, 360);
    // Cancel closes without a plan, so the result does not convert and the caller gets nullopt.
    if (!result.canConvert<ReminderPlan>())
        co_return std::nullopt;
    co_return result.value<ReminderPlan>();
}
