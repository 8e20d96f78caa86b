/*
 * Builds a column of label, control area and message line, then turns the outcome of a rule into
 * that message and a pass or fail for the form. addFormCheck() stores the rule first and hands the
 * form a callback into validateNow(), which runs the rule and passes its result to showMessage().
 */
#include "core/sdui/widgets/SduiInputField.h"

#include "core/sdui/SduiFormState.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// description_ has to stay declared before name_ in the class: the key is read from the member,
// after the parameter has been moved from.
SduiInputField::SduiInputField(QWidget* parent, json::Object description, const QString& label)
    : QWidget(parent), description_(std::move(description)), name_(DynamicSchemaParser::inputKey(description_))
{
    setObjectName(QStringLiteral("sduiInput_") + name_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    const AppTheme theme = currentTheme();
    label_ = new PlainLabel(label, this);
    label_->setObjectName(QStringLiteral("sduiLabel_") + name_);
    label_->setWordWrap(true);
    QFont small = label_->font();
    small.setPixelSize(12);
    small.setWeight(QFont::Medium);
    label_->setFont(small);
    label_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.secondaryText().name()));
    label_->setVisible(!label.isEmpty());
    column->addWidget(label_);

    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(8);
    column->addLayout(body_);

    error_ = new PlainLabel(this);
    error_->setObjectName(QStringLiteral("sduiError_") + name_);
    error_->setWordWrap(true);
    QFont errorFont = error_->font();
    errorFont.setPixelSize(12);
    error_->setFont(errorFont);
    error_->hide();
    column->addWidget(error_);
}

QColor SduiInputField::errorColor()
{
    return currentTheme().colorScheme().error;
}

QColor SduiInputField::warningColor()
{
    return DynamicSchemaParser::isDark() ? QColor(0xF5, 0x9E, 0x0B) : QColor(0xB4, 0x53, 0x09);
}

json::Value SduiInputField::bound() const
{
    return DynamicSchemaParser::boundValue(this, description_);
}

void SduiInputField::write(const json::Value& value) const
{
    DynamicSchemaParser::writeValue(this, description_, value);
}

void SduiInputField::showMessage(const std::optional<QString>& message, bool warning)
{
    // Compared before the fields are overwritten, so repeating the same message and severity emits
    // no signal.
    const bool changed = message != message_ || warning != warning_;
    message_ = message;
    warning_ = message && warning;
    error_->setText(message.value_or(QString()));
    error_->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg((warning_ ? warningColor() : errorColor()).name()));
    error_->setVisible(message.has_value());
    if (changed)
        Q_EMIT messageChanged();
}

void SduiInputField::addFormCheck(Rule rule, const QString& nonBlocking)
{
    rule_ = std::move(rule);
    nonBlocking_ = nonBlocking;
    if (SduiFormState* form = SduiFormState::of(this)) {
        QPointer<SduiInputField> self(this);
        // The form may run its checks after this input is gone; a deleted input then counts as
        // passing instead of being called.
        form->addCheck(this, [self] { return !self || self->validateNow(); });
    }
}

bool SduiInputField::validateNow()
{
    // An input without a rule passes and leaves its message as it was.
    if (!rule_)
        return true;
    const std::optional<QString> found = rule_();
    // With nonBlocking_ "A", a rule returning "A" is shown in the warning colour and passes, while
    // "B" is shown in the error colour and fails. While nonBlocking_ is empty, whatever message
    // the rule returns blocks.
    const bool warning = found && !nonBlocking_.isEmpty() && *found == nonBlocking_;
    showMessage(found, warning);
    return !found || warning;
}
