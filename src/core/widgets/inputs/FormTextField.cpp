/*
 * Stacks an optional caption, an input with an optional suffix, and one line that shows either the
 * helper or the error. helper_ and error_ hold what should be shown, and showLine() turns them
 * into text, colour and border, so each setter that changes them calls it. validate() stores the
 * rule's answer through setErrorText(). Theme changes come in through changeEvent(), which queues
 * one restyle() to redraw the icon and the line.
 */
#include "core/widgets/inputs/FormTextField.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QAction>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FormTextField::FormTextField(const QString& objectName, const QString& label, Rule rule, QWidget* parent)
    : QWidget(parent), rule_(std::move(rule))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Without a label caption_ stays null, and setRequiredMark() then does nothing.
    if (!label.isEmpty()) {
        caption_ = caption(label, this);
        caption_->setObjectName(objectName + QStringLiteral("Label"));
        column->addWidget(caption_);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    input_ = new QLineEdit(this);
    input_->setObjectName(objectName);
    input_->setMinimumHeight(42);
    row->addWidget(input_, 1);
    suffix_ = new PlainLabel(this);
    suffix_->setObjectName(objectName + QStringLiteral("Suffix"));
    suffix_->hide();
    row->addWidget(suffix_);
    column->addLayout(row);
    line_ = new PlainLabel(this);
    line_->setObjectName(objectName + QStringLiteral("Error"));
    line_->setWordWrap(true);
    line_->hide();
    column->addWidget(line_);
}

QString FormTextField::text() const { return input_->text(); }

void FormTextField::setText(const QString& text) { input_->setText(text); }

void FormTextField::setHint(const QString& hint) { input_->setPlaceholderText(hint); }

QLabel* FormTextField::caption(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    alignToPage(label); // an English caption on a right-to-left page starts on the page's side
    return label;
}

// While an error is set the new helper is only stored; it appears once the error is cleared.
void FormTextField::setHelper(const QString& helper)
{
    helper_ = helper;
    showLine();
}

// Remembers the glyph so restyle() can draw it again in the new theme's colour; 0 stands for no
// icon. An existing action is reused, so repeated calls replace the icon instead of adding
// another.
void FormTextField::setLeadingIcon(char16_t icon)
{
    icon_ = icon;
    const QIcon drawn = MaterialIcon::themed(icon, ThemeInk::secondaryText, 20);
    if (leading_)
        leading_->setIcon(drawn);
    else
        leading_ = input_->addAction(drawn, QLineEdit::LeadingPosition);
}

void FormTextField::setSuffix(const QString& suffix)
{
    suffix_->setText(suffix);
    suffix_->setVisible(!suffix.isEmpty());
}

void FormTextField::setRequiredMark(const QColor& colour)
{
    if (!caption_)
        return;
    const QString label = caption_->text();
    // The mark needs rich text for its colour, so the label is escaped to keep characters such as
    // "<" readable as typed.
    caption_->setTextFormat(Qt::RichText);
    caption_->setText(label.toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\"> *</span>").arg(colour.name()));
}

// Without a rule every text passes, which also clears an error set earlier through setErrorText().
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
    // The icon and the line follow a theme change, once the change has reached every widget.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !restylePending_) {
        // One theme change can bring several events; the flag folds them into a single queued
        // restyle.
        restylePending_ = true;
        QMetaObject::invokeMethod(this, &FormTextField::restyle, Qt::QueuedConnection);
    }
}

void FormTextField::restyle()
{
    // Cleared first, so a change that arrives during the redraw can queue another one.
    restylePending_ = false;
    if (icon_)
        setLeadingIcon(icon_);
    showLine();
}

// An error wins over the helper. An error with an empty text hides the line but still colours the
// border, and validate() still fails, because the presence of error_ decides and not its text.
void FormTextField::showLine()
{
    const AppTheme theme = currentTheme();
    const QColor colour = error_ ? theme.colorScheme().error : theme.secondaryText();
    line_->setText(error_.value_or(helper_));
    line_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; padding-left: 4px;").arg(colour.name()));
    line_->setVisible(!line_->text().isEmpty());
    const QString border = error_ ? QStringLiteral("border-color: %1;").arg(theme.colorScheme().error.name()) : QString();
    // The empty style sheet removes the border left by an earlier error.
    input_->setStyleSheet(border.isEmpty() ? QString() : QStringLiteral("QLineEdit { %1 }").arg(border));
}
