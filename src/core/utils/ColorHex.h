#pragma once
// Colour texts of the theme and the tenant's branding.

#include <QColor>
#include <QString>

#include <optional>

// "#RRGGBB" / "RRGGBB" (opaque) or "#AARRGGBB" / "AARRGGBB" (alpha first, always), either case, surrounding
// blanks ignored. Anything else gives none.
std::optional<QColor> parseHexColor(const QString& text);

// "#RRGGBB" in upper case; the alpha is dropped, so a translucent colour comes back opaque when read again.
QString toHexColor(const QColor& colour);

// Exactly "#" and six hexadecimal digits, either case, nothing around them.
bool isHashRgbHex(const QString& text);

// A colour for style sheets with its own opacity (0 to 1): "rgba(r, g, b, opacity)".
QString cssRgba(const QColor& colour, double opacity);
