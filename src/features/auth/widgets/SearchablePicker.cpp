/*
 * Shows a value picked from a list as a form field that looks like a text input but is a button. A
 * click opens a PickerSheet with the options; the sheet's chosen signal leads to choose, which
 * stores the value, redraws and emits changed. refresh draws everything from value_ and error_, so
 * whatever changes either of them must call it afterwards.
 */
#include "features/auth/widgets/SearchablePicker.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "features/auth/widgets/PickerSheet.h"
#include "features/auth/widgets/WizardLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kPlaceholder(0x94, 0xA3, 0xB8);
const QColor kText(0x0F, 0x17, 0x2A);

QLabel* iconLabel(char16_t code, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(code, kPlaceholder, 20));
    // The icons lie on top of the button, so mouse events have to pass through them for a click
    // there to open the sheet.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

SearchablePicker::SearchablePicker(char16_t icon, const QString& label, std::vector<PickerOption> options,
                                   const QString& initialValue, Validator validator, QWidget* parent)
    : QWidget(parent), label_(label), options_(std::move(options)), value_(initialValue),
      validator_(std::move(validator)), icon_(icon)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    field_ = new QPushButton(this);
    field_->setObjectName(QStringLiteral("picker_") + label);
    field_->setCursor(Qt::PointingHandCursor);
    field_->setMinimumHeight(46);
    field_->setAccessibleName(label);
    auto* row = new QHBoxLayout(field_);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, field_));
    text_ = new PlainLabel(field_);
    text_->setObjectName(QStringLiteral("pickerText"));
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 1);
    const char16_t expand = WizardLook::glyph("expand_more");
    row->addWidget(iconLabel(expand, field_));
    column->addWidget(field_);

    errorLabel_ = new PlainLabel(this);
    errorLabel_->setObjectName(QStringLiteral("pickerError"));
    errorLabel_->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 12px; padding-left: 12px;"));
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    connect(field_, &QPushButton::clicked, this, &SearchablePicker::openSheet);
    refresh();
}

// Gives the label of the first option with the current value. A value that is not among the
// options is shown as it is, and an empty one without an option gives an empty text, which refresh
// replaces with the field's label.
QString SearchablePicker::shownText() const
{
    for (const PickerOption& o : options_)
        if (o.value == value_)
            return o.label;
    return value_;
}

bool SearchablePicker::validate()
{
    // Without a validator any value passes, and an earlier message is cleared.
    error_ = validator_ ? validator_(value_) : std::nullopt;
    refresh();
    return !error_;
}

void SearchablePicker::openSheet()
{
    // One sheet at a time: a further click while one is open does nothing.
    if (sheet_)
        return;
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    sheet_ = PickerSheet::open(this, label_, options_, value_);
    // Only a choice is listened to; closing the sheet without one leaves the value as it was.
    connect(sheet_, &PickerSheet::chosen, this, [this](const QString& value) { choose(value); });
}

void SearchablePicker::choose(const QString& value)
{
    // The value is stored before changed is emitted, so receivers that ask the picker see the new
    // one. Choosing the current value again emits as well.
    value_ = value;
    // The form is not validated as the user goes: a message shown stays until the next check.
    refresh();
    Q_EMIT changed(value);
}

void SearchablePicker::refresh()
{
    const QString shown = shownText();
    text_->setText(shown.isEmpty() ? label_ : shown);
    text_->setStyleSheet(shown.isEmpty() ? QStringLiteral("color: #94A3B8;") : QStringLiteral("color: #0F172A;"));
    const QString border = error_ ? QStringLiteral("#EF4444") : QStringLiteral("#E2E8F0");
    // With an error the border is 2px red, focused or not. Without one it is 1px grey and turns
    // 2px orange on focus.
    field_->setStyleSheet(QStringLiteral("QPushButton#%1 { background: #F1F5F9; border: %2px solid %3;"
                                         " border-radius: 14px; text-align: left; }"
                                         " QPushButton#%1:focus { border: 2px solid %4; }")
                              .arg(field_->objectName(), error_ ? QStringLiteral("2") : QStringLiteral("1"),
                                   border, error_ ? QStringLiteral("#EF4444") : QStringLiteral("#F97316")));
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
}
