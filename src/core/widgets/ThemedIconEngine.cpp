/*
 * Draws a glyph through an inner QIcon that is cached together with its colour. Painting, pixmap
 * and size requests go through drawn(), which compares the current theme's colour with the cached
 * one and rebuilds the icon only when they differ.
 */
#include "core/widgets/ThemedIconEngine.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

ThemedIconEngine::ThemedIconEngine(const SduiIconRegistry::Icon& glyph, ThemeInk ink, int pixelSize)
    : glyph_(glyph), ink_(ink), pixelSize_(pixelSize)
{
}

QColor ThemedIconEngine::colourOf(const AppTheme& theme, ThemeInk ink)
{
    switch (ink) {
    case ThemeInk::strongText:
        return theme.strongText();
    case ThemeInk::bodyText:
        return theme.bodyText();
    case ThemeInk::secondaryText:
        return theme.secondaryText();
    case ThemeInk::primary:
        return theme.colorScheme().primary;
    case ThemeInk::onPrimary:
        return theme.colorScheme().onPrimary;
    }
    // Reached only by a value outside the enum, as the switch covers each named ink.
    return theme.strongText();
}

const QIcon& ThemedIconEngine::drawn()
{
    const QColor colour = colourOf(currentTheme(), ink_);
    // The reference returned stays the same member, but its icon is replaced when the colour
    // changes, so callers use it at once.
    if (drawn_.isNull() || colour != drawnColour_) {
        drawnColour_ = colour;
        drawn_ = MaterialIcon::icon(glyph_, colour, pixelSize_);
    }
    return drawn_;
}

void ThemedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap ThemedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return drawn().pixmap(size, 1.0, mode, state);
}

QSize ThemedIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return drawn().actualSize(size, mode, state);
}

QIconEngine* ThemedIconEngine::clone() const
{
    // The copy starts without a cached icon and draws its own on first use.
    return new ThemedIconEngine(glyph_, ink_, pixelSize_);
}

QString ThemedIconEngine::key() const
{
    return QStringLiteral("ThemedIconEngine");
}
