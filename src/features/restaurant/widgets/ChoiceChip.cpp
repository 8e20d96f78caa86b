/*
 * Draws a push button whose look follows chosen_ alone: the constructor and setChosen() both end
 * in restyle(), which replaces the whole stylesheet.
 */
#include "features/restaurant/widgets/ChoiceChip.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

ChoiceChip::ChoiceChip(const QString& text, const QString& objectName, QWidget* parent, char16_t icon)
    : QPushButton(text, parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(34);
    // The default icon of 0 means a chip with text only.
    if (icon)
        setIcon(MaterialIcon::themed(icon, ThemeInk::bodyText, 16));
    restyle();
}

void ChoiceChip::setChosen(bool chosen)
{
    chosen_ = chosen;
    restyle();
}

// The theme's colours are copied into the stylesheet as fixed values, so a changed theme shows
// only after the next call. The weight rule is left out entirely when not chosen.
void ChoiceChip::restyle()
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    const bool on = chosen_;
    setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px 12px; border-radius: 16px; font-size: 13px;"
                                 " border: 1px solid %1; background: %2; color: %3; %4 }")
                      .arg(on ? scheme.primary.name() : theme.border().name(),
                           on ? scheme.primaryContainer.name() : QStringLiteral("transparent"),
                           on ? scheme.onPrimaryContainer.name() : theme.bodyText().name(),
                           on ? QStringLiteral("font-weight: 600;") : QString()));
}
