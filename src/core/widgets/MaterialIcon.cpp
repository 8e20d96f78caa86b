/*
 * Turns code points into icon pictures by drawing them as text in an icon font. The char16_t calls
 * and the calls for server-described icons both end in draw(), which renders one fixed colour. The
 * themed() calls build no picture here but hand glyph and ink to an engine that paints on demand.
 */
#include "core/widgets/MaterialIcon.h"

#include <QGuiApplication>
#include <QPainter>

QFont MaterialIcon::font(int pixelSize)
{
    // A default-constructed icon sends the plain code points through the same family lookup as the
    // server's icons.
    return font(SduiIconRegistry::Icon{}, pixelSize);
}

QPixmap MaterialIcon::pixmap(char16_t codePoint, const QColor& colour, int pixelSize)
{
    return draw(font(pixelSize), text(codePoint), colour, pixelSize);
}

QFont MaterialIcon::font(const SduiIconRegistry::Icon& icon, int pixelSize)
{
    QFont font(SduiIconRegistry::installedFamily(icon.fontFamily));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString MaterialIcon::text(const SduiIconRegistry::Icon& icon)
{
    // Zero, negative values and anything past U+10FFFF, the end of Unicode, give an empty text and
    // so a fully transparent pixmap.
    if (icon.codePoint <= 0 || icon.codePoint > 0x10FFFF)
        return {};
    const char32_t code = char32_t(icon.codePoint);
    return QString::fromUcs4(&code, 1);
}

QPixmap MaterialIcon::pixmap(const SduiIconRegistry::Icon& icon, const QColor& colour, int pixelSize)
{
    return draw(font(icon, pixelSize), text(icon), colour, pixelSize);
}

QIcon MaterialIcon::icon(const SduiIconRegistry::Icon& icon, const QColor& colour, int pixelSize)
{
    return QIcon(pixmap(icon, colour, pixelSize));
}

QPixmap MaterialIcon::draw(const QFont& font, const QString& text, const QColor& colour, int pixelSize)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap is allocated in device pixels but painted in logical ones: 24 at a ratio of 2
    // gives 48 by 48 pixels, while the rectangle below stays 24 by 24.
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, text);
    return pixmap;
}

QIcon MaterialIcon::icon(char16_t codePoint, const QColor& colour, int pixelSize)
{
    QIcon icon(pixmap(codePoint, colour, pixelSize));
    return icon;
}

QIcon MaterialIcon::themed(char16_t codePoint, ThemeInk ink, int pixelSize)
{
    SduiIconRegistry::Icon glyph;
    glyph.codePoint = codePoint;
    return themed(glyph, ink, pixelSize);
}

QIcon MaterialIcon::themed(const SduiIconRegistry::Icon& icon, ThemeInk ink, int pixelSize)
{
    // QIcon takes ownership of the engine.
    return QIcon(new ThemedIconEngine(icon, ink, pixelSize));
}
