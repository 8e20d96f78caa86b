/*
 * Builds widgets for the storefront's forms from the theme that is current at the time of the
 * call. The button's colours are written into its style sheet once, so a button made before a
 * theme change keeps the old ones. The widgets belong to the Qt parent passed in.
 */
#include "features/storefront/widgets/StorefrontLook.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/TextLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ProgressButton* StorefrontLook::primaryButton(const QString& text, const QString& objectName, QWidget* parent)
{
    const QColor accent = currentTheme().colorScheme().primary;
    auto* button = new ProgressButton(text, parent);
    button->setObjectName(objectName);
    button->setMinimumHeight(44);
    // The text colour is computed from the accent instead of being fixed, because the theme
    // decides how light the accent is.
    button->setStyleSheet(QStringLiteral("background: %1; color: %2; border: none; border-radius: 10px; font-weight: 700;")
                              .arg(accent.name(), AppTheme::readableOn(accent).name()));
    return button;
}

QLineEdit* StorefrontLook::labelledField(QVBoxLayout* column, QWidget* parent, const QString& label,
                                         const QString& objectName, bool secret)
{
    column->addWidget(makeTextLabel(label, 12, QFont::Normal, currentTheme().secondaryText(), parent));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(38);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    column->addWidget(edit);
    return edit;
}
