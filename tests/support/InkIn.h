#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

// Where in a picture of a window `area` shows anything other than its background (its top left pixel): where
// a label's text or a button's icon was drawn.
inline QRect inkIn(const QImage& shot, const QRect& area)
{
    const QColor background = shot.pixelColor(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 90)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}
