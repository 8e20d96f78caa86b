#pragma once
#include "core/json/Json.h"

#include <QColor>
#include <QString>

#include <optional>

// The one place where what the server says about an icon or a colour becomes something drawable. Icons
// arrive as a glyph name or alias ("point-of-sale", "schedule"), a code point (a number, or text such as
// "0xe8d1" or "59601"), or a small map carrying either; colours as hexadecimal texts. Neither operation ever
// fails: whatever cannot be read gives the caller's fallback.
class SduiIconRegistry {
public:
    // The glyph styles the server's names carry. The installed font has only the filled style, so outlined
    // and rounded glyphs are drawn with their filled form; the style is kept so that callers can tell them
    // apart.
    enum class Style { filled, outlined, rounded };

    struct Icon {
        // Any integer is taken; one the font has no glyph for draws nothing.
        qint64 codePoint = 0;
        // The family as the server names it; installedFamily() gives the family to draw with.
        QString fontFamily = materialFamily();
        Style style = Style::filled;
        bool operator==(const Icon&) const = default;
    };

    // The name of the Material icon set in server descriptions.
    static QString materialFamily() { return QStringLiteral("MaterialIcons"); }
    // The font family to draw `family` with: the Material set's installed family for its server name, any
    // other family unchanged.
    static QString installedFamily(const QString& family);

    // The glyph of the `widgets` icon, outlined: the fallback of resolve().
    static Icon fallbackIcon();
    // The opaque blue 0xFF2563EB: the fallback of parseColor().
    static QColor fallbackColor() { return QColor::fromRgba(0xFF2563EBu); }

    // The icon of a table name (lower case, "_" between words) from the alias groups and then the name map;
    // none for a name the table does not hold.
    static std::optional<Icon> named(const QString& name);

    // A JSON value in any of the forms above; null is "no value".
    static Icon resolve(const json::Value& value, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(const std::optional<QString>& text, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(qint64 codePoint, std::optional<Icon> fallback = std::nullopt);
    static Icon resolve(const Icon& icon, std::optional<Icon> fallback = std::nullopt);

    // "#2563eb", "2563EB" (opaque), "#80FF0000" (alpha first): every "#" is dropped, six digits get an
    // opaque alpha, and the low 32 bits of the hexadecimal number are alpha, red, green and blue.
    static QColor parseColor(const std::optional<QString>& text, std::optional<QColor> fallback = std::nullopt);
};
