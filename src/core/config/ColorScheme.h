#pragma once
// A full set of colour roles generated from one seed colour for one brightness, in the manner of the
// platform's third material generation: tonal palettes share the seed's hue and vary in lightness, and
// each role takes a fixed tone of one palette.

#include "core/config/Brightness.h"

#include <QColor>

struct ColorScheme {
    Brightness brightness = Brightness::light;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;
    QColor shadow;
    QColor scrim;

    static ColorScheme fromSeed(const QColor& seed, Brightness brightness);
};
