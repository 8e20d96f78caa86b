/*
 * Makes a label whose font carries size and weight while its style sheet carries the colour.
 */
#include "core/widgets/TextLabel.h"

#include "core/widgets/PlainLabel.h"

#include <QFont>
#include <QLabel>

QLabel* makeTextLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    // HexArgb keeps the alpha, which the default name() would drop.
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name(QColor::HexArgb)));
    return label;
}
