/*
 * Builds one form input with a label above and a hidden message line below, and spares callers the
 * difference between one line and several. The constructor creates exactly one of `line_` and
 * `multi_`, and reading or writing the text branches on `line_`. The suffix is built on first use
 * inside the line edit; its room is worked out again when its text or the layout direction
 * changes.
 */
#include "core/widgets/FormField.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

FormField::FormField(const QString& label, const QString& objectName, QWidget* parent, int lines) : QWidget(parent)
{
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    const AppTheme theme = currentTheme();
    label_ = new PlainLabel(label, this);
    // Child names derive from the field's own: "price" gives "priceLabel", "priceInput" and
    // "priceError".
    label_->setObjectName(objectName + QStringLiteral("Label"));
    QFont small = label_->font();
    small.setPixelSize(12);
    small.setWeight(QFont::Medium);
    label_->setFont(small);
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(label_);

    if (lines > 1) {
        multi_ = new QPlainTextEdit(this);
        multi_->setObjectName(objectName + QStringLiteral("Input"));
        multi_->setAccessibleName(label);
        // Tab moves on to the next field instead of typing a tab character.
        multi_->setTabChangesFocus(true);
        const int lineHeight = multi_->fontMetrics().lineSpacing();
        // With a line spacing of 16 px, three lines give 3 * 16 + 20 = 68 px.
        multi_->setFixedHeight(lineHeight * lines + 20);
        column->addWidget(multi_);
    } else {
        line_ = new QLineEdit(this);
        line_->setObjectName(objectName + QStringLiteral("Input"));
        line_->setAccessibleName(label);
        column->addWidget(line_);
    }

    error_ = new PlainLabel(this);
    error_->setObjectName(objectName + QStringLiteral("Error"));
    error_->setWordWrap(true);
    QFont errorFont = error_->font();
    errorFont.setPixelSize(12);
    error_->setFont(errorFont);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
    error_->hide();
    column->addWidget(error_);
}

QString FormField::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

std::optional<double> FormField::number() const
{
    bool ok = false;
    const double value = text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void FormField::setText(const QString& text)
{
    if (line_)
        line_->setText(text);
    else
        multi_->setPlainText(text);
}

void FormField::setPlaceholder(const QString& hint)
{
    if (line_)
        line_->setPlaceholderText(hint);
    else
        multi_->setPlaceholderText(hint);
}

void FormField::setSuffix(const QString& suffix)
{
    // On a multi-line field the call does nothing.
    if (!line_)
        return;
    // Label, row and event filter are made once; later calls only change the text and its room.
    if (!suffix_) {
        suffix_ = new PlainLabel(line_);
        suffix_->setObjectName(objectName() + QStringLiteral("Suffix"));
        suffix_->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                   .arg(currentTheme().secondaryText().name()));
        suffixRow_ = new QHBoxLayout(line_);
        suffixRow_->addStretch(1);
        suffixRow_->addWidget(suffix_);
        line_->installEventFilter(this);
    }
    suffix_->setText(suffix);
    placeSuffix();
}

void FormField::placeSuffix()
{
    constexpr int edge = 12;
    constexpr int gap = 8;
    // A suffix 20 px wide reserves 20 + 8 = 28 px on the right, or 12 + 20 + 8 = 40 px on the
    // left.
    const int width = suffix_->fontMetrics().horizontalAdvance(suffix_->text());
    // Typed text stops before the suffix. On a right-to-left page the row puts the suffix at the left end,
    // and a number typed there starts at the left as well: the text starts after the suffix.
    if (line_->layoutDirection() == Qt::RightToLeft) {
        suffixRow_->setContentsMargins(edge, 0, 0, 0);
        line_->setTextMargins(edge + width + gap, 0, 0, 0);
    } else {
        suffixRow_->setContentsMargins(0, 0, edge, 0);
        line_->setTextMargins(0, 0, width + gap, 0);
    }
}

bool FormField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == line_ && suffix_ && event->type() == QEvent::LayoutDirectionChange)
        placeSuffix();
    return QWidget::eventFilter(watched, event);
}

void FormField::setError(const std::optional<QString>& message)
{
    // None clears and hides the line. A present but empty message still shows it, and error() then
    // returns an empty text, not none.
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
}

std::optional<QString> FormField::error() const
{
    // `isHidden` asks only whether the label itself was hidden. `isVisible` would also be false
    // while the form is off screen, and an error set by then would go unreported.
    if (error_->isHidden())
        return std::nullopt;
    return error_->text();
}

QString FormField::label() const { return label_->text(); }
