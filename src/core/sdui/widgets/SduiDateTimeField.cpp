/*
 * Shows a form value as a button row and lets the user replace it through one or two dialogs in
 * turn. A click starts pick() as a detached coroutine, which awaits runDialog() for each part the
 * mode needs, then stores the combined text in value_, writes it to the form and redraws. value_
 * is what the label, the required check and the next opening of the picker read. The field may be
 * destroyed while a dialog is open, so pick() checks for that after each wait.
 */
#include "core/sdui/widgets/SduiDateTimeField.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiDateTimeDialog.h"
#include "core/utils/Detached.h"
#include "core/utils/IsoDateTime.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr char16_t kCalendarGlyph = 0xe935;
constexpr char16_t kClockGlyph = 0xe192;

// One slot shared by all fields; while it is empty, now() reads the system clock.
std::optional<QDateTime>& nowOverride()
{
    static std::optional<QDateTime> now;
    return now;
}

QDateTime now() { return nowOverride().value_or(QDateTime::currentDateTime()); }

// Gives nothing when the key is missing or its text does not parse, so the caller can fall back to
// its own limit. The time of day is dropped: a value read as 5 March 14:30 gives 5 March.
std::optional<QDate> readDate(const json::Object& description, std::string_view key)
{
    const json::Value* value = json::find(description, key);
    if (!value)
        return std::nullopt;
    const std::optional<QDateTime> read = IsoDateTime::parse(json::textForm(*value));
    return read ? std::optional<QDate>(read->date()) : std::nullopt;
}

// Opens one picker and waits for it: its value, or an invalid one when it was cancelled or went away.
QCoro::Task<QVariant> runDialog(SduiDateTimeDialog* dialog)
{
    // Owned by the coroutine, so the host lives until the result has been read.
    auto host = std::make_unique<AdaptiveSheetHost>(dialog);
    // The host is also the connection's context, so the link ends with it and the raw pointer in
    // the lambda is not used afterwards.
    QObject::connect(dialog, &SduiDateTimeDialog::chosen, host.get(), [h = host.get()](const QVariant& value) { h->finish(value); });
    dialog->open();
    // If the host has already closed, its signal is past and waiting for it would not end.
    if (!host->isClosed())
        co_await qCoro(host.get(), &AdaptiveSheetHost::closed);
    co_return host->result();
}

} // namespace

// Passing nullopt returns to the system clock. The setting outlives the call, so it affects later
// picks as well.
void SduiDateTimeField::setNowForTests(std::optional<QDateTime> at)
{
    nowOverride() = at;
}

// Falls back to 1 January 1900 when "first_date" is missing or unreadable.
QDate SduiDateTimeField::firstDate(const json::Object& description)
{
    return readDate(description, "first_date").value_or(QDate(1900, 1, 1));
}

QDate SduiDateTimeField::lastDate(const json::Object& description)
{
    return readDate(description, "last_date").value_or(QDate(2100, 1, 1));
}

QWidget* SduiDateTimeField::build(QWidget* context, const json::Object& description)
{
    return new SduiDateTimeField(context, description);
}

