#pragma once
// The tones of the payment and loyalty elements of the cart: green for a chosen method and a wallet that
// covers the sale, amber for a part-paid wallet and the second method, rose for a wallet that cannot be
// used, teal for account details. Tints are the tone at low opacity, so they read on light and dark pages.

#include <QColor>
#include <QString>

namespace paymentTones {

inline QColor green() { return QColor(0x16, 0xA3, 0x4A); }
inline QColor amber() { return QColor(0xD9, 0x77, 0x06); }
inline QColor rose() { return QColor(0xE1, 0x1D, 0x48); }
inline QColor teal() { return QColor(0x0D, 0x94, 0x88); }

inline QColor tint(QColor tone, int alpha = 28)
{
    tone.setAlpha(alpha);
    return tone;
}

inline QString css(const QColor& colour) { return colour.name(QColor::HexArgb); }

// A rounded box in `tone`: a light tint of it inside and a border of it.
inline QString boxStyle(const QString& objectName, const QColor& tone, double borderWidth = 1.0, int radius = 10)
{
    return QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(objectName, css(tint(tone)), QString::number(borderWidth), css(tint(tone, 140)), QString::number(radius));
}

} // namespace paymentTones
