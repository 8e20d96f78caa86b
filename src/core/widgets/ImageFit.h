#pragma once
// How a picture is fitted into its box.

#include <QRectF>
#include <QSizeF>

enum class ImageFit {
    contain,   // whole picture, as large as fits
    cover,     // fills the box, cropped
    fill,      // stretched to the box
    fitWidth,  // the box's width, cropped or letter-boxed vertically
    fitHeight, // the box's height
    none,      // natural size, centred by the alignment and cropped
    scaleDown, // like contain, but never enlarged
};

// Where a picture of `source` size lands inside `box` for `fit`, placed by `alignment` (Qt::Alignment bits).
QRectF fittedRect(ImageFit fit, const QSizeF& source, const QRectF& box, int alignment);
