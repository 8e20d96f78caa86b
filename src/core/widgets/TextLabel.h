#pragma once
// A label in a given pixel size, weight and colour on a transparent background, for screens that draw their
// own colours.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

QLabel* makeTextLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent);
