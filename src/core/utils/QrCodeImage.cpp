/*
 * Encodes text with libqrencode and paints its modules with QPainter. Both public methods go
 * through the same encode helper, so the module count matches the code that render draws. A null
 * code from it becomes 0 or a null image.
 */
#include "core/utils/QrCodeImage.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

// Lets unique_ptr release the code with the library's own function on every return path.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrPtr = std::unique_ptr<QRcode, QrFree>;

QrPtr encode(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version; 8-bit mode keeps any text as it is.
    return QrPtr(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L));
}

} // namespace

int QrCodeImage::moduleCount(const QString& text)
{
    const QrPtr code = encode(text);
    return code ? code->width : 0;
}

QImage QrCodeImage::render(const QString& text, int side, int margin)
{
    const QrPtr code = encode(text);
    const int inner = side - 2 * margin;
    if (!code || inner <= 0)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int n = code->width;
    // Kept fractional so rounding errors don't add up. With side 100, margin 10 and 21 modules it
    // is about 3.81: the first three columns span 10-14, 14-18 and 18-21.
    const double module = double(inner) / n;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The symbol is stored row by row, one byte per module; only the lowest bit tells dark
            // from light.
            if (!(code->data[y * n + x] & 1))
                continue;
            // Edges rounded to whole pixels so neighbouring modules meet without seams.
            const int left = margin + int(std::lround(x * module));
            const int top = margin + int(std::lround(y * module));
            const int right = margin + int(std::lround((x + 1) * module));
            const int bottom = margin + int(std::lround((y + 1) * module));
            painter.drawRect(left, top, right - left, bottom - top);
        }
    }
    return image;
}
