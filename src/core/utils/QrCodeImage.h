#pragma once
#include <QImage>
#include <QString>

// A QR code drawn as a picture: black square modules on white with a quiet margin around them, error
// correction level L and the smallest version that holds the text. The modules are scaled to whole device
// pixels where they fit, so a scanner sees sharp edges.
class QrCodeImage {
public:
    // `side` and `margin` in pixels; the picture is side × side. A null image when the text cannot be encoded
    // (empty, or too long for any version).
    static QImage render(const QString& text, int side, int margin);
    // The module count per side of the text's code (0 when it cannot be encoded).
    static int moduleCount(const QString& text);
};
