#pragma once
// Glyphs of the "Material Icons" font that ships with the system packages; every icon of the client is one
// of its code points, so icons follow the text colour and scale without image files.

#include "core/sdui/SduiIconRegistry.h"
#include "core/widgets/ThemedIconEngine.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class MaterialIcon {
public:
    // NoFontMerging: a missing glyph must stay blank instead of turning into a letter of a fallback font.
    static QFont font(int pixelSize);
    static QString text(char16_t codePoint) { return QString(QChar(codePoint)); }
    // A square pixmap of `pixelSize` logical pixels at the screen's pixel ratio.
    static QPixmap pixmap(char16_t codePoint, const QColor& colour, int pixelSize);
    static QIcon icon(char16_t codePoint, const QColor& colour, int pixelSize);
    // The same in the colour `ink` of the theme in effect each time it is painted: for icons that outlive a
    // switch between light and dark (a page's buttons, fields and menus).
    static QIcon themed(char16_t codePoint, ThemeInk ink, int pixelSize);
    static QIcon themed(const SduiIconRegistry::Icon& icon, ThemeInk ink, int pixelSize);

    // A server-described icon: its code point in the installed family of its font (a code point that is no
    // character draws nothing).
    static QFont font(const SduiIconRegistry::Icon& icon, int pixelSize);
    static QString text(const SduiIconRegistry::Icon& icon);
    static QPixmap pixmap(const SduiIconRegistry::Icon& icon, const QColor& colour, int pixelSize);
    static QIcon icon(const SduiIconRegistry::Icon& icon, const QColor& colour, int pixelSize);

private:
    static QPixmap draw(const QFont& font, const QString& text, const QColor& colour, int pixelSize);
};