SduiDateTimeField::SduiDateTimeField(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, description, QString()), mode_(SduiInputRules::dateTimeMode(description))
{
    setProperty("sduiType", QStringLiteral("date_time_picker"));
    const json::Value stored = bound();
    // Null becomes an empty string, the one form of "nothing chosen" that refresh() and the
    // required check test for.
    value_ = stored.is_null() ? QString() : json::textForm(stored);
    const AppTheme theme = currentTheme();

    row_ = new QPushButton(this);
    row_->setObjectName(QStringLiteral("sduiField_") + name());
    row_->setCursor(Qt::PointingHandCursor);
    row_->setMinimumHeight(58);
    auto* inside = new QHBoxLayout(row_);
    inside->setContentsMargins(14, 8, 12, 8);
    inside->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new PlainLabel(DynamicSchemaParser::tr(SduiAction::textOr(description, "label", QStringLiteral("Select Date"))), row_);
    QFont small = title_->font();
    small.setPixelSize(12);
    title_->setFont(small);
    title_->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(theme.secondaryText().name()));
    texts->addWidget(title_);
    valueLabel_ = new PlainLabel(row_);
    valueLabel_->setObjectName(QStringLiteral("sduiDateTimeValue_") + name());
    QFont valueFont = valueLabel_->font();
    valueFont.setPixelSize(15);
    valueLabel_->setFont(valueFont);
    texts->addWidget(valueLabel_);
    inside->addLayout(texts, 1);
    QLabel* icon = new PlainLabel(row_);
    icon->setPixmap(MaterialIcon::pixmap(mode_ == SduiInputRules::DateTimeMode::time ? kClockGlyph : kCalendarGlyph,
                                         theme.secondaryText(), 22));
    icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    inside->addWidget(icon);
    // The labels lie on top of the button; letting mouse events through makes a click on the text
    // or icon count as a click on the row.
    for (QLabel* label : {title_, valueLabel_, icon})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Either flag alone disables the row, and with it the click that opens the picker.
    row_->setEnabled(!SduiAction::flag(description, "disabled") && !SduiAction::flag(description, "read_only"));
    connect(row_, &QPushButton::clicked, this, [this] { startDetached(pick(), "SduiDateTimeField.pick"); });
    body()->addWidget(row_);

    connect(this, &SduiInputField::messageChanged, this, &SduiDateTimeField::refresh);
    // Reads value_ at the time of the check, so it sees the latest pick. The explicit this-> is
    // needed because the constructor's parameter hides the description() method.
    addFormCheck([this]() -> std::optional<QString> {
        if (SduiInputRules::isRequired(this->description()) && value_.isEmpty())
            return SduiInputRules::requiredMessage(this->description());
        return std::nullopt;
    });
    refresh();
}

// Redraws text and colours from value_ and the error state, and fetches the theme anew each time.
// The value appears as stored, without reformatting.
void SduiDateTimeField::refresh()
{
    const AppTheme theme = currentTheme();
    valueLabel_->setText(value_.isEmpty() ? DynamicSchemaParser::tr(QStringLiteral("Tap to select")) : value_);
    valueLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                   .arg((value_.isEmpty() ? theme.secondaryText() : theme.strongText()).name()));
    // An error also fixes the hover border, so pointing at the row does not hide the error colour.
    const QColor outline = hasError() ? errorColor() : theme.border();
    row_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background-color: %1; border: 1px solid %2; border-radius: 12px;"
                                       " padding: 0px; min-height: 58px; }"
                                       "QPushButton:hover { border-color: %3; }"
                                       "QPushButton:disabled { background-color: %4; }")
                            .arg(theme.inputFill().name(), outline.name(),
                                 hasError() ? outline.name() : theme.colorScheme().primary.name(), theme.border().name()));
}

// A mode that is neither date nor time passes through both blocks, date first. Nothing is stored
// until the last dialog is confirmed, so cancelling the second one discards the date just chosen
// and keeps the old value.
QCoro::Task<void> SduiDateTimeField::pick()
{
    // Turns null if the field is destroyed during a wait; members may be touched after a co_await
    // only once this has been tested.
    QPointer<SduiDateTimeField> self(this);
    const SduiInputRules::DateTimeMode mode = mode_;
    const std::optional<QDateTime> current = IsoDateTime::parse(value_);
    QDate date;
    // The part that is not asked for keeps its default: midnight in date mode, a null date in time
    // mode.
    QTime time(0, 0);
    if (mode != SduiInputRules::DateTimeMode::time) {
        // The picker opens on the stored value if it parses, else on now().
        const QDate initial = current ? current->date() : now().date();
        auto* dialog = new SduiDateTimeDialog(SduiDateTimeDialog::Mode::date, initial, QTime(), firstDate(description()),
                                              lastDate(description()), window());
        // The dialog deletes itself on closing, which is why the answer comes from the host and
        // not from the dialog.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QVariant answer = co_await runDialog(dialog);
        // Ends here both when the field has gone and when the dialog gave no value.
        if (!self || !answer.isValid())
            co_return;
        date = answer.toDate();
    }
    if (mode != SduiInputRules::DateTimeMode::date) {
        const QTime initial = current ? current->time() : now().time();
        auto* dialog = new SduiDateTimeDialog(SduiDateTimeDialog::Mode::time, QDate(), initial, QDate(), QDate(), self->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QVariant answer = co_await runDialog(dialog);
        if (!self || !answer.isValid())
            co_return;
        time = answer.toTime();
    }
    self->value_ = SduiInputRules::dateTimeValue(mode, date, time);
    self->write(json::str(self->value_));
    // Only a field already showing an error is validated again, and after value_ has its new text,
    // since the required check reads it.
    if (self->hasError())
        self->validateNow();
    self->refresh();
}
