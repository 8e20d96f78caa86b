/*
 * Prepares line edits for a style sheet and switches their error state. The look is chosen through
 * the dynamic properties "authInput", "error" and "authRole", so these functions set properties
 * and restyle the field instead of setting colours on it. authInputDecoration() comes first;
 * showAuthFieldError() then toggles the state as validation runs.
 */
#include "features/auth/widgets/authInputDecoration.h"

#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {

const QColor kHintGrey(QRgb(0xFF94A3B8));

// Qt does not evaluate property selectors again when a dynamic property changes, so the style has
// to be removed and applied anew.
void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

} // namespace

void authInputDecoration(QLineEdit* field, const QString& hint, char16_t icon, QAction* suffix)
{
    field->setProperty("authInput", true);
    field->setProperty("error", false);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(46);
    auto* prefix = new QAction(MaterialIcon::icon(icon, kHintGrey, 20), QString(), field);
    prefix->setObjectName(QStringLiteral("authFieldPrefixIcon"));
    field->addAction(prefix, QLineEdit::LeadingPosition);
    if (suffix) {
        // As a child of the field, the action is deleted with it.
        suffix->setParent(field);
        field->addAction(suffix, QLineEdit::TrailingPosition);
    }
    repolish(field);
}

void showAuthFieldError(QLineEdit* field, QLabel* message, const std::optional<QString>& text)
{
    // The presence of a text decides, not its content: an empty string still counts as an error.
    const bool hasError = text.has_value();
    // Restyles only when the state flips; a changed message alone needs just the new text.
    if (field->property("error").toBool() != hasError) {
        field->setProperty("error", hasError);
        repolish(field);
    }
    if (message) {
        message->setText(text.value_or(QString()));
        message->setVisible(hasError);
    }
}

// The label has no parent yet, so the caller must put it in a layout or delete it.
QLabel* authFieldErrorLabel(const QString& objectName)
{
    auto* label = new PlainLabel;
    label->setObjectName(objectName);
    label->setProperty("authRole", QStringLiteral("fieldError"));
    label->setWordWrap(true);
    label->setVisible(false);
    return label;
}
