#include "core/widgets/MaterialIcon.h"

#include <QGuiApplication>
#include <QPainter>

QFont MaterialIcon::font(int pixelSize)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QPixmap MaterialIcon::pixmap(char16_t codePoint, const QColor& colour, int pixelSize)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, text(codePoint));
    return pixmap;
}

QIcon MaterialIcon::icon(char16_t codePoint, const QColor& colour, int pixelSize)
{
    QIcon icon(pixmap(codePoint, colour, pixelSize));
    return icon;
}
