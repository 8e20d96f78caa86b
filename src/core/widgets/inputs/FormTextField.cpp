#include "core/widgets/inputs/FormTextField.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FormTextField::FormTextField(const QString& objectName, const QString& label, Rule rule, QWidget* parent)
    : QWidget(parent), rule_(std::move(rule))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        caption->setObjectName(objectName + QStringLiteral("Label"));
        QFont font = caption->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        caption->setFont(font);
        column->addWidget(caption);
    }
    input_ = new QLineEdit(this);
    input_->setObjectName(objectName);
    input_->setMinimumHeight(42);
    column->addWidget(input_);
    line_ = new QLabel(this);
    line_->setObjectName(objectName + QStringLiteral("Error"));
    line_->setWordWrap(true);
    line_->hide();
    column->addWidget(line_);
}

QString FormTextField::text() const { return input_->text(); }

void FormTextField::setText(const QString& text) { input_->setText(text); }

void FormTextField::setHint(const QString& hint) { input_->setPlaceholderText(hint); }

void FormTextField::setHelper(const QString& helper)
{
    helper_ = helper;
    showLine();
}

void FormTextField::setLeadingIcon(char16_t icon)
{
    icon_ = icon;
    for (QAction* action : input_->actions())
        input_->removeAction(action);
    input_->addAction(MaterialIcon::icon(icon, currentTheme().secondaryText(), 20), QLineEdit::LeadingPosition);
}

bool FormTextField::validate()
{
    setErrorText(rule_ ? rule_(input_->text()) : std::nullopt);
    return !error_;
}

void FormTextField::setErrorText(std::optional<QString> error)
{
    error_ = std::move(error);
    showLine();
}

void FormTextField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icon and the line follow a theme change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        if (icon_)
            setLeadingIcon(icon_);
        showLine();
    }
}

void FormTextField::showLine()
{
    const AppTheme theme = currentTheme();
    const QColor colour = error_ ? theme.colorScheme().error : theme.secondaryText();
    line_->setText(error_.value_or(helper_));
    line_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; padding-left: 4px;").arg(colour.name()));
    line_->setVisible(!line_->text().isEmpty());
    const QString border = error_ ? QStringLiteral("border-color: %1;").arg(theme.colorScheme().error.name()) : QString();
    input_->setStyleSheet(border.isEmpty() ? QString() : QStringLiteral("QLineEdit { %1 }").arg(border));
}
