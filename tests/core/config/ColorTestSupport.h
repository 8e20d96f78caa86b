#pragma once
// Colours in the theme tests: written as "#RRGGBB", and compared by contrast.

#include "core/config/AppTheme.h"
#include "core/utils/ColorHex.h"

#include <QColor>
#include <QString>

#include <algorithm>

// The colour a "#RRGGBB" text names (the text must be one).
inline QColor hex(const char* text)
{
    return *parseHexColor(QString::fromLatin1(text));
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b)
{
    const double la = AppTheme::relativeLuminance(a), lb = AppTheme::relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
