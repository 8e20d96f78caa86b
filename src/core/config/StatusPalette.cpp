/*
 * Fills a palette of status colours for a light or a dark interface. Both branches set the same
 * ten fields, so a colour added to one needs its counterpart in the other, or it keeps its initial
 * value there.
 */
#include "core/config/StatusPalette.h"

StatusPalette StatusPalette::of(Brightness brightness)
{
    StatusPalette s;
    // Any brightness other than light gets the second set.
    if (brightness == Brightness::light) {
        // QColor ignores the alpha bits of a QRgb, so these six-digit values are fully opaque.
        s.infoAccent = QColor(QRgb(0x2563EB));
        s.onInfoContainer = QColor(QRgb(0x1E40AF));
        s.infoContainer = QColor(QRgb(0xE8F1FE));
        s.warningAccent = QColor(QRgb(0xD97706));
        s.onWarningContainer = QColor(QRgb(0x854D0E));
        s.warningContainer = QColor(QRgb(0xFEF4E2));
        s.dangerAccent = QColor(QRgb(0xDC2626));
        s.successAccent = QColor(QRgb(0x16A34A));
        s.onSuccessContainer = QColor(QRgb(0x14532D));
        s.successContainer = QColor(QRgb(0xE7F6EC));
    } else {
        s.infoAccent = QColor(QRgb(0x60A5FA));
        s.onInfoContainer = QColor(QRgb(0x93C5FD));
        s.infoContainer = QColor(QRgb(0x152A44));
        s.warningAccent = QColor(QRgb(0xFBBF24));
        s.onWarningContainer = QColor(QRgb(0xFCD34D));
        s.warningContainer = QColor(QRgb(0x3A2E10));
        s.dangerAccent = QColor(QRgb(0xF87171));
        s.successAccent = QColor(QRgb(0x4ADE80));
        s.onSuccessContainer = QColor(QRgb(0x86EFAC));
        s.successContainer = QColor(QRgb(0x14351F));
    }
    return s;
}
