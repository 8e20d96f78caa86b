/*
 * Builds the full set of chat colours for a light or a dark appearance and decides which of the
 * two applies. current() reads the application's palette, isDark() judges the brightness of its
 * window colour, and of() fills a fresh ChatPalette by value. Callers that need one fixed
 * appearance call of() directly.
 */
#include "features/chat/widgets/ChatPalette.h"

#include "core/config/AppTheme.h"

#include <QApplication>
#include <QPalette>

ChatPalette ChatPalette::of(bool dark)
{
    ChatPalette p;
    // Kept with the colours because ChatStyleState compares this flag, not the colours, to decide
    // on a restyle.
    p.dark = dark;
    // The colours up to the branch are the same in both appearances.
    p.accent = QColor(QRgb(0xFF10B981));
    p.checks = QColor(QRgb(0xFF53BDEB));
    p.verified = QColor(QRgb(0xFF0EA5E9));
    p.pdfRed = QColor(QRgb(0xFFDC2626));
    p.amber = QColor(QRgb(0xFFF59E0B));
    p.ctaBlue = QColor(QRgb(0xFF2563EB));
    p.bannerBackground = QColor(QRgb(0xFF1E293B));
    p.ownText = Qt::white;
    p.ownTime = QColor(255, 255, 255, 179);
    // Both branches set the same fields. A colour added to one must be added to the other, or it
    // stays a default, invalid QColor there.
    if (!dark) {
        p.page = QColor(QRgb(0xFFF1F5F9));
        p.ownBubble = QColor(QRgb(0xFF10B981));
        p.supportBubble = QColor(QRgb(0xFFE0F2FE));
        p.supportBorder = QColor(QRgb(0xFFBAE6FD));
        p.otherBubble = Qt::white;
        p.otherBorder = QColor(QRgb(0xFFE2E8F0));
        p.text = QColor(QRgb(0xFF0F172A));
        p.mutedText = QColor(QRgb(0xFF64748B));
        p.shadow = QColor(15, 23, 42, 20);
        p.tile = QColor(0, 0, 0, 14);
        p.chip = QColor(QRgb(0xFFF8FAFC));
        p.chipBorder = QColor(QRgb(0xFFCBD5E1));
        p.cardFrom = QColor(QRgb(0xFFFFFBEB));
        p.cardTo = QColor(QRgb(0xFFFEF3C7));
        p.surface = Qt::white;
        p.fieldFill = QColor(QRgb(0xFFF1F5F9));
        p.border = QColor(QRgb(0xFFE2E8F0));
    } else {
        p.page = QColor(QRgb(0xFF0B1220));
        p.ownBubble = QColor(QRgb(0xFF059669));
        p.supportBubble = QColor(30, 64, 175, 77);
        p.supportBorder = QColor(56, 189, 248, 90);
        p.otherBubble = QColor(QRgb(0xFF1E293B));
        p.otherBorder = QColor(QRgb(0xFF334155));
        p.text = QColor(QRgb(0xFFE2E8F0));
        p.mutedText = QColor(QRgb(0xFF94A3B8));
        p.shadow = Qt::transparent;
        p.tile = QColor(255, 255, 255, 18);
        p.chip = QColor(QRgb(0xFF0F172A));
        p.chipBorder = QColor(QRgb(0xFF475569));
        p.cardFrom = QColor(QRgb(0xFF1E293B));
        p.cardTo = QColor(QRgb(0xFF0F172A));
        p.surface = QColor(QRgb(0xFF111827));
        p.fieldFill = QColor(QRgb(0xFF1E293B));
        p.border = QColor(QRgb(0xFF334155));
    }
    return p;
}

bool ChatPalette::isDark(const QPalette& palette)
{
    return AppTheme::estimateBrightness(palette.color(QPalette::Window)) == Brightness::dark;
}

ChatPalette ChatPalette::current()
{
    // The application's palette, not the widget's: the chat's own style sheets change the palettes of its
    // widgets (a transparent background reads as dark), and must not decide the brightness they follow.
    return of(isDark(QApplication::palette()));
}

// Writes the channels as whole numbers and the alpha as a fraction with three decimals: white with
// alpha 179 becomes "rgba(255, 255, 255, 0.702)", and an opaque colour ends in 1.000.
QString ChatPalette::css(const QColor& colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'f', 3));
}
