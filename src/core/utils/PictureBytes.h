#pragma once
// Pictures the user hands over (a camera photo, a gallery file) made ready for an upload: no wider than a
// limit, encoded in a file format.

#include <QByteArray>
#include <QImage>

class PictureBytes {
public:
    // The picture scaled down to `maxWidth` when it is wider; unchanged otherwise.
    static QImage narrowed(const QImage& image, int maxWidth);
    // The picture in `format` ("jpeg", "png", ...); JPEG at quality 90. Throws std::runtime_error with the
    // reason when it cannot be encoded.
    static QByteArray encode(const QImage& image, const QByteArray& format);
    // A camera photo as JPEG bytes, no wider than `maxWidth`. Throws std::runtime_error for an empty photo.
    static QByteArray photoJpeg(const QImage& photo, int maxWidth);
    // The bytes of a picture file, re-encoded in their own format when the picture is wider than
    // `maxWidth`; anything else (narrow enough, or not a picture Qt reads) comes back unchanged.
    static QByteArray narrowedFile(const QByteArray& bytes, int maxWidth);
};
