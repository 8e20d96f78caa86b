/*
 * Builds a frame whose colours are fixed from the theme in effect at the call, so a card kept
 * across a theme switch needs its style set again.
 */
#include "core/widgets/SurfaceCard.h"

#include "core/widgets/CurrentTheme.h"

#include <QFrame>

QFrame* makeSurfaceCard(QWidget* parent, const QString& objectName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    const AppTheme theme = currentTheme();
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                             .arg(objectName, theme.surface().name(), theme.border().name()));
    return frame;
}
