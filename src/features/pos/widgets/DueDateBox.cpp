/*
 * Shows the due day and the reminder of a sale that is not fully paid, and lets the cashier change
 * them. The box keeps no dates of its own: refresh() rewrites both buttons from PosProvider at
 * construction and on each changed signal. A click starts a detached coroutine that awaits
 * DueDatePicker and hands the picked value to the provider; dismissing the picker changes nothing.
 * Box and provider travel as QPointers, since either may be gone before the picker closes.
 */
#include "features/pos/widgets/DueDateBox.h"

#include "core/utils/Detached.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/PosProvider.h"
#include "features/pos/widgets/DueDatePicker.h"
#include "features/pos/widgets/PaymentTones.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> runDuePicker(QPointer<DueDateBox> box, QPointer<PosProvider> pos)
{
    if (!pos)
        co_return;
    const QDate today = QDate::currentDate();
    const QDate selected = pos->effectiveDueDate().date();
    // No time is passed, so the picker has no time field and answers with midnight: picking May 3
    // gives setDueDate() May 3, 00:00.
    const std::optional<QDateTime> picked = co_await DueDatePicker::pick(box, today, selected, today.addDays(3650), std::nullopt);
    if (picked && pos)
        pos->setDueDate(*picked);
}

QCoro::Task<void> runReminderPicker(QPointer<DueDateBox> box, QPointer<PosProvider> pos)
{
    if (!pos)
        co_return;
    const QDateTime current = pos->effectiveDueReminderAt();
    const QDateTime now = QDateTime::currentDateTime();
    // A reminder already past opens on today, the first day the calendar offers, but keeps its
    // time: one for yesterday 09:00 opens on today with 09:00 filled in.
    const QDate start = current < now ? now.date() : current.date();
    const std::optional<QTime> time = current.time();
    const std::optional<QDateTime> picked = co_await DueDatePicker::pick(box, now.date(), start, now.date().addDays(3650), time);
    if (picked && pos && box)
        pos->setDueReminderAt(*picked);
}

} // namespace

DueDateBox::DueDateBox(PosProvider& pos, QWidget* parent) : QFrame(parent), pos_(&pos)
{
    // Set before the style sheet, as boxStyle() is given this name.
    setObjectName(QStringLiteral("dueDateBox"));
    setStyleSheet(paymentTones::boxStyle(objectName(), paymentTones::amber()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    auto* title = new PlainLabel(AppLocalizations::current().dueBoxTitle(), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none; color: %1;")
                             .arg(paymentTones::amber().name()));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    due_ = new QPushButton(this);
    due_->setObjectName(QStringLiteral("dueDateButton"));
    alert_ = new QPushButton(this);
    alert_->setObjectName(QStringLiteral("dueReminderButton"));
    for (QPushButton* b : {due_, alert_}) {
        b->setProperty("variant", QStringLiteral("outlined"));
        row->addWidget(b);
    }
    row->addStretch();
    column->addLayout(row);
    connect(due_, &QPushButton::clicked, this, &DueDateBox::pickDueDate);
    connect(alert_, &QPushButton::clicked, this, &DueDateBox::pickReminder);
    connect(&pos, &PosProvider::changed, this, &DueDateBox::refresh);
    // The signal reports later changes only, so the first texts and the visibility are set here.
    refresh();
}

void DueDateBox::refresh()
{
    if (!pos_)
        return;
    setVisible(pos_->hasDue());
    const AppLocalizations texts = AppLocalizations::current();
    due_->setText(texts.dueOn(pos_->effectiveDueDate().date().toString(QStringLiteral("yyyy-MM-dd"))));
    const QDateTime reminder = pos_->effectiveDueReminderAt();
    alert_->setText(texts.alertAt(reminder.date().toString(QStringLiteral("MM/dd")) + u' ' +
                                  QLocale().toString(reminder.time(), QLocale::ShortFormat)));
}

void DueDateBox::pickDueDate() { startDetached(runDuePicker(this, pos_), "DueDateBox due date"); }

void DueDateBox::pickReminder() { startDetached(runReminderPicker(this, pos_), "DueDateBox reminder"); }
